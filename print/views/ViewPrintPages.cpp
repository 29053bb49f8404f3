/*
 * Draws the calendar's day, week and month pages for both print commands and for their previews.
 * Each page writer opens a PlannerJob, makes its fonts and opens its feeds once, then hands
 * WalkPages a function that draws one page by number. Inside a page each day is fetched into a
 * shared feed and drawn before the next fetch replaces it. Weeks and months take two facing pages,
 * so the page number halved gives the period and its parity the side. Positions are worked out in
 * the reference device's units, and the preview runs the same writers with other device contexts.
 */
#include "print/views/ViewPrintPages.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "frame/shared/DateHelpers.h"
#include "glance/rules/PeriodBanners.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PagePrimitives.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "print/feeds/ReportOptions.h"
#include "print/planner/PlannerJob.h"
#include "print/views/ViewPageParts.h"

namespace print {

namespace {

using planner::PlannerJob;

// Stays null until a hook is set, and then the repaint does nothing.
void (*g_repaintHook)() = nullptr;

void RepaintSchedulePane() {
  if (g_repaintHook) g_repaintHook();
}

// More days than the calendar's years hold end the walk.
constexpr int kMaxPages = 2 * 60 * 366;

// Counts both ends, so the 1st to the 3rd gives 3 and a backwards range gives 0. It steps with
// AddDaysTo, as the page writers do, so the count and the dates printed follow the same day
// arithmetic.
int DayCount(TimeValue first, TimeValue last) {
  int n = 0;
  for (TimeValue day = first; day <= last && n < kMaxPages; day = AddDaysTo(day, 1)) ++n;
  return n;
}

// Counts the weeks touched, not spans of seven days: a Wednesday to the following Monday is two
// weeks, and any range inside one week is one. The limit is halved because each week takes two
// pages.
int WeekCount(TimeValue first, TimeValue last) {
  const TimeValue a = MondayOfWeek(first), b = MondayOfWeek(last);
  int n = 1;
  for (TimeValue m = a; AddDaysTo(m, 7) <= b && n < kMaxPages / 2; m = AddDaysTo(m, 7)) ++n;
  return n;
}

// Counts the months touched: November 2026 to February 2027 is 12 + 1 - 10 = 3, plus 1, so 4. The
// absolute value gives a backwards range the same count.
int MonthCount(TimeValue first, TimeValue last) {
  const TimeFields a = LocalFieldsOf(first), b = LocalFieldsOf(last);
  return std::abs((b.tm_year - a.tm_year) * 12 + b.tm_mon - a.tm_mon) + 1;
}

// Walks the pages: each page wanted is drawn, the others only counted. A drawn page looks at
// the stores' files once for all its reads (drawing runs no message loop, so nothing in this
// process writes meanwhile).
template <typename Draw>
void WalkPages(PlannerJob& job, int pages, PageFeeds& feeds, Draw draw) {
  for (int page = 0; page < pages; ++page) {
    // BeginPage and EndPage run for skipped pages too, which keeps the job's page count right.
    // EndPage is told which page is the last, and a false answer from it ends the walk.
    job.BeginPage();
    if (PageDrawn()) {
      // The pass lives only for this block, so it is released before EndPage runs.
      const PageFeeds::Pass pass(feeds);
      draw(page);
    }
    if (!job.EndPage(page + 1 == pages)) break;
  }
}

class Selected {
 public:
  // When both contexts are the same one, the font is selected once only. A second select would
  // return the new font as the previous one, and the destructor would then leave it selected.
  Selected(HDC output, HDC reference, HFONT font)
      : output_(output), reference_(reference), out_(SelectObject(output, font)),
        ref_(reference != output ? SelectObject(reference, font) : nullptr) {}
  ~Selected() {
    SelectObject(output_, out_);
    if (ref_) SelectObject(reference_, ref_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC output_, reference_;
  HGDIOBJ out_, ref_;
};

// DT_NOPREFIX makes an ampersand in the text print as itself instead of underlining the next
// letter.
void Text(HDC output, HDC reference, const std::string& text, const RECT& rect, UINT format) {
  PrintDrawText(output, reference, text.c_str(), static_cast<int>(text.size()), rect, format | DT_NOPREFIX);
}

// A holiday text in a band (the month pages' band beside the day number).
void HolidayBand(HDC output, HDC reference, const std::string& text, const RECT& band, HFONT font, bool wrap) {
  DcBlockCanvas canvas(output, reference);
  BlockOptions o;
  o.wrap = wrap;
  PrintHolidayBlock(canvas, text, BlockRect{band.left, band.top, band.right, band.bottom}, canvas.AddFont(font), o);
}

// Translates the view's option bits into feed bits, so only stores that will be printed are
// opened: options 0x16 ask for holidays, schedule and day list, 8 + 1 + 4 = 13. Bit 0x1, the
// banners, needs no feed.
unsigned FeedsFor(unsigned options) {
  unsigned which = 0;
  if (options & 0x2) which |= PageFeeds::kHolidays;
  if (options & 0x4) which |= PageFeeds::kSchedule;
  if (options & 0x8) which |= PageFeeds::kCalls;
  if (options & 0x10) which |= PageFeeds::kDayList;
  return which;
}

// Sets the feed to the whole day in quarter hours, 24 times 4 = 96 slots; the mask given to the
// fetch then picks the ones with a line on the page. It runs before each masked fetch.
void QuarterHourGrid(ScheduleDayFeed& feed) {
  feed.settings.startHour = 0;
  feed.settings.startMinute = 0;
  feed.settings.endHour = 24;
  feed.settings.endMinute = 0;
  feed.settings.interval = 15;
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented letters have where char is signed.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool StrikeDone() { return QueryReportOption(8) != 0; }

}  // namespace

void SetScheduleRepaintHook(void (*hook)()) { g_repaintHook = hook; }

// ---- view print command ----

void PrintDayViewPages(HDC output, HDC reference, const CalendarViewPrintSettings& s) {
  {
    // The surrounding block ends the job, fonts and feeds before the pane is repainted at the
    // bottom. A job that does not start returns at once, without the repaint.
    PlannerJob job(output, reference);
    if (!job.Started()) return;
    HDC o = job.Out(), r = job.Ref();
    // Resolution comes from the reference device, so a preview is laid out with the same measures
    // as the printed page.
    const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
    const int L = std::clamp(s.flags & kViewLayoutMask, 0, 2);
    // Declared after the job, so the fonts are deleted before the job ends.
    FontSet fonts;
    const HFONT font = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(L)]));
    // The same font again but struck out, for entries that are done.
    const HFONT done = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(L)], true));
    PageFeeds feeds(PageFeeds::kSchedule | PageFeeds::kCalls | PageFeeds::kDayList);
    const bool startsSecond = (s.flags & kViewFirstRadio) == 0;
    const SlotMask mask = DayViewSlotMask(L);
    WalkPages(job, DayCount(s.firstDay, s.lastDay), feeds, [&](int page) {
      const TimeValue day = AddDaysTo(s.firstDay, page);
      // Sides alternate from page to page: with startsSecond true the argument runs true, false,
      // true; with it false it runs the other way round.
      const DayViewPageGeometry g = DayViewGeometry(X, Y, s, startsSecond != (page % 2 == 1));
      if (feeds.haveSchedule) {
        QuarterHourGrid(feeds.schedule);
        // Only an answer of 1 means there are lines to draw; on any other the schedule part of the
        // page stays empty.
        if (FetchScheduleMaskedLines(day, feeds.schedule, false, mask) == 1)
          PrintScheduleGrid(o, r, feeds.schedule, font, done, g.schedule, 0, true);
      }
      DcBlockCanvas canvas(o, r);
      const BlockFonts blockFonts{canvas.AddFont(font), canvas.AddFont(done), 0};
      BlockOptions options;
      options.wrap = options.showDone = options.markers = true;
      options.strikeDone = StrikeDone();
      if (feeds.haveCalls && FetchCallsDay(day, feeds.calls, false) == 1)
        PrintCallsBlock(canvas, feeds.calls, {g.listLeft, g.callsTop, g.listRight, g.callsBottom}, blockFonts, options);
      if (feeds.haveDayList && FetchDayListDay(day, feeds.dayList, false) == 1)
        PrintDayListBlock(canvas, feeds.dayList, {g.listLeft, g.dayListTop, g.listRight, g.dayListBottom}, blockFonts,
                          options);
    });
  }
  RepaintSchedulePane();
}

