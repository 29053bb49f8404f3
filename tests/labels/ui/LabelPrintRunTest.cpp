/*
 * Prints labels, envelopes and the test sheet to a test printer that leaves PDFs in a temporary
 * folder, then reads the PDFs back and compares where text and frames lie with figures worked out
 * from the same layout. The fixture sets up printer, main window and print state anew for each
 * test. A test fills a LabelRunSetup, prints with an open scratch file and loads the resulting
 * PDF. FindText gives text boxes in inches, FrameOffsetMm the distance of a drawn rule from its
 * expected place. Tests that print repeatedly delete the old PDFs first, because each pass expects
 * a single file.
 */
#include "labels/ui/LabelPrintRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfSelection>
#include <QTemporaryDir>
#include <map>
#include <cstdlib>
#include <cstring>

#include "frame/FrameState.h"
#include "platform/sys/Modules.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "labels/ui/LabelTestSheet.h"
#include "print/PrintJob.h"
#include "tests/labels/ui/PdfReading.h"


namespace {

using namespace labels;
using labels_test::FindText;
using labels_test::FrameOffsetMm;
using labels_test::RenderedPage;
using labels_test::SavePage;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

// The temporary folders are members, so they are deleted only after TearDown has taken the printer
// setting that names out_ away again.
class LabelsPrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid());
    const std::string base = home_.path().toStdString();
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
      const std::string dir = base + "/" + var;
      QDir().mkpath(QString::fromStdString(dir));
      // The XDG specification wants the runtime folder open to its owner alone; the other folders
      // get the same rights. They must be in place before hv::test::Init, so that whatever it
      // starts sees them instead of the user's own.
      QFile::setPermissions(QString::fromStdString(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      setenv(var, dir.c_str(), 1);
    }
    hv::test::Init();
    hv::test::ClearMessageBoxes();
    hv::HideDesktopPrinters(true);
    hv::SetPdfPrinterFolder(out_.path().toStdString());
    UsePrinter(DMPAPER_LETTER, 600);
    // A window class stays registered for the life of the process, and registering the same name
    // again fails, so only the first test does it.
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = MainProc;
      wc.lpszClassName = "HvLabelsTestMain";
      RegisterClassA(&wc);
      registered = true;
    }
    main_ = CreateWindowExA(0, "HvLabelsTestMain", "Halvern Desktop - Labels", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                            nullptr, nullptr, nullptr, nullptr);
    frame::Frame().mainWindow = main_;
    // The frame outlives the tests: the resources are loaded by the first test that finds none and
    // are kept, while the window is new each time.
    if (!frame::Frame().resources) frame::Frame().resources = LoadLibraryA("uitext.dll");
    // Both are globals. Without the reset, a printer held by an earlier test, or the aborted flag
    // that CancelProc sets, would reach this one.
    print::Held() = print::HeldPrinter{};
    print::JobState() = print::PrintJobState{};
    ASSERT_TRUE(scratch_.Open());
  }
  // GoogleTest runs this even after a failed ASSERT in SetUp, so main_ may still be null here. The
  // frame forgets the window before it is destroyed, and the last pump delivers leftover messages
  // before the next test.
  void TearDown() override {
    frame::Frame().mainWindow = nullptr;
    if (IsWindow(main_)) DestroyWindow(main_);
    hv::SetTestPrinter(std::nullopt);
    hv::SetPdfPrinterFolder("");
    hv::HideDesktopPrinters(false);
    hv::test::PumpUntilIdle();
  }
  // Sets one resolution for both directions. Tests that need finer rows than columns fill a
  // TestPrinterSetup with dpiY themselves.
  void UsePrinter(short paper, int dpi) {
    hv::TestPrinterSetup setup;
    setup.paper = paper;
    setup.dpi = dpi;
    setup.offset = 0;
    setup.folder = out_.path().toStdString();
    hv::SetTestPrinter(setup);
  }
  // The finished PDFs, oldest first.
  QStringList Pdfs() const {
    return QDir(out_.path()).entryList({"*.pdf"}, QDir::Files, QDir::Time | QDir::Reversed);
  }
  QString PdfPath(const QString& name) const { return out_.path() + "/" + name; }

  QTemporaryDir home_, out_;
  HWND main_ = nullptr;
  LabelScratchFile scratch_;
};

// A card layout with one field list: name over street.
std::vector<LayoutElement> AddressLayout(double widthIn, double heightIn) {
  LayoutElement e;
  e.kind = kKindFieldList;
  // One marker for each field with a carriage return between them gives two lines: fields[0] fills
  // the first, fields[1] the second. fieldCount has to match the number of markers.
  e.SetText(std::string(1, kFieldMarker) + "\r" + std::string(1, kFieldMarker));
  e.fields[0] = 0;
  e.fields[1] = 1;
  e.fieldCount = 2;
  e.left = 6;
  e.top = 6;
  // Inches become layout units, 96 to the inch, and fractions are cut off. A width of 2.625 inches
  // is 252 units, so the right edge is 246 and a margin of 6 units stays on each side.
  e.right = static_cast<int>(widthIn * kLayoutResolution) - 6;
  e.bottom = static_cast<int>(heightIn * kLayoutResolution) - 6;
  e.fontSlot = 1;
  e.pointSize = 8;
  e.SetFace("Sans Serif");
  return {e};
}

