// Dialogs that show more or fewer controls: the dialog keeps its place and ends just past the
// top-left corner of control 1576 (fewer) or the bottom-right corner of control 1579 (more);
// button 1578 says which way it goes next.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

inline constexpr int kDialogCollapsed = 1;
inline constexpr int kDialogExpanded = 2;

void SetDialogExpanded(HWND dialog, int state);
// The state last set (kDialogCollapsed or kDialogExpanded).
int DialogExpandedState();

}  // namespace frame