namespace {

// With the headings printed the pages go on plain paper: each day's box is drawn, so that the
// entries stand in a grid (pre-printed planner paper has its own lines).
void OutlineDay(HDC o, const RECT& box, int X, int Y) {
  // Lines are 1/75 inch thick, 8 units at 600 dpi, and at least one unit on coarse devices.
  // Thickness across uses the vertical resolution and thickness down the horizontal one, so both
  // look equal when the two differ.
  const int across = std::max(1, Y / 75), down = std::max(1, X / 75);
  PrintHLine(o, box.left, box.right, box.top, across);
  PrintHLine(o, box.left, box.right, box.bottom, across);
  PrintVLine(o, box.top, box.bottom, box.left, down);
  PrintVLine(o, box.top, box.bottom, box.right, down);
}

}  // namespace

void PrintWeekViewPages(HDC output, HDC reference, const CalendarViewPrintSettings& s) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC o = job.Out(), r = job.Ref();
  const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
  const unsigned options = WeekViewPrintOptions();
  FontSet fonts;
  std::array<HFONT, 7> f{};
  // Order of the seven fonts: left heading, right heading, day numbers, banners, holidays,
  // entries, notes. The month view uses the same order.
  for (int i = 0; i < 7; ++i) f[i] = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(i)]));
  const HFONT done = fonts.Add(MakeStoredFont(s.fonts[5], true));
  const DayFillFonts dayFonts{f[4], f[5], done, f[6]};
  // A feed whose option is off is not opened, so its have flag stays false.
  PageFeeds feeds(FeedsFor(options));
  const TimeValue firstMonday = MondayOfWeek(s.firstDay);
  WalkPages(job, 2 * WeekCount(s.firstDay, s.lastDay), feeds, [&](int page) {
    // Page 5 has 5 / 2 = 2 and is odd, so it is the right-hand page of the third week.
    const TimeValue monday = AddDaysTo(firstMonday, 7 * (page / 2));
    const bool left = page % 2 == 0;
    WeekViewPageGeometry g = WeekViewGeometry(X, Y, s, left);
    // In this record a clear flag means that headings, day numbers and outlines are printed. The
    // calendar print command tests its own flag the other way round.
    if (!(s.flags & kViewFirstRadio)) {
      {
        Selected heading(o, r, f[left ? 0 : 1]);
        Text(o, r, WeekHeadingText(monday), g.heading, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | (left ? DT_LEFT : DT_RIGHT));
      }
      // The heading's font has been put back by the inner block, so this one saves the device's
      // original font and not the heading's.
      Selected numbers(o, r, f[2]);
      for (int i = 0; i < 7; ++i)
        if (g.boxes[static_cast<std::size_t>(i)].onPage) {
          const PageDayBox& b = g.boxes[static_cast<std::size_t>(i)];
          const RECT& n = g.numbers[static_cast<std::size_t>(i)];
          Text(o, r, std::to_string(LocalFieldsOf(AddDaysTo(monday, i)).tm_mday), n,
               DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
          // The outline is stretched left and up where needed, so the day number falls inside the
          // day's frame.
          OutlineDay(o, RECT{std::min(b.left, static_cast<int>(n.left)), std::min(b.top, static_cast<int>(n.top)), b.right,
                             b.bottom}, X, Y);
        }
    }
    // Banners are drawn before the entries, so the text lands on top of them.
    if (options & 0x1) {
      Selected banners(o, r, f[3]);
      PrintDayBoxBanners(o, r, monday, g.boxes);
    }
    for (int i = 0; i < 7; ++i) {
      const PageDayBox& b = g.boxes[static_cast<std::size_t>(i)];
      // A day on the facing page, or one whose box has no height, has nowhere to put entries.
      if (!b.onPage || b.top >= b.bottom) continue;
      // The text keeps 1/40 inch from each side of the box. The last argument has the holidays
      // printed at the top of the day itself.
      FillPlannerDay(o, r, AddDaysTo(monday, i), {b.left + X / 40, b.top, b.right - X / 40, b.bottom}, options, feeds,
                     dayFonts, true);
    }
  });
}

