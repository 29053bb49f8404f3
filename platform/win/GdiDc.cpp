// Device contexts: on a window's backing image, a memory bitmap, an information context or
// another Qt paint device; their drawing state, saving and restoring.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/win/GdiImpl.h"
#include "platform/win/MetaRecords.h"
#include "platform/win/WindowWidget.h"

namespace hv {

// Turns HDC handles into Dc objects and their drawing state into a configured QPainter. A creating
// function fills a Dc, AddDc gives it the stock objects and registers it, and later calls look it
// up with FindDc and read or change its state in dc->s. For each drawing call a DcPainter applies
// that state. Window contexts share one painter that stays open on the last backing image, device
// contexts use the painter opened with them, and memory contexts open one on their bitmap for the
// call. The shared painter has to be closed before its image is replaced. On a recording context
// the setters write a metafile record as well as changing the state.
HGDIOBJ StockObject(int index);

namespace {

// One black pixel shared by the memory contexts until another bitmap is selected into them. It is
// built on the first call and then lives until the program ends.
std::shared_ptr<GdiBitmap>& DefaultBitmap() {
  static std::shared_ptr<GdiBitmap> bmp = [] {
    auto b = std::make_shared<GdiBitmap>();
    b->stock = true;
    // The depth is noted here only, while the pixels are stored as RGB32. Code that asks whether a
    // bitmap is monochrome has to read bitsPixel, not the image's format.
    b->bitsPixel = 1;
    b->image = QImage(1, 1, QImage::Format_RGB32);
    b->image.fill(Qt::black);
    return b;
  }();
  return bmp;
}

// Registered once, so new memory contexts all report the same handle for the shared bitmap and the
// table does not grow with each of them.
HGDIOBJ DefaultBitmapHandle() {
  static HGDIOBJ h = Handles().Add(HandleKind::Bitmap, DefaultBitmap());
  return h;
}

// Each object is kept both as a handle and as a shared pointer. Drawing code reads the pointer
// without going through the table, so the two have to be changed together.
void InitState(DcState& s) {
  s.penHandle = StockObject(BLACK_PEN);
  s.pen = std::static_pointer_cast<GdiPen>(Handles().Share(s.penHandle, HandleKind::Pen));
  s.brushHandle = StockObject(WHITE_BRUSH);
  s.brush = std::static_pointer_cast<GdiBrush>(Handles().Share(s.brushHandle, HandleKind::Brush));
  s.fontHandle = StockObject(SYSTEM_FONT);
  s.font = std::static_pointer_cast<GdiFont>(Handles().Share(s.fontHandle, HandleKind::Font));
  s.paletteHandle = StockObject(DEFAULT_PALETTE);
  s.palette = std::static_pointer_cast<GdiPalette>(Handles().Share(s.paletteHandle, HandleKind::Palette));
}

// The last step of each creating function. The state is complete before the handle exists, so no
// caller can find a context without its pen, brush, font and palette.
HDC AddDc(std::shared_ptr<Dc> dc) {
  EnsureApplication();
  InitState(dc->s);
  if (dc->kind == Dc::Kind::Memory) {
    // TargetImage then has an image to return even before a bitmap is selected.
    dc->s.bitmap = DefaultBitmap();
    dc->s.bitmapHandle = DefaultBitmapHandle();
  }
  // From here on the table holds the reference; Handles().Remove drops it again.
  return static_cast<HDC>(Handles().Add(HandleKind::Dc, std::move(dc)));
}

}  // namespace

HDC AddDcHandle(std::shared_ptr<Dc> dc) { return AddDc(std::move(dc)); }

// QTransform applies the step added last first: a point loses the window origin, is scaled in the
// two scalable modes, then gains the viewport origin. With window origin (10, 10), window extent
// 100, viewport extent 200 and viewport origin (5, 5), logical (20, 20) becomes (10, 10), then
// (20, 20), then device (25, 25).
QTransform LogicalToDevice(const DcState& s) {
  QTransform t;
  t.translate(s.viewportOrg.x(), s.viewportOrg.y());
  if (s.mapMode == MM_ANISOTROPIC || s.mapMode == MM_ISOTROPIC) {
    // A zero window extent counts as 1, so the scale below never divides by zero.
    double wx = s.windowExt.width() ? s.windowExt.width() : 1, wy = s.windowExt.height() ? s.windowExt.height() : 1;
    t.scale(s.viewportExt.width() / wx, s.viewportExt.height() / wy);
  }
  t.translate(-s.windowOrg.x(), -s.windowOrg.y());
  return t;
}

Dc* FindDc(HDC dc) { return FindHandle<Dc>(dc, HandleKind::Dc); }

// The paint flag makes ReleaseDC and DeleteDC refuse the context and keeps DcPainter from
// refreshing the widget after each call. The clip is a fixed limit that EffectiveClip combines
// with the context's own; nullopt means no limit.
HDC MakeWindowDc(HWND hwnd, bool paint, std::optional<QRegion> clip) {
  auto dc = std::make_shared<Dc>();
  dc->kind = Dc::Kind::Window;
  dc->hwnd = hwnd;
  dc->paint = paint;
  dc->baseClip = std::move(clip);
  return AddDc(dc);
}

// The painter opened here stays open until DeleteDC ends it. The device is kept as a plain pointer
// and is not owned, so it has to outlive the context.
HDC CreateDcOver(QPaintDevice* device, int dpi) {
  auto dc = std::make_shared<Dc>();
  dc->kind = Dc::Kind::Device;
  dc->device = device;
  dc->dpi = dpi;
  // Kept because a device context has no image that TargetSize could measure.
  dc->deviceSize = QSize(device->width(), device->height());
  dc->devicePainter = std::make_unique<QPainter>(device);
  return AddDc(dc);
}

// Finds the image anew at each call rather than storing it, because a window can go and a bitmap
// can be exchanged while the handle lives on. Information and device contexts give null, as does a
// null context. A bitmap's image may itself be empty, so DcPainter also tests isNull.
QImage* TargetImage(Dc* dc) {
  if (!dc) return nullptr;
  switch (dc->kind) {
    case Dc::Kind::Window: {
      Window* w = FindWindowObj(dc->hwnd);
      if (!w) return nullptr;
      QImage& backing = EnsureBacking(w);
      return backing.isNull() ? nullptr : &backing;
    }
    case Dc::Kind::Memory: return dc->s.bitmap ? &dc->s.bitmap->image : nullptr;
    default: return nullptr;
  }
}

// Falls back in order: the image, the stored device size, the screen. A null context, or a window
// without a backing image, therefore reports the screen's size.
QSize TargetSize(Dc* dc) {
  if (QImage* img = TargetImage(dc)) return img->size();
  if (dc && (dc->kind == Dc::Kind::Device || dc->print)) return dc->deviceSize;
  return QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

// The result is in device coordinates. nullopt means unclipped, which is not the same as an empty
// region. A base clip of 100 by 100 at (0, 0) and an own clip of the same size at (50, 50) leave
// 50 by 50 at (50, 50).
std::optional<QRegion> EffectiveClip(Dc* dc) {
  if (dc->baseClip && dc->s.clip) return *dc->baseClip & *dc->s.clip;
  if (dc->baseClip) return dc->baseClip;
  return dc->s.clip;
}

void TargetChanged(Dc* dc) {
  if (dc->kind != Dc::Kind::Window) return;
  Window* w = FindWindowObj(dc->hwnd);
  if (!w || !w->widget || !w->redraw) return;
  // Only what the context could draw on is shown again: a paint's region, or a clipped context's
  // clip (a whole window blitted again costs a copy of its image for every small change).
  std::optional<QRegion> clip = EffectiveClip(dc);
  if (!clip) {
    w->widget->update();
    return;
  }
  // The clip counts from the corner of the backing image, but the widget also contains the frame.
  // With margins of 4 on the left and 24 on top, a clip at (10, 10) refreshes the widget at (14,
  // 34).
  const QMargins m = NonClientMargins(w);
  w->widget->update(clip->translated(m.left(), m.top()));
}

// The pen or brush colour plays the source. R2_BLACK, R2_WHITE and R2_NOP reach the default as
// well: MakePen and Shape swap the colour for the first two and draw nothing for the third.
QPainter::CompositionMode Rop2Mode(int rop2) {
  switch (rop2) {
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// Builds the Qt pen from the selected pen and the ROP2 mode. Qt::NoPen is what Shape turns into
// hasPen = false for its callbacks.
QPen MakePen(Dc* dc) {
  const GdiPen* pen = dc->s.pen.get();
  if (!pen || pen->style == PS_NULL || dc->s.rop2 == R2_NOP) return QPen(Qt::NoPen);
  QColor color = ToColor(dc, pen->color);
  // Rop2Mode gives these two modes plain painting, so the colour itself has to carry the effect.
  if (dc->s.rop2 == R2_BLACK) color = Qt::black;
  if (dc->s.rop2 == R2_WHITE) color = Qt::white;
  if (pen->width <= 1) {
    // Width 0 makes a cosmetic pen: one device pixel wide whatever the scale. LineTo recognises
    // one-pixel pens by this 0, so a change here has to be matched there.
    QPen p(color, 0);
    p.setCapStyle(Qt::FlatCap);  // lines stop short of their end point
    p.setJoinStyle(Qt::MiterJoin);
    switch (pen->style) {
      // Qt counts dash lengths in pen widths, here one pixel each: 18 pixels drawn, then 6 left
      // out.
      case PS_DASH: p.setDashPattern({18, 6}); break;
      case PS_DOT: p.setDashPattern({3, 3}); break;
      case PS_DASHDOT: p.setDashPattern({9, 6, 3, 6}); break;
      case PS_DASHDOTDOT: p.setDashPattern({9, 3, 3, 3, 3, 3}); break;
      default: break;
    }
    return p;
  }
  // Wider pens are solid whatever style they ask for, and their width is in logical units, so it
  // grows with the scale.
  return QPen(color, pen->width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A missing or null brush gives Qt::NoBrush, which leaves the inside of a shape untouched. The
// caller owns the brush; only its values are read here.
QBrush MakeBrush(Dc* dc, const GdiBrush* b) {
  if (!b || b->style == BS_NULL) return QBrush(Qt::NoBrush);
  // A system colour index of 0 or more wins over the stored colour. It is looked up at each use,
  // so a changed system colour shows the next time something is drawn.
  QColor color = ToColor(dc, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color);
  switch (b->style) {
    case BS_HATCHED: {
      static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern,
                                              Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      // An index outside the table takes the nearest end: -1 gives horizontal lines, 9 the
      // diagonal cross.
      return QBrush(color, kHatch[std::clamp(b->hatch, 0, 5)]);
    }
    case BS_PATTERN: {
      QBrush brush(b->pattern);
      // Moves the tiling to the brush origin: with origin (3, 0) each tile starts 3 pixels further
      // right.
      if (dc) brush.setTransform(QTransform::fromTranslate(dc->s.brushOrg.x(), dc->s.brushOrg.y()));
      return brush;
    }
    default: return QBrush(color);
  }
}

namespace {

// In MM_TEXT the two origins fold into one shift: viewport origin (5, 5) and window origin (2, 0)
// move a point by (3, 5).
QTransform DeviceTransform(const DcState& s) {
  if (s.mapMode == MM_TEXT) return QTransform::fromTranslate(s.viewportOrg.x() - s.windowOrg.x(), s.viewportOrg.y() - s.windowOrg.y());
  return LogicalToDevice(s);
}

// Opening a painter on an image costs far more than most drawing calls, and a paint draws
// hundreds of times on one window's backing image: the painter stays open on the last backing
// image drawn on, with the clip and origin of the DC that drew last, until that DC goes, the
// image is replaced or another image is drawn on. Each call saves and restores its state.
bool g_backingGone = false;  // set at exit: DCs still in the handle table then find no painter

// The clip and transform record what the painter was last given, so BackingPainterFor can skip
// setting them again. The image and dc pointers serve for comparison only.
struct BackingPainter {
  const QImage* image = nullptr;
  const Dc* dc = nullptr;  // whose clip and origin the painter holds
  std::optional<QRegion> clip;
  QTransform transform;
  std::unique_ptr<QPainter> painter;
};

// Ends the painter when statics are destroyed. The flag is a plain bool outside the holder, so a
// Dc destroyed later can still read it.
struct BackingHolder {
  BackingPainter kept;
  ~BackingHolder() {
    if (kept.painter) kept.painter->end();
    g_backingGone = true;
  }
};

BackingPainter& Backing() {
  static BackingHolder holder;
  return holder.kept;
}

// The painter ends first, while its image still exists. The reset then clears the image and dc
// pointers, so neither can match an object made later at the same address.
void CloseBacking() {
  BackingPainter& k = Backing();
  if (k.painter) k.painter->end();
  k = BackingPainter{};
}

// Returns the open painter with the clip and transform this context needs, or null if none can be
// opened. Its caller saves the state straight afterwards, so the values kept here go on describing
// the painter once that call restores it.
QPainter* BackingPainterFor(Dc* dc, QImage* image) {
  BackingPainter& k = Backing();
  if (k.painter && k.image != image) CloseBacking();
  if (!k.painter) {
    auto painter = std::make_unique<QPainter>();
    // Nothing has been stored yet when this fails, so the next call simply tries again.
    if (!painter->begin(image)) return nullptr;
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    k.painter = std::move(painter);
    k.image = image;
    // A new painter has no clip or transform yet; a null dc forces the block below to set both.
    k.dc = nullptr;
  }
  std::optional<QRegion> clip = EffectiveClip(dc);
  QTransform transform = DeviceTransform(dc->s);
  // Repeated calls on one context with unchanged state skip the whole set-up. Any new clip, origin
  // or extent shows up as a difference here, so the setters need not tell the painter.
  if (k.dc != dc || k.clip != clip || k.transform != transform) {
    // The clip is in device coordinates: it is set under no transform, then the DC's goes on.
    k.painter->resetTransform();
    if (clip) k.painter->setClipRegion(*clip);
    else k.painter->setClipping(false);
    k.painter->setTransform(transform);
    k.dc = dc;
    k.clip = std::move(clip);
    k.transform = transform;
  }
  return k.painter.get();
}

}  // namespace

// To be called before an image is replaced or destroyed, because the painter holds on to it and an
// unchanged address would not reveal the exchange. The flag is tested first so that the holder is
// not touched once it has been destroyed.
void CloseBackingPainter(const QImage* image) {
  if (!g_backingGone && Backing().image == image) CloseBacking();
}

// Closes the kept painter only if this context was the last to draw; otherwise it stays open for
// the one that was.
Dc::~Dc() {
  if (!g_backingGone && Backing().dc == this) CloseBacking();
}

// A point is moved by the offset first and then scaled, so the offset counts in the device's own
// rows. With dpi 600 and dpiY 300 the factor is 2: row 10 with an offset of 5 lands at 30. A dpiY
// of 0 means no scaling.
QTransform DeviceUnitsTransform(const Dc* dc) {
  QTransform t;
  // The device draws at its horizontal resolution; a printer whose vertical one differs has its
  // rows scaled to it.
  if (dc->dpiY > 0 && dc->dpiY != dc->dpi) t.scale(1.0, static_cast<double>(dc->dpi) / dc->dpiY);
  t.translate(dc->deviceOffset.x(), dc->deviceOffset.y());  // device (0, 0) is the printable area's corner
  return t;
}

// Applies the same mapping as DeviceUnitsTransform straight to a painter, dropping what it had.
// The two have to stay alike: OpenOnPrinter uses the other one.
void UseDeviceUnits(QPainter& painter, const Dc* dc) {
  painter.resetTransform();
  if (dc->dpiY > 0 && dc->dpiY != dc->dpi) painter.scale(1.0, static_cast<double>(dc->dpi) / dc->dpiY);
  painter.translate(dc->deviceOffset);  // device (0, 0) is the printable area's corner
}

// Chooses the painter by kind and notes for the destructor how to give it back: kept_ for the
// shared one, own_ for one made here, printer_ for a print job. On failure painter_ stays null,
// which is why callers test ok() before drawing.
DcPainter::DcPainter(Dc* dc) : dc_(dc) {
  if (!dc) return;
  if (dc->kind == Dc::Kind::Window) {
    QImage* img = TargetImage(dc);
    if (!img || img->isNull()) return;
    painter_ = BackingPainterFor(dc, img);
    if (!painter_) return;
    // Saved after the clip and origin are in place, so the restore brings back exactly the state
    // that the kept painter's record describes.
    painter_->save();
    kept_ = true;
    // ReleaseDC reads this to tell a context that drew from one that was only measured with.
    dc->drawn = true;
    return;
  }
  if (dc->kind == Dc::Kind::Device) {
    if (!dc->devicePainter || !dc->devicePainter->isActive()) return;
    painter_ = dc->devicePainter.get();
    // Printers go without the save and restore that the other device contexts get; the destructor
    // has a separate branch for them.
    if (dc->print) {
      OpenOnPrinter();
      return;
    }
    painter_->save();
    if (dc->recording) {
      // A memory metafile's picture records: the replay maps and clips them as it maps and clips
      // the records around them, so they keep the coordinates the calls gave.
      painter_->resetTransform();
      painter_->setClipping(false);
      painter_->setRenderHint(QPainter::Antialiasing, false);
      painter_->setRenderHint(QPainter::TextAntialiasing, true);
      return;
    }
    UseDeviceUnits(*painter_, dc);  // device (0, 0) is the printable area's corner
  } else {
    QImage* img = TargetImage(dc);
    if (!img || img->isNull()) return;
    // Lives for this one call. The destructor ends it, which frees the bitmap's image for other
    // use.
    own_ = std::make_unique<QPainter>(img);
    painter_ = own_.get();
  }
  // Set before the logical mapping goes on, because the clip is in device units; afterwards the
  // painter would scale and shift it too.
  if (auto clip = EffectiveClip(dc)) painter_->setClipRegion(*clip);
  else painter_->setClipping(false);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  // Both branches add to the present transform. Replacing it would lose the printable area's
  // offset set by UseDeviceUnits.
  if (dc->s.mapMode == MM_TEXT) painter_->translate(QPointF(dc->s.viewportOrg - dc->s.windowOrg));
  else painter_->setTransform(LogicalToDevice(dc->s), true);
}

// A PDF painter writes out its whole state again after every restore, and a page draws
// hundreds of times: the printer's painter keeps the clip and transform of the last call and
// is set again only when the DC's differ or a call changed them.
void DcPainter::OpenOnPrinter() {
  printer_ = true;
  QTransform logical = dc_->s.mapMode == MM_TEXT ? QTransform::fromTranslate(dc_->s.viewportOrg.x() - dc_->s.windowOrg.x(),
                                                                              dc_->s.viewportOrg.y() - dc_->s.windowOrg.y())
                                                 : LogicalToDevice(dc_->s);
  std::optional<QRegion> clip = EffectiveClip(dc_);
  KeptPrinterState& k = dc_->kept;
  // Everything matches the last call, so nothing has to be written out. The destructor resets the
  // record after a call that changed the clip or transform, which makes this test fail the next
  // time.
  if (k.painter == painter_ && k.logical == logical && k.clip == clip) return;
  // Replaces the whole transform, so the clip set next counts in device units; the logical mapping
  // is multiplied on only after that.
  painter_->setTransform(DeviceUnitsTransform(dc_));  // device (0, 0) is the printable area's corner
  if (clip) painter_->setClipRegion(*clip);
  else painter_->setClipping(false);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  painter_->setTransform(logical, true);
  k.painter = painter_;
  k.logical = std::move(logical);
  k.clip = std::move(clip);
  // The combined transform, kept so that the destructor can see whether a call has altered it.
  k.full = painter_->transform();
}

// The rectangle is in logical coordinates and can only narrow the clip. The flag matters for a
// printer, whose painter is not restored; the others lose the narrowing when they are restored or
// ended.
void DcPainter::IntersectClip(const QRect& rect) {
  if (!painter_) return;
  painter_->setClipRect(rect, Qt::IntersectClip);
  clipped_ = true;
}

DcPainter::~DcPainter() {
  if (!painter_) return;
  // Without a restore, what the call changed has to be undone by hand: the composition mode is set
  // back at once, and a changed clip or transform is left for the next call to set by clearing the
  // record.
  if (printer_) {
    // What a call may have changed goes back, or is set again by the next call.
    if (painter_->compositionMode() != QPainter::CompositionMode_SourceOver)
      painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (clipped_ || painter_->transform() != dc_->kept.full) dc_->kept = KeptPrinterState{};
    return;
  }
  if (own_) own_->end();
  else painter_->restore();
  // A paint's drawing shows when the paint ends (EndPaint).
  if (!(kept_ && dc_->paint)) TargetChanged(dc_);
}

}  // namespace hv

using namespace hv;

// Without a window the result is an information context, which answers questions about the screen
// but has no image to draw on. Each call makes a new context with default state, which lives until
// ReleaseDC or DeleteDC.
HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    auto dc = std::make_shared<Dc>();
    dc->kind = Dc::Kind::Info;
    return AddDc(dc);
  }
  Window* w = FindWindowObj(hwnd);
  if (!w) return nullptr;
  return MakeWindowDc(hwnd, false, std::nullopt);
}

// Gives the same kind of context as GetDC, with the same origin.
HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

// The flags have no effect; the region is selected once the context exists.
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD) {
  HDC dc = GetDC(hwnd);
  if (dc && clip) SelectClipRgn(dc, clip);
  return dc;
}

// Memory and paint contexts are refused with 0 and stay registered; DeleteDC takes the memory
// ones.
int ReleaseDC(HWND, HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->kind == Dc::Kind::Memory || d->paint) return 0;
  // Has to come before Remove, which may destroy the object d points to.
  if (d->drawn) TargetChanged(d);  // a context only measured with changes nothing on the screen
  Handles().Remove(dc);
  return 1;
}

// The given context is only checked for being valid; null is accepted too. The result draws on a
// single pixel until a larger bitmap is selected.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !FindDc(dc)) return nullptr;
  auto d = std::make_shared<Dc>();
  d->kind = Dc::Kind::Memory;
  return AddDc(d);
}

