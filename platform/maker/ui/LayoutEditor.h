// The layout editor of the layout library: a canvas at the layout's size with a 1/16-inch grid,
// tools for the eight element kinds, selection, moving, resizing, nudging and deleting, and
// each element's text, field-list template, alignment, font, colour and line thickness.
// Element order is the stacking order (the first lies lowest); the ordinal values follow it.
#pragma once

#include "platform/win/Windows.h"

namespace maker {

inline constexpr int kLayoutEditorTemplate = 3010;
inline constexpr int kEditorCanvas = 3100;
inline constexpr int kEditorFirstTool = 3101;  // one button a kind, kinds 1-8
inline constexpr int kEditorName = 3120, kEditorWidth = 3121, kEditorHeight = 3122, kEditorText = 3123;
inline constexpr int kEditorFieldList = 3124, kEditorInsertField = 3125;
inline constexpr int kEditorLeft = 3126, kEditorCentre = 3127, kEditorRight = 3128, kEditorMiddle = 3129;
inline constexpr int kEditorFont = 3130, kEditorColour = 3131, kEditorThickness = 3132;
inline constexpr int kEditorDelete = 3133, kEditorToFront = 3134, kEditorToBack = 3135;
inline constexpr int kEditorSnap = 3136, kEditorRulers = 3137;
// The grid: 1/16 inch in layout units (1/96 inch).
inline constexpr int kEditorGridUnits = 6;
inline constexpr int kEditorMaxElements = 24, kEditorMaxFields = 24, kEditorMaxTextBytes = 259;

// Runs the editor on `block`; `cardBlock` gives the field names. `addressLayout` opens the first
// element's template (making a field list when the layout has none). 1 when confirmed.
int RunLayoutEditDialog(HWND owner, HGLOBAL block, HGLOBAL cardBlock, bool addressLayout);

// Where the canvas shows layout unit (0, 0) and how many pixels a layout unit takes.
struct EditorCanvasMapping {
  int originX = 0, originY = 0;
  double scale = 1;
};
EditorCanvasMapping LayoutCanvasMapping(HWND canvas);
// The editor's selected element (-1 none) and element count, for a dialog of the editor.
int EditorSelectedElement(HWND dialog);
int EditorElementCount(HWND dialog);

}  // namespace maker
