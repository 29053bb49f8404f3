// Our layout library ("PLATE", a built-in module with exports by ordinal): element fonts and
// the drawing of text elements of the labels' layouts. The layout edit dialogs (ordinals 1
// and 23) come with the labels dialogs; until then they answer 0 (no change).
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"

namespace maker {

// The 72-byte font description of a layout element, as stored.
inline constexpr int kFontDescriptionBytes = 72;
inline constexpr int kFontPointSizeAt = 4;      // i32 points
inline constexpr int kFontWeightAt = 8;         // i32 0, 400 ... 900
inline constexpr int kFontEscapementAt = 12;    // i32 tenths of a degree (2700: vertical text)
inline constexpr int kFontItalicAt = 16;        // u8
inline constexpr int kFontUnderlineAt = 17;     // u8
inline constexpr int kFontStrikeOutAt = 18;     // u8
inline constexpr int kFontCharSetAt = 19;       // u8
inline constexpr int kFontFaceAt = 28;          // char[32]

// A font for `dc` (or the screen when null) at the description's point size; the caller
// deletes it. Null for a missing description.
HFONT PlateCreateFont(HDC dc, const void* description);
// Draws `text` on one line, as large as fits the rectangle, centred both ways.
int PlateDrawElement(HDC dc, int reserved1, const char* text, int reserved2, const RECT* rect, int reserved3);
// The edit dialogs: no edit yet (0).
int PlateEditLayout(HWND owner, HWND list, HGLOBAL block, HGLOBAL cardBlock);
int PlateEnvelopeCommand(HWND owner, HGLOBAL addressBlock);

}  // namespace maker
