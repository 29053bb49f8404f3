// The kinds of record a memory metafile keeps, one per call (MetaRecords.h has their parameters).
#pragma once

#include "platform/win/WinSpool.h"

inline constexpr WORD META_SAVEDC = 0x001E;
inline constexpr WORD META_SETBKMODE = 0x0102;
inline constexpr WORD META_SETMAPMODE = 0x0103;
inline constexpr WORD META_SETROP2 = 0x0104;
inline constexpr WORD META_SETPOLYFILLMODE = 0x0106;
inline constexpr WORD META_SETSTRETCHBLTMODE = 0x0107;
inline constexpr WORD META_SETTEXTCHAREXTRA = 0x0108;
inline constexpr WORD META_RESTOREDC = 0x0127;
inline constexpr WORD META_SELECTOBJECT = 0x012D;
inline constexpr WORD META_SETTEXTALIGN = 0x012E;
inline constexpr WORD META_DIBCREATEPATTERNBRUSH = 0x0142;
inline constexpr WORD META_DELETEOBJECT = 0x01F0;
inline constexpr WORD META_SETBKCOLOR = 0x0201;
inline constexpr WORD META_SETTEXTCOLOR = 0x0209;
inline constexpr WORD META_SETWINDOWORG = 0x020B;
inline constexpr WORD META_SETWINDOWEXT = 0x020C;
inline constexpr WORD META_SETVIEWPORTORG = 0x020D;
inline constexpr WORD META_SETVIEWPORTEXT = 0x020E;
inline constexpr WORD META_OFFSETVIEWPORTORG = 0x0211;
inline constexpr WORD META_LINETO = 0x0213;
inline constexpr WORD META_MOVETO = 0x0214;
inline constexpr WORD META_CREATEPENINDIRECT = 0x02FA;
inline constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
inline constexpr WORD META_CREATEBRUSHINDIRECT = 0x02FC;
inline constexpr WORD META_POLYGON = 0x0324;
inline constexpr WORD META_POLYLINE = 0x0325;
inline constexpr WORD META_EXCLUDECLIPRECT = 0x0415;
inline constexpr WORD META_INTERSECTCLIPRECT = 0x0416;
inline constexpr WORD META_ELLIPSE = 0x0418;
inline constexpr WORD META_RECTANGLE = 0x041B;
inline constexpr WORD META_SETPIXEL = 0x041F;
inline constexpr WORD META_POLYPOLYGON = 0x0538;
inline constexpr WORD META_ROUNDRECT = 0x061C;
inline constexpr WORD META_PATBLT = 0x061D;
inline constexpr WORD META_ARC = 0x0817;
inline constexpr WORD META_PIE = 0x081A;
inline constexpr WORD META_CHORD = 0x0830;
inline constexpr WORD META_EXTTEXTOUT = 0x0A32;
// Kinds of this system's own: calls with no record of the old format, and a picture of what a
// call without a record of its own (a bitmap, a formatted text band) drew.
inline constexpr WORD META_SETBRUSHORG = 0x0A80;
inline constexpr WORD META_POLYLINETO = 0x0A81;
inline constexpr WORD META_FILLRECT = 0x0A82;
inline constexpr WORD META_DRAWTEXT = 0x0A83;
inline constexpr WORD META_TABBEDTEXTOUT = 0x0A84;
inline constexpr WORD META_EXTSELECTCLIPRGN = 0x0A85;
inline constexpr WORD META_PICTURE = 0x0A86;
