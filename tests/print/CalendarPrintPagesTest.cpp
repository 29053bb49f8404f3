// The calendar's planner pages printed from a temporary calendar and read back from the PDF:
// page counts, sizes and known texts at their places for every layout of the view print command
// (2027) and the calendar print command (2029); the settings' stored form; the dialogs offscreen.
#include <QPdfDocument>
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include "PlannerTestFixture.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "engine/OneDayEventIO.h"
#include "engine/SlotEngine.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/shared/DateHelpers.h"
#include "glance/rules/PeriodBanners.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/sys/Settings.h"
#include "print/CalendarPrintOptions.h"
#include "print/DayBoxBanners.h"
#include "print/PrintJob.h"
#include "print/feeds/DayBlocks.h"
#include "print/feeds/CalendarDaySources.h"
#include "print/Preview.h"
#include "print/planner/PlannerDialogFields.h"
#include "print/views/ViewPageGeometry.h"
#include "print/views/ViewPrintDialogs.h"
#include "print/views/ViewPrintPages.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace print;

// Prints days, weeks and months from a calendar the tests fill themselves, then compares the boxes
// of texts in the PDF with the places worked out for them. A test writes entries through the
// fixture, gives a settings record 8-point Arial with ArialFonts, runs a print function and opens
// the result with Pdf(). Expected places come from the page geometry at 600 dpi plus the offset
// InkOf measures. Other tests drive previews, dialogs and stored settings. The day sources, job
// state and view options live outside the fixture, and tests may change them; TearDown resets the
// sources before it destroys the engine.
template <typename Record>
void ArialFonts(Record& r) {
  for (LOGFONTA& f : r.fonts) {
    std::memset(&f, 0, sizeof f);
    std::strcpy(f.lfFaceName, "Arial");
    // The settings keep a size in points here, as a positive number, not a GDI height; InkOf has
    // to convert the same 8 before it can create a font.
    f.lfHeight = 8;
  }
}

// Where a text's ink starts from the corner of the line it is drawn on, in points, and the
// line's height in device units, for an Arial font of `points` on the 600 dpi reference: a text's
// box read back from the PDF starts that far right of and below its line's corner.
struct Ink {
  double dx = 0, dy = 0;
  int line = 0, leading = 0;  // the font's height and external leading, device units
};
// Draws the text in black at (100, 100) on a white bitmap and finds the leftmost and the topmost
// dark pixel, independently of each other; their distances from 100 give dx and dy. The margin of
// 100 leaves room for ink that starts left of the corner. The text must show some ink: without it
// minX stays at 3000 and dx comes out as 2900 units.
Ink InkOf(const char* text, int points = 8) {
  LOGFONTA lf{};
  // Points to device units, rounded to the nearest: 8 points give (4800 + 36) / -72 = -67. A
  // negative height asks GDI for the character height, without the internal leading.
  lf.lfHeight = (600 * points + 36) / -72;
  std::strcpy(lf.lfFaceName, "Arial");
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // Made from the screen DC, because a bitmap compatible with the fresh memory DC would be
  // monochrome.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 3000, 400);
  HGDIOBJ oldBmp = SelectObject(mem, bmp);
  PatBlt(mem, 0, 0, 3000, 400, WHITENESS);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ oldFont = SelectObject(mem, font);
  SetBkMode(mem, TRANSPARENT);
  TextOutA(mem, 100, 100, text, static_cast<int>(std::strlen(text)));
  TEXTMETRICA tm{};
  GetTextMetricsA(mem, &tm);
  const QImage img = hv::test::BitmapImage(bmp);
  int minX = img.width(), minY = img.height();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 128) minX = std::min(minX, x), minY = std::min(minY, y);
  // Font and bitmap leave the DC before they are deleted, since GDI objects must not be deleted
  // while selected.
  SelectObject(mem, oldFont);
  SelectObject(mem, oldBmp);
  DeleteObject(font);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return {Pt(minX - 100), Pt(minY - 100), tm.tmHeight, tm.tmExternalLeading};
}

