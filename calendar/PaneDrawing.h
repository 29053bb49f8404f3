// Small drawing operations the calendar's windows share: pattern brushes from the resource
// library, the info bar's border, lines, stretched bitmaps and raised or sunken frames, and
// posting a character to a pane's editor.
#pragma once

#include "platform/win/Windows.h"

// A pattern brush from bitmap 3041 + n (3021 + n when `kind` is 0); without the bitmap the
// stock brush of the display: dark grey (kind 1), grey (kind 2), black otherwise.
HBRUSH CreatePatternBrushById(int n, int kind);
void DrawInfoBarBorder(HDC dc, int width, int height);
// A line with the current pen; nothing without a device context.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2);
// A bitmap of the resource library stretched into the rectangle.
void DrawCalendarBitmapStretched(HDC dc, int left, int top, int right, int bottom, UINT bitmapId);
// A two-pixel raised (or pressed) frame, the rectangle first filled with `fill` when given.
void Draw3DFrame(HDC dc, const RECT& rect, BOOL raised, HBRUSH fill);
// Posts a typed character to the pane's editor.
void PanePostChar(HWND pane, WPARAM character, LPARAM data);