void PrintMonthViewPages(HDC output, HDC reference, const CalendarViewPrintSettings& s) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC o = job.Out(), r = job.Ref();
  const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
  const int L = std::clamp(s.flags & kViewLayoutMask, 0, 2);
  const unsigned options = MonthViewPrintOptions();
  FontSet fonts;
  std::array<HFONT, 7> f{};
  for (int i = 0; i < 7; ++i) f[i] = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(i)]));
  const HFONT done = fonts.Add(MakeStoredFont(s.fonts[5], true));
  const DayFillFonts dayFonts{f[4], f[5], done, f[6]};
  PageFeeds feeds(FeedsFor(options));
  WalkPages(job, 2 * MonthCount(s.firstDay, s.lastDay), feeds, [&](int page) {
    // Months are counted from the first of the starting month, so a range that begins on the 31st
    // does not skip a short month.
    const TimeValue first = FirstOfMonth(s.firstDay, page / 2);
    const TimeFields fields = LocalFieldsOf(first);
    const bool left = page % 2 == 0;
    const int days = MonthDayCount(fields.tm_mon, fields.tm_year);
    const POINT origin = MonthViewOrigin(X, Y, s, left);
    // Turns the weekday of the 1st into a column counted from Monday: Monday 1 gives 0, Wednesday
    // 3 gives 2, Sunday 0 gives 6.
    std::vector<PageDayBox> cells = LayoutMonthViewDays(X, Y, origin.x, origin.y, (fields.tm_wday + 6) % 7, days, left, L);
    if (!(s.flags & kViewFirstRadio)) {
      {
        Selected heading(o, r, f[left ? 0 : 1]);
        // The spread shares one heading: the month name on the left page, the year on the right.
        Text(o, r, left ? Upper(MonthName(fields.tm_mon)) : std::to_string(fields.tm_year + 1900),
             MonthViewHeading(X, Y, origin, left, L), DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | (left ? DT_LEFT : DT_RIGHT));
      }
      Selected numbers(o, r, f[2]);
      for (int d = 0; d < days; ++d) {
        const PageDayBox& c = cells[static_cast<std::size_t>(d)];
        if (!c.onPage) continue;
        // The cell's box covers the entries only; the number stands in a strip one inch high above
        // it, and the outline below takes in that strip as well.
        Text(o, r, std::to_string(d + 1), RECT{c.left, c.top - Y, c.left + X, c.top},
             DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOCLIP);
        OutlineDay(o, RECT{c.left, c.top - Y, c.right, c.bottom}, X, Y);
      }
    }
    if ((options & 0x2) && feeds.haveHolidays)
      for (int d = 0; d < days; ++d) {
        const PageDayBox& c = cells[static_cast<std::size_t>(d)];
        // The feed is asked only for days on this page; the others give an empty text and are
        // passed over.
        const std::string text = c.onPage ? HolidayTextForDay(AddDaysTo(first, d), feeds.holidays) : std::string();
        // The holiday goes into the lowest quarter inch of the strip and starts 3/10 inch in, to
        // the right of the day number.
        if (!text.empty())
          HolidayBand(o, r, text, RECT{c.left + 3 * X / 10, c.top - Y / 4, c.right, c.top}, f[4], options & 0x2000);
      }
    if (options & 0x1) {
      Selected banners(o, r, f[3]);
      PrintDayBoxBanners(o, r, first, cells);
    }
    for (int d = 0; d < days; ++d) {
      const PageDayBox& c = cells[static_cast<std::size_t>(d)];
      if (!c.onPage || c.top >= c.bottom) continue;
      // The last argument is false because the holidays already stand above the cells; true would
      // print them a second time.
      FillPlannerDay(o, r, AddDaysTo(first, d), {c.left + X / 40, c.top, c.right - X / 40, c.bottom}, options, feeds,
                     dayFonts, false);
    }
  });
}