// A driver name other than DISPLAY, in any letter case, means a printer. A null name means the
// screen, for which an information context is made.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const void* devmode) {
  if (driver && QByteArray(driver).compare("DISPLAY", Qt::CaseInsensitive) != 0) {
    return CreatePrinterContext(device, static_cast<const DEVMODEA*>(devmode), false);
  }
  auto d = std::make_shared<Dc>();
  d->kind = Dc::Kind::Info;
  return AddDc(d);
}

// Differs from CreateDCA only in the last argument for a printer; the screen gets the same context
// from both.
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devmode) {
  if (driver && QByteArray(driver).compare("DISPLAY", Qt::CaseInsensitive) != 0) {
    return CreatePrinterContext(device, static_cast<const DEVMODEA*>(devmode), true);
  }
  return CreateDCA(driver, device, port, devmode);
}

// The order matters: a print job is abandoned first, then an open painter is ended, and only then
// may the object go. Paint contexts are refused.
BOOL DeleteDC(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d || d->paint) return FALSE;
  if (d->print) AbandonPrintJob(d);  // a job never ended leaves nothing behind
  if (d->devicePainter && d->devicePainter->isActive()) d->devicePainter->end();
  Handles().Remove(dc);
  return TRUE;
}

// Also gives null once the window has been destroyed, even if the context is still registered.
HWND WindowFromDC(HDC dc) {
  Dc* d = FindDc(dc);
  return (d && d->kind == Dc::Kind::Window && IsWindow(d->hwnd)) ? d->hwnd : nullptr;
}

