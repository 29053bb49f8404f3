// Text output and measurement over QFont, with metrics that match what is drawn.
#include "platform/win/ByteText.h"
#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sys/CodePage.h"
#include "platform/win/GdiImpl.h"
#include "platform/win/MetaRecords.h"

namespace hv {

// Draws and measures byte strings on a DC through QFont. DcFont supplies the font to both sides,
// so measured widths follow the same font and stretch as the drawn glyphs. Text passes through
// ToQtText, with ExpandTabs for the tabbed calls, and then DrawRun places and paints it. A DC that
// is recording gets a metafile record instead of paint. On printers, GetTextExtentPoint32A
// measures a line first and DrawRun can then reuse that measurement.
QFont DcFont(Dc* d) {
  // Without a selected font, Qt's default is used. The stretch below is a percentage: dpi 300 with
  // dpiY 600 gives 50, which is half-width glyphs.
  QFont font = d->s.font ? d->s.font->Font() : QFont();
  // A device whose rows are finer than its columns: glyphs keep their shape on paper.
  if (d->dpiY > 0 && d->dpiY != d->dpi) font.setStretch(std::clamp(static_cast<int>(std::lround(100.0 * d->dpi / d->dpiY)), 1, 4000));
  return font;
}

namespace {


// A negative count means the text ends at its NUL; any other count is taken as given, in bytes.
int Length(LPCSTR text, int count) {
  if (!text) return 0;
  return count < 0 ? static_cast<int>(std::strlen(text)) : count;
}

// The extra spacing is added after every UTF-16 unit, including the last: three units with
// charExtra 2 add 6.
int Extent(Dc* d, const QFontMetrics& fm, const QString& s) {
  return fm.horizontalAdvance(s) + d->s.charExtra * static_cast<int>(s.size());
}

// Draws one run of text with the DC's alignment, colours and background mode; returns its width.
int DrawRun(Dc* d, QPainter& p, int x, int y, const QString& s, const QRect* opaqueRect, const INT* dx,
            const std::vector<int>* charBytes, bool widthNeeded = true) {
  QFont font = DcFont(d);
  QFontMetrics fm(font);
  // The width has to be settled first, because centring, right alignment and the background fill
  // below all depend on it.
  int width = 0;
  std::vector<int> advances;
  const int escapement = d->s.font ? d->s.font->lf.lfEscapement : 0;
  // A plain run on a window or a bitmap is laid out once per font and text.
  const bool plain = !(dx && charBytes) && !d->s.charExtra && !escapement;
  const ShapedLine* shaped =
      plain && (d->kind == Dc::Kind::Window || d->kind == Dc::Kind::Memory) ? &ShapedText(font, fm, s) : nullptr;
  if (shaped) {
    width = shaped->width;
  } else if (dx && charBytes) {
    // dx holds one advance per byte, so a multi-byte character takes the sum of its bytes'
    // entries. Byte counts {1, 2} with dx {7, 5, 5} give advances 7 and 10 and a width of 17.
    size_t at = 0;
    for (int bytes : *charBytes) {
      int a = 0;
      for (int i = 0; i < bytes; ++i) a += dx[at++];
      advances.push_back(a);
      width += a;
    }
  } else if (const int kept = plain && IsPrinting(d) ? MeasuredPrinterLineWidth(font, s) : -1; kept >= 0) {
    width = kept;  // measured just before, on this printer
  } else if (!widthNeeded) {
    width = 0;  // left-aligned and transparent: the run draws without being measured
  } else {
    width = Extent(d, fm, s);
  }
  UINT align = d->s.textAlign;
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so the full mask is compared first; otherwise centred
  // text would be right-aligned. With x = 100 and width 40, left is 80 centred and 60
  // right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (align & TA_RIGHT) left = x - width;
  int baseline = y + fm.ascent();
  // TA_BASELINE likewise contains TA_BOTTOM. For y = 50, ascent 12 and descent 3, the baseline is
  // 62 by default, 50 for TA_BASELINE and 47 for TA_BOTTOM.
  if ((align & TA_BASELINE) == TA_BASELINE) baseline = y;
  else if (align & TA_BOTTOM) baseline = y - fm.descent();
  int top = baseline - fm.ascent();
  // When the caller passes an opaque rectangle it has already painted the background, so it is not
  // filled again here.
  if (d->s.bkMode == OPAQUE && !opaqueRect) {
    p.fillRect(QRect(left, top, width, fm.ascent() + fm.descent()), ToColor(d, d->s.bkColor));
  }
  UsePainterFont(p, font);
  p.setPen(ToColor(d, d->s.textColor));
  if (escapement) {
    p.save();
    // Moving the origin to x, y and back makes the run turn about its reference point. Escapement
    // counts tenths of a degree anticlockwise while Qt turns clockwise, so 900 becomes -90 and the
    // text runs upwards.
    p.translate(x, y);
    p.rotate(-escapement / 10.0);
    p.translate(-x, -y);
  }
  // Custom spacing forces drawing character by character. Explicit advances take precedence, and
  // charExtra is then left out, just as it was left out of the width.
  if (!advances.empty() || d->s.charExtra) {
    int pos = left;
    int i = 0;
    for (QChar c : s) {
      p.drawText(QPoint(pos, baseline), QString(c));
      pos += advances.empty() ? fm.horizontalAdvance(c) + d->s.charExtra : advances[static_cast<size_t>(i)];
      ++i;
    }
  } else if (shaped) {
    // Static text is positioned by its top left corner, unlike drawText, which takes the baseline.
    p.drawStaticText(QPoint(left, top), shaped->text);
  } else if (!(plain && IsPrinting(d) && DrawMeasuredPrinterLine(p, font, s, left, baseline))) {
    p.drawText(QPoint(left, baseline), s);
  }
  if (escapement) p.restore();
  return width;
}

std::vector<int> CharByteCounts(LPCSTR text, int len) {
  std::vector<int> counts;
  int at = 0;
  while (at < len) {
    int n = static_cast<int>(sys::CharLength(CP_ACP, text + at, static_cast<size_t>(len - at)));
    // Counting at least one byte keeps the loop moving when no character length can be determined.
    if (n <= 0) n = 1;
    counts.push_back(n);
    at += n;
  }
  return counts;
}

}  // namespace

QString ToQtText(LPCSTR text, int len) {
  if (!text || len <= 0) return QString();
  // UTF-8 bytes are decoded directly; any other active code page is converted to UTF-8 first.
  if (sys::ActiveCodePage() == CP_UTF8) return hv::BytesToQt(std::string_view(text, static_cast<size_t>(len)));
  std::string utf8 = sys::ConvertText(CP_ACP, CP_UTF8, std::string_view(text, static_cast<size_t>(len)));
  return QString::fromStdString(utf8);
}

// Expands tabs for DrawText and TabbedTextOut: every stop, then repeats of the last interval.
QString ExpandTabs(Dc* d, const QString& s, int origin, int count, const INT* stops, int* width) {
  QFontMetrics fm(DcFont(d));
  int defaultStop = 8 * fm.averageCharWidth();
  QString out;
  int x = 0;
  for (QChar c : s) {
    if (c != '\t') {
      out += c;
      x += fm.horizontalAdvance(c);
      continue;
    }
    int next = 0;
    if (count <= 0 || !stops) {
      // A tab on a stop moves on to the next one: with stops every 56, x = 56 gives 112 and x = 60
      // also gives 112. The divisor is at least 1 to avoid dividing by zero.
      next = ((x / std::max(defaultStop, 1)) + 1) * defaultStop;
    } else {
      int last = 0;
      for (int i = 0; i < count; ++i) {
        last = stops[i] - origin;
        if (last > x) {
          next = last;
          break;
        }
      }
      // A stop that was found lies beyond x and so is above zero; zero therefore means the list is
      // used up.
      if (!next) {
        // The last interval repeats. With origin 0, stops {40, 100} and x = 130, the step is 60
        // and next is 100 + (30 / 60 + 1) * 60 = 160. Repeated or descending stops give a step of
        // 1, keeping the division valid.
        int step = count == 1 ? stops[0] : stops[count - 1] - stops[count - 2];
        step = std::max(step, 1);
        next = last + ((x - last) / step + 1) * step;
      }
    }
    while (x < next) {
      out += QChar(0x2009);  // thin space steps towards the stop
      // Spaces are whole, so x may end slightly past the stop; the returned width includes that.
      // Advancing by at least 1 guarantees the loop ends.
      x += std::max(fm.horizontalAdvance(QChar(0x2009)), 1);
    }
  }
  if (width) *width = x;
  return out;
}

}  // namespace hv

