/*
 * Turns bitmap resources, stored as PNG pictures, into packed DIBs, palettes and device bitmaps,
 * and realises the application palette into windows. LoadResourcePicture decodes for both the
 * packed and the direct path, so the two agree on what counts as indexed. The application palette
 * is made once, shared through a global and freed by DeleteAppPalette; palettes made for a single
 * bitmap belong to the caller that asked for them.
 */
#include "frame/AppPalette.h"

#include <QImage>

#include <algorithm>
#include <cstring>

#include "frame/FrameState.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/PngImage.h"

namespace frame {
namespace {

// Owned here. AppPalette fills it and DeleteAppPalette frees it; a later AppPalette call makes it
// anew.
HPALETTE g_palette = nullptr;

// Colours in a DIB's table: biClrUsed when it is set and fits, else the full 1 << bits. A table
// shorter than 1 << bits (biClrUsed) is never read past its end.
int TableSize(const BITMAPINFOHEADER& h)
{
    const int full = 1 << h.biBitCount;
    return h.biClrUsed > 0 && h.biClrUsed < static_cast<DWORD>(full) ? static_cast<int>(h.biClrUsed) : full;
}

// The offset of the pixel bits in a packed DIB. A 40-byte header with 8 bits and 256 colours gives
// 40 + 256 * 4 = 1064; at 24 bits there is no table and the offset is 40.
size_t HeaderAndTableSize(const BITMAPINFOHEADER& h)
{
    return h.biSize + (h.biBitCount <= 8 ? TableSize(h) * sizeof(RGBQUAD) : 0);
}

// A logical palette of `count` entries.
template <class Entry>
HPALETTE MakePalette(int count, Entry entry)
{
    // LOGPALETTE already holds one entry, so the buffer has room for one more than `count`.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + static_cast<size_t>(count) * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    // 0x300 is the version number Windows expects in each logical palette.
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i) lp->palPalEntry[i] = entry(i);
    return CreatePalette(lp);
}

// A bitmap resource's picture in the form a DIB of it holds: eight-bit indexed with its colour
// table where the picture has one (`*indexed`), else 32-bit RGB. Null when it is missing or damaged.
QImage LoadResourcePicture(HMODULE resources, UINT bitmapId, bool* indexed)
{
    auto res = sys::LoadImageResource(resources, sys::ResourceKind::Bitmap, bitmapId);
    if (!res) return {};
    const QImage img = hv::ReadPngImage(res->png.data(), res->png.size());
    if (img.isNull()) return {};
    *indexed = img.depth() <= 8 && !img.colorTable().isEmpty();
    // Callers read the rows as one byte or one QRgb per pixel, which holds only after this
    // conversion.
    return img.convertToFormat(*indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
}

}  // namespace

std::vector<BYTE> LoadPackedDib(HMODULE resources, UINT bitmapId)
{
    bool indexed = false;
    const QImage img = LoadResourcePicture(resources, bitmapId, &indexed);
    if (img.isNull()) return {};
    const QList<QRgb> table = indexed ? img.colorTable() : QList<QRgb>();
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = img.width();
    h.biHeight = img.height();
    h.biPlanes = 1;
    h.biBitCount = indexed ? 8 : 24;
    h.biCompression = BI_RGB;
    // Zero for a 24-bit picture. For an indexed one the real table length goes in, so that
    // HeaderAndTableSize puts the bits right behind a short table.
    h.biClrUsed = static_cast<DWORD>(table.size());
    // DIB rows are padded to four bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes for 15 bytes of colour.
    const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    h.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(h.biHeight));
    // The vector starts zeroed, which leaves the padding at the end of each row zero.
    std::vector<BYTE> dib(HeaderAndTableSize(h) + h.biSizeImage);
    std::memcpy(dib.data(), &h, sizeof h);
    auto* colours = reinterpret_cast<RGBQUAD*>(dib.data() + h.biSize);
    for (qsizetype i = 0; i < table.size(); ++i)
        colours[i] = RGBQUAD{static_cast<BYTE>(qBlue(table[i])), static_cast<BYTE>(qGreen(table[i])),
                             static_cast<BYTE>(qRed(table[i])), 0};
    BYTE* bits = dib.data() + HeaderAndTableSize(h);
    for (int y = 0; y < img.height(); ++y) {
        BYTE* row = bits + stride * static_cast<size_t>(img.height() - 1 - y);  // bottom-up
        const uchar* src = img.constScanLine(y);
        if (indexed) {
            // Only the width is copied, since the picture's own row length need not equal
            // `stride`.
            std::memcpy(row, src, static_cast<size_t>(img.width()));
            continue;
        }
        const auto* px = reinterpret_cast<const QRgb*>(src);
        for (int x = 0; x < img.width(); ++x) {
            row[x * 3] = static_cast<BYTE>(qBlue(px[x]));
            row[x * 3 + 1] = static_cast<BYTE>(qGreen(px[x]));
            row[x * 3 + 2] = static_cast<BYTE>(qRed(px[x]));
        }
    }
    return dib;
}

// Only the header's length is checked here; the table and bits are taken to be present, as
// LoadPackedDib lays them out.
const BYTE* PackedDibBits(const std::vector<BYTE>& dib)
{
    if (dib.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    return dib.data() + HeaderAndTableSize(*h);
}

HPALETTE PaletteFromDib(const BITMAPINFOHEADER* header, int* colourCount)
{
    // Cleared first, so the caller reads 0 whenever null is returned.
    if (colourCount) *colourCount = 0;
    if (!header || header->biBitCount < 1 || header->biBitCount > 8) return nullptr;
    const int count = TableSize(*header);
    // The table is read from the memory right behind the header, so `header` must point into a
    // packed DIB and not at a lone header copy.
    const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(header) + header->biSize);
    if (colourCount) *colourCount = count;
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the entries are copied field by
    // field.
    return MakePalette(count, [table](int i) { return PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0}; });
}

