// The week and month pages: a page head with the months before and after in two small month
// calendars, the title band with the period and its arrows, the day boxes of the layout table,
// and in each box the day's holidays, timed entries, calls and day-list items (or their counts)
// drawn by the day blocks from the day feeds. The page shows the calendar's current date and
// every step moves it, so the day view and the other overviews go on from the same day.
#include "glance/GlanceServices.h"
#include "glance/YearServices.h"
#include "calendar/CalendarFileSeams.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <string>
#include <vector>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/MiniCalendar.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/NeighbourServices.h"
#include "frame/NewEntry.h"
#include "frame/OrganiserFrame.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "frame/shared/ui/SolidLine.h"
#include "glance/GlanceFonts.h"
#include "glance/GlancePreferences.h"
#include "glance/GlancePrinting.h"
#include "glance/PageHead.h"
#include "glance/PeriodBannerDrawing.h"
#include "glance/PrintStyleDialog.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/GlanceIds.h"
#include "glance/rules/GlanceLayoutTable.h"
#include "glance/rules/GlanceViewSettings.h"
#include "platform/maker/IntlFormat.h"
#include "print/DcBlockCanvas.h"
#include "print/feeds/PeriodFeeds.h"
#include "print/feeds/ReportOptions.h"
#include "store/StoreFile.h"

namespace glance {

namespace {

// Holds one window's state and runs it from its window procedure. Mouse, key and timer input turns
// into a step, the step sends the window a set-date message, and that stores the calendar's
// current date, rebuilds the layout table and repaints. Painting and hit testing both read that
// table, first having it rebuilt when the period or the view kind has changed, and both must apply
// the same pixel shifts to its records. Entries are not kept between paints: the feeds are opened,
// read and closed inside each one. Fonts must exist before the window does, and the window before
// any layout.
constexpr char kGlanceClass[] = "HalvernGlance";
// CivilDate counts years from 1900 here, so 80 stands for 1980 and 129 for 2029; compare with
// InYears, not with four-digit years.
constexpr int kFirstYear = 80, kLastYear = 129;  // 1980-2029
constexpr int kPreviousMonthId = 10000, kNextMonthId = 10001;
constexpr int kMiniDisplayStyle = 4;
constexpr COLORREF kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0), kDarkRed = RGB(128, 0, 0), kBlue = RGB(0, 0, 255);

// The single page's state, reached through G(). It outlives the window: WM_DESTROY clears the
// handles, fonts and table, while the settings and print styles stay for the exported functions.
struct GlanceState {
  HWND window = nullptr;
  HINSTANCE instance = nullptr;
  int kind = kWeekViewKind;
  GlanceViewSettings week{kWeekViewKind, 0x401F, 0};
  GlanceViewSettings month{kMonthViewKind, 0x401F, 0};
  // Record 0 is the page head, 1 to 7 are the weekday headings, and the day boxes start at 8:
  // seven bodies in the week view, rows of seven cells in the month view. The index arithmetic
  // below depends on this order.
  std::vector<GlanceLayoutRecord> table;
  // Compared with the current period by EnsureLayout; painting and hit testing count days from it,
  // so it must change only together with the table.
  CivilDate tableStart;  // the period the table was built for
  int tableKind = 0;
  GlanceFontSet fonts;
  GlcPrintStyleBlock styles;
  HWND previousMonth = nullptr, nextMonth = nullptr;
  ArrowButtons arrows;
  POINT menuPoint{};
  TimeValue menuDay = 0;  // the day under the last right-button press
};

// Built on first use, so callers may ask for settings or styles before the window has been
// created.
GlanceState& G() {
  static GlanceState state;
  return state;
}

// Follows the kind on screen, so a caller that needs one particular view's settings must name
// g.week or g.month itself.
GlanceViewSettings& Settings() { return G().kind == kWeekViewKind ? G().week : G().month; }
bool IsWeek() { return G().kind == kWeekViewKind; }

TimeValue Now() { return cal::CalendarNow(); }

// The calendar's current date; before the calendar has one, today.
TimeValue CurrentDate() { return Cal().currentDate ? Cal().currentDate : Now(); }

CivilDate StartOf(int kind, const CivilDate& date) {
  return PageStartOf(kind == kWeekViewKind ? kLayoutWeek : kLayoutMonth, date);
}

// Derived from the current date on each call and not stored, so any change of that date is noticed
// the next time EnsureLayout runs.
CivilDate PeriodStart() { return StartOf(G().kind, LocalDateOf(CurrentDate())); }

// Tests the year alone and includes both ends: years 80 and 129 pass, 79 and 130 do not.
bool InYears(const CivilDate& d) { return d.year >= kFirstYear && d.year <= kLastYear; }

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // accented characters give where char is signed.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TitleOf(const CivilDate& start) {
  char text[384] = {};
  if (!IsWeek()) {
    IntlFormatDateTime(text, LocalMidnightOf(start), INTL_STYLE_MONTH_YEAR);
    return Upper(text);
  }
  // The week's range runs from the start to six days later, both days included. Unlike the month
  // title it is not put in capitals.
  IntlFormatDateRange(text, LocalMidnightOf(start), LocalMidnightOf(AddDays(start, 6)), sizeof text);
  return text;
}

