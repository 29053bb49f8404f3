// The week and month pages: a page head with the period and its arrows, the day boxes of the
// layout table, and in each box the day's holidays, timed entries, calls and day-list items (or
// their counts) drawn by the day blocks from the day feeds.
#include "glance/GlanceServices.h"
#include "glance/YearServices.h"
#include "calendar/CalendarFileSeams.h"

#include <algorithm>
#include <ctime>
#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/NewEntry.h"
#include "frame/Views.h"
#include "glance/GlanceFonts.h"
#include "glance/GlancePreferences.h"
#include "glance/GlancePrinting.h"
#include "print/feeds/ReportOptions.h"
#include "glance/PrintStyleDialog.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "glance/PeriodBannerDrawing.h"
#include "frame/TabStrip.h"
#include "glance/rules/GlanceDates.h"
#include "glance/rules/GlanceIds.h"
#include "glance/rules/GlanceLayoutTable.h"
#include "glance/rules/GlanceViewSettings.h"
#include "calendar/rules/PlannerIni.h"
#include "platform/maker/IntlFormat.h"
#include "print/DcBlockCanvas.h"
#include "print/feeds/PeriodFeeds.h"
#include "store/StoreFile.h"

namespace glance {

namespace {

constexpr char kGlanceClass[] = "HalvernGlance";
constexpr int kFirstYear = 80, kLastYear = 129;  // 1980-2029

struct GlanceState {
  HWND window = nullptr;
  int kind = kWeekViewKind;
  CivilDate start;  // Monday of the week or the 1st of the month
  GlanceViewSettings week{kWeekViewKind, 0x401F, 0};
  GlanceViewSettings month{kMonthViewKind, 0x401F, 0};
  std::vector<GlanceLayoutRecord> table;
  GlanceFontSet fonts;
  GlcPrintStyleBlock styles;
  RECT prev{}, next{};
  int held = 0;  // -1 the previous arrow is held, 1 the next one
  POINT mouse{};
  TimeValue menuDay = 0;  // the day under the last right-button press
};

GlanceState& G() {
  static GlanceState state;
  return state;
}

GlanceViewSettings& Settings() { return G().kind == kWeekViewKind ? G().week : G().month; }

CivilDate StartOf(int kind, const CivilDate& date) {
  return PageStartOf(kind == kWeekViewKind ? kLayoutWeek : kLayoutMonth, date);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TitleOf() {
  const GlanceState& g = G();
  char a[INTL_DATE_TEXT_MAX] = {}, b[INTL_DATE_TEXT_MAX] = {};
  if (g.kind == kMonthViewKind) {
    IntlFormatDateTime(a, LocalMidnightOf(g.start), INTL_STYLE_MONTH_YEAR);
    return Upper(a);
  }
  IntlFormatDateTime(a, LocalMidnightOf(g.start), INTL_STYLE_SHORT_DATE);
  IntlFormatDateTime(b, LocalMidnightOf(AddDays(g.start, 6)), INTL_STYLE_SHORT_DATE);
  return std::string(a) + " - " + b;
}

int TextWidthOf(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

int LineHeightOf(HDC dc) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

void BuildLayout() {
  GlanceState& g = G();
  if (!g.window) return;
  RECT rc;
  GetClientRect(g.window, &rc);
  HDC dc = GetDC(g.window);
  GlanceLayoutInput in;
  in.kind = g.kind;
  in.contentLeft = rc.left;
  in.contentTop = rc.top;
  in.contentRight = rc.right;
  in.contentBottom = rc.bottom;
  HGDIOBJ old = SelectObject(dc, g.fonts.fonts[0]);
  const std::string sample = g.kind == kWeekViewKind
                                 ? Upper(cal::CalendarText(13122)) + " 88, 8888 - " + Upper(cal::CalendarText(13111)) + " 8, 8888"
                                 : Upper(cal::CalendarText(13119)) + " 8888";
  in.titleWidth = TextWidthOf(dc, sample);
  TEXTMETRICA tm{};
  SelectObject(dc, g.fonts.fonts[g.kind == kWeekViewKind ? 1 : 6]);
  GetTextMetricsA(dc, &tm);
  in.headingHeight = tm.tmHeight + tm.tmExternalLeading;
  in.smallFontAscent = 7;
  SelectObject(dc, old);
  ReleaseDC(g.window, dc);
  in.firstWeekday = GetMonthFirstWeekday(g.month);
  in.weekdayOfFirst = WeekdayOf(g.start);
  in.daysInMonth = DaysInMonthOf(g.start.year, g.start.month);
  ComputeGlanceLayout(in, g.table);
  const GlanceLayoutRecord& head = g.table[0];
  const int side = std::max(12, head.height / 3);
  const int mid = head.y + head.height / 2;
  g.prev = RECT{head.x - side - 8, mid - side / 2, head.x - 8, mid + side / 2};
  g.next = RECT{head.x + head.width + 8, mid - side / 2, head.x + head.width + 8 + side, mid + side / 2};
}

// The date of a layout record's day.
CivilDate DateOfRecord(const GlanceLayoutRecord& r) {
  const GlanceState& g = G();
  if (g.kind == kWeekViewKind) return AddDays(g.start, r.id - 1);
  return AddDays(g.start, r.id - 1);  // blank cells give the days before and after the month
}

void DrawArrow(HDC dc, const RECT& r, bool left) {
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &r, face);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT t = r;
  DrawTextA(dc, left ? "<" : ">", 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The day's entries in its box, as the view's options ask.
void DrawDayContents(HDC dc, const RECT& box, const CivilDate& date, print::ScheduleDayFeed& schedule,
                     print::PrintDayFeed& calls, print::PrintDayFeed& items, print::HolidayFeed& holidays) {
  GlanceState& g = G();
  const GlanceViewSettings& s = Settings();
  const bool week = g.kind == kWeekViewKind;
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
  options.strikeDone = true;
  const bool counts = TestLayoutFlag(s, kShowCountsOnly) != 0;
  const TimeValue day = LocalMidnightOf(date) + 12 * 3600;
  print::BlockRect r{box.left + 2, box.top + 1, box.right - 2, box.bottom - 1};
  const print::BlockFonts fonts{entryFont, doneFont, noteFont};
  if (TestLayoutFlag(s, kShowHolidays)) {
    const std::string text = print::HolidayTextForDay(day, holidays);
    if (!text.empty()) r.top = print::PrintHolidayBlock(canvas, text, r, entryFont, options);
  }
  if (TestLayoutFlag(s, kShowSchedule) && r.top < r.bottom && print::FetchScheduleDay(day, schedule, false) == 1)
    r.top = counts ? print::PrintScheduleCount(canvas, schedule, r, entryFont, options)
                   : print::PrintScheduleBlock(canvas, schedule, r, fonts, options);
  if (TestLayoutFlag(s, kShowCalls) && r.top < r.bottom && calls.kind && print::FetchCallsDay(day, calls, false) == 1)
    r.top = counts ? print::PrintCallsCount(canvas, calls, r, entryFont, options)
                   : print::PrintCallsBlock(canvas, calls, r, fonts, options);
  if (TestLayoutFlag(s, kShowDayList) && r.top < r.bottom && items.kind &&
      print::FetchDayListDay(day, items, false) == 1)
    r.top = counts ? print::PrintDayListCount(canvas, items, r, entryFont, options)
                   : print::PrintDayListBlock(canvas, items, r, fonts, options);
}

void Paint(HDC dc) {
  GlanceState& g = G();
  RECT rc;
  GetClientRect(g.window, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  if (g.table.empty()) BuildLayout();
  if (g.table.empty()) return;
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(dc, g.fonts.fonts[0]);
  const GlanceLayoutRecord& head = g.table[0];
  RECT title{head.x - 40, head.y, head.x + head.width + 40, head.y + head.height};
  const std::string text = TitleOf();
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawArrow(dc, g.prev, true);
  DrawArrow(dc, g.next, false);

  const std::string base = store::OpenCalendarBasePath();
  print::ScheduleDayFeed schedule;
  print::PrintDayFeed calls, items;
  print::HolidayFeed holidays;
  if (!base.empty()) {
    print::OpenScheduleFeed(base, schedule, Cal().file.schedule);
    print::OpenCallsFeed(base, calls);
    print::OpenDayListFeed(base, items, 13059);
  }
  print::OpenHolidayFeed(base, holidays);
  const bool week = g.kind == kWeekViewKind;
  const CivilDate today = LocalDateOf(static_cast<TimeValue>(time(nullptr)));
  std::vector<RECT> boxes;
  std::vector<CivilDate> dates;
  for (std::size_t i = 1; i < g.table.size(); ++i) {
    const GlanceLayoutRecord& r = g.table[i];
    RECT box{r.x, r.y, r.x + r.width, r.y + r.height};
    if (r.part == kPartHeading) {
      FillRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
      char name[128] = {};
      std::string label;
      if (week) {
        const CivilDate d = AddDays(g.start, r.id - 1);
        IntlWeekdayName(name, (r.id) % 7, sizeof name);
        label = std::to_string(d.day) + "  " + name;
        if (r.id == 1 && TestLayoutFlag(g.week, kShowWeekOrDayNumbers))
          label += "   " + WeekNumberText(d, cal::CalendarText(2068));
      } else {
        IntlWeekdayName(name, (GetMonthFirstWeekday(g.month) + r.id - 1) % 7, sizeof name);
        label = name;
      }
      SelectObject(dc, g.fonts.fonts[week ? 1 : 6]);
      SetTextColor(dc, RGB(255, 255, 255));
      DrawTextA(dc, label.c_str(), static_cast<int>(label.size()), &box,
                (week ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      continue;
    }
    FillRect(dc, &box, GetSysColorBrush(r.part == kPartBlank ? COLOR_BTNFACE : COLOR_WINDOW));
    if (r.part == kPartBlank) continue;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const CivilDate date = DateOfRecord(r);
    if (!week) {
      SelectObject(dc, g.fonts.fonts[7]);
      const std::string number = std::to_string(r.id);
      RECT n{box.left + 2, box.top + 1, box.right - 2, box.top + 1 + LineHeightOf(dc)};
      const bool isToday = date.year == today.year && date.month == today.month && date.day == today.day;
      SetTextColor(dc, isToday ? RGB(255, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
      DrawTextA(dc, number.c_str(), static_cast<int>(number.size()), &n, DT_LEFT | DT_SINGLELINE);
      if (TestLayoutFlag(g.month, kShowWeekOrDayNumbers)) {
        const std::string doy = DayOfYearText(date);
        DrawTextA(dc, doy.c_str(), static_cast<int>(doy.size()), &n, DT_RIGHT | DT_SINGLELINE);
      }
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      box.top = n.bottom;
    }
    boxes.push_back(box);
    dates.push_back(date);
  }
  // Banners over the days, then each day's entries below them.
  std::vector<int> lefts, rights, tops, bottoms;
  for (const RECT& b : boxes) {
    lefts.push_back(b.left);
    rights.push_back(b.right);
    tops.push_back(b.top);
    bottoms.push_back(b.bottom);
  }
  if (TestLayoutFlag(Settings(), kShowPeriods) && !dates.empty()) {
    SelectObject(dc, g.fonts.fonts[week ? 2 : 8]);
    DrawPeriodBanners(dc, dc, dates.front(), lefts, rights, tops, bottoms, true);
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    RECT box = boxes[i];
    box.top = tops[i];
    if (box.top < box.bottom) DrawDayContents(dc, box, dates[i], schedule, calls, items, holidays);
  }
  print::CloseScheduleFeed(schedule);
  print::CloseDayFeed(calls);
  print::CloseDayFeed(items);
  print::CloseHolidayFeed(holidays);
  SelectObject(dc, oldFont);
}

// One period on or back; a step outside 1980-2029 beeps and changes nothing.
void Step(int direction) {
  GlanceState& g = G();
  CivilDate to = g.start;
  if (g.kind == kWeekViewKind) {
    to = AddDays(g.start, 7 * direction);
  } else {
    to.month += direction;
    if (to.month < 0) { to.month = 11; --to.year; }
    if (to.month > 11) { to.month = 0; ++to.year; }
  }
  const CivilDate last = AddDays(to, g.kind == kWeekViewKind ? 6 : DaysInMonthOf(to.year, to.month) - 1);
  if (to.year < kFirstYear || last.year > kLastYear) {
    MessageBeep(0);
    return;
  }
  g.start = to;
  g.table.clear();
  InvalidateRect(g.window, nullptr, FALSE);
}

std::function<void(TimeValue)>& OpenDay() {
  static std::function<void(TimeValue)> open;
  return open;
}

bool In(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// Shows the day menu (menu 101's first submenu) at a screen point: the command chosen, or 0.
UINT TrackDayMenu(HWND owner, POINT screen) {
  HMENU menu = LoadMenuA(frame::Frame().resources, MAKEINTRESOURCEA(101));
  if (!menu) return 0;
  HMENU popup = GetSubMenu(menu, 0);
  const UINT command =
      static_cast<UINT>(TrackPopupMenu(popup, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, owner, nullptr));
  DestroyMenu(menu);
  return command;
}

// A calendar command run on the menu's day: the calendar's date is that day meanwhile.
void OnMenuDay(const std::function<void()>& run) {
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
      OnMenuDay([command] { frame::NewEntryFromCommand(command == 40001 ? 1020 : command == 40006 ? 1022 : 1023, 1); });
      break;
    case 40002:
      if (day) RequestDatedPeriod(PeriodRequest{day, day, 255});
      break;
    case 40003: case 40004:
      OnMenuDay([command] {
        if (Cal().window) SendMessageA(Cal().window, WM_COMMAND, command == 40003 ? 13089 : 13083, 0);
      });
      break;
    case 40005: {
      const TimeValue now = static_cast<TimeValue>(time(nullptr));
      if (OpenDay()) OpenDay()(now);
      else frame::SwitchView(frame::Frame().currentView, 300, static_cast<LONG>(now));
      break;
    }
    default: break;
  }
}

LRESULT CALLBACK GlanceWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  GlanceState& g = G();
  const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      g.table.clear();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case kMsgGlanceSetDate:
      SetGlanceView(g.kind, static_cast<TimeValue>(lp));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == 14503) {
        PrintGlanceLayout(GetParent(hwnd), static_cast<int>(lp));
        return 0;
      }
      if (LOWORD(wp) == kCmdGlanceSave) return SaveGlanceWith(reinterpret_cast<const char*>(lp));
      if (LOWORD(wp) >= 40001 && LOWORD(wp) <= 40007) {
        RunDayMenuCommand(LOWORD(wp));
        return 0;
      }
      break;
    case kMsgGlanceReload:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_TIMECHANGE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      switch (wp) {
        case VK_LEFT: case VK_PRIOR: case VK_UP: Step(-1); return 0;
        case VK_RIGHT: case VK_NEXT: case VK_DOWN: Step(1); return 0;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      g.mouse = at;
      if (In(g.prev, at) || In(g.next, at)) {
        g.held = In(g.prev, at) ? -1 : 1;
        Step(g.held);
        SetCapture(hwnd);
        SetTimer(hwnd, kGlanceRepeatTimer, kGlanceRepeatMs, nullptr);
      }
      return 0;
    case WM_MOUSEMOVE:
      g.mouse = at;
      return 0;
    case WM_LBUTTONUP:
      if (g.held) {
        KillTimer(hwnd, kGlanceRepeatTimer);
        ReleaseCapture();
        g.held = 0;
      }
      return 0;
    case WM_TIMER:
      // A held arrow steps again while the pointer stays on it; off it the stepping pauses.
      if (wp == kGlanceRepeatTimer && g.held && In(g.held < 0 ? g.prev : g.next, g.mouse)) Step(g.held);
      return 0;
    case WM_RBUTTONDOWN: {
      const int hit = HitTestGlanceLayout(g.table, at.x, at.y);
      if (hit <= 0) return 0;  // no menu outside the days
      const CivilDate date = DateOfRecord(g.table[static_cast<std::size_t>(hit)]);
      if (date.year < kFirstYear || date.year > kLastYear) {
        MessageBeep(0);
        return 0;
      }
      g.menuDay = LocalMidnightOf(date);
      POINT screen = at;
      ClientToScreen(hwnd, &screen);
      const UINT command = TrackDayMenu(hwnd, screen);
      if (command) RunDayMenuCommand(command);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const int hit = HitTestGlanceLayout(g.table, at.x, at.y);
      if (hit > 0) {
        const CivilDate date = DateOfRecord(g.table[hit]);
        const TimeValue day = LocalMidnightOf(date);
        if (OpenDay()) OpenDay()(day);
        else frame::SwitchView(frame::Frame().currentView, 300, static_cast<LONG>(day));
      }
      return 0;
    }
    case WM_DESTROY:
      DestroyGlanceFonts(g.fonts);
      g.window = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

HWND CreateGlanceWindow(HWND page, HINSTANCE instance) {
  GlanceState& g = G();
  if (g.window) return g.window;
  WNDCLASSA existing{};
  if (!GetClassInfoA(instance, kGlanceClass, &existing)) {
    WNDCLASSA wc{};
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
  g.window = CreateWindowExA(0, kGlanceClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 10, 10, page,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGlanceWindowId)), instance, nullptr);
  if (!g.window) return nullptr;
  const std::string ini = cal::PlannerIniPath(store::OpenCalendarBasePath());
  if (!store::OpenCalendarBasePath().empty()) {
    LoadGlanceViewSettings(ini, g.week);
    LoadGlanceViewSettings(ini, g.month);
  }
  LoadAllPrintStyles(ini, g.styles, false);
  g.start = StartOf(g.kind, LocalDateOf(static_cast<TimeValue>(time(nullptr))));
  LayoutGlanceWindow();
  return g.window;
}

void SetGlanceView(int kind, TimeValue date) {
  GlanceState& g = G();
  g.kind = kind == kMonthViewKind ? kMonthViewKind : kWeekViewKind;
  CivilDate d = LocalDateOf(date ? date : static_cast<TimeValue>(time(nullptr)));
  if (d.year < kFirstYear || d.year > kLastYear) d = LocalDateOf(static_cast<TimeValue>(time(nullptr)));
  g.start = StartOf(g.kind, d);
  g.table.clear();
  if (g.window) InvalidateRect(g.window, nullptr, FALSE);
}

void LayoutGlanceWindow() {
  GlanceState& g = G();
  if (!g.window) return;
  RECT content;
  frame::GetFrameContentRect(&content);
  if (IsRectEmpty(&content)) {
    HWND page = GetParent(g.window);
    GetClientRect(page, &content);
  }
  MoveWindow(g.window, content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
  g.table.clear();
  InvalidateRect(g.window, nullptr, FALSE);
}

// The calendar saved its file (or a preference page changed): the views' settings go with it,
// the fonts into their own file. 1.
int SaveGlanceWith(const char* calendarPath) {
  GlanceState& g = G();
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
  if (!base.empty() && cal::CalendarFilesExist(base, folder))
    SaveAllGlanceSettings(cal::PlannerIniPath(base), g.styles, g.week, g.month);
  SaveGlanceFonts(g.fonts);
  return 1;
}

// The calendar's save writes the styles in use with it. Before the glance page is made none are
// in use, and the calendar's file keeps its own.
int SaveCurrentPrintStyles(const std::string& basePath) {
  GlanceState& g = G();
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
  GlcPrintStyle& style = g.styles[static_cast<int>(index)];
  style.flags = static_cast<std::uint16_t>((style.flags & (kStylePrintDate | kStyleMonthCalendars)) | StyleMark(index));
  const CivilDate last = g.kind == kWeekViewKind ? AddDays(g.start, 6) : AddDays(g.start, DaysInMonthOf(g.start.year, g.start.month) - 1);
  style.firstDate = LocalMidnightOf(g.start);
  style.lastDate = LocalMidnightOf(last);
  SetGlancePrintSettings(g.week, g.month);
  // The style is edited first; its Preview shows the pages, OK prints them.
  SetPrintStyleDialogDate(style.firstDate);
  const INT_PTR result = RunPrintStyleDialog(owner, style);
  SetPrintStyleDialogDate(0);
  if (result != 1) return 0;
  return PrintGlanceStyle(nullptr, nullptr, layoutCode == kLayoutMonth ? g.month : g.week, style);
}

HWND GlanceWindow() { return G().window; }
GlanceViewSettings& LiveWeekSettings() { return G().week; }
GlanceViewSettings& LiveMonthSettings() { return G().month; }
int ChooseGlanceWindowFonts(HWND owner, bool week) {
  const int result = ChooseGlanceFonts(owner, G().fonts, week);
  if (result && G().window) {
    G().table.clear();
    InvalidateRect(G().window, nullptr, TRUE);
  }
  return result;
}
TimeValue GlanceShownDate() { return LocalMidnightOf(G().start); }
int GlanceShownKind() { return G().kind; }
void SetGlanceOpenDay(std::function<void(TimeValue)> open) { OpenDay() = std::move(open); }
TimeValue GlanceMenuDay() { return G().menuDay; }
GlcPrintStyle& GlancePrintStyleOf(StyleIndex index) { return G().styles[static_cast<std::size_t>(index)]; }

}  // namespace glance

int SaveGlancePrintStyles(const std::string& basePath) { return glance::SaveCurrentPrintStyles(basePath); }
