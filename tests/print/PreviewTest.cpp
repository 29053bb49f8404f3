// The print preview offscreen: buttons by the job's length, two pages, zooming by a click,
// Print handed back to the print dialog, and each page drawn once by its writer.
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <cstring>

#include "PrintTestFixture.h"
#include "frame/FrameState.h"
#include "print/PagePrimitives.h"
#include "print/Preview.h"

namespace {

constexpr int kTestJob = 90;

// A writer of `pages` pages (0: it reports its length only when it reaches the last page).
struct TestWriter {
  int pages = 3;
  bool announce = true;  // pageCount set at the last page, as writers do
  std::vector<int> drawn;
  void operator()(HDC out, HDC ref) {
    print::PrintJobState& s = print::JobState();
    s.currentPage = 1;
    print::UpdateLastPageFlag();
    int dpi = GetDeviceCaps(ref, LOGPIXELSX);
    for (int page = 1; page <= pages; ++page) {
      if (s.drawPage) {
        drawn.push_back(page);
        HGDIOBJ old = SelectObject(out, GetStockObject(BLACK_BRUSH));
        Rectangle(out, dpi / 2, dpi / 2, 3 * dpi, dpi + dpi / 2);  // a black bar near the top
        SelectObject(out, old);
        std::string text = "Page " + std::to_string(page);
        LOGFONTA lf{};
        lf.lfHeight = -(dpi * 24 / 72);  // 24 points on the printer
        std::strcpy(lf.lfFaceName, "Arial");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ oldOut = SelectObject(out, font), oldRef = SelectObject(ref, font);
        print::PrintTextLine(out, ref, text.c_str(), RECT{dpi / 2, 2 * dpi, 6 * dpi, 3 * dpi});
        SelectObject(out, oldOut);
        SelectObject(ref, oldRef);
        DeleteObject(font);
      }
      if (page == pages && announce && s.pageCount == print::kUnknownPageCount) s.pageCount = pages;
      if (page >= s.pageShown) break;
      ++s.currentPage;
      print::UpdateLastPageFlag();
    }
  }
};

class Preview : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    writer_ = std::make_shared<TestWriter>();
    auto w = writer_;
    print::RegisterPreviewWriter(kTestJob, [w](HDC out, HDC ref) { (*w)(out, ref); });
  }
  void TearDown() override {
    print::UnregisterPreviewWriter(kTestJob);
    PrintTest::TearDown();
  }
  // Runs the preview with `script` working its box; the box's result.
  INT_PTR Run(int pageCount, std::function<void(HWND)> script, HWND owner = nullptr) {
    print::PrintJobState& s = print::JobState();
    s.jobKind = kTestJob;
    s.pageShown = 1;
    s.twoPages = 0;
    s.pageCount = pageCount;
    OnNextDialog([script](HWND dialog) {
      hv::test::PumpUntilIdle();
      script(dialog);
    });
    return print::RunPrintPreview(owner ? owner : main_);
  }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)); }
  static void Press(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, id, 0);
    hv::test::PumpUntilIdle();
  }
  static HWND PageWindow(HWND dialog) { return GetDlgItem(dialog, 105); }
  std::shared_ptr<TestWriter> writer_;
};

TEST_F(Preview, AOnePageJobDisablesNextAndTheTwoPageButton) {
  writer_->pages = 1;
  bool next = true, two = true;
  Run(print::kUnknownPageCount, [&](HWND dialog) {
    next = Enabled(dialog, 102);
    two = Enabled(dialog, 103);
    Press(dialog, IDCANCEL);
  });
  EXPECT_FALSE(next);
  EXPECT_FALSE(two);
  EXPECT_EQ(print::JobState().pageCount, 1);
}