// ---- calendar print command ----

namespace {

// The priority code of a day-list row: letter and digit; digit 7 gives the first byte of the
// letter's priority text (or the letter alone).
std::string PriorityCode(const ItemPrintRow& row) {
  // A value of -1 in either part means that no priority is set, and the row gets no code.
  if (!row.hasPriority || row.priorityLetter == -1 || row.priorityDigit == -1) return {};
  const char letter = static_cast<char>(row.priorityLetter), digit = static_cast<char>(row.priorityDigit);
  if (digit != '7') return std::string{letter, digit};
  const int upper = std::toupper(static_cast<unsigned char>(letter));
  // Only A, B and C have a priority text; another letter stands for itself.
  if (upper < 'A' || upper > 'C') return std::string(1, letter);
  char text[128] = {};
  // The three texts have consecutive ids, so B loads 13445. If nothing loads, the code is empty
  // and its column stays blank.
  LoadStringA(PrintResources(), static_cast<UINT>(13444 + (upper - 'A')), text, sizeof text);
  return text[0] ? std::string(1, text[0]) : std::string();
}

void PrintDayPageCalls(HDC o, HDC r, PrintDayFeed& feed, HFONT font, HFONT done, const PrintCommandSettings& s) {
  const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
  const int rows = DayPageCallRows(s);
  Selected selected(o, r, font);
  const bool strike = StrikeDone();
  // Counts rows printed, not slots read, so a slot without text leaves no blank line. Calls beyond
  // the rows of the layout are not printed.
  int drawn = 0;
  for (int slot = 0; slot < feed.count && drawn < rows; ++slot) {
    CallPrintRow row;
    if (!DecodeCallRow(row, slot, feed, 3) || !row.hasText) continue;
    const RECT rect = DayPageCallsRow(X, Y, s, drawn);
    // The comma joins both selects under the one condition. The plain font is selected again after
    // the text, so the next row does not start struck out.
    if (row.done && strike) SelectObject(o, done), (r != o ? SelectObject(r, done) : nullptr);
    Text(o, r, row.text, rect, DT_SINGLELINE | DT_VCENTER);
    if (row.done && strike) SelectObject(o, font), (r != o ? SelectObject(r, font) : nullptr);
    ++drawn;
  }
}

void PrintDayPageDayList(HDC o, HDC r, PrintDayFeed& feed, HFONT font, HFONT done, const PrintCommandSettings& s) {
  const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
  const int rows = DayPageDayListRows(s);
  const DayListColumns columns = DayPageDayListGeometry(X, Y, s);
  Selected selected(o, r, font);
  const bool strike = StrikeDone();
  int drawn = 0;
  for (int slot = 0; slot < feed.count && drawn < rows; ++slot) {
    ItemPrintRow row;
    if (!DecodeDayListRow(row, slot, feed, 3) || !row.hasText) continue;
    const auto [top, bottom] = DayPageDayListRow(Y, s, drawn);
    // The code is drawn before the struck font is selected, so on a finished item only the text is
    // crossed out.
    const std::string code = PriorityCode(row);
    if (!code.empty())
      Text(o, r, code, RECT{columns.codeLeft, top, columns.textLeft, bottom}, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    if (row.done && strike) SelectObject(o, done), (r != o ? SelectObject(r, done) : nullptr);
    Text(o, r, row.text, RECT{columns.textLeft, top, columns.textRight, bottom}, DT_SINGLELINE | DT_VCENTER);
    if (row.done && strike) SelectObject(o, font), (r != o ? SelectObject(r, font) : nullptr);
    ++drawn;
  }
}

}  // namespace

void PrintCommandDayPages(HDC output, HDC reference, const PrintCommandSettings& s) {
  {
    PlannerJob job(output, reference);
    if (!job.Started()) return;
    HDC o = job.Out(), r = job.Ref();
    const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
    const int L = std::clamp(s.flags & kCommandLayoutMask, 0, 5);
    FontSet fonts;
    const HFONT font = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(L)]));
    const HFONT done = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(L)], true));
    // Layouts 3 to 5 have no call list: their call feed is not opened, haveCalls stays false and
    // the fetch below is skipped.
    PageFeeds feeds(PageFeeds::kSchedule | (L < 3 ? PageFeeds::kCalls : 0u) | PageFeeds::kDayList);
    const SlotMask mask = DayPageSlotMask(s);
    // Unlike the day view pages, each page of this command uses the same area, so it is worked out
    // once for the run.
    const ScheduleArea area = DayPageScheduleGeometry(X, Y, s);
    // The schedule text takes the spacing of the first two lines as its line height; with fewer
    // than two lines, 0 leaves it to the font.
    const int lineHeight = area.lines.size() > 1 ? area.lines[1] - area.lines[0] : 0;
    WalkPages(job, DayCount(s.firstDay, s.lastDay), feeds, [&](int page) {
      const TimeValue day = AddDaysTo(s.firstDay, page);
      if (feeds.haveSchedule) {
        QuarterHourGrid(feeds.schedule);
        if (FetchScheduleMaskedLines(day, feeds.schedule, false, mask) == 1)
          PrintScheduleGrid(o, r, feeds.schedule, font, done, area, lineHeight, false);
      }
      if (feeds.haveCalls && FetchCallsDay(day, feeds.calls, false) == 1) PrintDayPageCalls(o, r, feeds.calls, font, done, s);
      if (feeds.haveDayList && FetchDayListDay(day, feeds.dayList, false) == 1)
        PrintDayPageDayList(o, r, feeds.dayList, font, done, s);
    });
  }
  RepaintSchedulePane();
}

