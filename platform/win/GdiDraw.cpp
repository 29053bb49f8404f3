// Lines, shapes, fills, pixels and bit-block transfers.
#include <algorithm>

#include <QPolygon>
#include <QtMath>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/win/GdiImpl.h"
#include "platform/win/MetaRecords.h"

namespace hv {
namespace {

// Carries out line, shape, fill and blit calls through a DcPainter opened for each call. Shapes
// and lines hand a callback to Shape, which sets the raster mode, pen and brush before running it;
// block transfers go through Blt, which copies and converts the source first. Right and bottom
// edges are exclusive, so a width from 0 to 10 covers pixels 0 to 9. LineTo and PolylineTo start
// at the current position in the context's state and leave it at their end. Calls that support
// recording write their record before a painter is opened.
QRect RectOf(int l, int t, int r, int b) { return QRect(QPoint(l, t), QPoint(r - 1, b - 1)).normalized(); }

// The pixels of a one-pixel line from its start up to, not including, its end, stepped from the
// start whatever the direction (the painter's own lines lose the start pixel of lines drawn
// leftwards or upwards). Empty for lines too long to step pixel by pixel.
constexpr long long kLongestSteppedLine = 1 << 16;
// Bresenham's method: err weighs the steps in x against those in y. From (0, 0) to (3, 1) it
// starts at 3 - 1 = 2 and gives (0, 0), (1, 0) and (2, 1). Equal points also give an empty result.
QPolygon LinePixels(QPoint from, QPoint to) {
  QPolygon pixels;
  // Widened before subtracting, as the distance between two int coordinates can exceed an int.
  const long long dx = std::llabs(static_cast<long long>(to.x()) - from.x());
  const long long dy = -std::llabs(static_cast<long long>(to.y()) - from.y());
  if (dx > kLongestSteppedLine || -dy > kLongestSteppedLine) return pixels;
  const int sx = from.x() < to.x() ? 1 : -1, sy = from.y() < to.y() ? 1 : -1;
  long long err = dx + dy;
  QPoint p = from;
  while (p != to) {
    pixels << p;
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.rx() += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.ry() += sy;
    }
  }
  return pixels;
}

// Shapes take the pen's outline and the brush's inside, both through the ROP2 mode.
bool Shape(HDC dc, const std::function<void(QPainter&, bool hasPen)>& draw) {
  Dc* d = FindDc(dc);
  if (!d) return false;
  // The mode leaves the target as it is, so the call succeeds without opening a painter or
  // refreshing a window.
  if (d->s.rop2 == R2_NOP) return true;
  DcPainter dp(d);
  // An information context has nothing to draw on, yet the call counts as a success there.
  if (!dp.ok()) return d->kind == Dc::Kind::Info;
  QPainter& p = dp.p();
  p.setCompositionMode(Rop2Mode(d->s.rop2));
  QPen pen = MakePen(d);
  QBrush brush = MakeBrush(d, d->s.brush.get());
  // As with the pen in MakePen, the colour carries the effect of these modes. A null brush stays
  // null, so the inside is still left alone.
  if (d->s.rop2 == R2_BLACK || d->s.rop2 == R2_WHITE) {
    if (brush.style() != Qt::NoBrush) brush = QBrush(d->s.rop2 == R2_BLACK ? Qt::black : Qt::white);
  }
  if (d->s.brush && d->s.brush->style == BS_HATCHED && d->s.bkMode == OPAQUE) {
    // Opaque hatching: the background colour shows between the lines.
    p.setPen(Qt::NoPen);
    // A separate pass without a pen, before the real one. hasPen is false for it, so callbacks
    // that only draw lines do nothing here.
    p.setBrush(ToColor(d, d->s.bkColor));
    draw(p, false);
  }
  p.setPen(pen);
  p.setBrush(brush);
  draw(p, pen.style() != Qt::NoPen);
  return true;
}

// The pattern flag tells Blt to fill with the selected brush. MERGECOPY and PATPAINT end up as
// unsupported here because they need source and brush together; Blt composes them itself.
QPainter::CompositionMode RopMode(DWORD rop, bool* pattern, bool* supported) {
  *pattern = false;
  *supported = true;
  switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_Source;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case NOTSRCERASE: return QPainter::RasterOp_NotSourceAndNotDestination;
    case MERGEPAINT: return QPainter::RasterOp_NotSourceOrDestination;
    case PATCOPY: *pattern = true; return QPainter::CompositionMode_Source;
    case PATINVERT: *pattern = true; return QPainter::RasterOp_SourceXorDestination;
    case DSTINVERT: return QPainter::RasterOp_NotDestination;
    case BLACKNESS: return QPainter::RasterOp_ClearDestination;
    case WHITENESS: return QPainter::RasterOp_SetDestination;
    default: *supported = false; return QPainter::CompositionMode_Source;
  }
}

