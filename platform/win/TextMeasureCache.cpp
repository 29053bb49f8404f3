// Kept text measurements: the advances of single characters per font, and on printers the
// shaping of a measured line for the drawing that follows it.
#include <QCoreApplication>
#include <QHash>
#include <QTextLayout>
#include <array>
#include <memory>
#include <vector>

#include "platform/sys/CodePage.h"
#include "platform/win/GdiImpl.h"

namespace hv {

QString ToQtText(LPCSTR text, int len);

namespace {

// Per font: what QFontMetrics answers for one character, asked once.
struct FontAdvances {
  QFont font;
  UINT codePage = 0;
  std::array<int, 256> qchar;      // horizontalAdvance(QChar) of U+0000 to U+00FF; -1 not yet asked
  std::array<int, 256> oneByte;    // horizontalAdvance(QString) of a one-byte character
  QHash<quint32, int> multiByte;   // the same for a character of two to four bytes
  QHash<char16_t, int> otherQChar;
};

std::vector<std::unique_ptr<FontAdvances>>& AdvanceTables() {
  static std::vector<std::unique_ptr<FontAdvances>> tables;
  return tables;
}

FontAdvances& AdvancesOf(const QFont& font) {
  auto& tables = AdvanceTables();
  for (auto& t : tables)
    if (t->font == font) return *t;  // the same font shares its data: a pointer compare
  if (tables.size() >= 64) tables.clear();
  auto t = std::make_unique<FontAdvances>();
  t->font = font;
  t->qchar.fill(-1);
  t->oneByte.fill(-1);
  tables.push_back(std::move(t));
  return *tables.back();
}

// Lines measured last on printers, newest at the back.
struct MeasuredLine {
  QFont font;
  QString text;
  std::unique_ptr<QTextLayout> layout;
  int width = 0;
};

std::vector<MeasuredLine>& MeasuredLines() {
  static std::vector<MeasuredLine> lines;
  static const bool cleared = [] {
    // Laid-out lines refer to font engines that go with the application object.
    qAddPostRoutine([] { MeasuredLines().clear(); });
    return true;
  }();
  (void)cleared;
  return lines;
}

}  // namespace

namespace {

int CharAdvanceIn(FontAdvances& t, const QFontMetrics& fm, QChar c) {
  if (c.unicode() < 256) {
    int& a = t.qchar[c.unicode()];
    if (a < 0) a = fm.horizontalAdvance(c);
    return a;
  }
  auto it = t.otherQChar.constFind(c.unicode());
  if (it != t.otherQChar.constEnd()) return *it;
  const int a = fm.horizontalAdvance(c);
  if (t.otherQChar.size() < 4096) t.otherQChar.insert(c.unicode(), a);
  return a;
}

}  // namespace

int CharAdvance(const QFont& font, const QFontMetrics& fm, QChar c) { return CharAdvanceIn(AdvancesOf(font), fm, c); }

int FitBound(const QFont& font, const QFontMetrics& fm, const QString& s, int room) {
  // Whole characters side by side, plus an average character for any kerning that widens: a
  // line under this bound fits without being shaped for its width.
  FontAdvances& t = AdvancesOf(font);
  int bound = fm.averageCharWidth();
  for (QChar c : s) {
    if (c.isSurrogate() || c.unicode() >= 0x0300) return -1;  // combining marks, scripts that shape
    bound += CharAdvanceIn(t, fm, c);
    if (bound > room) return -1;
  }
  return bound;
}

int CharBytesAdvance(const QFont& font, const QFontMetrics& fm, const char* bytes, int n) {
  FontAdvances& t = AdvancesOf(font);
  const UINT cp = sys::ActiveCodePage();
  if (t.codePage != cp) {  // the bytes name other characters now
    t.codePage = cp;
    t.oneByte.fill(-1);
    t.multiByte.clear();
  }
  if (n == 1) {
    int& a = t.oneByte[static_cast<unsigned char>(bytes[0])];
    if (a < 0) a = fm.horizontalAdvance(ToQtText(bytes, 1));
    return a;
  }
  if (n < 1 || n > 4) return fm.horizontalAdvance(ToQtText(bytes, n));
  quint32 key = static_cast<quint32>(n);  // the length keeps "\x00A" apart from "A"
  for (int i = 0; i < n; ++i) key = key * 257u + static_cast<unsigned char>(bytes[i]) + 1u;
  auto it = t.multiByte.constFind(key);
  if (it != t.multiByte.constEnd()) return *it;
  const int a = fm.horizontalAdvance(ToQtText(bytes, n));
  if (t.multiByte.size() < 4096) t.multiByte.insert(key, a);
  return a;
}

int MeasurePrinterLine(const QFont& font, const QString& text) {
  auto& lines = MeasuredLines();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->text == text && it->font == font) return it->width;
  MeasuredLine m;
  m.font = font;
  m.text = text;
  m.layout = std::make_unique<QTextLayout>(text, font);
  m.layout->setCacheEnabled(true);
  m.layout->beginLayout();
  QTextLine line = m.layout->createLine();
  m.layout->endLayout();
  // The same advance QFontMetrics::horizontalAdvance gives, from the one shaping.
  m.width = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
  if (lines.size() >= 8) lines.erase(lines.begin());
  lines.push_back(std::move(m));
  return lines.back().width;
}

namespace {

const MeasuredLine* FindMeasured(const QFont& font, const QString& text) {
  const auto& lines = MeasuredLines();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->text == text && it->font == font) return &*it;
  return nullptr;
}

}  // namespace

int MeasuredPrinterLineWidth(const QFont& font, const QString& text) {
  const MeasuredLine* m = FindMeasured(font, text);
  return m ? m->width : -1;
}

bool DrawMeasuredPrinterLine(QPainter& p, const QFont& font, const QString& text, int x, int baseline) {
  // A tab is placed apart from the painter's own text drawing: such lines draw as they are.
  if (text.contains(QLatin1Char('\t'))) return false;
  const MeasuredLine* m = FindMeasured(font, text);
  if (!m) return false;
  QTextLine line = m->layout->lineAt(0);
  if (!line.isValid()) return false;
  line.draw(&p, QPointF(x, baseline - line.ascent()));
  return true;
}

}  // namespace hv
