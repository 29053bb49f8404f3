// Printer contexts and jobs: the PDF printer's pages read back, its file rules, the test
// printer's failures, escapes, the scalable mapping and memory metafiles.
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPdfDocument>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstring>

#include "WinTestFixture.h"
#include "platform/win/PrintImpl.h"
#include "platform/win/Printers.h"

namespace {

// Runs print jobs into a temporary folder and judges them by the files they leave, mostly by
// loading the PDF again and measuring its pages. A job goes StartDoc, then StartPage and EndPage
// for each page, then EndDoc; PdfDc and WriteThreePages do this for the tests that need a plain
// job, and Rendered and InkBox turn a page back into pixels and points. The printer settings are
// shared by the process, so SetUp points them at the folder and TearDown clears them. The mapping
// and metafile tests draw on bitmaps and need no printer.
class PrintDcTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    hv::HideDesktopPrinters(true);
    hv::SetPdfPrinterFolder(dir_.path().toStdString());
  }
  void TearDown() override {
    // Dropped for the tests that installed a test printer, so the next test does not inherit its
    // failures. The folder setting goes while dir_ still exists, since members are destroyed after
    // TearDown.
    hv::SetTestPrinter(std::nullopt);
    hv::SetPdfPrinterFolder("");
    hv::HideDesktopPrinters(false);
    WinTest::TearDown();
  }
  // Hidden files are listed too, so a temporary file left under a dot name would also be noticed.
  QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
  QTemporaryDir dir_;
};

HDC PdfDc(short paper, short orientation) {
  DEVMODEA dm{};
  // The bits say which members count; without them the paper and orientation set below would be
  // ignored.
  dm.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
  dm.dmPaperSize = paper;
  dm.dmOrientation = orientation;
  return CreateDCA("pdf", hv::kPdfPrinterName, "PDF:", &dm);
}

// A three-page writer: a box at 1-inch margins and a line of text per page.
int WriteThreePages(HDC dc, const char* name) {
  DOCINFOA di{sizeof(DOCINFOA), name, nullptr, nullptr, 0};
  if (StartDocA(dc, &di) <= 0) return -1;
  int dpi = GetDeviceCaps(dc, LOGPIXELSX);
  // Drawing coordinates start at the corner of the printable area, not of the paper, so the
  // offsets are taken off to measure from the paper's edge. At 300 dpi with an offset of 75, a
  // one-inch margin is at 300 - 75 = 225.
  int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  int w = GetDeviceCaps(dc, PHYSICALWIDTH), h = GetDeviceCaps(dc, PHYSICALHEIGHT);
  HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int page = 1; page <= 3; ++page) {
    StartPage(dc);
    Rectangle(dc, dpi - offX, dpi - offY, w - dpi - offX, h - dpi - offY);
    std::string text = "Page text " + std::to_string(page);
    TextOutA(dc, dpi + dpi / 4 - offX, dpi + dpi / 4 - offY, text.c_str(), static_cast<int>(text.size()));
    // Leaves with the job still open. The caller's DeleteDC then abandons it, which leaves no
    // file.
    if (EndPage(dc) <= 0) return -1;
  }
  SelectObject(dc, old);
  return EndDoc(dc);
}

// A page on white paper.
QImage Rendered(QPdfDocument& doc, int page, QSize size) {
  QImage out(size, QImage::Format_RGB32);
  // The PDF renderer leaves bare paper transparent, and a transparent pixel reads as grey 0, which
  // InkBox would count as ink.
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, doc.render(page, size));
  return out;
}

