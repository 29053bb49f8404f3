/*
 * Runs a window that shows one pane at a time, a calendar pane or the book list, above a strip of
 * buttons and a date picker. The panes are shared: AttachPanesToHost moves them between the
 * calendar window and a container with SetParent, rebuilds the kind menu and lets ShowKind bring
 * up the remembered kind. Menu choices return as WM_COMMAND to ContainerCommand, which handles its
 * own ids and passes the rest to the pane shown. Each container's state sits in a map from
 * WM_CREATE to WM_DESTROY, while the kind menu, the pressed button and the book list are common to
 * all containers.
 */
#include "platform/sys/ResourceIds.h"
#include "calendar/PaneContainer.h"
#include "calendar/CalendarDrawing.h"

#include <algorithm>
#include <map>
#include <vector>

#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarWindowLayout.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/BookCompanionArea.h"
#include "frame/FrameState.h"
#include "frame/ViewIds.h"
#include "frame/Views.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Paths.h"
#include "store/StoreKinds.h"

namespace {

constexpr int kKindListId = 0x32e3, kColumnListId = 0x32e4, kDatePickerId = 0x32e5;
constexpr int kPickerCommandId = 13029;
// Each value names a button and is also a bit in the parts mask of PaintContainerStrip. Bit 1
// there stands for the frame around the pane, so 0x66 means the four buttons alone.
constexpr int kButtonSize = 2, kButtonKind = 4, kButtonColumn = 0x20, kButtonCardFile = 0x40;

// The three windows are children of the container and go away with it; the state only keeps their
// handles.
struct ContainerState {
  HWND kindList = nullptr;
  HWND columnList = nullptr;
  HWND datePicker = nullptr;
  // The procedures the combo boxes had before they were subclassed; ContainerCBWndSubProc passes
  // on to them what it does not use itself.
  WNDPROC oldKindListProc = nullptr;
  WNDPROC oldColumnListProc = nullptr;
  DWORD flags = 0;
  // 0 means no kind yet. The kind is only a record: the pane itself may at that moment belong to
  // another host.
  int kindShown = 0;
  TimeValue date = 0;
};

// Map nodes do not move, so a state pointer or reference stays valid while other containers come
// and go, until its own entry is erased.
std::map<HWND, ContainerState>& States() {
  static std::map<HWND, ContainerState> states;
  return states;
}

// Null for a window whose WM_CREATE has not run, whose creation failed or which has been
// destroyed, so callers test it.
ContainerState* StateOf(HWND container) {
  auto it = States().find(container);
  return it == States().end() ? nullptr : &it->second;
}

// One menu serves all containers; AttachPanesToHost replaces it to suit the host it was last
// called for.
HMENU g_kindMenu = nullptr;
// The button held down by the mouse, as one of the bits above, or 0. Other code must not read it
// as the button under the pointer.
int g_pressed = 0;
// The book list pane: one window, made by the first container that asks for it.
HWND g_bookList = nullptr;
constexpr int kBookListId = 0x32e6;
constexpr DWORD kBookListStyle = 9;  // the card names
// The kind remembered for each host: the card book's, the notebook's and the calendar window's.
std::map<HWND, int> g_rememberedKinds;
int g_calendarKind = kCompanionBookList;

// The pane gets the client area less the insets and the strip at the bottom. In a very small
// window the rectangle can turn inside out, which painting checks through its height.
RECT PaneRect(const RECT& c) {
  return {c.left + kContainerInset + 2, c.top + kContainerInset + 2, c.right - kContainerInset - 2,
          c.bottom - 2 * kContainerInset - 2 - kContainerStripHeight};
}
RECT StripRect(const RECT& c) {
  return {c.left + kContainerInset, c.bottom - kContainerStripHeight - kContainerInset, c.right - kContainerInset,
          c.bottom - kContainerInset - 1};
}
RECT SizeButtonRect(const RECT& s) { return {s.left, s.bottom - 18, s.left + 18, s.bottom}; }
RECT KindButtonRect(const RECT& s) { return {s.left + 18, s.bottom - 18, s.left + 112, s.bottom}; }
// A scroll bar's width plus one average dialog character: 17 and a base unit of 8 give 17 + 32 / 4
// = 25.
int ColumnWidthW() { return GetSystemMetrics(SM_CXVSCROLL) + 4 * static_cast<int>(LOWORD(GetDialogBaseUnits())) / 4; }
RECT NarrowColumnRect(const RECT& s) { return {s.right - ColumnWidthW(), s.bottom - 18, s.right, s.bottom}; }
RECT WideColumnRect(const RECT& s) { return {s.right - 120, s.bottom - 18, s.right, s.bottom}; }
// The picker's place between the kind button and the column button; false without room.
bool DatePickerRect(const RECT& s, RECT& out) {
  // The picker is 120 wide and centred between the kind button, ending at 112, and the column
  // button. With a strip of 400 and a column button of 25, f is 375 and left is 112 + 143 / 2 =
  // 183. The least f, 234, leaves one pixel on both sides.
  const int f = (s.right - s.left) - ColumnWidthW();
  if (f < 234) return false;
  const int left = s.left + 112 + (f - 232) / 2;
  out = {left, s.bottom - 18, left + 120, s.bottom};
  return true;
}

RECT ClientOf(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r;
}

// Shrinks the pane to nothing as well as hiding it, so showing it again takes a new size, as Place
// gives.
void Hide(HWND pane) {
  if (!pane) return;
  MoveWindow(pane, 0, 0, 0, 0, FALSE);
  ShowWindow(pane, SW_HIDE);
}

void Place(HWND w, const RECT& r) {
  MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  ShowWindow(w, SW_SHOW);
}

// These two kinds have a choice of columns, and so the column button beside a centred picker.
bool ShowsList(int kind) { return kind == kCompanionDayList || kind == kCompanionToDo; }

// The book list has no date, so its picker is hidden. The list kinds centre the picker if it fits;
// without room, and for the other kinds, it takes the right end of the strip, where ButtonAt
// offers no column button.
void PlaceContainerControl(HWND container, ContainerState& s) {
  if (!s.datePicker) return;
  const RECT strip = StripRect(ClientOf(container));
  RECT r;
  if (s.kindShown == kCompanionBookList) {
    Hide(s.datePicker);
    return;
  }
  if (ShowsList(s.kindShown)) {
    if (!DatePickerRect(strip, r)) r = WideColumnRect(strip);
  } else {
    r = WideColumnRect(strip);
  }
  Place(s.datePicker, r);
}

HWND HostOf(HWND container) { return container ? GetParent(container) : nullptr; }

// The card book's host: its view page, or the book window inside that page.
bool IsCardBookHost(HWND host) {
  HWND page = frame::Frame().cardBook;
  return host && page && (host == page || GetParent(host) == page);
}

void DrawButton(HDC dc, RECT r, bool pressed) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
}

