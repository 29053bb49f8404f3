/*
 * Resizes a dialog to end just past a marker control and keeps the state last set in one variable
 * shared by all dialogs.
 */
#include "frame/DialogExpand.h"

#include <string>

#include "platform/win/Dialogs.h"

namespace frame {

namespace {
int g_state = kDialogExpanded;
}

int DialogExpandedState() { return g_state; }

void SetDialogExpanded(HWND dialog, int state) {
  HWND corner = GetDlgItem(dialog, state == kDialogCollapsed ? 1576 : 1579);
  // Without the marker control neither the dialog nor g_state changes.
  if (!dialog || !corner) return;
  g_state = state;
  RECT window{}, control{};
  GetWindowRect(dialog, &window);
  GetWindowRect(corner, &control);
  // The margin is in dialog units; MapDialogRect turns it into pixels for the dialog's font.
  RECT margin{0, 0, 3, 3};
  MapDialogRect(dialog, &margin);
  const POINT end = state == kDialogCollapsed ? POINT{control.left, control.top} : POINT{control.right, control.bottom};
  // Screen positions become a size here: an end at 400, a margin of 5 and a left edge at 100 give
  // a width of 305.
  SetWindowPos(dialog, nullptr, 0, 0, end.x + margin.right - window.left, end.y + margin.bottom - window.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (HWND button = GetDlgItem(dialog, 1578)) {
    char text[128] = {};
    GetWindowTextA(button, text, sizeof text);
    std::string caption = text;
    while (!caption.empty() && (caption.back() == '<' || caption.back() == '>' || caption.back() == ' ')) caption.pop_back();
    caption += state == kDialogCollapsed ? " >>" : " <<";
    SetWindowTextA(button, caption.c_str());
  }
}

}  // namespace frame