int TextWidthOf(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

TEXTMETRICA MetricsOf(HDC dc, HFONT font) {
  // Puts the earlier font back, so callers that go on to draw in the measured font must still
  // select it themselves.
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  return tm;
}

int DpiY() {
  HDC screen = GetDC(nullptr);
  // Falls back to 96 when there is no screen DC, which makes callers use their normal-resolution
  // offsets.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi;
}

RECT Client() {
  RECT rc{};
  // Without a window the rectangle stays all zero, so callers get an empty area instead of stale
  // numbers.
  if (G().window) GetClientRect(G().window, &rc);
  return rc;
}

// The bottom of the title band's text line (B of the page head): the head's bottom less the
// height of the system font, kept at least 18 pixels clear of the head's bottom.
int TitleBaseline(const GlanceLayoutRecord& head) {
  HDC dc = GetDC(G().window);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(G().window, dc);
  // The limit decides for fonts lower than 16 pixels. A text height of 13 would give the bottom
  // less 18, so the limit of the bottom less 21 is used; a height of 20 gives the bottom less 25
  // and passes unchanged.
  const int limit = head.y + head.height - 3 - 18;
  return std::min(head.y + head.height - 3 - (tm.tmHeight + tm.tmExternalLeading) - 2, limit);
}

// The two small month calendars of the page head, made once, show the months around the period.
void SetHeadMonths(const CivilDate& start) {
  GlanceState& g = G();
  // Created on the first layout and tried again on the next one if that failed; each later use
  // therefore tests the handle. WM_DESTROY sets the handles to null so that a new page makes its
  // own pair.
  if (!g.previousMonth) g.previousMonth = CreateMiniCalendar(g.window, g.instance, kPreviousMonthId, kMiniDisplayStyle);
  if (!g.nextMonth) g.nextMonth = CreateMiniCalendar(g.window, g.instance, kNextMonthId, kMiniDisplayStyle);
  // Noon of the period's first day, so an hour's clock change cannot carry the date into the day
  // before.
  const TimeValue at = LocalMidnightOf(start) + 12 * 3600;
  if (g.previousMonth) SendMessageA(g.previousMonth, CalMsgSetDate, 0, cal::AddMonths(at, cal::kUnitMonths, -1));
  if (g.nextMonth) SendMessageA(g.nextMonth, CalMsgSetDate, 0, cal::AddMonths(at, cal::kUnitMonths, 1));
  const RECT c = Client();
  // Takes x from 7 to 137 on the left, and from 136 to 6 pixels short of the right edge for the
  // other calendar. PaintHead's title band begins and ends 7 pixels away from them, so these
  // numbers must change together.
  if (g.previousMonth) MoveWindow(g.previousMonth, c.left + 7, c.top + 8, 130, 88, TRUE);
  if (g.nextMonth) MoveWindow(g.nextMonth, c.right - 136, c.top + 8, 130, 88, TRUE);
}

void BuildLayout() {
  GlanceState& g = G();
  // Also covers a WM_SIZE that arrives while the window is still being created, before g.window is
  // set.
  if (!g.window) return;
  const CivilDate start = PeriodStart();
  SetHeadMonths(start);
  const RECT rc = Client();
  HDC dc = GetDC(g.window);
  GlanceLayoutInput in;
  in.kind = g.kind;
  in.contentLeft = rc.left;
  in.contentTop = rc.top;
  in.contentRight = rc.right;
  in.contentBottom = rc.bottom;
  HGDIOBJ old = SelectObject(dc, g.fonts.fonts[0]);
  // Measures a fixed sample and not the current title, so the title width handed to the layout
  // does not vary from one period to the next. It is measured in fonts[0], the font PaintHead
  // draws the title in.
  const std::string sample = IsWeek() ? Upper(cal::CalendarText(13122)) + " 88, 8888 - " +
                                            Upper(cal::CalendarText(13111)) + " 8, 8888"
                                      : Upper(cal::CalendarText(13119)) + " 8888";
  in.titleWidth = TextWidthOf(dc, sample);
  SelectObject(dc, old);
  ReleaseDC(g.window, dc);
  const TEXTMETRICA heading = MetricsOf(GetDC(g.window), g.fonts.fonts[IsWeek() ? 1 : 6]);
  // External leading is added because a text line needs it on top of the character height. The
  // font measured is the one the headings are painted in: fonts[1] for the week, fonts[6] for the
  // month.
  in.headingHeight = heading.tmHeight + heading.tmExternalLeading;
  in.smallFontAscent = 7;
  // Taken from the month settings whichever view is shown; PaintMonthDays reads the same value, so
  // headings and cells agree about the first column.
  in.firstWeekday = GetMonthFirstWeekday(g.month);
  in.weekdayOfFirst = WeekdayOf(start);
  in.daysInMonth = DaysInMonthOf(start.year, start.month);
  // On failure tableStart and tableKind keep their old values, so EnsureLayout tries again as long
  // as they differ from the current period.
  if (ComputeGlanceLayout(in, g.table) != 1) return;
  g.tableStart = start;
  g.tableKind = g.kind;
  // The arrows beside the title: around it in the month view, inside the wide week sample.
  const GlanceLayoutRecord& head = g.table[0];
  // Both arrows share a top 21 pixels above the head's bottom. With the head at x 200 and 300
  // wide, the week's arrows start at 248 and 426 at 96 dpi, the month's at 176 and 502.
  const int y = head.y + head.height - 21;
  const bool highDpi = DpiY() > 96;
  const POINT previous{IsWeek() ? head.x + (highDpi ? 69 : 48) : head.x - 24, y};
  const POINT next{IsWeek() ? head.x + head.width - (highDpi ? 94 : 74) : head.x + head.width + 2, y};
  g.arrows.Place(previous, next);
}

void EnsureLayout() {
  GlanceState& g = G();
  const CivilDate start = PeriodStart();
  // Compares only the period and the kind. A change of size, fonts or settings is not noticed
  // here, so the code that makes such a change has to call BuildLayout itself.
  if (g.table.empty() || g.tableKind != g.kind || g.tableStart.year != start.year || g.tableStart.month != start.month ||
      g.tableStart.day != start.day)
    BuildLayout();
}

// The places of the week's headings and bodies as painted: the head's room moves them down.
constexpr int kWeekShift[7] = {40, 40, 40, 20, 20, 20, 10};
// Taken off a body's bottom after the shift, so the bottom moves by shift less shrink: 20 pixels
// for days 0 to 2, none for days 3 and 4, 10 for day 5 and none for day 6. HitTestGlanceDay has
// its own copies of these moves, which must follow any change.
constexpr int kWeekShrink[7] = {20, 20, 20, 20, 20, 10, 10};

RECT RecordRect(const GlanceLayoutRecord& r) { return RECT{r.x, r.y, r.x + r.width, r.y + r.height}; }

// A month cell as painted: the grid starts 40 pixels lower and still ends where the table ends.
RECT MonthCellRect(std::size_t index) {
  const std::vector<GlanceLayoutRecord>& t = G().table;
  // Leaves out the head and the seven headings. An index of 8 or more inside the table makes this
  // at least 1, so the divisions below cannot divide by zero.
  const int cells = static_cast<int>(t.size()) - 8;
  const int row = static_cast<int>(index - 8) / 7;
  const GlanceLayoutRecord& r = t[index];
  // Spreads the 40 pixels over the rows. With 35 cells each row gives up 8: row 0 moves from 40 at
  // its top to 32 at its bottom, row 4 from 8 to 0. With 42 cells integer division gives 40, 34,
  // 27, 20, 14, 7, 0. A row's bottom uses the formula of the next row's top, so rows that meet in
  // the table still meet on screen.
  return RECT{r.x, r.y + 40 - row * 280 / cells, r.x + r.width, r.y + r.height + 40 - (row + 1) * 280 / cells};
}

RECT WeekHeadingRect(int day) {
  RECT r = RecordRect(G().table[static_cast<std::size_t>(1 + day)]);
  // Heading and body of a day get the same shift, so they stay joined; only the body gives up
  // height.
  OffsetRect(&r, 0, kWeekShift[day]);
  return r;
}

RECT WeekBodyRect(int day) {
  RECT r = RecordRect(G().table[static_cast<std::size_t>(8 + day)]);
  OffsetRect(&r, 0, kWeekShift[day]);
  r.bottom -= kWeekShrink[day];
  return r;
}

bool SameDay(const CivilDate& a, const CivilDate& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

void Fill(HDC dc, const RECT& r, COLORREF colour) {
  // A brush is made and freed on each call, so repeated painting does not pile up GDI objects.
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void Text(HDC dc, const std::string& text, RECT r, UINT format, COLORREF colour) {
  SetTextColor(dc, colour);
  // DT_NOPREFIX draws an ampersand as it is instead of underlining the next letter. The colour set
  // here stays in the DC, which is why PaintDayContents sets its own before the entries.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_NOPREFIX);
}

// Shadow lines along a box's bottom and right edges.
void ShadowEdges(HDC dc, const RECT& r) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  // FillRect leaves out the right and bottom coordinates, so the last pixels inside the box are at
  // right less 1 and bottom less 1, and the lines go there.
  frame::DrawSolidLine(dc, shadow, r.left, r.bottom - 1, r.right, r.bottom - 1);
  frame::DrawSolidLine(dc, shadow, r.right - 1, r.top, r.right - 1, r.bottom);
}

void PaintWeekDays(HDC dc, const CivilDate& start, const CivilDate& today) {
  GlanceState& g = G();
  const COLORREF band = OverviewBandColour(), shadow = GetSysColor(COLOR_BTNSHADOW);
  const TEXTMETRICA base = MetricsOf(dc, g.fonts.fonts[1]);
  // Room for three average characters and 4 pixels: a 7-pixel average gives 25. The weekday name
  // starts 4 pixels after it.
  const int numberWidth = 3 * base.tmAveCharWidth + 4;
  for (int d = 0; d < 7; ++d) {
    const CivilDate date = AddDays(start, d);
    const RECT heading = WeekHeadingRect(d);
    Fill(dc, heading, band);
    const RECT number{heading.left, heading.top, heading.left + numberWidth, heading.bottom - 1};
    SelectObject(dc, g.fonts.fonts[7]);
    // Today is tested first, so it is red even on the week's seventh day, which is otherwise dark
    // red.
    const COLORREF numberColour = SameDay(date, today) ? kRed : d == 6 ? kDarkRed : kWhite;
    Text(dc, std::to_string(date.day), number, DT_CENTER | DT_VCENTER, numberColour);
    frame::DrawSolidLine(dc, shadow, heading.left, heading.bottom - 1, heading.right, heading.bottom - 1);
    char name[128] = {};
    IntlWeekdayName(name, WeekdayOf(date), sizeof name);
    RECT rest{number.right + 4, heading.top, heading.right, heading.bottom - 1};
    SelectObject(dc, g.fonts.fonts[1]);
    Text(dc, name, rest, DT_LEFT | DT_VCENTER, kWhite);
    // The number belongs to the whole week, so only the first heading carries it, aligned right on
    // the line that holds the weekday name.
    if (d == 0 && TestLayoutFlag(g.week, kShowWeekOrDayNumbers)) {
      RECT right{rest.left, rest.top, heading.right - 4, rest.bottom};
      Text(dc, WeekNumberText(date, cal::CalendarText(2068)), right, DT_RIGHT | DT_VCENTER, kBlue);
    }
    const RECT body = WeekBodyRect(d);
    Fill(dc, body, GetSysColor(COLOR_WINDOW));
    ShadowEdges(dc, body);
  }
}

void PaintMonthDays(HDC dc, const CivilDate& start, const CivilDate& today) {
  GlanceState& g = G();
  const COLORREF band = OverviewBandColour(), shadow = GetSysColor(COLOR_BTNSHADOW);
  const int first = GetMonthFirstWeekday(g.month);
  SelectObject(dc, g.fonts.fonts[6]);
  for (int j = 0; j < 7; ++j) {
    RECT heading = RecordRect(g.table[static_cast<std::size_t>(1 + j)]);
    // The headings move down by the full 40 pixels, as does the top of the first row in
    // MonthCellRect; PaintDayAreaFrame repeats the shift and must keep the same number.
    OffsetRect(&heading, 0, 40);
    heading.right += 1;
    Fill(dc, heading, band);
    frame::DrawSolidLine(dc, shadow, heading.left, heading.bottom - 1, heading.right, heading.bottom - 1);
    char name[128] = {};
    // Wraps round after weekday 6: a first weekday of 1 gives 1, 2, 3, 4, 5, 6, 0 across the
    // columns.
    IntlWeekdayName(name, (first + j) % 7, sizeof name);
    Text(dc, name, heading, DT_CENTER | DT_VCENTER, kWhite);
  }
  const TEXTMETRICA numbers = MetricsOf(dc, g.fonts.fonts[7]);
  SelectObject(dc, g.fonts.fonts[7]);
  for (std::size_t i = 8; i < g.table.size(); ++i) {
    const GlanceLayoutRecord& r = g.table[i];
    const RECT cell = MonthCellRect(i);
    Fill(dc, cell, GetSysColor(COLOR_WINDOW));
    ShadowEdges(dc, cell);
    // Cells without a day of this month have their background and edges by now; only the number is
    // left out.
    if (r.part != kPartDay) continue;
    // A day record's id is the day of the month counted from 1, so id 1 is the start date itself.
    const CivilDate date = AddDays(start, r.id - 1);
    const int column = static_cast<int>(i - 8) % 7;
    // The weekday comes from the cell's column, so the dark red column moves with the first
    // weekday: it is column 0 when that is 0 and column 6 when it is 1. Today's red goes before
    // it.
    const COLORREF colour = SameDay(date, today)               ? kRed
                            : (first + column) % 7 == 0 ? kDarkRed
                                                        : GetSysColor(COLOR_WINDOWTEXT);
    // Sized from the number font: an average width of 6 makes the box 21 pixels wide, and a text
    // height of 13 makes it 14 high.
    const RECT box{cell.left + 1, cell.top + 1, cell.left + 1 + 3 * numbers.tmAveCharWidth + 3,
                   cell.top + 1 + numbers.tmHeight + numbers.tmExternalLeading + 1};
    Text(dc, std::to_string(r.id), box, DT_CENTER | DT_VCENTER, colour);
    if (TestLayoutFlag(g.month, kShowWeekOrDayNumbers)) {
      const RECT right{box.right, box.top, cell.right - 2, box.bottom};
      Text(dc, DayOfYearText(date), right, DT_RIGHT | DT_VCENTER, GetSysColor(COLOR_WINDOWTEXT));
    }
  }
}

// The sunken frame around the day area: shadow on the top and left two pixels outside the
// boxes, highlight on the right and bottom, a dark line inside them.
void PaintDayAreaFrame(HDC dc) {
  const GlanceState& g = G();
  RECT area{};
  bool first = true;
  for (std::size_t i = 1; i < g.table.size(); ++i) {
    // Uses the rectangles as painted, not the raw records, so the frame fits round the shifted
    // boxes.
    RECT r = IsWeek() ? (i <= 7 ? WeekHeadingRect(static_cast<int>(i) - 1) : WeekBodyRect(static_cast<int>(i) - 8))
                      : (i <= 7 ? RecordRect(g.table[i]) : MonthCellRect(i));
    if (!IsWeek() && i <= 7) OffsetRect(&r, 0, 40);
    // Starts from the first real rectangle; each later one can only widen the area.
    if (first) area = r;
    UnionRect(&area, &area, &r);
    first = false;
  }
  if (first) return;
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF dark = GetSysColor(COLOR_BTNTEXT);
  // The lines lie outside the boxes: with the area's left at 10, the shadow is drawn at 8 and the
  // dark line at 9. On the right and bottom the highlight is one pixel past the area's exclusive
  // edge.
  frame::DrawSolidLine(dc, shadow, area.left - 2, area.top - 2, area.right + 1, area.top - 2);
  frame::DrawSolidLine(dc, shadow, area.left - 2, area.top - 2, area.left - 2, area.bottom + 1);
  frame::DrawSolidLine(dc, light, area.right + 1, area.top - 2, area.right + 1, area.bottom + 2);
  frame::DrawSolidLine(dc, light, area.left - 2, area.bottom + 1, area.right + 2, area.bottom + 1);
  frame::DrawSolidLine(dc, dark, area.left - 1, area.top - 1, area.right, area.top - 1);
  frame::DrawSolidLine(dc, dark, area.left - 1, area.top - 1, area.left - 1, area.bottom);
}

// The day's entries in its box, as the view's options ask.
void DrawDayContents(HDC dc, const RECT& box, const CivilDate& date, print::ScheduleDayFeed& schedule,
                     print::PrintDayFeed& calls, print::PrintDayFeed& items, print::HolidayFeed& holidays) {
  // Fills the box from the top down: each block returns the new top, and the next starts there.
  // Schedule, calls and day list are skipped once no height is left, so the order of the steps
  // decides what a small box still shows.
  GlanceState& g = G();
  const GlanceViewSettings& s = Settings();
  const bool week = IsWeek();
  print::DcBlockCanvas canvas(dc, dc);
  const int entryFont = canvas.AddFont(g.fonts.fonts[week ? 2 : 8]);
  const int noteFont = canvas.AddFont(g.fonts.fonts[week ? 3 : 9]);
  const int doneFont = canvas.AddFont(g.fonts.fonts[week ? 4 : 10]);
  print::BlockOptions options;
  options.wrap = TestLayoutFlag(s, kWrapTexts) != 0;
  options.showDone = TestLayoutFlag(s, kShowDone) != 0;
  options.showNotes = TestLayoutFlag(s, kShowNotes) != 0;
  options.markers = TestLayoutFlag(s, kShowMarkers) != 0;
  options.showEnd = TestLayoutFlag(s, kShowEndTimes) != 0;
  // Not a view setting: the pages ask for this whatever the user has chosen, while showing
  // finished entries at all depends on kShowDone.
  options.strikeDone = true;
  const bool counts = TestLayoutFlag(s, kShowCountsOnly) != 0;
  // Noon remains within the same day even where a clock change moves it by an hour.
  const TimeValue day = LocalMidnightOf(date) + 12 * 3600;
  print::BlockRect r{box.left, box.top, box.right, box.bottom};
  // The order here is entry, done, note, while the fonts above are added as entry, note, done;
  // swapping two of them would compile without complaint.
  const print::BlockFonts fonts{entryFont, doneFont, noteFont};
  if (TestLayoutFlag(s, kShowHolidays)) {
    // Holidays appear as text even in counts-only mode, and a day without one takes no room.
    const std::string text = print::HolidayTextForDay(day, holidays);
    if (!text.empty()) r.top = print::PrintHolidayBlock(canvas, text, r, entryFont, options);
  }
  // The fetch stands last in the condition, so the store is not read for a kind that is switched
  // off or for a box that is already full.
  if (TestLayoutFlag(s, kShowSchedule) && r.top < r.bottom && print::FetchScheduleDay(day, schedule, false) == 1)
    r.top = counts ? print::PrintScheduleCount(canvas, schedule, r, entryFont, options)
                   : print::PrintScheduleBlock(canvas, schedule, r, fonts, options);
  // The feed's kind is tested before the fetch because PaintDayContents does not open the calls
  // and day-list feeds when no calendar is open.
  if (TestLayoutFlag(s, kShowCalls) && r.top < r.bottom && calls.kind && print::FetchCallsDay(day, calls, false) == 1)
    r.top = counts ? print::PrintCallsCount(canvas, calls, r, entryFont, options)
                   : print::PrintCallsBlock(canvas, calls, r, fonts, options);
  if (TestLayoutFlag(s, kShowDayList) && r.top < r.bottom && items.kind &&
      print::FetchDayListDay(day, items, false) == 1)
    r.top = counts ? print::PrintDayListCount(canvas, items, r, entryFont, options)
                   : print::PrintDayListBlock(canvas, items, r, fonts, options);
}

// Each day's content area: the body (week) or the cell below its number (month), narrowed for
// the text, with its date.
void CollectContentBoxes(HDC dc, const CivilDate& start, std::vector<RECT>& boxes, std::vector<CivilDate>& dates) {
  GlanceState& g = G();
  // The side margin grows with the resolution: 96 dpi gives 2 pixels, 120 gives 3, and it is never
  // below 1.
  const int inset = std::max(1, GetDeviceCaps(dc, LOGPIXELSX) / 40);
  if (IsWeek()) {
    for (int d = 0; d < 7; ++d) {
      RECT r = WeekBodyRect(d);
      r.left += inset;
      r.right -= inset;
      r.top += 1;
      boxes.push_back(r);
      dates.push_back(AddDays(start, d));
    }
    return;
  }
  const TEXTMETRICA numbers = MetricsOf(dc, g.fonts.fonts[7]);
  for (std::size_t i = 8; i < g.table.size(); ++i) {
    if (g.table[i].part != kPartDay) continue;
    RECT r = MonthCellRect(i);
    // Starts the entries below the day number, using the metrics of the font the number is painted
    // in, so a larger number font pushes them down.
    r.top += numbers.tmHeight + numbers.tmExternalLeading - 1;
    r.left += inset;
    r.right -= inset;
    r.bottom -= 1;
    // Box and date are added together: PaintDayContents pairs the two lists by index, so a cell
    // that is skipped must be missing from both.
    boxes.push_back(r);
    dates.push_back(AddDays(start, g.table[i].id - 1));
  }
}

void PaintDayContents(HDC dc, const CivilDate& start, const RECT& clip) {
  GlanceState& g = G();
  std::vector<RECT> boxes;
  std::vector<CivilDate> dates;
  CollectContentBoxes(dc, start, boxes, dates);
  // The edges are split into four lists because DrawPeriodBanners takes them that way.
  std::vector<int> lefts, rights, tops, bottoms;
  for (const RECT& b : boxes) {
    lefts.push_back(b.left);
    rights.push_back(b.right);
    tops.push_back(b.top);
    bottoms.push_back(b.bottom);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // The emptiness test protects dates.front(), which must not be called on an empty list.
  if (TestLayoutFlag(Settings(), kShowPeriods) && !dates.empty()) {
    SelectObject(dc, g.fonts.fonts[IsWeek() ? 2 : 8]);
    DrawPeriodBanners(dc, dc, dates.front(), lefts, rights, tops, bottoms, true);
  }
  const std::string base = store::OpenCalendarBasePath();
  print::ScheduleDayFeed schedule;
  print::PrintDayFeed calls, items;
  print::HolidayFeed holidays;
  // An empty base path means that no calendar is open; the schedule, calls and day-list feeds then
  // stay as constructed.
  if (!base.empty()) {
    // Each feed is opened once for the whole page and then used for one day after another.
    print::OpenScheduleFeed(base, schedule, Cal().file.schedule);
    print::OpenCallsFeed(base, calls);
    print::OpenDayListFeed(base, items, 13059);
  }
  print::OpenHolidayFeed(base, holidays);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    RECT box = boxes[i];
    // Read back after the banner call, so where that call lowers a day's top, the entries begin
    // beneath the banner.
    box.top = tops[i];
    RECT meet{};
    // Only days touching the area to repaint are read and drawn, so a small repaint does not fetch
    // the whole month.
    if (box.top < box.bottom && IntersectRect(&meet, &box, &clip))
      DrawDayContents(dc, box, dates[i], schedule, calls, items, holidays);
  }
  print::CloseScheduleFeed(schedule);
  print::CloseDayFeed(calls);
  print::CloseDayFeed(items);
  print::CloseHolidayFeed(holidays);
}

void PaintHead(HDC dc, const CivilDate& start) {
  GlanceState& g = G();
  const RECT c = Client();
  for (HWND month : {g.previousMonth, g.nextMonth}) {
    if (!month) continue;
    RECT r;
    GetWindowRect(month, &r);
    // GetWindowRect answers in screen coordinates; the rectangle is converted as two points into
    // the page's own before the bevel is drawn round it.
    MapWindowPoints(nullptr, g.window, reinterpret_cast<POINT*>(&r), 2);
    DrawSunkenBevel(dc, r);
  }
  const GlanceLayoutRecord& head = g.table[0];
  const int baseline = TitleBaseline(head);
  const RECT band{c.left + 144, head.y + 1, c.right - 143, baseline + (DpiY() > 96 ? 62 : 58)};
  DrawTitleBand(dc, band);
  SelectObject(dc, g.fonts.fonts[0]);
  const RECT title{band.left + 27, baseline + 3, band.right - 27, head.y + head.height + 2};
  Text(dc, TitleOf(start), title, DT_CENTER | DT_VCENTER, GetSysColor(COLOR_WINDOWTEXT));
  // After the band, because the week view's arrows lie within it and would be painted over.
  g.arrows.Paint(dc);
}

void Paint(HDC dc, const RECT& clip) {
  GlanceState& g = G();
  const RECT rc = Client();
  // Covers the whole client area on each paint, since WM_ERASEBKGND leaves the background alone.
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  EnsureLayout();
  // With no layout the page remains a plain face-coloured area; the helpers below index the table
  // without checking it.
  if (g.table.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  // The helpers select fonts and leave them selected. The font kept here goes back at the end, so
  // the DC is not handed back with one of the page's fonts in it.
  HGDIOBJ oldFont = SelectObject(dc, g.fonts.fonts[0]);
  // Taken from the table and not from the calendar, so that the dates drawn belong to the boxes
  // drawn.
  const CivilDate start = g.tableStart;
  const CivilDate today = LocalDateOf(Now());
  PaintHead(dc, start);
  if (IsWeek()) PaintWeekDays(dc, start, today);
  else PaintMonthDays(dc, start, today);
  // The boxes come first and the entries last, because filling a box would wipe out text already
  // in it.
  PaintDayAreaFrame(dc);
  PaintDayContents(dc, start, clip);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SelectObject(dc, oldFont);
}

// The day box under a point as the pages paint it (headings included; a blank month cell gives
// the neighbouring month's day), or 0; a day outside 1980-2029 beeps and gives 0.
TimeValue HitTestGlanceDay(int x, int y) {
  GlanceState& g = G();
  EnsureLayout();
  // Nine records are the least that include a day box: the head, seven headings and one box.
  if (g.table.size() < 9) return 0;
  int id = 0;
  bool hit = false;
  if (IsWeek()) {
    // One pixel less than kWeekShift for each day, so a hit already counts one pixel above the
    // painted heading.
    static constexpr int kTop[7] = {39, 39, 39, 19, 19, 19, 9};
    static constexpr int kBottom[7] = {20, 20, 20, 1, 1, 10, 1};
    for (int d = 0; d < 7 && !hit; ++d) {
      const GlanceLayoutRecord& h = g.table[static_cast<std::size_t>(1 + d)];
      const GlanceLayoutRecord& b = g.table[static_cast<std::size_t>(8 + d)];
      // One test covers heading and body together, from the heading's top to the body's bottom.
      // Where the one-pixel margins overlap, the earlier day wins, because the loop stops at the
      // first hit.
      hit = x >= h.x - 1 && x < h.x + h.width - 1 && y >= h.y + kTop[d] && y < b.y + b.height + kBottom[d];
      if (hit) id = d + 1;
    }
  } else {
    const int n = static_cast<int>(g.table.size()) - 8;
    for (std::size_t k = 8; k < g.table.size() && !hit; ++k) {
      const GlanceLayoutRecord& r = g.table[k];
      const int row = static_cast<int>(k - 8) / 7;
      // The same row spreading as in MonthCellRect, with one pixel more at the left, and at the
      // bottom 41 instead of 40. With 35 cells, row 2 reaches from its record's top plus 24 to its
      // bottom plus 17.
      hit = x >= r.x - 1 && x < r.x + r.width && y >= r.y - row * 280 / n + 40 &&
            y < r.y + r.height - (row + 1) * 280 / n + 41;
      if (hit) id = r.id;
    }
  }
  if (!hit) return 0;
  // An id outside the month simply runs over into the neighbouring one: id 0 is the last day of
  // the month before.
  const CivilDate date = AddDays(g.tableStart, id - 1);
  if (!InYears(date)) {
    MessageBeep(0);
    return 0;
  }
  return LocalMidnightOf(date);
}

// Sets the shown date (message 1425): a date on the current day changes nothing; another
// becomes the calendar's current date, the page follows and so do the calendar's months.
void SetShownDate(TimeValue date) {
  GlanceState& g = G();
  // A date of 0 passes this test and only lays out and repaints the period of the current date,
  // without changing that date.
  if (date && cal::CompareDates(date, CurrentDate()) == 0) return;
  const int mode = Cal().viewWord & 0xF000;
  // Outside the two overview modes the message is dropped before the current date is touched.
  if (mode != kViewWeek && mode != kViewMonth) return;
  if (date) Cal().currentDate = date;
  BuildLayout();
  if (!g.window || g.table.empty()) return;
  InvalidateRect(g.window, nullptr, FALSE);
  // Paints at once, so the page already shows the new period when the calendar's months are
  // brought into line.
  UpdateWindow(g.window);
  SyncMonthCalendars(1);
}

// One period on or back from the current date; a step outside 1980-2029 beeps and changes
// nothing.
void Step(int direction) {
  GlanceState& g = G();
  const TimeValue current = CurrentDate();
  TimeValue to = 0;
  if (IsWeek()) {
    const CivilDate d = AddDays(LocalDateOf(current), 7 * direction);
    if (!InYears(d)) {
      MessageBeep(0);
      return;
    }
    // Keeps the time of day by adding the seconds since midnight: on an ordinary day 14:30 is
    // 52200 seconds, so a step forward lands on 14:30 seven days later.
    to = LocalMidnightOf(d) + (current - LocalMidnightOf(LocalDateOf(current)));
  } else {
    to = cal::AddMonths(current, cal::kUnitMonths, direction);
    // An unchanged result from AddMonths is taken as the sign that the step cannot be made.
    if (to == current) {
      MessageBeep(0);
      return;
    }
  }
  // Sent, not posted, so the page has moved and been painted before the next key press or timer
  // tick is handled.
  SendMessageA(g.window, kMsgGlanceSetDate, 0, static_cast<LPARAM>(to));
  SendMessageA(g.window, kMsgGlanceReload, 0, static_cast<LPARAM>(to));
}

std::function<void(TimeValue)>& OpenDay() {
  static std::function<void(TimeValue)> open;
  return open;
}

// The day view on a date: the main window's view command, or what a test records instead.
void OpenDayView(TimeValue day) {
  // Posted, so the mouse or command handler that called this finishes before the main window
  // changes the view.
  if (OpenDay()) OpenDay()(day);
  else if (HWND main = frame::Frame().mainWindow) PostMessageA(main, WM_COMMAND, 300, static_cast<LPARAM>(day));
}

// Shows the day menu (menu 101's first submenu) at a screen point: the command chosen, or 0.
UINT TrackDayMenu(HWND owner, POINT screen) {
  HMENU menu = LoadMenuA(frame::Frame().resources, MAKEINTRESOURCEA(101));
  if (!menu) return 0;
  HMENU popup = GetSubMenu(menu, 0);
  // TPM_RETURNCMD gives the chosen id as the result instead of sending WM_COMMAND, and 0 when the
  // menu is dismissed. The popup belongs to the loaded menu and goes with it when that is
  // destroyed.
  const UINT command =
      static_cast<UINT>(TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, owner, nullptr));
  DestroyMenu(menu);
  return command;
}

// A calendar command run on the menu's day: the calendar's date is that day meanwhile.
void OnMenuDay(const std::function<void()>& run) {
  // The commands take their date from the calendar's state, so it is swapped for the length of the
  // call. It is put back afterwards without condition, so a date that the command itself sets
  // there does not last.
  const TimeValue saved = Cal().currentDate;
  Cal().currentDate = G().menuDay;
  run();
  Cal().currentDate = saved;
  if (G().window) InvalidateRect(G().window, nullptr, FALSE);
}

void RunDayMenuCommand(UINT command) {
  const TimeValue day = G().menuDay;
  switch (command) {
    case 40001: case 40006: case 40007:
      // Three menu commands become new-entry commands: 40001 gives 1020, 40006 gives 1022 and
      // 40007 gives 1023.
      OnMenuDay([command] { frame::NewEntryFromCommand(command == 40001 ? 1020 : command == 40006 ? 1022 : 1023, 1); });
      break;
    case 40002:
      if (day) RequestDatedPeriod(PeriodRequest{day, day, 255});
      break;
    case 40003: case 40004:
      OnMenuDay([command] {
        // Has to be sent: a posted command would run after OnMenuDay had put the old date back.
        if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, command == 40003 ? 13089 : 13083, 0);
      });
      break;
    default: break;
  }
}

// Help mode: a click anywhere on the page shows the overview's help and changes nothing.
bool HelpClick() {
  if (!frame::IsHelpMode()) return false;
  frame::ShowHelpContext(IsWeek() ? 307 : 308);
  return true;
}

LRESULT CALLBACK GlanceWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  GlanceState& g = G();
  // The casts to short keep the sign: while an arrow holds the mouse the pointer may be left of or
  // above the page, and a low word of 65530 must read as -6. The point means something only for
  // mouse messages.
  const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT clip = ps.rcPaint;
      if (IsRectEmpty(&clip)) clip = Client();
      Paint(dc, clip);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, since Paint fills it itself; erasing first would make
      // the page flicker.
      return 1;
    case WM_CLOSE:
      // Keeps DefWindowProc from destroying the window on a close message; the page goes only when
      // it is destroyed directly or with its parent.
      return 1;
    case WM_SIZE:
      BuildLayout();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_CANCELMODE:
      g.arrows.Cancel(hwnd);
      return 0;
    case kMsgGlanceSetDate:
      // The date travels in lParam as a TimeValue.
      SetShownDate(static_cast<TimeValue>(lp));
      return 0;
    case kMsgGlanceReload:
      // Painting reads the days of the period from the store every time.
      return 0;
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case 14502: frame::ShowCalendarPreferences(frame::Frame().mainWindow); return 0;
        case 14503: PrintGlanceLayout(GetParent(hwnd), static_cast<int>(lp)); return 0;
        case 14504:
          // With a path in lParam, settings and styles are read again from that calendar's
          // settings file first; without one, the page is only laid out again. The pointer is used
          // during the call alone, so the sender has to send, not post.
          if (lp) {
            const std::string ini = cal::PlannerIniPath(reinterpret_cast<const char*>(lp));
            LoadGlanceViewSettings(ini, g.week);
            LoadGlanceViewSettings(ini, g.month);
            LoadAllPrintStyles(ini, g.styles, false);
          }
          BuildLayout();
          InvalidateRect(hwnd, nullptr, TRUE);
          return 0;
        case kCmdGlanceSave: return SaveGlanceWith(reinterpret_cast<const char*>(lp));
        case 14506: case 40005: OpenDayView(Now()); return 0;
        default:
          // 40005 has its own case above, so the day-menu function receives the other numbers of
          // this range.
          if (LOWORD(wp) >= 40001 && LOWORD(wp) <= 40007) RunDayMenuCommand(LOWORD(wp));
          return 0;
      }
    case WM_TIMECHANGE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      // Alt-key combinations go to the parent, because handling them here would keep them from it.
      return SendMessageA(GetParent(hwnd), msg, wp, lp);
    case WM_KEYDOWN:
      switch (wp) {
        case VK_ESCAPE:
          if (frame::IsHelpMode() && frame::Frame().mainWindow) SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 908, 0);
          return 0;
        // All three keys of a direction do the same: they move by a whole period, not by a day or
        // a row.
        case VK_LEFT: case VK_PRIOR: case VK_UP: Step(-1); return 0;
        case VK_RIGHT: case VK_NEXT: case VK_DOWN: Step(1); return 0;
        default: return 0;
      }
    case WM_LBUTTONDOWN: {
      // The arrow and page keys reach this window only while it has the focus, so a click takes
      // it, even in help mode.
      SetFocus(hwnd);
      if (HelpClick()) return 0;
      const int step = g.arrows.Press(hwnd, at);
      // The first step follows the press at once; WM_TIMER supplies the further ones while the
      // button is held.
      if (step != ArrowButtons::kNone) Step(step);
      return 0;
    }
    case WM_MOUSEMOVE:
      g.arrows.Move(hwnd, at);
      return 0;
    case WM_LBUTTONUP:
      g.arrows.Release(hwnd, at);
      return 0;
    case WM_TIMER:
      // A held arrow steps again while the pointer stays on it; off it the stepping pauses.
      if (const int step = g.arrows.Tick(hwnd, wp)) Step(step);
      return 0;
    case WM_RBUTTONDOWN: {
      if (HelpClick()) return 0;
      const TimeValue day = HitTestGlanceDay(at.x, at.y);
      if (!day) return 0;  // no menu outside the days
      // Stored before the menu opens, since the commands chosen from it read their day from here.
      g.menuDay = day;
      g.menuPoint = at;
      POINT screen = at;
      ClientToScreen(hwnd, &screen);
      const UINT command = TrackDayMenu(hwnd, screen);
      // Goes through the window's own WM_COMMAND, so menu choices and commands sent from elsewhere
      // take the same path.
      if (command) SendMessageA(hwnd, WM_COMMAND, command, 0);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      if (HelpClick()) return 0;
      if (g.arrows.At(at) != ArrowButtons::kNone) {
        // The second press of a quick double click on an arrow is one more step.
        const int step = g.arrows.Press(hwnd, at);
        if (step != ArrowButtons::kNone) Step(step);
        return 0;
      }
      if (const TimeValue day = HitTestGlanceDay(at.x, at.y)) OpenDayView(day);
      return 0;
    }
    case WM_DESTROY:
      // Ends a held arrow while the window handle is still valid. The small calendars are child
      // windows that Windows destroys with the page, so only their handles are cleared.
      g.arrows.Cancel(hwnd);
      DestroyGlanceFonts(g.fonts);
      g.window = nullptr;
      g.previousMonth = g.nextMonth = nullptr;
      g.table.clear();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

