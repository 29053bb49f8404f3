// DrawText: lines, word breaks, prefixes, ellipses and alignment in a rectangle.
#include <QFontMetrics>
#include <QCoreApplication>
#include <QHash>
#include <QStaticText>
#include <cstring>

#include "platform/win/GdiImpl.h"
#include "platform/win/MetaRecords.h"

namespace hv {

// Shaping a line is the dear part of drawing text, and lists draw the same short texts on
// every repaint (the card index, the letter slider): on windows and memory bitmaps, widths and
// laid-out lines are kept per font and text. Printers lay out for their own resolution.
using ShapedCache = QHash<QFont, QHash<QString, ShapedLine>>;
ShapedCache& TheShapedCache() {
  static ShapedCache cache;
  static const bool cleared = [] {
    // The laid-out lines refer to font engines that go with the application object.
    qAddPostRoutine([] { TheShapedCache().clear(); });
    return true;
  }();
  (void)cleared;
  return cache;
}

const ShapedLine& ShapedText(const QFont& font, const QFontMetrics& fm, const QString& s) {
  ShapedCache& cache = TheShapedCache();
  static qsizetype kept = 0;
  QHash<QString, ShapedLine>& lines = cache[font];
  if (auto it = lines.constFind(s); it != lines.constEnd()) return *it;
  if (kept >= 4096) {  // bounded: a new page of texts starts again
    cache.clear();
    kept = 0;
    return ShapedText(font, fm, s);
  }
  ++kept;
  ShapedLine line;
  line.width = fm.horizontalAdvance(s);
  line.text.setText(s);
  line.text.setTextFormat(Qt::PlainText);
  line.text.setPerformanceHint(QStaticText::AggressiveCaching);
  line.text.prepare(QTransform(), font);
  return *lines.insert(s, line);
}

QString ToQtText(LPCSTR text, int len);
QString ExpandTabs(Dc* d, const QString& s, int origin, int count, const INT* stops, int* width);
}

using namespace hv;

namespace {

struct Line {
  QString text;
  int underline = -1;  // index of the mnemonic character
};

// '&' marks the next character as the mnemonic; "&&" is one '&'.
Line StripPrefix(const QString& s, bool noPrefix) {
  Line line;
  if (noPrefix) {
    line.text = s;
    return line;
  }
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && line.underline < 0) line.underline = static_cast<int>(line.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    line.text += s[i];
  }
  return line;
}

// `measured` takes the width of the text returned when it is the text as given (-1 otherwise),
// so that a line that fits is measured once.
QString Elide(const QFontMetrics& fm, const QString& s, int width, UINT format, int* measured = nullptr) {
  const int whole = fm.horizontalAdvance(s);
  if (measured) *measured = -1;
  if (whole <= width) {
    if (measured) *measured = whole;
    return s;
  }
  if (format & DT_PATH_ELLIPSIS) {
    int slash = static_cast<int>(std::max(s.lastIndexOf('\\'), s.lastIndexOf('/')));
    if (slash > 0) {
      QString tail = s.mid(slash);
      QString head = fm.elidedText(s.left(slash), Qt::ElideRight, std::max(0, width - fm.horizontalAdvance(tail)));
      return head + tail;
    }
  }
  return fm.elidedText(s, Qt::ElideRight, width);
}

