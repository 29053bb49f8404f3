// The organiser frame every view paints around itself: a coloured margin, the column of five
// view buttons and a sunken content area in which the view draws.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// Paints the frame into rc; toolbarFlag leaves room for a toolbar band at the top.
void DrawOrganiserFrame(HDC dc, const RECT& rc, int toolbarFlag);
// The content area DrawOrganiserFrame leaves for the view inside rc.
RECT OrganiserContentRect(const RECT& rc, int toolbarFlag);
// Index of the current view's button: 0 calendar, 1 world clock, 2 cards, 3 notepad, 4 sync, -1.
int CurrentViewButton();
// The frame-button rectangles of the last paint (five view buttons).
const RECT* FrameButtonRects();
// Fills a rectangle with a solid colour, keeping the context's background colour.
void FillRectColor(HDC dc, int left, int top, int right, int bottom, COLORREF colour);

}  // namespace frame