// rows1 and columns1 hold the count less one: 3 by 10 is stored as 2 and 9. The label's size is
// not passed; it is what margins and gaps leave. On Letter, (8.5 - 2 x 0.1875 - 2 x 0.125) / 3 =
// 2.625 inches wide and (11 - 2 x 0.5) / 10 = 1 inch high. A cardLayout of another size would not
// match its label.
LabelFormatRecord Sheet(int columns, int rows, double topBottom, double sides, double gap) {
  LabelFormatRecord f = DefaultLabelFormat("sheet");
  f.blockTop = f.blockBottom = f.blockLeft = f.blockRight = 0;
  f.rowGap = 0;
  f.columnGap = gap;
  f.sheetTop = f.sheetBottom = topBottom;
  f.sheetLeft = f.sheetRight = sides;
  f.rows1 = static_cast<std::int16_t>(rows - 1);
  f.columns1 = static_cast<std::int16_t>(columns - 1);
  return f;
}

TEST_F(LabelsPrintRun, EachCardsNamePrintsInsideItsOwnLabelOnALetterSheet) {
  LabelRunSetup s;
  s.format = Sheet(3, 10, 0.5, 0.1875, 0.125);
  s.cardLayout = AddressLayout(2.625, 1);
  s.collect.fieldCount = 2;
  // Numbers start at 101 so that all have three digits. With plain 1 to 35, a search for "Card1"
  // would also match "Card10".
  for (int i = 1; i <= 35; ++i) s.cardTexts.push_back("Nadia Card" + std::to_string(100 + i) + "\r\n" + std::to_string(i) + " Mill Lane\r\n");
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, s, scratch_);
  EXPECT_EQ(r.labels, 35);
  EXPECT_EQ(r.pages, 2);
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None);
  ASSERT_EQ(doc.pageCount(), 2);
  for (int k = 0; k < 35; ++k) {
    // Labels fill row by row. Card k = 34 is on page 1 in slot 4, so column 1 and row 1: left =
    // 0.1875 + 2.75 = 2.9375, top = 0.5 + 1 = 1.5. The step of 2.75 is label width plus gap, and
    // slot / 3 is a whole-number division on purpose.
    const int page = k / 30, slot = k % 30;
    const QRectF box = FindText(doc, page, QString("Card%1").arg(100 + k + 1));
    ASSERT_FALSE(box.isEmpty()) << k;
    const double left = 0.1875 + (slot % 3) * 2.75, top = 0.5 + slot / 3;
    EXPECT_GE(box.left(), left) << k;
    EXPECT_LE(box.right(), left + 2.625) << k;
    EXPECT_GE(box.top(), top) << k;
    EXPECT_LE(box.bottom(), top + 1) << k;
  }
  EXPECT_TRUE(doc.getAllText(1).text().contains("35 Mill Lane"));
  SavePage(doc, 0, "labels_letter_3x10.png");
}

// The figures fill A4 exactly: 3 x 63.5 + 2 x 2.5 + 2 x 7.25 = 210 mm across and 8 x 33.9 + 2 x
// 12.9 = 297 mm down. The last row therefore runs from 250.2 to 284.1 mm, and an error that adds
// up from row to row shows there first.
TEST_F(LabelsPrintRun, AnA4SheetOf3x8KeepsTheLastRowInItsLabels) {
  UsePrinter(DMPAPER_A4, 600);
  LabelRunSetup s;
  s.format = Sheet(3, 8, 12.9 / 25.4, 7.25 / 25.4, 2.5 / 25.4);
  s.cardLayout = AddressLayout(63.5 / 25.4, 33.9 / 25.4);
  s.collect.fieldCount = 2;
  s.numberGroups = false;
  s.headingLetters = false;
  for (int i = 1; i <= 24; ++i) s.cardTexts.push_back("Person" + std::to_string(100 + i) + "\r\nRoad\r\n");
  PrintLabelsOrEnvelopes(main_, s, scratch_);
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None);
  for (int k = 0; k < 24; ++k) {
    const QRectF box = FindText(doc, 0, QString("Person%1").arg(101 + k));
    ASSERT_FALSE(box.isEmpty()) << k;
    const double mm = 25.4;
    const double left = (7.25 + (k % 3) * 66.0) / mm, top = (12.9 + (k / 3) * 33.9) / mm;
    EXPECT_GE(box.left(), left) << k;
    EXPECT_LE(box.right(), left + 63.5 / mm) << k;
    EXPECT_GE(box.top(), top) << k;
    EXPECT_LE(box.bottom(), top + 33.9 / mm) << k;
  }
  SavePage(doc, 0, "labels_a4_3x8.png");
}

