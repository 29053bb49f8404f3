#include "calendar/PaneRelease.h"

#include "calendar/ListPaneState.h"

void LetGoOfPaneRows(HWND pane) {
  HWND editor = nullptr;
  WithState(pane, [&](ListPaneState& s) {
    s.letGo = 1;
    s.modified = 0;
    editor = s.editor;
  });
  if (editor && IsWindow(editor)) SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
}

bool PaneHoldsCalendarRows(HWND pane) {
  bool holds = true;
  WithState(pane, [&](ListPaneState& s) { holds = s.letGo == 0; });
  return holds;
}

void NotePaneRowsRead(HWND pane) {
  WithState(pane, [](ListPaneState& s) { s.letGo = 0; });
}