int SaveDC(HDC dc) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  // Copies the whole state with its shared pointers, so the objects selected now stay alive while
  // they are on the stack. The returned level counts from 1.
  d->saved.push_back(d->s);
  if (d->recording) RecordCall(d, META_SAVEDC, {});
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  int n = static_cast<int>(d->saved.size());
  // Negative numbers count back from the top: with 3 saved states, -1 gives level 3, the latest,
  // and -3 gives level 1. Zero and levels beyond the stack fail.
  int level = saved < 0 ? n + saved + 1 : saved;
  if (level < 1 || level > n) return FALSE;
  d->s = d->saved[static_cast<size_t>(level - 1)];
  // The restored level goes too, with everything above it: restoring level 2 of 3 leaves one saved
  // state.
  d->saved.resize(static_cast<size_t>(level - 1));
  // The number is recorded as the caller gave it, so a relative -1 stays relative.
  if (d->recording) RecordCall(d, META_RESTOREDC, {saved});
  return TRUE;
}

// Printers answer through their own function, and a metafile context differs only in TECHNOLOGY.
// The rest is answered from the target's size and resolution.
int GetDeviceCaps(HDC dc, int index) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  if (d->print) return PrinterDeviceCaps(d, index);
  if (d->metafile && index == TECHNOLOGY) return DT_METAFILE;
  QSize size = TargetSize(d);
  // These contexts describe the whole screen, not the image of one window.
  if (d->kind == Dc::Kind::Window || d->kind == Dc::Kind::Info) {
    size = QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  }
  int dpi = d->kind == Dc::Kind::Device ? d->dpi : 96;
  switch (index) {
    case TECHNOLOGY: return d->kind == Dc::Kind::Device ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    // Whole-number form of pixels * 25.4 / dpi, in millimetres: 1920 pixels at 96 dpi give 487680
    // / 960 = 508.
    case HORZSIZE: return size.width() * 254 / (dpi * 10);
    case VERTSIZE: return size.height() * 254 / (dpi * 10);
    case LOGPIXELSX: case LOGPIXELSY: return dpi;
    case BITSPIXEL: return (d->kind == Dc::Kind::Memory && d->s.bitmap) ? d->s.bitmap->bitsPixel : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case NUMBRUSHES: case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case ASPECTX: case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case PHYSICALWIDTH: return d->kind == Dc::Kind::Device ? size.width() : 0;
    case PHYSICALHEIGHT: return d->kind == Dc::Kind::Device ? size.height() : 0;
    case PHYSICALOFFSETX: case PHYSICALOFFSETY: return 0;
    default: return 0;
  }
}