// A kind without a name id gives an empty string, and the button is then drawn blank.
std::string KindName(int kind) {
  const int id = PaneKindNameId(kind);
  return id > 0 ? cal::CalendarText(static_cast<UINT>(id)) : std::string();
}

// Draws the parts chosen by the mask, with the pressed one sunken. It serves both WM_PAINT and the
// immediate redraws of RepaintStrip.
void PaintContainerStrip(HWND container, HDC dc, int parts, int pressed) {
  ContainerState* s = StateOf(container);
  if (!s) return;
  const RECT client = ClientOf(container);
  const RECT strip = StripRect(client);
  RECT pane = PaneRect(client);
  // The frame is left out when the pane area is lower than one calendar row.
  if (pane.bottom - pane.top >= CalendarRowHeight() && (parts & 1)) {
    const int grow = s->kindShown >= kCompanionSchedule && s->kindShown <= kCompanionToDo ? 1 : 2;
    InflateRect(&pane, grow, grow);
    DrawSunkenFrame(dc, pane.left, pane.top, pane.right, pane.bottom);
  }
  if (parts & kButtonSize) {
    RECT r = SizeButtonRect(strip);
    // The button is drawn one pixel to the right of the rectangle that ButtonAt tests; the kind
    // button is shifted by two.
    OffsetRect(&r, 1, 0);
    DrawButton(dc, r, pressed == kButtonSize);
  }
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                           CalendarFaceName(RID_STRING(13810)).c_str());
  // The former font is remembered so that the new one can be taken out of the DC before it is
  // deleted.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  if (parts & kButtonKind) {
    RECT r = KindButtonRect(strip);
    OffsetRect(&r, 2, 0);
    DrawButton(dc, r, pressed == kButtonKind);
    const std::string name = KindName(s->kindShown);
    DrawTextA(dc, name.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  RECT unused;
  // The card file and column buttons share one place, and the kind shown decides between them. The
  // column button also needs room for the centred picker, the same test as in ButtonAt.
  if ((parts & kButtonCardFile) && s->kindShown == kCompanionBookList) {
    RECT r = NarrowColumnRect(strip);
    DrawButton(dc, r, pressed == kButtonCardFile);
    const std::string text = cal::CalendarText(RID_STRING(2974));
    DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if ((parts & kButtonColumn) && ShowsList(s->kindShown) && DatePickerRect(strip, unused)) {
    RECT r = NarrowColumnRect(strip);
    DrawButton(dc, r, pressed == kButtonColumn);
    const int id = ContainerColumnNameId(container);
    const std::string text = id > 0 ? cal::CalendarText(static_cast<UINT>(id)) : std::string();
    DrawTextA(dc, text.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (old) SelectObject(dc, old);
  if (font) DeleteObject(font);
}

void ContainerPaint(HWND container) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(container, &ps);
  RECT r = ClientOf(container);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
  // 0x77 includes the pane frame and the four buttons, drawn raised because nothing is given as
  // pressed.
  PaintContainerStrip(container, dc, 0x77, 0);
  EndPaint(container, &ps);
}

// Paints straight to the window without waiting for WM_PAINT. With a button given, only that one
// is redrawn, sunken; with 0 the four are redrawn raised.
void RepaintStrip(HWND container, int pressed) {
  HDC dc = GetDC(container);
  PaintContainerStrip(container, dc, pressed ? pressed : 0x66, pressed);
  ReleaseDC(container, dc);
}

// Returns the button under the point, or 0. The right-hand place counts only when the kind shown
// has a button there.
int ButtonAt(HWND container, POINT p) {
  ContainerState* s = StateOf(container);
  if (!s) return 0;
  const RECT strip = StripRect(ClientOf(container));
  RECT r = SizeButtonRect(strip);
  if (PtInRect(&r, p)) return kButtonSize;
  r = KindButtonRect(strip);
  if (PtInRect(&r, p)) return kButtonKind;
  RECT unused;
  r = NarrowColumnRect(strip);
  if (ShowsList(s->kindShown) && DatePickerRect(strip, unused) && PtInRect(&r, p)) return kButtonColumn;
  // In the card book's own container this place does not respond; elsewhere it opens the menu of
  // card files.
  if (s->kindShown == kCompanionBookList && !IsCardBookHost(HostOf(container)) && PtInRect(&r, p))
    return kButtonCardFile;
  return 0;
}

RECT ButtonRect(HWND container, int button) {
  const RECT strip = StripRect(ClientOf(container));
  switch (button) {
    case kButtonSize: return SizeButtonRect(strip);
    case kButtonKind: return KindButtonRect(strip);
    // The column and card file buttons occupy the same rectangle.
    default: return NarrowColumnRect(strip);
  }
}

// The size button always restores: the book gives its page its stored split again.
void ToggleContainerSize(HWND container) {
  if (HWND host = HostOf(container)) card::ApplySplitPercent(host);
}

void ContainerButtonUp(HWND container, POINT p) {
  ReleaseCapture();
  // The press is taken and cleared before anything opens, since a popup menu runs its own message
  // loop and must not find a button still held.
  const int pressed = g_pressed;
  g_pressed = 0;
  RepaintStrip(container, 0);
  // Acts only if the button is released over the same one that was pressed; dragging off it
  // cancels.
  if (!pressed || ButtonAt(container, p) != pressed) return;
  RECT r = ButtonRect(container, pressed);
  POINT at{r.left, r.top};
  ClientToScreen(container, &at);
  if (pressed == kButtonSize) {
    ToggleContainerSize(container);
  } else if (pressed == kButtonKind && g_kindMenu) {
    const int items = GetMenuItemCount(g_kindMenu);
    // Lifts the menu above the button. Seven items, the separator included, with a menu height of
    // 20 give 6 * 20 + 5 = 125 pixels.
    const int lift = (items - 1) * GetSystemMetrics(SM_CYMENU) + 5;
    // Without TPM_RETURNCMD the choice arrives as WM_COMMAND at the container, where
    // ContainerCommand handles it.
    TrackPopupMenu(g_kindMenu, TPM_RIGHTBUTTON, at.x, at.y - lift, 0, container, nullptr);
  } else if (pressed == kButtonColumn && Cal().columnMenu) {
    const int items = GetMenuItemCount(Cal().columnMenu);
    const int lift = items * (GetSystemMetrics(SM_CYMENU) - 1) + 2;
    POINT right{r.right, r.top};
    ClientToScreen(container, &right);
    TrackPopupMenu(Cal().columnMenu, TPM_RIGHTALIGN | TPM_RIGHTBUTTON, right.x, right.y - lift, 0, container, nullptr);
  } else if (pressed == kButtonCardFile) {
    // The card files of the set; the main window switches to the one chosen.
    HMENU popup = CreatePopupMenu();
    const int items = popup ? AppendCardfileMenuItems(popup) : 0;
    if (items > 0) {
      POINT right{r.right, r.top};
      ClientToScreen(container, &right);
      // The owner is the main window, so the chosen card file id goes there and not through
      // ContainerCommand.
      TrackPopupMenu(popup, TPM_RIGHTALIGN | TPM_RIGHTBUTTON, right.x, right.y - items * GetSystemMetrics(SM_CYMENU), 0,
                     frame::Frame().mainWindow, nullptr);
    }
    if (popup) DestroyMenu(popup);
  }
}

// Switches the container to a kind and remembers it for the host. The same kind again only
// repaints the strip.
void ShowKind(HWND container, ContainerState& s, int kind) {
  if (s.kindShown == kind) {
    RECT strip = StripRect(ClientOf(container));
    InvalidateRect(container, &strip, TRUE);
    return;
  }
  HWND old = PaneWindowOfKind(s.kindShown);
  HWND next = PaneWindowOfKind(kind);
  // Panes are moved only if the old one is here or there was none. If it now belongs to another
  // host, only the kind is recorded and the windows stay as they are.
  if (!old || GetParent(old) == container) {
    if (old) Hide(old);
    // The new pane is shown only if it is already a child of this container; AttachPanesToHost has
    // to bring it in first.
    if (next && GetParent(next) == container) Place(next, PaneRect(ClientOf(container)));
    s.kindShown = kind;
    PlaceContainerControl(container, s);
    InvalidateRect(container, nullptr, TRUE);
  }
  s.kindShown = kind;
  if (HWND host = HostOf(container)) g_rememberedKinds[host] = kind;
}

// The calendar's panes are made with the calendar window and only move here; the book list
// pane is made by the first container that asks for it.
bool CreateContainerPanes(HWND container, DWORD flags, HINSTANCE instance) {
  // There is one book list for all containers, so an existing one is reused whatever its parent.
  if ((flags & kContainerWantsBookList) && !PaneWindowOfKind(kCompanionBookList)) {
    g_bookList = CreateWindowExA(0, cal::CalendarText(RID_STRING(2104)).c_str(), "", WS_CHILD | WS_VISIBLE | kBookListStyle,
                                 0, 0, 0, 0, container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kBookListId)),
                                 instance, nullptr);
    if (!g_bookList) return false;
    // Outside a calendar day view every pane waits out of sight until it is chosen.
    if (!frame::IsCalendarView()) Hide(g_bookList);
  }
  return true;
}