// A monochrome source takes the destination's colours: white pixels the background colour,
// black ones the text colour.
QImage ColouredSource(Dc* dst, const QImage& src, bool mono) {
  if (!mono) return src;
  // Makes each pixel a 32-bit QRgb, which the cast of the scan lines below relies on.
  QImage out = src.convertToFormat(QImage::Format_RGB32);
  QRgb fg = ToColor(dst, dst->s.textColor).rgb();
  QRgb bg = ToColor(dst, dst->s.bkColor).rgb();
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Monochrome bitmaps are stored with full colour pixels, so grey levels can occur; 128 and
    // above count as white.
    for (int x = 0; x < out.width(); ++x) line[x] = (qGray(line[x]) >= 128) ? bg : fg;
  }
  return out;
}

// A colour source drawn into a monochrome bitmap: the source's background colour becomes white.
QImage MonoFromColour(Dc* src, const QImage& img) {
  QImage out = img.convertToFormat(QImage::Format_RGB32);
  // The background colour of the source context decides, so a caller picks the colour that turns
  // white with SetBkColor on the source. The top byte is masked off on both sides because it holds
  // no colour.
  QRgb bk = ToColor(src, src->s.bkColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Only an exact match becomes white; a shade one step away turns black.
    for (int x = 0; x < out.width(); ++x) line[x] = ((line[x] & 0xFFFFFF) == bk) ? 0xFFFFFFFF : 0xFF000000;
  }
  return out;
}

// A shrink in the black-on-white or white-on-black modes combines the source pixels that fall
// on one target pixel (AND keeps black, OR keeps white), so thin lines of a picture survive.
// An enlarged side takes the nearest pixel. The result has the target's size.
QImage ShrinkWithScans(const QImage& source, int cx, int cy, bool andScans) {
  QImage in = source.convertToFormat(QImage::Format_RGB32);
  QImage out(cx, cy, QImage::Format_RGB32);
  const int sw = in.width(), sh = in.height();
  // Gives the source pixels, end excluded, for target pixel i. Shrinking 10 to 4 gives 0-2, 2-5,
  // 5-7 and 7-10, with no gaps or overlaps. Enlarging 2 to 4 would leave some ranges empty, so at
  // least one pixel is taken. The target size t has to be above 0.
  auto span = [](int i, int s, int t) {
    const int from = static_cast<int>(static_cast<long long>(i) * s / t);
    const int to = std::max(from + 1, static_cast<int>(static_cast<long long>(i + 1) * s / t));
    return std::pair<int, int>(from, std::min(to, s));
  };
  for (int ty = 0; ty < cy; ++ty) {
    const auto [y0, y1] = span(ty, sh, cy);
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(ty));
    for (int tx = 0; tx < cx; ++tx) {
      const auto [x0, x1] = span(tx, sw, cx);
      // The neutral start for each operation: all bits set for AND, black for OR, so the first
      // source pixel comes through unchanged.
      QRgb v = andScans ? 0xFFFFFFFFu : 0xFF000000u;
      for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(in.constScanLine(y));
        for (int x = x0; x < x1; ++x) v = andScans ? (v & row[x]) : (v | row[x]);
      }
      // The top byte is set again, which keeps the pixel opaque after the combining.
      line[tx] = v | 0xFF000000u;
    }
  }
  return out;
}