// Makes a setter that returns the old value, and its getter. The value is stored unchecked, and
// the state changes even while recording, so the getter stays right.
#define HV_DC_SETTER(Setter, Getter, Type, field, record)                        \
  Type Setter(HDC dc, Type value) {                                              \
    Dc* d = FindDc(dc);                                                          \
    if (!d) return 0;                                                            \
    Type old = d->s.field;                                                       \
    d->s.field = value;                                                          \
    if (d->recording) RecordCall(d, record, {static_cast<int>(value)});          \
    return old;                                                                  \
  }                                                                              \
  Type Getter(HDC dc) {                              \
    Dc* d = FindDc(dc);                              \
    return d ? d->s.field : 0;                       \
  }

// Black is 0 as well, so a 0 from the colour functions does not prove that the handle was bad.
HV_DC_SETTER(SetTextColor, GetTextColor, COLORREF, textColor, META_SETTEXTCOLOR)
HV_DC_SETTER(SetBkColor, GetBkColor, COLORREF, bkColor, META_SETBKCOLOR)
HV_DC_SETTER(SetROP2, GetROP2, int, rop2, META_SETROP2)
HV_DC_SETTER(SetTextAlign, GetTextAlign, UINT, textAlign, META_SETTEXTALIGN)
#undef HV_DC_SETTER