// The real sheets on the PDF printer's resolution and on a printer of 300 × 600 dpi: every
// card's name inside its own label.
TEST_F(LabelsPrintRun, EveryRealSheetPrintsEachNameInsideItsOwnLabelOnBothPrinters) {
  const double mm = 1 / 25.4;
  // The underscore keeps the function Sheet callable inside this test. Width and height are used
  // for the card layout and the check only, so each row has to add up to its paper: for Letter
  // 4x20, 4 x 1.75 + 3 x 0.3125 + 2 x 0.28125 = 8.5 inches.
  struct Sheet_ {
    const char* name;
    short paper;
    int columns, rows;
    double width, height, topBottom, sides, gap;
  } sheets[] = {{"Letter 3x10", DMPAPER_LETTER, 3, 10, 2.625, 1, 0.5, 0.1875, 0.125},
                {"Letter 4x20", DMPAPER_LETTER, 4, 20, 1.75, 0.5, 0.5, 0.28125, 0.3125},
                {"A4 3x7", DMPAPER_A4, 3, 7, 63.5 * mm, 38.1 * mm, 15.15 * mm, 7.25 * mm, 2.5 * mm},
                {"A4 3x8", DMPAPER_A4, 3, 8, 63.5 * mm, 33.9 * mm, 12.9 * mm, 7.25 * mm, 2.5 * mm},
                {"A4 2x7", DMPAPER_A4, 2, 7, 99.1 * mm, 38.1 * mm, 15.15 * mm, 4.65 * mm, 2.5 * mm}};
  for (const int dpiX : {600, 300})
    for (const Sheet_& sheet : sheets) {
      const std::string what = std::string(sheet.name) + " at " + std::to_string(dpiX) + " x 600";
      hv::TestPrinterSetup setup;
      setup.paper = sheet.paper;
      setup.dpi = dpiX;
      setup.dpiY = 600;
      setup.offset = 0;
      setup.folder = out_.path().toStdString();
      hv::SetTestPrinter(setup);
      // A PDF left from the previous sheet would break the count of one below, and Pdfs()[0], the
      // oldest, would be the wrong file.
      for (const QString& old : Pdfs()) QFile::remove(PdfPath(old));
      LabelRunSetup s;
      s.format = Sheet(sheet.columns, sheet.rows, sheet.topBottom, sheet.sides, sheet.gap);
      s.cardLayout = AddressLayout(sheet.width, sheet.height);
      s.collect.fieldCount = 2;
      s.numberGroups = s.headingLetters = false;
      const int n = sheet.columns * sheet.rows;
      for (int i = 1; i <= n; ++i) s.cardTexts.push_back("Card" + std::to_string(100 + i) + "\r\nLane\r\n");
      // Each pass opens a scratch file of its own, so none of the previous sheet's texts are in
      // it.
      LabelScratchFile scratch;
      ASSERT_TRUE(scratch.Open());
      ASSERT_EQ(PrintLabelsOrEnvelopes(main_, s, scratch).pages, 1) << what;
      ASSERT_EQ(Pdfs().size(), 1) << what;
      QPdfDocument doc;
      ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None) << what;
      for (int k = 0; k < n; ++k) {
        const QRectF box = FindText(doc, 0, QString("Card%1").arg(101 + k));
        ASSERT_FALSE(box.isEmpty()) << what << " " << k;
        const double left = sheet.sides + (k % sheet.columns) * (sheet.width + sheet.gap);
        const double top = sheet.topBottom + (k / sheet.columns) * sheet.height;
        EXPECT_GE(box.left(), left) << what << " " << k;
        EXPECT_LE(box.right(), left + sheet.width) << what << " " << k;
        EXPECT_GE(box.top(), top) << what << " " << k;
        EXPECT_LE(box.bottom(), top + sheet.height) << what << " " << k;
      }
    }
}

LabelRunSetup ThreeGroupsTwoSided() {
  LabelRunSetup s;
  s.format = Sheet(1, 1, 0.5, 0.5, 0);
  s.format.twoSided = 1;
  s.cardLayout = AddressLayout(7.5, 10);
  s.collect.fieldCount = 2;
  s.cardTexts = {"Alpha\r\nOne\r\n", "Bravo\r\nTwo\r\n", "Charlie\r\nThree\r\n"};
  return s;
}

TEST_F(LabelsPrintRun, TwoSidedRunsPrintTheFrontsAskAndPrintTheBacksInASecondJob) {
  // The answer is queued before the run, because the question comes up inside
  // PrintLabelsOrEnvelopes, between the two jobs.
  hv::test::ScriptMessageBox(IDOK);
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, ThreeGroupsTwoSided(), scratch_);
  EXPECT_EQ(r.pages, 4);
  EXPECT_EQ(r.jobs, 2);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("Turn the printed sheets over"), std::string::npos);
  ASSERT_EQ(Pdfs().size(), 2);
  QPdfDocument first, second;
  ASSERT_EQ(first.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None);
  ASSERT_EQ(second.load(PdfPath(Pdfs()[1])), QPdfDocument::Error::None);
  // The list is sorted by file time, and two jobs finished within one time step could come in
  // either order, so the text decides which PDF holds the fronts.
  const bool inOrder = first.getAllText(0).text().contains("Alpha");
  QPdfDocument& front = inOrder ? first : second;
  QPdfDocument& back = inOrder ? second : first;
  ASSERT_EQ(front.pageCount(), 2);
  EXPECT_TRUE(front.getAllText(0).text().contains("Alpha"));
  EXPECT_TRUE(front.getAllText(1).text().contains("Charlie"));
  ASSERT_EQ(back.pageCount(), 2);
  EXPECT_TRUE(back.getAllText(0).text().contains("Bravo"));
  // The second sheet has no back text, yet its blank page is printed and counted. That gives the
  // four pages: two fronts and two backs.
  EXPECT_TRUE(back.getAllText(1).text().trimmed().isEmpty());
  SavePage(back, 0, "labels_two_sided_back.png");
}