// The bounding box of the dark pixels of a page rendered at 144 dpi, in points.
QRectF InkBox(QPdfDocument& doc, int page) {
  QSizeF pt = doc.pagePointSize(page);
  QImage img = Rendered(doc, page, QSize(qRound(pt.width() * 2), qRound(pt.height() * 2)));
  // Starts as an inside-out box, so the first dark pixel sets all four sides. A blank page keeps
  // these values and gives a negative width and height.
  int l = img.width(), t = img.height(), r = -1, b = -1;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      if (qGray(img.pixel(x, y)) < 128) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    }
  }
  // Two pixels make a point, as 144 is twice 72. The right and bottom pixels belong to the box,
  // hence the + 1: dark pixels 144 to 1046 give a left of 72 and a width of 903 / 2 = 451.5.
  return QRectF(l / 2.0, t / 2.0, (r - l + 1) / 2.0, (b - t + 1) / 2.0);
}

TEST_F(PrintDcTest, ThreePagesOnEachPaperAndOrientationReadBackWithSizesTextsBoxesAndTitle) {
  struct Case { short paper; short orient; double w, h; } cases[] = {
      {DMPAPER_A4, DMORIENT_PORTRAIT, 595.3, 841.9}, {DMPAPER_A4, DMORIENT_LANDSCAPE, 841.9, 595.3},
      {DMPAPER_LETTER, DMORIENT_PORTRAIT, 612, 792}, {DMPAPER_LETTER, DMORIENT_LANDSCAPE, 792, 612}};
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "Job " + std::to_string(++n);
    HDC dc = PdfDc(c.paper, c.orient);
    ASSERT_TRUE(dc);
    ASSERT_GT(WriteThreePages(dc, name.c_str()), 0);
    DeleteDC(dc);
    // Loaded only after EndDoc and DeleteDC, under the job's name with .pdf added: the first case
    // is read from "Job 1.pdf".
    QPdfDocument doc;
    ASSERT_EQ(doc.load(dir_.filePath(QString::fromStdString(name + ".pdf"))), QPdfDocument::Error::None) << name;
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString().toStdString(), name);
    for (int p = 0; p < 3; ++p) {
      QSizeF size = doc.pagePointSize(p);
      EXPECT_NEAR(size.width(), c.w, 1.0) << name;
      EXPECT_NEAR(size.height(), c.h, 1.0) << name;
      EXPECT_TRUE(doc.getAllText(p).text().contains(QString("Page text %1").arg(p + 1))) << name << " page " << p;
      // The page text starts a quarter inch inside the outline, so the outermost ink is the
      // rectangle and its sides should lie 72 points from the paper's edges. For A4 upright the
      // right side is expected at 595.3 - 72 = 523.3.
      QRectF box = InkBox(doc, p);
      EXPECT_NEAR(box.left(), 72, 1.0);
      EXPECT_NEAR(box.top(), 72, 1.0);
      EXPECT_NEAR(box.right(), c.w - 72, 1.0);
      EXPECT_NEAR(box.bottom(), c.h - 72, 1.0);
    }
  }
}

TEST_F(PrintDcTest, PdfNamesAreNumberedNeverOverwriteAndStayInTheFolder) {
  QFile taken(dir_.filePath("Report.pdf"));
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.write("mine");
  taken.close();
  // The last literal is split because \x01d would be read as a single hex escape. Its leading dot,
  // slashes, backslash and control character each become an underscore, while the second dot
  // stays, which gives "_._a_b_c_d".
  for (const char* name : {"Report", "Report", "../a/b\\c\x01" "d"}) {
    HDC dc = PdfDc(DMPAPER_A4, DMORIENT_PORTRAIT);
    ASSERT_GT(WriteThreePages(dc, name), 0);
    DeleteDC(dc);
  }
  QFile kept(dir_.filePath("Report.pdf"));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("mine"));
  QStringList files = Files();
  files.sort();
  // The file already there counts as the first, so the two new jobs take 2 and 3. A space sorts
  // before a dot, which puts the numbered names ahead of "Report.pdf".
  EXPECT_EQ(files, (QStringList{"Report (2).pdf", "Report (3).pdf", "Report.pdf", "_._a_b_c_d.pdf"}));
}