// Does the work of PatBlt, BitBlt and StretchBlt: decides whether the operation needs a source,
// prepares a private copy of it, then opens the target and paints in the matching mode. Unknown
// operations and missing sources fail before the target is touched.
bool Blt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy, DWORD rop) {
  Dc* d = FindDc(dst);
  if (!d) return false;
  bool pattern = false, supported = true;
  QPainter::CompositionMode mode = RopMode(rop, &pattern, &supported);
  // These five work from the brush or the target alone, so src may be null for them.
  bool needsSource = !(rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS);
  // RopMode has no single mode for these two; the block below combines source and brush first and
  // then sets the mode.
  if (rop == MERGECOPY || rop == PATPAINT) supported = true;
  if (!supported) return false;
  QImage source;
  if (needsSource) {
    Dc* s = FindDc(src);
    QImage* img = TargetImage(s);
    if (!img) return false;
    QPoint so = LogicalToDevice(s->s).map(QPoint(sx, sy));
    source = img->copy(QRect(so, QSize(scx, scy)));  // a copy: source and destination may be one image
    bool srcMono = s->kind == Dc::Kind::Memory && s->s.bitmap && s->s.bitmap->bitsPixel == 1;
    bool dstMono = d->kind == Dc::Kind::Memory && d->s.bitmap && d->s.bitmap->bitsPixel == 1;
    // Colours are converted only between a monochrome bitmap and something else; two of the same
    // kind are copied as they are.
    if (srcMono && !dstMono) source = ColouredSource(d, source, true);
    else if (!srcMono && dstMono) source = MonoFromColour(s, source);
    if (rop == MERGECOPY || rop == PATPAINT) {
      QPainter tp(&source);
      if (rop == PATPAINT) {
        // PATPAINT is target OR brush OR inverted source. The source is inverted first, the brush
        // is ORed into it next, and the final mode ORs the result into the target.
        tp.setCompositionMode(QPainter::RasterOp_NotDestination);
        tp.fillRect(source.rect(), Qt::black);
      }
      // For MERGECOPY the brush is ANDed into the source, and the result is then simply copied.
      tp.setCompositionMode(rop == MERGECOPY ? QPainter::RasterOp_SourceAndDestination : QPainter::RasterOp_SourceOrDestination);
      tp.fillRect(source.rect(), MakeBrush(d, d->s.brush.get()));
      mode = rop == MERGECOPY ? QPainter::CompositionMode_Source : QPainter::RasterOp_SourceOrDestination;
    }
  }
  DcPainter dp(d);
  if (!dp.ok()) return false;
  QPainter& p = dp.p();
  p.setCompositionMode(mode);
  QRect target(x, y, cx, cy);
  if (!needsSource) {
    // Without a pattern the result depends on the target alone or is constant, so black only marks
    // the area.
    QBrush brush = pattern ? MakeBrush(d, d->s.brush.get()) : QBrush(Qt::black);
    p.fillRect(target.normalized(), brush);
    return true;
  }
  // Scaling then takes the nearest pixel and blends no colours; HALFTONE leaves the hint as the
  // painter has it.
  if (d->s.stretchMode != HALFTONE) p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Negative extents mirror the picture.
  if (cx < 0 || cy < 0 || scx < 0 || scy < 0) {
    // An axis is mirrored when exactly one of its two extents is negative, as with cx -40 and scx
    // 40.
    source = source.mirrored((cx < 0) != (scx < 0), (cy < 0) != (scy < 0));
  }
  const int tw = std::abs(cx), th = std::abs(cy);
  // Runs only if at least one side shrinks. The zero tests keep ShrinkWithScans from dividing by
  // zero, and its result already has the target's size, so drawImage need not scale it.
  if ((d->s.stretchMode == BLACKONWHITE || d->s.stretchMode == WHITEONBLACK) && tw > 0 && th > 0 &&
      (tw < source.width() || th < source.height()))
    source = ShrinkWithScans(source, tw, th, d->s.stretchMode == BLACKONWHITE);
  p.drawImage(target.normalized(), source);
  return true;
}