int SetBkMode(HDC dc, int mode) {
  Dc* d = FindDc(dc);
  // Other values are refused and leave the state alone, because the drawing code compares the mode
  // with OPAQUE only.
  if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = d->s.bkMode;
  d->s.bkMode = mode;
  if (d->recording) RecordCall(d, META_SETBKMODE, {mode});
  return old;
}

int GetBkMode(HDC dc) {
  Dc* d = FindDc(dc);
  return d ? d->s.bkMode : 0;
}

// Stored unchecked. The polygon functions test for WINDING alone, so any other value fills by the
// odd-even rule.
int SetPolyFillMode(HDC dc, int mode) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  int old = d->s.polyFillMode;
  d->s.polyFillMode = mode;
  if (d->recording) RecordCall(d, META_SETPOLYFILLMODE, {mode});
  return old;
}

// Blt reads this mode to choose how a picture is scaled.
int SetStretchBltMode(HDC dc, int mode) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  int old = d->s.stretchMode;
  d->s.stretchMode = mode;
  if (d->recording) RecordCall(d, META_SETSTRETCHBLTMODE, {mode});
  return old;
}

int SetTextCharacterExtra(HDC dc, int extra) {
  Dc* d = FindDc(dc);
  // Zero is a valid spacing, so failure needs a value of its own.
  if (!d) return static_cast<int>(0x80000000);
  int old = d->s.charExtra;
  d->s.charExtra = extra;
  if (d->recording) RecordCall(d, META_SETTEXTCHAREXTRA, {extra});
  return old;
}