TEST_F(PrintDcTest, CancelledFailedOrAbandonedJobsLeaveNoFile) {
  // AbortDoc in the middle of a job.
  HDC dc = PdfDc(DMPAPER_A4, DMORIENT_PORTRAIT);
  DOCINFOA di{sizeof(DOCINFOA), "Gone", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  TextOutA(dc, 10, 10, "x", 1);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_LE(EndDoc(dc), 0);  // nothing left to end
  DeleteDC(dc);
  // Deleted without EndDoc.
  dc = PdfDc(DMPAPER_A4, DMORIENT_PORTRAIT);
  ASSERT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  DeleteDC(dc);
  // The abort procedure says stop.
  dc = PdfDc(DMPAPER_A4, DMORIENT_PORTRAIT);
  // The procedure is set before the job starts and refuses at once, so StartPage reports the abort
  // and there is no job left for EndDoc.
  SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
  ASSERT_GT(StartDocA(dc, &di), 0);
  EXPECT_EQ(StartPage(dc), SP_APPABORT);
  EXPECT_LE(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_TRUE(Files().isEmpty()) << Files().join(",").toStdString();
}

// The allocator keeps freed page buffers from a job's start to its end, however it ends (the
// benchmark measures what that saves).
TEST_F(PrintDcTest, AJobKeepsFreedPageBuffersForTheNextPageUntilItEnds) {
  EXPECT_FALSE(hv::PrintJobMemoryHeld());
  DOCINFOA di{sizeof(DOCINFOA), "Kept", nullptr, nullptr, 0};
  for (int ending = 0; ending < 3; ++ending) {
    SCOPED_TRACE(ending);
    HDC dc = PdfDc(DMPAPER_A4, DMORIENT_PORTRAIT);
    // A second job overlaps the first and ends before it, which shows that one job's end does not
    // release the memory another still needs.
    HDC other = PdfDc(DMPAPER_A4, DMORIENT_PORTRAIT);
    ASSERT_GT(StartDocA(dc, &di), 0);
    ASSERT_GT(StartDocA(other, &di), 0);
    EXPECT_TRUE(hv::PrintJobMemoryHeld());
    EXPECT_GT(EndDoc(other), 0);
    DeleteDC(other);
    EXPECT_TRUE(hv::PrintJobMemoryHeld()) << "held while any job runs";
    StartPage(dc);
    EndPage(dc);
    if (ending == 0) {
      EXPECT_GT(EndDoc(dc), 0);
    } else if (ending == 1) {
      EXPECT_GT(AbortDoc(dc), 0);
    }
    DeleteDC(dc);  // ending 2: deleted in the middle of the job
    // Read after DeleteDC in all three rounds, so it also shows that deleting a context whose job
    // is already over does not upset the count of running jobs for the next round.
    EXPECT_FALSE(hv::PrintJobMemoryHeld());
  }
}

TEST_F(PrintDcTest, TestPrinterAnswersItsGeometryEscapesAndFailures) {
  hv::TestPrinterSetup setup;
  setup.folder = dir_.path().toStdString();
  // The first EndPage succeeds and the second returns failResult, which the job below walks into.
  setup.failEndPageAt = 2;
  setup.failResult = SP_OUTOFDISK;
  hv::SetTestPrinter(setup);
  EXPECT_EQ(hv::DefaultPrinterName(), hv::kTestPrinterName);
  HDC ic = CreateICA("test", hv::kTestPrinterName, nullptr, nullptr);
  ASSERT_TRUE(ic);
  EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALWIDTH), 2550);  // Letter at 300 dpi
  EXPECT_EQ(GetDeviceCaps(ic, PHYSICALHEIGHT), 3300);
  // The unprintable margin is 75 units on either side, a quarter inch at 300 dpi.
  EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2550 - 150);
  POINT size{}, off{};
  EXPECT_EQ(Escape(ic, GETPHYSPAGESIZE, 0, nullptr, &size), 1);
  EXPECT_EQ(Escape(ic, GETPRINTINGOFFSET, 0, nullptr, &off), 1);
  EXPECT_EQ(size.x, 2550);
  EXPECT_EQ(off.y, 75);
  int esc = DRAWPATTERNRECT;
  // The escape asked about is passed by address with its size, and the answer is the return value:
  // 1 for supported, 0 for not.
  EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 1);
  esc = 77;
  EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 0);
  DeleteDC(ic);
  // A field counts only with its bit.
  DEVMODEA dm{};
  // The orientation is set here without its bit, so the page stays upright at 2550 wide. With
  // DM_ORIENTATION added below, the sides swap and the width is 3300.
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  HDC dc = CreateDCA("test", hv::kTestPrinterName, nullptr, &dm);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2550);
  DeleteDC(dc);
  dm.dmFields = DM_ORIENTATION;
  dc = CreateDCA("test", hv::kTestPrinterName, nullptr, &dm);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 3300);
  DOCINFOA di{sizeof(DOCINFOA), "Failing", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_GT(EndPage(dc), 0);
  EXPECT_GT(StartPage(dc), 0);
  EXPECT_EQ(EndPage(dc), SP_OUTOFDISK);
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
  // The failed page does not end the job by itself; the caller aborts it, so the log has one abort
  // and no end.
  EXPECT_EQ(hv::TestPrinterLogRef().abortDocs, 1);
  EXPECT_EQ(hv::TestPrinterLogRef().endDocs, 0);
  EXPECT_TRUE(Files().isEmpty());
  setup.failStartDoc = true;
  hv::SetTestPrinter(setup);
  dc = CreateDCA("test", hv::kTestPrinterName, nullptr, nullptr);
  EXPECT_EQ(StartDocA(dc, &di), SP_ERROR);
  DeleteDC(dc);
}

