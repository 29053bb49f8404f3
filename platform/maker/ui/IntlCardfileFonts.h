// Font calls of the international library for the card book and the notebook: the character
// height of the selected font and the small fonts of the slider's letters and the ruler's
// numbers, chosen for the edition (Shift-JIS character set in the Japanese edition).
#pragma once

#include "platform/win/Windows.h"

// Height in pixels of a character of the font selected into the DC (0 when it cannot be told).
int IntlFontCharSize(HDC dc);
// The font of the card-book slider's index letters, or null; the caller deletes it.
HFONT IntlCreateIndexTabFont(HDC dc);
// The font of the note ruler's numbers, or null; the caller deletes it.
HFONT IntlCreateNotePageFont(HDC dc);
