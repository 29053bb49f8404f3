#include "calendar/PaneRelease.h"

#include "calendar/ListPaneState.h"

namespace {

HWND EditorOf(HWND pane) {
  HWND editor = nullptr;
  WithState(pane, [&](ListPaneState& s) { editor = s.editor; });
  return editor && reinterpret_cast<LONG_PTR>(editor) != kNoPaneState && IsWindow(editor) ? editor : nullptr;
}

}  // namespace

void LetGoOfPaneRows(HWND pane) {
  WithState(pane, [&](ListPaneState& s) {
    s.letGo = 1;
    s.modified = 0;
  });
  // Until the pane reads a day of the open calendar it takes no typing: a row typed into it would
  // have no day of that calendar to go into.
  if (HWND editor = EditorOf(pane)) {
    SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
    EnableWindow(editor, FALSE);
  }
}

bool PaneHoldsCalendarRows(HWND pane) {
  bool holds = true;
  WithState(pane, [&](ListPaneState& s) { holds = s.letGo == 0; });
  return holds;
}

bool PaneHoldsUnwritableChanges(HWND pane) {
  bool held = false;
  WithState(pane, [&](ListPaneState& s) { held = s.letGo != 0 && LOWORD(s.modified) != 0; });
  return held;
}

void NotePaneRowsRead(HWND pane) {
  WithState(pane, [](ListPaneState& s) { s.letGo = 0; });
  if (HWND editor = EditorOf(pane)) EnableWindow(editor, TRUE);
}
