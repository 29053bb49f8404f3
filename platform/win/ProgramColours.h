// The Qt widgets in the program's own colour scheme on a dark desktop.
#pragma once

namespace hv {

// The program draws its windows in one fixed scheme (GetSysColor). A desktop's dark palette would
// reach only the Qt widgets (buttons, radio buttons, lists) on the program's light faces, so a
// dark palette is replaced by the scheme's colours, now and whenever the desktop's changes.
void KeepProgramColours();

}  // namespace hv
