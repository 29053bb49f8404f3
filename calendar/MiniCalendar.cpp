// The month calendar control.
#include "calendar/MiniCalendar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/shared/TextEdition.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/IntlCalendarFonts.h"
#include "store/PlannerDates.h"

namespace {

// Draws a month of 42 day cells and turns clicks and keys into date messages for the parent
// window. Each control owns a MiniState in window long 0, made in WM_CREATE and freed in
// WM_DESTROY, while fonts, pen, brush and arrow hover flags are shared. SetMonth sets the date and
// has FillCells refill the cells; Layout gives them their places when the size changes. Input goes
// from MiniCalendarWndProc to a handler, which uses CellDate to work out a date and Notify to tell
// the parent. Highlights are made by inverting pixels, so the state has to agree with what is on
// screen.
constexpr COLORREF kCream = RGB(0xFF, 0xFB, 0xF0);  // 0xF0FBFF
constexpr COLORREF kGrey = RGB(0x80, 0x80, 0x80);
constexpr int kMargin = 2;
constexpr int kArrowSize = 15;

struct Cell {
  // A state of 0 is a cell painted without a number, 1 a marked day and 2 an unmarked one. In the
  // day-list style a negative state is the same value with the keyboard position on it, so
  // negating it moves the position without changing the mark.
  std::int16_t day, state, left, top, width, height;
};

struct MiniState {
  // The block comes from calloc, so members start as zero bytes and no constructor runs. WM_CREATE
  // sets pressed to -1 by hand because 0 is a valid cell.
  TimeValue shown;
  Cell cells[cal::kMonthCells];
  std::int32_t pressed;       // cell index, -1 none
  // Tells whether the pressed cell is inverted on screen now. Inverting twice undoes itself, so a
  // wrong value here would leave a stray highlight.
  std::int32_t pressedShown;
  std::int32_t tracking;
  HWND previousFocus;
  DWORD style;
  std::int32_t pressedArrow;  // 0 none, 1 left, 2 right
};

// Shared by every control: made by the first, deleted with the last.
struct Shared {
  HFONT title = nullptr;
  HFONT dayNames = nullptr;
  HPEN grey = nullptr;
  HBRUSH cream = nullptr;
  // Counts living controls; the drawing objects are deleted when it returns to zero.
  int controls = 0;
  bool hover[2] = {false, false};
} g_shared;

MiniState* State(HWND w) { return reinterpret_cast<MiniState*>(GetWindowLongPtrA(w, 0)); }

bool IsDayListStyle(const MiniState& s) { return (s.style & kMiniDayList) != 0; }

// Replaces days and states but not positions, so changing the month needs no new layout.
void FillCells(MiniState& s) {
  const cal::MonthCells cells = cal::FillMonthCells(s.shown, (s.style & kMiniSingleDate) != 0);
  for (int i = 0; i < cal::kMonthCells; ++i) {
    s.cells[i].day = cells[static_cast<std::size_t>(i)].day;
    s.cells[i].state = cells[static_cast<std::size_t>(i)].state;
  }
}

void Layout(MiniState& s, int width, int height) {
  // Six cell rows and a seventh share for the header divide the height. A control of 145 by 121
  // gets cells of 20 by 15. Rows are anchored at the bottom, row 0 at y 28 and row 5 at 103, so
  // pixels left over by the division go to the header.
  const int cw = (width - 2 * kMargin - 1) / 7;
  const int rh = (height - 2 * kMargin - 12) / 7;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 7; ++c) {
      Cell& cell = s.cells[r * 7 + c];
      cell.left = static_cast<std::int16_t>(c * cw + kMargin);
      cell.top = static_cast<std::int16_t>(height - (6 - r) * rh - kMargin - 1);
      cell.width = static_cast<std::int16_t>(cw);
      cell.height = static_cast<std::int16_t>(rh);
    }
}

// One pixel is added to the width and height, so neighbouring rectangles share a line and no gap
// shows between them.
RECT CellRect(const Cell& c) { return RECT{c.left, c.top, c.left + c.width + 1, c.top + c.height + 1}; }

RECT ArrowRect(HWND w, int arrow) {
  RECT rc;
  GetClientRect(w, &rc);
  return arrow == 1 ? RECT{rc.left, rc.top, rc.left + kArrowSize, rc.top + kArrowSize}
                    : RECT{rc.right - kArrowSize, rc.top, rc.right, rc.top + kArrowSize};
}

