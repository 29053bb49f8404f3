// Pens, brushes, fonts, palettes and stock objects; selecting and deleting them.
#include <QFontDatabase>
#include <QFontMetrics>
#include <QtGlobal>
#include <cstring>
#include <map>
#include <string>

#include "platform/win/GdiImpl.h"
#include "platform/win/MetaRecords.h"

namespace hv {
namespace {

// Makes pens, brushes, fonts and palettes, and answers the calls that select, describe and delete
// GDI objects by handle. Each creating function fills a GdiObject-derived struct and passes it to
// AddObject, and later calls turn the handle back into the object after naming the kind they
// expect. Selecting stores a shared reference and the handle together in the DC's state: the
// reference serves drawing, the handle is given back as the previous selection. Stock objects are
// built in one go on first use and survive DeleteObject. A font keeps only its LOGFONT until
// FontFromLogFont turns it into a Qt font.
template <class T>
HGDIOBJ AddObject(HandleKind kind, std::shared_ptr<T> obj) {
  return Handles().Add(kind, std::move(obj));
}

struct Stock {
  HGDIOBJ handles[18] = {};
  // Filled one by one by SysColorBrush; a null slot has not been asked for yet.
  HGDIOBJ sysBrushes[31] = {};
};

HGDIOBJ MakeStockFont(LONG height, LONG weight, BYTE pitch, const char* face) {
  auto f = std::make_shared<GdiFont>();
  f->stock = true;
  f->lf.lfHeight = height;
  f->lf.lfWeight = weight;
  f->lf.lfPitchAndFamily = pitch;
  // The struct starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so the name stays
  // terminated.
  std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
  return AddObject(HandleKind::Font, f);
}

// The static is initialised by the first caller. The lambda must not call StockObject or
// SysColorBrush, as both come back here while the static is still being built.
Stock& Stocks() {
  static Stock stock = [] {
    Stock s;
    auto brush = [](COLORREF c, int style) {
      auto b = std::make_shared<GdiBrush>();
      b->stock = true;
      b->color = c;
      b->style = style;
      return AddObject(HandleKind::Brush, b);
    };
    auto pen = [](COLORREF c, int style) {
      auto p = std::make_shared<GdiPen>();
      p->stock = true;
      p->color = c;
      p->style = style;
      return AddObject(HandleKind::Pen, p);
    };
    s.handles[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
    s.handles[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
    s.handles[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
    s.handles[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
    s.handles[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
    s.handles[NULL_BRUSH] = brush(0, BS_NULL);
    s.handles[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
    s.handles[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
    s.handles[NULL_PEN] = pen(0, PS_NULL);
    s.handles[OEM_FIXED_FONT] = MakeStockFont(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    s.handles[ANSI_FIXED_FONT] = MakeStockFont(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    s.handles[SYSTEM_FIXED_FONT] = MakeStockFont(-12, FW_NORMAL, FIXED_PITCH | FF_MODERN, "Courier");
    s.handles[ANSI_VAR_FONT] = MakeStockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    s.handles[SYSTEM_FONT] = MakeStockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    s.handles[DEVICE_DEFAULT_FONT] = MakeStockFont(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, "System");
    s.handles[DEFAULT_GUI_FONT] = MakeStockFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    auto pal = std::make_shared<GdiPalette>();
    // The mark also makes SetPaletteEntries refuse to change this palette, which is shared by
    // whoever asks for it.
    pal->stock = true;
    const BYTE basic[][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
                             {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
                             {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (auto& c : basic) pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
    s.handles[DEFAULT_PALETTE] = AddObject(HandleKind::Palette, pal);
    return s;
  }();
  return stock;
}

}  // namespace

HGDIOBJ StockObject(int index) {
  // An index inside the range with no stock object behind it gives null too, since its slot was
  // never set.
  if (index < 0 || index >= 18) return nullptr;
  return Stocks().handles[index];
}

// Makes the brush on the first request and returns the same handle from then on. The stock mark
// matters here: without it DeleteObject would remove the object and leave a dead handle in the
// slot.
HBRUSH SysColorBrush(int index) {
  if (index < 0 || index >= 31) return nullptr;
  auto& slot = Stocks().sysBrushes[index];
  if (!slot) {
    auto b = std::make_shared<GdiBrush>();
    b->stock = true;
    // The index is kept beside the colour so that the brush can follow a changed system colour;
    // the colour stored next is only its value at creation.
    b->sysColor = index;
    b->color = GetSysColor(index);
    slot = AddObject(HandleKind::Brush, b);
  }
  return static_cast<HBRUSH>(slot);
}

std::shared_ptr<GdiBrush> BrushFromHandle(HBRUSH brush) {
  // Class backgrounds are often given as a system colour index plus one.
  auto value = reinterpret_cast<ULONG_PTR>(brush);
  // A value of 6, for example, becomes the brush of system colour 5. Real handles must therefore
  // lie above 31, and null is not mapped.
  if (value >= 1 && value <= 31) brush = SysColorBrush(static_cast<int>(value - 1));
  return std::static_pointer_cast<GdiBrush>(Handles().Share(brush, HandleKind::Brush));
}

QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QColor ToColor(Dc* dc, COLORREF c) {
  // A high byte of 1 marks a palette index in the low 16 bits. With 16 entries, 0x01000003 gives
  // entry 3, while 0x01000020 asks for entry 32, falls through and is read as RGB(32, 0, 0).
  if ((c >> 24) == 0x01 && dc && dc->s.palette) {
    size_t i = c & 0xFFFF;
    if (i < dc->s.palette->entries.size()) {
      const auto& e = dc->s.palette->entries[i];
      return QColor(e.peRed, e.peGreen, e.peBlue);
    }
  }
  return ToColor(c & 0xFFFFFF);
}

// The face name decides the family. Pitch and family bits count only when the name is empty, or as
// a style hint for a face not in the lists. Width, escapement, orientation and character set have
// no effect on the result.
QFont FontFromLogFont(const LOGFONTA& lf) {
  EnsureApplication();  // fonts need the application's font database
  // The bounded length keeps the read inside the array when the name fills it without a
  // terminator.
  QString face = QString::fromLatin1(lf.lfFaceName, static_cast<qsizetype>(strnlen(lf.lfFaceName, LF_FACESIZE)));
  QString lower = face.toLower();
  // The faces the program names, mapped onto the generic families the desktop resolves.
  static const char* const kSans[] = {"ms sans serif", "microsoft sans serif", "ms shell dlg", "ms shell dlg 2",
                                      "arial", "helvetica", "tahoma", "verdana", "system", "segoe ui",
                                      "small fonts", "sans serif", "ms ui gothic", "ms gothic"};
  static const char* const kSerif[] = {"times new roman", "times", "ms serif", "georgia", "book antiqua",
                                       "garamond", "serif", "ms mincho"};
  static const char* const kMono[] = {"courier new", "courier", "lucida console", "fixedsys", "terminal", "monospace"};
  QFont font;
  int family = lf.lfPitchAndFamily & 0xF0;
  // Compares the whole lower-case name, so "Arial Narrow" does not match "arial" and is treated as
  // an unlisted face.
  auto in = [&](const auto& list) {
    for (const char* name : list) {
      if (lower == QLatin1String(name)) return true;
    }
    return false;
  };
  // The order of the tests matters for an empty name: fixed pitch wins over FF_ROMAN. The low two
  // bits hold the pitch, the high four the family.
  if (in(kMono) || (face.isEmpty() && ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN))) {
    font.setFamily(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::Monospace);
  } else if (in(kSerif) || (face.isEmpty() && family == FF_ROMAN)) {
    font.setFamily(QStringLiteral("Serif"));
    font.setStyleHint(QFont::Serif);
  } else if (in(kSans) || face.isEmpty()) {
    font.setFamily(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
  } else {
    // An unlisted face is asked for by its own name first, with the generic family as the
    // fallback.
    font.setFamilies({face, QStringLiteral("Sans Serif")});
    font.setStyleHint(family == FF_ROMAN ? QFont::Serif : family == FF_MODERN ? QFont::Monospace : QFont::SansSerif);
  }
  font.setHintingPreference(QFont::PreferFullHinting);
  LONG h = lf.lfHeight;
  if (h < 0) {
    // A negative height is the em size itself: -12 gives 12 pixels.
    font.setPixelSize(std::max<LONG>(1, -h));
  } else if (h > 0) {
    // A positive height is the character cell (ascent plus descent): find the em size giving it.
    font.setPixelSize(h);
    QFontMetrics fm(font);
    int cell = fm.ascent() + fm.descent();
    // Scales the em size by the ratio of wanted to measured cell. If a height of 16 measures a
    // cell of 19 at 16 pixels, 16 * 16 / 19 = 13.47 gives 13.
    int px = cell > 0 ? static_cast<int>(std::lround(static_cast<double>(h) * h / cell)) : h;
    font.setPixelSize(std::max(1, px));
    // Rounding can still leave the cell too tall, so the size steps down a pixel at a time, at
    // most three times. It never steps up, so the cell may end a little under the height asked
    // for.
    for (int i = 0; i < 3; ++i) {
      QFontMetrics again(font);
      int c = again.ascent() + again.descent();
      if (c > h && font.pixelSize() > 1) font.setPixelSize(font.pixelSize() - 1);
      else break;
    }
  } else {
    font.setPixelSize(12);
  }
  // Zero means no preference and becomes normal; other weights are held to the 1 to 1000 range
  // that QFont accepts.
  int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 1, 1000);
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  if (lf.lfQuality == 3 /* NONANTIALIASED_QUALITY */) font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace hv

using namespace hv;

HGDIOBJ GetStockObject(int index) { return StockObject(index); }
HBRUSH GetSysColorBrush(int index) { return SysColorBrush(index); }

HPEN CreatePen(int style, int width, COLORREF color) {
  // An unknown style falls back to solid instead of failing, unlike an unknown hatch in
  // CreateHatchBrush.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  auto p = std::make_shared<GdiPen>();
  p->style = style;
  p->width = std::max(width, 0);
  p->color = color;
  return static_cast<HPEN>(AddObject(HandleKind::Pen, p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  return lp ? CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<GdiBrush>();
  b->color = color;
  return static_cast<HBRUSH>(AddObject(HandleKind::Brush, b));
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  auto b = std::make_shared<GdiBrush>();
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color;
  return static_cast<HBRUSH>(AddObject(HandleKind::Brush, b));
}

HBRUSH CreatePatternBrush(HBITMAP bmp) {
  auto* bitmap = FindHandle<GdiBitmap>(bmp, HandleKind::Bitmap);
  if (!bitmap) return nullptr;
  auto b = std::make_shared<GdiBrush>();
  b->style = BS_PATTERN;
  b->pattern = bitmap->image.copy();  // the brush keeps its own copy, as documented
  return static_cast<HBRUSH>(AddObject(HandleKind::Brush, b));
}

// The meaning of lbHatch depends on the style: a hatch number for BS_HATCHED, a bitmap handle for
// BS_PATTERN.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(lb->lbHatch), lb->lbColor);
    // This is the shared stock handle, not a new object; a caller may still pass it to
    // DeleteObject, which leaves it in place.
    case BS_NULL: return static_cast<HBRUSH>(StockObject(NULL_BRUSH));
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    default: return nullptr;
  }
}

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  auto f = std::make_shared<GdiFont>();
  f->lf = *lf;
  // The caller's array may be full without a terminator; this cuts such a name to its first
  // LF_FACESIZE - 1 bytes.
  f->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(AddObject(HandleKind::Font, f));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{height, width, escapement, orientation, weight, static_cast<BYTE>(italic),
              static_cast<BYTE>(underline), static_cast<BYTE>(strikeOut), static_cast<BYTE>(charSet),
              static_cast<BYTE>(outPrecision), static_cast<BYTE>(clipPrecision), static_cast<BYTE>(quality),
              static_cast<BYTE>(pitchAndFamily), {}};
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

namespace {

// Font files added to the program's font table: the application font id and how many adds are
// outstanding (each add needs its own remove, as the system's table counts them).
struct AddedFont {
  int id = -1;
  int count = 0;
  // Families found when the file was loaded; later adds return this number without loading it
  // again.
  int faces = 0;
};

// Keyed by the path exactly as given, so two spellings of one file are counted apart.
std::map<std::string, AddedFont>& AddedFonts() {
  static std::map<std::string, AddedFont> fonts;
  return fonts;
}

}  // namespace

int AddFontResourceA(LPCSTR file) {
  if (!file || !*file) return 0;
  // Creates an entry with a count of zero when the file is new, so a failed load must erase it
  // again. Two adds load the file once and leave a count of 2; the second remove unloads it.
  AddedFont& added = AddedFonts()[file];
  if (added.count == 0) {
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(file));
    const int faces = id < 0 ? 0 : static_cast<int>(QFontDatabase::applicationFontFamilies(id).size());
    if (faces == 0) {
      // A file that was accepted but offers no family counts as a failure, so its registration is
      // undone.
      if (id >= 0) QFontDatabase::removeApplicationFont(id);
      AddedFonts().erase(file);
      return 0;
    }
    added.id = id;
    added.faces = faces;
  }
  ++added.count;
  return added.faces;
}

BOOL RemoveFontResourceA(LPCSTR file) {
  if (!file) return FALSE;
  auto it = AddedFonts().find(file);
  if (it == AddedFonts().end()) return FALSE;
  // Entries stay in the map only with a count of at least one, so the last remove lands exactly on
  // zero.
  if (--it->second.count == 0) {
    QFontDatabase::removeApplicationFont(it->second.id);
    AddedFonts().erase(it);
  }
  return TRUE;
}

HPALETTE CreatePalette(const LOGPALETTE* lp) {
  if (!lp || lp->palNumEntries == 0) return nullptr;
  auto p = std::make_shared<GdiPalette>();
  p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
  return static_cast<HPALETTE>(AddObject(HandleKind::Palette, p));
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* p = FindHandle<GdiPalette>(pal, HandleKind::Palette);
  if (!p) return 0;
  // Without a buffer the answer is the palette's full size, whatever start and count say.
  if (!entries) return static_cast<UINT>(p->entries.size());
  UINT n = 0;
  // Stops at the end of the palette: 5 entries from index 14 of 16 copies 2 and returns 2.
  for (UINT i = start; i < p->entries.size() && n < count; ++i) entries[n++] = p->entries[i];
  return n;
}

// Changes the object in place, so DCs that have this palette selected look up the new colours from
// then on. Entries past the end are dropped; the palette never grows.
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto* p = FindHandle<GdiPalette>(pal, HandleKind::Palette);
  if (!p || !entries || p->stock) return 0;
  UINT n = 0;
  for (UINT i = start; i < p->entries.size() && n < count; ++i) p->entries[i] = entries[n++];
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c) {
  auto* p = FindHandle<GdiPalette>(pal, HandleKind::Palette);
  if (!p || p->entries.empty()) return static_cast<UINT>(CLR_INVALID);
  UINT best = 0;
  long bestDist = -1;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const auto& e = p->entries[i];
    long dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
    long d = dr * dr + dg * dg + db * db;
    // A negative bestDist means nothing was compared yet. The strict comparison keeps the lowest
    // index on a tie. For grey 100, black is at 3 * 100² = 30000 and grey 128 at 3 * 28² = 2352,
    // so the latter wins.
    if (bestDist < 0 || d < bestDist) best = i, bestDist = d;
  }
  return best;
}

COLORREF GetNearestColor(HDC, COLORREF c) { return c & 0xFFFFFF; }
UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return 0; }

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL) {
  Dc* d = FindDc(dc);
  auto p = std::static_pointer_cast<GdiPalette>(Handles().Share(pal, HandleKind::Palette));
  if (!d || !p) return nullptr;
  HPALETTE old = static_cast<HPALETTE>(d->s.paletteHandle);
  // Reference and handle must change together: ToColor reads the first, GetCurrentObject and the
  // next selection the second.
  d->s.palette = p;
  d->s.paletteHandle = pal;
  return old;
}

// Zero says that no entries were remapped; the all-ones value reports an unknown DC.
UINT RealizePalette(HDC dc) { return FindDc(dc) ? 0 : static_cast<UINT>(-1); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  Dc* d = FindDc(dc);
  HandleKind kind;
  if (!d || !Handles().Kind(obj, &kind)) return nullptr;
  // This reference keeps the object alive in the DC after its handle is deleted.
  auto shared = Handles().Share(obj, kind);
  HGDIOBJ old = nullptr;
  switch (kind) {
    case HandleKind::Pen:
      old = d->s.penHandle;
      d->s.pen = std::static_pointer_cast<GdiPen>(shared);
      d->s.penHandle = obj;
      // Recorded after the state is updated, so that a metafile's later drawing calls are replayed
      // with the same object.
      if (d->recording) RecordSelect(d, d->s.pen, static_cast<int>(kind));
      return old;
    case HandleKind::Brush:
      old = d->s.brushHandle;
      d->s.brush = std::static_pointer_cast<GdiBrush>(shared);
      d->s.brushHandle = obj;
      if (d->recording) RecordSelect(d, d->s.brush, static_cast<int>(kind));
      return old;
    case HandleKind::Font:
      old = d->s.fontHandle;
      d->s.font = std::static_pointer_cast<GdiFont>(shared);
      d->s.fontHandle = obj;
      if (d->recording) RecordSelect(d, d->s.font, static_cast<int>(kind));
      return old;
    case HandleKind::Bitmap:
      // Only memory contexts draw on a selected bitmap; on other kinds the call fails and leaves
      // the state untouched.
      if (d->kind != Dc::Kind::Memory) return nullptr;
      old = d->s.bitmapHandle;
      d->s.bitmap = std::static_pointer_cast<GdiBitmap>(shared);
      d->s.bitmapHandle = obj;
      // The clip is in device coordinates of the previous bitmap, so it does not carry over to the
      // new one.
      d->s.clip.reset();
      return old;
    case HandleKind::Region: {
      // For a region the result is SelectClipRgn's status code cast to a handle, not a previous
      // object, so it must not be selected back.
      int r = SelectClipRgn(dc, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<LONG_PTR>(r));
    }
    // Palettes end here as well; they go through SelectPalette.
    default:
      return nullptr;
  }
}

// Returns handles as they were last selected. DeleteObject does not clear them, so one may no
// longer be in the handle table.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Dc* d = FindDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN: return d->s.penHandle;
    case OBJ_BRUSH: return d->s.brushHandle;
    case OBJ_FONT: return d->s.fontHandle;
    case OBJ_BITMAP: return d->s.bitmapHandle;
    case OBJ_PAL: return d->s.paletteHandle;
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ obj) {
  HandleKind kind;
  if (!Handles().Kind(obj, &kind)) return FALSE;
  // The handle table also holds other kinds, device contexts among them. Only kinds whose structs
  // derive from GdiObject may pass, because the cast below depends on it.
  if (kind != HandleKind::Pen && kind != HandleKind::Brush && kind != HandleKind::Font &&
      kind != HandleKind::Bitmap && kind != HandleKind::Region && kind != HandleKind::Palette) {
    return FALSE;
  }
  auto* g = static_cast<GdiObject*>(Handles().Find(obj, kind));
  // Reports success without removing anything, so callers need not know which handles are stock.
  if (g->stock) return TRUE;
  // A DC that still has the object selected keeps its own reference; drawing stays safe.
  Handles().Remove(obj);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  HandleKind kind;
  if (!Handles().Kind(obj, &kind)) return 0;
  switch (kind) {
    case HandleKind::Pen: return OBJ_PEN;
    case HandleKind::Brush: return OBJ_BRUSH;
    case HandleKind::Font: return OBJ_FONT;
    case HandleKind::Bitmap: return OBJ_BITMAP;
    case HandleKind::Region: return OBJ_REGION;
    case HandleKind::Palette: return OBJ_PAL;
    case HandleKind::Dc: {
      Dc* d = FindDc(static_cast<HDC>(obj));
      // Window, information and device contexts are all reported as plain DCs.
      return d->kind == Dc::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    default: return 0;
  }
}

int GetObjectA(HGDIOBJ obj, int size, LPVOID out) {
  HandleKind kind;
  if (!Handles().Kind(obj, &kind)) return 0;
  // With no buffer it returns the size needed; with one too small it returns 0 and writes nothing.
  auto give = [&](const auto& value) {
    int n = static_cast<int>(sizeof(value));
    if (!out) return n;
    if (size < n) return 0;
    std::memcpy(out, &value, sizeof(value));
    return n;
  };
  switch (kind) {
    case HandleKind::Pen: {
      auto* p = FindHandle<GdiPen>(obj, kind);
      return give(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color});
    }
    case HandleKind::Brush: {
      auto* b = FindHandle<GdiBrush>(obj, kind);
      // A system colour brush reports the current colour, not the one stored when it was made.
      return give(LOGBRUSH{static_cast<UINT>(b->style), b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color,
                           static_cast<ULONG_PTR>(b->hatch)});
    }
    case HandleKind::Font: return give(FindHandle<GdiFont>(obj, kind)->lf);
    case HandleKind::Bitmap: {
      auto* b = FindHandle<GdiBitmap>(obj, kind);
      LONG w = b->image.width();
      // Monochrome rows are reported padded to 16 bits although the image holds 32-bit pixels: a
      // width of 17 gives ((17 + 15) / 16) * 2 = 4 bytes, against 68 otherwise.
      LONG stride = b->bitsPixel == 1 ? ((w + 15) / 16) * 2 : w * 4;
      return give(BITMAP{0, w, b->image.height(), stride, 1, static_cast<WORD>(b->bitsPixel), nullptr});
    }
    case HandleKind::Palette: {
      // Only the number of entries is given, as a WORD; the colours come from GetPaletteEntries.
      WORD n = static_cast<WORD>(FindHandle<GdiPalette>(obj, kind)->entries.size());
      if (!out) return static_cast<int>(sizeof(WORD));
      if (size < static_cast<int>(sizeof(WORD))) return 0;
      std::memcpy(out, &n, sizeof(n));
      return static_cast<int>(sizeof(WORD));
    }
    default: return 0;
  }
}