// The angle in degrees, counter-clockwise from three o'clock, returned in x. Screen y grows
// downwards, hence the minus sign: with the centre at (50, 50), the point (50, 0) gives 90.
QPointF RadialAngle(QRect r, int x, int y) {
  QPointF c = QRectF(r).center();
  double a = std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI;
  return QPointF(a, 0);
}

// The two points only give directions from the centre; they need not lie on the ellipse. kind is 0
// for an arc, 1 for a pie and 2 for a chord.
bool ArcShape(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind) {
  if (RecordedCall(dc, kind == 0 ? META_ARC : kind == 1 ? META_PIE : META_CHORD, {l, t, r, b, x1, y1, x2, y2})) return true;
  QRect rect = RectOf(l, t, r, b).adjusted(0, 0, -1, -1);
  double a1 = RadialAngle(rect, x1, y1).x();
  double a2 = RadialAngle(rect, x2, y2).x();
  // Has to be positive, since the arc runs counter-clockwise from the first point to the second:
  // from 90 to 0 degrees gives -90, raised to 270. Equal angles give 360, the whole ellipse.
  double span = a2 - a1;
  while (span <= 0) span += 360;
  // Qt takes sixteenths of a degree, so 90 degrees become 1440.
  int start = static_cast<int>(std::lround(a1 * 16));
  int len = static_cast<int>(std::lround(span * 16));
  return Shape(dc, [&](QPainter& p, bool) {
    if (kind == 0) p.drawArc(rect, start, len);
    else if (kind == 1) p.drawPie(rect, start, len);
    else p.drawChord(rect, start, len);
  });
}

}  // namespace
}  // namespace hv

using namespace hv;

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = POINT{d->s.current.x(), d->s.current.y()};
  d->s.current = QPoint(x, y);
  if (d->recording) RecordCall(d, META_MOVETO, {x, y});
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT pt) {
  Dc* d = FindDc(dc);
  if (!d || !pt) return FALSE;
  *pt = POINT{d->s.current.x(), d->s.current.y()};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  // While recording nothing is drawn, but the position still moves, so GetCurrentPositionEx and
  // the next line start from the right place.
  if (d->recording) {
    RecordCall(d, META_LINETO, {x, y});
    d->s.current = QPoint(x, y);
    return TRUE;
  }
  QPoint from = d->s.current;
  QPoint to(x, y);
  bool ok = Shape(dc, [&](QPainter& p, bool hasPen) {
    // Leaves out the background pass that Shape makes for hatched brushes, and lines without
    // length.
    if (!hasPen || from == to) return;
    QPen pen = p.pen();
    // Width 0 is how MakePen marks pens of one pixel or less.
    const bool onePixel = pen.widthF() == 0 && pen.style() == Qt::SolidLine;
    // Under a scale, a rectangle one logical unit thick could cover several device pixels, so this
    // path is limited to plain shifts.
    if (onePixel && (from.x() == to.x() || from.y() == to.y()) && p.transform().type() <= QTransform::TxTranslate) {
      // A straight run of whole pixels, the end point left out: one rectangle, the same pixels
      // as the stepped line below, without a point per pixel (list separators, frames).
      const QRect run = from.y() == to.y()
                            ? QRect(std::min(from.x(), to.x() + 1), from.y(), std::abs(to.x() - from.x()), 1)
                            : QRect(from.x(), std::min(from.y(), to.y() + 1), 1, std::abs(to.y() - from.y()));
      // From (5, 3) to (2, 3) the rectangle starts at x 3 and is 3 wide: pixels 3, 4 and 5, with
      // the end point 2 left out.
      p.fillRect(run, pen.color());
      return;
    }
    const QPolygon pixels = onePixel ? LinePixels(from, to) : QPolygon();
    // Wide and dashed pens, and lines too long to step, go to Qt's own line drawing.
    if (pixels.isEmpty()) {
      p.drawLine(from, to);
      return;
    }
    pen.setCapStyle(Qt::SquareCap);  // a point is one whole pixel
    p.setPen(pen);
    p.drawPoints(pixels);
  });
  // The position moves even if nothing could be drawn.
  d->s.current = to;
  return ok;
}