// The front's job is already finished when the question comes, so its PDF stays. The running flag
// must be down on this way out as well, not only after a complete run.
TEST_F(LabelsPrintRun, CancelAtTheTurnOverStartsNoSecondJob) {
  hv::test::ScriptMessageBox(IDCANCEL);
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, ThreeGroupsTwoSided(), scratch_);
  EXPECT_TRUE(r.backSideAsked);
  EXPECT_EQ(r.jobs, 1);
  EXPECT_EQ(Pdfs().size(), 1);
  EXPECT_FALSE(print::JobState().running);
}

// The user's Cancel in the printing box: the job is aborted when the box's message is handled.
LRESULT CALLBACK CancelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP + 5) {
    print::JobState().aborted = true;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Unlike Cancel at the question, the abort comes during the first job. The job still counts as
// started, so jobs is 1, but its PDF is dropped and the question is never reached.
TEST_F(LabelsPrintRun, AnAbortOnTheFrontAsksNothingAndStartsNoSecondJob) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CancelProc;
  wc.lpszClassName = "HvLabelsTestCancel";
  RegisterClassA(&wc);
  HWND canceller = CreateWindowExA(0, "HvLabelsTestCancel", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(canceller, nullptr);
  // A sent message would run CancelProc at once, before any job exists. A posted one waits in this
  // thread's queue until the printing code pumps messages.
  PostMessageA(canceller, WM_APP + 5, 0, 0);  // handled while the front prints
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, ThreeGroupsTwoSided(), scratch_);
  DestroyWindow(canceller);
  EXPECT_FALSE(r.backSideAsked);
  EXPECT_EQ(r.jobs, 1);
  // Other message boxes are allowed after an abort; only the question about turning the sheets is
  // ruled out.
  for (const auto& call : hv::test::MessageBoxCalls())
    EXPECT_EQ(call.text.find("Turn the printed sheets over"), std::string::npos) << "no question after an abort";
  EXPECT_TRUE(Pdfs().isEmpty()) << "an aborted job leaves no PDF";
}

TEST_F(LabelsPrintRun, NoQualifyingCardShowsTheMessageAndStartsNoJob) {
  LabelRunSetup s = ThreeGroupsTwoSided();
  // Two kinds of empty card: one with nothing but line ends and one without any text. With
  // skipEmptyCards both are passed over, so nothing is left to print.
  s.cardTexts = {"\r\n\r\n", ""};
  s.collect.skipEmptyCards = true;
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, s, scratch_);
  EXPECT_EQ(r.jobs, 0);
  EXPECT_TRUE(Pdfs().isEmpty());
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("None of the chosen cards"), std::string::npos);
}

TEST_F(LabelsPrintRun, EnvelopesPrintOneAPageWithTheAddressInTheBox) {
  UsePrinter(DMPAPER_A4, 600);
  LabelRunSetup s;
  s.mode = kLabelModeEnvelopes;
  // A DL design, 220 x 110 mm: return address, addressee box, stamp frame.
  s.designWidth = 220 / 25.4;
  s.designHeight = 110 / 25.4;
  EnvelopeLayoutFile d = DefaultEnvelopeLayout("DL", "Sender Street", "PRIORITY", "Sans Serif");
  s.envelopeDesign = d.elements;
  s.cardLayout = AddressLayout(2.5, 1.75);
  s.collect.fieldCount = 2;
  s.landscape = true;
  // The second value is the feed position, 0 for the top; the last two are the offsets in inches
  // that envLeft and envTop allow for.
  s.envelope = {true, 0, 0.25, 0.25};
  s.cardTexts = {"Zoe Envelope\r\n1 Quay\r\n", "Yann Envelope\r\n2 Quay\r\n"};
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, s, scratch_);
  EXPECT_EQ(r.pages, 2);
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None);
  ASSERT_EQ(doc.pageCount(), 2);
  const QSizeF page = doc.pagePointSize(0) / 72.0;
  // The envelope sits right-aligned less the offset, at the top plus the offset.
  const double envLeft = page.width() - s.designWidth - 0.25, envTop = 0.25;
  const QRectF name = FindText(doc, 0, "Zoe Envelope");
  ASSERT_FALSE(name.isEmpty());
  // In this design the addressee box reaches from 2.5 to 5.0 inches across and from 1.5 to 3.25
  // down, counted from the envelope's corner; the card layout above has the same 2.5 by 1.75
  // inches. The 0.01 inch covers the PDF page being rounded to whole points, as envLeft is worked
  // out from that page.
  EXPECT_GE(name.left(), envLeft + 2.5 - 0.01);
  EXPECT_LE(name.right(), envLeft + 5.0 + 0.01);
  EXPECT_GE(name.top(), envTop + 1.5 - 0.01);
  EXPECT_LE(name.bottom(), envTop + 3.25 + 0.01);
  const QRectF sender = FindText(doc, 0, "Sender Street");
  ASSERT_FALSE(sender.isEmpty());
  EXPECT_GE(sender.left(), envLeft + 0.5 - 0.01);
  EXPECT_LE(sender.bottom(), envTop + 1.0 + 0.01);
  EXPECT_TRUE(doc.getAllText(1).text().contains("Yann Envelope"));
  SavePage(doc, 0, "envelope_dl.png");
}

