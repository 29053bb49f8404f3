#include "frame/PaneNeighbours.h"

#include <algorithm>
#include <vector>

#include "cardfile/CardUndo.h"
#include "cardfile/CardfileState.h"
#include "exchange/ui/DragAndDrop.h"

#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "notes/ui/NotesView.h"

namespace frame {

HWND GetNotepadPane(int n) {
  HWND notepad = FloatingNotepadWindow();
  if (n < 1 || n > 3 || !notepad || !IsWindow(notepad) || !IsWindowVisible(notepad)) return nullptr;
  HWND child = GetWindow(notepad, GW_CHILD);
  for (int i = 1; child && i < n; ++i) child = GetWindow(child, GW_HWNDNEXT);
  return child;
}

namespace {

// The shown panes of the view in the order Tab walks them.
std::vector<HWND> ViewPanes() {
  std::vector<HWND> panes;
  HWND calendar = Frame().calendarWindow;
  if (IsCalendarView() && calendar && IsWindowVisible(calendar))
    for (int id = 0x32ca; id <= 0x32cd; ++id)
      if (HWND pane = GetDlgItem(calendar, id); pane && IsWindowVisible(pane)) panes.push_back(pane);
  for (int n = 1; n <= 3; ++n)
    if (HWND pane = GetNotepadPane(n)) panes.push_back(pane);
  return panes;
}

}  // namespace

int CycleFocus(HWND focus) {
  const std::vector<HWND> panes = ViewPanes();
  if (panes.empty()) return 1;
  auto at = std::find_if(panes.begin(), panes.end(), [focus](HWND pane) { return pane == focus || IsChild(pane, focus); });
  const int count = static_cast<int>(panes.size());
  const int from = at == panes.end() ? -1 : static_cast<int>(at - panes.begin());
  const bool back = GetKeyState(VK_SHIFT) < 0;
  const int next = from < 0 ? (back ? count - 1 : 0) : (from + (back ? count - 1 : 1)) % count;
  SetFocus(panes[static_cast<std::size_t>(next)]);
  return 1;
}

// The pane beside the card book notes its action in the open cardfile's undo record; beside the
// notepad it takes the place of the notepad's last change.
void RecordPaneUndo(int command) {
  if (IsCardListView()) {
    card::RecordPaneUndo(card::OpenCardfile(), command);
  } else if (IsNotepadView()) {
    if (const std::uint32_t kind = card::PaneUndoKind(command)) notes::TheNotes().changeKind = static_cast<int>(kind);
  }
}

void DrawButtonFace(HDC dc, const RECT& r) {
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, face);
  DeleteObject(face);
  HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  HGDIOBJ old = SelectObject(dc, light);
  MoveToEx(dc, r.left, r.bottom - 2, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, shadow);
  MoveToEx(dc, r.right - 2, r.top + 1, nullptr);
  LineTo(dc, r.right - 2, r.bottom - 2);
  LineTo(dc, r.left, r.bottom - 2);
  SelectObject(dc, dark);
  MoveToEx(dc, r.right - 1, r.top, nullptr);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left - 1, r.bottom - 1);
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(dark);
}

// The calendar takes dropped calendars and vCards (the registry keeps the target alive).
void* RegisterDropTarget(HWND window) { return exch::RegisterDropTarget(window, exch::DropRole::Calendar).get(); }
void RevokeDropTarget(HWND window, void*) { exch::RevokeDropTarget(window); }

}  // namespace frame
