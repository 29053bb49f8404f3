// Cards dragged out of the card list onto the organiser frame's icons: the drop icon deletes
// them (the current card after a question, the chosen cards each after a question), the
// plug-in icon takes the current card once it is stored. The frame tells where its icons are.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

struct FrameDropHooks {
  // 1 over the plug-in icon, 2 over the drop icon, else 0; the point in `from`'s coordinates.
  std::function<int(HWND from, POINT p)> hitTest;
  // Draws the drop icon lit or plain while something is dragged over it.
  std::function<void(bool lit)> highlight;
};
FrameDropHooks& TheFrameDropHooks();

int HitTestFrameDropIcons(HWND window, POINT p);
// The drop of the dragged cards (drag flags) on target 1 or 2. 0.
int DropOnFrameIcon(HWND window, int target, int flags);
// While dragging: the drop icon lit when the point is over it.
void TrackFrameDropIcon(HWND window, POINT p);

}  // namespace card