// Fixture with a calendar of its own, empty until a test writes to it. Each Write helper replaces
// one kind of record for a whole day, so of two calls for the same day and kind the second one's
// data stays; entries that share a day must be written together.
class PrintCalendarPages : public PlannerTest {
 protected:
  void SetUp() override {
    PlannerTest::SetUp();
    const std::string folder = calendar_.base().substr(0, calendar_.base().rfind('/') + 1);
    IntlWriteStringSetting(frame::Frame().resources, 35, 1339, folder.c_str());
    frame::ForgetDataFolder();
    Cal().file.schedule = cal::ScheduleSettings{};
    day_ = Day(2027, 3, 3);  // a Wednesday
    InstallScheduleDayEngine();
    ASSERT_EQ(SlotEngineCreate(), 1);
    InstallCalendarPrintSources();
    // These options live outside the fixture. The counts test replaces the month value, and
    // setting both here keeps that from reaching the next test.
    WeekViewPrintOptions() = MonthViewPrintOptions() = 0x401F;
  }
  void TearDown() override {
    print::ResetDaySources();
    SlotEngineDestroy();
    frame::ForgetDataFolder();
    PlannerTest::TearDown();
  }
  // Start and end on a 24-hour clock, counted from the midnight of the day they are written to.
  struct Timed {
    int h0, m0, h1, m1;
    std::string text;
  };
  // The day's timed entries (replacing the stored day).
  void WriteTimedDay(TimeValue day, const std::vector<Timed>& entries) {
    OneDayEventIO io;
    io.SetBasePath(calendar_.base());
    ASSERT_EQ(io.OpenStoreFiles(), 1);
    OneDayEvent stored(day + 12 * 3600);
    const TimeValue midnight = day - 1;
    for (const Timed& t : entries)
      ASSERT_EQ(stored.AddEvent(std::make_unique<SlotEvent>(midnight + t.h0 * 3600 + t.m0 * 60,
                                                            midnight + t.h1 * 3600 + t.m1 * 60, t.text, "")
                                    .release()),
                1);
    ASSERT_EQ(io.SaveStoredDay(&stored), 1);
    io.CloseStoreFiles();
  }
  void WriteTimed(TimeValue day, int h0, int m0, int h1, int m1, const std::string& text) {
    WriteTimedDay(day, {{h0, m0, h1, m1, text}});
  }
  // Names count from 1 and slots from 0: a count of 10 with the stem "Call" puts "Call1" in slot 0
  // and "Call10" in slot 9.
  void WriteCalls(TimeValue day, int count, const std::string& stem) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kCallsKind);
    for (int i = 0; i < count; ++i) {
      store::CallSlotRecord call;
      store::InitCallRecord(call);
      call.text1 = stem + std::to_string(i + 1);
      ASSERT_EQ(store::WriteSlotRecord(call, i, blocks, 7), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day, blocks, true, store::kCallsKind), 1);
  }
  // Text i goes into slot i, so the order of the texts is the order of their rows on paper.
  void WriteItems(TimeValue day, const std::vector<std::string>& texts) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kDayListKind);
    for (size_t i = 0; i < texts.size(); ++i) {
      store::CalItem item;
      store::InitCalItem(item);
      item.text1 = texts[i];
      ASSERT_EQ(store::PutCalItem(item, static_cast<int>(i), blocks, 7, false), 1) << i;
    }
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day, blocks, true, store::kDayListKind), 1);
  }
  // Puts fixed periods in place of the calendar's own. The hook captures the list by value because
  // it is called during a later print, when the parameter is gone. It answers 1 whatever calendar
  // is asked for, and stays until the next call or TearDown.
  void Periods(std::vector<DatedPeriod> periods) {
    DaySources().loadDatedPeriods = [periods](const std::string&, std::vector<DatedPeriod>& out) {
      out = periods;
      return 1;
    };
  }
  void WriteItem(TimeValue day, const std::string& text, std::uint32_t priority) {
    store::DayBlocks blocks;
    store::ClearDayRecord(blocks, store::kDayListKind);
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    if (priority) store::SetItemPriority(item, 1, priority);
    ASSERT_EQ(store::PutCalItem(item, 0, blocks, 7, false), 1);
    ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day, blocks, true, store::kDayListKind), 1);
  }
  static QString AllText(QPdfDocument& doc) {
    QString text;
    // The line break keeps the last word of one page from joining the first word of the next.
    for (int p = 0; p < doc.pageCount(); ++p) text += doc.getAllText(p).text() + "\n";
    return text;
  }
  planner_test::TempCalendar calendar_;
  TimeValue day_ = 0;
};

TEST_F(PrintCalendarPages, DayPagesPutEntriesOnTheirLinesAndCallsAndItemsInTheirRows) {
  WriteTimed(day_, 12, 0, 13, 0, "Lunch meeting");
  WriteCalls(day_, 10, "Call");
  PrintCommandSettings s;
  ArialFonts(s);
  s.firstDay = day_;
  s.lastDay = Day(2027, 3, 5);
  PrintCommandDayPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 3);
  EXPECT_NEAR(doc->pagePointSize(0).width(), 612, 1);
  const QRectF lunch = TextRect(*doc, 0, "Lunch meeting");
  ASSERT_FALSE(lunch.isEmpty());
  // The 12:00 line is line 16 of layout 0: y0 + (16 + 4) sixths of an inch; a text is centred
  // in its sixth of an inch, its ink a little right of and below the line's corner.
  const Ink li = InkOf("Lunch meeting"), ci = InkOf("Call1");
  // In numbers: 492 + 2000 = 2492 units, or 299.04 points, to the top of the 12:00 line, before
  // the centring and the ink offset are added.
  EXPECT_NEAR(lunch.top(), Pt(492 + 20 * 100 + (100 - li.line) / 2) + li.dy, 1);
  EXPECT_NEAR(lunch.left(), 312.48 + li.dx, 1);
  const QString page = doc->getAllText(0).text();
  EXPECT_TRUE(page.contains("Call9"));
  EXPECT_FALSE(page.contains("Call10")) << "the tenth call is dropped on layout 0";
  // "Call1" would also match the start of "Call10"; with the tenth call dropped, the match is the
  // call in row 0.
  const QRectF first = TextRect(*doc, 0, "Call1");
  EXPECT_NEAR(first.left(), 0.04 * 72 + ci.dx, 1);
  EXPECT_NEAR(first.top(), Pt(904 * 6 + (100 - ci.line) / 2) + ci.dy, 1);  // row 0 from 9.04 inches
}

TEST_F(PrintCalendarPages, DayViewPagesFoldEarlyAndLateEntriesOntoTheGridAndAlternateSides) {
  // Both times lie outside the grid, whose 64 quarter-hour lines run from 6:00 to 21:45. One entry
  // tests the first line, the other the last.
  WriteTimed(day_, 5, 0, 5, 30, "Early swim");
  WriteTimed(Day(2027, 3, 4), 22, 30, 23, 0, "Late call");
  CalendarViewPrintSettings s;
  ArialFonts(s);
  s.firstDay = day_;
  s.lastDay = Day(2027, 3, 4);
  PrintDayViewPages(nullptr, nullptr, s);  // flag clear: the first page on the second side
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  const QRectF early = TextRect(*doc, 0, "Early swim"), late = TextRect(*doc, 1, "Late call");
  ASSERT_FALSE(early.isEmpty()) << "05:00 folds onto the 06:00 line";
  ASSERT_FALSE(late.isEmpty());
  // Lines 9 points apart from 84.96 points; a text is centred in its font's line height.
  const Ink ei = InkOf("Early swim"), la = InkOf("Late call");
  EXPECT_NEAR(early.top(), 84.96 + Pt(ei.leading / 2) + ei.dy, 1);
  EXPECT_NEAR(late.top(), 84.96 + 63 * 9 + Pt(la.leading / 2) + la.dy, 1) << "22:30 on the 21:45 line";
  // Second side (1.10 inch) first, then the first side (0.70 inch); entries are ruled at both sides.
  EXPECT_NEAR(early.left(), 1.10 * 72 + ei.dx, 1);
  EXPECT_NEAR(late.left(), 0.70 * 72 + la.dx, 1);
}