std::vector<QString> WrapLine(const QFontMetrics& fm, const QString& s, int width) {
  std::vector<QString> out;
  QString current;
  int i = 0;
  while (i < s.size()) {
    int j = i;
    while (j < s.size() && s[j] != ' ') ++j;
    while (j < s.size() && s[j] == ' ') ++j;
    QString word = s.mid(i, j - i);
    QString trial = current + word;
    if (!current.isEmpty() && fm.horizontalAdvance(trial.trimmed()) > width) {
      out.push_back(current);
      current = word;
    } else {
      current = trial;
    }
    i = j;
  }
  out.push_back(current);
  for (auto& l : out) {
    while (l.endsWith(' ')) l.chop(1);
  }
  return out;
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rc, UINT format) {
  Dc* d = FindDc(dc);
  if (!d || !rc || !text) return 0;
  int len = count < 0 ? static_cast<int>(std::strlen(text)) : count;
  QString s = ToQtText(text, len);
  QFont font = DcFont(d);
  QFontMetrics fm(font);
  int lineHeight = fm.ascent() + fm.descent() + ((format & DT_EXTERNALLEADING) ? std::max(0, fm.leading()) : 0);
  int width = rc->right - rc->left;
  if (format & DT_EXPANDTABS) {
    int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
    INT stop = tabChars * fm.averageCharWidth();
    s = ExpandTabs(d, s, 0, 1, &stop, nullptr);
  }
  std::vector<QString> raw;
  if (format & DT_SINGLELINE) {
    QString one = s;
    one.replace('\r', ' ').replace('\n', ' ');
    raw.push_back(one);
  } else {
    QString t = s;
    t.replace("\r\n", "\n").replace('\r', '\n');
    for (const QString& part : t.split('\n')) {
      if ((format & DT_WORDBREAK) && width > 0) {
        for (auto& w : WrapLine(fm, part, width)) raw.push_back(w);
      } else {
        raw.push_back(part);
      }
    }
  }
  const bool cacheable = d->kind == Dc::Kind::Window || d->kind == Dc::Kind::Memory;
  const bool printing = IsPrinting(d);  // a line measured just before keeps its width and shaping
  std::vector<Line> lines;
  std::vector<int> widths;  // each line measured once
  int widest = 0;
  // On printers a line's width matters only to align it, fill behind it, elide it or report it;
  // otherwise a line surely inside the box draws without being measured (shaping is the dear part).
  const bool widthUnused = !cacheable && !(format & (DT_CENTER | DT_RIGHT | DT_CALCRECT | DT_END_ELLIPSIS |
                                                     DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) &&
                           d->s.bkMode != OPAQUE;
  for (auto& r : raw) {
    Line l = StripPrefix(r, format & DT_NOPREFIX);
    int measured = cacheable ? ShapedText(font, fm, l.text).width : printing ? MeasuredPrinterLineWidth(font, l.text) : -1;
    if (widthUnused && l.underline < 0 && measured < 0) measured = FitBound(font, fm, l.text, width);
    if (printing && measured < 0) measured = MeasurePrinterLine(font, l.text);  // shaped once, drawn from it
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && !(measured >= 0 && measured <= width)) {
      l.text = Elide(fm, l.text, width, format, &measured);
    }
    widths.push_back(measured >= 0 ? measured : fm.horizontalAdvance(l.text));
    widest = std::max(widest, widths.back());
    lines.push_back(l);
  }
  int total = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    rc->right = rc->left + widest;
    rc->bottom = rc->top + total;
    return total;
  }
  int y = rc->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rc->top + (rc->bottom - rc->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rc->bottom - lineHeight;
  }
  if (d->recording) {
    MetaRecordWriter(META_DRAWTEXT).Ints({rc->left, rc->top, rc->right, rc->bottom, static_cast<int>(format)}).Bytes(text, static_cast<size_t>(len)).Into(d);
    return total;
  }
  DcPainter dp(d);
  if (!dp.ok()) return d->kind == Dc::Kind::Info ? total : 0;
  QPainter& p = dp.p();
  QRect box(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1));
  bool clipped = false;  // a line that stays inside the box needs no clip (printers record each one)
  UsePainterFont(p, font);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    int w = widths[i];
    int x = rc->left;
    if (format & DT_CENTER) x = rc->left + (width - w) / 2;
    else if (format & DT_RIGHT) x = rc->right - w;
    if (!(format & DT_NOCLIP) && !clipped && !box.contains(QRect(x, y, std::max(w, 1), std::max(lineHeight, 1)))) {
      dp.IntersectClip(box);
      clipped = true;
    }
    if (d->s.bkMode == OPAQUE) p.fillRect(QRect(x, y, w, lineHeight), ToColor(d, d->s.bkColor));
    p.setPen(ToColor(d, d->s.textColor));
    if (cacheable && p.transform().type() <= QTransform::TxTranslate) {
      p.drawStaticText(QPoint(x, y), ShapedText(font, fm, l.text).text);
    } else if (!(printing && DrawMeasuredPrinterLine(p, font, l.text, x, y + fm.ascent()))) {
      p.drawText(QPoint(x, y + fm.ascent()), l.text);
    }
    if (l.underline >= 0 && l.underline < l.text.size()) {
      int ux = x + fm.horizontalAdvance(l.text.left(l.underline));
      int uw = fm.horizontalAdvance(l.text[l.underline]);
      p.fillRect(QRect(ux, y + fm.ascent() + 1, uw, 1), ToColor(d, d->s.textColor));
    }
    y += lineHeight;
  }
  return total;
}
