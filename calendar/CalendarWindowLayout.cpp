// Placing the calendar window's children, painting its frames, dragging its splitters, and its
// toolbar.
#include "calendar/CalendarWindowLayout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PaneLayout.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/OrganiserFrame.h"
#include "frame/TabStrip.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "platform/win/CommCtrl.h"

namespace {

RECT ToRect(const cal::PaneRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Null or destroyed windows are skipped, so the result of WindowAt can be passed in unchecked.
// Negative sizes, which a very small window can give, become 0.
void Move(HWND window, const cal::WindowPlace& p) {
  if (window && IsWindow(window)) MoveWindow(window, p.x, p.y, std::max(p.width, 0), std::max(p.height, 0), TRUE);
}

// Positions count from 0 and index the layout's panes, with 0 and 1 in the left column and 2 and 3
// in the right. A stored kind of 0 means the position is empty and gives nullptr.
HWND WindowAt(int position) {
  const int kind = CalLayout().panes[static_cast<std::size_t>(position)];
  return kind ? CalendarPaneOf(kind) : nullptr;
}

// The splitter line drawn in XOR with the button-face pen, so a second drawing removes it.
void DrawDragLine(HWND calendar) {
  CalendarState& c = Cal();
  HDC dc = GetDC(calendar);
  if (!dc) return;
  const int old = SetROP2(dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  MoveToEx(dc, c.dragFrom.x, c.dragFrom.y, nullptr);
  LineTo(dc, c.dragTo.x, c.dragTo.y);
  // The pen must be out of the device context before it is deleted, since GDI does not delete a
  // selected object properly.
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetROP2(dc, old);
  ReleaseDC(calendar, dc);
}

// Places the drag line of the current drag kind through (x, y), within its limits.
void PlaceDragLine(HWND calendar, int x, int y) {
  // Works from the stored drag kind, so dragKind must be set before the call. Only the coordinate
  // across the splitter is limited; the line's ends come from the pane rectangles, so a column
  // line runs from the top of position 2 to the bottom of position 3.
  CalendarState& c = Cal();
  const cal::PaneRect area = CalendarPaneArea(calendar);
  const cal::CalendarLayout& l = CalLayout();
  switch (c.dragKind) {
    case cal::kSplitLeft:
      y = cal::LimitSplitterDrag(c.dragKind, area, c.metrics, y);
      c.dragFrom = POINT{l.rects[0].left, y};
      c.dragTo = POINT{l.rects[0].right, y};
      break;
    case cal::kSplitRight:
      y = cal::LimitSplitterDrag(c.dragKind, area, c.metrics, y);
      c.dragFrom = POINT{l.rects[2].left, y};
      c.dragTo = POINT{l.rects[2].right, y};
      break;
    case cal::kSplitColumn:
      x = cal::LimitSplitterDrag(c.dragKind, area, c.metrics, x);
      c.dragFrom = POINT{x, l.rects[2].top};
      c.dragTo = POINT{x, l.rects[3].bottom};
      break;
    default: break;
  }
}

}  // namespace

namespace {

// The calendar's area inside the organiser frame, the information bar included.
cal::PaneRect CalendarContentArea(HWND calendar) {
  // The frame's stored content rectangle is used first. When it is empty, the area is worked out
  // from the client rectangle instead, and an empty client rectangle gives an empty area.
  RECT content{};
  frame::GetFrameContentRect(&content);
  if (IsRectEmpty(&content)) {
    RECT client{};
    GetClientRect(calendar, &client);
    if (IsRectEmpty(&client)) return cal::PaneRect{};
    content = frame::OrganiserContentRect(client, 0);
  }
  return cal::InsetCalendarClientRect(cal::PaneRect{content.left, content.top, content.right, content.bottom},
                                      CalLayout().toolbarShown);
}

bool HasInfoBar() { return Cal().infoBar && IsWindow(Cal().infoBar); }

}  // namespace

int CalendarInfoBarHeight() { return CalendarRowHeight() + 10; }

// Panes, month strip, selectors, toolbar and splitter hits are all placed against this area, so it
// has to be asked for again after the information bar or the toolbar comes or goes. With a row
// height of 16 the bar is 26 high, and a content bottom of 400 becomes 372: the bar plus a gap of
// 2.
cal::PaneRect CalendarPaneArea(HWND calendar) {
  cal::PaneRect area = CalendarContentArea(calendar);
  // The information bar takes a band at the bottom, below the panes' frames.
  if (HasInfoBar() && area.bottom > area.top) area.bottom = std::max(area.top, area.bottom - CalendarInfoBarHeight() - 2);
  return area;
}

void PlaceCalendarInfoBar(HWND calendar) {
  if (!HasInfoBar()) return;
  // Measured from the content area, because CalendarPaneArea has already given up the band the bar
  // stands in.
  const cal::PaneRect area = CalendarContentArea(calendar);
  // In a window lower than the bar, the bar shrinks to the height there is, down to 0.
  const int height = std::min(CalendarInfoBarHeight(), std::max(area.bottom - area.top, 0));
  MoveWindow(Cal().infoBar, area.left, area.bottom - height, std::max(area.right - area.left, 0), height, TRUE);
}

void SetPaneSides() {
  // The mark is first cleared on all four pane kinds and then set for the two left positions, so a
  // pane that has moved to the right column does not keep its old mark.
  for (int kind = 13001; kind <= 13004; ++kind)
    if (HWND pane = CalendarPaneOf(kind)) PaneSetValue(pane, 0, kSelLeftColumn);
  for (int position : {0, 1})
    if (HWND pane = WindowAt(position)) PaneSetValue(pane, 1, kSelLeftColumn);
}

// The flags choose the columns whose windows are moved, so a change inside one column leaves the
// other column's windows where they are. The current metrics are copied into the settings first,
// narrowed to 16 bits.
void LayoutCalendarPanesNow(int flags) {
  CalendarState& c = Cal();
  if (!c.window) return;
  CalSettings().monthStripHeight = static_cast<std::int16_t>(c.metrics.MonthStrip());
  CalSettings().topMargin = static_cast<std::int16_t>(c.metrics.topMargin);
  std::array<cal::WindowPlace, 4> places{};
  cal::LayoutCalendarPanes(CalLayout(), CalendarPaneArea(c.window), flags, c.metrics, places);
  for (int position = 0; position < 4; ++position) {
    const bool left = position < 2;
    if ((left && (flags & cal::kLayoutLeft)) || (!left && (flags & cal::kLayoutRight)))
      Move(WindowAt(position), places[static_cast<std::size_t>(position)]);
  }
}

void LayoutMonthStripNow() {
  CalendarState& c = Cal();
  if (!c.window) return;
  const cal::MonthStripPlaces strip = cal::LayoutMonthStrip(CalLayout(), CalendarPaneArea(c.window), c.metrics);
  for (std::size_t i = 0; i < 6; ++i) {
    HWND month = c.months[i];
    if (!month || !IsWindow(month)) continue;
    const cal::PaneRect& r = strip.cells[i];
    // The last argument is the repaint flag: month calendars from strip.shown on are still moved
    // to their cells, but without a repaint.
    MoveWindow(month, r.left, r.top, r.Width(), r.Height(), static_cast<int>(i) < strip.shown);
    SendMessageA(month, WM_COMMAND, kCmdMonthArrows, strip.arrowStyle[i]);
  }
}

void PlaceSelectorsNow() {
  CalendarState& c = Cal();
  if (!c.window) return;
  const cal::SelectorPlaces places = cal::PlaceSelectors(CalLayout(), CalendarPaneArea(c.window), c.metrics);
  Move(c.monthSelector, places.month);
  Move(c.yearSelector, places.year);
  // SW_SHOWNA shows the selectors without activating them.
  for (HWND s : {c.monthSelector, c.yearSelector})
    if (s && IsWindow(s)) ShowWindow(s, SW_SHOWNA);
}

// The complete layout, for changes that affect the pane area as a whole. Unlike CalTodoSize it
// places the selectors each time.
void LayoutCalendarWindow() {
  LayoutCalendarPanesNow(cal::kLayoutBoth);
  LayoutMonthStripNow();
  PlaceSelectorsNow();
  PlaceCalendarToolbar(CalendarPaneArea(Cal().window), CalLayout().toolbarShown);
  PlaceCalendarInfoBar(Cal().window);
}

void CalTodoSize(HWND calendar, int width, int height) {
  // A size with a zero side, as when the window is minimised, must not reach the column ratio:
  // clamping it against an empty area could lose the user's split.
  if (width && height) {
    frame::LayoutViewTabs(calendar);
    cal::ClampColumnRatio(CalLayout(), CalendarPaneArea(calendar));
  }
  LayoutCalendarPanesNow(cal::kLayoutBoth);
  LayoutMonthStripNow();
  PlaceCalendarToolbar(CalendarPaneArea(calendar), CalLayout().toolbarShown);
  PlaceCalendarInfoBar(calendar);
  // The selectors keep their place through later sizes; they get their first one here, as the
  // opening of the calendar's file would give it.
  RECT placed{};
  // An empty window rectangle means that the month selector has not been placed yet. Without a
  // month selector the rectangle stays empty too, and PlaceSelectorsNow runs at every size that
  // has no zero side.
  if (Cal().monthSelector) GetWindowRect(Cal().monthSelector, &placed);
  if (IsRectEmpty(&placed) && width && height) PlaceSelectorsNow();
}

void CalTodoPaint(HWND calendar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(calendar, &ps);
  RECT client;
  GetClientRect(calendar, &client);
  // Windows takes a system colour index plus one in place of a brush handle; such a value is not a
  // GDI object and needs no deletion.
  FillRect(dc, &client, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
  frame::DrawOrganiserFrame(dc, client, CalLayout().toolbarShown ? 1 : 0);
  frame::PaintViewTabs(calendar, dc);
  const cal::CalendarLayout& l = CalLayout();
  const CalendarState& c = Cal();
  const int w = c.metrics.border;
  const cal::PaneRect area = CalendarPaneArea(calendar);
  // The frame around the month strip, as wide as the left column's frames. With a border of 3 and
  // a left column from 10 to 200 it runs from 8 to 202.
  DrawSunkenFrame(dc, l.rects[0].left - w + 1, area.top, l.rects[0].right + w - 1, area.top + c.metrics.MonthStrip() - 5);
  for (int position : {0, 2}) {
    const cal::PaneRect& r = l.rects[static_cast<std::size_t>(position)];
    DrawSunkenFrame(dc, r.left - (w - 1), r.top - w, r.right + (w - 1), r.bottom + w);
  }
  // The lower left pane gets its frame only while it is at least two pixels higher than the
  // smallest pane, so a closed one leaves no frame behind.
  if (l.rects[1].Height() >= c.metrics.MinPane() + 2)
    DrawSunkenFrame(dc, l.rects[1].left - (w - 1), l.rects[1].top - w, l.rects[1].right + (w - 1), l.rects[1].bottom + w);
  EndPaint(calendar, &ps);
}

int CalTodoSetCursor(HWND calendar) {
  CalendarState& c = Cal();
  // During a drag the cursor chosen at the press stays, even when the pointer leaves the splitter.
  if (c.dragKind) return 1;
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(calendar, &pt);
  const int kind = cal::HitSplitter(CalLayout(), CalendarPaneArea(calendar), pt.x, pt.y);
  LPCSTR cursor = kind == cal::kSplitColumn ? IDC_SIZEWE : kind ? IDC_SIZENS : IDC_ARROW;
  SetCursor(LoadCursorA(nullptr, cursor));
  return 1;
}

// The press is offered in turn to help mode, the view tabs and the splitters; 0 tells the caller
// that none of them took it. In help mode it only opens the help topic, so no drag can begin.
int CalTodoButtonDown(HWND calendar, int x, int y) {
  CalendarState& c = Cal();
  if (frame::IsHelpMode()) {
    frame::ShowHelpContext(HelpIdForWindow(calendar));
    return 1;
  }
  if (frame::ViewTabsClick(calendar, x, y)) return 1;
  const int kind = cal::HitSplitter(CalLayout(), CalendarPaneArea(calendar), x, y);
  if (!kind) return 0;
  // With the capture, moves and the release arrive even outside the window. It also makes
  // WriteCommittedPaneDays wait, since that function does nothing while the mouse is captured.
  SetCapture(calendar);
  // Set before PlaceDragLine, which switches on it; a value other than 0 is also what tells the
  // move and release handlers that a drag is running.
  c.dragKind = kind;
  PlaceDragLine(calendar, x, y);
  DrawDragLine(calendar);
  return 1;
}

int CalTodoMouseMove(HWND calendar, int x, int y) {
  if (!Cal().dragKind) return 0;
  // The first drawing removes the line at its old ends, so it must come before PlaceDragLine
  // overwrites them. Each drawing has to be paired this way, or a stray line stays on the screen.
  DrawDragLine(calendar);
  PlaceDragLine(calendar, x, y);
  DrawDragLine(calendar);
  return 1;
}

// The release point is not used: the drop takes the line's last place, which PlaceDragLine has
// already limited.
int CalTodoButtonUp(HWND calendar, int, int) {
  CalendarState& c = Cal();
  if (!c.dragKind) return 0;
  ReleaseCapture();
  DrawDragLine(calendar);
  // ApplySplitterDrag and the code below take the column splitter as 3; the other two kinds pass
  // through unchanged.
  const int kind = c.dragKind == cal::kSplitColumn ? 3 : c.dragKind;
  const POINT at = c.dragFrom;
  c.dragKind = 0;
  const cal::PaneRect area = CalendarPaneArea(calendar);
  // When the drag is not applied there is nothing to lay out, but the message still counts as
  // taken because the drag has ended here.
  if (!cal::ApplySplitterDrag(CalLayout(), area, c.metrics, kind, at.x, at.y, c.splits)) return 1;
  switch (kind) {
    case cal::kSplitLeft: LayoutCalendarPanesNow(cal::kLayoutLeft); break;
    case cal::kSplitRight: LayoutCalendarPanesNow(cal::kLayoutRight); break;
    default:
      // Moving the column splitter changes the width of both columns, so the month strip and the
      // selectors must follow. The other two splitters only shift heights within one column.
      LayoutCalendarPanesNow(cal::kLayoutBoth);
      LayoutMonthStripNow();
      PlaceSelectorsNow();
      break;
  }
  RECT dirty = ToRect(area);
  // Frames are drawn a border's width below the pane rectangles, so the repainted area reaches a
  // little past the pane area.
  dirty.bottom += 5;
  InvalidateRect(calendar, &dirty, kind == 3);
  return 1;
}

// ---- toolbar ------------------------------------------------------------------------------

namespace {

struct ToolButton {
  UINT command;
  int tipId;
};
// An entry's index is also its image in the toolbar bitmap and its item number when the toolbar is
// customised, so the order must match the bitmap. A change in the number of entries also has to be
// made in CreateCalendarToolbar and in the range check under TBN_GETBUTTONINFOA.
constexpr ToolButton kToolButtons[15] = {
    {2502, 11493}, {13054, 2475}, {2006, 11491}, {13089, 13176}, {13088, 13177}, {13083, 2476}, {13065, 2478},
    {13077, 2496}, {13070, 2392}, {13093, 2477}, {13066, 2390}, {2029, 2479}, {2007, 2480}, {2008, 2481}, {150, 2385}};
// The default toolbar is the first nine table entries, used at creation and again on reset.
constexpr int kFirstSet = 9;
// True between TBN_BEGINADJUST and TBN_ENDADJUST. Changes made meanwhile are only noted in
// g_toolbarChanged and saved once at the end.
bool g_customising = false;
bool g_toolbarChanged = false;

TBBUTTON ButtonOf(int image) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = static_cast<int>(kToolButtons[image].command);
  b.fsState = TBSTATE_ENABLED;
  b.fsStyle = TBSTYLE_BUTTON;
  return b;
}

// The result points into the two strings passed in, so the caller must keep both alive and
// unchanged until the toolbar has handled the message.
TBSAVEPARAMSA SaveParams(std::string& subKey, std::string& value) {
  subKey = cal::CalendarText(RID_STRING(50090));
  value = cal::CalendarText(RID_STRING(50022));
  return TBSAVEPARAMSA{HKEY_CURRENT_USER, subKey.c_str(), value.c_str()};
}

}  // namespace

// The button table is searched first, then the commands that have a tip but no button in it. The
// answer -1 means no tip, and CalTodoNotify then leaves the request unanswered.
int ToolTipIdForCommand(UINT command) {
  for (const ToolButton& b : kToolButtons)
    if (b.command == command) return b.tipId;
  switch (command) {
    case 328: return 2457;
    case 704: return 2451;
    case 729: return 4435;
    case 735: return 4436;
    case 746: return 4437;
    case 917: return 2393;
    case 2205: return 2486;
    case 6049: return 4438;
    case 13055: return 2484;
    case 13062: return 2387;
    case 13063: return 2388;
    case 13064: return 2389;
    case 13084: return 2482;
    case 13085: return 2483;
    default: return -1;
  }
}

HWND CreateCalendarToolbar(HWND calendar) {
  TBBUTTON buttons[kFirstSet];
  for (int i = 0; i < kFirstSet; ++i) buttons[i] = ButtonOf(i);
  // Without WS_VISIBLE the toolbar stays hidden until PlaceCalendarToolbar shows it. The CCS
  // styles stop the control from aligning and sizing itself, which would undo that placing.
  const DWORD style = WS_CHILD | TBSTYLE_FLAT | TBSTYLE_ALTDRAG | TBSTYLE_TOOLTIPS | TBSTYLE_CUSTOMERASE | CCS_ADJUSTABLE |
                      CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE;
  HWND toolbar = CreateToolbarEx(calendar, style, kToolbarId, 15, frame::Frame().resources, RID_BITMAP(3080), buttons,
                                 kFirstSet, 0, 0, 18, 17, sizeof(TBBUTTON));
  if (!toolbar) return nullptr;
  std::string subKey, value;
  TBSAVEPARAMSA params = SaveParams(subKey, value);
  // Restoring asks for button information as in the day view.
  frame::FrameState& f = frame::Frame();
  const int view = f.currentView;
  f.currentView = 300;
  // SendMessageA returns only when the restore is finished, so the notifications it raises see the
  // temporary view, and the real one can be put back straight after.
  SendMessageA(toolbar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&params));
  f.currentView = view;
  return toolbar;
}

void PlaceCalendarToolbar(const cal::PaneRect& area, bool shown) {
  HWND toolbar = Cal().toolbar;
  if (!toolbar || !IsWindow(toolbar)) return;
  if (!shown) {
    ShowWindow(toolbar, SW_HIDE);
    return;
  }
  // The bar stands above the pane area. For an area with left 10, top 40 and width 400 it gets x
  // 3, y 9, width 416 and height 26, ending 5 pixels above the panes.
  MoveWindow(toolbar, area.left - 7, area.top - 31, area.Width() + 16, 26, TRUE);
  ShowWindow(toolbar, SW_SHOWNA);
}

void ShowCalendarToolbarFlag(bool shown) {
  CalLayout().toolbarShown = shown;
  // The flag goes into the inset of the content area, so everything in the window moves, not just
  // the toolbar.
  LayoutCalendarWindow();
  if (Cal().window) InvalidateRect(Cal().window, nullptr, FALSE);
}

void SaveCalendarToolbarState() {
  HWND toolbar = Cal().toolbar;
  if (!toolbar || !IsWindow(toolbar)) return;
  std::string subKey, value;
  TBSAVEPARAMSA params = SaveParams(subKey, value);
  SendMessageA(toolbar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&params));
}