TEST_F(PrintCalendarPages, OverlappingEntriesShareTheLineInHalvesOrThirds) {
  // Alpha and Beta overlap just from 9:30 to 10:00 and start on different lines, yet they get half
  // the width each. The second day has three entries at the same time.
  WriteTimedDay(day_, {{9, 0, 10, 0, "Alpha"}, {9, 30, 11, 0, "Beta"}});
  WriteTimedDay(Day(2027, 3, 4), {{9, 0, 10, 0, "One"}, {9, 0, 10, 0, "Two"}, {9, 0, 10, 0, "Three"}});
  PrintCommandSettings s;
  ArialFonts(s);
  s.firstDay = day_;
  s.lastDay = Day(2027, 3, 4);
  PrintCommandDayPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  // In 600 dpi units. Beta is expected at 2604 + 1050 = 3654, the three entries of the next day at
  // 2604, 3304 and 4004.
  const int left = 2604, width = 2100;  // 4.34 inches, 3.5 inches wide
  const QRectF alpha = TextRect(*doc, 0, "Alpha"), beta = TextRect(*doc, 0, "Beta");
  ASSERT_FALSE(alpha.isEmpty());
  ASSERT_FALSE(beta.isEmpty());
  EXPECT_NEAR(alpha.left(), Pt(left) + InkOf("Alpha").dx, 1);
  EXPECT_NEAR(beta.left(), Pt(left + width / 2) + InkOf("Beta").dx, 1);
  // Which name gets which third is left open: the starts are sorted before they are compared. Each
  // name's own dx comes off first, since letters begin at different distances from the line's
  // corner.
  std::vector<double> lefts;  // where each text's line starts
  for (const char* name : {"One", "Two", "Three"}) {
    const QRectF r = TextRect(*doc, 1, name);
    ASSERT_FALSE(r.isEmpty()) << name;
    lefts.push_back(r.left() - InkOf(name).dx);
  }
  std::sort(lefts.begin(), lefts.end());
  EXPECT_NEAR(lefts[0], Pt(left), 1);
  EXPECT_NEAR(lefts[1], Pt(left + width / 3), 1);
  EXPECT_NEAR(lefts[2], Pt(left + 2 * width / 3), 1);
}

// At namespace scope so that the hook, a lambda without captures, can count.
int g_repaints = 0;

TEST_F(PrintCalendarPages, TheSchedulePaneIsRepaintedAfterEveryRunOfDayPages) {
  // Three runs follow, the print command, the view command and a preview, and each has to add one;
  // the preview of a single page counts as a run.
  SetScheduleRepaintHook([] { ++g_repaints; });
  g_repaints = 0;
  PrintCommandSettings command;
  ArialFonts(command);
  command.firstDay = command.lastDay = day_;
  PrintCommandDayPages(nullptr, nullptr, command);
  CalendarViewPrintSettings view;
  ArialFonts(view);
  view.firstDay = view.lastDay = day_;
  PrintDayViewPages(nullptr, nullptr, view);
  RegisterCalendarPrintPreviewWriters();
  // The job state keeps a pointer to these settings, so it is cleared below before command leaves
  // scope.
  JobState().request = &command;
  JobState().jobKind = kDayCommandJob;
  PreviewImage(PreviewCalendarPrintPage, 1);
  JobState().request = nullptr;
  EXPECT_EQ(g_repaints, 3);
  InstallCalendarPrintSources();
}

TEST_F(PrintCalendarPages, DayListCodesPrintLetterAndDigitOrThePriorityTextsFirstByte) {
  store::DayBlocks blocks;
  store::ClearDayRecord(blocks, store::kDayListKind);
  // The letter sits from bit 28 up (1 is A, 2 is B) and the digit in the three bits from 25, so 7
  // is the largest digit they can hold.
  const struct { const char* text; std::uint32_t priority; } items[] = {
      {"Pay the rent", (2u << 28) | (3u << 25)},  // B3
      {"Call the bank", (1u << 28) | (7u << 25)},  // A with digit 7: the first byte of "Priority A"
  };
  for (int i = 0; i < 2; ++i) {
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = items[i].text;
    store::SetItemPriority(item, 1, items[i].priority);
    ASSERT_EQ(store::PutCalItem(item, i, blocks, 7, false), 1);
  }
  ASSERT_EQ(store::WriteDayRecord(calendar_.base(), day_, blocks, true, store::kDayListKind), 1);
  PrintCommandSettings s;
  ArialFonts(s);
  s.firstDay = s.lastDay = day_;
  PrintCommandDayPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 1);
  const QRectF item = TextRect(*doc, 0, "Pay the rent");
  ASSERT_FALSE(item.isEmpty());
  // Row 0 of the list from 3.29 inches, a sixth of an inch high, the text centred in it.
  const Ink pi = InkOf("Pay the rent");
  // 329 * 6 = 1974 units is 3.29 inches; added to it is half of what the text height leaves of the
  // 100-unit row. Row 1 lies 100 units, or 12 points, lower.
  const int row0 = 329 * 6 + (100 - pi.line) / 2;
  EXPECT_NEAR(item.left(), 0.40 * 72 + pi.dx, 1);
  EXPECT_NEAR(item.top(), Pt(row0) + pi.dy, 1);
  // Codes in the column from 0.20 to 0.40 inch, each on its item's row.
  const QRectF b3 = TextRect(*doc, 0, "B3");
  ASSERT_FALSE(b3.isEmpty());
  EXPECT_NEAR(b3.center().x(), 0.30 * 72, 1) << "centred in the code column";
  EXPECT_GE(b3.left(), 0.20 * 72 - 0.5);
  EXPECT_LE(b3.right(), 0.40 * 72 + 0.5);
  EXPECT_NEAR(b3.top(), Pt(row0) + InkOf("B3").dy, 1);
  const QRectF bank = TextRect(*doc, 0, "Call the bank");
  const QString all = doc->getAllText(0).text();
  EXPECT_FALSE(all.contains("A7"));
  // Looks backwards from the second item for the nearest P, which is its code. Were the code
  // missing, the search would reach the P of "Pay the rent", a row higher, and the check of the
  // top would fail.
  const QRectF p = doc->getSelectionAtIndex(0, static_cast<int>(all.lastIndexOf("P", all.indexOf("Call the bank"))), 1)
                       .boundingRectangle();
  EXPECT_NEAR(p.top(), Pt(row0 + 100) + InkOf("P").dy, 1);
  EXPECT_NEAR(bank.top(), Pt(row0 + 100) + InkOf("Call the bank").dy, 1);
  EXPECT_LE(p.right(), 0.40 * 72 + 0.5);
}