// Needs two points and, unlike PolylineTo, neither uses nor moves the current position.
BOOL Polyline(HDC dc, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  if (Dc* d = FindDc(dc); d && d->recording) {
    MetaRecordWriter(META_POLYLINE).Points(pts, count).Into(d);
    return TRUE;
  }
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  return Shape(dc, [&](QPainter& p, bool hasPen) {
    if (hasPen) p.drawPolyline(poly);
  });
}

BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count) {
  Dc* d = FindDc(dc);
  if (!d || !pts || count == 0) return FALSE;
  if (d->recording) {
    MetaRecordWriter(META_POLYLINETO).Points(pts, static_cast<int>(count)).Into(d);
    d->s.current = QPoint(pts[count - 1].x, pts[count - 1].y);
    return TRUE;
  }
  QPolygon poly;
  // The current position is the first corner, so a single given point is enough for a line.
  poly << d->s.current;
  for (DWORD i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  bool ok = Shape(dc, [&](QPainter& p, bool hasPen) {
    if (hasPen) p.drawPolyline(poly);
  });
  d->s.current = poly.last();
  return ok;
}

BOOL Polygon(HDC dc, const POINT* pts, int count) {
  Dc* d = FindDc(dc);
  if (!d || !pts || count < 2) return FALSE;
  if (d->recording) {
    MetaRecordWriter(META_POLYGON).Points(pts, count).Into(d);
    return TRUE;
  }
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  // The rule matters where the outline crosses itself: winding fills the middle of a five-pointed
  // star, odd-even leaves it empty.
  Qt::FillRule rule = d->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
  return Shape(dc, [&](QPainter& p, bool) { p.drawPolygon(poly, rule); });
}

BOOL PolyPolygon(HDC dc, const POINT* pts, const INT* counts, int polys) {
  if (!pts || !counts || polys <= 0) return FALSE;
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  if (d->recording) {
    // Negative counts add nothing, so the total equals the number of points the polygons use.
    int total = 0;
    MetaRecordWriter w(META_POLYPOLYGON);
    // The record holds the number of polygons, then each count, then the points of all of them in
    // one run.
    w.Int(polys);
    for (int i = 0; i < polys; ++i) w.Int(counts[i]), total += std::max(counts[i], 0);
    w.Points(pts, total).Into(d);
    return TRUE;
  }
  // One path for all polygons, so the fill rule works across them: under odd-even, a polygon
  // inside another cuts a hole.
  QPainterPath path;
  path.setFillRule(d->s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  // Runs on from one polygon to the next, so pts has to hold as many points as the counts add up
  // to.
  int at = 0;
  for (int i = 0; i < polys; ++i) {
    QPolygon poly;
    for (int j = 0; j < counts[i]; ++j, ++at) poly << QPoint(pts[at].x, pts[at].y);
    path.addPolygon(poly);
    path.closeSubpath();
  }
  return Shape(dc, [&](QPainter& p, bool) { p.drawPath(path); });
}

BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
  if (RecordedCall(dc, META_RECTANGLE, {l, t, r, b})) return TRUE;
  QRect rect = RectOf(l, t, r, b);
  return Shape(dc, [&](QPainter& p, bool hasPen) {
    // The outline lies inside the rectangle; without a pen the inside is one pixel smaller.
    if (rect.width() < 2 || rect.height() < 2) return;
    // Qt draws an outline one pixel beyond the width it is given. For 0 to 10 the width is cut
    // from 10 to 9, which puts the edges on pixels 0 and 9.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    (void)hasPen;
  });
}

BOOL RoundRect(HDC dc, int l, int t, int r, int b, int w, int h) {
  if (RecordedCall(dc, META_ROUNDRECT, {l, t, r, b, w, h})) return TRUE;
  QRectF rect = QRectF(RectOf(l, t, r, b).adjusted(0, 0, -1, -1));
  // The corner sizes are full diameters, while Qt takes radii: 20 becomes 10, and an odd 5 becomes
  // 2.5.
  return Shape(dc, [&](QPainter& p, bool) { p.drawRoundedRect(rect, w / 2.0, h / 2.0); });
}

BOOL Ellipse(HDC dc, int l, int t, int r, int b) {
  if (RecordedCall(dc, META_ELLIPSE, {l, t, r, b})) return TRUE;
  QRect rect = RectOf(l, t, r, b).adjusted(0, 0, -1, -1);
  return Shape(dc, [&](QPainter& p, bool) { p.drawEllipse(rect); });
}

BOOL Arc(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(dc, l, t, r, b, x1, y1, x2, y2, 0);
}
BOOL Pie(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(dc, l, t, r, b, x1, y1, x2, y2, 1);
}
BOOL Chord(HDC dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(dc, l, t, r, b, x1, y1, x2, y2, 2);
}

// Uses the brush passed in, not the selected one, and does not apply the ROP2 mode.
int FillRect(HDC dc, const RECT* rc, HBRUSH brush) {
  Dc* d = FindDc(dc);
  auto b = BrushFromHandle(brush);
  if (!d || !rc || !b) return 0;
  // An empty or reversed rectangle counts as done; nothing is drawn or recorded.
  if (rc->right <= rc->left || rc->bottom <= rc->top) return 1;
  if (d->recording) {
    // The record names the brush by its slot among the recorded objects, not by its handle.
    RecordCall(d, META_FILLRECT, {RecordObjectSlot(d, b, static_cast<int>(HandleKind::Brush)), rc->left, rc->top, rc->right, rc->bottom});
    return 1;
  }
  DcPainter dp(d);
  if (!dp.ok()) return d->kind == Dc::Kind::Info;
  QRect r(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1));
  // As in Shape, opaque hatching needs the background colour laid down first.
  if (b->style == BS_HATCHED && d->s.bkMode == OPAQUE) dp.p().fillRect(r, ToColor(d, d->s.bkColor));
  dp.p().fillRect(r, MakeBrush(d, b.get()));
  return 1;
}