// The origin reaches the drawing through MakeBrush, which shifts pattern brushes by it; hatched
// ones are not moved.
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = POINT{d->s.brushOrg.x(), d->s.brushOrg.y()};
  d->s.brushOrg = QPoint(x, y);
  if (d->recording) RecordCall(d, META_SETBRUSHORG, {x, y});
  return TRUE;
}

// Serves both origins; the member pointer picks the field. The old value is copied out before the
// change. Offsetting (10, 20) by (5, -5) gives (15, 15), and the record holds the arguments, not
// the result.
static BOOL SetOrigin(HDC dc, QPoint DcState::*field, int x, int y, LPPOINT old, bool offset, WORD record) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  QPoint& p = d->s.*field;
  if (old) *old = POINT{p.x(), p.y()};
  p = offset ? p + QPoint(x, y) : QPoint(x, y);
  if (d->recording) RecordCall(d, record, {x, y});
  return TRUE;
}

BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
  return SetOrigin(dc, &DcState::viewportOrg, x, y, old, false, META_SETVIEWPORTORG);
}
BOOL OffsetViewportOrgEx(HDC dc, int x, int y, LPPOINT old) {
  return SetOrigin(dc, &DcState::viewportOrg, x, y, old, true, META_OFFSETVIEWPORTORG);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old) {
  return SetOrigin(dc, &DcState::windowOrg, x, y, old, false, META_SETWINDOWORG);
}