TEST_F(PrintCalendarPages, EveryLayoutOfBothCommandsPrintsItsPagesWithTheDaysEntries) {
  WriteTimed(day_, 9, 0, 10, 0, "Dentist");
  WriteItem(day_, "Buy stamps", 0);
  struct Case {
    int command;  // 0 view, 1 print command
    int kind;     // 0 day, 1 week, 2 month
    int layout;
    int pages;
  };
  // Three days give 3 pages. The week range runs from a Wednesday to the next Tuesday and so
  // touches two weeks; the month range touches January, February and March. At two pages for a
  // week or a month that makes 4 and 6. Together there are 21 runs.
  std::vector<Case> cases;
  for (int l = 0; l < 3; ++l) cases.push_back({0, 0, l, 3});
  for (int l = 0; l < 3; ++l) cases.push_back({0, 1, l, 4});
  for (int l = 0; l < 3; ++l) cases.push_back({0, 2, l, 6});
  for (int l = 0; l < 6; ++l) cases.push_back({1, 0, l, 3});
  for (int l = 0; l < 3; ++l) cases.push_back({1, 1, l, 4});
  for (int l = 0; l < 3; ++l) cases.push_back({1, 2, l, 6});
  const Ink dentist = InkOf("Dentist");
  // On a day page the entry sits on a line of the layout's schedule area, at its left edge,
  // centred in a line of `lineHeight` (0: the font's height and leading).
  auto onScheduleLine = [&](QPdfDocument& doc, int page, const std::vector<ScheduleArea>& areas, int lineHeight,
                            const std::string& what) {
    const QRectF r = TextRect(doc, page, "Dentist");
    ASSERT_FALSE(r.isEmpty()) << what;
    // The nearest left edge and the nearest line are sought separately over the areas given, so a
    // page can be checked against both sides without knowing which one it was printed for.
    double best = 1e9, bestLeft = 1e9;
    for (const ScheduleArea& a : areas) {
      const int lh = lineHeight ? lineHeight : dentist.line + dentist.leading;
      bestLeft = std::min(bestLeft, std::abs(r.left() - (Pt(a.left) + dentist.dx)));
      for (int line : a.lines) best = std::min(best, std::abs(r.top() - (Pt(line + (lh - dentist.line) / 2) + dentist.dy)));
    }
    EXPECT_LE(bestLeft, 1) << what;
    EXPECT_LE(best, 1) << what;
  };
  for (const Case& c : cases) {
    // Days: 2-4 March; weeks: Wednesday 3 March to Tuesday 9 March; months: 15 January to 10 March.
    const TimeValue first = c.kind == 0 ? Day(2027, 3, 2) : c.kind == 1 ? day_ : Day(2027, 1, 15);
    const TimeValue last = c.kind == 0 ? Day(2027, 3, 4) : c.kind == 1 ? Day(2027, 3, 9) : Day(2027, 3, 10);
    if (c.command == 0) {
      CalendarViewPrintSettings s;
      ArialFonts(s);
      s.firstDay = first;
      s.lastDay = last;
      s.flags = static_cast<std::uint16_t>(c.layout);
      if (c.kind == 0) PrintDayViewPages(nullptr, nullptr, s);
      if (c.kind == 1) PrintWeekViewPages(nullptr, nullptr, s);
      if (c.kind == 2) PrintMonthViewPages(nullptr, nullptr, s);
      if (c.kind == 0) {
        auto doc = Pdf();
        // Page index 1 is 3 March, the second day of the range. Day view pages alternate sides, so
        // both geometries are offered.
        onScheduleLine(*doc, 1, {DayViewGeometry(600, 600, s, false).schedule, DayViewGeometry(600, 600, s, true).schedule}, 0,
                       "view day layout " + std::to_string(c.layout));
      }
    } else {
      PrintCommandSettings s;
      ArialFonts(s);
      s.firstDay = first;
      s.lastDay = last;
      s.flags = static_cast<std::uint16_t>(c.layout | kCommandFirstRadio);
      if (c.kind == 0) PrintCommandDayPages(nullptr, nullptr, s);
      if (c.kind == 1) PrintCommandWeekPages(nullptr, nullptr, s);
      if (c.kind == 2) PrintCommandMonthPages(nullptr, nullptr, s);
      if (c.kind == 0) {
        auto doc = Pdf();
        const ScheduleArea a = DayPageScheduleGeometry(600, 600, s);
        onScheduleLine(*doc, 1, {a}, a.lines[1] - a.lines[0], "command day layout " + std::to_string(c.layout));
      }
      if (c.kind == 1) {  // Wednesday's box on the first spread's left page
        auto doc = Pdf();
        // The boxes count from Monday as 0, so 2 is Wednesday.
        const SpreadBox box = WeekSpreadGeometry(600, 600, s).schedule[2];
        const std::vector<int> lines = WeekSpreadLines(box);
        // The spread box is wrapped as a ScheduleArea so that the same check serves; the distance
        // between its first two lines is the line height the text is centred in.
        onScheduleLine(*doc, 0, {ScheduleArea{box.left, box.right, box.bottom, lines}}, lines[1] - lines[0],
                       "command week layout " + std::to_string(c.layout));
      }
    }
    const std::string what = std::to_string(c.command) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.layout);
    auto doc = Pdf();
    ASSERT_EQ(doc->pageCount(), c.pages) << what;
    EXPECT_NEAR(doc->pagePointSize(0).height(), 792, 1) << what;
    const QString text = AllText(*doc);
    // A cell too narrow for the whole entry shows its time and the ellipsis of the cut text.
    const QString cut = QString::fromStdString("[" + TimeOfDayLowerText(9, 0) + "] ...");
    EXPECT_TRUE(text.contains("Dentist") || text.contains(cut)) << what << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains("Buy stamps")) << what;
    if (c.command == 1 && c.kind == 1) {
      // The range begins on a Wednesday, but the heading names the whole week from Monday.
      EXPECT_TRUE(text.contains("March 1-7, 2027")) << what;
    }
    if (c.kind == 2) {
      EXPECT_TRUE(text.contains("MARCH")) << what;
    }
  }
}