int FrameRect(HDC dc, const RECT* rc, HBRUSH brush) {
  if (!rc) return 0;
  // Four strips one pixel thick, lying inside the rectangle. The corners are filled twice, which
  // does not show with a plain fill.
  RECT edges[4] = {{rc->left, rc->top, rc->right, rc->top + 1},
                   {rc->left, rc->bottom - 1, rc->right, rc->bottom},
                   {rc->left, rc->top, rc->left + 1, rc->bottom},
                   {rc->right - 1, rc->top, rc->right, rc->bottom}};
  int ok = 1;
  // All four strips are tried even if one fails. Recording needs no code here, because FillRect
  // does it.
  for (auto& e : edges) ok &= FillRect(dc, &e, brush);
  return ok;
}

BOOL InvertRect(HDC dc, const RECT* rc) {
  if (!rc) return FALSE;
  // Inverting the same rectangle a second time brings the old pixels back.
  return PatBlt(dc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC dc, const RECT* rc) {
  Dc* d = FindDc(dc);
  if (!d || !rc) return FALSE;
  DcPainter dp(d);
  if (!dp.ok()) return FALSE;
  // A dotted outline inverted pixel by pixel: drawing it again removes it.
  QPainter& p = dp.p();
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  QRect r(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1));
  for (int x = r.left(); x <= r.right(); x += 2) {
    p.fillRect(x, r.top(), 1, 1, Qt::black);
    // In a rectangle one row high this would hit the pixels of the top row again and undo them.
    if (r.bottom() != r.top()) p.fillRect(x, r.bottom(), 1, 1, Qt::black);
  }
  // Starts two rows down because the top corner is already inverted, and stops before the bottom
  // row, which the loop above has done.
  for (int y = r.top() + 2; y < r.bottom(); y += 2) {
    p.fillRect(r.left(), y, 1, 1, Qt::black);
    if (r.right() != r.left()) p.fillRect(r.right(), y, 1, 1, Qt::black);
  }
  return TRUE;
}