HWND CreateGlanceWindow(HWND page, HINSTANCE instance) {
  GlanceState& g = G();
  // There is one page: a second call returns it and ignores the arguments.
  if (g.window) return g.window;
  WNDCLASSA existing{};
  // The class stays registered after the window is gone, so a page made again must not register it
  // twice.
  if (!GetClassInfoA(instance, kGlanceClass, &existing)) {
    WNDCLASSA wc{};
    // Without CS_DBLCLKS Windows would send two plain presses and the double click that opens a
    // day would never arrive.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = GlanceWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kGlanceClass;
    if (!RegisterClassA(&wc)) return nullptr;
  }
  if (!MakeGlanceFonts(g.fonts)) return nullptr;
  // The page writers' report options come from the open calendar.
  print::ReportOptionSource() = [] {
    // The values are gathered on each call and not when the function is installed, so a calendar
    // opened or changed later is seen.
    print::ReportOptionValues v;
    const cal::CalendarSettings& s = CalSettings();
    v.settingsWords = {static_cast<std::uint16_t>(s.leftGap), static_cast<std::uint16_t>(s.monthStripHeight),
                       static_cast<std::uint16_t>(s.rightGap), static_cast<std::uint16_t>(s.topMargin)};
    v.plannerOptions = Cal().window ? s.options : cal::kOptUntitled;
    v.schedule = Cal().file.schedule;
    v.shownDate = Cal().currentDate;
    v.haveCalendar = Cal().window != nullptr;
    v.calendarPath = store::OpenCalendarBasePath();
    return v;
  };
  RegisterGlancePreviewWriters();
  // Must come before the first layout, which creates the two small calendars from this class.
  RegisterMiniCalendarClass(instance);
  g.instance = instance;
  // The 10 by 10 size is only a start; LayoutGlanceWindow gives the page its real place. For a
  // child window the menu argument carries the window id.
  g.window = CreateWindowExA(0, kGlanceClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 10,
                             10, page, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGlanceWindowId)), instance,
                             nullptr);
  if (!g.window) return nullptr;
  const std::string ini = cal::PlannerIniPath(store::OpenCalendarBasePath());
  if (!store::OpenCalendarBasePath().empty()) {
    // Read only with a calendar open; otherwise the view settings keep the values they already
    // have, while the print styles are loaded either way.
    LoadGlanceViewSettings(ini, g.week);
    LoadGlanceViewSettings(ini, g.month);
  }
  LoadAllPrintStyles(ini, g.styles, false);
  LayoutGlanceWindow();
  return g.window;
}