// Envelope designs on landscape Letter and A4 at each feed position with 0.25-inch offsets, and
// on their own paper, at the PDF printer's resolution and on a printer of 300 × 600 dpi. The
// design frames its own edge (one unit inside), its return address and its addressee box, so
// each shows in the PDF where the design puts it; the texts lie inside their frames.
struct EnvelopeSize {
  const char* name;
  double width, height;  // inches
  short paper;           // its own paper
};

// Filled by EnvelopeDesign and used again for the checks, so both sides work from the same
// figures. They count from the envelope's corner, not from the paper's.
struct EnvelopeFrames {
  int outline[4], ret[4], box[4];  // layout units: left, top, right, bottom
};

// The box starts at 45 percent of each side and measures 240 by 120 units, or 2.5 by 1.25 inches,
// the size the test gives its card layout. For the #10 envelope, u = 912 and v = 396, so the box
// is 410, 178, 650, 298.
std::vector<LayoutElement> EnvelopeDesign(double width, double height, EnvelopeFrames& f) {
  const int u = static_cast<int>(width * kLayoutResolution), v = static_cast<int>(height * kLayoutResolution);
  const int bl = u * 45 / 100, bt = v * 45 / 100;
  f = EnvelopeFrames{{1, 1, u - 1, v - 1}, {48, 24, 288, 96}, {bl, bt, bl + 240, bt + 120}};
  auto element = [](std::int32_t kind, const int r[4]) {
    LayoutElement e;
    e.kind = kind;
    e.left = r[0]; e.top = r[1]; e.right = r[2]; e.bottom = r[3];
    return e;
  };
  // The box goes in twice with the same rectangle: as a field list, which takes the card's text,
  // and as a frame, which draws the edges that the test measures.
  LayoutElement outline = element(kKindFrame, f.outline), retFrame = element(kKindFrame, f.ret),
                box = element(kKindFieldList, f.box), boxFrame = element(kKindFrame, f.box);
  // The text starts 12 units, an eighth of an inch, inside its frame, so it can be told from the
  // rules and has room within them.
  const int inside[4] = {f.ret[0] + 12, f.ret[1] + 12, f.ret[2] - 12, f.ret[3] - 12};
  LayoutElement ret = element(kKindText, inside);
  ret.SetText("Return Street");
  ret.fontSlot = 1;
  ret.pointSize = 9;
  ret.SetFace("Sans Serif");
  for (LayoutElement* frame : {&outline, &retFrame, &boxFrame}) frame->fieldCount = 1;
  return {outline, ret, retFrame, box, boxFrame};
}

struct EnvelopePrinter {
  int dpiX, dpiY;
};

// GoogleTest finds PrintTo through the argument's namespace, so both must stay beside their types.
// Without them a failing case would be shown as raw bytes.
void PrintTo(const EnvelopeSize& size, std::ostream* out) { *out << size.name; }
void PrintTo(const EnvelopePrinter& printer, std::ostream* out) { *out << printer.dpiX << "x" << printer.dpiY << " dpi"; }

const EnvelopeSize kEnvelopeSizes[] = {{"#10", 9.5, 4.125, DMPAPER_ENV_10},
                                       {"DL", 220 / 25.4, 110 / 25.4, DMPAPER_ENV_DL},
                                       {"C5", 229 / 25.4, 162 / 25.4, DMPAPER_ENV_C5},
                                       {"C6", 162 / 25.4, 114 / 25.4, DMPAPER_ENV_C6}};
const EnvelopePrinter kEnvelopePrinters[] = {{600, 600}, {300, 600}};

// One case per printer and envelope size, each checked on every paper and feed: a page is read
// at 1,200 dpi, so the cases run as tests of their own.
class LabelsEnvelopeDesigns : public LabelsPrintRun,
                              public ::testing::WithParamInterface<std::tuple<EnvelopePrinter, EnvelopeSize>> {};