using namespace hv;

// A negative count becomes 0, so no characters are drawn.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(std::max(count, 0)), nullptr);
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const INT* dx) {
  Dc* d = FindDc(dc);
  if (!d) return FALSE;
  int len = text ? static_cast<int>(count) : 0;
  // Recording returns before any painting and before the current position is read or moved.
  if (d->recording) return RecordExtTextOut(d, x, y, options, rc, text, len, dx);
  QString s = ToQtText(text, len);
  bool updateCp = d->s.textAlign & TA_UPDATECP;
  // With TA_UPDATECP the x and y arguments are ignored and the run starts at the DC's current
  // position.
  if (updateCp) x = d->s.current.x(), y = d->s.current.y();
  DcPainter dp(d);
  // An Info DC that cannot be painted on still reports success.
  if (!dp.ok()) return d->kind == Dc::Kind::Info;
  QPainter& p = dp.p();
  QRect r;
  if (rc) r = QRect(QPoint(rc->left, rc->top), QPoint(rc->right - 1, rc->bottom - 1));
  if (rc && (options & ETO_OPAQUE)) p.fillRect(r, ToColor(d, d->s.bkColor));
  if (rc && (options & ETO_CLIPPED)) dp.IntersectClip(r);
  // The rectangle fill comes before this test, so an empty string with ETO_OPAQUE still paints its
  // rectangle.
  if (s.isEmpty()) return TRUE;
  std::vector<int> bytes = CharByteCounts(text, len);
  // The width places the run and moves the current position; a left-aligned transparent run
  // that keeps the position needs none.
  const bool widthNeeded = updateCp || (d->s.textAlign & (TA_CENTER | TA_RIGHT)) || d->s.bkMode == OPAQUE;
  int width = DrawRun(d, p, x, y, s, (rc && (options & ETO_OPAQUE)) ? &r : nullptr, dx, dx ? &bytes : nullptr,
                      widthNeeded);
  if (updateCp) {
    UINT align = d->s.textAlign;
    // Left-aligned text moves the position right by its width, right-aligned text moves it left,
    // and centred text leaves it alone: from 100 with width 40, that is 140, 60 or 100.
    if ((align & TA_CENTER) != TA_CENTER) d->s.current.rx() += (align & TA_RIGHT) ? -width : width;
  }
  return TRUE;
}

LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int tabs, const INT* stops, int origin) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  int width = 0;
  // Tabs are expanded even while recording, because the return value needs the width; the record
  // itself receives the original text.
  QString s = ExpandTabs(d, ToQtText(text, Length(text, count)), origin - x, tabs, stops, &width);
  if (d->recording) {
    RecordTabbedTextOut(d, x, y, text, Length(text, count), tabs, stops, origin);
  } else {
    DcPainter dp(d);
    if (!dp.ok()) return 0;
    DrawRun(d, dp.p(), x, y, s, nullptr, nullptr, nullptr);
  }
  QFontMetrics fm(DcFont(d));
  // Width goes in the low word and height in the high word, each cut to 16 bits. Failure returns
  // 0.
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(fm.ascent() + fm.descent())));
}

DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int tabs, const INT* stops) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  int width = 0;
  ExpandTabs(d, ToQtText(text, Length(text, count)), 0, tabs, stops, &width);
  QFontMetrics fm(DcFont(d));
  return MAKELONG(static_cast<WORD>(width), static_cast<WORD>(fm.ascent() + fm.descent()));
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  Dc* d = FindDc(dc);
  if (!d || !size || count < 0) return FALSE;
  const QFont font = DcFont(d);
  QFontMetrics fm(font);
  if (IsPrinting(d)) {
    // Printed texts are mostly measured just before they are drawn: shaped once for both.
    const QString s = ToQtText(text, count);
    size->cx = (s.isEmpty() ? 0 : MeasurePrinterLine(font, s)) + d->s.charExtra * static_cast<int>(s.size());
  } else {
    size->cx = Extent(d, fm, ToQtText(text, count));
  }
  // The height comes from the font alone, so empty text has zero width but still a full line
  // height.
  size->cy = fm.ascent() + fm.descent();
  return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32A(dc, text, count, size);
}