LRESULT ContainerCreate(HWND container, const CREATESTRUCTA* cs) {
  // Creates the map entry that StateOf finds from here on; the failure paths below must remove it
  // again.
  ContainerState& s = States()[container];
  // CreatePaneContainer passes its flags in the low five bits of the window style, and this takes
  // them back out.
  s.flags = static_cast<DWORD>(cs->style) & 0x1F;
  s.date = cal::CalendarNow();
  HINSTANCE instance = cs->hInstance;
  const std::string comboClass = cal::CalendarText(RID_STRING(13703));
  const DWORD comboStyle = WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT;
  s.kindList = CreateWindowExA(0, comboClass.c_str(), "", comboStyle, 0, 0, 0, 0, container,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kKindListId)), instance, nullptr);
  // Only containers asking for the day list or the to-do pane get a column list, so columnList may
  // be null elsewhere.
  if (s.flags & (kContainerWantsDayList | kContainerWantsToDo)) {
    s.columnList = CreateWindowExA(0, comboClass.c_str(), "", comboStyle, 0, 0, 0, 0, container,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kColumnListId)), instance, nullptr);
    FillColumnChoiceList(s.columnList);
    // 2 is a position in the list as it is sorted, not a column id.
    SendMessageA(s.columnList, CB_SETCURSEL, 2, 0);
  }
  // The control's class must be known before CreateWindowExA can make the picker.
  RegisterDateControlClasses();
  s.datePicker = CreateWindowExA(0, cal::CalendarText(RID_STRING(13709)).c_str(), "", WS_CHILD | WS_TABSTOP | 0x181, 0, 0, 0, 0,
                                 container, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDatePickerId)), instance, nullptr);
  // A missing child ends the creation: the entry is dropped, and -1 makes Windows destroy the
  // container with whatever children it has.
  if (!s.kindList || !s.datePicker || ((s.flags & (kContainerWantsDayList | kContainerWantsToDo)) && !s.columnList)) {
    States().erase(container);
    return -1;
  }
  SendMessageA(s.datePicker, DCM_SETVALUE, 0, Cal().currentDate ? Cal().currentDate : s.date);
  // Subclassing lets Tab leave the combo box. The returned procedure must be kept, as other
  // messages still go to it.
  s.oldKindListProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s.kindList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ContainerCBWndSubProc)));
  if (s.columnList)
    s.oldColumnListProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s.columnList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ContainerCBWndSubProc)));
  if (!CreateContainerPanes(container, s.flags, instance)) {
    States().erase(container);
    return -1;
  }
  return 0;
}

