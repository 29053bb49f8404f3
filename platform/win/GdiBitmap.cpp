// Bitmaps: compatible and device-independent bitmaps, and bitmaps from the resource library.
#include <cstring>

#include "platform/sys/ResourceLoaders.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/PngImage.h"

namespace hv {

// Pixels are held as RGB32 whatever the depth; `bitsPixel` only records the depth the bitmap was
// made with.
HBITMAP AddBitmap(QImage image, int bitsPixel) {
  auto b = std::make_shared<GdiBitmap>();
  b->image = image.convertToFormat(QImage::Format_RGB32);
  b->bitsPixel = bitsPixel;
  return static_cast<HBITMAP>(Handles().Add(HandleKind::Bitmap, b));
}

namespace {

constexpr int kMaxSide = 32767;
// The side limit alone would let through about a thousand million pixels. This one admits 8192 by
// 8192 exactly, which is 256 MiB at 4 bytes a pixel.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;

// Takes long long so that neither the product nor a negated height can overflow.
bool SaneSize(long long w, long long h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// Reads a device-independent bitmap (1, 4, 8, 24 or 32 bits, uncompressed); bottom-up unless
// the height is negative. Null for anything malformed.
QImage ImageFromDib(const BITMAPINFO* bmi, const void* bits, UINT usage) {
  if (!bmi || !bits || usage != DIB_RGB_COLORS) return QImage();
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  // Widened before the sign is turned, because the lowest 32-bit height has no positive
  // counterpart in 32 bits.
  long long w = h.biWidth, ht = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  int bpp = h.biBitCount;
  if (!SaneSize(w, ht) || h.biCompression != BI_RGB || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) {
    return QImage();
  }
  // A count of 0 means a full table, 16 colours at 4 bits; a larger count than the depth can
  // address is cut to that. Deeper bitmaps use no table.
  UINT colours = bpp <= 8 ? (h.biClrUsed ? std::min<UINT>(h.biClrUsed, 1u << bpp) : (1u << bpp)) : 0;
  const RGBQUAD* table = bmi->bmiColors;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
  // 32 bytes for 30 in use.
  long long stride = ((w * bpp + 31) / 32) * 4;
  QImage img(static_cast<int>(w), static_cast<int>(ht), QImage::Format_RGB32);
  const auto* data = static_cast<const BYTE*>(bits);
  for (int y = 0; y < ht; ++y) {
    // The image is filled from the top, so a bottom-up bitmap of 3 rows gives its row 2 first.
    const BYTE* row = data + stride * (h.biHeight < 0 ? y : (ht - 1 - y));
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      UINT index = 0;
      switch (bpp) {
        // The leftmost pixel is in the highest bit: pixel 9 is bit 6 of byte 1. At 4 bits the left
        // pixel of a pair is in the upper half.
        case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: index = (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF; break;
        case 8: index = row[x]; break;
        // The bytes lie in the order blue, green, red. `continue` goes on to the next pixel and so
        // skips the colour table.
        case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); continue;
        default: out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); continue;
      }
      // An index beyond the table takes its last colour, so no read goes past the entries.
      const RGBQUAD& q = table[std::min(index, colours ? colours - 1 : 0)];
      out[x] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
  }
  return img;
}

}  // namespace
}  // namespace hv

using namespace hv;

HBITMAP CreateCompatibleBitmap(HDC dc, int cx, int cy) {
  if (!FindDc(dc)) return nullptr;
  // Zero and negative sizes become 1, so only a size that is too large fails here.
  cx = std::max(cx, 1);
  cy = std::max(cy, 1);
  if (!SaneSize(cx, cy)) return nullptr;
  // Always a colour bitmap, whatever the DC holds: drawing code expects colour.
  QImage img(cx, cy, QImage::Format_RGB32);
  img.fill(Qt::black);
  return AddBitmap(img, 32);
}