TEST_F(PrintDcTest, PatternRectanglesFillTenPerCentGreyInDeviceUnits) {
  hv::TestPrinterSetup setup;
  setup.folder = dir_.path().toStdString();
  hv::SetTestPrinter(setup);
  HDC dc = CreateDCA("test", hv::kTestPrinterName, nullptr, nullptr);
  DOCINFOA di{sizeof(DOCINFOA), "Grey", nullptr, nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  // Position and size are in device units from the printable corner: 225 plus the 75-unit offset
  // is 300, one inch from the paper's edge, and 300 more reach two inches. The last member is the
  // grey percentage.
  DRAWPATRECT pr{{225, 225}, {300, 300}, 2, 10};
  EXPECT_EQ(Escape(dc, DRAWPATTERNRECT, sizeof pr, reinterpret_cast<LPCSTR>(&pr), nullptr), 1);
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  QImage img = Rendered(doc, 0, QSize(612, 792));  // 72 dpi: the grey square spans 1 to 2 inches
  // Ten per cent black leaves 255 * 0.9, about 230. Pixel 108 is the middle of the square from 72
  // to 144, and pixel 50 is bare paper.
  EXPECT_NEAR(qGray(img.pixel(108, 108)), 230, 3);
  EXPECT_EQ(qGray(img.pixel(50, 50)), 255);
}

// Draws a rule and a filled box through the scalable mapping: window (1000, 1000) onto a
// viewport of (scale x 100).
void DrawMapped(HDC dc, int scale) {
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1000, 1000, nullptr);
  SetViewportExtEx(dc, 100 * scale, 100 * scale, nullptr);
  // The window origin is subtracted before scaling, so at scale 2 logical 100 becomes (100 + 100)
  // * 200 / 1000 = 40. The box then covers pixels 40 to 120 across and 40 to 80 down.
  SetWindowOrgEx(dc, -100, -100, nullptr);
  RECT r{100, 100, 500, 300};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

TEST_F(PrintDcTest, ScalableMappingAppliesToDrawingClipAndPointConversions) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 200, 200);
  HGDIOBJ old = SelectObject(mem, bmp);
  PatBlt(mem, 0, 0, 200, 200, WHITENESS);
  DrawMapped(mem, 2);
  POINT pts[2] = {{100, 100}, {500, 300}};
  LPtoDP(mem, pts, 2);
  EXPECT_EQ(pts[0].x, 40);
  EXPECT_EQ(pts[0].y, 40);
  EXPECT_EQ(pts[1].x, 120);
  EXPECT_EQ(pts[1].y, 80);
  DPtoLP(mem, pts, 2);
  EXPECT_EQ(pts[1].x, 500);
  QImage img = hv::test::BitmapImage(bmp);
  EXPECT_EQ(qGray(img.pixel(41, 41)), 0);
  EXPECT_EQ(qGray(img.pixel(118, 78)), 0);
  EXPECT_EQ(qGray(img.pixel(121, 60)), 255);
  EXPECT_EQ(qGray(img.pixel(39, 60)), 255);
  // A clip rectangle is in logical units too.
  PatBlt(mem, 0, 0, 200, 200, WHITENESS);  // logical: fills what the mapping reaches
  // The clip from 100 to 300 is pixels 40 to 80. The PatBlt above whitened pixels 20 to 60, so
  // black at (50, 50) comes from the new fill, and (90, 90) was below the first box and stays
  // white unless the clip leaks.
  IntersectClipRect(mem, 100, 100, 300, 300);
  RECT all{-100, -100, 2000, 2000};
  FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  img = hv::test::BitmapImage(bmp);
  EXPECT_EQ(qGray(img.pixel(50, 50)), 0);
  EXPECT_EQ(qGray(img.pixel(90, 90)), 255);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

