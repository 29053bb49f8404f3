// The application palette and the bitmaps drawn with their own colour tables: the palette comes
// from the colour table of a bitmap of the resource library and is kept for the run; the main
// window realises it into the current view when the palette messages ask for it.
#pragma once

#include <vector>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr UINT kPaletteBitmap = 455;

// A bitmap resource as a packed device-independent bitmap: header, colour table (8 bits or
// fewer a pixel) and bottom-up rows. Empty when the resource is missing or unreadable.
std::vector<BYTE> LoadPackedDib(HMODULE resources, UINT bitmapId);
// The bits of a packed DIB (past its header and colour table).
const BYTE* PackedDibBits(const std::vector<BYTE>& dib);

// A logical palette with one entry per colour of the DIB's colour table; null for more than
// 8 bits a pixel. colourCount (may be null) receives the number of entries.
HPALETTE PaletteFromDib(const BITMAPINFOHEADER* header, int* colourCount);
// The palette of a bitmap resource's colour table; null when missing or more than 8 bits deep.
HPALETTE LoadAppPalette(HMODULE resources, UINT bitmapId);
// The palette kept for the run, made on first use; DeleteAppPalette ends it.
HPALETTE AppPalette();
void DeleteAppPalette();

// A bitmap resource as a device bitmap made with its own palette realised; the palette (null
// for a deep bitmap) goes to palette. Null when the resource is missing.
HBITMAP LoadDibResource(HMODULE resources, UINT bitmapId, HPALETTE* palette);
// Copies a bitmap resource into rc from its top-left corner under its own palette.
BOOL DrawDibResource(HDC dc, UINT bitmapId, const RECT& rc);

// The main window's palette messages. Returns the count of changed entries.
UINT RealizeAppPaletteInto(HWND target, bool applicationActive, bool* palettePending);
void RealizeAppPaletteAfterChange(HWND target);

}  // namespace frame
