/*
 * Links the panes around a view to the frame. For a focus move it gathers the windows that can
 * take part in the current view, lets NextViewFocus choose among them and sets the focus. The
 * windows are gathered anew each time, so panes opened or closed in between are taken into
 * account. It also sends a pane's undo note to the view beside it, draws button faces and
 * registers drop targets.
 */
#include "frame/PaneNeighbours.h"

#include "cardfile/CardUndo.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/BookCompanionArea.h"
#include "cardfile/ui/CardBook.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneContainer.h"
#include "exchange/ui/DragAndDrop.h"
#include "glance/GlanceServices.h"
#include "glance/YearServices.h"

#include "frame/FocusCycle.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"

namespace frame {

// Panes count from 1 in the stacking order of the notepad's children: n = 3 takes the first child
// and steps on twice. A hidden notepad, or one with fewer children, gives null.
HWND GetNotepadPane(int n) {
  HWND notepad = FloatingNotepadWindow();
  if (n < 1 || n > 3 || !notepad || !IsWindow(notepad) || !IsWindowVisible(notepad)) return nullptr;
  HWND child = GetWindow(notepad, GW_CHILD);
  for (int i = 1; child && i < n; ++i) child = GetWindow(child, GW_HWNDNEXT);
  return child;
}

namespace {

// The pane at a position (1-4) of the calendar's arrangement; kind 0 is its companion container.
HWND CalendarPaneAtPosition(int position) {
  if (!Cal().window) return nullptr;
  const int kind = CalLayout().panes[static_cast<std::size_t>(position - 1)];
  if (kind == 13001) return CalendarPane("Schedule");
  if (kind == 13002) return CalendarPane("Calls");
  if (kind == 13003) return CalendarPane("DayList");
  // Any kind other than the three above ends here, not only 0.
  return CurrentPaneContainer();
}

ViewFocusWindows CurrentViewFocusWindows() {
  ViewFocusWindows w;
  w.view = CurrentViewId();
  w.notepad1 = GetNotepadPane(1);
  w.notepad2 = GetNotepadPane(2);
  w.notepad3 = GetNotepadPane(3);
  // Unlike the three panes above, the notepad window itself is recorded even while it is hidden.
  if (HWND notepad = FloatingNotepadWindow(); notepad && IsWindow(notepad)) w.notepadWindow = notepad;
  // The book's companion container takes its turn while its pane is open.
  if (w.view == 302 || w.view == 303) w.companion = card::OpenCompanionContainer(w.view == 302 ? card::CardBookWindow() : notes::NoteBookWindow());
  switch (w.view) {
    case 302:
      w.quickIndex = QuickIndexEdit();
      w.cardBody = CardBodyEdit();
      break;
    case 303:
      w.lookUp = NotesLookUpEdit();
      w.subject = Neighbours().getPageSubjectEdit();
      w.body = Neighbours().getPageBodyEdit();
      break;
    case 300:
    case 306:
      w.companionNoteEdit = CompanionNoteEdit();
      w.fifthPane = Neighbours().windowOf("FifthPane", nullptr);
      w.thirdPane = CalendarPaneAtPosition(3);
      w.selector = Cal().monthSelector;
      break;
    case 307:
    case 308:
      w.thirdPane = w.selector = glance::GlanceWindow();
      break;
    case 309:
      w.thirdPane = w.selector = glance::YearGlanceWindow();
      break;
    default:
      break;
  }
  return w;
}

}  // namespace

// A negative key state means Shift is held down. The result is 1 even when there is no next window
// and the focus stays put.
int CycleFocus(HWND focus) {
  if (HWND next = NextViewFocus(CurrentViewFocusWindows(), focus, GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
  return 1;
}

// The pane beside the card book notes its action in the open cardfile's undo record; beside the
// notepad it takes the place of the notepad's last change.
void RecordPaneUndo(int command) {
  if (IsCardListView()) {
    card::RecordPaneUndo(card::OpenCardfile(), command);
  } else if (IsNotepadView()) {
    // A command whose undo kind is 0 leaves the notepad's last change in place.
    if (const std::uint32_t kind = card::PaneUndoKind(command)) notes::TheNotes().changeKind = static_cast<int>(kind);
  }
}

// The lines lie inside r, with the dark one outermost at the right and bottom. LineTo leaves out
// its end point, so aiming at r.left - 1 paints up to and including r.left.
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
  // The old pen goes back first, because a pen still selected into a device context must not be
  // deleted.
  SelectObject(dc, old);
  DeleteObject(light);
  DeleteObject(shadow);
  DeleteObject(dark);
}

// The calendar takes dropped calendars and vCards (the registry keeps the target alive).
void* RegisterDropTarget(HWND window) { return exch::RegisterDropTarget(window, exch::DropRole::Calendar).get(); }
// The target is found by its window, so the pointer from RegisterDropTarget is not needed; that
// pointer is only borrowed, and its holder must not free it.
void RevokeDropTarget(HWND window, void*) { exch::RevokeDropTarget(window); }

}  // namespace frame