HPALETTE LoadAppPalette(HMODULE resources, UINT bitmapId)
{
    const std::vector<BYTE> dib = LoadPackedDib(resources, bitmapId);
    if (dib.empty()) return nullptr;
    return PaletteFromDib(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), nullptr);
}

HPALETTE AppPalette()
{
    // A failed load is not remembered: the global stays null and the next call tries again.
    if (!g_palette) g_palette = LoadAppPalette(Frame().resources, kPaletteBitmap);
    return g_palette;
}

void DeleteAppPalette()
{
    if (g_palette) DeleteObject(g_palette);
    g_palette = nullptr;
}

HBITMAP LoadDibResource(HMODULE resources, UINT bitmapId, HPALETTE* palette)
{
    if (palette) *palette = nullptr;
    bool indexed = false;
    const QImage img = LoadResourcePicture(resources, bitmapId, &indexed);
    if (img.isNull()) return nullptr;
    // The bitmap is written straight from the picture, with the colours a packed DIB of it would
    // give (opaque; an indexed picture's through its table), without packing and reading one.
    const QList<QRgb> table = indexed ? img.colorTable() : QList<QRgb>();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = img.width();
    info.bmiHeader.biHeight = -img.height();  // top-down: the section's rows are the picture's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    const auto width = static_cast<size_t>(img.width());
    for (int y = 0; y < img.height(); ++y) {
        auto* out = static_cast<QRgb*>(bits) + width * static_cast<size_t>(y);
        if (!indexed) {
            // Rows at 32 bits need no padding, so a row of the section is exactly `width` pixels
            // and can be copied whole.
            std::memcpy(out, img.constScanLine(y), width * sizeof(QRgb));
            continue;
        }
        const uchar* src = img.constScanLine(y);
        // Pixel values past the table are held to its last entry: with 16 colours, a pixel of 20
        // takes entry 15. The table is not empty here, because `indexed` requires one.
        const auto last = static_cast<uchar>(table.size() - 1);
        for (size_t x = 0; x < width; ++x) out[x] = 0xFF000000u | (table[std::min(src[x], last)] & 0xFFFFFFu);
    }
    HPALETTE own = indexed ? MakePalette(static_cast<int>(table.size()), [&table](int i) {
        return PALETTEENTRY{static_cast<BYTE>(qRed(table[i])), static_cast<BYTE>(qGreen(table[i])),
                            static_cast<BYTE>(qBlue(table[i])), 0};
    }) : nullptr;
    // The palette passes to the caller, who must delete it; a caller that passes null has it
    // deleted here.
    if (palette) *palette = own;
    else if (own) DeleteObject(own);
    return bitmap;
}

BOOL DrawDibResource(HDC dc, UINT bitmapId, const RECT& rc)
{
    HPALETTE palette = nullptr;
    HBITMAP bitmap = LoadDibResource(Frame().resources, bitmapId, &palette);
    if (!bitmap) return FALSE;
    // The palette is selected and realised before the copy, so that on a palette device the
    // colours map through it.
    HPALETTE oldPalette = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (palette) RealizePalette(dc);
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ oldBitmap = SelectObject(source, bitmap);
    // The copy is cut to the smaller of bitmap and rectangle and never stretched: a 100-pixel
    // bitmap in an 80-pixel rectangle loses its right 20 pixels.
    const BOOL ok = BitBlt(dc, rc.left, rc.top, std::min<int>(info.bmWidth, rc.right - rc.left),
                           std::min<int>(info.bmHeight, rc.bottom - rc.top), source, 0, 0, SRCCOPY);
    // The bitmap and the palette are taken out of their device contexts before they are deleted,
    // since GDI objects must not be deleted while selected.
    SelectObject(source, oldBitmap);
    DeleteDC(source);
    if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    return ok;
}

UINT RealizeAppPaletteInto(HWND target, bool applicationActive, bool* palettePending)
{
    HDC dc = GetDC(target);
    if (!dc) return 0;
    // FALSE asks for the foreground palette, which may claim entries of the system palette; the
    // old palette goes back below as a background one.
    HPALETTE old = SelectPalette(dc, AppPalette(), FALSE);
    const UINT changed = RealizePalette(dc);
    if (old) SelectPalette(dc, old, TRUE);
    RealizePalette(dc);
    ReleaseDC(target, dc);
    // A view that painted while another program owned the palette paints again with ours.
    if (changed != 0 || !applicationActive || (palettePending && *palettePending)) {
        // Also reached when RealizePalette failed, because its error value is not 0. The pending
        // flag is cleared here, as this repaint settles it.
        InvalidateRect(target, nullptr, FALSE);
        if (palettePending) *palettePending = false;
    }
    // RealizePalette reports an error as -1, which must not be passed on as a huge count of
    // changed entries.
    return changed == static_cast<UINT>(-1) ? 0 : changed;
}

// Maps the palette again without invalidating the window, unlike RealizeAppPaletteInto.
void RealizeAppPaletteAfterChange(HWND target)
{
    HDC dc = GetDC(target);
    if (!dc) return;
    HPALETTE old = SelectPalette(dc, AppPalette(), FALSE);
    RealizePalette(dc);
    if (old) {
        SelectPalette(dc, old, TRUE);
        RealizePalette(dc);
    }
    ReleaseDC(target, dc);
}

}  // namespace frame
