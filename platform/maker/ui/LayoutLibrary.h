// Our layout library ("PLATE", a built-in module with exports by ordinal): element fonts, the
// drawing of the labels' layouts and their text elements, and the layout editor.
#pragma once

#include <cstddef>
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

// A layout built for drawing and editing, as it passes between the labels and this library:
// the stored layout block's fields in their order, with pointer-sized handles.
struct LayoutBlock {
  char name[36];
  double width, height;      // inches
  std::int32_t kind;         // 0 envelope design, 1 card layout
  std::int32_t count;        // elements
  HGLOBAL ordinals;          // i32[count]
  HGLOBAL elements;          // BuiltElement[count]
  std::int32_t fieldCount;
  HGLOBAL fieldNames;        // char[24] per card field
  std::uint8_t zero[8];
  std::int32_t editorOption1, editorOption2;
};
inline constexpr int kLayoutRecordBytes = 380;
inline constexpr int kLayoutFontAt = 308;    // the font description within a record
inline constexpr int kFieldNameBytes = 24;
// A stored element record and the font made from its description (null for none).
struct BuiltElement {
  std::uint8_t record[kLayoutRecordBytes];
  HFONT font;
};

// A font for `dc` (or the screen when null) at the description's point size; the caller
// deletes it. Null for a missing description.
HFONT PlateCreateFont(HDC dc, const void* description);
// Draws the whole layout scaled into `rect`: field markers show as «field name» (from the card
// layout's field names), an envelope's addressee box holds the card layout.
int PlateDrawLayout(HDC dc, const RECT* rect, HGLOBAL layout, HGLOBAL cardLayout);
// Draws `text` on one line, as large as fits the rectangle, centred both ways.
int PlateDrawElement(HDC dc, int reserved1, const char* text, int reserved2, const RECT* rect, int reserved3);
// A layout's element records for drawing: `count` records `stride` bytes apart.
struct LayoutRecords {
  const std::uint8_t* first;
  std::size_t stride;
  int count;
  double width, height;  // inches
  std::int32_t kind;     // 0 envelope design, 1 card layout
};
// Draws the records as PlateDrawLayout draws a block; `cardLayout` gives the field names.
void DrawLayoutRecords(HDC dc, const RECT& rect, const LayoutRecords& layout, HGLOBAL cardLayout);

// The layout editor on `block` (non-zero when the user confirmed; the block then holds the
// edit). The envelope command edits the card file's address layout, its first template open.
int PlateEditLayout(HWND owner, HWND list, HGLOBAL block, HGLOBAL cardBlock);
int PlateEnvelopeCommand(HWND owner, HGLOBAL addressBlock);

}  // namespace maker