// Sorts commands by id: kinds first, then the container's own, then the picker and column ids;
// whatever is left goes to the pane shown.
void ContainerCommand(HWND container, WPARAM wParam, LPARAM lParam) {
  ContainerState* s = StateOf(container);
  if (!s) return;
  const int id = LOWORD(wParam);
  // Kind numbers double as menu command ids, so the id itself names the kind to show.
  if (id >= kCompanionSchedule && id <= kCompanionBookList) {
    ShowKind(container, *s, id);
    return;
  }
  HWND shown = PaneWindowOfKind(s->kindShown);
  switch (id) {
    case kContainerRestoreSize: ToggleContainerSize(container); return;
    case kContainerDropCard:
      // A dropped card goes to calendar panes only; with the book list shown it is ignored.
      if (shown && s->kindShown >= kCompanionSchedule && s->kindShown <= kCompanionToDo)
        SendMessageA(shown, WM_COMMAND, kContainerDropCard, lParam);
      return;
    case kPickerCommandId: {
      const WORD code = HIWORD(wParam);
      HWND from = reinterpret_cast<HWND>(lParam);
      // Only two notification codes are taken, and only from a direct child of this container.
      if ((code != 1243 && code != 1244) || !from || GetParent(from) != container) return;
      const TimeValue picked = static_cast<TimeValue>(SendMessageA(s->datePicker, DCM_GETVALUE, 0, 0));
      // s->date must still hold the previous date here, because GoToCalendarDate compares the two
      // and does nothing when they match. It is updated afterwards.
      GoToCalendarDate(s->date, picked);
      s->date = picked;
      RECT r = ClientOf(container);
      r.left += kContainerInset;
      r.right -= kContainerInset;
      r.bottom -= kContainerInset;
      r.top += kContainerInset + kContainerStripHeight;
      InvalidateRect(container, &r, FALSE);
      return;
    }
    // Swallowed here, so the pane does not receive it.
    case 13095: return;
    default: break;
  }
  // The pane handles these first; then the right end of the strip is repainted, where the name of
  // its column stands.
  if (id >= 13141 && id <= 13146) {
    if (shown) SendMessageA(shown, WM_COMMAND, wParam, lParam);
    RECT r = WideColumnRect(StripRect(ClientOf(container)));
    InvalidateRect(container, &r, FALSE);
    return;
  }
  if (shown && IsWindow(shown)) SendMessageA(shown, WM_COMMAND, wParam, lParam);
}