TEST_F(PrintCalendarPages, WeekViewHeadingsAndNumbersGoWithFlagTheOtherWay) {
  CalendarViewPrintSettings s;
  ArialFonts(s);
  // A Wednesday: the one-day range still prints the two pages of its week, 29 December to 4
  // January.
  s.firstDay = Day(2025, 12, 31);
  s.lastDay = s.firstDay;
  PrintWeekViewPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  EXPECT_TRUE(AllText(*doc).contains("December 29, 2025-January 4, 2026"));
  s.flags = kViewFirstRadio;
  PrintWeekViewPages(nullptr, nullptr, s);
  doc = Pdf();
  EXPECT_FALSE(AllText(*doc).contains("December 29"));
}

TEST_F(PrintCalendarPages, PreviewsDrawThePageShownAndLearnTheCountOnTheLastPage) {
  RegisterCalendarPrintPreviewWriters();
  PrintCommandSettings s;
  ArialFonts(s);
  s.firstDay = day_;
  s.lastDay = Day(2027, 3, 5);
  JobState().request = &s;
  JobState().jobKind = kDayCommandJob;
  // Page 2 of 3 is not the last one, so the count is still unknown after it; drawing page 3
  // settles it.
  PreviewImage(PreviewCalendarPrintPage, 2);
  EXPECT_EQ(JobState().pageCount, kUnknownPageCount);
  hv::test::SavePng(PreviewImage(PreviewCalendarPrintPage, 3), "preview_day_page.png");
  EXPECT_EQ(JobState().pageCount, 3);
  // s is changed in place. The job state holds its address, so the next previews see the new flags
  // and range without being given them again.
  s.flags = kCommandFirstRadio;
  JobState().jobKind = kWeekCommandJob;
  hv::test::SavePng(PreviewImage(PreviewCalendarPrintPage, 1), "preview_week_spread.png");
  JobState().jobKind = kMonthCommandJob;
  // One day still makes a month spread of two pages, so previewing page 2 reaches the end of the
  // run.
  s.lastDay = s.firstDay;
  PreviewImage(PreviewCalendarPrintPage, 2);
  EXPECT_EQ(JobState().pageCount, 2);
  hv::test::SavePng(PreviewImage(PreviewCalendarPrintPage, 1), "preview_month_spread.png");
  JobState().request = nullptr;
}

TEST_F(PrintCalendarPages, SettingsKeepFlagsFontsAndOffsetsAndDamagedTextsReadAsDefaults) {
  PrintCommandSettings s;
  ArialFonts(s);
  s.flags = 0x1003;
  std::strcpy(s.fonts[6].lfFaceName, "Courier");
  // Offsets are hundredths of an inch; a negative one also checks that the sign survives storage.
  s.offsets[CommandOffsetIndex(2, 2, true)] = -13;
  SaveWeekPrintCommandSettings(s);
  char text[32] = {};
  IntlReadStringSetting(PrintResources(), kWeekCommandSection, 13890, text, sizeof text);
  EXPECT_STREQ(text, "0X1003");
  PrintCommandSettings back;
  LoadWeekPrintCommandSettings(back);
  EXPECT_EQ(back.flags, 0x1003);
  EXPECT_STREQ(back.fonts[6].lfFaceName, "Courier");
  EXPECT_STREQ(back.fonts[0].lfFaceName, "Arial");
  EXPECT_EQ(back.offsets[CommandOffsetIndex(2, 2, true)], -13);
  // Without the 0X the text is still read as hexadecimal: 0x1003, not decimal 1003.
  IntlWriteStringSetting(PrintResources(), kWeekCommandSection, 13890, "1003");
  LoadWeekPrintCommandSettings(back);
  EXPECT_EQ(back.flags, 0x1003);
  // Damage: non-hex flags, long faces, sizes outside 4-127.
  std::mt19937 random(7);
  sys::SettingsBatch batch;  // reads see the batch's writes; the file is written once
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 219 and the bytes from 1 to 255. There is no zero byte, so c_str()
    // carries the full length. The fixed seed gives the same texts on each run.
    std::string junk(static_cast<std::size_t>(random() % 220), 'x');
    for (char& c : junk) c = static_cast<char>(1 + random() % 255);
    IntlWriteStringSetting(PrintResources(), kDayCommandSection, 13890, junk.c_str());
    IntlWriteStringSetting(PrintResources(), kDayCommandSection, 29170, junk.c_str());
    // Odd rounds store 0 and even rounds 100000, one below and one above the accepted sizes; both
    // must read back as 8.
    IntlWriteIntSetting(PrintResources(), kDayCommandSection, 29180, round % 2 ? 0 : 100000);
    PrintCommandSettings d;
    LoadDayPrintCommandSettings(d);
    // lfFaceName has 32 bytes including its terminator, so a name may have at most 31 characters.
    EXPECT_LT(std::strlen(d.fonts[0].lfFaceName), 32u);
    EXPECT_EQ(d.fonts[0].lfHeight, 8);
  }
}

