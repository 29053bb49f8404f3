/*
 * Prints the glance and year styles to a test printer that writes PDF files, then reads page
 * counts, sizes and text back from them. A second fixture drives the style dialog, the font box,
 * the picture box and the preview. Those calls block while a box is open, so a test first stores a
 * callback in g_onDialog and starts a timer on FindDialog, which runs the callback from inside the
 * box's message loop. Preview and print share the global job state, which SetUp resets for each
 * test.
 */
#include <gtest/gtest.h>

#include <QPdfDocument>
#include <QPdfSelection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "glance/GlancePrinting.h"
#include "glance/GlanceServices.h"
#include "glance/PrintStyleDialog.h"
#include "glance/YearPrinting.h"
#include "print/feeds/CalendarDaySources.h"
#include "glance/rules/GlancePrintStyle.h"
#include "platform/sys/ResourceLoaders.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/GlanceIds.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/Modules.h"
#include "platform/win/Printers.h"
#include "platform/win/TestSupport.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "store/CallSlotRecord.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

// Gives each test an empty calendar with one call on 3 March 2027, a portrait test printer writing
// to a temporary folder, and a main window. The text of that call is what tests look for to see
// that entries reach the page.
class GlancePrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    hv::test::Init();
    hv::test::EnableTestMode();
    frame::ResetFrameState();
    frame::Frame().resources = LoadLibraryA("uitext.dll");
    hv::HideDesktopPrinters(true);
    hv::TestPrinterSetup setup;
    setup.folder = out_.path().toStdString();
    setup.landscape = false;
    hv::SetTestPrinter(setup);
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.lpszClassName = "GlancePrintMain";
    RegisterClassA(&wc);
    main_ = CreateWindowExA(0, "GlancePrintMain", "main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
    frame::Frame().mainWindow = main_;
    // The held printer and the job are global, so what an earlier test left must be cleared.
    print::Held() = print::HeldPrinter{};
    print::JobState() = print::PrintJobState{};
    WriteCall(Noon(2027, 3, 3), "Ring the garage");
  }
  void TearDown() override {
    // The frame lets go of the window before it is destroyed, so it never holds a dead handle.
    frame::Frame().mainWindow = nullptr;
    DestroyWindow(main_);
    // Printer settings are global too and are put back for the tests that follow.
    hv::SetTestPrinter(std::nullopt);
    hv::HideDesktopPrinters(false);
    hv::test::PumpUntilIdle();
  }
  // CivilDate counts years from 1900 and months from 0, so 3 March 2027 becomes {127, 2, 3}. Noon
  // keeps the date right even on a day when the clocks move by an hour.
  static TimeValue Noon(int year, int month, int day) {
    return glance::LocalMidnightOf(glance::CivilDate{year - 1900, month - 1, day}) + 12 * 3600;
  }
  // Replaces the day's calls by a single one in slot 0. The slot goes into the blocks first and
  // the blocks then go to the store.
  void WriteCall(TimeValue day, const std::string& text) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kCallsKind);
    store::CallSlotRecord call;
    store::InitCallRecord(call);
    call.text1 = text;
    ASSERT_EQ(store::WriteSlotRecord(call, 0, blocks, 7), 1);
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day, blocks, true, store::kCallsKind), 1);
  }
  QString AllText(QPdfDocument& doc) {
    QString text;
    for (int p = 0; p < doc.pageCount(); ++p) text += doc.getAllText(p).text() + "\n";
    return text;
  }
  planner_test::TempCalendar calendar_;
  QTemporaryDir out_;
  HWND main_ = nullptr;
};

