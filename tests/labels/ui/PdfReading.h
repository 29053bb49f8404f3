// Reading the labels' PDFs back: where a text lies, pages saved as pictures, and a page
// rendered finely enough to place a frame's line within a tenth of a millimetre.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfSelection>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/TestSupport.h"

namespace labels_test {

// The bounds of `text` on the page, in inches; empty when it is not there.
inline QRectF FindText(QPdfDocument& doc, int page, const QString& text) {
  const QString all = doc.getAllText(page).text();
  const int at = all.indexOf(text);
  if (at < 0) return {};
  const QRectF pt = doc.getSelectionAtIndex(page, at, static_cast<int>(text.size())).boundingRectangle();
  return {pt.x() / 72.0, pt.y() / 72.0, pt.width() / 72.0, pt.height() / 72.0};
}

inline void SavePage(QPdfDocument& doc, int page, const char* name, double dpi = 100) {
  const QSizeF pt = doc.pagePointSize(page);
  QImage image = doc.render(page, QSize(static_cast<int>(pt.width() / 72 * dpi), static_cast<int>(pt.height() / 72 * dpi)));
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  QPainter p(&flat);
  p.drawImage(0, 0, image);
  p.end();
  hv::test::SavePng(flat, name);
}

// A PDF page rendered at `dpi` in pieces made when first needed, so a whole page can be checked
// at 1,200 dpi without holding it all. Qt's clipped rendering places a piece exactly only across
// its full extent, so a row is read from a band as wide as the page and a column from a strip as
// tall as it. The page has no background: it is put on white, so a thin line's edges count.
class RenderedPage {
 public:
  RenderedPage(QPdfDocument& doc, int dpi) : doc_(doc), dpi_(dpi) {
    const QSizeF pt = doc_.pagePointSize(0);
    size_ = QSize(static_cast<int>(std::lround(pt.width() / 72 * dpi_)), static_cast<int>(std::lround(pt.height() / 72 * dpi_)));
  }
  int Dpi() const { return dpi_; }
  // Along a row (x exact) or down a column (y exact).
  int Lightness(int x, int y, bool alongRow) {
    if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height()) return 255;
    if (alongRow) return qGray(Piece(bands_, y / dpi_, QRect(0, y / dpi_ * dpi_, size_.width(), dpi_)).pixel(x, y % dpi_));
    return qGray(Piece(strips_, x / dpi_, QRect(x / dpi_ * dpi_, 0, dpi_, size_.height())).pixel(x % dpi_, y));
  }

 private:
  // Pieces are kept in grey, a few of each kind, so checks that go back and forth between the
  // rows and columns of a sheet render each piece about once.
  static constexpr std::size_t kKeptPieces = 8;
  using Pieces = std::vector<std::pair<int, QImage>>;
  QImage& Piece(Pieces& pieces, int n, const QRect& clip) {
    for (auto& [at, piece] : pieces)
      if (at == n) return piece;
    QPdfDocumentRenderOptions options;
    options.setScaledSize(size_);
    options.setScaledClipRect(clip);
    QImage piece(clip.size(), QImage::Format_RGB32);
    piece.fill(Qt::white);
    QPainter paint(&piece);
    paint.drawImage(0, 0, doc_.render(0, clip.size(), options));
    paint.end();
    if (pieces.size() == kKeptPieces) pieces.erase(pieces.begin());
    pieces.emplace_back(n, piece.convertToFormat(QImage::Format_Grayscale8));
    return pieces.back().second;
  }
  QPdfDocument& doc_;
  int dpi_;
  QSize size_;
  Pieces bands_, strips_;
};

// How far (mm) the middle (darkest pixel) of the frame line nearest to the point lies from it;
// a large value when none is within half a millimetre.
inline double FrameOffsetMm(RenderedPage& page, double xIn, double yIn, bool verticalLine) {
  const int dpi = page.Dpi(), half = dpi / 50;
  const int cx = static_cast<int>(std::lround(xIn * dpi)), cy = static_cast<int>(std::lround(yIn * dpi));
  double best = 1e9;
  int darkest = 200;
  for (int i = -half; i <= half; ++i) {
    const int lightness = verticalLine ? page.Lightness(cx + i, cy, true) : page.Lightness(cx, cy + i, false);
    if (lightness < darkest || (lightness == darkest && std::abs(i) * 25.4 / dpi < best)) {
      darkest = lightness;
      best = std::abs(i) * 25.4 / dpi;
    }
  }
  return best;
}

// Dark pixels of an image, as a mask.
inline QImage InkMask(const QImage& image) {
  QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  QImage mask(rgb.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < rgb.height(); ++y)
    for (int x = 0; x < rgb.width(); ++x) mask.setPixel(x, y, qGray(rgb.pixel(x, y)) < 128 ? 255 : 0);
  return mask;
}

// Ink in `a` with no ink of `b` within one pixel.
inline int InkNotNear(const QImage& a, const QImage& b) {
  int misses = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (qGray(a.pixel(x, y)) == 0) continue;
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) {
          const int xx = x + dx, yy = y + dy;
          near = xx >= 0 && yy >= 0 && xx < b.width() && yy < b.height() && qGray(b.pixel(xx, yy)) != 0;
        }
      misses += near ? 0 : 1;
    }
  return misses;
}

// Two PDFs alike: the same pages of the same sizes, the same text on each, and every
// character's box within `mm` millimetres. The differences found, none when alike.
inline std::vector<std::string> PdfDifferences(QPdfDocument& a, QPdfDocument& b, double mm) {
  std::vector<std::string> out;
  if (a.pageCount() != b.pageCount()) {
    out.push_back("pages " + std::to_string(a.pageCount()) + " and " + std::to_string(b.pageCount()));
    return out;
  }
  const double tolerance = mm / 25.4 * 72;
  for (int page = 0; page < a.pageCount(); ++page) {
    const std::string at = "page " + std::to_string(page + 1) + ": ";
    const QSizeF sa = a.pagePointSize(page), sb = b.pagePointSize(page);
    if (std::abs(sa.width() - sb.width()) > tolerance || std::abs(sa.height() - sb.height()) > tolerance)
      out.push_back(at + "sizes differ");
    const QString ta = a.getAllText(page).text(), tb = b.getAllText(page).text();
    if (ta != tb) {
      out.push_back(at + "texts \"" + ta.toStdString() + "\" and \"" + tb.toStdString() + "\"");
      continue;
    }
    for (int i = 0; i < ta.size(); ++i) {
      if (ta[i].isSpace()) continue;
      const QRectF ra = a.getSelectionAtIndex(page, i, 1).boundingRectangle();
      const QRectF rb = b.getSelectionAtIndex(page, i, 1).boundingRectangle();
      const double off = std::max({std::abs(ra.left() - rb.left()), std::abs(ra.top() - rb.top()),
                                   std::abs(ra.right() - rb.right()), std::abs(ra.bottom() - rb.bottom())});
      if (off > tolerance)
        out.push_back(at + "'" + QString(ta[i]).toStdString() + "' at " + std::to_string(i) + " lies " +
                      std::to_string(off / 72 * 25.4) + " mm apart");
    }
  }
  return out;
}

}  // namespace labels_test
