// The program's widget style: the platform's own, with the icon of a toolbar's overflow button
// made only when that button is first drawn.
#pragma once

namespace hv {

// Every toolbar makes its overflow button as it is made, and the button's icon is read from image
// files (a probe of the image plug-ins) although a toolbar wide enough for its buttons never shows
// it. Called once, before the first widget is made.
void InstallProgramStyle();

}  // namespace hv