TEST_P(LabelsEnvelopeDesigns, LieWhereTheDesignPutsThemOnEveryPaperAndFeed) {
  const EnvelopePrinter printer = std::get<0>(GetParam());
  const EnvelopeSize& size = std::get<1>(GetParam());
  struct Feed {
    short paper;  // 0: the envelope's own
    int position;
    double offset;
  };
  // Two papers with three feed positions each, then the envelope's own paper without an offset,
  // where hardly any free space is left and the position makes no real difference.
  const Feed feeds[] = {{DMPAPER_LETTER, 0, 0.25}, {DMPAPER_LETTER, 1, 0.25}, {DMPAPER_LETTER, 2, 0.25},
                        {DMPAPER_A4, 0, 0.25},     {DMPAPER_A4, 1, 0.25},     {DMPAPER_A4, 2, 0.25},
                        {0, 1, 0}};
  for (const Feed& feed : feeds) {
    const std::string what = std::string(size.name) + " paper " + std::to_string(feed.paper) + " feed " +
                             std::to_string(feed.position) + " at " + std::to_string(printer.dpiX) + "x" +
                             std::to_string(printer.dpiY);
    hv::TestPrinterSetup setup;
    setup.paper = feed.paper ? feed.paper : size.paper;
    setup.dpi = printer.dpiX;
    setup.dpiY = printer.dpiY;
    setup.offset = 0;
    setup.folder = out_.path().toStdString();
    hv::SetTestPrinter(setup);
    for (const QString& old : Pdfs()) QFile::remove(PdfPath(old));
    LabelRunSetup s;
    s.mode = kLabelModeEnvelopes;
    s.designWidth = size.width;
    s.designHeight = size.height;
    EnvelopeFrames f;
    s.envelopeDesign = EnvelopeDesign(size.width, size.height, f);
    // The card's rectangle counts from the corner of the addressee box. It replaces the 6-unit
    // margin of AddressLayout with 12 units inside the 240 by 120 box.
    LayoutElement card = AddressLayout(2.5, 1.25)[0];
    card.left = card.top = 12;
    card.right = 240 - 12;
    card.bottom = 120 - 12;
    s.cardLayout = {card};
    s.collect.fieldCount = 2;
    s.landscape = true;
    s.envelope = {true, feed.position, feed.offset, feed.offset};
    s.cardTexts = {"Zoe Envelope\r\n1 Quay\r\n"};
    LabelScratchFile scratch;
    ASSERT_TRUE(scratch.Open()) << what;
    ASSERT_EQ(PrintLabelsOrEnvelopes(main_, s, scratch).pages, 1) << what;
    ASSERT_EQ(Pdfs().size(), 1) << what;
    QPdfDocument doc;
    ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None) << what;
    // The paper, not the PDF's page: that is a whole number of points, up to 0.18 mm more or
    // less than the paper at its right and bottom edges.
    const QSize tenths = hv::PaperTenthsMm(setup.paper);
    // There are 254 tenths of a millimetre to the inch. Height and width change places because the
    // run is landscape: A4 gives 11.69 by 8.27 inches. The next check fails at once if the page
    // came out upright.
    const QSizeF page(tenths.height() / 254.0, tenths.width() / 254.0);
    ASSERT_LT(std::abs(doc.pagePointSize(0).width() / 72.0 - page.width()), 0.01) << what;
    // Where the envelope lies: at the right less the offset, down by none, half or all of
    // the free height plus the offset (at the bottom, the offset takes its lower edge off
    // the paper).
    const double left = page.width() - size.width - feed.offset;
    // The #10 envelope on Letter: left = 11 - 9.5 - 0.25 = 1.25, and the free height is 8.5 -
    // 4.125 = 4.375. Positions 0, 1 and 2 give a top of 0.25, 2.4375 and 4.625.
    const double top = feed.offset + feed.position * (page.height() - size.height) / 2;
    auto x = [&](int units) { return left + units / double(kLayoutResolution); };
    auto y = [&](int units) { return top + units / double(kLayoutResolution); };
    RenderedPage rendered(doc, 1200);
    const auto onPaper = [&](double inches, double extent) { return inches > 0.01 && inches < extent - 0.01; };
    for (const int* r : {f.box, f.ret}) {  // a row through each: the outline's sides and the frame's
      // Halfway down the rectangle, the row crosses the side rules of both the outline and the
      // frame. With true, FrameOffsetMm is asked about upright rules at the given x; with false,
      // below, about level rules at the given y.
      const double row = y((r[1] + r[3]) / 2);
      EXPECT_LE(FrameOffsetMm(rendered, x(f.outline[0]), row, true), 0.1) << what << " envelope left";
      EXPECT_LE(FrameOffsetMm(rendered, x(f.outline[2]), row, true), 0.1) << what << " envelope right";
      EXPECT_LE(FrameOffsetMm(rendered, x(r[0]), row, true), 0.1) << what << (r == f.box ? " box" : " return") << " left";
      EXPECT_LE(FrameOffsetMm(rendered, x(r[2]), row, true), 0.1) << what << (r == f.box ? " box" : " return") << " right";
    }
    for (const int* r : {f.box, f.ret}) {  // a column through each
      const double column = x((r[0] + r[2]) / 2);
      EXPECT_LE(FrameOffsetMm(rendered, column, y(f.outline[1]), false), 0.1) << what << " envelope top";
      // At the bottom feed position the lower rule lies off the paper and cannot be found: for #10
      // on Letter it would be at about 8.74 inches of 8.5.
      if (onPaper(y(f.outline[3]), page.height())) {
        EXPECT_LE(FrameOffsetMm(rendered, column, y(f.outline[3]), false), 0.1) << what << " envelope bottom";
      }
      EXPECT_LE(FrameOffsetMm(rendered, column, y(r[1]), false), 0.1) << what << (r == f.box ? " box" : " return") << " top";
      EXPECT_LE(FrameOffsetMm(rendered, column, y(r[3]), false), 0.1) << what << (r == f.box ? " box" : " return") << " bottom";
    }
    const QRectF name = FindText(doc, 0, "Zoe Envelope"), sender = FindText(doc, 0, "Return Street");
    ASSERT_FALSE(name.isEmpty()) << what;
    ASSERT_FALSE(sender.isEmpty()) << what;
    const QRectF box(x(f.box[0]), y(f.box[1]), (f.box[2] - f.box[0]) / 96.0, (f.box[3] - f.box[1]) / 96.0);
    const QRectF ret(x(f.ret[0]), y(f.ret[1]), (f.ret[2] - f.ret[0]) / 96.0, (f.ret[3] - f.ret[1]) / 96.0);
    // No tolerance is needed, since both texts are laid out an eighth of an inch inside these
    // frames.
    EXPECT_TRUE(box.contains(name)) << what;
    EXPECT_TRUE(ret.contains(sender)) << what;
    if (printer.dpiX == 300 && feed.paper == 0 && std::string(size.name) == "C5") SavePage(doc, 0, "envelope_c5_300x600.png");
  }
}

