/*
 * Prints the binder spreads, or draws them for the preview, from one set of settings. The two
 * print functions open a PlannerJob, take the resolution from its reference context and let
 * WalkPages call a drawing step page by page, even pages being left halves and odd pages right
 * halves. A step computes the day boxes, lets the banners move their tops, and then fills the
 * boxes of that page with what the store holds for each day. That order matters, since filling
 * starts at the top the banners left. PreviewBinderPage leads to the same functions with the job
 * kind and settings in JobState().
 */
#include "print/feeds/ReportOptions.h"
#include "print/binder/BinderPages.h"

#include <string>

#include "frame/shared/DateHelpers.h"
#include "platform/maker/ZnTime.h"
#include "print/CalendarPrintOptions.h"
#include "print/DayBoxBanners.h"
#include "print/PagePrimitives.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "print/PrintServices.h"
#include "print/planner/PlannerDays.h"
#include "print/planner/PlannerJob.h"
#include "print/planner/PriorityText.h"
#include "print/feeds/DayBlocks.h"
#include "store/StoreKinds.h"

namespace print::binder {

using planner::PlannerJob;

unsigned& BinderWeekOptions() { return WeekViewPrintOptions(); }
unsigned& BinderMonthOptions() { return MonthViewPrintOptions(); }

// Places all seven boxes whichever page is drawn and marks with onPage those that belong to it;
// WeekBanners needs the others too. Sizes are parts of an inch times the resolution, multiplied
// before the division to keep precision. At 600 dpi without offsets Monday starts at x 1380, y 132
// and is 1860 wide and 1080 high, and Tuesday begins 1212 lower.
std::array<DayBox, 7> BinderWeekBoxes(int X, int Y, const BinderPrintSettings& s, bool leftPage) {
  std::array<DayBox, 7> b{};
  const int y0 = Y * s.leftY / 100 + 22 * Y / 100;
  const int y1 = Y * s.rightY / 100 + 22 * Y / 100;
  const int monLeft = X * s.leftX / 100 + 23 * X / 10;
  const int thuLeft = X * s.rightX / 100 + 5 * X / 2;
  for (int d = 0; d < 3; ++d) {
    DayBox& box = b[static_cast<std::size_t>(d)];
    box.left = monLeft;
    box.right = monLeft + 31 * X / 10;
    box.top = y0 + d * 202 * Y / 100;
    box.bottom = box.top + 18 * Y / 10;
    box.onPage = leftPage;
  }
  for (int d = 3; d < 7; ++d) {
    DayBox& box = b[static_cast<std::size_t>(d)];
    box.left = thuLeft;
    box.right = thuLeft + 31 * X / 10;
    const int i = d - 3;
    // Saturday and Sunday get low boxes: at 600 dpi with y1 = 132, Saturday runs from 2556 to 3132
    // and Sunday from 3264 to 3840.
    box.top = i < 3 ? y1 + i * 202 * Y / 100 : y1 + 522 * Y / 100;
    box.bottom = box.top + (i < 2 ? 18 * Y / 10 : 96 * Y / 100);
    box.onPage = !leftPage;
  }
  b[6].left = thuLeft + 8 * X / 10;
  return b;
}

std::array<DayBox, 31> BinderMonthGrid(int X, int Y, const BinderPrintSettings& s, int w0, int days, bool leftPage) {
  std::array<DayBox, 31> cells{};
  const int x0 = leftPage ? X * s.leftX / 100 + 305 * X / 100 : X * s.rightX / 100 + 255 * X / 100;
  const int g0 = (leftPage ? Y * s.leftY / 100 : Y * s.rightY / 100) + 118 * Y / 100;
  for (int d = 0; d < days && d < 31; ++d) {
    const int column = (w0 + d) % 7;
    const int row = (w0 + d) / 7;
    DayBox& c = cells[static_cast<std::size_t>(d)];
    c.onPage = leftPage ? column < 3 : column >= 3;
    const int pageColumn = leftPage ? column : column - 3;
    c.left = x0 + pageColumn * 76 * X / 100;
    // A sixth week goes back to the first row. Day 30 of a month that starts on Sunday has w0 + d
    // = 6 + 29 = 35, thus column 0, row 5, and lands in the first Monday cell. That cell is free,
    // because a month with six weeks here starts on Saturday or Sunday.
    c.top = g0 + (row % 5) * 103 * Y / 100;
    c.right = c.left + 75 * X / 100;
    c.bottom = c.top + 85 * Y / 100;
  }
  return cells;
}

namespace {

// The fonts are made once for the whole job at the given resolution; option 8 is read then too, so
// it holds for all its pages.
struct DayFonts {
  planner::PrintFont banner, holiday, entry, struck, note;
  bool markDone;
  DayFonts(const BinderPrintSettings& s, int dpiY)
      : banner(BinderDeviceFont(s.fonts[kBannerFont], dpiY)),
        holiday(BinderDeviceFont(s.fonts[kHolidayFont], dpiY)),
        entry(BinderDeviceFont(s.fonts[kEntryFont], dpiY)),
        struck(BinderDeviceFont(s.fonts[kEntryFont], dpiY), true),
        note(BinderDeviceFont(s.fonts[kNoteFont], dpiY)),
        markDone(QueryReportOption(8) != 0) {}
};

// A slot is a quarter of an hour: slot 37 is 37 / 4 = 9 hours and 37 % 4 * 15 = 15 minutes,
// "9:15".
std::string TimeText(int slot) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", slot / 4, slot % 4 * 15);
  return text;
}

// One text wrapped in the box from `top`; the new top.
int Block(HDC out, HDC ref, HFONT font, const std::string& text, const DayBox& box, int top) {
  // Empty text or a full box gives top back unchanged, so callers can chain blocks without
  // checking for room; what comes after the box is full is dropped.
  if (text.empty() || top >= box.bottom) return top;
  planner::SelectBoth select(out, ref, font);
  return PrintTextHeight(out, ref, text.c_str(), RECT{box.left, top, box.right, box.bottom}, planner::LineHeight(ref), 0);
}

// A day's holidays (when `holidays`) and entries from the top of its box down.
void FillDay(HDC out, HDC ref, TimeValue day, DayBox box, unsigned options, bool holidays, DayFonts& fonts) {
  const int X = GetDeviceCaps(ref, LOGPIXELSX);
  box.left += X / 40;
  box.right -= X / 40;
  if (box.top >= box.bottom) return;
  // Holidays are read in any case, the lists only if their option asks for them.
  unsigned parts = planner::kReadHolidays;
  if (options & 0x4) parts |= planner::kReadSchedule;
  if (options & 0x8) parts |= planner::kReadCalls;
  if (options & 0x10) parts |= planner::kReadDayList;
  const planner::PlannerDay data = planner::ReadPlannerDay(day, parts);
  int top = box.top;
  if (holidays && (options & 0x2)) top = Block(out, ref, fonts.holiday.Get(), data.holidays, box, top);
  if (options & 0x1000) {
    // Counts only: one line per part that has entries (done ones with option 0x4000).
    auto count = [&](const auto& list, int kind) {
      int n = 0;
      // Of three entries with one done this counts 2, or 3 with option 0x4000.
      for (const auto& e : list) n += !e.done || (options & 0x4000) ? 1 : 0;
      if (n == 0 || top >= box.bottom) return;
      const std::string text = std::to_string(n) + " " + CountLabel(kind);
      if (options & 0x2000) {
        top = Block(out, ref, fonts.entry.Get(), text, box, top);
      } else {
        planner::SelectBoth select(out, ref, fonts.entry.Get());
        const int lh = planner::LineHeight(ref);
        // Without 0x2000 the count stays on one line and is left out unless the whole line fits.
        if (top + lh > box.bottom) return;
        PrintDrawText(out, ref, text.c_str(), static_cast<int>(text.size()), RECT{box.left, top, box.right, top + lh},
                      kSingleLineFormat);
        top += lh;
      }
    };
    if ((options & 0x4) && data.scheduleUsable) count(data.timed, store::kScheduleKind);
    if ((options & 0x8) && data.callsUsable) count(data.calls, store::kCallsKind);
    if ((options & 0x10) && data.dayListUsable) count(data.dayList, store::kDayListKind);
    return;
  }
  auto entry = [&](const planner::PlannerEntry& e, const std::string& lead) {
    // Striking out needs both a done entry and the option read in DayFonts. The lead and the
    // subject are one text and wrap together; the note follows below in its own font.
    top = Block(out, ref, e.done && fonts.markDone ? fonts.struck.Get() : fonts.entry.Get(), lead + e.subject, box, top);
    if (!e.note.empty()) top = Block(out, ref, fonts.note.Get(), e.note, box, top);
  };
  if ((options & 0x4) && data.scheduleUsable)
    for (const auto& e : data.timed) entry(e, TimeText(e.startSlot) + " ");
  if ((options & 0x8) && data.callsUsable)
    for (const auto& e : data.calls) entry(e, "");
  if ((options & 0x10) && data.dayListUsable)
    for (const auto& e : data.dayList) {
      const std::string p = planner::PriorityText(e.priorityLetter, e.priorityDigit);
      entry(e, p.empty() ? "" : p + " ");
    }
}

// The week's period banners across the page's boxes. The other page's slots copy boxes of this
// page so that rows change where the paper's do: on the left page Thursday takes Monday's rows;
// on the right page Monday, Tuesday and Wednesday take Thursday's, Friday's and Saturday's top
// with Sunday's bottom.
void WeekBanners(HDC out, HDC ref, TimeValue monday, std::array<DayBox, 7>& boxes, bool leftPage, DayFonts& fonts) {
  std::vector<PageDayBox> banner(7);
  for (int d = 0; d < 7; ++d) {
    const DayBox& b = boxes[static_cast<std::size_t>(d)];
    banner[static_cast<std::size_t>(d)] = {b.left, b.right, b.top, b.bottom, b.onPage};
  }
  if (leftPage) {
    for (int d = 3; d < 7; ++d) {
      banner[static_cast<std::size_t>(d)].top = boxes[0].top;
      banner[static_cast<std::size_t>(d)].bottom = boxes[0].bottom;
    }
  } else {
    banner[0].top = boxes[3].top, banner[0].bottom = boxes[3].bottom;
    banner[1].top = boxes[4].top, banner[1].bottom = boxes[4].bottom;
    banner[2].top = boxes[5].top, banner[2].bottom = boxes[6].bottom;
  }
  planner::SelectBoth select(out, ref, fonts.banner.Get());
  // All seven days go in one call. The tops it leaves in the list say where entries may begin, and
  // the loop below copies them to the boxes of this page.
  PrintDayBoxBanners(out, ref, monday, banner);
  for (int d = 0; d < 7; ++d)
    if (boxes[static_cast<std::size_t>(d)].onPage) boxes[static_cast<std::size_t>(d)].top = banner[static_cast<std::size_t>(d)].top;
}

// Adds calendar days, not 24-hour steps, so the hour survives a change to or from daylight time.
// ZnMakeTime carries an overflowing day over: 30 January plus 3 is day 33, which becomes 2
// February.
TimeValue AddDays(TimeValue day, int n) {
  TimeFields f = planner::FieldsOf(day);
  f.tm_mday += n;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

TimeValue MondayOf(TimeValue day) {
  TimeFields f = planner::FieldsOf(day);
  f.tm_sec = f.tm_min = f.tm_hour = 0;
  // Weekdays count from Sunday = 0, so Sunday goes back 6 days and Wednesday (3) goes back 2.
  f.tm_mday -= f.tm_wday == 0 ? 6 : f.tm_wday - 1;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

// Walks `pages` pages; `draw(page)` draws one. Handles printing and the preview.
template <typename Draw>
void WalkPages(PlannerJob& job, int pages, Draw draw) {
  // Pages are drawn in rising order, which the week printing relies on; a false EndPage ends the
  // run early.
  for (int page = 0; page < pages; ++page) {
    job.BeginPage();
    draw(page);
    if (!job.EndPage(page + 1 == pages)) break;
  }
}

}  // namespace

void PrintBinderWeekPages(HDC output, HDC reference, const BinderPrintSettings& s) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC out = job.Out(), ref = job.Ref();
  const int X = GetDeviceCaps(ref, LOGPIXELSX) & 0xFFFF, Y = GetDeviceCaps(ref, LOGPIXELSY) & 0xFFFF;
  const TimeValue first = MondayOf(s.firstDay), last = MondayOf(s.lastDay);
  int weeks = 1;
  // Counts the Mondays from first to last, both included, up to 60 * 53. A range from a Wednesday
  // to the Tuesday after it has two, which makes four pages.
  for (TimeValue m = first; m < last && weeks < 60 * 53; m = AddDays(m, 7)) ++weeks;
  DayFonts fonts(s, Y);
  TimeValue monday = first;
  WalkPages(job, 2 * weeks, [&](int page) {
    // Moves on only at a left page, so both halves of a spread show the same week.
    if (page > 0 && page % 2 == 0) monday = AddDays(monday, 7);
    const bool left = page % 2 == 0;
    auto boxes = BinderWeekBoxes(X, Y, s, left);
    if (BinderWeekOptions() & 0x1) WeekBanners(out, ref, monday, boxes, left, fonts);
    for (int d = 0; d < 7; ++d)
      if (boxes[static_cast<std::size_t>(d)].onPage)
        FillDay(out, ref, AddDays(monday, d), boxes[static_cast<std::size_t>(d)], BinderWeekOptions(), true, fonts);
  });
}

void PrintBinderMonthPages(HDC output, HDC reference, const BinderPrintSettings& s) {
  PlannerJob job(output, reference);
  if (!job.Started()) return;
  HDC out = job.Out(), ref = job.Ref();
  const int X = GetDeviceCaps(ref, LOGPIXELSX) & 0xFFFF, Y = GetDeviceCaps(ref, LOGPIXELSY) & 0xFFFF;
  const TimeFields a = planner::FieldsOf(s.firstDay), b = planner::FieldsOf(s.lastDay);
  // Month numbers start at 0: November to the next February gives 12 + 1 - 10 + 1 = 4. The days of
  // the range do not matter, as whole months print.
  const int months = (b.tm_year - a.tm_year) * 12 + b.tm_mon - a.tm_mon + 1;
  if (months <= 0) return;
  DayFonts fonts(s, Y);
  planner::PrintFont holidayFont(BinderDeviceFont(s.fonts[kHolidayFont], Y));
  WalkPages(job, 2 * months, [&](int page) {
    TimeFields f = a;
    f.tm_mday = 1;
    f.tm_mon += page / 2;
    f.tm_sec = f.tm_min = f.tm_hour = 0;
    f.tm_isdst = -1;
    // ZnMakeTime also corrects f in place: month 12 becomes January of the next year, and tm_wday
    // is set. The day count and w0 below depend on that.
    const TimeValue firstOfMonth = ZnMakeTime(&f);
    const int days = MonthDayCount(f.tm_mon, f.tm_year);
    const int w0 = (f.tm_wday + 6) % 7;
    const bool left = page % 2 == 0;
    auto cells = BinderMonthGrid(X, Y, s, w0, days, left);
    if (BinderMonthOptions() & 0x1) {
      std::vector<PageDayBox> banner(static_cast<std::size_t>(days));
      for (int d = 0; d < days; ++d) {
        const DayBox& c = cells[static_cast<std::size_t>(d)];
        banner[static_cast<std::size_t>(d)] = {c.left, c.right, c.top, c.bottom, c.onPage};
      }
      planner::SelectBoth select(out, ref, fonts.banner.Get());
      PrintDayBoxBanners(out, ref, firstOfMonth, banner);
      for (int d = 0; d < days; ++d) cells[static_cast<std::size_t>(d)].top = banner[static_cast<std::size_t>(d)].top;
    }
    for (int d = 0; d < days; ++d) {
      const DayBox& cell = cells[static_cast<std::size_t>(d)];
      if (!cell.onPage) continue;
      const TimeValue day = AddDays(firstOfMonth, d);
      // Holidays go in the band above the cell.
      if (BinderMonthOptions() & 0x2) {
        const planner::PlannerDay data = planner::ReadPlannerDay(day, planner::kReadHolidays);
        // The band is a fifth of an inch high and starts a fifth of an inch in. FillDay is then
        // told to leave the holidays out, so that they do not print twice.
        DayBox band{cell.left + X / 5, cell.right, cell.top - Y / 5, cell.top, true};
        Block(out, ref, holidayFont.Get(), data.holidays, band, band.top);
      }
      FillDay(out, ref, day, cell, BinderMonthOptions(), false, fonts);
    }
  });
}

void PreviewBinderPage(HDC output, HDC reference) {
  // request carries no type, so it must point at live BinderPrintSettings whenever the job kind is
  // one of the binder's.
  const auto* s = static_cast<const BinderPrintSettings*>(JobState().request);
  if (!s) return;
  if (JobState().jobKind == kBinderWeekJob) PrintBinderWeekPages(output, reference, *s);
  if (JobState().jobKind == kBinderMonthJob) PrintBinderMonthPages(output, reference, *s);
}

void RegisterBinderPreviewWriters() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPreviewWriter(kBinderWeekJob, PreviewBinderPage);
  RegisterPreviewWriter(kBinderMonthJob, PreviewBinderPage);
}

}  // namespace print::binder