TEST_F(GlancePrinting, EachGlanceStylePrintsItsPagesWithTheDaysEntries) {
  struct Case {
    glance::StyleIndex index;
    int first[3], last[3];
    int pages;
  };
  // The same fortnight takes two pages in the two-week style and one in the six-week style, while
  // the month style takes a page each for March and April.
  const Case cases[] = {
      {glance::StyleIndex::TwoWeeks, {2027, 3, 3}, {2027, 3, 16}, 2},
      {glance::StyleIndex::SixWeeks, {2027, 3, 3}, {2027, 3, 16}, 1},
      {glance::StyleIndex::Week, {2027, 3, 1}, {2027, 3, 14}, 2},
      {glance::StyleIndex::Month, {2027, 3, 1}, {2027, 4, 30}, 2},
  };
  const std::string ini = cal::PlannerIniPath(calendar_.base());
  glance::GlanceViewSettings week{glance::kWeekViewKind, 0x401F, 0}, month{glance::kMonthViewKind, 0x401F, 0};
  for (const Case& c : cases) {
    glance::GlcPrintStyle style;
    glance::LoadPrintStyle(ini, c.index, style, false);
    style.heading = "Family plans";
    style.footer = "Kept on the fridge";
    style.firstDate = Noon(c.first[0], c.first[1], c.first[2]);
    style.lastDate = Noon(c.last[0], c.last[1], c.last[2]);
    // Printing changes the font heights in the style it is given, so a copy shows whether they
    // were put back.
    const glance::GlcPrintStyle before = style;
    const int pages = glance::PrintGlanceStyle(nullptr, nullptr, c.index == glance::StyleIndex::Month ? month : week, style);
    EXPECT_EQ(pages, c.pages);
    EXPECT_EQ(style.fonts[0].height, before.fonts[0].height);  // back in points
    const hv::TestPrinterLog& log = hv::TestPrinterLogRef();
    // Equal counts mean every document started was also finished; the file is not worth opening
    // otherwise.
    ASSERT_EQ(log.endDocs, log.startDocs) << log.lastFile << " aborted " << log.abortDocs;
    QPdfDocument doc;
    ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
    EXPECT_EQ(doc.pageCount(), c.pages);
    // PDF sizes are in points, 72 to the inch: 8.5 by 11 inches is 612 by 792.
    const QSizeF size = doc.pagePointSize(0);
    EXPECT_NEAR(size.width(), 612, 2);  // Letter, portrait
    EXPECT_NEAR(size.height(), 792, 2);
    const QString text = AllText(doc);
    EXPECT_TRUE(text.contains("Family plans")) << static_cast<int>(c.index);
    EXPECT_TRUE(text.contains("Kept on the fridge")) << static_cast<int>(c.index);
    EXPECT_TRUE(text.contains("Ring the garage")) << static_cast<int>(c.index);
  }
}

}  // namespace

namespace {

// Holds the callback for the next dialog to appear. There is one slot, so it must be filled again
// for each dialog.
std::function<void(HWND)> g_onDialog;

// Waits for a visible dialog, then stops the timer, because the callback may pump messages and
// would otherwise be entered again. The callback is moved out and the slot cleared before it runs,
// which lets it store the callback for a second dialog opened from the first.
void CALLBACK FindDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = FindWindowA("#32770", nullptr);
  if (!dialog || !IsWindowVisible(dialog)) return;
  KillTimer(nullptr, id);
  auto run = std::move(g_onDialog);
  g_onDialog = nullptr;
  if (run) run(dialog);
}

namespace {

// Pixels darker than mid grey strictly inside the white page of a preview or picture box
// (the white area's bounding box, a few pixels in from its frame).
int InkInsideWhite(const QImage& image, QRect* white = nullptr) {
  // Grows to the smallest rectangle holding every pure white pixel. With none it stays empty, the
  // inset rectangle below has no pixels, and the result is 0.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
  // The caller gets the full box, before the four-pixel inset.
  if (white) *white = box;
  int ink = 0;
  const QRect inside = box.adjusted(4, 4, -4, -4);
  // QRect's right and bottom are the last pixels inside, hence the <= in both loops.
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  return ink;
}

// A 64 by 32 one-bit PCX picture: the left half black, the right half white.
std::string HalfBlackPcx() {
  // A PCX file starts with a 128-byte header; bytes left at zero include the high halves of the
  // two-byte sizes.
  std::string bytes(128, '\0');
  bytes[0] = 10;
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = 1;
  // The header holds the last coordinate, not the size: 63 means 64 pixels across and 31 means 32
  // down.
  bytes[8] = 63;   // x max
  bytes[10] = 31;  // y max
  bytes[65] = 1;
  bytes[66] = 8;  // bytes per line
  // In PCX run coding 0xC4 means "repeat the next byte 4 times", so a row is 32 black pixels, then
  // 32 white. The brace list keeps the zero byte, at which a string literal would end.
  for (int row = 0; row < 32; ++row) bytes += std::string{'\xC4', '\x00', '\xC4', '\xFF'};
  return bytes;
}

}  // namespace