// Two printers and four sizes make eight tests, each printing its envelope on all seven feeds.
INSTANTIATE_TEST_SUITE_P(PrintersAndSizes, LabelsEnvelopeDesigns,
                         ::testing::Combine(::testing::ValuesIn(kEnvelopePrinters), ::testing::ValuesIn(kEnvelopeSizes)),
                         [](const auto& info) {
                           const EnvelopePrinter p = std::get<0>(info.param);
                           std::string size = std::get<1>(info.param).name;
                           // GoogleTest accepts only letters, digits and underscores in a case
                           // name, so the # has to go: "No10At300x600".
                           if (size == "#10") size = "No10";
                           return size + "At" + std::to_string(p.dpiX) + "x" + std::to_string(p.dpiY);
                         });

// The PDF printer's resolution, a printer whose rows are twice as fine as its columns, and one
// without the pattern escape (the frames are then filled). A page is read at 1,200 dpi, so each
// printer is a case of its own.
struct SheetPrinter {
  int dpiX, dpiY;
  bool escape;
};
const SheetPrinter kSheetPrinters[] = {{600, 600, true}, {300, 600, true}, {600, 600, false}};

// The fixture's SetUp has already chosen an even 600 dpi printer; each case replaces it with its
// own before printing.
class LabelsTestSheet : public LabelsPrintRun, public ::testing::WithParamInterface<SheetPrinter> {};

TEST_P(LabelsTestSheet, FramesEveryBlockAndLabelWithinATenthOfAMillimetreAt1200Dpi) {
  LabelFormatRecord f = DefaultLabelFormat("four");
  f.sheetType = 4;
  f.sheetTop = f.sheetBottom = f.sheetLeft = f.sheetRight = 0.25;
  f.blockRowGap = f.blockColumnGap = 0.25;
  f.blockTop = f.blockBottom = f.blockLeft = f.blockRight = 0.25;
  f.rowGap = f.columnGap = 0.125;
  f.rows1 = 2;
  f.columns1 = 1;
  const SheetPrinter& printer = GetParam();
  const int dpiX = printer.dpiX, dpiY = printer.dpiY;
  hv::TestPrinterSetup setup;
  setup.paper = DMPAPER_LETTER;
  setup.dpi = dpiX;
  setup.dpiY = dpiY;
  setup.patternEscape = printer.escape;
  // The log is global and still holds the previous case's counts. It has to be cleared before
  // printing for the patternRects check to speak of this sheet alone.
  hv::TestPrinterLogRef() = hv::TestPrinterLog{};
  setup.offset = 0;
  setup.folder = out_.path().toStdString();
  hv::SetTestPrinter(setup);
  for (const QString& old : Pdfs()) QFile::remove(PdfPath(old));
  ASSERT_EQ(PrintTestSheet(f, false), 1);
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None);
  if (dpiX == dpiY && printer.escape) SavePage(doc, 0, "test_sheet_type4.png");
  EXPECT_EQ(hv::TestPrinterLogRef().patternRects > 0, printer.escape) << "the frames' rules go through the escape";
  RenderedPage page(doc, 1200);
  // Margins and gaps come off first, then the rest is shared out. A block is 3.875 by 5.125
  // inches; a label is (3.875 - 0.5 - 0.125) / 2 = 1.625 wide and (5.125 - 0.5 - 0.25) / 3 = 1.458
  // high. rows1 = 2 and columns1 = 1 mean three rows of two.
  const double blockW = (8.5 - 0.5 - 0.25) / 2, blockH = (11 - 0.5 - 0.25) / 2;
  const double labelW = (blockW - 0.5 - 0.125) / 2, labelH = (blockH - 0.5 - 2 * 0.125) / 3;
  for (int j = 0; j < 4; ++j) {
    const double bx = 0.25 + (j % 2) * (blockW + 0.25), by = 0.25 + (j / 2) * (blockH + 0.25);
    EXPECT_LE(FrameOffsetMm(page, bx, by + blockH / 2, true), 0.1) << "block " << j << " " << dpiX << " " << printer.escape;
    EXPECT_LE(FrameOffsetMm(page, bx + blockW / 2, by, false), 0.1) << "block " << j << " " << dpiX << " " << printer.escape;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c) {
        // The last label of the last block: bx = 4.375, so lx = 4.375 + 0.25 + 1.75 = 6.375 and
        // its right edge is at 8.0, which is the paper's 8.5 less the sheet and block margins.
        const double lx = bx + 0.25 + c * (labelW + 0.125), ly = by + 0.25 + r * (labelH + 0.125);
        EXPECT_LE(FrameOffsetMm(page, lx, ly + labelH / 2, true), 0.1) << j << r << c << " " << dpiX << " " << printer.escape;
        EXPECT_LE(FrameOffsetMm(page, lx + labelW, ly + labelH / 2, true), 0.1) << j << r << c << " " << dpiX << " " << printer.escape;
        EXPECT_LE(FrameOffsetMm(page, lx + labelW / 2, ly, false), 0.1) << j << r << c << " " << dpiX << " " << printer.escape;
        EXPECT_LE(FrameOffsetMm(page, lx + labelW / 2, ly + labelH, false), 0.1) << j << r << c << " " << dpiX << " " << printer.escape;
      }
  }
}

