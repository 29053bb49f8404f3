/*
 * Prints one page per day by placing the day's entries into the row positions that MakeDeskLayout
 * returns. WriteDeskPages serves both families: it prepares fonts and layout once, then reads each
 * day and passes its schedule to DrawSchedule and its calls and list to DrawLines. A print job
 * runs through the whole range, while a preview skips ahead to the page shown, draws that day and
 * stops. Entries that find no row on the paper are left out rather than carried to another page.
 */
#include "print/feeds/ReportOptions.h"
#include "print/planner/DeskPlannerWriters.h"

#include <algorithm>

#include "print/PagePrimitives.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/planner/DeskPlannerLayouts.h"
#include "print/planner/PlannerDays.h"
#include "print/planner/PlannerJob.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PriorityText.h"

namespace print::planner {

namespace {

// The handles come from the PrintFont objects in WriteDeskPages, which must outlive this struct.
// Done entries get the struck font only when markDone is set.
struct DeskFonts {
  HFONT plain, struck;
  bool markDone;
  HFONT For(bool done) const { return done && markDone ? struck : plain; }
};

// Lines and paper rows are paired by position, and the shorter of the two sets the limit. Up to
// three entries share a line side by side.
void DrawSchedule(HDC out, HDC ref, const DeskArea& area, const std::vector<ScheduleLine>& lines, const DeskFonts& fonts) {
  const int count = static_cast<int>(std::min(lines.size(), area.rowTops.size()));
  const int x1 = area.left, x2 = area.right;
  for (int j = 0; j < count; ++j) {
    const ScheduleLine& line = lines[static_cast<std::size_t>(j)];
    for (int k = 0; k < 3; ++k) {
      const ScheduleRow& row = line.rows[static_cast<std::size_t>(k)];
      if (!row.entry || row.entry->subject.empty()) continue;
      const int top = area.rowTops[static_cast<std::size_t>(j)];
      const int s = row.blockLines;
      // A block ends at the top of the row after it, or at the area's end when it reaches the last
      // row: with 40 rows, row 38 and 2 lines give 40, so the end is used.
      const int bottom = j + s >= count ? area.end : area.rowTops[static_cast<std::size_t>(j + s)];
      // The three digits are the number of columns, the first column and the columns spanned. Code
      // 321 in an area 300 wide runs from 100 to 200. The max keeps a code below 100 from dividing
      // by zero.
      const int h = row.code / 100, t = row.code / 10 % 10, u = row.code % 10;
      int left = x1 + (t - 1) * (x2 - x1) / std::max(1, h);
      int right = left + u * (x2 - x1) / std::max(1, h);
      // When the first entry already spans two of the three columns, the second would overlap it,
      // so it moves to the last third: 200 to 300 in an area 300 wide.
      if (h == 3 && t == 2 && k == 1 && line.rows[0].entry && line.rows[0].code % 10 == 2) {
        left = x1 + 2 * (x2 - x1) / 3;
        right = left + (x2 - x1) / 3;
      }
      SelectBoth font(out, ref, fonts.For(row.entry->done));
      if (Drawing()) {
        PrintVLine(out, top, bottom, left, 1);
        PrintVLine(out, top, bottom, right, 1);
        PrintWrappedLines(out, ref, row.entry->subject.c_str(), RECT{left, top, right, bottom}, 0);
      }
    }
  }
}

// One item per row, and items beyond the last row are dropped. priorities is indexed along with
// items, so it must be at least as long; an empty string prints nothing.
void DrawLines(HDC out, HDC ref, const DeskArea& area, const std::vector<const PlannerEntry*>& items,
               const std::vector<std::string>& priorities, const DeskFonts& fonts) {
  std::size_t row = 0;
  for (std::size_t i = 0; i < items.size() && row < area.rowTops.size(); ++i, ++row) {
    const int top = area.rowTops[row];
    const int bottom = row + 1 < area.rowTops.size() ? area.rowTops[row + 1] : area.end;
    SelectBoth font(out, ref, fonts.For(items[i]->done));
    if (!Drawing()) continue;
    if (!priorities[i].empty())
      PrintDrawText(out, ref, priorities[i].c_str(), -1, RECT{area.priorityLeft, top, area.left, bottom},
                    DT_CENTER | kSingleLineFormat);
    PrintDrawText(out, ref, items[i]->subject.c_str(), -1, RECT{area.left, top, area.right, bottom}, kSingleLineFormat);
  }
}

void WriteDeskPages(HDC output, HDC reference, PlannerPageRecord& record, int kind) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC out = job.Out(), ref = job.Ref();
  const int index = record.words[0];
  // The fallback to 0 comes before the fonts are indexed, so font and layout always belong
  // together.
  const int layoutIndex = index < DeskLayoutCount(kind) ? index : 0;
  const LOGFONTA& lf = record.fonts[static_cast<std::size_t>(layoutIndex)];
  PrintFont plain(lf), struck(lf, true);
  const DeskFonts fonts{plain.Get(), struck.Get(), QueryReportOption(8) != 0};
  const DeskLayout layout = MakeDeskLayout(kind, layoutIndex, GetDeviceCaps(ref, LOGPIXELSX), GetDeviceCaps(ref, LOGPIXELSY),
                                           HorizontalOffset(record), VerticalOffset(record));
  TimeValue day = FirstDay(record);
  const TimeValue last = LastDay(record);
  // Preview page n is the n-th day, so page 3 steps two days past the first. A page beyond the
  // range leaves the loop below without a pass.
  if (!job.Printing()) {
    for (int n = 1; n < JobState().pageShown; ++n) day = NextDay(day);
    JobState().drawPage = 1;
  }
  for (; day <= last; day = NextDay(day)) {
    job.BeginPage();
    // Calls are read only for layouts that have rows for them.
    const PlannerDay data =
        ReadPlannerDay(day, kReadSchedule | kReadDayList | (layout.calls.present ? unsigned{kReadCalls} : 0u));
    if (data.scheduleUsable) {
      const auto lines = LayoutScheduleLines(data.timed, layout.shownSlots, false, {});
      DrawSchedule(out, ref, layout.schedule, lines, fonts);
    }
    if (layout.calls.present && data.callsUsable) {
      // The pointers refer to entries inside data, so the list must not outlive this day's pass.
      std::vector<const PlannerEntry*> items;
      for (const CallEntry& c : data.calls)
        if (!c.subject.empty()) items.push_back(&c);
      DrawLines(out, ref, layout.calls, items, std::vector<std::string>(items.size()), fonts);
    }
    if (data.dayListUsable) {
      std::vector<const PlannerEntry*> items;
      std::vector<std::string> priorities;
      // Entries without a subject are skipped in both lists at once, which keeps the priorities
      // aligned and leaves no blank rows.
      for (const ListItem& it : data.dayList)
        if (!it.subject.empty()) {
          items.push_back(&it);
          priorities.push_back(PriorityText(it.priorityLetter, it.priorityDigit));
        }
      DrawLines(out, ref, layout.dayList, items, priorities, fonts);
    }
    // A preview draws a single page. The total becomes known only when that page is the last day,
    // and then equals its number.
    if (!job.Printing()) {
      if (NextDay(day) > last) JobState().pageCount = JobState().pageShown;
      break;
    }
    // A false result from EndPage ends the run, and the remaining days are not printed.
    if (!job.EndPage(false)) break;
  }
}

}  // namespace

void WriteSixLayoutPlannerPages(HDC output, HDC reference, PlannerPageRecord& record) {
  WriteDeskPages(output, reference, record, kSixLayoutKind);
}

void WriteThreeLayoutPlannerPages(HDC output, HDC reference, PlannerPageRecord& record) {
  WriteDeskPages(output, reference, record, kThreeLayoutKind);
}

}  // namespace print::planner