// Walks the text by character but reports by byte: every byte of a character gets the running
// width at that character's end, and fit counts bytes, so it never splits a character. With three
// one-byte characters 10 wide and maxExtent 25, dx is {10, 20, 30}, fit is 2 and the size covers
// all 30.
BOOL GetTextExtentExPointA(HDC dc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  Dc* d = FindDc(dc);
  if (!d || count < 0 || (count && !text)) return FALSE;
  const QFont font = DcFont(d);
  QFontMetrics fm(font);
  std::vector<int> bytes = CharByteCounts(text, count);
  int at = 0, x = 0, fitted = 0;
  bool full = false;
  for (int n : bytes) {
    x += CharBytesAdvance(font, fm, text + at, n) + d->s.charExtra;
    for (int i = 0; i < n; ++i) {
      if (dx) dx[at + i] = x;
    }
    at += n;
    // A negative maxExtent means no limit. Once one character overflows, full stays set, so
    // nothing after it can count as fitting.
    if (!full && (maxExtent < 0 || x <= maxExtent)) fitted = at;
    else full = true;
  }
  if (fit) *fit = fitted;
  if (size) *size = SIZE{x, fm.ascent() + fm.descent()};
  return TRUE;
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRIC tm) {
  Dc* d = FindDc(dc);
  if (!d || !tm) return FALSE;
  QFont font = DcFont(d);
  QFontMetrics fm(font);
  LOGFONTA lf = d->s.font ? d->s.font->lf : LOGFONTA{};
  *tm = TEXTMETRICA{};
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = fm.ascent() + fm.descent();
  // Internal leading is the line height beyond the font's pixel size: height 20 with size 16 gives
  // 4, and a negative difference becomes 0.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - font.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  // The aspect values, character range, default and break characters are constants, whatever the
  // device or font.
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = lf.lfItalic;
  tm->tmUnderlined = lf.lfUnderline;
  tm->tmStruckOut = lf.lfStrikeOut;
  bool fixed = QFontInfo(font).fixedPitch();
  // As documented, the bit is set for a variable-pitch font.
  tm->tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE | (lf.lfPitchAndFamily & 0xF0));
  tm->tmCharSet = lf.lfCharSet;
  return TRUE;
}

int GetTextFaceA(HDC dc, int count, LPSTR face) {
  Dc* d = FindDc(dc);
  if (!d) return 0;
  std::string name = d->s.font ? std::string(d->s.font->lf.lfFaceName) : std::string();
  // With no face name selected, the family Qt actually resolved is reported.
  if (name.empty()) name = QFontInfo(DcFont(d)).family().toStdString();
  // A null buffer asks for the required size including the terminator: "Arial" gives 6.
  if (!face) return static_cast<int>(name.size() + 1);
  return CopyOut(name, face, count);
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths) {
  Dc* d = FindDc(dc);
  if (!d || !widths || last < first) return FALSE;
  QFontMetrics fm(DcFont(d));
  // The array is indexed from first, so the caller must provide last - first + 1 entries: 65 to 67
  // fills three.
  for (UINT c = first; c <= last; ++c) widths[c - first] = fm.horizontalAdvance(QChar(static_cast<char16_t>(c)));
  return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths) { return GetCharWidthA(dc, first, last, widths); }