// True if the list's columns plus 220 pixels are narrower than the space between the insets:
// columns of 300 need more than 520.
bool ContainerHasColumnRoom(HWND container) {
  ContainerState* s = StateOf(container);
  if (!s || !ShowsList(s->kindShown)) return false;
  const int width = PaneColumnsWidth(PaneWindowOfKind(s->kindShown));
  const RECT c = ClientOf(container);
  return width + 220 < (c.right - c.left) - 2 * kContainerInset;
}

bool OffersDatePicker(HWND container) {
  ContainerState* s = StateOf(container);
  return s && s->kindShown != kCompanionBookList;
}

void FocusTo(HWND w) {
  if (w && IsWindow(w)) SetFocus(w);
}

}  // namespace

// ---- queries -------------------------------------------------------------------------------

HWND PaneWindowOfKind(int kind) {
  // Translates container kinds to the store's kinds, by which the calendar finds its panes. Kind 0
  // and unknown kinds give null.
  switch (kind) {
    case kCompanionSchedule: return CalendarPaneOf(store::kScheduleKind);
    case kCompanionCalls: return CalendarPaneOf(store::kCallsKind);
    case kCompanionDayList: return CalendarPaneOf(store::kDayListKind);
    case kCompanionToDo: return CalendarPaneOf(store::kToDoKind);
    // The handle is kept after its window is gone, so it is tested before use; a dead one lets
    // CreateContainerPanes make a new book list.
    case kCompanionBookList: return g_bookList && IsWindow(g_bookList) ? g_bookList : nullptr;
    default: return nullptr;
  }
}

int ContainerKindShown(HWND container) {
  ContainerState* s = StateOf(container);
  return s ? s->kindShown : 0;
}

int ContainerShowsPane(HWND container, int kind) {
  ContainerState* s = StateOf(container);
  HWND pane = PaneWindowOfKind(kind);
  // Matching the recorded kind is not enough: the pane may have moved to another host, so its
  // parent is checked too.
  return s && s->kindShown == kind && pane && GetParent(pane) == container ? 1 : 0;
}

HWND ContainerListWindow(HWND container) {
  ContainerState* s = StateOf(container);
  return s ? s->kindList : nullptr;
}

HWND ContainerColumnListWindow(HWND container) {
  ContainerState* s = StateOf(container);
  return s ? s->columnList : nullptr;
}

TimeValue ContainerDate(HWND container) {
  ContainerState* s = StateOf(container);
  return s ? s->date : 0;
}

