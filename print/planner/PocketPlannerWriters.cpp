/*
 * Prints planner pages for the days of a record's range, either as one to three equal panels side
 * by side or as a fixed two-column page. Both writers open a job, measure title and entry rows on
 * the reference context, then hand WalkDays a callback that draws one page. WalkDays reads a day's
 * data once and, with continuation on, keeps calling back with an array of panel states, so a
 * panel resumes where its last page stopped. What the schedule carries over is kept outside that
 * array and is cleared at the start of each day.
 */
#include "print/planner/PocketPlannerWriters.h"

#include <algorithm>
#include <array>
#include <optional>

#include "print/PagePrimitives.h"
#include "print/PrintJob.h"
#include "print/planner/PlannerDays.h"
#include "print/planner/PlannerJob.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerHeader.h"
#include "print/planner/PocketPlannerPanels.h"

namespace print::planner {

namespace {

struct RunFonts {
  PrintFont dayNumber, weekday, monthYear, monthCalendar, title, entry, struck;
  // entry and struck are both built from the kEntryFont slot, so a change to that font reaches
  // open and struck entries alike.
  explicit RunFonts(const PlannerPageRecord& r)
      : dayNumber(r.fonts[kDayNumberFont]),
        weekday(r.fonts[kWeekdayFont]),
        monthYear(r.fonts[kMonthYearFont]),
        monthCalendar(r.fonts[kMonthCalendarFont]),
        title(r.fonts[kPanelTitleFont]),
        entry(r.fonts[kEntryFont]),
        struck(r.fonts[kEntryFont], true) {}
  HeaderFonts Header() const { return {dayNumber.Get(), weekday.Get(), monthYear.Get(), monthCalendar.Get(), entry.Get()}; }
};

// Page layouts divide by this height, so it is kept at 1 or more.
int RowHeight(HDC ref, HFONT font) {
  SelectBoth select(ref, ref, font);
  return std::max(1, LineHeight(ref));
}

// The default branch stands for the to-do panel here, in Usable and in DrawPanel; a new content
// value has to be added to all three.
unsigned PartsFor(int content) {
  switch (content) {
    case kSchedulePanel: return kReadSchedule;
    case kCallsPanel: return kReadCalls;
    case kDayListPanel: return kReadDayList;
    default: return kReadToDo;
  }
}

// One day's data and its laid-out schedule.
struct DayData {
  PlannerDay day;
  std::vector<ScheduleLine> lines;
  bool Usable(int content) const {
    switch (content) {
      case kSchedulePanel: return day.scheduleUsable;
      case kCallsPanel: return day.callsUsable;
      case kDayListPanel: return day.dayListUsable;
      default: return day.toDoUsable;
    }
  }
};

// Holidays are read whatever the panels need, because the page header prints them. Without a
// usable schedule, lines stays empty.
DayData ReadDay(TimeValue value, unsigned parts, unsigned options) {
  DayData d{ReadPlannerDay(value, parts | kReadHolidays), {}};
  if (d.day.scheduleUsable) {
    const bool withDone = (options & kDoneEntries) != 0;
    d.lines = LayoutScheduleLines(d.day.timed, GridSlots(PlannerScheduleGrid()), true,
                                  [withDone](const TimedEntry& e) { return withDone || !e.done; });
  }
  return d;
}

// Draws one panel; an unusable feed counts as finished, so that no day's pages go on forever.
int DrawPanel(int content, const PanelArgs& args, const DayData& data, int state) {
  if (!data.Usable(content)) return kPanelDone;
  switch (content) {
    case kSchedulePanel: return DrawPocketPlannerSchedulePanel(args, data.lines, state);
    case kCallsPanel: return DrawPocketPlannerCallsPanel(args, data.day, state);
    case kDayListPanel: return DrawPocketPlannerDayListPanel(args, data.day, state);
    default: return DrawPocketPlannerToDoPanel(args, data.day, state);
  }
}

// Draws only the left and top edges by default, so neighbouring panels share one line; the last
// panel of a row asks for the right edge too. On pages that are not being drawn the panels still
// run to advance their states, and just these lines are skipped.
void Rules(HDC out, const RECT& panel, bool rightEdge) {
  if (!Drawing()) return;
  PrintVLine(out, panel.top, panel.bottom, panel.left, 1);
  PrintHLine(out, panel.left, panel.right, panel.top, 1);
  if (rightEdge) PrintVLine(out, panel.top, panel.bottom, panel.right, 1);
}

// Walks the days and their pages; `page(day, states)` draws one page and updates the states.
template <std::size_t N, typename Page>
void WalkDays(PlannerJob& job, const PlannerPageRecord& record, unsigned parts, std::array<int, N> initial, Page page) {
  const unsigned options = Options(record);
  const TimeValue last = LastDay(record);
  for (TimeValue day = FirstDay(record); day <= last; day = NextDay(day)) {
    // Must come before the day's first page, or text left over from the previous day would count
    // as this day's.
    ClearScheduleCarried();
    std::array<int, N> states = initial;
    const DayData data = ReadDay(day, parts, options);
    const TimeFields fields = FieldsOf(day);
    for (;;) {
      // Both values are taken before drawing, to tell afterwards whether the page made progress.
      // The carried bytes are compared separately because a long schedule text can shrink while
      // the states stay the same.
      const std::array<int, N> before = states;
      const std::size_t carriedBefore = ScheduleCarriedBytes();
      job.BeginPage();
      page(data, fields, states);
      const bool allDone = std::all_of(states.begin(), states.end(), [](int s) { return s == kPanelDone; });
      // A page that moved nothing on (margins or a header leaving no row) ends the day.
      const bool stuck = states == before && ScheduleCarriedBytes() >= carriedBefore;
      // Without kContinue a day gets exactly one page, even when panels have more to show.
      const bool dayEnds = !(options & kContinue) || allDone || stuck;
      // The job has to know about the last page when that page ends, so the end of the range is
      // tested here and not by the outer loop.
      const bool lastPage = NextDay(day) > last && dayEnds;
      if (!job.EndPage(lastPage)) return;
      if (dayEnds) break;
    }
  }
}

}  // namespace

// These compare the raw two-bit fields: left is bits 0-1, right bits 2-3, middle bits 4-5. For
// 0x11, left and middle are both 1 and the result is 1; for 0x21 they are 1 and 2 and it is 0.
int SameContentLeftMiddle(unsigned o) { return (o & 0x3) == ((o >> 4) & 0x3); }
int SameContentLeftRight(unsigned o) { return (o & 0x3) == ((o >> 2) & 0x3); }
int SameContentMiddleRight(unsigned o) { return ((o >> 4) & 0x3) == ((o >> 2) & 0x3); }

// Margins are hundredths of an inch: 50 at 600 dpi gives 300 pixels. The 2 pixels taken off the
// right and bottom leave room for rules drawn on the panel's right edge.
RECT PocketPlannerPageArea(HDC ref, const PlannerPageRecord& r) {
  const int dx = GetDeviceCaps(ref, LOGPIXELSX), dy = GetDeviceCaps(ref, LOGPIXELSY);
  return RECT{dx * Margin(r, 0) / 100, dy * Margin(r, 2) / 100, GetDeviceCaps(ref, HORZRES) - dx * Margin(r, 1) / 100 - 2,
              GetDeviceCaps(ref, VERTRES) - dy * Margin(r, 3) / 100 - 2};
}

void WritePocketPlannerPanelPages(HDC output, HDC reference, PlannerPageRecord& record) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC out = job.Out(), ref = job.Ref();
  const unsigned o = Options(record);
  // With two panels the second one uses the right slot but takes its content from bits 4-5, which
  // belong to the middle slot when there are three.
  const int n = (o & kFormatBits) == 0x40 ? 2 : (o & kFormatBits) == 0x80 ? 3 : 1;
  // Slots left, middle, right and their contents.
  const std::array<int, 3> content{static_cast<int>(o & 0x3), n == 3 ? static_cast<int>((o >> 4) & 0x3) : -1,
                                   n == 3 ? static_cast<int>((o >> 2) & 0x3) : n == 2 ? static_cast<int>((o >> 4) & 0x3) : -1};
  unsigned parts = 0;
  for (int c : content)
    if (c >= 0) parts |= PartsFor(c);
  RunFonts fonts(record);
  const RECT area = PocketPlannerPageArea(ref, record);
  const int T = RowHeight(ref, fonts.title.Get()), E = RowHeight(ref, fonts.entry.Get());
  // Absent slots start as kPanelDone; starting them at 0 would keep the all-done test from ever
  // succeeding.
  const std::array<int, 3> initial{0, n == 3 ? 0 : kPanelDone, n >= 2 ? 0 : kPanelDone};
  WalkDays(job, record, parts, initial, [&](const DayData& data, const TimeFields& fields, std::array<int, 3>& states) {
    // The division drops up to n - 1 pixels: a width of 1000 gives three panels of 333. The header
    // is given n * w so that it ends flush with them.
    const int w = (area.right - area.left) / n;
    int panelTop = area.top;
    if (o & kHeader) {
      const int bottom = DrawPocketPlannerPageHeader(out, ref, RECT{area.left, area.top, area.left + n * w, area.bottom}, fields,
                                                     fonts.Header(), data.day.holidays.c_str());
      // A negative result leaves the panels at the top of the page area.
      if (bottom >= 0) panelTop = bottom;
    }
    // Cuts the panel to a title and whole entry rows. With panelTop 100, T 40, E 30 and
    // area.bottom 1000, 28 rows fit and the panel ends at 980.
    const int panelBottom = panelTop + T + E * std::max(0, (area.bottom - panelTop - T) / E);
    PanelArgs args{out, ref, {}, fonts.title.Get(), fonts.entry.Get(), fonts.struck.Get(), o};
    int x = area.left;
    std::optional<int> lastSlot;
    for (int slot = 0; slot < 3; ++slot) {
      if (content[static_cast<std::size_t>(slot)] < 0) continue;
      args.rect = RECT{x, panelTop, x + w, panelBottom};
      const int c = content[static_cast<std::size_t>(slot)];
      // If left and middle share a content and left stops at state 12, middle starts at 12; when
      // middle stops at 25, left gets 25 for the next page.
      states[static_cast<std::size_t>(slot)] = DrawPanel(c, args, data, states[static_cast<std::size_t>(slot)]);
      // Slots of one content share their state: they read as newspaper columns.
      for (int other = 0; other < 3; ++other)
        if (other != slot && content[static_cast<std::size_t>(other)] == c)
          states[static_cast<std::size_t>(other)] = states[static_cast<std::size_t>(slot)];
      Rules(out, args.rect, false);
      lastSlot = slot;
      x += w;
    }
    if (lastSlot) Rules(out, args.rect, true);
  });
}