BOOL DrawEdge(HDC dc, LPRECT rc, UINT edge, UINT flags) {
  Dc* d = FindDc(dc);
  if (!d || !rc) return FALSE;
  QRect r(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1));
  {
    DcPainter dp(d);
    if (!dp.ok()) return FALSE;
    QPainter& p = dp.p();
    // Draws one frame a pixel thick and then shrinks r on the sides it drew, so the inner frame
    // falls inside the outer one. Bottom and right come last and win the corners they share.
    auto ring = [&](int tl, int br) {
      QColor a = ToColor(GetSysColor(tl)), b = ToColor(GetSysColor(br));
      if (flags & BF_MONO) a = b = ToColor(GetSysColor(COLOR_WINDOWFRAME));
      if (flags & BF_TOP) p.fillRect(r.left(), r.top(), r.width(), 1, a);
      if (flags & BF_LEFT) p.fillRect(r.left(), r.top(), 1, r.height(), a);
      if (flags & BF_BOTTOM) p.fillRect(r.left(), r.bottom(), r.width(), 1, b);
      if (flags & BF_RIGHT) p.fillRect(r.right(), r.top(), 1, r.height(), b);
      r.adjust((flags & BF_LEFT) ? 1 : 0, (flags & BF_TOP) ? 1 : 0, (flags & BF_RIGHT) ? -1 : 0, (flags & BF_BOTTOM) ? -1 : 0);
    };
    if (edge & BDR_RAISEDOUTER) ring(COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    else if (edge & BDR_SUNKENOUTER) ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    if (edge & BDR_RAISEDINNER) ring(COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    else if (edge & BDR_SUNKENINNER) ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    // Whatever the frames left over is filled; r is no longer valid if they used it all up.
    if ((flags & BF_MIDDLE) && r.isValid()) p.fillRect(r, ToColor(GetSysColor(COLOR_BTNFACE)));
  }
  // Returns the inside, with 1 added to make right and bottom exclusive again. A 20 by 20
  // rectangle at (0, 0) with two frames on all sides becomes 2, 2, 18, 18.
  if (flags & BF_ADJUST) *rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  // Tested before recording, so an operation that needs a source never gets into a metafile
  // through this call.
  if (rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS) return FALSE;
  if (RecordedCall(dc, META_PATBLT, {x, y, w, h, static_cast<int>(rop)})) return TRUE;
  return Blt(dc, x, y, w, h, nullptr, 0, 0, w, h, rop);
}

BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, DWORD rop) {
  return Blt(dst, x, y, cx, cy, src, sx, sy, cx, cy, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int sx, int sy, int scx, int scy, DWORD rop) {
  return Blt(dst, x, y, cx, cy, src, sx, sy, scx, scy, rop);
}

// Returns the requested colour without its top byte, not the colour the target ended up with.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) {
  Dc* d = FindDc(dc);
  if (!d) return static_cast<COLORREF>(CLR_INVALID);
  if (d->recording) {
    RecordCall(d, META_SETPIXEL, {x, y, static_cast<int>(c)});
    return c & 0xFFFFFF;
  }
  DcPainter dp(d);
  if (!dp.ok()) return static_cast<COLORREF>(CLR_INVALID);
  dp.p().fillRect(x, y, 1, 1, ToColor(d, c));
  return c & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = FindDc(dc);
  // A bad handle, an information context and a device context all end here without an image, so d
  // is not null below.
  QImage* img = TargetImage(d);
  if (!img) return static_cast<COLORREF>(CLR_INVALID);
  // The clip and the image count in device pixels, so the point is mapped before both tests.
  QPoint dp = LogicalToDevice(d->s).map(QPoint(x, y));
  if (!img->rect().contains(dp)) return static_cast<COLORREF>(CLR_INVALID);
  if (auto clip = EffectiveClip(d); clip && !clip->contains(dp)) return static_cast<COLORREF>(CLR_INVALID);
  QRgb px = img->pixel(dp);
  // QRgb and COLORREF hold red and blue in opposite places, so the value is rebuilt channel by
  // channel.
  return RGB(static_cast<BYTE>(qRed(px)), static_cast<BYTE>(qGreen(px)), static_cast<BYTE>(qBlue(px)));
}