BOOL GetViewportOrgEx(HDC dc, LPPOINT pt) {
  Dc* d = FindDc(dc);
  if (!d || !pt) return FALSE;
  *pt = POINT{d->s.viewportOrg.x(), d->s.viewportOrg.y()};
  return TRUE;
}

BOOL GetWindowOrgEx(HDC dc, LPPOINT pt) {
  Dc* d = FindDc(dc);
  if (!d || !pt) return FALSE;
  *pt = POINT{d->s.windowOrg.x(), d->s.windowOrg.y()};
  return TRUE;
}

// Only the three modes that LogicalToDevice can map are accepted; others return 0 and change
// nothing.
int SetMapMode(HDC dc, int mode) {
  Dc* d = FindDc(dc);
  if (!d || (mode != MM_TEXT && mode != MM_ANISOTROPIC && mode != MM_ISOTROPIC)) return 0;
  int old = d->s.mapMode;
  d->s.mapMode = mode;
  // Going back to MM_TEXT drops the extents, so a later scalable mode starts at one to one.
  if (mode == MM_TEXT) d->s.windowExt = d->s.viewportExt = QSize(1, 1);
  if (d->recording) RecordCall(d, META_SETMAPMODE, {mode});
  return old;
}

int GetMapMode(HDC dc) {
  Dc* d = FindDc(dc);
  return d ? d->s.mapMode : 0;
}

