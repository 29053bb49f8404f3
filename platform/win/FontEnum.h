// Enumerating the installed fonts: one call per family, or every size of one face. Scalable
// faces report themselves as outline fonts (TRUETYPE_FONTTYPE), bitmap faces as raster fonts
// with one call per size they hold.
#pragma once

#include "platform/win/WinGdi.h"

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD DEVICE_FONTTYPE = 0x0002;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;

using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);

// `family` null: one call per family; else one call per size of that family (one call for a
// scalable family). The last answer of `proc` (0 stops early); 0 when nothing was enumerated.
int EnumFontFamiliesA(HDC dc, LPCSTR family, FONTENUMPROCA proc, LPARAM data);
int EnumFontsA(HDC dc, LPCSTR face, FONTENUMPROCA proc, LPARAM data);