void SetGlanceView(int kind, TimeValue date) {
  GlanceState& g = G();
  g.kind = kind == kMonthViewKind ? kMonthViewKind : kWeekViewKind;
  // A date outside the years covered counts as none given, and the calendar's own date is used.
  if (date && !InYears(LocalDateOf(date))) date = 0;
  EnterOverview(g.kind == kWeekViewKind ? kViewWeek : kViewMonth, date);
  // Must happen before the layout, which takes its period from this date; a missing or
  // out-of-range one is replaced by today.
  if (!Cal().currentDate || !InYears(LocalDateOf(Cal().currentDate))) Cal().currentDate = Now();
  BuildLayout();
  if (g.window) InvalidateRect(g.window, nullptr, FALSE);
}

void LayoutGlanceWindow() {
  GlanceState& g = G();
  // A hidden page is laid out when it is shown (its view's entry lays it out): made at start-up
  // and never shown, it costs no layout.
  if (!g.window || !IsWindowVisible(g.window)) return;
  RECT content;
  frame::GetFrameContentRect(&content);
  // When the frame reports no content area, the page fills its parent's whole client area.
  if (IsRectEmpty(&content)) {
    HWND page = GetParent(g.window);
    GetClientRect(page, &content);
  }
  MoveWindow(g.window, content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
  // MoveWindow brings a WM_SIZE, and with it a layout, only when the size changes; this call
  // covers a page whose size stays the same.
  BuildLayout();
  InvalidateRect(g.window, nullptr, FALSE);
}

// The calendar saved its file (or a preference page changed): the views' settings go with it,
// the fonts into their own file. 1.
int SaveGlanceWith(const char* calendarPath) {
  GlanceState& g = G();
  // A null pointer and an empty string both mean the open calendar. With none open either, only
  // the fonts are saved, and the result is still 1.
  const std::string base = calendarPath && *calendarPath ? calendarPath : store::OpenCalendarBasePath();
  if (!base.empty()) SaveAllGlanceSettings(cal::PlannerIniPath(base), g.styles, g.week, g.month);
  SaveGlanceFonts(g.fonts);
  return 1;
}

int GlanceWindowClose() {
  GlanceState& g = G();
  const std::string base = store::OpenCalendarBasePath();
  // An untitled calendar closed before this had its files deleted: writing its settings would
  // leave a stray settings file of a calendar that no longer exists.
  const std::size_t folder = base.find_last_of('/') == std::string::npos ? 0 : base.find_last_of('/') + 1;
  // The second argument is where the file name starts within the path: "C:/cal/work" gives 7, and
  // a path without a slash gives 0.
  if (!base.empty() && cal::CalendarFilesExist(base, folder))
    SaveAllGlanceSettings(cal::PlannerIniPath(base), g.styles, g.week, g.month);
  SaveGlanceFonts(g.fonts);
  return 1;
}

// The calendar's save writes the styles in use with it. Before the glance page is made none are
// in use, and the calendar's file keeps its own.
int SaveCurrentPrintStyles(const std::string& basePath) {
  GlanceState& g = G();
  // Having nothing to write counts as success, so a save made before the page exists is not
  // reported as failed.
  if (!g.window || basePath.empty()) return 1;
  return SaveAllGlanceSettings(cal::PlannerIniPath(basePath), g.styles, g.week, g.month) ? 1 : 0;
}

int PrintGlanceLayout(HWND owner, int layoutCode) {
  GlanceState& g = G();
  StyleIndex index;
  switch (layoutCode) {
    case kLayoutWeek: index = StyleIndex::Week; break;
    case kLayoutMonth: index = StyleIndex::Month; break;
    case kLayoutTwoWeeks: index = StyleIndex::TwoWeeks; break;
    case kLayoutSixWeeks: index = StyleIndex::SixWeeks; break;
    default: return 0;
  }
  // A reference into the styles in use: the flags and dates below are written before the dialog
  // opens, and nothing here takes them back when it is cancelled.
  GlcPrintStyle& style = g.styles[static_cast<int>(index)];
  // Keeps just the two choices for the date and the month calendars; the other bits are replaced
  // by the mark of the layout being printed.
  style.flags = static_cast<std::uint16_t>((style.flags & (kStylePrintDate | kStyleMonthCalendars)) | StyleMark(index));
  const CivilDate start = PeriodStart();
  // The proposed period is the one on screen, whichever layout is printed. A week ends six days
  // after its start; a month of 30 days ends 29 days after.
  const CivilDate last = IsWeek() ? AddDays(start, 6) : AddDays(start, DaysInMonthOf(start.year, start.month) - 1);
  style.firstDate = LocalMidnightOf(start);
  style.lastDate = LocalMidnightOf(last);
  SetGlancePrintSettings(g.week, g.month);
  // The style is edited first; its Preview shows the pages, OK prints them.
  SetPrintStyleDialogDate(style.firstDate);
  const INT_PTR result = RunPrintStyleDialog(owner, style);
  // Cleared before the result is looked at, so that a cancelled dialog does not leave its date
  // behind.
  SetPrintStyleDialogDate(0);
  if (result != 1) return 0;
  // Only the month layout takes the month settings; the one-week, two-week and six-week layouts
  // follow the week's.
  return PrintGlanceStyle(nullptr, nullptr, layoutCode == kLayoutMonth ? g.month : g.week, style);
}

HWND GlanceWindow() { return G().window; }
// Hands out the settings in use, not a copy; a change shows on the page only after a new layout
// and repaint.
GlanceViewSettings& LiveWeekSettings() { return G().week; }
GlanceViewSettings& LiveMonthSettings() { return G().month; }
int ChooseGlanceWindowFonts(HWND owner, bool week) {
  const int result = ChooseGlanceFonts(owner, G().fonts, week);
  // Heading heights and the title width come from the fonts, so new fonts need a new layout and
  // not just a repaint.
  if (result && G().window) {
    BuildLayout();
    InvalidateRect(G().window, nullptr, TRUE);
  }
  return result;
}
// Gives midnight of the period's first day, which is usually not the calendar's current date.
TimeValue GlanceShownDate() { return LocalMidnightOf(PeriodStart()); }
int GlanceShownKind() { return G().kind; }
void SetGlanceOpenDay(std::function<void(TimeValue)> open) { OpenDay() = std::move(open); }
TimeValue GlanceMenuDay() { return G().menuDay; }
GlcPrintStyle& GlancePrintStyleOf(StyleIndex index) { return G().styles[static_cast<std::size_t>(index)]; }
RECT GlanceArrowRect(int which) { return G().arrows.Rect(which); }
int GlanceArrowLit() { return G().arrows.Lit(); }

}  // namespace glance

// Stands outside the namespace, so callers can use it without the glance headers; the result is
// that of SaveCurrentPrintStyles.
int SaveGlancePrintStyles(const std::string& basePath) { return glance::SaveCurrentPrintStyles(basePath); }