// The map mode has to be set first: in MM_TEXT the call succeeds but neither stores nor records
// the extents. A zero extent is refused, since it would leave the mapping without an inverse.
static BOOL SetExtent(HDC dc, QSize DcState::*field, int x, int y, SIZE* old, WORD record) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  QSize& e = d->s.*field;
  if (old) *old = SIZE{e.width(), e.height()};
  if (d->s.mapMode == MM_TEXT) return TRUE;  // extents only count in the scalable modes
  if (x == 0 || y == 0) return FALSE;
  e = QSize(x, y);
  if (d->recording) RecordCall(d, record, {x, y});
  return TRUE;
}

BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
  return SetExtent(dc, &DcState::windowExt, x, y, old, META_SETWINDOWEXT);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
  return SetExtent(dc, &DcState::viewportExt, x, y, old, META_SETVIEWPORTEXT);
}

BOOL GetWindowExtEx(HDC dc, SIZE* size) {
  Dc* d = FindDc(dc);
  if (!d || !size) return FALSE;
  *size = SIZE{d->s.windowExt.width(), d->s.windowExt.height()};
  return TRUE;
}

BOOL GetViewportExtEx(HDC dc, SIZE* size) {
  Dc* d = FindDc(dc);
  if (!d || !size) return FALSE;
  *size = SIZE{d->s.viewportExt.width(), d->s.viewportExt.height()};
  return TRUE;
}

BOOL DPtoLP(HDC dc, LPPOINT pts, int count) {
  Dc* d = FindDc(dc);
  if (!d || !pts) return FALSE;
  bool ok = true;
  // The inverse is computed once for all points. If there is none, the call fails before any point
  // has changed.
  QTransform t = LogicalToDevice(d->s).inverted(&ok);
  if (!ok) return FALSE;
  for (int i = 0; i < count; ++i) {
    QPointF p = t.map(QPointF(pts[i].x, pts[i].y));
    // Rounds to the nearest whole number, halves away from zero: at a scale of 2, device 11 gives
    // 5.5 and so 6, and -11 gives -6.
    pts[i].x = static_cast<LONG>(std::lround(p.x())), pts[i].y = static_cast<LONG>(std::lround(p.y()));
  }
  return TRUE;
}

// Converts the points in place; a count of 0 or less changes nothing and still succeeds.
BOOL LPtoDP(HDC dc, LPPOINT pts, int count) {
  Dc* d = FindDc(dc);
  if (!d || !pts) return FALSE;
  QTransform t = LogicalToDevice(d->s);
  for (int i = 0; i < count; ++i) {
    QPointF p = t.map(QPointF(pts[i].x, pts[i].y));
    pts[i].x = static_cast<LONG>(std::lround(p.x())), pts[i].y = static_cast<LONG>(std::lround(p.y()));
  }
  return TRUE;
}

BOOL GdiFlush() { return TRUE; }
