// The labels dialog's owner-drawn picture: the sheet with its blocks and labels and the card
// layout in the first label, or the page with the envelope and its design.
#pragma once

#include "platform/win/Controls.h"
#include "platform/win/Windows.h"

namespace labels {

struct LabelJob;

// Whole-item drawings only. The sheet picture stores the first label's rectangle in the job
// (empty when no label fits, and then OK is disabled).
void DrawSheetPicture(HWND dialog, const DRAWITEMSTRUCT& item, LabelJob& job);
void DrawEnvelopePicture(HWND dialog, const DRAWITEMSTRUCT& item, LabelJob& job);
void DrawPictureLabelBox(HDC dc, const RECT& rect);
// Three dots on the binding edge of block `block`.
void DrawBinderDots(HDC dc, const RECT& block, int blockNumber, int sheetType, int binding);

}  // namespace labels