namespace {

// Lines of a holiday text (CR or LF separated, each at most 48 bytes).
std::vector<std::string> HolidayLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    // Empty pieces are dropped, so the gap between CR and LF and blank lines give no entry: "A",
    // CR, LF, "B" yields two lines. Text past 48 bytes is cut off, not carried over.
    if (end > at) lines.push_back(text.substr(at, std::min<std::size_t>(end - at, 48)));
    at = end + 1;
  }
  return lines;
}

// The lines the holidays take at the bottom of the list column, title row included.
int CountHolidayLines(HDC o, HDC r, const std::vector<std::string>& lines, const SpreadBox& b, int q, bool wrap) {
  // A dry run of the loop in PrintWeekSpreadHolidays; the two must advance y in the same way or
  // the rows set aside will not fit the text. The extra q is the title row.
  int y = b.top + q;
  for (const std::string& raw : lines) {
    if (y + q > b.bottom) {
      y = b.bottom;
      break;
    }
    const bool alarm = !raw.empty() && raw[0] == '\t';
    const std::string line = alarm ? raw.substr(1) : raw;
    const int x = b.left + (alarm ? q : 0);
    // The measured result is used as a y position, the bottom of the wrapped text, and a line
    // takes at least one row. Only text after the tab is measured, moved right by q for its
    // symbol.
    y = wrap ? std::max(y + q, MeasureTextHeight(o, r, line.c_str(), RECT{x, y, b.right, b.bottom}, q, 0)) : y + q;
  }
  // The division cuts a part row, so one is added: three unwrapped lines give 4q with the title,
  // and so 5 rows. The count can exceed the column, and the caller caps it.
  return q > 0 ? (y - b.top) / q + 1 : 0;
}