// The active arrow under a point: 1 left, 2 right, 0 none.
int ArrowAt(HWND w, const MiniState& s, int x, int y) {
  for (int arrow : {1, 2}) {
    // An arrow whose style bit is off is not drawn by Paint and cannot be hit either.
    if (!(s.style & (arrow == 1 ? kMiniLeftArrow : kMiniRightArrow))) continue;
    const RECT r = ArrowRect(w, arrow);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return arrow;
  }
  return 0;
}

// Icons: 105 left, 106 left hover, 102 left pressed; 107 right, 103 right hover, 104 right pressed.
void DrawArrowOn(HDC dc, HWND w, int arrow, int look) {
  static const UINT kIcons[2][3] = {{105, 106, 102}, {107, 103, 104}};
  // The look is 0 at rest, 1 for hover and 2 for pressed. LoadIconA returns shared icons, so
  // nothing is destroyed here.
  HICON icon = LoadIconA(frame::Frame().resources, MAKEINTRESOURCEA(static_cast<WORD>(kIcons[arrow - 1][look])));  // icons of the resource library
  if (!icon) return;
  const RECT r = ArrowRect(w, arrow);
  DrawIconEx(dc, r.left, r.top, icon, kArrowSize, kArrowSize, 0, nullptr, 3);  // image and mask
}

void DrawArrow(HWND w, int arrow, int look) {
  HDC dc = GetDC(w);
  DrawArrowOn(dc, w, arrow, look);
  ReleaseDC(w, dc);
}

void InvertCell(HWND w, const Cell& c) {
  HDC dc = GetDC(w);
  RECT r = CellRect(c);
  // A second call on the same cell restores its pixels, so calls must come in pairs or be followed
  // by a repaint.
  InvertRect(dc, &r);
  ReleaseDC(w, dc);
}

int HitCell(const MiniState& s, int x, int y) {
  for (int i = 0; i < cal::kMonthCells; ++i) {
    const Cell& c = s.cells[i];
    // The left and top edges are excluded and the right and bottom ones included, so the shared
    // lines belong to one cell: with cells at left 2 and 22, each 20 wide, x 22 hits the first and
    // x 23 the second.
    if (c.left < x && x <= c.left + c.width && c.top < y && y <= c.top + c.height) return i;
  }
  return -1;
}

// The date of a cell: its day in the shown month, or in the month before (row 0) or after
// (later rows) for another month's day in the single-date style; -1 the day before the shown
// day and 42 the day after. Outside 1980-2029: a beep and the shown date.
TimeValue CellDate(const MiniState& s, int index) {
  TimeValue shown = s.shown;
  TimeFields f = *ZnLocalTime(&shown);
  if (index == -1) {
    f.tm_mday -= 1;
  } else if (index == cal::kMonthCells) {
    f.tm_mday += 1;
  } else {
    const Cell& c = s.cells[index];
    f.tm_mday = c.day;
    // A cell of state 0 in the first seven belongs to the month before, and one further down to
    // the month after. The day and month may leave their normal range here, day 0 or month 12 for
    // example, and ZnMakeTime is relied on to carry them over.
    if (c.state == 0 && (s.style & kMiniSingleDate)) f.tm_mon += index < 7 ? -1 : 1;
  }
  f.tm_isdst = -1;
  const TimeValue t = ZnMakeTime(&f);
  TimeValue check = t;
  const int year = ZnLocalTime(&check)->tm_year + 1900;
  if (year < cal::kFirstYear || year > cal::kLastYear) {
    MessageBeep(static_cast<UINT>(-1));
    // Returning the shown date lets KeyDown see that nothing changed and stop.
    return s.shown;
  }
  return t;
}

int SelectedCell(const MiniState& s) {
  for (int i = 0; i < cal::kMonthCells; ++i)
    if (s.cells[i].state == 1 || s.cells[i].state == -1) return i;
  return -1;
}

void Notify(HWND w, TimeValue date, bool post, WPARAM id) {
  HWND parent = GetParent(w);
  // Both branches give the parent the date first and the save-and-reload second. Sending returns
  // after the parent has handled both messages; posting returns at once, which KeyDown uses so
  // that a held arrow key does not wait for each reload.
  if (post) {
    PostMessageA(parent, CalMsgSetDate, id, date);
    PostMessageA(parent, CalMsgSaveReload, id, date);
  } else {
    SendMessageA(parent, CalMsgSetDate, id, date);
    SendMessageA(parent, CalMsgSaveReload, id, date);
  }
}

