/*
 * Prints the week and month views, one page per week, two weeks, six weeks or month, to a printer
 * or into the print preview. PrintGlanceStyle scales the style's fonts and calls PrintGlancePages,
 * which draws each page from the outside in: title, heading, small calendars or pictures, footer,
 * then a grid. The grid function hands back one free area per day; period banners lower the tops
 * of these areas, and DrawDays fills what remains. Two device contexts run through everything:
 * drawing goes to the output while text is measured on the reference, so both need the same font
 * selected.
 */
#include "glance/GlancePrinting.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "glance/PcxDrawing.h"
#include "glance/PeriodBannerDrawing.h"
#include "glance/PrintMonthBox.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/GlanceIds.h"
#include "glance/rules/PcxPicture.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ui/IntlPrint.h"
#include "print/CalendarPrintOptions.h"
#include "print/DcBlockCanvas.h"
#include "print/PagePrimitives.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "print/feeds/PeriodFeeds.h"
#include "print/feeds/ReportOptions.h"
#include "store/StoreFile.h"

namespace glance {

namespace {

// Copies of the views' settings for the preview writers; these values serve until
// SetGlancePrintSettings replaces them.
GlanceViewSettings g_week{kWeekViewKind, 0x401F, 0};
GlanceViewSettings g_month{kMonthViewKind, 0x401F, 0};

// The free area of each day of a page, as the grid leaves it.
struct DayArea {
  // Device units. The top moves down as banners and then text blocks use up the day; once it
  // reaches the bottom the day is full.
  int left = 0, right = 0, top = 0, bottom = 0;
};

// Owns the fonts of one print run and deletes them at its end. Copying is ruled out because two
// owners would delete the same handles. A slot with height 0 stays null, and Select then leaves
// the current font in place.
struct PageFonts {
  std::array<HFONT, kStyleFontSlots> fonts{};
  HFONT struck = nullptr;
  HFONT calendarTitle = nullptr;  // the small calendars' titles: slot 2 bold and a point larger
  PageFonts(const GlcPrintStyle& style, int entrySlot, int dpiY) {
    for (int i = 0; i < kStyleFontSlots; ++i) fonts[i] = Make(style.fonts[i], false);
    struck = Make(style.fonts[entrySlot], true);
    StyleFont title = style.fonts[2];
    // The height is turned into whole points, raised by one and turned back. At 300 dpi a height
    // of 33 gives (150 + 2376) / 300 = 8 points, so the title gets (300 * 9 + 36) / 72 = 38.
    if (title.height != 0 && dpiY > 0) {
      const int points = (dpiY / 2 + std::abs(title.height) * 72) / dpiY;
      title.height = (dpiY * (points + 1) + 36) / 72;
    }
    title.weight = 700;
    calendarTitle = Make(title, false);
  }
  ~PageFonts() {
    for (HFONT f : fonts)
      if (f) DeleteObject(f);
    if (struck) DeleteObject(struck);
    if (calendarTitle) DeleteObject(calendarTitle);
  }
  PageFonts(const PageFonts&) = delete;
  PageFonts& operator=(const PageFonts&) = delete;
  static HFONT Make(const StyleFont& f, bool strike) {
    if (f.height == 0) return nullptr;
    return CreateFontA(f.height, 0, 0, 0, f.weight >= 700 ? 700 : 400, f.italic, 0, strike ? 1 : 0, f.charSet, 0, 0, 0,
                       0, f.face.c_str());
  }
};

// The footer cut to what fits beside the date at the right edge (the wider of the date printed
// and a short date, and a blank between), so that it never runs into the date.
std::string FooterThatFits(HDC dc, const std::string& footer, int width, const std::string& date) {
  // Measures with the font selected in dc, so the footer font must be selected first. With 2000
  // units, a date of 160, a sample of 150 and a blank of 20, the footer gets 1820. An empty date
  // means none is printed, and the footer may use the full width.
  if (!date.empty()) {
    SIZE shown{}, sample{}, blank{};
    GetTextExtentPoint32A(dc, date.c_str(), static_cast<int>(date.size()), &shown);
    GetTextExtentPoint32A(dc, "95/01/01", 8, &sample);
    GetTextExtentPoint32A(dc, "  ", 2, &blank);
    width -= std::max(shown.cx, sample.cx) + blank.cx;
  }
  return footer.substr(0, static_cast<std::size_t>(IntlFitChars(dc, footer.c_str(), width)));
}

// Line height of the font now selected in dc; callers select first and measure after. They pass
// the reference context, so that a preview breaks its page where the printer would.
int LineOf(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

// Without DT_NOPREFIX an ampersand in a heading or a name would turn into an underline.
void Text(HDC out, HDC ref, const std::string& text, RECT rc, UINT format) {
  print::PrintDrawText(out, ref, text.c_str(), static_cast<int>(text.size()), rc, format | DT_NOPREFIX);
}

std::string Weekday(int w) {
  char name[128] = {};
  // Brings any number into 0 to 6, so callers may count past the week: 12 gives 5 and 7 gives 0.
  IntlWeekdayName(name, ((w % 7) + 7) % 7, sizeof name);
  return name;
}

std::string FormatDate(const CivilDate& d, UINT style) {
  char buffer[INTL_DATE_TEXT_MAX] = {};
  // Noon keeps the date right on days when the clock changes, as an hour either way cannot leave
  // the day.
  IntlFormatDateTime(buffer, LocalMidnightOf(d) + 12 * 3600, style);
  return buffer;
}

void Select(HDC out, HDC ref, HFONT font) {
  if (!font) return;
  SelectObject(out, font);
  // When printing, both contexts are the same one and a single selection is enough.
  if (ref != out) SelectObject(ref, font);
}

// Two weeks per page: two columns of seven rows, the weekday names between them.
void TwoWeekGrid(HDC out, HDC ref, RECT g, const CivilDate& start, const PageFonts& f, std::vector<DayArea>& days) {
  const int L = g.left, T = g.top, R = g.right, B = g.bottom;
  // The width is rounded down to an even number, so that the middle M splits it exactly: 1001
  // units become 1000.
  const int RH = (B - T) / 7, R2 = L + ((R - L) / 2) * 2;
  Select(out, ref, f.fonts[4]);
  SIZE wed{};
  // The width of weekday 3's name sets the width of all seven name boxes.
  const std::string wedName = Weekday(3);
  GetTextExtentPoint32A(ref, wedName.c_str(), static_cast<int>(wedName.size()), &wed);
  const int C = std::max(1, GetDeviceCaps(ref, LOGPIXELSX) / 60), M = (L + R2) / 2;
  // Rows are named from weekday 0 on, so names and dates agree only when start falls on that
  // weekday.
  for (int i = 0; i < 7; ++i) Text(out, ref, Weekday(i), {L, T + i * RH, R2, T + i * RH + wed.cy}, DT_CENTER);
  Select(out, ref, f.fonts[5]);
  print::PrintVLine(out, T, T + 7 * RH, L, 1);
  print::PrintVLine(out, T, T + 7 * RH, R2, 1);
  for (int k = 0; k <= 7; ++k) print::PrintHLine(out, L, R2, T + k * RH, 1);
  const int label = LineOf(ref);
  for (int i = 0; i < 7; ++i) {
    // The name box is centred on M: with M = 500, a name width of 80 and C = 5 it runs from 455 to
    // 545. Below it, two lines C to each side of M separate the columns.
    const int top = T + i * RH, x1 = M - wed.cx / 2 - C, x2 = x1 + wed.cx + 2 * C;
    print::PrintVLine(out, top, top + wed.cy, x1, 1);
    print::PrintVLine(out, top, top + wed.cy, x2, 1);
    print::PrintHLine(out, x1, x2, top + wed.cy, 1);
    print::PrintVLine(out, top + wed.cy, top + RH, M - C, 1);
    print::PrintVLine(out, top + wed.cy, top + RH, M + C, 1);
  }
  days.assign(14, {});
  for (int d = 0; d < 14; ++d) {
    // Days 0 to 6 run down the left column and 7 to 13 down the right one, so day 9 is in row 2 on
    // the right.
    const int row = d % 7, top = T + row * RH;
    Text(out, ref, FormatDate(AddDays(start, d), INTL_STYLE_DAY_LABEL), {L + C, top, R2 - C, top + label},
         d < 7 ? DT_LEFT : DT_RIGHT);
    // The area starts below the taller of the date label and the name box, so entries touch
    // neither.
    days[d] = d < 7 ? DayArea{L, M - C, top + std::max<int>(label, wed.cy), top + RH}
                    : DayArea{M + C, R2, top + std::max<int>(label, wed.cy), top + RH};
  }
}

// Six weeks per page: seven columns of six rows under the weekday names.
void SixWeekGrid(HDC out, HDC ref, RECT g, const CivilDate& start, const PageFonts& f, std::vector<DayArea>& days) {
  const int L = g.left, T = g.top, R = g.right, B = g.bottom;
  // Whole units per column: 1000 wide gives 142, and the grid ends 6 units short of the right
  // edge. The lines use 7 * CW rather than R so that they meet.
  const int CW = (R - L) / 7;
  Select(out, ref, f.fonts[4]);
  const int NH = LineOf(ref);
  for (int i = 0; i < 7; ++i) Text(out, ref, Weekday(i), {L + i * CW, T, L + (i + 1) * CW, T + NH}, DT_CENTER);
  Select(out, ref, f.fonts[5]);
  // Row height depends on the name line, measured above in slot 4; the day label is measured only
  // now, with slot 5 selected.
  const int RH = (B - NH - T) / 6, label = LineOf(ref);
  for (int i = 0; i <= 7; ++i) print::PrintVLine(out, T + NH, T + NH + 6 * RH + 1, L + i * CW, 1);
  for (int k = 0; k <= 6; ++k) print::PrintHLine(out, L, L + 7 * CW, T + NH + k * RH, 1);
  days.assign(42, {});
  for (int d = 0; d < 42; ++d) {
    // Day 16 lands in column 2 of row 2.
    const int x = L + (d % 7) * CW, top = T + NH + (d / 7) * RH;
    Text(out, ref, FormatDate(AddDays(start, d), INTL_STYLE_DAY_LABEL), {x, top, x + CW, top + label}, DT_CENTER);
    days[d] = {x, x + CW, top + label, top + RH};
  }
}

// One week per page: the screen week's arrangement.
void WeekGrid(HDC out, HDC ref, RECT g, const CivilDate& start, const PageFonts& f, bool weekNumber,
              std::vector<DayArea>& days) {
  const int L = g.left, T = g.top, R = g.right, B = g.bottom;
  Select(out, ref, f.fonts[4]);
  TEXTMETRICA tm{};
  GetTextMetricsA(ref, &tm);
  const int H = tm.tmHeight, LH = tm.tmHeight + tm.tmExternalLeading, MW = tm.tmMaxCharWidth;
  // The page is cut into sixths across and quarters down; each day box is two sixths wide.
  const int S = (R - L) / 6, Q = (B - T) / 4;
  for (int c : {0, 2, 4, 6}) print::PrintVLine(out, T, T + 4 * Q + 1, L + c * S, 1);
  for (int y : {T, T + H, T + 2 * Q, T + 2 * Q + H, T + 4 * Q}) print::PrintHLine(out, L, L + 6 * S, y, 1);
  print::PrintHLine(out, L + 4 * S, L + 6 * S, T + 3 * Q, 1);
  print::PrintHLine(out, L + 4 * S, L + 6 * S, T + 3 * Q + H, 1);
  struct Box { int left, top, bottom; };
  // Three days on top, two below them, and the last two sharing the remaining place, one quarter
  // high each.
  const Box boxes[7] = {{L, T, T + 2 * Q},         {L + 2 * S, T, T + 2 * Q},         {L + 4 * S, T, T + 2 * Q},
                        {L, T + 2 * Q, T + 4 * Q}, {L + 2 * S, T + 2 * Q, T + 4 * Q}, {L + 4 * S, T + 2 * Q, T + 3 * Q},
                        {L + 4 * S, T + 3 * Q, T + 4 * Q}};
  days.assign(7, {});
  for (int d = 0; d < 7; ++d) {
    const Box& b = boxes[d];
    const CivilDate date = AddDays(start, d);
    Text(out, ref, std::to_string(date.day), {b.left, b.top, b.left + 2 * MW, b.top + LH}, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    // The week starts with weekday 1; the seventh day asks for 7, which Weekday wraps to 0.
    Text(out, ref, Weekday(d + 1), {b.left + 2 * MW, b.top, b.left + 2 * S, b.top + LH}, DT_SINGLELINE | DT_VCENTER);
    // The week number appears once, in the first day's title line, 4 units in from the right edge.
    if (d == 0 && weekNumber)
      Text(out, ref, WeekNumberText(date, "Wk"), {b.left, b.top, b.left + 2 * S - 4, b.top + LH}, DT_RIGHT | DT_SINGLELINE);
    days[d] = {b.left, b.left + 2 * S, b.top + LH, b.bottom};
  }
}

// One month per page: only the cells of real days are framed.
void MonthGrid(HDC out, HDC ref, RECT g, const CivilDate& start, const PageFonts& f, const GlanceViewSettings& s,
               std::vector<DayArea>& days) {
  const int L = g.left, R = g.right, B = g.bottom;
  int T = g.top;
  const int F = GetMonthFirstWeekday(s), CW = (R - L) / 7;
  Select(out, ref, f.fonts[4]);
  const int NH = LineOf(ref);
  // Columns start with the chosen first weekday; the sum may pass 6, as Weekday wraps it.
  for (int i = 0; i < 7; ++i) Text(out, ref, Weekday(F + i), {L + i * CW, T, L + (i + 1) * CW, T + NH}, DT_CENTER);
  T += NH;
  Select(out, ref, f.fonts[5]);
  // O is the number of empty cells before the first day. A month starting on weekday 3 with first
  // weekday 1 has O = (3 - 1 + 7) % 7 = 2.
  const int O = (WeekdayOf(start) - F + 7) % 7, D = DaysInMonthOf(start.year, start.month);
  // With O = 2 and 31 days, 33 cells need N = 5 rows and the last day is in column 4. Four rows
  // are enough only for 28 days with no empty cell before them.
  const int N = O + D > 35 ? 6 : O + D > 28 ? 5 : 4, last = (O + D - 1) % 7, RH = (B - T) / N;
  for (int i = 0; i <= 7; ++i)
    print::PrintVLine(out, i < O ? T + RH : T, i > last + 1 ? T + (N - 1) * RH : T + N * RH, L + i * CW, 1);
  // The top line starts at the first day and the bottom line ends after the last one, which leaves
  // the empty cells open.
  for (int j = 0; j <= N; ++j)
    print::PrintHLine(out, j == 0 ? L + O * CW : L, j == N ? L + (last + 1) * CW : L + 7 * CW, T + j * RH, 1);
  const int dx = GetDeviceCaps(ref, LOGPIXELSX) / 30, dy = GetDeviceCaps(ref, LOGPIXELSY) / 60, label = LineOf(ref);
  // One area per real day, so index d is day d + 1 and empty cells have no area.
  days.assign(D, {});
  for (int d = 0; d < D; ++d) {
    const int cell = O + d, x = L + (cell % 7) * CW, top = T + (cell / 7) * RH;
    const std::string number = std::to_string(d + 1);
    TextOutA(out, x + dx, top + dy, number.c_str(), static_cast<int>(number.size()));
    if (TestLayoutFlag(s, kShowWeekOrDayNumbers))
      Text(out, ref, DayOfYearText(AddDays(start, d)), {x, top + dy, x + CW - dx, top + dy + label}, DT_RIGHT | DT_SINGLELINE);
    days[d] = {x, x + CW, top + dy + label, top + RH};
  }
}

// Indexes into PageFonts::fonts for the parts of a day box.
struct Layout {
  int code;
  int entrySlot, noteSlot, holidaySlot, bannerSlot;
};
Layout LayoutOf(int code) {
  // The one-week layout takes each part from one slot lower than the other layouts do.
  if (code == kLayoutWeek) return {code, 7, 8, 6, 5};
  return {code, 8, 9, 7, 6};
}

// Holidays and the entries of each day of the page, in its free area.
void DrawDays(HDC out, HDC ref, const std::vector<DayArea>& days, const CivilDate& first, const PageFonts& f,
              const Layout& layout, const GlanceViewSettings& s) {
  const std::string base = store::OpenCalendarBasePath();
  print::ScheduleDayFeed schedule;
  print::PrintDayFeed calls, items;
  print::HolidayFeed holidays;
  // Without an open calendar these three feeds stay closed, and the checks in the day loop skip
  // them. The holiday feed is opened in either case.
  if (!base.empty()) {
    if (TestLayoutFlag(s, kShowSchedule)) print::OpenScheduleFeed(base, schedule, Cal().file.schedule);
    if (TestLayoutFlag(s, kShowCalls)) print::OpenCallsFeed(base, calls);
    if (TestLayoutFlag(s, kShowDayList)) print::OpenDayListFeed(base, items, 13059);
  }
  print::OpenHolidayFeed(base, holidays);
  print::DcBlockCanvas canvas(out, ref);
  const int entry = canvas.AddFont(f.fonts[layout.entrySlot]);
  const int note = canvas.AddFont(f.fonts[layout.noteSlot]);
  const int done = canvas.AddFont(f.struck);
  const int holiday = canvas.AddFont(f.fonts[layout.holidaySlot]);
  print::BlockOptions options;
  options.wrap = TestLayoutFlag(s, kWrapTexts) != 0;
  options.showDone = TestLayoutFlag(s, kShowDone) != 0;
  options.showNotes = TestLayoutFlag(s, kShowNotes) != 0;
  options.markers = TestLayoutFlag(s, kShowMarkers) != 0;
  options.showEnd = TestLayoutFlag(s, kShowEndTimes) != 0;
  // Striking out done entries follows a report option, not the view's settings.
  options.strikeDone = print::QueryReportOption(8) == 1;
  const bool counts = TestLayoutFlag(s, kShowCountsOnly) != 0;
  const int inset = GetDeviceCaps(ref, LOGPIXELSX) / 40;
  const print::BlockFonts fonts{entry, done, note};
  // Blocks are stacked in a fixed order: holidays, schedule, calls, day list. Each returns where
  // it ended, which becomes the top of the next, so in a crowded box the later kinds are the ones
  // left out.
  for (std::size_t d = 0; d < days.size(); ++d) {
    const DayArea& a = days[d];
    // Banners may have used up the whole box.
    if (a.top >= a.bottom) continue;
    const TimeValue day = LocalMidnightOf(AddDays(first, static_cast<int>(d))) + 12 * 3600;
    print::BlockRect r{a.left + inset, a.top, a.right - inset, a.bottom};
    if (TestLayoutFlag(s, kShowHolidays)) {
      const std::string text = print::HolidayTextForDay(day, holidays);
      // Holidays take over only the wrapping; the other options concern entries.
      print::BlockOptions wrapOnly;
      wrapOnly.wrap = options.wrap;
      if (!text.empty()) r.top = print::PrintHolidayBlock(canvas, text, r, holiday, wrapOnly);
    }
    if (schedule.open && r.top < r.bottom && print::FetchScheduleDay(day, schedule, false) == 1)
      r.top = counts ? print::PrintScheduleCount(canvas, schedule, r, entry, options)
                     : print::PrintScheduleBlock(canvas, schedule, r, fonts, options);
    if (calls.kind && r.top < r.bottom && print::FetchCallsDay(day, calls, false) == 1)
      r.top = counts ? print::PrintCallsCount(canvas, calls, r, entry, options)
                     : print::PrintCallsBlock(canvas, calls, r, fonts, options);
    if (items.kind && r.top < r.bottom && print::FetchDayListDay(day, items, false) == 1)
      r.top = counts ? print::PrintDayListCount(canvas, items, r, entry, options)
                     : print::PrintDayListBlock(canvas, items, r, fonts, options);
  }
  print::CloseScheduleFeed(schedule);
  print::CloseDayFeed(calls);
  print::CloseDayFeed(items);
  print::CloseHolidayFeed(holidays);
}

// Page count and the start of page n (0-based) of a layout.
CivilDate PageStart(int code, const CivilDate& first, int n) {
  // Months count from 0, so the division carries into the year: month 10 plus 3 pages is 13, which
  // gives month 1 of the next year.
  if (code == kLayoutMonth) {
    CivilDate d = first;
    d.month += n;
    d.year += d.month / 12;
    d.month %= 12;
    return d;
  }
  return AddDays(first, n * DaysPerPage(code, first));
}

}  // namespace

// Stores copies, so a later change of the live settings reaches the preview only through another
// call.
void SetGlancePrintSettings(const GlanceViewSettings& week, const GlanceViewSettings& month) {
  g_week = week;
  g_month = month;
  // The calendar's planner spreads show what the views show.
  print::WeekViewPrintOptions() = week.options;
  print::MonthViewPrintOptions() = month.options;
}

int LayoutCodeOfStyle(const GlcPrintStyle& style) {
  // The first mark found wins when several are set; 0 means the style has no layout, and
  // PrintGlanceStyle then prints nothing.
  if (style.flags & kMarkWeek) return kLayoutWeek;
  if (style.flags & kMarkMonth) return kLayoutMonth;
  if (style.flags & kMarkTwoWeeks) return kLayoutTwoWeeks;
  if (style.flags & kMarkSixWeeks) return kLayoutSixWeeks;
  return 0;
}

int PrintGlancePages(HDC output, HDC reference, int code, const GlanceViewSettings& settings,
                     const GlcPrintStyle& style) {
  // A null output starts a print job of its own, which serves as both contexts. Equal contexts
  // mean printing all pages into the caller's job; different ones mean a preview that draws a
  // single page.
  const bool ownJob = output == nullptr;
  HDC job = nullptr;
  if (ownJob) {
    job = print::BeginPrintJob(frame::Frame().mainWindow);
    if (!job) return 0;
    output = reference = job;
  }
  const bool printing = output == reference;
  const Layout layout = LayoutOf(code);
  const CivilDate first = PageStartOf(code, LocalDateOf(style.firstDate));
  const int pages = GlancePageCount(code, LocalDateOf(style.firstDate), LocalDateOf(style.lastDate));
  print::PrintJobState& state = print::JobState();
  int from = 0, to = pages;
  if (!printing) {
    // The preview learns the page count here. Its shown page counts from 1: page 3 draws index 2
    // only, and a number past the end draws nothing.
    state.pageCount = pages;
    from = state.pageShown - 1;
    to = std::min(pages, from + 1);
  }
  const int dpiX = GetDeviceCaps(reference, LOGPIXELSX), dpiY = GetDeviceCaps(reference, LOGPIXELSY);
  // Margins are hundredths of an inch: 50 at 600 dpi is 300 units. The reference's page size is
  // used in the preview too.
  const RECT page{dpiX * style.leftMargin / 100, dpiY * style.topMargin / 100,
                  GetDeviceCaps(reference, HORZRES) - dpiX * style.rightMargin / 100 - 8,
                  GetDeviceCaps(reference, VERTRES) - dpiY * style.bottomMargin / 100 - 2};
  PageFonts f(style, layout.entrySlot, dpiY);
  for (int n = from; n < to; ++n) {
    if (printing && StartPage(output) <= 0) break;
    const int oldMode = SetBkMode(output, TRANSPARENT);
    const CivilDate start = PageStart(code, first, n);
    // Title and heading text.
    Select(output, reference, f.fonts[0]);
    // A month page is titled with month and year, others with their first and last date; seven
    // days end at start plus 6.
    const std::string title = code == kLayoutMonth
                                  ? FormatDate(start, INTL_STYLE_MONTH_YEAR)
                                  : FormatDate(start, INTL_STYLE_SHORT_DATE) + " - " +
                                        FormatDate(AddDays(start, DaysPerPage(code, start) - 1), INTL_STYLE_SHORT_DATE);
    int head = page.top;
    const int titleHeight = LineOf(reference);
    Text(output, reference, title, {page.left, head, page.right, head + titleHeight}, DT_CENTER | DT_SINGLELINE);
    head += titleHeight;
    if (!style.heading.empty()) {
      Select(output, reference, f.fonts[1]);
      const int h = LineOf(reference);
      Text(output, reference, style.heading, {page.left, head, page.right, head + h}, DT_CENTER | DT_SINGLELINE);
      head += h;
    }
    if (style.flags & kStyleMonthCalendars) {
      // The months around the page: week layouts the page's month and the next, the month
      // layout the month before and the month after.
      CivilDate a = start, b = start;
      // Day 1 exists in each month, while a day such as 31 may not exist in the neighbouring one.
      a.day = b.day = 1;
      if (code == kLayoutMonth) {
        a.month -= 1;
        b.month += 1;
      } else {
        b.month += 1;
      }
      // Carries the month into the year: -1 becomes month 11 of the year before, and 12 becomes
      // month 0 of the next.
      for (CivilDate* m : {&a, &b}) {
        m->year += m->month < 0 ? -1 : m->month / 12;
        m->month = (m->month % 12 + 12) % 12;
      }
      const MonthBoxExtent left = PrintMonthBox(output, reference, a.month, a.year, page.left, page.top, f.calendarTitle,
                                                f.fonts[2]);
      // The right box gets the page's right edge, negated, where the left box gets a left edge.
      const MonthBoxExtent right = PrintMonthBox(output, reference, b.month, b.year, -static_cast<int>(page.right),
                                                 page.top, f.calendarTitle, f.fonts[2]);
      // The grid must start below the lowest of title, heading and both calendars.
      head = std::max({head, left.bottom, right.bottom});
    } else {
      // Pictures take the calendars' place only when those are off; each gets a square as high as
      // title and heading together.
      const int side = head - page.top;
      if (!style.leftPicture.empty()) DrawPcxPicture(output, style.leftPicture, {page.left, page.top, page.left + side, head}, 3);
      if (!style.rightPicture.empty())
        DrawPcxPicture(output, style.rightPicture, {page.right - side, page.top, page.right, head}, 5);
    }
    // A gap of a twentieth of an inch, rounded: 30 units at 600 dpi.
    head += (dpiY + 10) / 20;
    // Footer and today's date.
    int gridBottom = page.bottom;
    if (!style.footer.empty() || (style.flags & kStylePrintDate)) {
      Select(output, reference, f.fonts[3]);
      const int h = LineOf(reference);
      const bool dated = (style.flags & kStylePrintDate) != 0;
      const std::string date = FormatDate(LocalDateOf(cal::CalendarNow()), INTL_STYLE_SHORT_DATE);
      Text(output, reference, FooterThatFits(reference, style.footer, page.right - page.left, dated ? date : std::string()),
           {page.left, page.bottom - h, page.right, page.bottom}, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
      if (dated) Text(output, reference, date, {page.left, page.bottom - h, page.right, page.bottom}, DT_RIGHT | DT_SINGLELINE);
      // The footer line is taken from the grid, so the last row cannot run into it.
      gridBottom -= h;
    }
    std::vector<DayArea> days;
    const RECT grid{page.left, head, page.right, gridBottom};
    switch (code) {
      case kLayoutTwoWeeks: TwoWeekGrid(output, reference, grid, start, f, days); break;
      case kLayoutSixWeeks: SixWeekGrid(output, reference, grid, start, f, days); break;
      case kLayoutWeek: WeekGrid(output, reference, grid, start, f, TestLayoutFlag(settings, kShowWeekOrDayNumbers), days); break;
      default: MonthGrid(output, reference, grid, start, f, settings, days); break;
    }
    // Banners go in before the entries. DrawPeriodBanners works on separate lists, and the tops
    // are copied back so that DrawDays starts below the banners.
    if (TestLayoutFlag(settings, kShowPeriods)) {
      std::vector<int> lefts, rights, tops, bottoms;
      for (const DayArea& a : days) {
        lefts.push_back(a.left);
        rights.push_back(a.right);
        tops.push_back(a.top);
        bottoms.push_back(a.bottom);
      }
      Select(output, reference, f.fonts[layout.bannerSlot]);
      DrawPeriodBanners(output, reference, start, lefts, rights, tops, bottoms, false);
      for (std::size_t d = 0; d < days.size(); ++d) days[d].top = tops[d];
    }
    DrawDays(output, reference, days, start, f, layout, settings);
    SetBkMode(output, oldMode);
    if (printing) {
      // An abort leaves the loop without ending the page; the job is still closed below if it was
      // opened here.
      if (print::IsPrintAborted()) break;
      const int result = EndPage(output);
      if (result < 0) {
        print::CheckPrintResult(result);
        break;
      }
    }
  }
  if (ownJob) print::EndPrintJob(frame::Frame().mainWindow, job);
  // This is the number of pages the date range needs, even when a preview drew one or printing
  // stopped early.
  return pages;
}

int PrintGlanceStyle(HDC output, HDC reference, const GlanceViewSettings& settings, GlcPrintStyle& style) {
  const int code = LayoutCodeOfStyle(style);
  if (!code) return 0;
  // Without an output there is no context yet to measure on, so the printer's resolution is read
  // from a short-lived information context.
  HDC info = output ? nullptr : print::GetPrinterInfoDC();
  const int dpi = GetDeviceCaps(info ? info : reference, LOGPIXELSY);
  if (info) DeleteDC(info);
  // The style belongs to the caller and is scaled in place, then scaled back with the same dpi. A
  // return between the two calls would leave the caller with scaled fonts.
  ScaleStyleFonts(style, dpi, true);
  const int pages = PrintGlancePages(output, reference, code, settings, style);
  ScaleStyleFonts(style, dpi, false);
  return pages;
}

// Kind 12 prints with the month settings, 13 to 15 with the week settings; the layout itself comes
// from the style's marks. The settings are read when a page is drawn, so registering may come
// before they are set.
void RegisterGlancePreviewWriters() {
  for (int kind = 12; kind <= 15; ++kind)
    print::RegisterPreviewWriter(kind, [kind](HDC output, HDC reference) {
      // The job's request must point to a GlcPrintStyle that lives as long as the preview; a null
      // request draws nothing.
      auto* style = static_cast<GlcPrintStyle*>(print::JobState().request);
      if (!style) return;
      PrintGlanceStyle(output, reference, kind == 12 ? g_month : g_week, *style);
    });
}

}  // namespace glance