void PrintWeekSpreadHolidays(HDC o, HDC r, const std::string& text, SpreadBox& b, HFONT font, bool wrap) {
  // Guards the division by b.lines below.
  if (b.lines <= 0) return;
  // The font must be selected before the lines are counted, because wrapping is measured with the
  // selected font.
  Selected selected(o, r, font);
  const int X = GetDeviceCaps(r, LOGPIXELSX);
  const int colours = GetDeviceCaps(r, NUMCOLORS);
  // NUMCOLORS is -1 on devices with more than 8 bits per pixel, so that counts as colour; two
  // colours or fewer do not.
  const bool colour = colours == -1 || colours > 2;
  const COLORREF oldColour = colour ? SetTextColor(o, RGB(128, 0, 0)) : GetTextColor(o);
  const UINT mark = colour ? 3006 : 3013;
  const int q = (b.bottom - b.top) / b.lines;
  const std::vector<std::string> lines = HolidayLines(text);
  const int n = std::min(b.lines, CountHolidayLines(o, r, lines, b, q, wrap));
  const int fullBottom = b.bottom;
  // Takes the holiday rows off the caller's box, so the day list printed next gets only what is
  // left: 20 rows of 50 units with 5 taken become 15 rows ending 750 below the top. If all rows
  // go, the box has no height and the day list prints nothing.
  b.lines -= n;
  b.bottom = b.top + q * b.lines;
  const RECT title{b.left, b.bottom, b.right, b.bottom + q};
  HBRUSH yellow = CreateSolidBrush(glance::PeriodColour(6));
  FillRect(o, &title, yellow);
  DeleteObject(yellow);
  PrintHLine(o, b.left, b.right, title.bottom, std::max(1, X / 40));
  char caption[64] = {};
  LoadStringA(PrintResources(), 50030, caption, sizeof caption);
  Text(o, r, caption, title, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  int y = title.bottom;
  for (const std::string& raw : lines) {
    // The text may run down to the column's former bottom, kept before the box was shortened; a
    // line without a full row left ends the list.
    if (y + q > fullBottom) break;
    const bool alarm = !raw.empty() && raw[0] == '\t';
    const std::string line = alarm ? raw.substr(1) : raw;
    int x = b.left;
    if (alarm) {
      PrintBitmap(o, x, y, x + q, y + q, mark);
      x += q;
    }
    if (wrap) {
      y = std::max(y + q, PrintTextHeight(o, r, line.c_str(), RECT{x, y, b.right, fullBottom}, q, 0));
    } else {
      Text(o, r, line, RECT{x, y, b.right, y + q}, DT_SINGLELINE | DT_VCENTER);
      y += q;
    }
  }
  SetTextColor(o, oldColour);
}

void PrintWeekSpreadDayList(HDC o, HDC r, PrintDayFeed& feed, const SpreadBox& b, unsigned options, HFONT font,
                            HFONT done, HFONT noteFont) {
  // A box without rows counts as a single row of its whole height, and one without height stops
  // here, before the loop could run without advancing.
  const int q = b.lines > 0 ? (b.bottom - b.top) / b.lines : b.bottom - b.top;
  if (q <= 0) return;
  const int colours = GetDeviceCaps(r, NUMCOLORS);
  const UINT marker = colours == -1 || colours > 2 ? 3058 : 3059;
  const bool strike = StrikeDone();
  DcBlockCanvas canvas(o, r);
  const int entry = canvas.AddFont(font), struck = canvas.AddFont(done), note = canvas.AddFont(noteFont);
  int y = b.top;
  bool first = true;
  for (int slot = 0; slot < feed.count && y + q <= b.bottom; ++slot) {
    ItemPrintRow row;
    if (!DecodeDayListRow(row, slot, feed, 7) || !row.hasText) continue;
    // Finished items are left out unless option 0x4000 asks for them; this comes before the indent
    // is used up, so the first item actually printed gets it.
    if (row.done && !(options & 0x4000)) continue;
    // The first printed item starts one and a half rows further in; its wrapped lines go back to
    // b.left + q like the others.
    int x = b.left + (first ? 3 * q / 2 : 0);
    first = false;
    // Selected anew for each item, because the note of the item before may have left its own font
    // selected.
    canvas.SelectFont(row.done && strike ? struck : entry);
    if (options & 0x40) {
      PrintBitmap(o, x, y, x + q, y + q, marker);
      x += q;
    }
    if (options & 0x2000) {
      // The next item starts at the bottom of the wrapped text, but at least one row down, so y
      // always moves on.
      y = std::max(y + q, DrawWrappedText(canvas, row.text, {x, y, b.right, b.bottom}, q, b.left + q));
    } else {
      canvas.DrawLine(row.text, {x, y, b.right, y + q});
      y += q;
    }
    // A note is printed only if a full row is left under its item.
    if ((options & 0x8000) && row.hasNote && !row.note.empty() && y + q <= b.bottom) {
      canvas.SelectFont(note);
      if (options & 0x2000) {
        y = std::max(y + q, DrawWrappedText(canvas, row.note, {b.left + q, y, b.right, b.bottom}, q, b.left + q));
      } else {
        // Without wrapping only the first line of the note is printed; a note without line breaks
        // goes in whole.
        canvas.DrawLine(row.note.substr(0, row.note.find_first_of("\r\n")), {b.left + q, y, b.right, y + q});
        y += q;
      }
    }
  }
}

}  // namespace

