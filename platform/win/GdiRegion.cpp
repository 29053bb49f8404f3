// Regions and clipping.
#include "platform/win/GdiImpl.h"
#include "platform/win/MetaRecords.h"

namespace hv {
namespace {

// Keeps QRegion values behind HRGN handles and uses them on a DC, either as shapes to paint or as
// its clip. Creation functions build a QRegion and register it with AddRegion; later calls look it
// up again through Find, and many report the outcome through Complexity. Callers pass rectangles
// with exclusive right and bottom edges, while QRect's are inclusive, so RectOf converts on the
// way in and the box functions add 1 on the way out. The clip functions edit d->s.clip, an
// optional region in device coordinates where no value means no clip was selected.
HRGN AddRegion(QRegion r) {
  auto g = std::make_shared<GdiRegion>();
  g->region = std::move(r);
  return static_cast<HRGN>(Handles().Add(HandleKind::Region, g));
}

int Complexity(const QRegion& r) {
  // Emptiness is tested first because an empty region has zero rectangles and would otherwise be
  // reported as complex.
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

QRect RectOf(int l, int t, int r, int b) {
  // Zero-sized or reversed edges give a null rectangle, which makes an empty region. Otherwise the
  // far edges drop by one: l = 0, r = 10 becomes columns 0 to 9, still 10 wide.
  if (r <= l || b <= t) return QRect();
  return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

GdiRegion* Find(HRGN rgn) { return FindHandle<GdiRegion>(rgn, HandleKind::Region); }

// Logical coordinates of a DC to device coordinates.
QTransform ToDevice(Dc* d) { return LogicalToDevice(d->s); }
// A null rectangle skips the transform, so an empty clip rectangle stays empty under any mapping.
QRect MapRect(Dc* d, const QRect& r) { return r.isNull() ? r : ToDevice(d).mapRect(r); }

// With no clip selected the whole target surface stands in, so that combining modes such as
// RGN_DIFF have an area to work on.
QRegion CurrentClip(Dc* d) {
  if (d->s.clip) return *d->s.clip;
  return QRegion(QRect(QPoint(0, 0), TargetSize(d)));
}

}  // namespace
}  // namespace hv

using namespace hv;

HRGN CreateRectRgn(int l, int t, int r, int b) { return AddRegion(QRegion(RectOf(l, t, r, b))); }
HRGN CreateRectRgnIndirect(const RECT* rc) { return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr; }
HRGN CreateEllipticRgn(int l, int t, int r, int b) { return AddRegion(QRegion(RectOf(l, t, r, b), QRegion::Ellipse)); }

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  QPainterPath path;
  // The corner ellipse arrives as full width and height, but Qt takes radii: w = 10 gives 5.
  path.addRoundedRect(QRectF(RectOf(l, t, r, b)), w / 2.0, h / 2.0);
  return AddRegion(QRegion(path.toFillPolygon().toPolygon()));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int mode) {
  // Fewer than three points enclose no area, so no handle is made.
  if (!pts || count < 3) return nullptr;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  return AddRegion(QRegion(poly, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  GdiRegion* g = Find(rgn);
  if (!g) return FALSE;
  g->region = QRegion(RectOf(l, t, r, b));
  return TRUE;
}

// The destination handle must already exist and may also be one of the sources, since each result
// is computed before it is assigned. RGN_COPY reads only the first source, so b may be null there.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  GdiRegion* d = Find(dst);
  GdiRegion* ra = Find(a);
  GdiRegion* rb = Find(b);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return RGN_ERROR;
  switch (mode) {
    case RGN_AND: d->region = ra->region & rb->region; break;
    case RGN_OR: d->region = ra->region | rb->region; break;
    case RGN_XOR: d->region = ra->region ^ rb->region; break;
    case RGN_DIFF: d->region = ra->region - rb->region; break;
    case RGN_COPY: d->region = ra->region; break;
    default: return RGN_ERROR;
  }
  return Complexity(d->region);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  GdiRegion* g = Find(rgn);
  if (!g) return RGN_ERROR;
  g->region.translate(dx, dy);
  return Complexity(g->region);
}

int GetRgnBox(HRGN rgn, LPRECT rc) {
  GdiRegion* g = Find(rgn);
  if (!g || !rc) return RGN_ERROR;
  // For a region made from 2, 3, 10, 8 the bounding rectangle ends at 9, 7, and adding 1 returns
  // the original edges. An empty region yields all zeros.
  QRect b = g->region.boundingRect();
  *rc = g->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return Complexity(g->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  GdiRegion* g = Find(rgn);
  return g && g->region.contains(QPoint(x, y));
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  GdiRegion* g = Find(rgn);
  return g && rc && g->region.intersects(RectOf(rc->left, rc->top, rc->right, rc->bottom));
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GdiRegion* ra = Find(a);
  GdiRegion* rb = Find(b);
  return ra && rb && ra->region == rb->region;
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  Dc* d = FindDc(dc);
  GdiRegion* g = Find(rgn);
  auto b = BrushFromHandle(brush);
  if (!d || !g || !b) return FALSE;
  DcPainter dp(d);
  if (!dp.ok()) return FALSE;
  for (const QRect& r : g->region) dp.p().fillRect(r, MakeBrush(d, b.get()));
  return TRUE;
}

// A pixel is interior when the region also covers the pixels w to its left and right and h above
// and below. What remains after removing those is the border. A 10 by 10 square with w = h = 1 has
// interior 1 to 8 on both axes, leaving a frame one pixel thick.
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  GdiRegion* g = Find(rgn);
  if (!g) return FALSE;
  QRegion inner = g->region.translated(w, 0) & g->region.translated(-w, 0) & g->region.translated(0, h) &
                  g->region.translated(0, -h);
  HRGN frame = AddRegion(g->region - inner);
  BOOL ok = FillRgn(dc, frame, brush);
  // The frame handle is temporary; without this call each use would leave one more entry in the
  // handle table.
  DeleteObject(frame);
  return ok;
}

BOOL InvertRgn(HDC dc, HRGN rgn) {
  Dc* d = FindDc(dc);
  GdiRegion* g = Find(rgn);
  if (!d || !g) return FALSE;
  DcPainter dp(d);
  if (!dp.ok()) return FALSE;
  dp.p().setCompositionMode(QPainter::RasterOp_NotDestination);
  // This raster operation ignores the source colour, so black has no effect on the result. The
  // region's rectangles do not overlap, so no pixel is flipped twice.
  for (const QRect& r : g->region) dp.p().fillRect(r, Qt::black);
  return TRUE;
}

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  Dc* d = FindDc(dc);
  if (!d) return RGN_ERROR;
  // A null region is accepted only with RGN_COPY and removes the clip altogether, which differs
  // from selecting an empty region that hides everything.
  if (!rgn) {
    if (mode != RGN_COPY) return RGN_ERROR;
    d->s.clip.reset();
    RecordClipRegion(d, nullptr, mode);
    return Complexity(CurrentClip(d));
  }
  GdiRegion* g = Find(rgn);
  if (!g) return RGN_ERROR;
  QRegion r = g->region;  // region coordinates are device coordinates
  QRegion cur = CurrentClip(d);
  switch (mode) {
    case RGN_COPY: d->s.clip = r; break;
    case RGN_AND: d->s.clip = cur & r; break;
    case RGN_OR: d->s.clip = cur | r; break;
    case RGN_XOR: d->s.clip = cur ^ r; break;
    case RGN_DIFF: d->s.clip = cur - r; break;
    default: return RGN_ERROR;
  }
  // An unknown mode has already returned, so only a change that was applied reaches the recorder.
  RecordClipRegion(d, &r, mode);
  return Complexity(*d->s.clip);
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int IntersectClipRect(HDC dc, int l, int t, int r, int b) {
  Dc* d = FindDc(dc);
  if (!d) return RGN_ERROR;
  // The arguments are logical, so they are mapped before meeting the device-coordinate clip. The
  // recorded call below keeps the logical values.
  d->s.clip = CurrentClip(d) & QRegion(MapRect(d, RectOf(l, t, r, b)));
  if (d->recording) RecordCall(d, META_INTERSECTCLIPRECT, {l, t, r, b});
  return Complexity(*d->s.clip);
}

int ExcludeClipRect(HDC dc, int l, int t, int r, int b) {
  Dc* d = FindDc(dc);
  if (!d) return RGN_ERROR;
  d->s.clip = CurrentClip(d) - QRegion(MapRect(d, RectOf(l, t, r, b)));
  if (d->recording) RecordCall(d, META_EXCLUDECLIPRECT, {l, t, r, b});
  return Complexity(*d->s.clip);
}

int GetClipBox(HDC dc, LPRECT rc) {
  Dc* d = FindDc(dc);
  if (!d || !rc) return RGN_ERROR;
  QRegion clip = EffectiveClip(d).value_or(QRegion(QRect(QPoint(0, 0), TargetSize(d))));
  clip &= QRegion(QRect(QPoint(0, 0), TargetSize(d)));
  // The clip is held in device coordinates, and the inverse transform turns its box back into the
  // caller's logical ones.
  QRect b = ToDevice(d).inverted().mapRect(clip.boundingRect());
  *rc = clip.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return Complexity(clip);
}

int GetClipRgn(HDC dc, HRGN rgn) {
  Dc* d = FindDc(dc);
  GdiRegion* g = Find(rgn);
  if (!d || !g) return -1;
  // Returns 0 when no clip is selected and leaves the caller's region as it was; 1 means it was
  // overwritten, -1 a bad handle.
  if (!d->s.clip) return 0;
  g->region = *d->s.clip;
  return 1;
}

BOOL PtVisible(HDC dc, int x, int y) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  QPoint p = ToDevice(d).map(QPoint(x, y));
  auto clip = EffectiveClip(d);
  return QRect(QPoint(0, 0), TargetSize(d)).contains(p) && (!clip || clip->contains(p));
}

BOOL RectVisible(HDC dc, const RECT* rc) {
  Dc* d = FindDc(dc);
  if (!d || !rc) return FALSE;
  // An empty rectangle stays null here and intersects nothing, so it counts as not visible.
  QRect r = MapRect(d, RectOf(rc->left, rc->top, rc->right, rc->bottom));
  auto clip = EffectiveClip(d);
  return QRect(QPoint(0, 0), TargetSize(d)).intersects(r) && (!clip || clip->intersects(r));
}