void SetMonth(HWND w, MiniState& s, WPARAM bits, LPARAM value) {
  // Separate bits switch a style on and off, and with neither present it keeps its value. Bit 4096
  // clears both arrows, but 16 or 32 in the same call wins for its own arrow.
  s.style = (bits & 8) ? s.style | kMiniInvertSelected : (bits & 2048) ? s.style & ~kMiniInvertSelected : s.style;
  s.style = (bits & 16) ? s.style | kMiniLeftArrow : (bits & 4096) ? s.style & ~kMiniLeftArrow : s.style;
  s.style = (bits & 32) ? s.style | kMiniRightArrow : (bits & 4096) ? s.style & ~kMiniRightArrow : s.style;
  if (IsDayListStyle(s)) {
    // With the month starting on a Sunday, day n sits in cell n - 1, so the 31 flags map straight
    // onto cells 0 to 30.
    s.shown = cal::LocalTimeOf(90, 6, 1, 1, 1, 1);  // July 1990 starts on a Sunday
    FillCells(s);
    const auto* flags = reinterpret_cast<const std::int32_t*>(value);
    for (int i = 0; flags && i < static_cast<int>(bits) && i < 31; ++i)
      if (flags[i] == 1) s.cells[i].state = 1;
    // The negative sign puts the keyboard position on day 1; marks set above are kept, since 1
    // becomes -1 and 2 becomes -2.
    s.cells[0].state = static_cast<std::int16_t>(-s.cells[0].state);
  } else {
    s.shown = static_cast<TimeValue>(value);
    FillCells(s);
  }
  (void)w;
}

void MakeSharedObjects(HWND w) {
  HDC dc = GetDC(w);
  const int dpiY = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  const int dpiX = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  const bool japanese = IsJapaneseEdition() != 0;
  // Objects are made only where missing, so each new control can call this.
  if (!g_shared.title) {
    const int points = dpiX <= 96 ? (japanese ? 9 : 8) : (japanese ? 8 : 6);
    // Converts points to pixels, with 36 added for rounding: 8 points at 96 dpi is (768 + 36) / 72
    // = 11. The minus sign asks for character height instead of cell height.
    g_shared.title = CreateFontA(-(points * dpiY + 36) / 72, 0, 0, 0, FW_BOLD, 0, 0, 0,
                                 japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET, OUT_STRING_PRECIS, 0, DEFAULT_QUALITY,
                                 VARIABLE_PITCH | FF_ROMAN, CalendarFaceName(RID_STRING(13810)).c_str());
  }
  if (!g_shared.dayNames && japanese && dc) g_shared.dayNames = IntlCreateCalendarFont(dc);
  // Also catches the Japanese font failing to be made, so that edition falls back to this one.
  if (!g_shared.dayNames)
    g_shared.dayNames = CreateFontA(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_STRING_PRECIS, 0, DEFAULT_QUALITY,
                                    VARIABLE_PITCH | FF_ROMAN, cal::CalendarText(RID_STRING(13809)).c_str());
  if (!g_shared.grey) g_shared.grey = CreatePen(PS_SOLID, 1, kGrey);
  if (!g_shared.cream) g_shared.cream = CreateSolidBrush(kCream);
  if (dc) ReleaseDC(w, dc);
}

void DeleteSharedObjects() {
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(g_shared.title), static_cast<HGDIOBJ>(g_shared.dayNames),
                    static_cast<HGDIOBJ>(g_shared.grey), static_cast<HGDIOBJ>(g_shared.cream)})
    if (o) DeleteObject(o);
  // The handles are cleared so that a control created later makes its own set and does not use
  // deleted objects.
  g_shared.title = g_shared.dayNames = nullptr;
  g_shared.grey = nullptr;
  g_shared.cream = nullptr;
}

