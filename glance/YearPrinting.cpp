/*
 * Prints the year styles: a grid of days by months, twelve calendars on a page, or a flowing list
 * of periods and holidays. PrintYearStyle scales the style's fonts to the device, runs the writer
 * for the style's mark and scales them back. The grid and the calendars share WalkYears, with one
 * page a year, while the summary breaks pages by itself through SummaryRun. Each page starts with
 * PageFrame, which draws head and foot and returns the space between. The preview uses the same
 * writers, where JobState().drawPage tells whether the current page is drawn or just measured.
 */
#include "glance/YearPrinting.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/SetupFlags.h"
#include "frame/shared/DateHelpers.h"
#include "glance/GlanceServices.h"
#include "glance/PcxDrawing.h"
#include "glance/PrintMonthBox.h"
#include "glance/PrintStyleDialog.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/PeriodBanners.h"
#include "platform/maker/IntlFormat.h"
#include "platform/sys/ResourceLoaders.h"
#include "print/PagePrimitives.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "print/feeds/PeriodFeeds.h"
#include "print/planner/PlannerJob.h"
#include "store/StoreFile.h"

namespace glance {

namespace {

using print::planner::PlannerJob;

// The style's fonts as device fonts (already in printer units), owned for a run.
struct StyleFonts {
  std::array<HFONT, kStyleFontSlots> slots{};
  HFONT calendarTitle = nullptr;
  // Expects a style whose heights are already scaled to dpiY, as PrintYearStyle does before a
  // writer runs.
  StyleFonts(const GlcPrintStyle& style, int dpiY) {
    for (int i = 0; i < kStyleFontSlots; ++i) slots[i] = Make(style.fonts[i]);
    StyleFont title = style.fonts[2];
    if (title.height != 0 && dpiY > 0) {
      // The small calendars' title is one point larger than slot 2 and bold: 83 at 600 dpi is 10
      // points, so the title gets 11 points, a height of 92. A height of 0 is left for GDI to
      // choose.
      const int points = (dpiY / 2 + std::abs(title.height) * 72) / dpiY;
      title.height = (dpiY * (points + 1) + 36) / 72;
    }
    title.weight = 700;
    calendarTitle = Make(title);
  }
  ~StyleFonts() {
    for (HFONT f : slots)
      if (f) DeleteObject(f);
    if (calendarTitle) DeleteObject(calendarTitle);
  }
  // The destructor deletes the fonts, so a copy would delete the same handles twice.
  StyleFonts(const StyleFonts&) = delete;
  StyleFonts& operator=(const StyleFonts&) = delete;
  static HFONT Make(const StyleFont& f) {
    return CreateFontA(f.height, 0, 0, 0, f.weight >= 700 ? 700 : 400, f.italic, 0, 0, f.charSet, 0, 0, 0, 0,
                       f.face.empty() ? "Sans Serif" : f.face.c_str());
  }
};

void Select(HDC out, HDC ref, HFONT font) {
  // A font that could not be created leaves the current one selected.
  if (!font) return;
  SelectObject(out, font);
  if (ref != out) SelectObject(ref, font);
}

int LineOf(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

int WidthOf(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

void Text(HDC out, HDC ref, const std::string& text, const RECT& r, UINT format) {
  // Pages that are not shown still pass through the layout, so that breaks fall in the same
  // places; just the drawing is left out here.
  if (!print::JobState().drawPage) return;
  print::PrintDrawText(out, ref, text.c_str(), static_cast<int>(text.size()), r, format | DT_NOPREFIX);
}

std::string YearText(int year) {
  char text[32] = {};
  IntlFormatYear(text, year, 0);
  // Falls back to plain digits when the formatter gives nothing; years count from 1900.
  return text[0] ? std::string(text) : std::to_string(year + 1900);
}

std::string ShortDate(TimeValue t) {
  char text[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateTime(text, t, INTL_STYLE_SHORT_DATE);
  return text;
}

// The printable rectangle, cut to a whole number of columns when asked.
RECT Printable(HDC ref, const GlcPrintStyle& s, int columns) {
  const int X = GetDeviceCaps(ref, LOGPIXELSX), Y = GetDeviceCaps(ref, LOGPIXELSY);
  // Margins are hundredths of an inch: 50 at 300 dpi is 150 units.
  RECT r{X * s.leftMargin / 100, Y * s.topMargin / 100, GetDeviceCaps(ref, HORZRES) - X * s.rightMargin / 100 - 8,
         GetDeviceCaps(ref, VERTRES) - Y * s.bottomMargin / 100 - 2};
  if (columns > 0 && r.right > r.left) {
    const int width = r.right - r.left, c = width / columns;
    // What the columns leave over goes half to the left: a width of 2385 in 39 columns gives c =
    // 61, and of the 6 units over, 3 move the left edge in.
    r.left += (width - c * columns) / 2;
    r.right = r.left + c * columns;
  }
  return r;
}

// The page head (year, heading, month calendars or pictures) and foot (footer, today's date):
// the body between them.
struct Body {
  int top = 0, bottom = 0;
};

Body PageFrame(HDC out, HDC ref, const GlcPrintStyle& s, const RECT& page, int year, const StyleFonts& f) {
  const int Y = GetDeviceCaps(ref, LOGPIXELSY);
  Select(out, ref, f.slots[0]);
  const int titleHeight = LineOf(ref);
  Text(out, ref, YearText(year), RECT{page.left, page.top, page.right, page.top + titleHeight}, DT_CENTER | DT_SINGLELINE);
  int head = page.top + titleHeight;
  if (!s.heading.empty()) {
    Select(out, ref, f.slots[1]);
    const int h = LineOf(ref);
    Text(out, ref, s.heading, RECT{page.left, head, page.right, head + h}, DT_CENTER | DT_SINGLELINE);
    head += h;
  }
  if (s.flags & kStyleMonthCalendars) {
    if (print::JobState().drawPage) {
      // The December before and the January after the year. The negative x of the second aligns
      // its shadow with the right edge of the page.
      PrintMonthBox(out, ref, 11, year - 1, page.left, page.top, f.calendarTitle, f.slots[2]);
      const MonthBoxExtent january = PrintMonthBox(out, ref, 0, year + 1, -static_cast<int>(page.right), page.top,
                                                   f.calendarTitle, f.slots[2]);
      // Title and heading may be taller than the boxes, so the body starts below whichever reaches
      // further down.
      head = std::max(head, january.bottom);
    } else {
      // Measured only: the same box height.
      HDC dc = ref;
      HGDIOBJ old = SelectObject(dc, f.slots[2]);
      const int day = LineOf(dc);
      SelectObject(dc, f.calendarTitle);
      const int title = LineOf(dc);
      SelectObject(dc, old);
      // Must equal the bottom that PrintMonthBox returns, or a measured page would break elsewhere
      // than the drawn one.
      head = std::max(head, static_cast<int>(page.top) + 7 * day + title + GetDeviceCaps(ref, LOGPIXELSX) / 30);
    }
  } else {
    // The pictures get square places as high as the title and heading together, so a heading also
    // makes them larger.
    const int side = head - page.top;
    if (!s.leftPicture.empty()) DrawPcxPicture(out, s.leftPicture, {page.left, page.top, page.left + side, head}, 3);
    if (!s.rightPicture.empty()) DrawPcxPicture(out, s.rightPicture, {page.right - side, page.top, page.right, head}, 5);
  }
  // A gap of a twentieth of an inch, rounded: 15 units at 300 dpi.
  head += (Y + 10) / 20;
  Body body{head, page.bottom};
  if (!s.footer.empty() || (s.flags & kStylePrintDate)) {
    Select(out, ref, f.slots[3]);
    const int h = LineOf(ref);
    const RECT foot{page.left, page.bottom - h, page.right, page.bottom};
    // The footer never runs into the place of the date.
    std::string footer = s.footer;
    // The sample date stands for the width of a short date. The footer loses characters from its
    // end until it fits the rest of the line.
    const int room = (page.right - page.left) - WidthOf(ref, "95/01/01");
    while (!footer.empty() && WidthOf(ref, footer) > room) footer.pop_back();
    Text(out, ref, footer, foot, DT_LEFT | DT_BOTTOM | DT_SINGLELINE);
    if (s.flags & kStylePrintDate)
      Text(out, ref, ShortDate(static_cast<TimeValue>(time(nullptr))), foot, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    body.bottom -= h;
  }
  return body;
}

bool IsColour(HDC ref) {
  const int colours = GetDeviceCaps(ref, NUMCOLORS);
  // GetDeviceCaps answers -1 for devices with more than 8 bits per pixel, so that counts as colour
  // too.
  return colours == -1 || colours > 2;
}

int FirstYear(const GlcPrintStyle& s) { return LocalDateOf(s.firstDate).year; }
// An end before the start counts as the start year, so at least one year is in the range.
int LastYear(const GlcPrintStyle& s) { return std::max(FirstYear(s), LocalDateOf(s.lastDate).year); }

// The pages of one year each: printing all, or the preview's page shown.
template <typename Draw>
int WalkYears(HDC output, HDC reference, const GlcPrintStyle& s, Draw draw) {
  PlannerJob job(output, reference);
  if (!job.Started()) return 0;
  // Years count from 1900, so the run stops at 2029. A range of 126 to 131 gives 129 - 126 + 1 = 4
  // pages.
  const int first = FirstYear(s), pages = std::min(LastYear(s), 129) - first + 1;
  if (!job.Printing()) print::JobState().pageCount = pages;
  int written = 0;
  for (int page = 0; page < pages; ++page) {
    job.BeginPage();
    if (print::JobState().drawPage) {
      // Pages are passed through in order even when the preview shows a later one; the result
      // counts those drawn.
      draw(job.Out(), job.Ref(), first + page);
      ++written;
    }
    // EndPage is told which page is the last, and a false answer ends the run early.
    if (!job.EndPage(page + 1 == pages)) break;
  }
  return written;
}

}  // namespace

void PrintDottedHLine(HDC dc, int x1, int x2, int y) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x1, y, nullptr);
  // LineTo leaves out its end point, so one unit is added to reach x2. The line is a solid grey
  // one.
  LineTo(dc, x2 + 1, y);
  SelectObject(dc, old);
  DeleteObject(pen);
}

void PrintDottedVLine(HDC dc, int y1, int y2, int x) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, x, y1, nullptr);
  LineTo(dc, x, y2 + 1);
  SelectObject(dc, old);
  DeleteObject(pen);
}

// ---- year grid ----

namespace {

// Lays the periods as bars over the finished grid, one bar for each month a period touches. x0,
// firstRow, C and B must be the values the grid was drawn with.
void PrintYearGridPeriods(HDC out, HDC ref, int year, int x0, int firstRow, int C, int B, HFONT font) {
  std::vector<print::PeriodEntry> periods;
  const TimeValue jan1 = LocalMidnightOf(CivilDate{year, 0, 1});
  if (print::CollectPeriodsInRange(store::OpenCalendarBasePath(), jan1, LocalMidnightOf(CivilDate{year, 11, 31}),
                                   periods) != 1)
    return;
  // The offset of 31 December counted from 0. Offsets are cut to 0 and L, so a period that began
  // earlier starts its bar on 1 January.
  const int L = year % 4 == 0 ? 365 : 364;
  const bool colour = IsColour(ref);
  Select(out, ref, font);
  for (const print::PeriodEntry& p : periods) {
    const CivilDate first = AddDays(CivilDate{year, 0, 1}, std::max(p.startOffset, 0));
    CivilDate last = AddDays(CivilDate{year, 0, 1}, std::min(p.endOffset, L));
    if (last.year != year) last = CivilDate{year, 11, 31};
    if (first.year != year) continue;
    HBRUSH brush = colour ? CreateSolidBrush(PeriodColour(p.colour)) : nullptr;
    for (int m = first.month; m <= last.month; ++m) {
      const int w = WeekdayOf(CivilDate{year, m, 1});
      const int fromDay = m == first.month ? first.day : 1;
      const int toDay = m == last.month ? last.day : DaysInMonthOf(year, m);
      const int rowBase = firstRow + 3 * m * B;
      // A month has three rows: day numbers, morning, afternoon. Kind 1 fills the second row, kind
      // 2 the third, other kinds both.
      const int top = rowBase + (p.kind == 2 ? 2 : 1) * B, bottom = rowBase + (p.kind == 1 ? 2 : 3) * B;
      // Two label columns and the weekday of the 1st stand before the days: with w = 3, the 5th to
      // the 7th run from column 9 to the edge of column 12, three cells wide.
      const RECT bar{x0 + (fromDay - 1 + w + 2) * C, top, x0 + (toDay + w + 2) * C, bottom};
      if (colour)
        FillRect(out, &bar, brush);
      else
        print::PrintShadeRect(out, bar);
      const COLORREF old = colour && IsDarkPeriodColour(p.colour) ? SetTextColor(out, RGB(255, 255, 255)) : GetTextColor(out);
      // A name too wide for its bar is set from the left, so that its beginning is what can be
      // read.
      const bool fits = WidthOf(ref, p.name) <= bar.right - bar.left;
      print::PrintDrawText(out, ref, p.name.c_str(), static_cast<int>(p.name.size()), bar,
                           (fits ? DT_CENTER : DT_LEFT) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SetTextColor(out, old);
      print::PrintHLine(out, bar.left, bar.right, bar.top, 1);
      print::PrintHLine(out, bar.left, bar.right, bar.bottom, 1);
      print::PrintVLine(out, bar.top, bar.bottom, bar.left, 1);
      print::PrintVLine(out, bar.top, bar.bottom, bar.right, 1);
    }
    // No brush exists on a device without colour, where the bars are shaded instead.
    if (brush) DeleteObject(brush);
  }
}

void DrawYearGridPage(HDC out, HDC ref, const GlcPrintStyle& s, int year) {
  // Two label columns and 37 for days, since a month of 31 days may start six columns in.
  const RECT page = Printable(ref, s, 39);
  StyleFonts f(s, GetDeviceCaps(ref, LOGPIXELSY));
  SetBkMode(out, TRANSPARENT);
  const Body body = PageFrame(out, ref, s, page, year, f);
  const int height = std::max(0, body.bottom - body.top);
  // 37 rows as well: the weekday row and three for each of the twelve months.
  const int B = height / 37, C = (page.right - page.left) / 39;
  // Margins that leave no room for a cell end the page after its head and foot.
  if (B <= 0 || C <= 0) return;
  const int x0 = page.left, T = body.top + (height - 37 * B) / 2, right = x0 + 39 * C, bottom = T + 37 * B;
  print::PrintHLine(out, x0, right, T, 1);
  print::PrintHLine(out, x0, right, T + B, 1);
  print::PrintVLine(out, T, bottom, x0, 1);
  print::PrintVLine(out, T, bottom, x0 + 2 * C, 1);
  print::PrintVLine(out, T + B, bottom, x0 + C, 1);
  char am[16] = {}, pm[16] = {};
  IntlAmPmText(am, 1);
  IntlAmPmText(pm, 0);
  for (int m = 0; m < 12; ++m) {
    const int R = T + B + 3 * m * B;
    char name[64] = {};
    IntlMonthName(name, m, sizeof name);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Filled up with spaces, because the loop below takes three letters and stacks them over the
    // month's three rows.
    upper.resize(std::max<std::size_t>(upper.size(), 3), ' ');
    Select(out, ref, f.slots[5]);
    const int w = WeekdayOf(CivilDate{year, m, 1}), days = DaysInMonthOf(year, m);
    for (int d = 1; d <= days; ++d) {
      // A day stands below its weekday: with the 1st on weekday 3 it goes in column 5, and the
      // 10th in column 14.
      const int column = w + d - 1 + 2;
      Text(out, ref, std::to_string(d), RECT{x0 + column * C, R, x0 + (column + 1) * C, R + B},
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    Select(out, ref, f.slots[4]);
    for (int k = 0; k < 3; ++k)
      Text(out, ref, upper.substr(static_cast<std::size_t>(k), 1), RECT{x0, R + k * B, x0 + C, R + (k + 1) * B},
           DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Text(out, ref, std::string(1, am[0]), RECT{x0 + C, R + B, x0 + 2 * C, R + 2 * B}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    Text(out, ref, std::string(1, pm[0]), RECT{x0 + C, R + 2 * B, x0 + 2 * C, R + 3 * B}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    PrintDottedHLine(out, x0 + C, right, R + B);
    PrintDottedHLine(out, x0 + C, right, R + 2 * B);
    print::PrintHLine(out, x0, right, R + 3 * B, 1);
  }
  Select(out, ref, f.slots[4]);
  for (int i = 0; i < 37; ++i) {
    char weekday[16] = {};
    IntlWeekdayName(weekday, i % 7, sizeof weekday);
    const int x = x0 + (i + 2) * C;
    Text(out, ref, std::string(1, weekday[0]), RECT{x, T, x + C, T + B}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The last column gets no grey line, as the solid right edge is drawn there after the loop.
    if (i < 36) PrintDottedVLine(out, T, bottom, x + C);
  }
  print::PrintVLine(out, T, bottom, right, 1);
  // Last, because the bars cover the grid lines and carry their own edges.
  PrintYearGridPeriods(out, ref, year, x0, T + B, C, B, f.slots[6]);
}

// ---- twelve calendars ----

void PrintMonthCalendar(HDC out, HDC ref, int year, int month, const RECT& cell, HFONT nameFont, HFONT dayFont) {
  Select(out, ref, nameFont);
  const int band = LineOf(ref);
  char name[128] = {};
  IntlMonthName(name, month, sizeof name);
  Text(out, ref, name, RECT{cell.left, cell.top, cell.right, cell.top + band}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  Select(out, ref, dayFont);
  // Six rows in every month, unlike PrintMonthBox, so the rows of neighbouring blocks line up.
  // They are enough: from weekday 6 the 31st has index 36, which is row 5.
  const int cw = (cell.right - cell.left) / 7, rh = (cell.bottom - cell.top - band) / 6;
  const int w = WeekdayOf(CivilDate{year, month, 1});
  for (int k = 1; k <= DaysInMonthOf(year, month); ++k) {
    const int column = (w + k - 1) % 7, row = (w + k - 1) / 7;
    char number[12];
    std::snprintf(number, sizeof number, "%2d", k);
    const int x = cell.left + column * cw, y = cell.top + band + row * rh;
    Text(out, ref, number, RECT{x, y, x + cw, y + rh}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void DrawYearCalendarsPage(HDC out, HDC ref, const GlcPrintStyle& s, int year) {
  // Four calendars side by side with seven days each make 28 columns, and one weekday band at the
  // top serves the three rows of calendars.
  const RECT page = Printable(ref, s, 28);
  StyleFonts f(s, GetDeviceCaps(ref, LOGPIXELSY));
  SetBkMode(out, TRANSPARENT);
  const Body body = PageFrame(out, ref, s, page, year, f);
  const int C = (page.right - page.left) / 28;
  if (C <= 0) return;
  Select(out, ref, f.slots[4]);
  const int bandTop = body.top, bandBottom = bandTop + LineOf(ref);
  for (int i = 0; i < 28; ++i) {
    char weekday[16] = {};
    IntlWeekdayName(weekday, i % 7, sizeof weekday);
    const int x = page.left + i * C;
    Text(out, ref, weekday, RECT{x, bandTop, x + C, bandBottom}, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  print::PrintHLine(out, page.left, page.right, bandTop, 1);
  print::PrintHLine(out, page.left, page.right, bandBottom, 1);
  print::PrintVLine(out, bandTop, bandBottom, page.left, 1);
  print::PrintVLine(out, bandTop, bandBottom, page.right, 1);
  const int Y = GetDeviceCaps(ref, LOGPIXELSY);
  // The rest of the page below the band and a small gap, in three equal rows; with no room left N
  // is 0.
  const int areaTop = bandBottom + (Y + 10) / 20, N = std::max(0, body.bottom - areaTop) / 3;
  Select(out, ref, f.slots[5]);
  const int nameLine = LineOf(ref);
  for (int j = 0; j <= 3; ++j) print::PrintHLine(out, page.left, page.left + 28 * C, areaTop + j * N, 1);
  for (int j = 0; j < 3; ++j) print::PrintHLine(out, page.left, page.left + 28 * C, areaTop + j * N + nameLine, 1);
  for (int k = 0; k <= 4; ++k) print::PrintVLine(out, areaTop, areaTop + 3 * N, page.left + k * 7 * C, 1);
  const bool across = frame::IsYearMonthsAcross();
  for (int m = 0; m < 12; ++m) {
    // Across, the months fill rows of four; otherwise they fill columns of three. July (6) stands
    // in column 2 both times, but in row 1 across and row 0 down.
    const int k = across ? m % 4 : m / 3, j = across ? m / 4 : m % 3;
    const RECT cell{page.left + 7 * C * k, areaTop + N * j, page.left + 7 * C * (k + 1), areaTop + N * (j + 1)};
    PrintMonthCalendar(out, ref, year, m, cell, f.slots[5], f.slots[6]);
  }
}

// ---- summary ----

// The summary's run: its pages flow; a list that needs more room starts a page with the frame.
class SummaryRun {
 public:
  SummaryRun(PlannerJob& job, const GlcPrintStyle& s, const RECT& page, const StyleFonts& f)
      : job_(job), s_(s), page_(page), f_(f) {}

  // The frame of a new page for `year`: sets the list area.
  void Frame(int year) {
    HDC out = job_.Out(), ref = job_.Ref();
    year_ = year;
    SetBkMode(out, TRANSPARENT);
    const Body body = PageFrame(out, ref, s_, page_, year, f_);
    list_ = RECT{page_.left, body.top, page_.right, body.bottom};
    // Side calendars: January to June at the left, July to December at the right.
    HGDIOBJ old = SelectObject(ref, f_.slots[2]);
    const int day = LineOf(ref), A = [&] {
      TEXTMETRICA tm{};
      GetTextMetricsA(ref, &tm);
      return tm.tmAveCharWidth;
    }();
    SelectObject(ref, f_.calendarTitle);
    const int titleLine = LineOf(ref);
    SelectObject(ref, old);
    const int X = GetDeviceCaps(ref, LOGPIXELSX);
    // The same width as in PrintMonthBox, from the same font and resolution, so the list begins
    // beside the boxes.
    const int boxWidth = 7 * (X / 7 + 2 * A), boxHeight = 7 * day + titleLine + X / 30;
    // Six boxes share the height of the body on each side, and what the division leaves over is
    // split above and below.
    const int step = (list_.bottom - list_.top) / 6, start = list_.top + ((list_.bottom - list_.top) - 6 * step) / 2;
    (void)boxHeight;
    if (print::JobState().drawPage)
      for (int m = 0; m < 12; ++m) {
        const int y = start + (m % 6) * step;
        if (m < 6)
          PrintMonthBox(out, ref, m, year, page_.left, y, f_.calendarTitle, f_.slots[2]);
        else
          PrintMonthBox(out, ref, m, year, -static_cast<int>(page_.right), y, f_.calendarTitle, f_.slots[2]);
      }
    // Box, shadow depth and a gap of a twentieth of an inch are kept free at both sides of the
    // list.
    list_.left = page_.left + boxWidth + X / 30 + (X + 10) / 20;
    list_.right = page_.right - boxWidth - X / 30 - (X + 10) / 20;
  }

  // Ends the page and starts the next: false when the run stops here.
  bool Break() {
    // EndPage also answers false when the run is to end; its callers pass that on, and
    // PrintYearSummaryPages then stops.
    if (!job_.EndPage(false)) return false;
    job_.BeginPage();
    Frame(year_);
    return true;
  }

  // A heading centred across the list with a rule under it; false when the run stops.
  bool Heading(UINT id, HFONT font) {
    HDC out = job_.Out(), ref = job_.Ref();
    Select(out, ref, font);
    const int h = LineOf(ref);
    if (list_.top + h > list_.bottom && !Break()) return false;
    // Break draws a new frame and leaves other fonts selected, so the heading's font is selected
    // again.
    Select(out, ref, font);
    char text[128] = {};
    LoadStringA(frame::Frame().resources, id, text, sizeof text);
    Text(out, ref, text, RECT{list_.left, list_.top, list_.right, list_.top + h}, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    list_.top += h;
    if (print::JobState().drawPage) print::PrintHLine(out, list_.left, list_.right, list_.top, 1);
    return true;
  }

  // One text flowed line by line, breaking after spaces and closing marks; false when the run stops.
  bool Flow(std::string text, HFONT font) {
    HDC out = job_.Out(), ref = job_.Ref();
    Select(out, ref, font);
    const int h = LineOf(ref);
    std::size_t at = 0;
    while (at < text.size()) {
      if (list_.top + h > list_.bottom) {
        if (!Break()) return false;
        Select(out, ref, font);
      }
      // A carriage return ends a line whatever its width; the line feed after it is skipped below.
      std::size_t end = text.find('\r', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      const int width = list_.right - list_.left;
      std::size_t next = end;
      if (WidthOf(ref, line) > width) {
        // Counts how many leading characters fit, measuring a longer piece each time.
        std::size_t fit = 0;
        while (fit < line.size() && WidthOf(ref, line.substr(0, fit + 1)) <= width) ++fit;
        if (fit == 0) return true;  // not one character fits: the rest is dropped
        std::size_t cut = fit;
        if (fit < line.size() && line[fit] != ' ') {
          // Breaks after the last mark that fits: if 15 characters of "Spring break, Kyoto" fit,
          // the space at 13 is found, the line keeps 14 and "Kyoto" moves down. A word without
          // such a mark is cut where the room ends.
          const std::size_t mark = line.find_last_of(" ),:;]}", fit - 1);
          if (mark != std::string::npos) cut = mark + 1;
        }
        line.resize(cut);
        next = at + cut;
      }
      Text(out, ref, line, RECT{list_.left, list_.top, list_.right, list_.top + h}, DT_SINGLELINE | DT_VCENTER);
      list_.top += h;
      at = next;
      if (at < text.size() && text[at] == '\r') ++at;
      if (at < text.size() && text[at] == '\n') ++at;
      while (next != end && at < text.size() && text[at] == ' ') ++at;
    }
    return true;
  }

  bool Periods() {
    std::vector<print::PeriodEntry> periods;
    const TimeValue jan1 = LocalMidnightOf(CivilDate{year_, 0, 1});
    // Without periods there is no heading either, and the run goes on to the holidays.
    if (print::CollectPeriodsInRange(store::OpenCalendarBasePath(), jan1, LocalMidnightOf(CivilDate{year_, 11, 31}),
                                     periods) != 1 ||
        periods.empty())
      return true;
    if (!Heading(13177, f_.slots[4])) return false;
    char am[16] = {}, pm[16] = {};
    IntlAmPmText(am, 1);
    IntlAmPmText(pm, 0);
    for (const print::PeriodEntry& p : periods) {
      // Offsets count days from 1 January, so 31 is 1 February.
      std::string text = "[" + ShortDate(LocalMidnightOf(AddDays(CivilDate{year_, 0, 1}, p.startOffset))) + " - " +
                         ShortDate(LocalMidnightOf(AddDays(CivilDate{year_, 0, 1}, p.endOffset)));
      if (p.kind == 1) text += std::string(" ") + am;
      if (p.kind == 2) text += std::string(" ") + pm;
      text += "] " + p.name;
      if (!Flow(text, f_.slots[4])) return false;
    }
    return true;
  }

  bool Holidays() {
    if (!Heading(13176, f_.slots[5])) return false;
    print::HolidayFeed feed;
    // With no holiday feed to read, the year counts as done, with its heading alone.
    if (print::OpenHolidayFeed(store::OpenCalendarBasePath(), feed) != 1) return true;
    bool going = true;
    // Counting from 1900 keeps the division by 4 valid: 100 is 2000, a leap year.
    const int days = year_ % 4 == 0 ? 366 : 365;
    for (int d = 0; d < days && going; ++d) {
      // Noon keeps the time inside its day when local time shifts by an hour.
      const TimeValue day = LocalMidnightOf(AddDays(CivilDate{year_, 0, 1}, d)) + 12 * 3600;
      const std::string holidays = print::HolidayTextForDay(day, feed);
      std::size_t at = 0;
      while (going && at < holidays.size()) {
        // A day may have several holidays, one to a line. Each becomes an entry of its own with
        // the date before it, without a leading tab and cut to 48 characters.
        std::size_t end = holidays.find_first_of("\r\n", at);
        if (end == std::string::npos) end = holidays.size();
        std::string name = holidays.substr(at, end - at);
        if (!name.empty() && name[0] == '\t') name.erase(0, 1);
        if (name.size() > 48) name.resize(48);
        if (!name.empty()) going = Flow(ShortDate(day) + " " + name, f_.slots[5]);
        at = holidays.find_first_not_of("\r\n", end);
        if (at == std::string::npos) break;
      }
    }
    // A stopped run leaves the loops through the flag instead of returning, so the feed is closed
    // in that case as well.
    print::CloseHolidayFeed(feed);
    return going;
  }

 private:
  PlannerJob& job_;
  const GlcPrintStyle& s_;
  RECT page_;
  const StyleFonts& f_;
  RECT list_{};
  int year_ = 0;
};

}  // namespace

int PrintYearGridPages(HDC output, HDC reference, const GlcPrintStyle& style) {
  return WalkYears(output, reference, style, [&](HDC o, HDC r, int year) { DrawYearGridPage(o, r, style, year); });
}

int PrintYearCalendarsPages(HDC output, HDC reference, const GlcPrintStyle& style) {
  return WalkYears(output, reference, style, [&](HDC o, HDC r, int year) { DrawYearCalendarsPage(o, r, style, year); });
}

// Unlike WalkYears, a year may take several pages here: Break ends and begins those between, and
// this loop begins the first and ends the last. The result counts finished years, not pages.
int PrintYearSummaryPages(HDC output, HDC reference, const GlcPrintStyle& style) {
  PlannerJob job(output, reference);
  if (!job.Started()) return 0;
  const RECT page = Printable(job.Ref(), style, 0);
  // Declared before the run that refers to it, so it is destroyed after it.
  StyleFonts f(style, GetDeviceCaps(job.Ref(), LOGPIXELSY));
  SummaryRun run(job, style, page, f);
  const int first = FirstYear(style), last = std::min(LastYear(style), 129);
  int years = 0;
  for (int year = first; year <= last; ++year) {
    job.BeginPage();
    run.Frame(year);
    // False means that Break was told to stop; its EndPage has already closed the page, so it is
    // not ended a second time.
    if (!run.Periods() || !run.Holidays()) break;
    ++years;
    if (!job.EndPage(year == last)) break;
  }
  return years;
}

int PrintYearStyle(HDC output, HDC reference, GlcPrintStyle& style) {
  HDC info = output ? nullptr : print::GetPrinterInfoDC();
  // A print without an output DC takes its resolution from the printer, a preview from its
  // reference DC. With no resolution the call returns before the fonts are touched.
  const int dpi = GetDeviceCaps(info ? info : reference, LOGPIXELSY);
  if (info) DeleteDC(info);
  if (dpi <= 0) return 0;
  ScaleStyleFonts(style, dpi, true);
  int pages = 0;
  if (style.flags & kMarkYearGrid) pages = PrintYearGridPages(output, reference, style);
  else if (style.flags & kMarkYearCalendars) pages = PrintYearCalendarsPages(output, reference, style);
  else if (style.flags & kMarkYearSummary) pages = PrintYearSummaryPages(output, reference, style);
  // The record is the caller's and lasts beyond the print, so the scaling is undone with the same
  // dpi; a return added between the two calls would leave it in printer units.
  ScaleStyleFonts(style, dpi, false);
  return pages;
}

int RunYearStylePrint(HWND owner, StyleIndex index) {
  // Before the dialog opens, since its Preview button needs the writers.
  RegisterYearPreviewWriters();
  GlcPrintStyle& style = GlancePrintStyleOf(index);
  const std::uint16_t mark = index == StyleIndex::YearGrid ? kMarkYearGrid
                             : index == StyleIndex::YearCalendars ? kMarkYearCalendars
                                                                  : kMarkYearSummary;
  // Read from the open calendar when the glance page has not read the styles yet.
  if (!(style.flags & mark)) LoadPrintStyle(cal::PlannerIniPath(store::OpenCalendarBasePath()), index, style, false);
  // Cancel and a failed dialog both end here without printing. The dialog has edited the shared
  // record, so a later call starts from those values.
  if (RunPrintStyleDialog(owner, style) != 1) return 0;
  HCURSOR old = SetCursor(frame::Frame().waitCursor);
  const int pages = PrintYearStyle(nullptr, nullptr, style);
  SetCursor(old);
  return pages > 0 ? 1 : 0;
}

void RegisterYearPreviewWriters() {
  static bool done = false;
  if (done) return;
  // Set before the loop; later calls return at once, so the writers are registered a single time.
  done = true;
  for (int kind : {kYearGridJob, kYearCalendarsJob, kYearSummaryJob})
    print::RegisterPreviewWriter(kind, [](HDC output, HDC reference) {
      // The request is the record that the dialog's Preview command stored in the job state.
      // Without one, nothing is drawn.
      auto* style = static_cast<GlcPrintStyle*>(print::JobState().request);
      if (style) PrintYearStyle(output, reference, *style);
    });
}

}  // namespace glance
