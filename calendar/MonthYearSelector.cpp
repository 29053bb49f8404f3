// The month and year selector.
#include "calendar/MonthYearSelector.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "frame/Help.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/IntlCalendarFonts.h"

namespace {

// Holds one part's rectangle in client coordinates and the step it makes: -1 or 1 for an arrow, 0
// for the middle.
struct Part {
  std::int16_t step, left, top, width, height;
};

// Allocated zeroed in WM_CREATE, reached through the window's extra bytes and freed in WM_DESTROY.
// It must stay plain data, because calloc and free run no constructors or destructors.
struct SelectorState {
  Part parts[3];
  HMENU menu;
  // 1 while the pointer is on the pressed arrow. The timer steps only while both this and tracking
  // are set, so sliding off the arrow pauses the repeat.
  std::int32_t pointerOver;
  std::int32_t tracking;
  // Index of the pressed part, or -1 for none. Step uses it as an array index without a check.
  std::int16_t pressed;
  HWND previousFocus;
};

// Gives null before WM_CREATE has stored the state and after WM_DESTROY has cleared it, so message
// handlers test the result.
SelectorState* State(HWND w) { return reinterpret_cast<SelectorState*>(GetWindowLongPtrA(w, 0)); }

// Both selectors share one window class; the control id tells them apart and is also the unit
// handed to AddMonths.
bool StepsMonths(HWND w) { return GetDlgCtrlID(w) == kMonthSelectorId; }

RECT PartRect(const Part& p) { return RECT{p.left, p.top, p.left + p.width, p.top + p.height}; }

// Right and bottom edges are exclusive. Where two narrow parts share a column the lower index
// wins, and a point outside the three gives -1.
int HitPart(const SelectorState& s, int x, int y) {
  for (int i = 0; i < 3; ++i) {
    const RECT r = PartRect(s.parts[i]);
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

// Recomputes all three rectangles from the client size. Building each Part clears its step, so the
// steps of the arrows are set again at the end.
void Layout(SelectorState& s, int width, int height) {
  const int arrow = GetSystemMetrics(SM_CXHSCROLL);
  const int half = std::max(arrow / 2, 1);
  // With an arrow metric of 17, half is 8 and widths below 48 take this branch. A width of 40
  // gives w = 13 and left edges 1, 13 and 25, so neighbours overlap by one pixel.
  if (width / half < 6) {
    const int w = width / 3;
    for (int i = 0; i < 3; ++i)
      s.parts[i] = Part{0, static_cast<std::int16_t>((w - 1) * i + 1), 1, static_cast<std::int16_t>(w),
                        static_cast<std::int16_t>(height)};
  } else {
    s.parts[0] = Part{0, 1, 0, static_cast<std::int16_t>(arrow), static_cast<std::int16_t>(height)};
    s.parts[2] = Part{0, static_cast<std::int16_t>(width - arrow - 1), 0, static_cast<std::int16_t>(arrow),
                      static_cast<std::int16_t>(height)};
    // For a width of 120 and arrows of 17, the left arrow spans 1 to 18, the middle 18 to 101 and
    // the right arrow 102 to 119.
    s.parts[1] = Part{0, static_cast<std::int16_t>(arrow + 1), 0, static_cast<std::int16_t>(width - 2 * arrow - 3),
                      static_cast<std::int16_t>(height)};
  }
  s.parts[0].step = -1;
  s.parts[2].step = 1;
}

// A zero current date counts as not set, and the present time stands in for it.
TimeValue CurrentDate() { return Cal().currentDate ? Cal().currentDate : cal::CalendarNow(); }

void DrawPart(HWND w, HDC dc, const SelectorState& s, int i) {
  const RECT r = PartRect(s.parts[i]);
  if (i == 1) {
    // The box is one pixel wider on both sides than the part, so its border falls outside the area
    // used to measure the text.
    RECT box{r.left - 1, r.top, r.right + 1, r.bottom};
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    HFONT font = IntlCreateMonthYearFont(dc);
    if (!font) return;
    HGDIOBJ oldFont = SelectObject(dc, font);
    TimeValue now = CurrentDate();
    const TimeFields f = *ZnLocalTime(&now);
    char text[130];
    if (StepsMonths(w)) {
      IntlMonthName(text, f.tm_mon, 128);
      SIZE size{};
      // The measurement depends on the font already selected into dc. If the name is wider than
      // the field, it is fetched again with 64 in place of 128.
      GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &size);
      if (size.cx > r.right - r.left) IntlMonthName(text, f.tm_mon, 64);
    } else {
      std::snprintf(text, sizeof text, "%04d", f.tm_year + 1900);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT t{r.left, r.top - 1, r.right, r.bottom};
    DrawTextA(dc, text, -1, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP);
    // The font is made anew for each drawing, and it must be out of the DC before it is deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    return;
  }
  // An arrow: a raised face with a dark red triangle.
  RECT inner{r.left, r.top + 1, r.right, r.bottom};
  FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &inner, EDGE_RAISED, BF_RECT);
  // A third of the width, rounded up: 17 gives 19 / 3 = 6. The triangle is then 6 wide and reaches
  // 6 above and below mid.
  const int w3 = (r.right - r.left + 2) / 3;
  const int mid = (inner.top + inner.bottom - 1) / 2;
  POINT tri[3];
  if (i == 0)
    tri[0] = {r.right - w3, mid - w3}, tri[1] = {r.right - 2 * w3, mid}, tri[2] = {r.right - w3, mid + w3};
  else
    tri[0] = {r.right - 2 * w3, mid - w3}, tri[1] = {r.right - w3, mid}, tri[2] = {r.right - 2 * w3, mid + w3};
  HBRUSH red = CreateSolidBrush(RGB(0x80, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, red);
  HGDIOBJ oldPen = SelectObject(dc, CalendarFacePen() ? static_cast<HGDIOBJ>(CalendarFacePen()) : GetStockObject(BLACK_PEN));
  Polygon(dc, tri, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(red);
}

// Ignores a part of -1, so a caller that wants a repaint must call this before it resets pressed.
void Redraw(HWND w, const SelectorState& s, int part) {
  if (part < 0) return;
  RECT r = PartRect(s.parts[part]);
  InvalidateRect(w, &r, FALSE);
}

// Moves the date by one unit in the direction of the pressed arrow. pressed must hold a valid
// part; ButtonDown sets it first, and the timer calls here only while tracking.
void Step(HWND w, SelectorState& s) {
  const int unit = GetDlgCtrlID(w);
  const TimeValue now = CurrentDate();
  const TimeValue date = cal::AddMonths(now, unit, s.parts[s.pressed].step);
  // An unchanged date is taken as a step that could not be made: it beeps and the parent hears
  // nothing.
  if (date == now) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  HWND parent = GetParent(w);
  SendMessageA(parent, CalMsgSetDate, static_cast<WPARAM>(unit), date);
  SendMessageA(parent, CalMsgSaveReload, static_cast<WPARAM>(unit), date);
}

// Puts the ten years of the date's decade on items 13122 to 13131. WM_COMMAND works out the decade
// the same way, so the two must agree.
void RelabelYearMenu(HMENU menu, TimeValue date) {
  const TimeFields f = *ZnLocalTime(&date);
  // tm_year counts from 1900: 2027 is 127, which gives 120 + 1900 = 2020 as the first label.
  const int decade = f.tm_year / 10 * 10 + 1900;
  for (int i = 0; i < 10; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", decade + i);
    ModifyMenuA(menu, static_cast<UINT>(13122 + i), MF_BYCOMMAND | MF_STRING, static_cast<UINT_PTR>(13122 + i), text);
  }
}

void OpenMenu(HWND w, SelectorState& s, int x, int y) {
  if (!StepsMonths(w)) RelabelYearMenu(s.menu, CurrentDate());
  POINT pt{x, y};
  ClientToScreen(w, &pt);
  // TPM_RETURNCMD makes the call wait and return the chosen id, or 0 if the menu is dismissed. The
  // choice is then sent as WM_COMMAND by hand.
  const UINT chosen = TrackPopupMenu(s.menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, pt.x, pt.y, 0, w, nullptr);
  s.pressed = -1;
  if (chosen) SendMessageA(w, WM_COMMAND, chosen, 0);
}

void ButtonDown(HWND w, SelectorState& s, int x, int y) {
  if (frame::IsHelpMode()) {
    frame::ShowHelpContext(HelpIdForWindow(w));
    return;
  }
  const int part = HitPart(s, x, y);
  if (part == 1) {
    // If the middle is still marked as pressed, the click only clears the mark and does not open
    // the menu again.
    if (s.pressed == 1) {
      s.pressed = -1;
      return;
    }
    s.previousFocus = nullptr;
    s.pressed = 1;
    const int row = CalendarRowHeight();
    // The vertical offset is four fifths of a row, rounded up: a row of 18 gives 75 / 5 = 15.
    OpenMenu(w, s, row, (4 * row + 3) / 5 + 1 - 1);
    return;
  }
  if (part < 0) return;
  // This state has to be in place before Step, which reads pressed. The first step comes at once,
  // the next after 400 ms, and the capture brings the button release here even from outside the
  // window.
  s.pointerOver = 1;
  s.tracking = 1;
  s.pressed = static_cast<std::int16_t>(part);
  s.previousFocus = SetFocus(w);
  Redraw(w, s, part);
  Step(w, s);
  SetTimer(w, kSelectorFirstTimer, 400, nullptr);
  SetCapture(w);
}

// Ends an arrow press, for a release as well as for WM_CANCELMODE. It may run with nothing
// tracked; the redraw must precede the reset of pressed, or it would have no part to repaint.
void StopTracking(HWND w, SelectorState& s) {
  ReleaseCapture();
  KillTimer(w, kSelectorFirstTimer);
  KillTimer(w, kSelectorRepeatTimer);
  if (s.tracking) {
    s.tracking = 0;
    if (s.pointerOver) Redraw(w, s, s.pressed);
    s.pointerOver = 0;
    s.pressed = -1;
  }
}

}  // namespace

LRESULT CALLBACK MonthYearWndProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  SelectorState* s = State(w);
  // The casts keep the sign, since captured mouse positions can lie left of or above the window:
  // 0xFFFB is -5, not 65531.
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_CREATE: {
      auto* state = static_cast<SelectorState*>(std::calloc(1, sizeof(SelectorState)));
      // Returning -1 from WM_CREATE cancels the creation of the window.
      if (!state) return -1;
      state->pressed = -1;
      state->menu = CreatePopupMenu();
      const bool months = StepsMonths(w);
      // Items are 13102 to 13113 for months and 13122 to 13131 for years. The year labels set here
      // are replaced each time the menu opens.
      for (int i = 0; i < (months ? 12 : 10); ++i)
        AppendMenuA(state->menu, MF_STRING, static_cast<UINT_PTR>((months ? 13102 : 13122) + i),
                    cal::CalendarText(static_cast<UINT>((months ? 13111 : 13131) + i)).c_str());
      AppendMenuA(state->menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(state->menu, MF_STRING, 13114, cal::CalendarText(RID_STRING(13123)).c_str());
      SetWindowLongPtrA(w, 0, reinterpret_cast<LONG_PTR>(state));
      return 0;
    }
    case WM_DESTROY:
      if (s) {
        if (s->menu) DestroyMenu(s->menu);
        std::free(s);
        // Clearing the slot lets later messages find null instead of freed memory.
        SetWindowLongPtrA(w, 0, 0);
      }
      return 0;
    case WM_SIZE:
      if (s) Layout(*s, LOWORD(lParam), HIWORD(lParam));
      return 0;
    // DrawFocusRect inverts pixels, so the same call draws the frame on gaining focus and removes
    // it on losing it.
    case WM_SETFOCUS: case WM_KILLFOCUS: {
      RECT rc;
      GetClientRect(w, &rc);
      HDC dc = GetDC(w);
      DrawFocusRect(dc, &rc);
      ReleaseDC(w, dc);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT rc;
      GetClientRect(w, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
      if (s)
        for (int i = 0; i < 3; ++i) DrawPart(w, dc, *s, i);
      // A repaint wipes the frame, so it is drawn again while focused; otherwise the next
      // WM_KILLFOCUS would add a frame instead of removing one.
      if (GetFocus() == w) DrawFocusRect(dc, &rc);
      EndPaint(w, &ps);
      return 0;
    }
    // Handled here without the default procedure, so WM_CLOSE does not destroy the control.
    case WM_CLOSE: return 1;
    case WM_CANCELMODE:
      if (s) StopTracking(w, *s);
      return 0;
    case WM_KEYDOWN: {
      if (!s) return 0;
      if (wParam == VK_LEFT || wParam == VK_RIGHT) {
        const TimeValue now = CurrentDate();
        const TimeValue date = cal::AddMonths(now, GetDlgCtrlID(w), wParam == VK_LEFT ? -1 : 1);
        if (date == now)
          MessageBeep(static_cast<UINT>(-1));
        else
          PostMessageA(GetParent(w), CalMsgSetDate, static_cast<WPARAM>(GetDlgCtrlID(w)), date);
      } else if (wParam == VK_UP || wParam == VK_DOWN) {
        OpenMenu(w, *s, 0, 0);
      } else if (wParam == VK_TAB) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        HWND target = nullptr;
        // Tab order runs from pane 2 to the month selector, the year selector and then months[0];
        // Shift reverses it.
        if (StepsMonths(w))
          target = shift ? CalendarPaneOf(CalLayout().panes[2]) : Cal().yearSelector;
        else
          target = shift ? Cal().monthSelector : Cal().months[0];
        if (target && IsWindow(target)) SetFocus(target);
      }
      return 0;
    }
    case WM_KEYUP:
      PostMessageA(GetParent(w), CalMsgSaveReload, static_cast<WPARAM>(GetDlgCtrlID(w)), CurrentDate());
      return 0;
    case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_SYSCHAR:
      return SendMessageA(GetParent(w), message, wParam, lParam);
    case WM_COMMAND: {
      const UINT command = LOWORD(wParam);
      const TimeValue now = CurrentDate();
      TimeValue date = 0;
      TimeValue copy = now;
      TimeFields f = *ZnLocalTime(&copy);
      if (command >= 13102 && command <= 13113) {
        // The difference of month indexes stays within the year: item 13106 is index 4, so from
        // tm_mon 11 the move is -7 months.
        date = cal::AddMonths(now, cal::kUnitMonths, static_cast<int>(command - 13102) - f.tm_mon);
      } else if (command >= 13122 && command <= 13131) {
        // Keeps the decade and replaces the last digit: tm_year 124 with item 13129 gives 120 + 7
        // = 127, the year 2027.
        f.tm_year = f.tm_year / 10 * 10 + static_cast<int>(command - 13122);
        f.tm_isdst = -1;
        date = ZnMakeTime(&f);  // no clamp: 29 February becomes 1 March
      } else if (command == 13114) {
        date = RunGoToDateDialog(w, now);
      }
      // Zero means there is nothing to move to, either because the command is not one of these or
      // because the dialog gave no date.
      if (!date) return 0;
      SendMessageA(GetParent(w), CalMsgSetDate, static_cast<WPARAM>(GetDlgCtrlID(w)), date);
      PostMessageA(GetParent(w), CalMsgSaveReload, static_cast<WPARAM>(GetDlgCtrlID(w)), date);
      return 0;
    }
    case WM_TIMER:
      if (!s) return 0;
      if (wParam == kSelectorFirstTimer) {
        // The first timer runs once and hands over to the 50 ms one; its tick also makes a step.
        KillTimer(w, kSelectorFirstTimer);
        SetTimer(w, kSelectorRepeatTimer, 50, nullptr);
      }
      if ((wParam == kSelectorFirstTimer || wParam == kSelectorRepeatTimer) && s->tracking && s->pointerOver) Step(w, *s);
      return 0;
    case WM_MENUSELECT:
      if (s) s->pressed = -1;
      return 0;
    case WM_MOUSEMOVE:
      if (s && s->tracking) {
        const int over = HitPart(*s, x, y) == s->pressed ? 1 : 0;
        if (over != s->pointerOver) {
          s->pointerOver = over;
          Redraw(w, *s, s->pressed);
        }
      }
      return 0;
    case WM_LBUTTONDOWN:
      if (s) ButtonDown(w, *s, x, y);
      return 0;
    case WM_LBUTTONUP:
      if (s) {
        StopTracking(w, *s);
        // Focus goes back to where it was before the arrow was pressed, provided that window still
        // exists. After a click on the middle there is none to restore.
        if (s->previousFocus && IsWindow(s->previousFocus)) SetFocus(s->previousFocus);
        s->previousFocus = nullptr;
      }
      return 0;
    default: break;
  }
  return DefWindowProcA(w, message, wParam, lParam);
}

ATOM RegisterMonthYearClass(HINSTANCE instance) {
  const std::string name = cal::CalendarText(RID_STRING(13512));
  WNDCLASSA existing{};
  // Registering again is harmless to callers: an existing class gives 1, which signals success but
  // is not the class atom.
  if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
  WNDCLASSA wc{};
  wc.style = CS_BYTEALIGNCLIENT | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MonthYearWndProc;
  // Room for the state pointer that State reads at offset 0.
  wc.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc);
}

// The window starts hidden and without size, so the caller must place and show it. The id decides
// whether it steps months or another unit.
HWND CreateMonthYearSelector(HWND parent, HINSTANCE instance, int id) {
  RegisterMonthYearClass(instance);
  return CreateWindowExA(0, cal::CalendarText(RID_STRING(13512)).c_str(), "", WS_CHILD, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

RECT MonthYearPartRect(HWND selector, int part) {
  // Gives an empty rectangle for a dead window, a window without state or a part outside 0 to 2.
  const SelectorState* s = selector && IsWindow(selector) ? State(selector) : nullptr;
  if (!s || part < 0 || part > 2) return RECT{};
  return PartRect(s->parts[part]);
}