void PrintCommandWeekPages(HDC output, HDC reference, const PrintCommandSettings& s) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC o = job.Out(), r = job.Ref();
  const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
  const unsigned options = WeekViewPrintOptions();
  FontSet fonts;
  std::array<HFONT, 7> f{};
  for (int i = 0; i < 7; ++i) f[i] = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(i)]));
  const HFONT done = fonts.Add(MakeStoredFont(s.fonts[5], true));
  // These spreads have no place for calls, so that feed stays closed even when the option is on.
  PageFeeds feeds(FeedsFor(options) & ~PageFeeds::kCalls);
  const WeekSpreadBoxes geometry = WeekSpreadGeometry(X, Y, s);
  const TimeValue firstMonday = MondayOfWeek(s.firstDay);
  WalkPages(job, 2 * WeekCount(s.firstDay, s.lastDay), feeds, [&](int page) {
    const TimeValue monday = AddDaysTo(firstMonday, 7 * (page / 2));
    const bool left = page % 2 == 0;
    // A fresh copy for each page, because PrintWeekSpreadHolidays shortens the list boxes; on a
    // shared one the lists would shrink again week after week.
    WeekSpreadBoxes g = geometry;
    // The left page holds Monday to Wednesday (0 to 2), the right page Thursday to Sunday (3 to
    // 6).
    const int from = left ? 0 : 3, to = left ? 3 : 7;
    // Here a set flag prints the headings and day numbers, the reverse of the view print records.
    if (s.flags & kCommandFirstRadio) {
      {
        Selected heading(o, r, f[0]);
        // The heading runs from the top of the page down to the first day's band, across that
        // day's schedule and list columns.
        const RECT rect{g.schedule[from].left, 0, g.list[from].right, g.band[from].top};
        Text(o, r, WeekHeadingText(monday), rect, DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | (left ? 0 : DT_RIGHT));
      }
      Selected numbers(o, r, f[2]);
      for (int i = from; i < to; ++i)
        Text(o, r, std::to_string(LocalFieldsOf(AddDaysTo(monday, i)).tm_mday),
             RECT{g.schedule[i].left, g.band[i].top, g.schedule[i].right, g.band[i].bottom},
             DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
    }
    if (options & 0x1) {
      Selected banners(o, r, f[3]);
      for (int i = from; i < to; ++i)
        PrintPeriodBand(o, r, AddDaysTo(monday, i), RECT{g.band[i].left, g.band[i].top, g.band[i].right, g.band[i].bottom}, 1);
    }
    for (int i = from; i < to; ++i) {
      const TimeValue date = AddDaysTo(monday, i);
      const SpreadBox& a = g.schedule[i];
      if ((options & 0x4) && feeds.haveSchedule) {
        QuarterHourGrid(feeds.schedule);
        ScheduleArea area{a.left, a.right, a.bottom, WeekSpreadLines(a)};
        if (FetchScheduleMaskedLines(date, feeds.schedule, false, WeekSpreadSlotMask(i)) == 1)
          PrintScheduleGrid(o, r, feeds.schedule, f[5], done, area, area.lines[1] - area.lines[0], false);
      }
      // Holidays must come before the day list: they take their rows from the bottom of g.list[i],
      // which the list then fills.
      if ((options & 0x2) && feeds.haveHolidays) {
        const std::string text = HolidayTextForDay(date, feeds.holidays);
        if (!text.empty()) PrintWeekSpreadHolidays(o, r, text, g.list[i], f[4], options & 0x2000);
      }
      if ((options & 0x10) && feeds.haveDayList && FetchDayListDay(date, feeds.dayList, false) == 1)
        PrintWeekSpreadDayList(o, r, feeds.dayList, g.list[i], options, f[5], done, f[6]);
    }
  });
}