TEST_F(PrintDcTest, MetafilesReplayUnderTheTargetsMappingAtTwoScales) {
  HDC meta = CreateMetaFileA(nullptr);
  ASSERT_TRUE(meta);
  EXPECT_EQ(GetDeviceCaps(meta, TECHNOLOGY), DT_METAFILE);
  RECT r{100, 100, 500, 300};
  FillRect(meta, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HMETAFILE mf = CloseMetaFile(meta);
  ASSERT_TRUE(mf);
  HDC screen = GetDC(nullptr);
  for (int scale : {1, 2}) {
    HDC direct = CreateCompatibleDC(screen), played = CreateCompatibleDC(screen);
    HBITMAP b1 = CreateCompatibleBitmap(screen, 200, 200), b2 = CreateCompatibleBitmap(screen, 200, 200);
    SelectObject(direct, b1);
    SelectObject(played, b2);
    PatBlt(direct, 0, 0, 200, 200, WHITENESS);
    PatBlt(played, 0, 0, 200, 200, WHITENESS);
    DrawMapped(direct, scale);
    // The same mapping as DrawMapped sets, but without its fill. The recording holds no mapping
    // calls, so its box lands in the right place only if the replay uses the target's own.
    SetMapMode(played, MM_ANISOTROPIC);
    SetWindowExtEx(played, 1000, 1000, nullptr);
    SetViewportExtEx(played, 100 * scale, 100 * scale, nullptr);
    SetWindowOrgEx(played, -100, -100, nullptr);
    struct Ctx { int records = 0; } ctx;
    EXPECT_TRUE(EnumMetaFile(played, mf, [](HDC dc, HANDLETABLE* t, METARECORD* rec, int n, LPARAM data) -> int {
      ++reinterpret_cast<Ctx*>(data)->records;
      return PlayMetaFileRecord(dc, t, rec, static_cast<UINT>(n));
    }, reinterpret_cast<LPARAM>(&ctx)));
    EXPECT_GE(ctx.records, 1);
    EXPECT_EQ(hv::test::BitmapImage(b1), hv::test::BitmapImage(b2)) << "scale " << scale;
    // The contexts go first because the bitmaps are still selected into them, and a selected
    // bitmap cannot be deleted.
    DeleteDC(direct);
    DeleteDC(played);
    DeleteObject(b1);
    DeleteObject(b2);
  }
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DeleteMetaFile(mf));
}