void SetContainerKindSelection(HWND container, int index) {
  ContainerState* s = StateOf(container);
  // A negative index is ignored; passed on, -1 would clear the selection of the combo box.
  if (s && index >= 0) SendMessageA(s->kindList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {
// The container a view's host holds: its own child, or the child of the book window inside it.
HWND ContainerIn(HWND host) {
  if (!host) return nullptr;
  // Looks through the states and takes the first live container whose parent or grandparent is the
  // host.
  for (auto& [container, state] : States()) {
    if (!IsWindow(container)) continue;
    HWND parent = GetParent(container);
    if (parent == host || (parent && GetParent(parent) == host)) return container;
  }
  return nullptr;
}
}  // namespace

// Only the card list and notepad views have a current container; other views give null.
HWND CurrentPaneContainer() {
  const frame::FrameState& f = frame::Frame();
  if (f.currentView == frame::kCardListView) return ContainerIn(f.cardBook);
  if (f.currentView == frame::kNotepadView) return ContainerIn(f.notesBook);
  return nullptr;
}

int IsPaneContainer(HWND window) {
  const frame::FrameState& f = frame::Frame();
  return window && (window == ContainerIn(f.cardBook) || window == ContainerIn(f.notesBook)) ? 1 : 0;
}

// Kinds 1000 to 1004 map to texts 13454 to 13458, so 1002 gives 13456. Others give -1, which
// callers must test before loading a text.
int PaneKindNameId(int kind) { return kind >= 1000 && kind <= 1004 ? 13454 + (kind - 1000) : -1; }

// Adds at most 30 items with ids from 2550 to 2579 in the order of the set, and returns how many.
// On 0 the caller opens no menu.
int AppendCardfileMenuItems(HMENU menu) {
  const card::CardfileSet& set = card::TheCardfileSet();
  int n = 0;
  for (const card::CardfileSetRecord& r : set.records) {
    if (n >= 30) break;
    // A record without a path still gets an item, with a resource text as its name, so ids stay in
    // step with the records.
    const std::string name = r.path.empty() ? cal::CalendarText(RID_STRING(17)) : sys::FileNamePart(r.path);
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(2550 + n), name.c_str());
    ++n;
  }
  return n;
}

int PaneColumnsWidth(HWND pane) {
  // Anything but the day list or to-do pane counts as 0 wide, and so does a grid without columns.
  if (!pane || (pane != PaneWindowOfKind(kCompanionDayList) && pane != PaneWindowOfKind(kCompanionToDo))) return 0;
  const cal::PaneGrid grid = PaneGridOf(pane);
  if (grid.columns.empty()) return 0;
  return GetSystemMetrics(SM_CXVSCROLL) + grid.columns.back().width - 1;
}

int ContainerColumnNameId(HWND container) {
  const int kind = ContainerKindShown(container);
  if (kind != kCompanionDayList && kind != kCompanionToDo) return -1;
  HWND pane = PaneWindowOfKind(kind);
  const int column = pane ? static_cast<int>(SendMessageA(pane, CalMsgShownColumn, 0, 0)) : 0;
  // Column ids lie ten above their name texts: 13052 gives 13042, and 13059 gives 13049. Any other
  // answer gives -1 and a blank button.
  if (column >= 13050 && column <= 13055) return column - 10;
  if (column == 13059) return 13049;
  return -1;
}

// Carries a column choice to the day lists' containers in the card book and notebook. The index
// runs from 0 to 5 and becomes column id 13050 to 13055.
void SyncDayListColumnChoice(HWND window, int index) {
  if (index < 0 || index > 5) return;
  const frame::FrameState& f = frame::Frame();
  HWND parent = window ? GetParent(window) : nullptr;
  for (HWND book : {f.cardBook, f.notesBook}) {
    // The book that is the parent of the given window is passed over.
    if (!book || parent == book) continue;
    HWND container = ContainerIn(book);
    ContainerState* s = StateOf(container);
    if (!s || s->kindShown != kCompanionDayList || !s->columnList) continue;
    SelectColumnChoice(s->columnList, 13050 + index);
    RECT r = NarrowColumnRect(StripRect(ClientOf(container)));
    InvalidateRect(container, &r, FALSE);
  }
}

// Compares without regard to case against two runs of five names, so either form is recognised.
// The position gives the kind, such as third to 1002; no match returns 0 and leaves *kind alone.
int PaneKindFromName(int* kind, const std::string& name) {
  const std::string folded = sys::FoldCaseUtf8(name);
  for (UINT first : {13428u, 13454u})
    for (int i = 0; i < 5; ++i)
      if (sys::FoldCaseUtf8(cal::CalendarText(first + static_cast<UINT>(i))) == folded) {
        if (kind) *kind = 1000 + i;
        return 1000 + i;
      }
  return 0;
}

int LoadContainerPaneKinds(const std::string& basePath) {
  const std::string ini = cal::PlannerIniPath(basePath);
  // Text 13432 is handed over as the default. It is the fifth name of the run from 13428, so
  // PaneKindFromName turns it into 1004.
  const std::string name = cal::IniReadTextById(ini, 13869, 14063, cal::CalendarText(13432));
  int kind = kCompanionBookList;
  if (!PaneKindFromName(&kind, name)) kind = kCompanionBookList;
  g_calendarKind = kind;
  return 1;
}

int CalendarContainerKind() { return g_calendarKind; }

HMENU ContainerKindMenu() { return g_kindMenu; }

// ---- moving the panes ----------------------------------------------------------------------

void AttachPanesToHost(HWND container, HWND host) {
  CalendarState& c = Cal();
  // The calendar window shows its schedule, calls and day list together, while the to-do pane is
  // taken back but kept hidden.
  if (host && host == c.window) {
    bool moved = false;
    for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind})
      if (HWND pane = CalendarPaneOf(kind)) {
        if (GetParent(pane) != host) {
          SetParent(pane, host);
          moved = true;
        }
        ShowWindow(pane, SW_SHOW);
      }
    if (HWND todo = CalendarPaneOf(store::kToDoKind)) {
      if (GetParent(todo) != host) SetParent(todo, host);
      Hide(todo);
    }
    // The book list is only hidden here; it keeps its parent.
    if (HWND book = PaneWindowOfKind(kCompanionBookList)) Hide(book);
    // Panes back from a container take their places in the calendar again.
    if (moved) LayoutCalendarWindow();
  } else if (container) {
    // A container takes over all five panes, wherever they were, and hides them; ShowKind below
    // brings back one.
    for (int kind : {kCompanionSchedule, kCompanionCalls, kCompanionDayList, kCompanionToDo, kCompanionBookList})
      if (HWND pane = PaneWindowOfKind(kind)) {
        if (GetParent(pane) != container) SetParent(pane, container);
        Hide(pane);
      }
  }
  // The old menu is destroyed before its handle is replaced, as nothing else frees it on this
  // path.
  if (g_kindMenu) DestroyMenu(g_kindMenu);
  g_kindMenu = CreatePopupMenu();
  const bool calendar = host && host == c.window;
  const bool cardBook = IsCardBookHost(host);
  auto add = [](UINT id) { AppendMenuA(g_kindMenu, MF_STRING, id, cal::CalendarText(PaneKindNameId(static_cast<int>(id))).c_str()); };
  // The calendar already shows these three side by side, so its menu leaves them out; the card
  // book's menu leaves out the book list.
  if (!calendar)
    for (UINT id : {1000u, 1001u, 1002u}) add(id);
  if (!cardBook) add(1004);
  add(1003);
  AppendMenuA(g_kindMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(g_kindMenu, MF_STRING, kContainerRestoreSize, cal::CalendarText(RID_STRING(13452)).c_str());
  // A container shows its remembered kind again.
  if (container) {
    if (ContainerState* s = StateOf(container)) {
      // count is asked first because indexing the map would add an entry for an unknown host. Such
      // a host starts with the schedule.
      const int kind = g_rememberedKinds.count(host) ? g_rememberedKinds[host] : kCompanionSchedule;
      // Clearing the kind keeps ShowKind from returning early when the same kind comes back, and
      // since 0 has no window it goes on to place the pane.
      s->kindShown = 0;
      ShowKind(container, *s, kind);
    }
  }
}

