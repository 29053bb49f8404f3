// Image lists: rows of same-sized images cut from bitmaps, with a mask colour or mask bitmap,
// drawn into device contexts and shown by toolbars.
#include <QPainter>
#include <functional>
#include <memory>
#include <set>

#include "platform/win/CommCtrl.h"
#include "platform/win/CtlImageList.h"
#include "platform/win/GdiImpl.h"

// Serves as the target of the HIMAGELIST pointer itself. An image's index is its position in the
// vector, so it holds only until an earlier image is removed.
struct ImageListObject {
  int cx = 16, cy = 16;
  bool masked = false;
  std::vector<QImage> images;  // ARGB32; transparent where the mask says so
};

namespace hv {
namespace {

// Registry of live lists. Handles are raw pointers, so membership here is checked before one is
// dereferenced; a destroyed list fails the lookup instead of being read.
std::set<HIMAGELIST>& Lists() {
  static std::set<HIMAGELIST> lists;
  return lists;
}

bool Valid(HIMAGELIST l) { return l && Lists().count(l); }

// Cuts a bitmap into images; `transparent` decides per pixel, from the bitmap and its mask.
int AddCut(HIMAGELIST list, HBITMAP image, const std::function<bool(const QImage&, int, int)>& transparent) {
  auto* b = FindHandle<GdiBitmap>(image, HandleKind::Bitmap);
  if (!Valid(list) || !b || list->cx <= 0) return -1;
  int first = static_cast<int>(list->images.size());
  // Only whole cells are cut: a bitmap 50 pixels wide with cx 16 gives images at x 0, 16 and 32,
  // and the last two columns are left out.
  for (int x = 0; x + list->cx <= b->image.width(); x += list->cx) {
    QImage img(list->cx, list->cy, QImage::Format_ARGB32);
    // Where the bitmap is shorter than cy, the remaining rows keep this transparent fill.
    img.fill(Qt::transparent);
    for (int y = 0; y < list->cy && y < b->image.height(); ++y) {
      for (int i = 0; i < list->cx; ++i) {
        if (list->masked && transparent(b->image, x + i, y)) continue;
        // Alpha is forced to full, so a copied pixel is opaque whatever alpha the source held.
        img.setPixel(i, y, b->image.pixel(x + i, y) | 0xFF000000u);
      }
    }
    list->images.push_back(img);
  }
  // Index of the first new image: cutting a strip of three into a list of five returns 5 and fills
  // 5 to 7.
  return first;
}

}  // namespace

// A bad list or index gives a null image, which ImageList_Draw tests with a single isNull.
QImage ImageListImage(HIMAGELIST list, int index) {
  if (!Valid(list) || index < 0 || index >= static_cast<int>(list->images.size())) return QImage();
  return list->images[static_cast<size_t>(index)];
}

bool IsImageList(HIMAGELIST list) { return Valid(list); }

}  // namespace hv

using namespace hv;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) return nullptr;
  auto* l = new ImageListObject;
  l->cx = cx;
  l->cy = cy;
  // Without ILC_MASK the transparency test is skipped in AddCut, so both ways of adding store
  // opaque pixels.
  l->masked = (flags & ILC_MASK) != 0;
  Lists().insert(l);
  return l;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (!Valid(list)) return FALSE;
  Lists().erase(list);
  delete list;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  auto* m = FindHandle<GdiBitmap>(mask, HandleKind::Bitmap);
  // With no usable mask bitmap m is null and no pixel is masked; pixels beyond the mask's edges
  // stay opaque too.
  return AddCut(list, image, [m](const QImage&, int x, int y) {
    // A white mask pixel marks a transparent image pixel.
    return m && x < m->image.width() && y < m->image.height() && (m->image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  // COLORREF keeps red in its low byte and QRgb keeps blue there, so the key is rebuilt channel by
  // channel: 0x000000FF becomes 0xFFFF0000.
  QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
  return AddCut(list, image, [key](const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF); });
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  if (!Valid(list)) return FALSE;
  if (index == -1) {
    list->images.clear();
    return TRUE;
  }
  if (index < 0 || index >= static_cast<int>(list->images.size())) return FALSE;
  // Later images move down by one, so indexes a caller kept past this point now name different
  // images.
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) { return Valid(list) ? static_cast<int>(list->images.size()) : 0; }

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!Valid(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT) {
  QImage img = ImageListImage(list, index);
  Dc* d = FindDc(dc);
  if (img.isNull() || !d) return FALSE;
  DcPainter p(d);
  if (!p.ok()) return FALSE;
  p.p().drawImage(x, y, img);
  return TRUE;
}