TEST_F(Preview, AnUnknownLengthKeepsNextUntilTheLastPageAndEachPageIsDrawnOnce) {
  writer_->pages = 3;
  std::vector<bool> next;
  int runs = print::PreviewWriterRuns();
  Run(print::kUnknownPageCount, [&](HWND dialog) {
    hv::test::SavePng(hv::test::GrabWindow(dialog), "print_preview.png");
    next.push_back(Enabled(dialog, 102));
    Press(dialog, 102);
    next.push_back(Enabled(dialog, 102));
    Press(dialog, 102);
    next.push_back(Enabled(dialog, 102));
    Press(dialog, 101);
    Press(dialog, 101);
    InvalidateRect(PageWindow(dialog), nullptr, TRUE);  // repaints replay what was recorded
    hv::test::PumpUntilIdle();
    EXPECT_EQ(print::JobState().pagesRecorded, 3);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(next, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(print::PreviewWriterRuns() - runs, 3);  // one writer run per page first shown
  EXPECT_EQ(writer_->drawn, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(print::JobState().pagesRecorded, 0);  // nothing kept after the box closes
}

TEST_F(Preview, TwoPagesOnTheLastOddPageShowOnlyTheFirstSheet) {
  writer_->pages = 3;
  QImage last;
  bool next = true;
  Run(3, [&](HWND dialog) {
    Press(dialog, 103);
    hv::test::SavePng(hv::test::GrabWindow(dialog), "print_preview_two_pages.png");
    QImage pair = hv::test::GrabWindow(PageWindow(dialog));
    Press(dialog, 103);  // back to one page, on to the last, then two pages there
    Press(dialog, 102);
    Press(dialog, 102);
    Press(dialog, 103);
    last = hv::test::GrabWindow(PageWindow(dialog));
    next = Enabled(dialog, 102);
    // The right half of a pair holds a sheet; on the last odd page it is empty.
    auto whiteIn = [](const QImage& img, int x0, int x1) {
      int white = 0;
      for (int x = x0; x < x1; x += 4)
        for (int y = 0; y < img.height(); y += 4) white += qGray(img.pixel(x, y)) > 250;
      return white;
    };
    EXPECT_GT(whiteIn(pair, pair.width() / 2 + 20, pair.width() - 20), 100);
    EXPECT_EQ(whiteIn(last, last.width() / 2 + 20, last.width() - 20), 0);
    Press(dialog, IDCANCEL);
  });
  EXPECT_FALSE(next);
  EXPECT_EQ(print::JobState().firstShown, 3);
}

TEST_F(Preview, AClickZoomsNearTheClickedInchOnTheFirstAndAtItOnTheSecondPage) {
  writer_->pages = 2;
  int scrollX = -1, scrollY = -1, shown = 0;
  Run(2, [&](HWND dialog) {
    HWND page = PageWindow(dialog);
    RECT client{};
    GetClientRect(page, &client);
    // Near the right edge of the single page, half-way down.
    QImage img = hv::test::GrabWindow(page);
    int right = 0;
    for (int x = img.width() - 1; x > 0 && !right; --x)
      if (img.pixel(x, img.height() / 2) == qRgb(255, 255, 255)) right = x;
    hv::test::Click(page, QPoint(right - 3, client.bottom / 2));
    hv::test::PumpUntilIdle();
    EXPECT_EQ(print::JobState().zoomed, 1);
    EXPECT_FALSE(Enabled(dialog, 103));
    hv::test::SavePng(hv::test::GrabWindow(dialog), "print_preview_zoomed.png");
    scrollX = print::JobState().scrollX;
    scrollY = print::JobState().scrollY;
    // Zoom out, two pages, click the second sheet's top-left part.
    Press(dialog, 104);
    Press(dialog, 103);
    img = hv::test::GrabWindow(page);
    int left2 = 0;
    for (int x = img.width() / 2; x < img.width() && !left2; ++x)
      if (img.pixel(x, img.height() / 2) == qRgb(255, 255, 255)) left2 = x;
    int top = 0;
    for (int y = 0; y < img.height() && !top; ++y)
      if (img.pixel(left2 + 5, y) == qRgb(255, 255, 255)) top = y;
    hv::test::Click(page, QPoint(left2 + 2, top + 2));
    hv::test::PumpUntilIdle();
    shown = print::JobState().pageShown;
    EXPECT_EQ(print::JobState().scrollX, 0);
    EXPECT_EQ(print::JobState().scrollY, 0);
    Press(dialog, IDCANCEL);
  });
  // A4 or Letter is 8 inches wide: the clicked inch is about 7, minus half the window's inches.
  HDC screen = GetDC(nullptr);
  int sx = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  RECT client{};
  EXPECT_GE(scrollX, 0);
  EXPECT_LE(scrollX, 8);
  EXPECT_GT(scrollX, 7 - 640 / sx / 2 - 2);
  EXPECT_GE(scrollY, 0);
  EXPECT_EQ(shown, 2);
  (void)client;
}

TEST_F(Preview, PrintPostsOkToThePrintDialogAndTheNotesCommandToTheMainWindow) {
  static std::vector<UINT> commands;
  commands.clear();
  // The main window stands for the print dialog that opened the preview, then for itself.
  SetWindowLongPtrA(main_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    return DefWindowProcA(h, m, w, l);
  }));
  EXPECT_EQ(Run(1, [](HWND dialog) { Press(dialog, IDOK); }), 1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(commands, std::vector<UINT>{IDOK});
  commands.clear();
  print::RegisterPreviewWriter(print::kNotesJob, [](HDC, HDC) {}, true);
  print::JobState().jobKind = print::kNotesJob;
  print::JobState().pageCount = 1;
  OnNextDialog([](HWND dialog) {
    hv::test::PumpUntilIdle();
    Press(dialog, IDOK);
  });
  EXPECT_EQ(print::RunPrintPreview(main_), 1);
  hv::test::PumpUntilIdle();
  print::UnregisterPreviewWriter(print::kNotesJob);
  EXPECT_EQ(commands, std::vector<UINT>{print::kCmdPrintCurrentNote});
}

TEST_F(Preview, AnUnregisteredKindShowsAnEmptySheet) {
  print::JobState().jobKind = 77;
  print::JobState().pageCount = print::kUnknownPageCount;
  print::JobState().pageShown = 1;
  int runs = print::PreviewWriterRuns();
  OnNextDialog([](HWND dialog) {
    hv::test::PumpUntilIdle();
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(print::RunPrintPreview(main_), 0);
  EXPECT_EQ(print::PreviewWriterRuns(), runs);
}

// The bounding box of dark pixels.
QRect InkOf(const QImage& img) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 100) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(Preview, APageInThePreviewAndInThePdfAgreeWithinAPixel) {
  writer_->pages = 1;
  // On paper: the writer prints its page on the test printer.
  HDC dc = print::BeginPrintJob(main_);
  ASSERT_TRUE(dc);
  StartPage(dc);
  print::JobState().pageShown = 1;
  (*writer_)(dc, dc);
  EndPage(dc);
  print::EndPrintJob(main_, dc);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  // In the preview: the recorded page replayed at a quarter of the printer's resolution.
  HDC ref = print::GetPrinterInfoDC();
  POINT paper{}, offset{};
  Escape(ref, GETPHYSPAGESIZE, 0, nullptr, &paper);
  Escape(ref, GETPRINTINGOFFSET, 0, nullptr, &offset);
  QSize size(paper.x / 4, paper.y / 4);
  HDC meta = CreateMetaFileA(nullptr);
  print::JobState().pageShown = 1;
  (*writer_)(meta, ref);
  HMETAFILE mf = CloseMetaFile(meta);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, size.width(), size.height());
  SelectObject(mem, bmp);
  PatBlt(mem, 0, 0, size.width(), size.height(), WHITENESS);
  SetMapMode(mem, MM_ANISOTROPIC);
  SetWindowExtEx(mem, paper.x, paper.y, nullptr);
  SetViewportExtEx(mem, size.width(), size.height(), nullptr);
  SetWindowOrgEx(mem, -offset.x, -offset.y, nullptr);
  PlayMetaFile(mem, mf);
  QImage preview = hv::test::BitmapImage(bmp);
  QImage pdf(size, QImage::Format_RGB32);
  pdf.fill(Qt::white);
  QPainter p(&pdf);
  p.drawImage(0, 0, doc.render(0, size));
  p.end();
  // The black bar: the same box within a pixel.
  QRect a = InkOf(preview.copy(0, 0, size.width(), size.height() / 6));
  QRect b = InkOf(pdf.copy(0, 0, size.width(), size.height() / 6));
  EXPECT_NEAR(a.left(), b.left(), 1);
  EXPECT_NEAR(a.top(), b.top(), 1);
  EXPECT_NEAR(a.right(), b.right(), 1);
  EXPECT_NEAR(a.bottom(), b.bottom(), 1);
  // The text line: the same place within a pixel.
  QRect ta = InkOf(preview.copy(0, size.height() / 6, size.width(), size.height() / 6));
  QRect tb = InkOf(pdf.copy(0, size.height() / 6, size.width(), size.height() / 6));
  EXPECT_NEAR(ta.left(), tb.left(), 1);
  EXPECT_NEAR(ta.top(), tb.top(), 1);
  EXPECT_NEAR(ta.bottom(), tb.bottom(), 1);
  DeleteMetaFile(mf);
  DeleteDC(mem);
  DeleteObject(bmp);
  ReleaseDC(nullptr, screen);
  DeleteDC(ref);
}

// What the page window shows: a recorded page replayed on the window puts the writer's ink on
// the sheet (the black bar near its top), not an empty sheet.
TEST_F(Preview, TheRecordedPageShowsOnTheSheetInThePageWindow) {
  writer_->pages = 1;
  QImage shown;
  Run(1, [&shown](HWND dialog) {
    shown = hv::test::GrabWindow(PageWindow(dialog)).convertToFormat(QImage::Format_RGB32);
    Press(dialog, IDCANCEL);
  });
  ASSERT_FALSE(shown.isNull());
  hv::test::SavePng(shown, "preview_recorded_page.png");
  QRect sheet;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) == qRgb(255, 255, 255)) sheet |= QRect(x, y, 1, 1);
  ASSERT_GT(sheet.width(), 50);
  const QRect ink = InkOf(shown.copy(sheet.adjusted(3, 3, -3, -3)));
  ASSERT_FALSE(ink.isEmpty()) << "an empty sheet";
  EXPECT_LT(ink.top(), sheet.height() / 4) << "the bar sits near the top";
}

}  // namespace