void Paint(HWND w, MiniState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  RECT rc;
  GetClientRect(w, &rc);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const bool plain = (s.style & kMiniPlain) != 0;
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dc, &rc, plain ? white : g_shared.cream);
  if (plain) DrawEdge(dc, &rc, EDGE_SUNKEN, BF_RECT);
  // Repainting wipes the inverted press highlight, so the flag is cleared to match; the next
  // MouseMove over the pressed cell inverts it again.
  s.pressedShown = 0;
  RECT grid{rc.left, s.cells[0].top, rc.right, rc.bottom};
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  // The digit font depends on the grid's size, so it is made for each paint and deleted at the
  // end, once the original font is back in the device context.
  HFONT digits = IntlCreateMiniCalendarFont(dc, &grid, dpi == 120 ? 5 : 6);
  if (!digits) {
    // EndPaint is needed on this path too, since it pairs with BeginPaint and releases the device
    // context.
    EndPaint(w, &ps);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, digits);
  SetBkMode(dc, TRANSPARENT);
  TimeValue shown = s.shown;
  const TimeFields f = *ZnLocalTime(&shown);
  const TimeValue now = cal::CalendarNow();
  // The Japanese edition shows its visible holidays in red, and today in blue.
  const bool japanese = IsJapaneseEdition() != 0;
  // Indexed by day of the month, so slot 0 is spare and day 31 still fits.
  int holidays[32] = {};
  if (japanese && !IsDayListStyle(s)) MarkMonthHolidays(f.tm_year, f.tm_mon, holidays, 32);
  for (int i = 0; i < cal::kMonthCells; ++i) {
    const Cell& c = s.cells[i];
    RECT r = CellRect(c);
    FillRect(dc, &r, plain ? white : g_shared.cream);
    if (c.state == 0) continue;
    char text[8];
    std::snprintf(text, sizeof text, "%d", c.day);
    COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
    // The order of the tests is the priority: today wins over a holiday, and a holiday over the
    // first column's Sunday colour.
    if (store::IsTodayDate(f.tm_year, f.tm_mon, c.day, now))
      colour = japanese ? RGB(0, 0, 0xFF) : RGB(0xFF, 0, 0);
    else if (japanese && c.day >= 1 && c.day <= 31 && holidays[c.day])
      colour = RGB(0xFF, 0, 0);
    else if (i % 7 == 0)
      colour = japanese ? RGB(0xFF, 0, 0) : RGB(0x80, 0, 0);
    SetTextColor(dc, colour);
    DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    // Inverting after the text is drawn turns the number along with its background. The same
    // condition decides in MoveMark whether a mark is inverted.
    if ((s.style & kMiniInvertSelected) && (c.state == 1 || c.state == -1)) InvertRect(dc, &r);
  }
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Header: the month and year, two grey lines and the day names.
  if (!plain) {
    char title[INTL_DATE_TEXT_MAX];
    IntlFormatDateTime(title, s.shown, INTL_STYLE_MONTH_YEAR);
    SelectObject(dc, g_shared.title);
    RECT t{rc.left + 2, rc.top - (dpi > 96 ? 2 : 0), rc.right - 2, s.cells[0].top - 1};
    // The title must end at the first grey line, drawn at y 13.
    t.bottom = std::min<LONG>(t.bottom, 13);
    DrawTextA(dc, title, -1, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SetTextColor(dc, kGrey);
  HGDIOBJ oldPen = SelectObject(dc, g_shared.grey);
  MoveToEx(dc, rc.left + 2, 13, nullptr);
  LineTo(dc, rc.right - 2, 13);
  const int lineY = japanese ? 25 : 24;
  MoveToEx(dc, rc.left + 7, lineY, nullptr);
  LineTo(dc, rc.right - 7, lineY);
  SelectObject(dc, oldPen);
  SelectObject(dc, g_shared.dayNames);
  for (int i = 0; i < 7; ++i) {
    char name[16] = {};
    IntlWeekdayName(name, i, 16);
    // One character fits the small columns (a whole one: the Japanese names are not ASCII).
    std::size_t cut = 1;
    while (name[cut] && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) ++cut;
    name[cut] = '\0';
    SetTextColor(dc, japanese && i == 0 ? RGB(0xFF, 0, 0) : kGrey);
    RECT r{s.cells[i].left, japanese ? 16 : 14, s.cells[i].left + s.cells[i].width, s.cells[0].top - 2};
    DrawTextA(dc, name, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SelectObject(dc, oldFont);
  DeleteObject(digits);
  // The arrows are drawn last so that the title cannot cover them.
  if (s.style & kMiniLeftArrow) DrawArrowOn(dc, w, 1, g_shared.hover[0] ? 1 : 0);
  if (s.style & kMiniRightArrow) DrawArrowOn(dc, w, 2, g_shared.hover[1] ? 1 : 0);
  EndPaint(w, &ps);
}

// Moves the selection mark of the single-date style from `from` to `to` (another month's cell
// takes no mark).
void MoveMark(HWND w, MiniState& s, int from, int to) {
  const bool invert = (s.style & kMiniInvertSelected) != 0;
  // `from` must be the cell now marked on screen, since its pixels are inverted back. With from
  // equal to to, the two inversions cancel and the state ends at 1. A `to` of -1 just removes the
  // old mark.
  if (from >= 0) {
    s.cells[from].state = 2;
    if (invert) InvertCell(w, s.cells[from]);
  }
  if (to >= 0 && to < cal::kMonthCells && s.cells[to].state != 0) {
    s.cells[to].state = 1;
    if (invert) InvertCell(w, s.cells[to]);
  }
}

void StepArrow(HWND w, MiniState& s, int arrow) {
  DrawArrow(w, arrow, 1);
  // No mouse messages arrive once the pointer has left the window, so a 100 ms timer checks for
  // that and ends the hover look.
  SetTimer(w, arrow == 1 ? kMiniLeftTimer : kMiniRightTimer, 100, nullptr);
  g_shared.hover[arrow - 1] = true;
  // The shown date is not changed here; the parent is told the new one, and SetMonth is what sets
  // it in the control.
  const TimeValue date = cal::AddMonths(s.shown, cal::kUnitMonths, arrow == 1 ? -1 : 1);
  Notify(w, date, false, static_cast<WPARAM>(GetDlgCtrlID(w)));
}

void ChooseCell(HWND w, MiniState& s, int index) {
  // The date is worked out before s.shown changes, because CellDate takes the cell's month from
  // the date shown.
  const TimeValue date = CellDate(s, index);
  s.shown = date;
  if (s.style & kMiniSingleDate) {
    MoveMark(w, s, SelectedCell(s), index);
  } else if (IsDayListStyle(s)) {
    // Takes the keyboard position off its old cell, then the clicked cell gets it with its mark
    // toggled: 1 becomes -2 and 2 becomes -1. The pixels are not touched here; ButtonUp repaints
    // the control.
    for (Cell& c : s.cells)
      if (c.state < 0) c.state = static_cast<std::int16_t>(-c.state);
    Cell& c = s.cells[index];
    c.state = c.state == 1 ? -2 : -1;
  }
  HCURSOR old = SetCursor(frame::Frame().waitCursor ? frame::Frame().waitCursor : LoadCursorA(nullptr, IDC_WAIT));
  Notify(w, date, false, static_cast<WPARAM>(GetDlgCtrlID(w)));
  // The sends in Notify return when the parent is done, so the wait cursor covers its whole
  // handling.
  SetCursor(old);
}

void ButtonDown(HWND w, MiniState& s, int x, int y) {
  if (frame::IsHelpMode()) {
    frame::ShowHelpContext(HelpIdForWindow(w));
    return;
  }
  if (const int arrow = ArrowAt(w, s, x, y)) {
    // Pressing only remembers the arrow; the month steps in ButtonUp if the button is released
    // over the same one.
    s.pressedArrow = arrow;
    DrawArrow(w, arrow, 2);
  }
  s.previousFocus = SetFocus(w);
  if (!s.tracking && y > s.cells[0].top) {
    const int i = HitCell(s, x, y);
    // Cells of state 0 cannot be pressed, so a neighbouring month's day is not chosen this way.
    if (i >= 0 && s.cells[i].state != 0) {
      s.pressed = i;
      s.pressedShown = 1;
      InvertCell(w, s.cells[i]);
      s.tracking = 1;
      // The capture brings the button-up here even when the pointer has left the window, so the
      // press can be ended.
      SetCapture(w);
    }
  }
}

void MouseMove(HWND w, MiniState& s, int x, int y) {
  const int arrow = ArrowAt(w, s, x, y);
  for (int a : {1, 2}) {
    bool& hover = g_shared.hover[a - 1];
    if (arrow == a && !hover) {
      hover = true;
      DrawArrow(w, a, 1);
      SetTimer(w, a == 1 ? kMiniLeftTimer : kMiniRightTimer, 100, nullptr);
    } else if (arrow != a && hover) {
      KillTimer(w, a == 1 ? kMiniLeftTimer : kMiniRightTimer);
      hover = false;
      DrawArrow(w, a, 0);
    }
  }
  if (!s.tracking || s.pressed < 0) return;
  const bool over = HitCell(s, x, y) == s.pressed;
  // Inverts only when the pointer crosses the pressed cell's edge, so moving about inside the cell
  // does not make it flicker.
  if (over != (s.pressedShown != 0)) {
    InvertCell(w, s.cells[s.pressed]);
    s.pressedShown = over ? 1 : 0;
  }
}

void ButtonUp(HWND w, MiniState& s, int x, int y) {
  ReleaseCapture();
  const int arrow = ArrowAt(w, s, x, y);
  if (arrow && s.pressedArrow == arrow) {
    s.pressedArrow = 0;
    StepArrow(w, s, arrow);
    return;
  }
  s.pressedArrow = 0;
  if (s.tracking) {
    const int pressed = s.pressed;
    // The choice counts only when the button comes up over the pressed cell; releasing elsewhere
    // cancels it and takes off a highlight that is still showing.
    if (pressed >= 0 && HitCell(s, x, y) == pressed) {
      if (s.pressedShown) InvertCell(w, s.cells[pressed]);  // the press's highlight goes; the mark follows
      ChooseCell(w, s, pressed);
    } else if (pressed >= 0 && s.pressedShown) {
      InvertCell(w, s.cells[pressed]);
    }
    s.pressed = -1;
    s.pressedShown = 0;
    s.tracking = 0;
    if (GetDlgCtrlID(w) == 13018 && s.previousFocus && IsWindow(s.previousFocus)) SetFocus(s.previousFocus);
  }
  // From the first ordinary release on, the marked day is drawn inverted, and the repaint brings
  // the whole control in line with its cell states.
  s.style |= kMiniInvertSelected;
  InvalidateRect(w, nullptr, FALSE);
}

void ArrowTimer(HWND w, UINT_PTR id) {
  const int arrow = id == kMiniLeftTimer ? 1 : 2;
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(w, &pt);
  const RECT r = ArrowRect(w, arrow);
  // While the pointer stays over the arrow the timer keeps running; the first tick after it has
  // left stops the timer and restores the resting look.
  if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return;
  KillTimer(w, id);
  g_shared.hover[0] = g_shared.hover[1] = false;
  DrawArrow(w, arrow, 0);
}

void KeyDown(HWND w, MiniState& s, WPARAM key) {
  switch (key) {
    case VK_TAB: {
      // Tab leaves the control in the day view only: to the pane in slot 0, or with Shift to the
      // one in slot 2.
      if ((Cal().viewWord & 0xF000) != kViewDay) return;
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      const int kind = CalLayout().panes[shift ? 2 : 0];
      if (HWND target = CalendarPaneOf(kind)) SetFocus(target);
      return;
    }
    case VK_RETURN: case VK_ESCAPE:
      PostMessageA(GetParent(w), WM_KEYDOWN, key, 0);
      return;
    case VK_SPACE:
      if (IsDayListStyle(s))
        for (Cell& c : s.cells)
          if (c.state < 0) {
            // Toggles the mark under the keyboard position while keeping the negative sign, so the
            // position stays where it is.
            c.state = c.state == -1 ? -2 : -1;
            InvertCell(w, c);
          }
      return;
    case VK_LEFT: case VK_RIGHT: break;
    default: return;
  }
  const bool left = key == VK_LEFT;
  if (IsDayListStyle(s)) {
    int focus = -1;
    for (int i = 0; i < 31; ++i)
      if (s.cells[i].state < 0) focus = i;
    const int next = focus + (left ? -1 : 1);
    if (focus < 0 || next < 0 || next > 30) {
      MessageBeep(static_cast<UINT>(-1));
      return;
    }
    // Both signs flip and the marks stay: moving from -2 to a marked neighbour gives 2 and -1.
    s.cells[focus].state = static_cast<std::int16_t>(-s.cells[focus].state);
    s.cells[next].state = static_cast<std::int16_t>(-s.cells[next].state);
    InvalidateRect(w, nullptr, FALSE);
    return;
  }
  if (!(s.style & kMiniSingleDate)) return;
  const int selected = SelectedCell(s);
  int target = selected < 0 ? -1 : selected + (left ? -1 : 1);
  if (selected == 0 && left) target = -1;  // the day before the shown day
  // A target of 42 asks CellDate for the day after the shown one. Inside the grid the cell's own
  // day is used: from a 31st in cell 33, Right reaches cell 34, where day 1 with state 0 gives the
  // first of the next month.
  const TimeValue date = CellDate(s, target < 0 ? -1 : std::min(target, cal::kMonthCells));
  if (date == s.shown) return;
  s.shown = date;
  // A date in another month has no cell to mark, so the old mark is just removed and the parent
  // gets the new date.
  const bool otherMonth = target < 0 || target >= cal::kMonthCells || s.cells[target].state == 0;
  MoveMark(w, s, selected, otherMonth ? -1 : target);
  Notify(w, date, true, static_cast<WPARAM>(GetDlgCtrlID(w)));
}

void KeyUp(HWND w, MiniState& s) {
  if (!(s.style & kMiniSingleDate)) return;
  const int selected = SelectedCell(s);
  // When KeyDown has moved to another month there is no marked cell, so releasing the key does
  // nothing more.
  if (selected < 0) return;
  const TimeValue date = CellDate(s, selected);
  // KeyDown has normally stored the marked date already; a message is sent only when the mark and
  // the shown date differ.
  if (cal::CompareDates(date, s.shown) == 0) return;
  s.shown = date;
  Notify(w, date, false, static_cast<WPARAM>(GetDlgCtrlID(w)));
}

void ChooseDayAt(HWND w, MiniState& s, LPARAM point) {
  if (!(s.style & kMiniSingleDate) || s.tracking) return;
  const int i = HitCell(s, static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point)));
  // A cell that is already marked is left alone, so the parent gets no second message for the same
  // day.
  if (i < 0 || s.cells[i].state == 1) return;
  const TimeValue date = CellDate(s, i);
  const bool otherMonth = s.cells[i].state == 0;
  s.shown = date;
  MoveMark(w, s, SelectedCell(s), otherMonth ? -1 : i);
  // For another month's day the id sent is 0 instead of the control's own, which lets the parent
  // tell the two cases apart.
  Notify(w, date, false, otherMonth ? 0 : static_cast<WPARAM>(GetDlgCtrlID(w)));
}

}  // namespace