void PrintCommandMonthPages(HDC output, HDC reference, const PrintCommandSettings& s) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC o = job.Out(), r = job.Ref();
  const int X = GetDeviceCaps(r, LOGPIXELSX), Y = GetDeviceCaps(r, LOGPIXELSY);
  const int c = std::clamp(s.flags & 3, 0, 2);
  const unsigned options = MonthViewPrintOptions();
  FontSet fonts;
  std::array<HFONT, 7> f{};
  for (int i = 0; i < 7; ++i) f[i] = fonts.Add(MakeStoredFont(s.fonts[static_cast<std::size_t>(i)]));
  const HFONT done = fonts.Add(MakeStoredFont(s.fonts[5], true));
  const DayFillFonts dayFonts{f[4], f[5], done, f[6]};
  PageFeeds feeds(FeedsFor(options));
  // The third layout moves its holidays in by half as much: at 600 dpi 90 units instead of 180.
  // The strip above each cell for number and holiday is 0.3 inch high, 180 units.
  const int indent = (c == 2 ? 15 : 30) * X / 100, band = 30 * Y / 100;
  WalkPages(job, 2 * MonthCount(s.firstDay, s.lastDay), feeds, [&](int page) {
    const TimeValue first = FirstOfMonth(s.firstDay, page / 2);
    const TimeFields fields = LocalFieldsOf(first);
    const bool left = page % 2 == 0;
    const int days = MonthDayCount(fields.tm_mon, fields.tm_year);
    MonthSpreadPage g = MonthSpreadGeometry(X, Y, s, (fields.tm_wday + 6) % 7, days, left);
    if (s.flags & kCommandFirstRadio) {
      {
        Selected heading(o, r, f[0]);
        if (left) {
          const int x = 2 * g.gridLeft / 5;
          // The top is held at 0, so a grid close to the page's upper edge gets a lower heading
          // strip, not one that starts off the page.
          Text(o, r, Upper(MonthName(fields.tm_mon)), RECT{x, std::max(0, g.gridTop - band), x + 2 * X, g.gridTop},
               DT_NOCLIP | DT_SINGLELINE | DT_VCENTER);
        } else {
          Text(o, r, std::to_string(fields.tm_year + 1900),
               RECT{std::max(0, g.sundayRight - 3 * X), std::max(0, g.gridTop - band), g.sundayRight, g.gridTop},
               DT_NOCLIP | DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
        }
      }
      Selected numbers(o, r, f[2]);
      for (int d = 0; d < days; ++d) {
        const PageDayBox& cell = g.cells[static_cast<std::size_t>(d)];
        if (cell.onPage)
          Text(o, r, std::to_string(d + 1), RECT{cell.left, cell.top - band, cell.left + 30 * X / 100, cell.top},
               DT_NOCLIP | DT_SINGLELINE | DT_BOTTOM);
      }
    }
    if ((options & 0x2) && feeds.haveHolidays)
      for (int d = 0; d < days; ++d) {
        const PageDayBox& cell = g.cells[static_cast<std::size_t>(d)];
        const std::string text = cell.onPage ? HolidayTextForDay(AddDaysTo(first, d), feeds.holidays) : std::string();
        if (!text.empty())
          HolidayBand(o, r, text, RECT{cell.left + indent, cell.top - band, cell.right, cell.top}, f[4], options & 0x2000);
      }
    if (options & 0x1) {
      Selected banners(o, r, f[3]);
      PrintDayBoxBanners(o, r, first, g.cells);
    }
    for (int d = 0; d < days; ++d) {
      const PageDayBox& cell = g.cells[static_cast<std::size_t>(d)];
      if (!cell.onPage || cell.top >= cell.bottom) continue;
      // The entries use the full width of the cell here, without the side margins of the month
      // view pages.
      FillPlannerDay(o, r, AddDaysTo(first, d), {cell.left, cell.top, cell.right, cell.bottom}, options, feeds, dayFonts,
                     false);
    }
  });
}

// ---- previews ----

void PreviewCalendarViewPage(HDC output, HDC reference) {
  // The request has no type of its own; the cast holds because the kinds registered for this
  // writer are started with a view record. A missing request draws nothing.
  const auto* s = static_cast<const CalendarViewPrintSettings*>(JobState().request);
  if (!s) return;
  switch (JobState().jobKind) {
    case kDayViewJob: PrintDayViewPages(output, reference, *s); break;
    case kWeekViewJob: PrintWeekViewPages(output, reference, *s); break;
    case kMonthViewJob: PrintMonthViewPages(output, reference, *s); break;
    default: break;
  }
}

void PreviewCalendarPrintPage(HDC output, HDC reference) {
  // The same for the other three kinds, whose request is a PrintCommandSettings; mixing up the two
  // groups of kinds would read the wrong record.
  const auto* s = static_cast<const PrintCommandSettings*>(JobState().request);
  if (!s) return;
  switch (JobState().jobKind) {
    case kDayCommandJob: PrintCommandDayPages(output, reference, *s); break;
    case kWeekCommandJob: PrintCommandWeekPages(output, reference, *s); break;
    case kMonthCommandJob: PrintCommandMonthPages(output, reference, *s); break;
    default: break;
  }
}

void RegisterCalendarPrintPreviewWriters() {
  // StartPreview calls this before each preview; the flag makes sure each kind is registered once.
  static bool done = false;
  if (done) return;
  done = true;
  for (int kind : {kDayViewJob, kWeekViewJob, kMonthViewJob}) RegisterPreviewWriter(kind, PreviewCalendarViewPage);
  for (int kind : {kDayCommandJob, kWeekCommandJob, kMonthCommandJob}) RegisterPreviewWriter(kind, PreviewCalendarPrintPage);
}

}  // namespace print