TEST_F(PrintDcTest, ARecordedRuleNeverGetsThinnerThanAPixelWhenPlayedSmaller) {
  HDC meta = CreateMetaFileA(nullptr);
  ASSERT_TRUE(meta);
  // One and two units thick, so at a tenth of the size they would be 0.1 and 0.2 of a pixel and
  // could round away to nothing.
  const RECT vertical{100, 100, 101, 900}, horizontal{200, 500, 900, 502};
  FillRect(meta, &vertical, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(meta, &horizontal, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  HMETAFILE mf = CloseMetaFile(meta);
  ASSERT_TRUE(mf);
  HDC screen = GetDC(nullptr);
  HDC played = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 100, 100);
  HGDIOBJ old = SelectObject(played, bmp);
  PatBlt(played, 0, 0, 100, 100, WHITENESS);
  SetMapMode(played, MM_ANISOTROPIC);  // a tenth of the size
  SetWindowExtEx(played, 1000, 1000, nullptr);
  SetViewportExtEx(played, 100, 100, nullptr);
  EXPECT_TRUE(PlayMetaFile(played, mf));
  const QImage img = hv::test::BitmapImage(bmp);
  int column = 0, row = 0;
  // Each loop crosses five pixels around a rule, so it does not matter which one rounding picks.
  // One dark pixel at each of the 70 rows or 60 columns reaches the limits below. Column 12 ends
  // short of the horizontal rule, which starts at 20.
  for (int y = 15; y < 85; ++y)
    for (int x = 8; x <= 12; ++x) column += qGray(img.pixel(x, y)) < 128;
  for (int x = 25; x < 85; ++x)
    for (int y = 48; y <= 52; ++y) row += qGray(img.pixel(x, y)) < 128;
  EXPECT_GE(column, 70) << "the one-unit rule is a pixel wide at a tenth";
  EXPECT_GE(row, 60) << "the two-unit rule is a pixel high at a tenth";
  SelectObject(played, old);
  DeleteObject(bmp);
  DeleteDC(played);
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(DeleteMetaFile(mf));
}

// Printers draw a left-aligned transparent line without measuring it when it surely fits; it
// must look as the measured (opaque, white on white) line does, inside the box or cut at its edge.
TEST_F(PrintDcTest, UnmeasuredPrinterTextDrawsAsMeasuredTextInsideOrCutAtTheBox) {
  HDC screen = GetDC(nullptr);
  LOGFONTA lf{};
  lf.lfHeight = -20;
  HFONT font = CreateFontIndirectA(&lf);
  // Only the background mode differs between the two renderings. The opaque background is white on
  // a white page, so it must leave no trace in the comparison.
  auto render = [&](int bkMode, const char* text) {
    HDC meta = CreateMetaFileA(nullptr);
    SelectObject(meta, font);
    SetBkMode(meta, bkMode);
    // The replay target keeps one unit to a pixel, so the box edges at 10 and 150 are also the
    // pixel limits checked below.
    RECT box{10, 10, 150, 40};
    DrawTextA(meta, text, -1, &box, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    HMETAFILE mf = CloseMetaFile(meta);
    HDC played = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 300, 50);
    HGDIOBJ old = SelectObject(played, bmp);
    PatBlt(played, 0, 0, 300, 50, WHITENESS);
    PlayMetaFile(played, mf);
    QImage img = hv::test::BitmapImage(bmp);
    SelectObject(played, old);
    DeleteObject(bmp);
    DeleteDC(played);
    DeleteMetaFile(mf);
    return img;
  };
  for (const char* text : {"Short", "A line far too long to stay inside its narrow box"}) {
    const QImage unmeasured = render(TRANSPARENT, text), measured = render(OPAQUE, text);
    EXPECT_EQ(unmeasured, measured) << text;
    int inked = 0, outside = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 300; ++x) {
        if (qGray(unmeasured.pixel(x, y)) >= 128) continue;
        ++inked;
        if (x >= 150 || x < 10) ++outside;
      }
    // Makes sure there is text to compare, as two blank images would be equal and have nothing
    // outside the box.
    EXPECT_GT(inked, 20) << text;
    EXPECT_EQ(outside, 0) << text;
  }
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
}