LRESULT CALLBACK MiniCalendarWndProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  MiniState* s = State(w);
  // State is null for messages that arrive before WM_CREATE has stored it or after WM_DESTROY, so
  // input is false then, as it is for a display-only control.
  const bool input = s && !(s->style & kMiniDisplayOnly);
  // The casts to short keep the sign: with the mouse captured, coordinates left of or above the
  // window are negative.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_CREATE: {
      auto* state = static_cast<MiniState*>(std::calloc(1, sizeof(MiniState)));
      // Returning -1 from WM_CREATE makes the window's creation fail.
      if (!state) return -1;
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(state));
      const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      const int parameter = static_cast<int>(reinterpret_cast<INT_PTR>(cs->lpCreateParams));
      // Without a creation parameter the control's style bits come from the low word of the window
      // style.
      state->style = parameter ? static_cast<DWORD>(parameter) : static_cast<DWORD>(cs->style & 0xFFFF);
      state->pressed = -1;
      SetMonth(w, *state, static_cast<WPARAM>(parameter), Cal().currentDate ? Cal().currentDate : cal::CalendarNow());
      MakeSharedObjects(w);
      ++g_shared.controls;
      return 0;
    }
    case WM_DESTROY:
      if (s) {
        std::free(s);
        SetWindowLongPtrA(w, 0, 0);
        // The shared objects go with the last control, whatever its id.
        if (--g_shared.controls == 0) DeleteSharedObjects();
      }
      return 0;
    case WM_SIZE:
      if (s) Layout(*s, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_PAINT:
      if (s) Paint(w, *s);
      else ValidateRect(w, nullptr);
      return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker. Answering
    // WM_CLOSE here keeps the default handling from destroying the window.
    case WM_CLOSE: case WM_ERASEBKGND: return 1;
    // Asks for all keys, so a dialog does not take Tab, Return or the arrow keys before KeyDown
    // sees them.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (input) KeyDown(w, *s, wParam);
      return 0;
    case WM_KEYUP:
      if (input) KeyUp(w, *s);
      return 0;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      if (input) return SendMessageA(GetParent(w), message, wParam, lParam);
      return 0;
    case WM_COMMAND:
      if (!s) return 0;
      if (LOWORD(wParam) == kCmdMonthArrows) {
        s->style = (lParam & 0x8) ? s->style | 0x8 : (lParam & 0x800) ? s->style & ~0x8u : s->style;
        s->style = (lParam & 0x10) ? s->style | 0x10 : (lParam & 0x1000) ? s->style & ~0x10u : s->style;
        s->style = (lParam & 0x20) ? s->style | 0x20 : (lParam & 0x1000) ? s->style & ~0x20u : s->style;
        // Unlike the bits above, this one has no separate bit to clear it: leaving 0x2000 out
        // switches it off. A command meant to change just the arrows must repeat it to keep it.
        s->style = (lParam & 0x2000) ? s->style | 0x2000 : s->style & ~0x2000u;
      } else if (LOWORD(wParam) == kMiniChooseDayAt) {
        if (input) ChooseDayAt(w, *s, lParam);
      }
      return 0;
    case WM_TIMER:
      if (wParam == kMiniLeftTimer || wParam == kMiniRightTimer) ArrowTimer(w, wParam);
      return 0;
    case WM_MOUSEMOVE:
      if (input) MouseMove(w, *s, x, y);
      return 0;
    case WM_LBUTTONDOWN:
      if (input) ButtonDown(w, *s, x, y);
      return 0;
    case WM_LBUTTONUP:
      if (input) ButtonUp(w, *s, x, y);
      return 0;
    case CalMsgSetDate:
      if (s) {
        SetMonth(w, *s, wParam, lParam);
        InvalidateRect(w, nullptr, FALSE);
      }
      return 0;
    case CalMsgMonthQuery:
      if (!s) return 0;
      if (IsDayListStyle(*s) && lParam) {
        auto* flags = reinterpret_cast<std::int32_t*>(lParam);
        // The caller's array must hold wParam entries; at most 42 are written, with day n at index
        // n - 1. The shown date is returned in either style.
        for (int i = 0; i < static_cast<int>(wParam) && i < cal::kMonthCells; ++i)
          flags[i] = s->cells[i].state == 1 || s->cells[i].state == -1 ? 1 : 0;
      }
      return s->shown;
    default: break;
  }
  return DefWindowProcA(w, message, wParam, lParam);
}