void AttachCalendarPanesForView(int view) {
  const frame::FrameState& f = frame::Frame();
  // Before the calendar window exists there are no panes to hand around.
  if (!Cal().window) return;
  if (view == frame::kCardListView || view == frame::kNotepadView) {
    HWND page = view == frame::kCardListView ? f.cardBook : f.notesBook;
    if (HWND container = ContainerIn(page)) AttachPanesToHost(container, HostOf(container));
  } else if (view == frame::kDayView || view == frame::kDaySubview) {
    AttachPanesToHost(nullptr, Cal().window);
  }
}

// Returns 1 in either case. For the same date it sends nothing; otherwise the shared current date
// is set first, so the calendar finds it already changed when the message arrives.
int GoToCalendarDate(TimeValue previous, TimeValue date) {
  if (cal::CompareDates(previous, date) == 0) return 1;
  CalendarState& c = Cal();
  c.currentDate = date;
  if (c.window) SendMessageA(c.window, CalMsgSaveReload, 0, date);
  return 1;
}

HWND CreatePaneContainer(HWND host, DWORD flags, HINSTANCE instance) {
  RegisterPaneContainerClass(instance);
  // Created without a size; the pane and the picker get their places in WM_SIZE once the host
  // sizes the container.
  return CreateWindowExA(0, cal::CalendarText(RID_STRING(13518)).c_str(), "", WS_CHILD | WS_VISIBLE | (flags & 0x1F), 0, 0,
                         0, 0, host, nullptr, instance, nullptr);
}

// Puts text into the editor of the row under a client point and returns that row, or -1 if the
// point is outside, hits no usable row or the pane has no editor.
int DropCardTextOnPane(HWND pane, int x, int y, const std::string& text) {
  RECT client = ClientOf(pane);
  POINT p{x, y};
  if (!PtInRect(&client, p)) return -1;
  const DWORD hit = PaneRowFromPoint(pane, x, y);
  if (hit == 0xFFFFFFFF || (hit & 0x8000)) return -1;
  const int row = LOWORD(hit);
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor));
  if (!editor || !IsWindow(editor)) return -1;
  if (row != LOWORD(PaneGetValue(pane, kSelCurrent))) {
    // The order matters: the current row is committed while the editor still holds its text, and
    // only then is the editor emptied, moved and loaded for the new row.
    SendMessageA(pane, CalMsgCommitRow, LOWORD(PaneGetValue(pane, kSelCurrent)), 0);
    SetWindowTextA(editor, "");
    PanePlaceEditor(pane, MAKELONG(row, 2));  // the text column of the row
    SendMessageA(pane, CalMsgEditRow, static_cast<WPARAM>(row), 0);
  }
  // Inserts at the caret or replaces the selection, and TRUE lets the user undo it.
  SendMessageA(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  return row;
}

