/*
 * Translates between the plain format values of a rich text stream and Qt's character and block
 * formats, in both directions. What Qt can express goes into its own properties; the rest goes
 * into the user properties, where the reading functions look for it. Reading also rounds, clamps
 * and masks, so that the values it returns stay in the range a stream can state. A property added
 * to one direction needs its counterpart in the other, or it is lost on a round trip.
 */
#include "platform/rtf/RtfFormats.h"

#include <QFont>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {

// Rounds to the nearest twip before clamping: 96 pixels give 1440, and 10.02 pixels (150.3 twips)
// give 150. Both signs are kept, since a first-line indent may be negative.
int ToTwips(double pixels) {
  return static_cast<int>(std::clamp<long>(std::lround(pixels * kTwipsPerPixel), -kMaxTwips, kMaxTwips));
}
double ToPixels(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

bool ParaState::operator==(const ParaState& o) const {
  if (alignment != o.alignment || startIndent != o.startIndent || rightIndent != o.rightIndent ||
      firstIndent != o.firstIndent || tabCount != o.tabCount || bullet != o.bullet)
    return false;
  // Slots from tabCount on are not compared: they may differ between two states that mean the
  // same, which a defaulted comparison would call unequal.
  for (int i = 0; i < tabCount; ++i)
    if (tabs[i] != o.tabs[i] || tabKinds[i] != o.tabKinds[i]) return false;
  return true;
}

QTextCharFormat MakeCharFormat(const CharState& s, const FontKey* font, const ColorEntry& color) {
  // Properties at their default are left out: fewer properties make every later format
  // lookup in the document cheaper, and an absent one reads as the default.
  QTextCharFormat f;
  if (s.bold) f.setFontWeight(QFont::Bold);
  if (s.italic) f.setFontItalic(true);
  if (s.underline) f.setFontUnderline(true);
  if (s.strike) f.setFontStrikeOut(true);
  if (s.protect) f.setProperty(kPropProtected, true);
  // The size is stored even when it is the default, so ReadCharState finds it here whatever
  // default its caller passes.
  f.setFontPointSize(s.halfPoints / 2.0);
  if (font) {
    f.setFontFamilies(QStringList{font->name});
    f.setProperty(kPropCharset, font->charset);
    f.setProperty(kPropPitchAndFamily, font->pitchAndFamily);
  }
  // An automatic colour gets no foreground brush, only the flag that ReadColor tests before it
  // looks at the brush.
  if (color.automatic)
    f.setProperty(kPropAutoColor, true);
  else
    f.setForeground(QColor::fromRgb(color.rgb));
  if (s.position == VerticalPosition::Super)
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
  else if (s.position == VerticalPosition::Sub)
    f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
  if (s.offsetTwips != 0) {
    // The exact twips are kept beside the percentage, because ReadCharState reads only this
    // property. A half point is 10 twips, so 60 twips at 24 half points is 60 * 100 / 240 = 25
    // percent. halfPoints must not be 0 here, as it is the divisor.
    f.setProperty(kPropOffset, s.offsetTwips);
    // Shown as a shift of the baseline, in percent of the font height.
    f.setBaselineOffset(s.offsetTwips * 100.0 / (s.halfPoints * 10.0));
  }
  return f;
}

CharState ReadCharState(const QTextCharFormat& f, int defaultHalfPoints) {
  CharState s;
  // The state knows only bold or not, so DemiBold and heavier weights all count as bold and come
  // back from MakeCharFormat as Bold.
  s.bold = f.fontWeight() >= QFont::DemiBold;
  s.italic = f.fontItalic();
  s.underline = f.fontUnderline();
  s.strike = f.fontStrikeOut();
  s.protect = f.boolProperty(kPropProtected);
  // Half points are the finest step: 10.5 pt becomes 21. A format without a point size takes the
  // caller's default, as does one that rounds to less than 1.
  s.halfPoints = f.hasProperty(QTextFormat::FontPointSize)
                     ? static_cast<int>(std::lround(f.fontPointSize() * 2))
                     : defaultHalfPoints;
  if (s.halfPoints < 1) s.halfPoints = defaultHalfPoints;
  s.halfPoints = std::min(s.halfPoints, kMaxHalfPoints);
  switch (f.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript: s.position = VerticalPosition::Super; break;
    case QTextCharFormat::AlignSubScript: s.position = VerticalPosition::Sub; break;
    default: break;
  }
  // Streams carry the offset in half points.
  s.offsetTwips = std::clamp(static_cast<int>(std::lround(f.intProperty(kPropOffset) / 10.0)),
                             -kMaxHalfPoints, kMaxHalfPoints) * 10;
  return s;
}

QString CleanFontName(const QString& name) {
  QString clean;
  clean.reserve(name.size());
  for (QChar c : name)
    if (c != u';' && c.unicode() >= 0x20) clean += c;
  return clean.trimmed();
}

FontKey ReadFontKey(const QTextCharFormat& f, const FontKey& fallback) {
  QStringList families = f.fontFamilies().toStringList();
  if (families.isEmpty() || families.first().isEmpty()) return fallback;
  // Normalised to what a font table can say, so that a written key reads back as itself.
  FontKey key;
  key.name = CleanFontName(families.first());
  // A name made up only of characters the cleaning drops, such as ";", ends up empty and is
  // treated like a missing one.
  if (key.name.isEmpty()) return fallback;
  key.charset = std::clamp(f.intProperty(kPropCharset), 0, 255);
  int pitchAndFamily = f.intProperty(kPropPitchAndFamily);
  // Family values above the decorative one (0x60 to 0xF0) fall back to "don't care", and bits 2
  // and 3 are dropped: 0x7A becomes 0x02.
  int family = pitchAndFamily & 0xF0;
  key.pitchAndFamily = (family <= kFamilyDecorative ? family : 0) | (pitchAndFamily & 0x03);
  return key;
}

ColorEntry ReadColor(const QTextCharFormat& f) {
  if (f.boolProperty(kPropAutoColor) || !f.hasProperty(QTextFormat::ForegroundBrush)) return {};
  QBrush brush = f.foreground();
  if (brush.style() == Qt::NoBrush) return {};
  // Drops the alpha byte, so 0xFF102030 becomes 0x102030; otherwise equal colours could compare
  // unequal in ColorEntry.
  return {false, brush.color().rgb() & 0xFFFFFFu};
}

QTextBlockFormat MakeBlockFormat(const ParaState& s) {
  QTextBlockFormat f;
  switch (s.alignment) {
    case Alignment::Left: f.setAlignment(Qt::AlignLeft); break;
    case Alignment::Right: f.setAlignment(Qt::AlignRight); break;
    case Alignment::Center: f.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Justify: f.setAlignment(Qt::AlignJustify); break;
  }
  if (s.startIndent) f.setLeftMargin(ToPixels(s.startIndent));
  if (s.rightIndent) f.setRightMargin(ToPixels(s.rightIndent));
  if (s.firstIndent) f.setTextIndent(ToPixels(s.firstIndent));
  if (s.tabCount > 0) {
    QList<QTextOption::Tab> tabs;
    tabs.reserve(s.tabCount);
    for (int i = 0; i < s.tabCount; ++i) {
      QTextOption::TabType type = QTextOption::LeftTab;
      switch (s.tabKinds[i]) {
        case TabKind::Left: break;
        case TabKind::Right: type = QTextOption::RightTab; break;
        case TabKind::Center: type = QTextOption::CenterTab; break;
        case TabKind::Decimal: type = QTextOption::DelimiterTab; break;
      }
      tabs.append(QTextOption::Tab(ToPixels(s.tabs[i]), type,
                                   type == QTextOption::DelimiterTab ? QChar('.') : QChar()));
    }
    f.setTabPositions(tabs);
  }
  return f;
}

ParaState ReadParaState(const QTextBlockFormat& f) {
  ParaState s;
  Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
  // Left is what remains when no test matches, so it needs no branch.
  if (a & Qt::AlignJustify)
    s.alignment = Alignment::Justify;
  else if (a & Qt::AlignHCenter)
    s.alignment = Alignment::Center;
  else if (a & (Qt::AlignRight | Qt::AlignTrailing))
    s.alignment = Alignment::Right;
  s.startIndent = ToTwips(f.leftMargin());
  s.rightIndent = ToTwips(f.rightMargin());
  s.firstIndent = ToTwips(f.textIndent());
  const QList<QTextOption::Tab> tabs = f.tabPositions();
  for (const QTextOption::Tab& tab : tabs) {
    // The arrays hold kMaxTabStops entries, so the check has to come before the write; further
    // tabs are dropped.
    if (s.tabCount == kMaxTabStops) break;
    s.tabs[s.tabCount] = std::max(0, ToTwips(tab.position));
    switch (tab.type) {
      case QTextOption::LeftTab: s.tabKinds[s.tabCount] = TabKind::Left; break;
      case QTextOption::RightTab: s.tabKinds[s.tabCount] = TabKind::Right; break;
      case QTextOption::CenterTab: s.tabKinds[s.tabCount] = TabKind::Center; break;
      case QTextOption::DelimiterTab: s.tabKinds[s.tabCount] = TabKind::Decimal; break;
    }
    ++s.tabCount;
  }
  return s;
}

}  // namespace rtf
