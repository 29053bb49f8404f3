/*
 * Keeps cursors and icons as one kind of handle object, holding a Qt cursor, a picture or both.
 * LoadShared serves the two load calls and caches what it makes, so loading the same thing again
 * gives the same handle. Handles made from an image or from PNG data are new each time and belong
 * to the caller; DestroyIcon removes only those. CursorFromHandle and IconImage lead from a handle
 * back to the Qt objects, and drawing goes through IconImage.
 */
#include "platform/win/Cursors.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <map>
#include <tuple>

#include "platform/sys/ResourceLoaders.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/PngImage.h"

namespace hv {
namespace {

// A system cursor has a shape but a null image, and a system icon the reverse; one loaded from a
// library has both. DrawIconEx therefore returns FALSE for a system cursor.
struct CursorObject : HandleObject {
  QCursor cursor;
  QImage image;
  bool shared = false;
};

// The bool is true for cursors. It must be in the key because the same id means different things:
// 32513 is the I-beam as a cursor and the critical sign as an icon.
std::map<std::pair<bool, UINT>, HICON>& SharedHandles() {
  static std::map<std::pair<bool, UINT>, HICON> handles;
  return handles;
}

// Cursors and icons loaded from a resource library are shared like the system's: one handle per
// library, kind and id, so that loading one again neither makes a new handle nor compares unequal.
std::map<std::tuple<HINSTANCE, bool, UINT>, HICON>& LibraryHandles() {
  static std::map<std::tuple<HINSTANCE, bool, UINT>, HICON> handles;
  return handles;
}

HICON AddCursor(QCursor cursor, QImage image, bool shared) {
  auto c = std::make_shared<CursorObject>();
  c->cursor = std::move(cursor);
  c->image = std::move(image);
  c->shared = shared;
  return static_cast<HICON>(Handles().Add(HandleKind::Cursor, c));
}

Qt::CursorShape StandardShape(UINT id) {
  switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    // An unlisted id becomes the arrow, so loading a system cursor by number still yields a
    // handle.
    default: return Qt::ArrowCursor;
  }
}

QImage StandardIcon(UINT id) {
  // The style and pixmaps used below need an application object to exist.
  EnsureApplication();
  QStyle::StandardPixmap sp = QStyle::SP_DesktopIcon;
  switch (id) {
    case 32513: sp = QStyle::SP_MessageBoxCritical; break;
    case 32514: sp = QStyle::SP_MessageBoxQuestion; break;
    case 32515: sp = QStyle::SP_MessageBoxWarning; break;
    case 32516: sp = QStyle::SP_MessageBoxInformation; break;
    default: break;
  }
  return QApplication::style()->standardIcon(sp).pixmap(32, 32).toImage();
}

HICON LoadShared(HINSTANCE inst, LPCSTR name, bool cursor) {
  UINT id = 0;
  if (!sys::ResourceIdFromName(name, id)) return nullptr;
  auto key = std::make_pair(cursor, id);
  if (!inst) {
    auto& shared = SharedHandles();
    if (auto it = shared.find(key); it != shared.end()) return it->second;
    HICON h = cursor ? AddCursor(QCursor(StandardShape(id)), QImage(), true)
                     : AddCursor(QCursor(), StandardIcon(id), true);
    shared[key] = h;
    return h;
  }
  auto& loaded = LibraryHandles();
  const auto libraryKey = std::make_tuple(inst, cursor, id);
  // The cached handle must also still be in the handle table; if not, the image is loaded again
  // and the entry replaced below.
  if (auto it = loaded.find(libraryKey); it != loaded.end() && FindHandle<CursorObject>(it->second, HandleKind::Cursor))
    return it->second;
  auto res = sys::LoadImageResource(inst, cursor ? sys::ResourceKind::Cursor : sys::ResourceKind::Icon, id);
  if (!res) return nullptr;
  const QImage img = ReadPngImage(res->png.data(), res->png.size());
  // Failures are not cached, so a later call tries again.
  if (img.isNull()) return nullptr;
  // Built for icons too, so a library icon's handle can also be used as a cursor.
  QCursor qc(QPixmap::fromImage(img), res->hotX, res->hotY);
  HICON h = AddCursor(qc, img, true);
  loaded[libraryKey] = h;
  return h;
}

}  // namespace

QCursor CursorFromHandle(HCURSOR cursor) {
  auto* c = FindHandle<CursorObject>(cursor, HandleKind::Cursor);
  // An unknown or null handle gives the arrow.
  return c ? c->cursor : QCursor(Qt::ArrowCursor);
}

HICON IconFromImage(const QImage& image) { return image.isNull() ? nullptr : AddCursor(QCursor(), image, false); }

QImage IconImage(HICON icon) {
  auto* c = FindHandle<CursorObject>(icon, HandleKind::Cursor);
  return c ? c->image : QImage();
}

}  // namespace hv

using namespace hv;

HCURSOR LoadCursorA(HINSTANCE inst, LPCSTR name) { return LoadShared(inst, name, true); }
HICON LoadIconA(HINSTANCE inst, LPCSTR name) { return LoadShared(inst, name, false); }

BOOL DestroyIcon(HICON icon) {
  auto* c = FindHandle<CursorObject>(icon, HandleKind::Cursor);
  if (!c) return FALSE;
  // A shared handle stays, since the caches go on handing it out; the caller still gets TRUE.
  if (!c->shared) Handles().Remove(icon);
  return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HICON CreateIconFromResourceEx(const BYTE* bits, DWORD size, BOOL fIcon, DWORD, int cx, int cy, UINT) {
  // loadFromData takes an int, in which a larger size would turn negative.
  if (!bits || size == 0 || size > 0x7FFFFFFF) return nullptr;
  QImage img;
  if (!img.loadFromData(bits, static_cast<int>(size), "PNG") || img.isNull()) return nullptr;
  // Scaling needs both sizes; if either is zero the image keeps its own. Proportions are not kept:
  // 32x32 asked for as 16x24 is squeezed.
  if (cx > 0 && cy > 0 && img.size() != QSize(cx, cy))
    img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QCursor qc = fIcon ? QCursor() : QCursor(QPixmap::fromImage(img), 0, 0);
  return AddCursor(qc, img, false);
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT, HBRUSH, UINT) {
  Dc* d = FindDc(dc);
  QImage img = IconImage(icon);
  if (!d || img.isNull()) return FALSE;
  DcPainter dp(d);
  if (!dp.ok()) return FALSE;
  // Each side falls back separately: cx 0 and cy 48 draw a 32x32 image as 32x48.
  QRect target(x, y, cx > 0 ? cx : img.width(), cy > 0 ? cy : img.height());
  dp.p().drawImage(target, img);
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, 0); }