TEST_F(PrintCalendarPages, TheCommandDialogShowsTheLayoutGroupsOffsetsAndPreviewThenCancelWritesNothing) {
  LoadLibraryA("pickfloa");
  PrintCommandSettings s;
  ArialFonts(s);
  s.offsets[CommandOffsetIndex(1, 1, false)] = 25;
  s.flags = 4;
  // The stored layout is 5 while the record in the dialog has 4: had the dialog saved its
  // settings, the text read at the end would differ.
  IntlWriteStringSetting(PrintResources(), kDayCommandSection, 13890, "0X5");
  frame::Frame().currentView = 300;  // the day view: six layouts
  double shown = 0;
  int previewKind = 0;
  // The lambda runs once DialogBoxParamA below has brought the dialog up; that call returns after
  // the cancel at the lambda's end.
  OnNextDialog([&](HWND d) {
    shown = planner::NumberField(d, 29107);
    hv::test::SavePng(hv::test::GrabWindow(d), "dlg_print_command.png");
    // -0.125 inch is -12.5 hundredths, which rounds away from zero to -13.
    planner::SetNumberField(d, 29107, -0.125);
    // Set before the click on 29111, because the preview opens and closes while that SendMessageA
    // is still running.
    OnNextDialog([&](HWND preview) {
      previewKind = JobState().jobKind;
      // Posted, not sent, so the preview handles the cancel after this lambda has returned.
      PostMessageA(preview, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(29111, BN_CLICKED), 0);
    SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(DialogBoxParamA(PrintResources(), MAKEINTRESOURCEA(214), main_, PrintCommandDlgProc, reinterpret_cast<LPARAM>(&s)), 0);
  EXPECT_DOUBLE_EQ(shown, 0.25) << "layout 4 shows group 1";
  EXPECT_EQ(previewKind, kDayCommandJob);
  // The caller's record has changed although the dialog was cancelled; the stored settings have
  // not.
  EXPECT_EQ(s.offsets[CommandOffsetIndex(1, 1, false)], -13) << "the preview stored the record";
  char text[32] = {};
  IntlReadStringSetting(PrintResources(), kDayCommandSection, 13890, text, sizeof text);
  EXPECT_STREQ(text, "0X5") << "nothing saved without a print";
}

TEST_F(PrintCalendarPages, TheViewDialogRefusesABackwardRangeAndStoresLayoutAndRadio) {
  LoadLibraryA("pickfloa");
  CalendarViewPrintSettings r;
  ArialFonts(r);
  frame::Frame().currentView = 308;
  hv::test::ClearMessageBoxes();
  OnNextDialog([&](HWND d) {
    hv::test::SavePng(hv::test::GrabWindow(d), "dlg_print_view.png");
    SendDlgItemMessageA(d, 112, CB_SETCURSEL, 2, 0);
    // CB_SETCURSEL does not notify the parent window, so the dialog learns of the new layout
    // through this message.
    SendMessageA(d, WM_COMMAND, MAKEWPARAM(112, CBN_SELCHANGE), 0);
    CheckRadioButton(d, 103, 104, 103);
    planner::SetNumberField(d, 107, 0.125);
    const TimeValue first = planner::DateField(d, 101);
    planner::SetDateField(d, 102, first - 3 * 86400);
    // The end lies three days before the start: this gives one message box, and the dialog stays
    // open for the corrected date and the second OK.
    SendMessageA(d, WM_COMMAND, IDOK, 0);
    hv::test::PumpUntilIdle();
    planner::SetDateField(d, 102, first + 3 * 86400);
    SendMessageA(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(DialogBoxParamA(PrintResources(), MAKEINTRESOURCEA(210), main_, PrintSuccessDlgProc, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(r.flags, 2 | kViewFirstRadio);
  EXPECT_EQ(r.offsets[4 * 2 + 2], 13);
}

TEST_F(PrintCalendarPages, DayPagesOfLayoutZeroDropTheThirtyFourthDayListItem) {
  std::vector<std::string> items;
  // Two digits each, so that no name is the start of another, as "Task 1" would be of "Task 10".
  for (int i = 1; i <= 35; ++i) items.push_back("Task " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  // The store accepts all 35 items; the cut comes when the page is drawn.
  WriteItems(day_, items);
  PrintCommandSettings s;
  ArialFonts(s);
  s.firstDay = s.lastDay = day_;
  PrintCommandDayPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 1);
  const QString page = doc->getAllText(0).text();
  EXPECT_TRUE(page.contains("Task 01"));
  EXPECT_TRUE(page.contains("Task 33"));
  EXPECT_FALSE(page.contains("Task 34")) << "33 rows on layout 0";
  EXPECT_FALSE(page.contains("Task 35"));
  // The 33rd row is the last sixth of an inch of the list.
  const QRectF first = TextRect(*doc, 0, "Task 01"), last = TextRect(*doc, 0, "Task 33");
  // 32 rows of 12 points put the last row 384 points below the first.
  EXPECT_NEAR(last.top() - first.top(), 32 * 12, 1);
}

// Banners on the fixed-metric device: the test printer at 600 dpi measures, a bitmap holds the
// page. Colour index 5 takes white text on a colour printer; a monochrome one shades the banner
// grey and keeps the text's colour.
TEST_F(PrintCalendarPages, BannerColourFiveIsWhiteTextOnColourAndGreyShadeOnMonochrome) {
  // Indexes 2 and 13 show that the text colour depends on the banner's colour: 2 keeps dark text,
  // 13 turns it white as 5 does. A numColors of -1 stands for the colour printer, 2 for the
  // monochrome one.
  const struct {
    int numColors;
    int colour;
    bool whiteText;
    bool grey;
  } cases[] = {{-1, 5, true, false}, {-1, 2, false, false}, {-1, 13, true, false}, {2, 5, false, true}};
  for (const auto& c : cases) {
    hv::TestPrinterSetup setup;
    setup.dpi = 600;
    setup.offset = 0;
    setup.numColors = c.numColors;
    UseTestPrinter(setup);
    // An information context: it answers measurements like the printer but cannot draw, so the
    // page goes to the bitmap selected in out.
    HDC ref = CreateICA("test", hv::kTestPrinterName, nullptr, nullptr);
    ASSERT_TRUE(ref);
    HDC screen = GetDC(nullptr);
    HDC out = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 1300, 400);
    HGDIOBJ oldBmp = SelectObject(out, bmp);
    PatBlt(out, 0, 0, 1300, 400, WHITENESS);
    LOGFONTA lf{};
    lf.lfHeight = -100;
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    // The same font goes into both contexts, so that widths measured on ref hold for the text
    // drawn on out. Its height of 100 units is 12 points at 600 dpi.
    SelectObject(out, font);
    SelectObject(ref, font);
    SetBkMode(out, TRANSPARENT);
    JobState().drawPage = 1;
    Periods({{day_, day_, 0, static_cast<std::uint8_t>(c.colour), "MMMM"}});
    std::vector<PageDayBox> boxes{{0, 1200, 0, 380, true}};
    PrintDayBoxBanners(out, ref, day_, boxes);
    const int gap = 60, t = 15;
    EXPECT_GT(boxes[0].top, 30) << "the day's contents start below the banner";
    const QImage img = hv::test::BitmapImage(bmp);
    // Samples the fill near the banner's lower left corner, at x = 60 + 15 + 4 = 79. The height
    // follows from the box's new top, which PrintDayBoxBanners has moved down past the banner.
    const QRgb fill = img.pixel(gap + t + 4, boxes[0].top - 30 - 6);
    int white = 0, dark = 0;
    for (int y = 2; y < boxes[0].top - 30 - 2; ++y)
      for (int x = gap + t + 2; x < 1200 - gap - 2; ++x) {
        const QRgb px = img.pixel(x, y);
        white += px == qRgb(255, 255, 255);
        dark += qGray(px) < 60;
      }
    const std::string what = std::to_string(c.numColors) + "/" + std::to_string(c.colour);
    if (c.grey) {
      EXPECT_EQ(qRed(fill), qGreen(fill)) << what;
      EXPECT_EQ(qGreen(fill), qBlue(fill)) << what;
      EXPECT_GT(qGray(fill), 180) << what;
      EXPECT_LT(qGray(fill), 255) << what;
    } else {
      // PeriodColour gives a Windows colour with red in the low byte, while QRgb has blue there,
      // so the value is rebuilt channel by channel. The mask drops Qt's alpha byte.
      EXPECT_EQ(fill & 0xFFFFFF, qRgb(GetRValue(glance::PeriodColour(c.colour)), GetGValue(glance::PeriodColour(c.colour)),
                                       GetBValue(glance::PeriodColour(c.colour))) & 0xFFFFFF) << what;
    }
    if (c.whiteText) {
      EXPECT_GT(white, 300) << what << ": the name in white";
    } else {
      EXPECT_LT(white, 20) << what << ": no white text";
      EXPECT_GT(dark, 300) << what << ": the name in the text colour";
    }
    EXPECT_EQ(GetTextColor(out), RGB(0, 0, 0)) << what << ": the text colour is restored";
    SelectObject(out, oldBmp);
    DeleteObject(bmp);
    DeleteDC(out);
    ReleaseDC(nullptr, screen);
    DeleteDC(ref);
    // The font was still selected in both contexts, so it is deleted after they are gone.
    DeleteObject(font);
  }
}

TEST_F(PrintCalendarPages, AWeekSpreadDayWithThreePeriodsShowsTwoBannersAndTheMoreBox) {
  char more[64] = {};
  LoadStringA(PrintResources(), 50029, more, sizeof more);
  // An empty caption would be found in any page text, and the checks for the more box would prove
  // nothing.
  ASSERT_NE(more[0], '\0');
  PrintCommandSettings s;
  ArialFonts(s);
  s.flags = kCommandFirstRadio;
  s.firstDay = s.lastDay = day_;  // a Wednesday: on the left page
  const struct {
    int periods;
    bool moreBox;
  } cases[] = {{1, false}, {2, false}, {3, true}};
  for (const auto& c : cases) {
    std::vector<DatedPeriod> periods;
    const char* names[] = {"Alpha", "Bravo", "Charlie"};
    // The periods cover just this one day, so they compete for the same band; their colour indexes
    // are 2, 3 and 4.
    for (int i = 0; i < c.periods; ++i) periods.push_back({day_, day_, 0, static_cast<std::uint8_t>(2 + i), names[i]});
    Periods(periods);
    PrintCommandWeekPages(nullptr, nullptr, s);
    auto doc = Pdf();
    ASSERT_EQ(doc->pageCount(), 2);
    const QString left = doc->getAllText(0).text();
    EXPECT_EQ(left.contains("Alpha"), true) << c.periods;
    EXPECT_EQ(left.contains("Bravo"), c.periods >= 2) << c.periods;
    EXPECT_FALSE(left.contains("Charlie")) << c.periods;
    EXPECT_EQ(left.contains(QString::fromLatin1(more)), c.moreBox) << c.periods;
    if (c.periods >= 2) {
      // Side by side on Wednesday's band: 48 % of the row each; beside the more box, the two
      // share what is left of its frame with a gap (g = 30, shadow 15 units at 600 dpi).
      const SpreadBox band = WeekSpreadGeometry(600, 600, s).band[2];
      const int W0 = band.right - 60 - band.left, g = 30;
      // With W0 = 1000, two banners alone are 480 wide. Beside the box, which starts at 900, they
      // are (900 - 120 - 15) / 2 = 382 wide, and the second starts at 382 + 60 = 442.
      const int W = c.moreBox ? (90 * W0 / 100 - 4 * g - g / 2) / 2 : 48 * W0 / 100;
      const QRectF a = TextRect(*doc, 0, "Alpha"), b = TextRect(*doc, 0, "Bravo");
      EXPECT_NEAR(a.center().y(), b.center().y(), 1);
      // Names start at their banners' left ends.
      EXPECT_NEAR(a.left(), Pt(band.left), 1) << c.periods;
      EXPECT_NEAR(b.left(), Pt(band.left + W + 2 * g), 1) << c.periods;
      if (c.moreBox) {
        const QRectF m = TextRect(*doc, 0, QString::fromLatin1(more));
        const int boxLeft = band.left + 90 * W0 / 100;
        EXPECT_NEAR(m.center().y(), a.center().y(), 1);
        EXPECT_GE(m.left(), Pt(boxLeft) - 0.5);
        EXPECT_LE(b.right(), Pt(boxLeft - g) - 0.5) << "the second banner stays clear of the box";
      }
    }
  }
}

TEST_F(PrintCalendarPages, MonthSpreadsInCountsModeShowAtMostTheThreeCountLines) {
  WriteTimedDay(day_, {{9, 0, 10, 0, "Dentist"}, {14, 0, 15, 0, "Review"}});
  WriteCalls(day_, 3, "Ring");
  WriteItems(day_, {"Stamps", "Bread", "Letter", "Tickets"});
  // This day falls on the right page and has one kind of entry, which shows below that a kind
  // without entries gets no count line.
  WriteItems(Day(2027, 3, 4), {"Only item"});
  // Takes the place of the 0x401F from SetUp; with it the month cells show counts instead of the
  // entries' texts.
  MonthViewPrintOptions() = 0x1000 | 0x4 | 0x8 | 0x10;
  PrintCommandSettings s;
  ArialFonts(s);
  s.flags = kCommandFirstRadio;
  s.firstDay = s.lastDay = day_;
  PrintCommandMonthPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  const QString left = doc->getAllText(0).text();  // Wednesday 3 and Thursday 4: left and right pages
  for (const char* entry : {"Dentist", "Review", "Ring1", "Stamps"}) EXPECT_FALSE(left.contains(entry)) << entry;
  const QString timed = QString::fromStdString("2 " + CountLabel(store::kScheduleKind)),
                calls = QString::fromStdString("3 " + CountLabel(store::kCallsKind)),
                items = QString::fromStdString("4 " + CountLabel(store::kDayListKind));
  ASSERT_TRUE(left.contains(timed)) << left.toStdString();
  ASSERT_TRUE(left.contains(calls));
  ASSERT_TRUE(left.contains(items));
  // Timed entries, calls and day list stand below one another in this order, on one left edge.
  const QRectF a = TextRect(*doc, 0, timed), b = TextRect(*doc, 0, calls), c = TextRect(*doc, 0, items);
  EXPECT_LT(a.top(), b.top());
  EXPECT_LT(b.top(), c.top());
  EXPECT_NEAR(a.left(), b.left(), 0.5);
  EXPECT_NEAR(b.left(), c.left(), 0.5);
  const QString right = doc->getAllText(1).text();
  EXPECT_TRUE(right.contains(QString::fromStdString("1 " + CountLabel(store::kDayListKind))));
  EXPECT_FALSE(right.contains(CountLabel(store::kScheduleKind).c_str()));
  EXPECT_FALSE(right.contains("Only item"));
}

// The week spread of layout 0 in the PDF: Monday's box from 36 points across and 90 points
// down, Sunday's from 691.2 points down; an 8:00 entry sits on each box's first line.
TEST_F(PrintCalendarPages, WeekSpreadEntriesSitOnTheLinesOfTheMondayAndSundayBoxes) {
  const TimeValue monday = Day(2027, 3, 1), sunday = Day(2027, 3, 7);
  WriteTimed(monday, 8, 0, 9, 0, "Standup");
  WriteTimed(sunday, 8, 0, 9, 0, "Brunch");
  PrintCommandSettings s;
  ArialFonts(s);
  s.firstDay = monday;
  s.lastDay = sunday;
  PrintCommandWeekPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  const WeekSpreadBoxes g = WeekSpreadGeometry(600, 600, s);
  // Holds the geometry to the paper's figures first. The checks below take their places from g and
  // would follow it unnoticed if it moved.
  ASSERT_NEAR(Pt(g.schedule[0].left), 36, 0.01);
  ASSERT_NEAR(Pt(g.schedule[6].top), 691.2, 0.01);
  struct Case {
    int page, day;
    const char* text;
  };
  // The spread puts Monday on page 0 and Sunday on page 1; day is the index into the boxes, from
  // Monday as 0.
  for (const Case& c : {Case{0, 0, "Standup"}, Case{1, 6, "Brunch"}}) {
    const SpreadBox& box = g.schedule[static_cast<std::size_t>(c.day)];
    const std::vector<int> lines = WeekSpreadLines(box);
    const Ink ink = InkOf(c.text);
    const QRectF r = TextRect(*doc, c.page, c.text);
    ASSERT_FALSE(r.isEmpty()) << c.text;
    EXPECT_NEAR(r.left(), Pt(box.left) + ink.dx, 1) << c.text;
    EXPECT_NEAR(r.top(), Pt(lines[0] + (lines[1] - lines[0] - ink.line) / 2) + ink.dy, 1) << c.text;
    EXPECT_LT(r.bottom(), Pt(box.bottom)) << c.text;
  }
}

// A day with two holidays and a full day list on a week spread: the "Holidays" title row and the
// holidays take the bottom lines of the list column; the day list stops above them.
TEST_F(PrintCalendarPages, WeekSpreadHolidaysTakeTheBottomOfTheListColumnAndTheListStopsAboveThem) {
  // There must be more items than fit above the holidays, or the count at the end could not show
  // where the list stops.
  std::vector<std::string> jobs;
  for (int i = 1; i <= 13; ++i) jobs.push_back("Job " + std::string(i < 10 ? "0" : "") + std::to_string(i));
  WriteItems(day_, jobs);
  const TimeValue day = day_;
  // Replaces the calendar's holidays for this test. The lambda takes a copy of the date, so the
  // hook holds no pointer to the fixture.
  DaySources().holidayOccurrences = [day](const std::string&, int, std::vector<HolidayDate>& dates) {
    dates = {{day, -1, "Founders Day"}, {day, -1, "Harvest Fest"}};
    return 1;
  };
  PrintCommandSettings s;
  ArialFonts(s);
  s.firstDay = s.lastDay = day_;
  PrintCommandWeekPages(nullptr, nullptr, s);
  auto doc = Pdf();
  ASSERT_EQ(doc->pageCount(), 2);
  char caption[64] = {};
  LoadStringA(PrintResources(), 50030, caption, sizeof caption);
  const SpreadBox b = WeekSpreadGeometry(600, 600, s).list[2];  // Wednesday, on the left page
  const int q = (b.bottom - b.top) / b.lines;
  // Two holidays take four lines: the title row and the holidays end the column.
  const QRectF title = TextRect(*doc, 0, caption), first = TextRect(*doc, 0, "Founders Day"),
               second = TextRect(*doc, 0, "Harvest Fest");
  ASSERT_FALSE(title.isEmpty());
  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  const Ink fi = InkOf("Founders Day"), si = InkOf("Harvest Fest"), ti = InkOf(caption);
  const int titleTop = b.top + q * (b.lines - 4);
  EXPECT_NEAR(title.top(), Pt(titleTop + (q - ti.line) / 2) + ti.dy, 1);
  EXPECT_NEAR(first.top(), Pt(titleTop + q + (q - fi.line) / 2) + fi.dy, 1);
  EXPECT_NEAR(second.top(), Pt(titleTop + 2 * q + (q - si.line) / 2) + si.dy, 1);
  EXPECT_NEAR(first.left(), Pt(b.left) + fi.dx, 1);
  // The list fills the lines above the title and no more.
  const QString page = doc->getAllText(0).text();
  int shown = 0;
  for (const std::string& job : jobs) {
    const QRectF r = TextRect(*doc, 0, QString::fromStdString(job));
    // A text that is not on the page gives an empty rectangle, so dropped jobs are passed over and
    // not counted.
    if (r.isEmpty()) continue;
    ++shown;
    EXPECT_LT(r.bottom(), title.top()) << job;
  }
  EXPECT_TRUE(page.contains("Job 01"));
  EXPECT_EQ(shown, b.lines - 4) << page.toStdString();
}

}  // namespace