void WritePocketPlannerFixedPages(HDC output, HDC reference, PlannerPageRecord& record) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC out = job.Out(), ref = job.Ref();
  const unsigned o = Options(record);
  RunFonts fonts(record);
  const RECT area = PocketPlannerPageArea(ref, record);
  const int T = RowHeight(ref, fonts.title.Get()), E = RowHeight(ref, fonts.entry.Get());
  // States: day list, calls, schedule.
  WalkDays(job, record, kReadSchedule | kReadCalls | kReadDayList, std::array<int, 3>{0, 0, 0},
           [&](const DayData& data, const TimeFields& fields, std::array<int, 3>& states) {
             const int half = (area.right - area.left) / 2;
             int H = area.top;
             if (o & kHeader) {
               const int bottom = DrawPocketPlannerPageHeader(out, ref, RECT{area.left, area.top, area.left + half, area.bottom},
                                                              fields, fonts.Header(), data.day.holidays.c_str());
               if (bottom >= 0) H = bottom;
             }
             // The edges lie on one row grid counted from area.top, so rows line up across both
             // columns. With top 0, bottom 1000, T 40, E 30 and the header ending at H = 200, U is
             // 1000 and M, the end of the day list, is 580.
             const int U = area.top + T + E * std::max(0, (area.bottom - area.top - T) / E);
             const int M = area.top + T + E * std::max(0, ((U + H) / 2 - area.top - T) / E);
             // Panel tops are counted back from their bottoms in whole rows, leaving any spare
             // space above. In the same example the day list starts at 210 with 11 rows and the
             // calls at 600 with 12.
             const int upperTop = M - T - E * std::max(0, (M - H - T) / E);
             const int lowerTop = U - T - E * std::max(0, (U - M - T) / E);
             PanelArgs args{out, ref, RECT{area.left, upperTop, area.left + half, M}, fonts.title.Get(), fonts.entry.Get(),
                            fonts.struck.Get(), o};
             states[0] = DrawPanel(kDayListPanel, args, data, states[0]);
             Rules(out, args.rect, false);
             args.rect = RECT{area.left, lowerTop, area.left + half, U};
             states[1] = DrawPanel(kCallsPanel, args, data, states[1]);
             Rules(out, args.rect, false);
             // The schedule starts at area.top, not below the header, which spans just the left
             // column.
             args.rect = RECT{area.left + half, area.top, area.left + 2 * half, U};
             states[2] = DrawPanel(kSchedulePanel, args, data, states[2]);
             Rules(out, args.rect, true);
           });
}

}  // namespace print::planner