// 600x600 occurs twice, and case names must differ, so the suffix tells the two apart.
INSTANTIATE_TEST_SUITE_P(Printers, LabelsTestSheet, ::testing::ValuesIn(kSheetPrinters), [](const auto& info) {
  return std::to_string(info.param.dpiX) + "x" + std::to_string(info.param.dpiY) + (info.param.escape ? "WithPatterns" : "Filled");
});

TEST_F(LabelsPrintRun, OnAPrinterOf300By600DpiEachNameStaysInsideItsLabel) {
  hv::TestPrinterSetup setup;
  setup.paper = DMPAPER_LETTER;
  setup.dpi = 300;
  setup.dpiY = 600;
  setup.offset = 0;
  setup.folder = out_.path().toStdString();
  hv::SetTestPrinter(setup);
  HDC info = CreateICA("test", hv::kTestPrinterName, nullptr, nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(GetDeviceCaps(info, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(info, LOGPIXELSY), 600);
  // 8.5 inches at 300 dpi are 2550 pixels, 11 inches at 600 dpi are 6600. Code that used one
  // resolution for both directions would stretch the page, which the size in points below would
  // show.
  EXPECT_EQ(GetDeviceCaps(info, PHYSICALWIDTH), 2550);
  EXPECT_EQ(GetDeviceCaps(info, PHYSICALHEIGHT), 6600);
  DeleteDC(info);
  LabelRunSetup s;
  s.format = Sheet(3, 10, 0.5, 0.1875, 0.125);
  s.cardLayout = AddressLayout(2.625, 1);
  s.collect.fieldCount = 2;
  for (int i = 1; i <= 30; ++i) s.cardTexts.push_back("Nadia Card" + std::to_string(100 + i) + "\r\n" + std::to_string(i) + " Mill Lane\r\n");
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, s, scratch_);
  EXPECT_EQ(r.labels, 30);
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None);
  EXPECT_NEAR(doc.pagePointSize(0).width(), 612, 1);
  EXPECT_NEAR(doc.pagePointSize(0).height(), 792, 1);
  for (int k = 0; k < 30; ++k) {
    const QRectF box = FindText(doc, 0, QString("Card%1").arg(100 + k + 1));
    ASSERT_FALSE(box.isEmpty()) << k;
    const double left = 0.1875 + (k % 3) * 2.75, top = 0.5 + k / 3;
    EXPECT_GE(box.left(), left) << k;
    EXPECT_LE(box.right(), left + 2.625) << k;
    EXPECT_GE(box.top(), top) << k;
    EXPECT_LE(box.bottom(), top + 1) << k;
    // Glyphs keep their shape: a name about as wide as on an even printer (8 points, 10 letters).
    EXPECT_GT(box.width(), 0.25) << k;
    EXPECT_LT(box.width(), 1.2) << k;
    EXPECT_LT(box.height(), 0.25) << k;
  }
  SavePage(doc, 0, "labels_letter_3x10_300x600.png");
}

TEST_F(LabelsPrintRun, VerticalFontsPrintTheirTextInColumnsInTheJapaneseEdition) {
  LabelRunSetup s;
  s.format = Sheet(2, 2, 0.5, 0.5, 0.5);
  s.cardLayout = AddressLayout(3.5, 5);
  const std::int32_t vertical = 2700;
  // 2700 tenths of a degree turns the writing direction straight down. The value fills the first
  // four bytes of the attributes, copied bytewise because the field is an array of bytes.
  std::memcpy(s.cardLayout[0].fontAttributes.data(), &vertical, 4);
  s.cardLayout[0].pointSize = 20;
  s.japanese = true;
  s.collect.fieldCount = 2;
  s.cardTexts = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\nTate\r\n", "Second\r\nCard\r\n"};
  const LabelRunResult r = PrintLabelsOrEnvelopes(main_, s, scratch_);
  EXPECT_EQ(r.labels, 2);
  ASSERT_EQ(Pdfs().size(), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(PdfPath(Pdfs()[0])), QPdfDocument::Error::None);
  // One character under the other: "A" above "B", in the same column.
  const QRectF a = FindText(doc, 0, "A"), b = FindText(doc, 0, "B");
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  // Positions count from the top of the page, so a larger top is further down. Equal right edges
  // show that B is under A and not on a second line further along.
  EXPECT_GT(b.top(), a.top());
  EXPECT_NEAR(b.right(), a.right(), 0.05);
  SavePage(doc, 0, "labels_vertical.png");
}

}  // namespace