// Takes 1, 24 or 32 bits in one plane, with rows from the top down, unlike the usual
// device-independent bitmap. Without `bits` the bitmap is black.
HBITMAP CreateBitmap(int cx, int cy, UINT planes, UINT bitCount, const void* bits) {
  if (planes != 1 || !SaneSize(cx, cy)) return nullptr;
  QImage img(cx, cy, QImage::Format_RGB32);
  img.fill(Qt::black);
  if (bitCount == 1) {
    if (bits) {
      int stride = ((cx + 15) / 16) * 2;  // rows are padded to 16 bits
      const auto* data = static_cast<const BYTE*>(bits);
      for (int y = 0; y < cy; ++y) {
        auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
        // A set bit is white and a clear one black.
        for (int x = 0; x < cx; ++x) out[x] = ((data[y * stride + x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFFFF : 0xFF000000;
      }
    }
    return AddBitmap(img, 1);
  }
  if (bitCount != 24 && bitCount != 32) return nullptr;
  if (bits) {
    int bytes = static_cast<int>(bitCount / 8);
    // Rows are padded to 2 bytes here, not 4: 3 pixels of 24 bits take 9 bytes and fill 10.
    int stride = ((cx * bytes + 1) / 2) * 2;
    const auto* data = static_cast<const BYTE*>(bits);
    for (int y = 0; y < cy; ++y) {
      auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
      const BYTE* row = data + y * stride;
      for (int x = 0; x < cx; ++x) out[x] = qRgb(row[x * bytes + 2], row[x * bytes + 1], row[x * bytes]);
    }
  }
  return AddBitmap(img, 32);
}

// With CBM_INIT the picture and its size come from `bmi`, and `hdr` only has to pass the size
// check. Otherwise `bits` is ignored and a black bitmap of the size in `hdr` is made.
HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* hdr, DWORD init, const void* bits, const BITMAPINFO* bmi, UINT usage) {
  if (!hdr) return nullptr;
  long long h = hdr->biHeight < 0 ? -static_cast<long long>(hdr->biHeight) : hdr->biHeight;
  if (!SaneSize(hdr->biWidth, h)) return nullptr;
  if (init == CBM_INIT) {
    QImage img = ImageFromDib(bmi, bits, usage);
    return img.isNull() ? nullptr : AddBitmap(img, 32);
  }
  QImage img(hdr->biWidth, static_cast<int>(h), QImage::Format_RGB32);
  img.fill(Qt::black);
  return AddBitmap(img, 32);
}

// Goes through a temporary bitmap and memory DC, so StretchBlt does the scaling and the raster
// operation. In a bottom-up bitmap of 100 lines, a 20-line piece that starts at 10 begins 100 - 10
// - 20 = 70 lines from the top.
int StretchDIBits(HDC dc, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  QImage img = ImageFromDib(bmi, bits, usage);
  if (img.isNull()) return 0;
  // The source origin counts from the bottom of a bottom-up bitmap.
  if (bmi->bmiHeader.biHeight > 0) sy = img.height() - sy - scy;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bmp = AddBitmap(img, 32);
  HGDIOBJ old = SelectObject(mem, bmp);
  BOOL ok = StretchBlt(dc, x, y, cx, cy, mem, sx, sy, scx, scy, rop);
  // The old bitmap goes back first, because a bitmap should not be deleted while a DC has it
  // selected.
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  // The result counts source lines; a negative height, which mirrors the picture, still gives a
  // positive count.
  return ok ? std::abs(scy) : 0;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD cx, DWORD cy, int sx, int sy, UINT, UINT lines, const void* bits,
                      const BITMAPINFO* bmi, UINT usage) {
  // The same width and height serve as source and target, so nothing is scaled.
  int done = StretchDIBits(dc, x, y, static_cast<int>(cx), static_cast<int>(cy), sx, sy, static_cast<int>(cx),
                           static_cast<int>(cy), bits, bmi, usage, SRCCOPY);
  return done ? static_cast<int>(lines) : 0;
}

LONG GetBitmapBits(HBITMAP bmp, LONG size, LPVOID bits) {
  auto* b = FindHandle<GdiBitmap>(bmp, HandleKind::Bitmap);
  if (!b || !bits || size <= 0) return 0;
  // Counts the stored 4-byte pixels, not the recorded depth: a 10 by 10 bitmap from CreateBitmap
  // gives 400 bytes even when it was made with 1 bit. A smaller `size` gets the first part.
  LONG total = static_cast<LONG>(b->image.sizeInBytes());
  LONG n = std::min(size, total);
  std::memcpy(bits, b->image.constBits(), static_cast<size_t>(n));
  return n;
}

HBITMAP LoadBitmapA(HINSTANCE inst, LPCSTR name) {
  UINT id = 0;
  if (!inst || !sys::ResourceIdFromName(name, id)) return nullptr;
  auto res = sys::LoadImageResource(inst, sys::ResourceKind::Bitmap, id);
  if (!res) return nullptr;
  QImage img = ReadPngImage(res->png.data(), res->png.size());
  if (img.isNull()) return nullptr;
  if (!SaneSize(img.width(), img.height())) return nullptr;
  // Transparent pixels of the picture show the usual button face, as a bitmap has no alpha.
  QImage flat(img.size(), QImage::Format_RGB32);
  flat.fill(ToColor(GetSysColor(COLOR_BTNFACE)));
  QPainter p(&flat);
  p.drawImage(0, 0, img);
  // The painter has to let go of the picture before the new bitmap shares it.
  p.end();
  return AddBitmap(flat, 32);
}

// A 32-bit top-down section's bits are the bitmap's own pixels; other forms start black and
// give no pointer.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
  // Cleared first, so that each failure and each form without a pointer leaves null here.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  if (!SaneSize(h.biWidth, height)) return nullptr;
  QImage img(h.biWidth, static_cast<int>(height), QImage::Format_RGB32);
  img.fill(Qt::black);
  HBITMAP bmp = AddBitmap(img, h.biBitCount == 32 ? 32 : 24);
  if (bits && h.biBitCount == 32 && h.biHeight < 0) {
    // The pointer must come from the stored image. It still shares its pixels with `img`, and
    // bits() gives it a copy of its own first, so a pointer taken from `img` would lead to other
    // memory. It does not outlive the bitmap.
    if (auto* b = FindHandle<GdiBitmap>(bmp, HandleKind::Bitmap)) *bits = b->image.bits();
  }
  return bmp;
}
