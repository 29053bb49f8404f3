// Character and paragraph formatting of the page's body: effects, sizes and bullets.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

constexpr int kMinPoints = 6;
constexpr int kMaxPoints = 72;
constexpr LONG kBulletOffsetTwips = 350;

// Sets the selection's size (clamped to 6..72 points); answers the size the editor then reports.
int SetSelectionSize(HWND editor, int points);
// Flips one effect bit (CFE_BOLD, CFE_ITALIC, CFE_UNDERLINE) of the selection.
void ToggleCharEffect(HWND editor, DWORD effect);
// Turns bullets on (hanging offset 350 twips) or off (offset reduced by 350, not below 0).
LRESULT ToggleBullets(HWND editor);
bool IsBulletOn(HWND editor);

}  // namespace notes