// ---- the window ----------------------------------------------------------------------------

ATOM RegisterPaneContainerClass(HINSTANCE instance) {
  const std::string name = cal::CalendarText(RID_STRING(13518));
  WNDCLASSA existing{};
  if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
  // No background brush is set; ContainerPaint fills the whole client area itself.
  WNDCLASSA wc{};
  wc.style = CS_BYTEALIGNCLIENT | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ContainerWndProc;
  wc.cbWndExtra = 4;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name.c_str();
  return RegisterClassA(&wc);
}

// Gives both combo boxes Tab movement. Forward it runs from the kind list to the picker, or to the
// column list or container when no picker is offered; Shift goes back.
LRESULT CALLBACK ContainerCBWndSubProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND container = GetParent(list);
  ContainerState* s = StateOf(container);
  if ((message == WM_KEYDOWN || message == WM_CHAR) && wParam == VK_TAB && s) {
    if (message == WM_KEYDOWN) {
      const bool shift = GetKeyState(VK_SHIFT) < 0;
      if (list == s->kindList) {
        // Focus given to the container does not stay there: its WM_SETFOCUS hands it on to the
        // pane shown.
        if (shift) FocusTo(container);
        else if (OffersDatePicker(container)) FocusTo(s->datePicker);
        else if (ContainerHasColumnRoom(container)) FocusTo(s->columnList);
        else FocusTo(container);
      } else {
        if (!shift) FocusTo(container);
        else if (OffersDatePicker(container)) FocusTo(s->datePicker);
        else FocusTo(s->kindList);
      }
    }
    // WM_CHAR for Tab is swallowed as well, so the key acts once, on WM_KEYDOWN, and never reaches
    // the combo box.
    return 0;
  }
  // A list other than kindList is taken to be the column list.
  WNDPROC old = !s ? nullptr : list == s->kindList ? s->oldKindListProc : s->oldColumnListProc;
  return old ? CallWindowProcA(old, list, message, wParam, lParam) : 0;
}

LRESULT CALLBACK ContainerWndProc(HWND container, UINT message, WPARAM wParam, LPARAM lParam) {
  // The sign is kept because a captured mouse may be left of or above the window.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_CREATE: return ContainerCreate(container, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
      // The menu is shared, so it goes with whichever container is destroyed; the next
      // AttachPanesToHost makes a new one.
      if (g_kindMenu) DestroyMenu(g_kindMenu);
      g_kindMenu = nullptr;
      // A later window may get the host's handle; it must not find this host's kind.
      if (HWND host = HostOf(container)) g_rememberedKinds.erase(host);
      States().erase(container);
      return 0;
    case WM_SIZE:
      if (ContainerState* s = StateOf(container)) {
        HWND shown = PaneWindowOfKind(s->kindShown);
        // The pane is resized only while it is a child of this container, since another host may
        // hold it now.
        if (shown && GetParent(shown) == container) Place(shown, PaneRect(ClientOf(container)));
        PlaceContainerControl(container, *s);
      }
      return 0;
    case WM_SETFOCUS:
      if (ContainerState* s = StateOf(container)) FocusTo(PaneWindowOfKind(s->kindShown));
      return 0;
    case WM_PAINT: ContainerPaint(container); return 0;
    case WM_CHAR:
      if (wParam == VK_TAB)
        if (ContainerState* s = StateOf(container)) {
          if (GetKeyState(VK_SHIFT) < 0) FocusTo(s->kindList);
          else if (ContainerHasColumnRoom(container)) FocusTo(s->columnList);
          else FocusTo(PaneWindowOfKind(s->kindShown));
        }
      return 0;
    case WM_COMMAND: ContainerCommand(container, wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
      g_pressed = ButtonAt(container, p);
      if (g_pressed) {
        // The capture brings the release here even if the pointer has left the window, so the
        // button cannot stay sunken.
        SetCapture(container);
        RepaintStrip(container, g_pressed);
      }
      return 0;
    case WM_MOUSEMOVE:
      // The held button is drawn raised while the pointer is off it and sunken again when it
      // returns.
      if (g_pressed) RepaintStrip(container, ButtonAt(container, p) == g_pressed ? g_pressed : 0);
      return 0;
    case WM_LBUTTONUP: ContainerButtonUp(container, p); return 0;
    default: break;
  }
  return DefWindowProcA(container, message, wParam, lParam);
}