// Adds a data folder with a picture and a scripted preview to the printing fixture, for the tests
// that go through dialogs.
class GlancePrintCommand : public GlancePrinting {
 protected:
  // The preview page of March 2027 in the month style, headed "Family plans" with `picture` at
  // its left; `png`, when given, keeps the whole preview box. Null when no preview came up.
  // A data folder of the test's own holding the picture "logo" (a PCX, its left half black).
  void UseDataFolderWithLogo() {
    const std::string data = out_.path().toStdString() + "/data";
    // An assertion here leaves just this helper, so callers must check HasFatalFailure before
    // going on.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(data)));
    ASSERT_TRUE(zn::UseDataFolder(data));
    // The file is closed when this object goes out of scope, so the picture is complete on disk
    // once the helper returns.
    QFile file(QString::fromStdString(data + "/logo.pcx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string pcx = HalfBlackPcx();
    file.write(pcx.data(), static_cast<qint64>(pcx.size()));
  }
  QImage PreviewMonthStyle(const std::string& picture, const char* png = nullptr) {
    MoveWindow(main_, 0, 0, 900, 760, TRUE);  // the preview box takes the main window's size
    glance::RegisterGlancePreviewWriters();
    glance::SetGlancePrintSettings({glance::kWeekViewKind, 0x401F, 0}, {glance::kMonthViewKind, 0x401F, 0});
    glance::GlcPrintStyle style;
    glance::LoadPrintStyle(cal::PlannerIniPath(calendar_.base()), glance::StyleIndex::Month, style, false);
    style.heading = "Family plans";
    style.leftPicture = picture;
    style.firstDate = Noon(2027, 3, 1);
    style.lastDate = Noon(2027, 3, 31);
    // The job keeps a pointer to the local style. That holds for the preview, which returns after
    // its box has closed, but not beyond this method.
    print::PrintJobState& job = print::JobState();
    job.jobKind = glance::StyleJobKind(style.flags);
    job.request = &style;
    job.pageShown = 1;
    // A starting value that the preview replaces: the month test expects 1 here afterwards.
    job.pageCount = 0x7FFF;
    job.twoPages = 0;
    QImage page;
    // Grabs the page while the box is open. The pump comes first so that painting is done, and the
    // page is held by reference because the callback runs inside RunPrintPreview.
    g_onDialog = [&page, png](HWND dialog) {
      hv::test::PumpUntilIdle();
      page = hv::test::GrabWindow(GetDlgItem(dialog, 105));
      if (png) hv::test::SavePng(hv::test::GrabWindow(dialog), png);
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    // Must be started before the preview, which does not return until the box closes.
    SetTimer(nullptr, 0, 10, FindDialog);
    print::RunPrintPreview(main_);
    return page;
  }
};

TEST_F(GlancePrintCommand, TheStyleDialogProposesThePeriodPrintsOnOkAndNothingOnCancel) {
  // A lambda without captures converts to a plain function pointer, as a window procedure must be.
  LRESULT (*proc)(HWND, UINT, WPARAM, LPARAM) = [](HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); };
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = "GlanceCommandPage";
  RegisterClassA(&wc);
  HWND page = CreateWindowExA(0, "GlanceCommandPage", "", WS_CHILD, 0, 0, 800, 600, main_, nullptr, nullptr, nullptr);
  ASSERT_TRUE(glance::CreateGlanceWindow(page, nullptr));
  glance::SetGlanceView(14503, Noon(2027, 3, 3));
  // Cancel prints nothing.
  g_onDialog = [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); };
  SetTimer(nullptr, 0, 10, FindDialog);
  // Compared with the count after Cancel, so any earlier documents make no difference.
  const int startDocs = hv::TestPrinterLogRef().startDocs;
  EXPECT_EQ(glance::PrintGlanceLayout(main_, 14505), 0);
  EXPECT_EQ(hv::TestPrinterLogRef().startDocs, startDocs);
  // OK prints the month the dialog proposed, with the heading typed.
  TimeValue first = 0;
  // The proposed date is read while the dialog is alive; the heading is then typed over and OK
  // posted.
  g_onDialog = [&first](HWND dialog) {
    first = static_cast<TimeValue>(SendDlgItemMessageA(dialog, 81, 1225, 0, 0));
    SetDlgItemTextA(dialog, 108, "Our March");
    hv::test::SavePng(hv::test::GrabWindow(dialog), "dlg_print_style.png");
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  };
  // FindDialog stopped the last timer and emptied the slot, so both are set again for the second
  // run.
  SetTimer(nullptr, 0, 10, FindDialog);
  EXPECT_EQ(glance::PrintGlanceLayout(main_, 14505), 1);
  EXPECT_EQ(glance::LocalDateOf(first).day, 1);
  // Months count from 0, so 2 is March: the proposal starts on the 1st although the view was set
  // to the 3rd.
  EXPECT_EQ(glance::LocalDateOf(first).month, 2);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  EXPECT_EQ(doc.pageCount(), 1);
  const QString text = AllText(doc);
  EXPECT_TRUE(text.contains("Ring the garage"));
  EXPECT_TRUE(text.contains("Our March"));
  DestroyWindow(page);
}

// Three steps in one dialog: OK with margins that do not fit, Preview with good ones, then Cancel.
// Cancel returns 0, yet the style keeps the fields that Preview read.
TEST_F(GlancePrintCommand, CancelAfterPreviewKeepsWhatThePreviewStoredAndABadMarginIsRefused) {
  glance::GlcPrintStyle style;
  glance::LoadPrintStyle(cal::PlannerIniPath(calendar_.base()), glance::StyleIndex::Week, style, false);
  style.heading = std::string(50, 'h');  // longer than the field: kept whole until OK
  glance::SetPrintStyleDialogDate(Noon(2027, 3, 7));  // a Sunday
  int badMessages = 0;
  g_onDialog = [&](HWND dialog) {
    // A top margin down to the page's end leaves no room for the bottom one: refused.
    double far = 50.0, bottom = 0.5;
    // The message carries a pointer to the double, so it is sent, not posted: the local must still
    // exist when it is handled.
    SendDlgItemMessageA(dialog, 135, 1226, 0, reinterpret_cast<LPARAM>(&far));
    SendDlgItemMessageA(dialog, 137, 1226, 0, reinterpret_cast<LPARAM>(&bottom));
    // The answer is set up before OK is sent, because the refusal opens its message box inside
    // that call.
    hv::test::ScriptMessageBox(IDOK);
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    hv::test::PumpUntilIdle();
    badMessages = static_cast<int>(hv::test::MessageBoxCalls().size());
    // Clears the margins that were refused, so Preview can accept the page.
    double zero = 0.0;
    SendDlgItemMessageA(dialog, 135, 1226, 0, reinterpret_cast<LPARAM>(&zero));
    SendDlgItemMessageA(dialog, 137, 1226, 0, reinterpret_cast<LPARAM>(&zero));
    // This tiny margin must come back as 1 in leftMargin rather than drop to 0.
    double small = 0.005;
    SendDlgItemMessageA(dialog, 131, 1226, 0, reinterpret_cast<LPARAM>(&small));
    SetDlgItemTextA(dialog, 109, "From the preview");
    // Preview, closed at once, then Cancel.
    g_onDialog = [](HWND preview) { PostMessageA(preview, WM_COMMAND, IDCANCEL, 0); };
    // Started again from inside the first callback, whose own timer FindDialog has already
    // stopped.
    SetTimer(nullptr, 0, 10, FindDialog);
    // Sent, so it returns once the preview has closed; the Cancel posted next then goes to the
    // style dialog.
    SendMessageA(dialog, WM_COMMAND, 82, 0);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  SetTimer(nullptr, 0, 10, FindDialog);
  EXPECT_EQ(glance::RunPrintStyleDialog(main_, style), 0);
  // The proposed date is global and is cleared for later tests.
  glance::SetPrintStyleDialogDate(0);
  EXPECT_GE(badMessages, 1);
  EXPECT_EQ(style.footer, "From the preview");
  EXPECT_EQ(style.leftMargin, 1);
  EXPECT_EQ(glance::LocalDateOf(style.firstDate).day, 1);  // Monday 1 March for Sunday the 7th
  EXPECT_EQ(glance::LocalDateOf(style.lastDate).day, 7);
  // The heading of 50 letters is cut to the field's 40 once Preview has read it back.
  EXPECT_EQ(style.heading.size(), 40u);  // Preview read the field
}

TEST_F(GlancePrintCommand, TheFontsButtonKeepsEachSlotsSizeAcrossTheBoxAndNamesTheSlots) {
  // Each style mark has a range of string ids naming its font slots, both ends included. The year
  // summary has none, shown as 0 and 0.
  const struct { std::uint16_t mark; UINT first, last; } names[] = {
      {glance::kMarkYearGrid, 15402, 15408}, {glance::kMarkWeek, 14503, 14511}, {glance::kMarkTwoWeeks, 14523, 14532},
      {glance::kMarkSixWeeks, 14533, 14542}, {glance::kMarkMonth, 14513, 14522}, {glance::kMarkYearCalendars, 15410, 15416},
      {glance::kMarkYearSummary, 0, 0}};
  for (const auto& n : names) {
    EXPECT_EQ(glance::StyleFontNames(n.mark), std::make_pair(n.first, n.last)) << n.mark;
    // The test for a non-zero id skips the 0 to 0 range, which would otherwise look up string 0.
    for (UINT id = n.first; id && id <= n.last; ++id) {
      char text[64] = {};
      EXPECT_GT(LoadStringA(frame::Frame().resources, id, text, sizeof text), 0) << id;
    }
  }
  glance::GlcPrintStyle style;
  glance::LoadPrintStyle(cal::PlannerIniPath(calendar_.base()), glance::StyleIndex::Week, style, false);
  // One slot gets a size set by the test, so a loss or mix-up of sizes across the dialog shows in
  // the comparison.
  style.fonts[7].height = 11;
  const glance::GlcPrintStyle before = style;
  bool fontBoxShown = false;
  g_onDialog = [&](HWND dialog) {
    // Replaces the callback while the outer one is running, which works because FindDialog moved
    // that one out of the slot first.
    g_onDialog = [&](HWND box) {
      fontBoxShown = true;
      PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    };
    SetTimer(nullptr, 0, 10, FindDialog);
    // Returns after the font box is closed, so the Cancel posted next reaches the style dialog.
    SendMessageA(dialog, WM_COMMAND, 141, 0);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  SetTimer(nullptr, 0, 10, FindDialog);
  EXPECT_EQ(glance::RunPrintStyleDialog(main_, style), 0);
  EXPECT_TRUE(fontBoxShown);
  for (int i = 0; i < glance::kStyleFontSlots; ++i) {
    EXPECT_EQ(style.fonts[i].height, before.fonts[i].height) << i;
    EXPECT_EQ(style.fonts[i].face, before.fonts[i].face) << i;
  }
}

TEST_F(GlancePrinting, SmallCalendarsInTheHeadShowTheMonthsAroundThePage) {
  const std::string ini = cal::PlannerIniPath(calendar_.base());
  glance::GlanceViewSettings month{glance::kMonthViewKind, 0x401F, 0}, week{glance::kWeekViewKind, 0x401F, 0};
  struct Case {
    glance::StyleIndex index;
    const char* before;
    const char* after;
  };
  // A month page shows the months on either side of March, while a week page shows its own month
  // and the next.
  for (const Case& c : {Case{glance::StyleIndex::Month, "February 2027", "April 2027"},
                        Case{glance::StyleIndex::Week, "March 2027", "April 2027"}}) {
    glance::GlcPrintStyle style;
    glance::LoadPrintStyle(ini, c.index, style, false);
    style.flags |= glance::kStyleMonthCalendars;
    // A range of one day still prints one whole page of the style.
    style.firstDate = style.lastDate = Noon(2027, 3, 3);
    ASSERT_EQ(glance::PrintGlanceStyle(nullptr, nullptr, c.index == glance::StyleIndex::Month ? month : week, style), 1);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
    const QString text = AllText(doc);
    EXPECT_TRUE(text.contains(c.before)) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains(c.after));
    // The call of 3 March still prints below the head.
    EXPECT_TRUE(text.contains("Ring the garage"));
    // The selection calls take positions in one page's text, so page 0 is read alone and not
    // joined as in AllText.
    const QString all = doc.getAllText(0).text();
    // The place of the first five letters tells the side: the page is 612 points wide, so its
    // middle is at 306. The first match is used for the earlier month and the last for the later
    // one.
    const QRectF left = doc.getSelectionAtIndex(0, static_cast<int>(all.indexOf(c.before)), 5).boundingRectangle();
    const QRectF right = doc.getSelectionAtIndex(0, static_cast<int>(all.lastIndexOf(c.after)), 5).boundingRectangle();
    EXPECT_LT(left.left(), 612 / 2) << "the earlier month at the left";
    EXPECT_GT(right.left(), 612 / 2) << "the later month at the right";
  }
}

TEST_F(GlancePrinting, TheYearStylesPrintAPageAYearWithTheirMonthsAndPeriods) {
  // Replaces the global source of dated periods with a fixed one. This break runs from December
  // 1998 into January 1999, so it touches both printed years.
  print::DaySources().loadDatedPeriods = [](const std::string&, std::vector<print::DatedPeriod>& out) {
    out = {{Noon(1998, 12, 20), Noon(1999, 1, 5), 0, 5, "Winter break"}};
    return 1;
  };
  const std::string ini = cal::PlannerIniPath(calendar_.base());
  struct Case {
    glance::StyleIndex index;
    const char* known;
  };
  for (const Case& c : {Case{glance::StyleIndex::YearGrid, "Winter break"}, Case{glance::StyleIndex::YearCalendars, "February"},
                        Case{glance::StyleIndex::YearSummary, "Winter break"}}) {
    glance::GlcPrintStyle style;
    glance::LoadPrintStyle(ini, c.index, style, false);
    // Two months, but in two calendar years, so each style must give two pages.
    style.firstDate = Noon(1998, 12, 1);
    style.lastDate = Noon(1999, 1, 31);
    style.footer = "Year footer";
    const glance::GlcPrintStyle before = style;
    EXPECT_EQ(glance::PrintYearStyle(nullptr, nullptr, style), 2) << static_cast<int>(c.index);
    EXPECT_EQ(style.fonts[0].height, before.fonts[0].height) << "back in points";
    QPdfDocument doc;
    ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
    ASSERT_EQ(doc.pageCount(), 2) << static_cast<int>(c.index);
    EXPECT_NEAR(doc.pagePointSize(0).width(), 612, 2);
    const QString first = doc.getAllText(0).text(), second = doc.getAllText(1).text();
    EXPECT_TRUE(first.contains("1998")) << static_cast<int>(c.index);
    EXPECT_TRUE(second.contains("1999"));
    EXPECT_TRUE(first.contains("Year footer"));
    EXPECT_TRUE((first + second).contains(c.known)) << static_cast<int>(c.index);
  }
  // Puts the normal sources back, since the replacement would stay for later tests.
  print::ResetDaySources();
}

TEST_F(GlancePrinting, ASummaryTooLongForOnePageLearnsItsPageCountOnTheLastPage) {
  std::vector<print::DatedPeriod> many;
  // Spreads 150 periods over the year. The last day is at most 2 + 26 = 28, valid even in
  // February; number 149 runs from 15 to 16 June.
  for (int i = 0; i < 150; ++i)
    many.push_back({Noon(2027, 1 + i % 12, 1 + i % 27), Noon(2027, 1 + i % 12, 2 + i % 27), 0,
                    static_cast<std::uint8_t>(i % 16), "Period number " + std::to_string(i)});
  print::DaySources().loadDatedPeriods = [many](const std::string&, std::vector<print::DatedPeriod>& out) {
    out = many;
    return 1;
  };
  glance::GlcPrintStyle style;
  glance::LoadPrintStyle(cal::PlannerIniPath(calendar_.base()), glance::StyleIndex::YearSummary, style, false);
  style.firstDate = style.lastDate = Noon(2027, 6, 1);
  // The result is 1 for the single year, even though the document has two pages or more.
  ASSERT_EQ(glance::PrintYearStyle(nullptr, nullptr, style), 1);
  QPdfDocument doc;
  ASSERT_EQ(doc.load(QString::fromStdString(hv::TestPrinterLogRef().lastFile)), QPdfDocument::Error::None);
  const int pages = doc.pageCount();
  ASSERT_GE(pages, 2);
  // The last period in the list must be on the last page, so the overflow was carried on and not
  // cut.
  EXPECT_TRUE(doc.getAllText(pages - 1).text().contains("Period number 149"));
  hv::test::SavePng(doc.render(0, QSize(850, 1100)), "preview_year_summary.png");
  // The preview: an unknown count until the last page is shown.
  glance::RegisterYearPreviewWriters();
  // The job points at the local style, so the pointer is cleared again before the test ends.
  print::JobState().request = &style;
  print::JobState().jobKind = glance::kYearSummaryJob;
  // Serves as the reference device for every recorded page and is deleted after the loop.
  HDC ref = print::GetPrinterInfoDC();
  for (int shown = 1; shown <= pages; ++shown) {
    // With no file name the page is recorded in memory; closing the recording gives the handle
    // that is then deleted.
    HDC meta = CreateMetaFileA(nullptr);
    print::JobState().pageShown = shown;
    // The count is set back to unknown before each page, so only the last page can be the one that
    // fills it in.
    print::JobState().pageCount = print::kUnknownPageCount;
    glance::PrintYearStyle(meta, ref, style);
    DeleteMetaFile(CloseMetaFile(meta));
    EXPECT_EQ(print::JobState().pageCount, shown == pages ? pages : print::kUnknownPageCount) << shown;
  }
  DeleteDC(ref);
  print::JobState().request = nullptr;
  print::ResetDaySources();
}

}  // namespace



TEST_F(GlancePrintCommand, ThePictureBoxShowsThePictureInBlackAndWhite) {
  UseDataFolderWithLogo();
  if (HasFatalFailure()) return;
  QImage shown;
  // Grabs the whole box after its painting is done, then closes it.
  g_onDialog = [&shown](HWND dialog) {
    hv::test::PumpUntilIdle();
    shown = hv::test::GrabWindow(dialog);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  SetTimer(nullptr, 0, 10, FindDialog);
  // The picture's name travels as the dialog's parameter; a string literal stays valid for the
  // whole run.
  frame::RunModalDialogParam(frame::Frame().resources, MAKEINTRESOURCEA(2003), main_, glance::ViewDlgProc,
                             reinterpret_cast<LPARAM>("logo"));
  ASSERT_FALSE(shown.isNull());
  hv::test::SavePng(shown, "dlg_picture.png");
  // Inside the frame's white area the picture is centred: 64 by 32, its left half black.
  QRect frame;
  // Called for the white box alone; the ink count is not used.
  InkInsideWhite(shown, &frame);
  ASSERT_GT(frame.width(), 100);
  // Trimmed by two pixels so that dark pixels at the edge are not counted as picture.
  const QRect inside = frame.adjusted(2, 2, -2, -2);
  // The limits start at the wrong ends, so the first black pixel found sets all four.
  int black = 0, left = shown.width(), right = 0, top = shown.height(), bottom = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (shown.pixel(x, y) == qRgb(0, 0, 0)) {
        ++black;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
  // Half of the 64 by 32 picture is black, which makes 32 by 32 pixels if it is drawn unscaled.
  EXPECT_EQ(black, 32 * 32);
  EXPECT_EQ(right - left + 1, 32);
  EXPECT_EQ(bottom - top + 1, 32);
  // Only the left half is black, so the picture's middle is worked out: with left 100 and right
  // 131, (100 + 131 + 33) / 2 = 132, which is 32 pixels in. Down the page the black part has the
  // full height, so a plain average does.
  EXPECT_NEAR((left + right + 33) / 2, frame.center().x(), 2) << "centred across";
  EXPECT_NEAR((top + bottom) / 2, frame.center().y(), 2) << "centred down";
}

TEST_F(GlancePrintCommand, TheMonthStylesPreviewPageHasTheMonthOnIt) {
  const QImage page = PreviewMonthStyle("", "preview_month_style.png");
  ASSERT_FALSE(page.isNull());
  QRect white;
  const int ink = InkInsideWhite(page, &white);
  ASSERT_GT(white.width(), 100);
  // The title, seven weekday names, the grid's rules and 31 day numbers.
  EXPECT_GT(ink, 500) << "the page is blank";
  // The preview has replaced the starting 0x7FFF by the real count for the one month asked for.
  EXPECT_EQ(print::JobState().pageCount, 1);
}

TEST_F(GlancePrintCommand, APageHeadersPictureIsOnThePreviewPage) {
  // The header picture is drawn by a bitmap call on the recorded page: the replay shows it.
  UseDataFolderWithLogo();
  if (HasFatalFailure()) return;
  // Two previews that differ in the picture alone, so any new dark pixel comes from it.
  const QImage plain = PreviewMonthStyle(""), pictured = PreviewMonthStyle("logo");
  ASSERT_FALSE(plain.isNull());
  // Equal sizes are needed because the images are compared pixel by pixel.
  ASSERT_EQ(pictured.size(), plain.size());
  hv::test::SavePng(pictured, "preview_header_picture.png");
  // The picture's black half: dark pixels the page without it does not have, all in the top
  // left of the sheet.
  QRect white;
  InkInsideWhite(plain, &white);
  ASSERT_GT(white.width(), 100);
  int added = 0, elsewhere = 0;
  for (int y = white.top(); y <= white.bottom(); ++y)
    for (int x = white.left(); x <= white.right(); ++x) {
      // Keeps pixels that are dark with the picture and light without it; text and rules present
      // in both drop out.
      if (qGray(pictured.pixel(x, y)) >= 128 || qGray(plain.pixel(x, y)) < 128) continue;
      // The corner is a third of the width by a quarter of the height: for a 600 by 800 sheet, the
      // first 200 pixels each way.
      const bool topLeft = x < white.left() + white.width() / 3 && y < white.top() + white.height() / 4;
      (topLeft ? added : elsewhere) += 1;
    }
  EXPECT_GT(added, 20) << "the picture is missing from the preview";
  // A single new dark pixel outside the corner fails the test, so the picture must not move the
  // rest of the page.
  EXPECT_EQ(elsewhere, 0);
}