// The child of the kill test: writes three-page jobs into the folder until it is killed.
TEST_F(PrintDcTest, ChildWritesPdfJobsUntilKilled) {
  QByteArray folder = qgetenv("HALVERN_PDF_KILL_FOLDER");
  if (folder.isEmpty()) GTEST_SKIP() << "runs only as the kill test's child";
  // Replaces the folder that SetUp chose, so the jobs land where the parent looks for them.
  hv::SetPdfPrinterFolder(folder.toStdString());
  for (int i = 0;; ++i) {
    HDC dc = PdfDc(DMPAPER_A4, DMORIENT_PORTRAIT);
    WriteThreePages(dc, "Killed");
    DeleteDC(dc);
  }
}

// Two hundred kills in four shards of fifty, so each shard stays well inside its time-out on a
// busy machine and the shards can run side by side.
class PrintDcKills : public PrintDcTest, public ::testing::WithParamInterface<int> {};

TEST_P(PrintDcKills, AJobKilledAtRandomLeavesNoPartialPdf) {
  QString self = QCoreApplication::applicationFilePath();
  auto* rng = QRandomGenerator::global();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HALVERN_PDF_KILL_FOLDER", dir_.path());
  // The first child runs until its first job is written: the kills then fall around that time,
  // however slowly a busy machine starts a child.
  int firstJobMs = 160;
  {
    QProcess child;
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    // The child is this same test program, narrowed to the one test that writes jobs; the
    // environment variable keeps that test from skipping itself.
    child.start(self, {"--gtest_filter=PrintDcTest.ChildWritesPdfJobsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted());
    while (QDir(dir_.path()).entryList({"*.pdf"}, QDir::Files).isEmpty() && clock.elapsed() < 30000) QThread::msleep(5);
    // A fast machine keeps the starting value of 160, so the random range below never becomes
    // narrower than that gives.
    firstJobMs = std::max(firstJobMs, static_cast<int>(clock.elapsed()));
    child.kill();
    child.waitForFinished();
  }
  for (int run = 0; run < 50; ++run) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(self, {"--gtest_filter=PrintDcTest.ChildWritesPdfJobsUntilKilled"});
    ASSERT_TRUE(child.waitForStarted());
    // From an eighth of the first job's time to one and a half times it: 160 gives 20 to 239 ms.
    // Kills can thus fall during start-up, in the middle of a job or after one.
    QThread::msleep(static_cast<unsigned long>(rng->bounded(firstJobMs / 8, firstJobMs * 3 / 2)));
    child.kill();
    child.waitForFinished();
  }
  int finished = 0;
  for (const QString& f : QDir(dir_.path()).entryList({"*.pdf"}, QDir::Files)) {
    QPdfDocument doc;
    // A file that carries the .pdf name must be whole, whichever moment the kill came, so it has
    // to load and have its three pages.
    ASSERT_EQ(doc.load(dir_.filePath(f)), QPdfDocument::Error::None) << f.toStdString();
    EXPECT_EQ(doc.pageCount(), 3) << f.toStdString();
    ++finished;
  }
  EXPECT_GT(finished, 0);  // some jobs did finish between kills
}

// The number only multiplies the test, as its body does not read it. Each instance has its own
// fixture and so its own folder, which lets shards run at the same time.
INSTANTIATE_TEST_SUITE_P(Shards, PrintDcKills, ::testing::Range(0, 4));

}  // namespace
