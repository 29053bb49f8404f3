// What every page writer draws with: text lines and wrapped text measured on the reference
// (the printer) while drawn on the output (the printer, or the preview's page), rules, shaded
// boxes and pictures. The wrapping calls walk the same line breaks whether the current page is
// drawn or only measured (PrintJobState's drawPage).
#pragma once

#include "platform/win/Windows.h"

namespace print {

// The one-line format the wrapping calls draw with.
inline constexpr UINT kSingleLineFormat = DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER;

int PrintDrawText(HDC output, HDC reference, LPCSTR text, int count, const RECT& rect, UINT format);
int PrintTextHeight(HDC output, HDC reference, LPCSTR text, const RECT& rect, int lineHeight, int shade);
int MeasureTextHeight(HDC output, HDC reference, LPCSTR text, const RECT& rect, int lineHeight, int shade);
// Turns the text's 0x10 bytes into tildes first, in the caller's text.
int PrintWrappedText(HDC output, HDC reference, LPSTR text, const RECT& rect, int lineHeight, int shade);
void PrintWrappedLines(HDC output, HDC reference, LPCSTR text, const RECT& rect, int lineHeight);
void PrintTextLine(HDC output, HDC reference, LPCSTR text, const RECT& rect);
int TextHeightIfFits(HDC dc, LPCSTR text, const RECT& rect);
// A light background: 10 per cent grey on every kind of output.
void PrintShadeRect(HDC dc, const RECT& rect);
void PrintHLine(HDC dc, int xFrom, int xTo, int y, int thickness);
void PrintVLine(HDC dc, int yFrom, int yTo, int x, int thickness);
void DrawThickHLine(HDC dc, int xFrom, int xTo, int y, int count);
void DrawThickVLine(HDC dc, int yFrom, int yTo, int x, int count);
void PrintBitmap(HDC dc, int left, int top, int right, int bottom, UINT id);
void GetProfileStringById(LPCSTR file, UINT section, UINT key, LPSTR out, int size, int defaultId);
void WriteProfileStringById(LPCSTR file, UINT section, UINT key, LPCSTR value);

// The 10 per cent grey of shaded boxes.
inline constexpr COLORREF kShadeGrey = RGB(230, 230, 230);

}  // namespace print