LRESULT CalTodoNotify(HWND, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header) return 0;
  switch (header->code) {
    case TBN_CUSTHELP: frame::ShowHelpContext(703); return 0;
    case TBN_TOOLBARCHANGE:
      g_toolbarChanged = true;
      // A change outside the customise dialog, such as a dragged button, is saved at once. Inside
      // the dialog it waits for TBN_ENDADJUST.
      if (!g_customising) {
        SaveCalendarToolbarState();
        g_toolbarChanged = false;
      }
      return 0;
    // A nonzero answer allows the insertion or deletion, so every button can be added and removed.
    case TBN_QUERYINSERT: case TBN_QUERYDELETE: return 1;
    case TBN_RESET: {
      // Marks the reset as a change, so that it is saved when the dialog ends.
      g_toolbarChanged = true;
      HWND toolbar = Cal().toolbar;
      while (SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageA(toolbar, TB_DELETEBUTTON, 0, 0);
      TBBUTTON buttons[kFirstSet];
      for (int i = 0; i < kFirstSet; ++i) buttons[i] = ButtonOf(i);
      SendMessageA(toolbar, TB_ADDBUTTONS, kFirstSet, reinterpret_cast<LPARAM>(buttons));
      return 0;
    }
    case TBN_ENDADJUST: case TBN_ENDDRAG:
      if (g_toolbarChanged) SaveCalendarToolbarState();
      g_toolbarChanged = g_customising = false;
      return 0;
    case TBN_BEGINADJUST: g_customising = true; return 0;
    case TBN_GETBUTTONINFOA: {
      auto* info = reinterpret_cast<NMTOOLBARA*>(lParam);
      // The toolbar asks for items 0, 1, 2 and so on; the 0 returned past the last entry tells it
      // that there are no more.
      if (info->iItem < 0 || info->iItem > 14) return 0;
      info->tbButton = ButtonOf(info->iItem);
      static std::string text;
      text = cal::CalendarText(static_cast<UINT>(kToolButtons[info->iItem].tipId), 125);
      if (info->pszText && info->cchText > 0) {
        // One place is kept for the terminator: a buffer of 8 takes at most 7 characters of a
        // longer text.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info->cchText - 1));
        text.copy(info->pszText, n);
        info->pszText[n] = '\0';
      }
      return 1;
    }
    case TTN_NEEDTEXTA: {
      auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
      // For a toolbar button's tip, idFrom holds the button's command.
      const int id = ToolTipIdForCommand(static_cast<UINT>(tip->hdr.idFrom));
      if (id < 0) return 0;
      // Static because the tooltip reads the text through the pointer after this function has
      // returned; the next request overwrites it.
      static std::string text;
      text = cal::CalendarText(static_cast<UINT>(id), 120);
      tip->lpszText = const_cast<LPSTR>(text.c_str());
      return 0;
    }
    default: return 0;
  }
}