ATOM RegisterMiniCalendarClass(HINSTANCE instance) {
  const std::string name = cal::CalendarText(RID_STRING(13511));
  WNDCLASSA existing{};
  // An already registered class counts as success, so CreateMiniCalendar can call this before each
  // control.
  if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MiniCalendarWndProc;
  // Room for the MiniState pointer that State reads from window long 0.
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = CreateSolidBrush(kCream);
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc);
}

HWND CreateMiniCalendar(HWND parent, HINSTANCE instance, int id, int creationParameter) {
  RegisterMiniCalendarClass(instance);
  // The window starts with zero size, so its cells get usable places when the caller sizes it and
  // WM_SIZE reaches Layout.
  return CreateWindowExA(0, cal::CalendarText(RID_STRING(13511)).c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                         reinterpret_cast<LPVOID>(static_cast<INT_PTR>(creationParameter)));
}

bool ReadMiniCalendar(HWND control, MiniCalendarView& out) {
  // The window must be of this control's class, because its window long 0 is read as a MiniState
  // pointer.
  const MiniState* s = control && IsWindow(control) ? State(control) : nullptr;
  if (!s) return false;
  out.shown = s->shown;
  out.style = s->style;
  out.tracking = s->tracking != 0;
  out.pressed = s->pressed;
  for (int i = 0; i < cal::kMonthCells; ++i) {
    out.cells[static_cast<std::size_t>(i)] = cal::MonthCell{s->cells[i].day, s->cells[i].state};
    // These rectangles lack the extra pixel that CellRect adds for drawing.
    out.cellRects[i] = RECT{s->cells[i].left, s->cells[i].top, s->cells[i].left + s->cells[i].width,
                            s->cells[i].top + s->cells[i].height};
  }
  return true;
}

bool MiniCalendarObjectsExist() { return g_shared.title && g_shared.dayNames && g_shared.grey && g_shared.cream; }

bool MiniCalendarArrowHover(int arrow) { return arrow >= 1 && arrow <= 2 && g_shared.hover[arrow - 1]; }
