#include "platform/win/RichEditFormats.h"

#include <QColor>
#include <QFont>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/rtf/RtfFormats.h"
#include "platform/win/WindowImpl.h"

namespace hv {

namespace {

constexpr double kTwipsPerPoint = 20.0;

LONG ToTwips(double pixels) { return static_cast<LONG>(std::lround(pixels * rtf::kTwipsPerPixel)); }
double ToPixels(LONG twips) { return twips / rtf::kTwipsPerPixel; }

QString FaceOf(const QTextCharFormat& f) {
  QStringList families = f.fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

COLORREF ColorOf(const QTextCharFormat& f) {
  QColor c = f.foreground().color();
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

bool IsAutoColor(const QTextCharFormat& f) {
  return f.boolProperty(rtf::kPropAutoColor) || !f.hasProperty(QTextFormat::ForegroundBrush) ||
         f.foreground().style() == Qt::NoBrush;
}

}  // namespace

void MergeCharFormat(const CHARFORMATA& cf, QTextCharFormat& f) {
  const DWORD m = cf.dwMask;
  const DWORD e = cf.dwEffects;
  if (m & CFM_BOLD) f.setFontWeight((e & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (m & CFM_ITALIC) f.setFontItalic(e & CFE_ITALIC);
  if (m & CFM_UNDERLINE) f.setFontUnderline(e & CFE_UNDERLINE);
  if (m & CFM_STRIKEOUT) f.setFontStrikeOut(e & CFE_STRIKEOUT);
  if (m & CFM_PROTECTED) {
    if (e & CFE_PROTECTED)
      f.setProperty(rtf::kPropProtected, true);
    else
      f.clearProperty(rtf::kPropProtected);
  }
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(cf.yHeight / kTwipsPerPoint);
  if (m & CFM_OFFSET) {
    if (cf.yOffset != 0) {
      f.setProperty(rtf::kPropOffset, static_cast<int>(cf.yOffset));
      double height = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() * kTwipsPerPoint : 240.0;
      f.setBaselineOffset(cf.yOffset * 100.0 / height);
    } else {
      f.clearProperty(rtf::kPropOffset);
      f.clearProperty(QTextFormat::TextBaselineOffset);
    }
  }
  if (m & CFM_COLOR) {
    if (e & CFE_AUTOCOLOR) {
      f.setProperty(rtf::kPropAutoColor, true);
      f.clearForeground();
    } else {
      // Set, not cleared: a cleared property would leave the text's automatic colour in place
      // when the change is merged into it.
      f.setProperty(rtf::kPropAutoColor, false);
      f.setForeground(QColor(GetRValue(cf.crTextColor), GetGValue(cf.crTextColor), GetBValue(cf.crTextColor)));
    }
  }
  if (m & CFM_FACE) {
    std::size_t len = strnlen(cf.szFaceName, LF_FACESIZE);
    f.setFontFamilies({ToQt(cf.szFaceName, static_cast<int>(len))});
    f.setProperty(rtf::kPropPitchAndFamily, static_cast<int>(cf.bPitchAndFamily));
  }
  if (m & CFM_CHARSET) f.setProperty(rtf::kPropCharset, static_cast<int>(cf.bCharSet));
}

void FillCharFormat(const QTextCharFormat& f, CHARFORMATA& cf) {
  cf.dwMask = CFM_ALL;
  cf.dwEffects = 0;
  if (f.fontWeight() >= QFont::DemiBold) cf.dwEffects |= CFE_BOLD;
  if (f.fontItalic()) cf.dwEffects |= CFE_ITALIC;
  if (f.fontUnderline()) cf.dwEffects |= CFE_UNDERLINE;
  if (f.fontStrikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
  if (f.boolProperty(rtf::kPropProtected)) cf.dwEffects |= CFE_PROTECTED;
  if (IsAutoColor(f)) cf.dwEffects |= CFE_AUTOCOLOR;
  double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : rtf::kDefaultHalfPoints / 2.0;
  cf.yHeight = static_cast<LONG>(std::lround(points * kTwipsPerPoint));
  cf.yOffset = f.intProperty(rtf::kPropOffset);
  cf.crTextColor = IsAutoColor(f) ? 0 : ColorOf(f);
  cf.bCharSet = static_cast<BYTE>(f.intProperty(rtf::kPropCharset));
  cf.bPitchAndFamily = static_cast<BYTE>(f.intProperty(rtf::kPropPitchAndFamily));
  std::string face = FromQt(FaceOf(f));
  // Cut at a character boundary so that the name stays valid text.
  std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  while (n > 0 && n < face.size() && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
  std::memcpy(cf.szFaceName, face.data(), n);
  cf.szFaceName[n] = '\0';
}

DWORD AgreeingCharFields(const QTextCharFormat& a, const QTextCharFormat& b) {
  CHARFORMATA x{};
  CHARFORMATA y{};
  FillCharFormat(a, x);
  FillCharFormat(b, y);
  DWORD agree = 0;
  const DWORD effects = x.dwEffects ^ y.dwEffects;
  for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED})
    if (!(effects & bit)) agree |= bit;  // each effect shares its mask bit
  if (x.yHeight == y.yHeight) agree |= CFM_SIZE;
  if (x.yOffset == y.yOffset) agree |= CFM_OFFSET;
  if (!(effects & CFE_AUTOCOLOR) && x.crTextColor == y.crTextColor) agree |= CFM_COLOR;
  if (std::strcmp(x.szFaceName, y.szFaceName) == 0 && x.bPitchAndFamily == y.bPitchAndFamily) agree |= CFM_FACE;
  if (x.bCharSet == y.bCharSet) agree |= CFM_CHARSET;
  return agree;
}

void MergeParaFormat(const PARAFORMAT& pf, QTextBlockFormat& f, bool& bullet) {
  const DWORD m = pf.dwMask;
  // The first line starts at start; the others at start + offset. Qt keeps the margin of the
  // other lines and the first line's indent relative to it.
  LONG start = ToTwips(f.leftMargin() + f.textIndent());
  LONG offset = ToTwips(-f.textIndent());
  if (m & PFM_STARTINDENT) start = pf.dxStartIndent;
  if (m & PFM_OFFSETINDENT) start += pf.dxStartIndent;
  if (m & PFM_OFFSET) offset = pf.dxOffset;
  if (m & (PFM_STARTINDENT | PFM_OFFSETINDENT | PFM_OFFSET)) {
    f.setLeftMargin(ToPixels(start + offset));
    f.setTextIndent(ToPixels(-offset));
  }
  if (m & PFM_RIGHTINDENT) f.setRightMargin(ToPixels(pf.dxRightIndent));
  if (m & PFM_ALIGNMENT) {
    switch (pf.wAlignment) {
      case PFA_RIGHT: f.setAlignment(Qt::AlignRight); break;
      case PFA_CENTER: f.setAlignment(Qt::AlignHCenter); break;
      default: f.setAlignment(Qt::AlignLeft); break;
    }
  }
  if (m & PFM_TABSTOPS) {
    QList<QTextOption::Tab> tabs;
    int count = std::clamp<int>(pf.cTabCount, 0, MAX_TAB_STOPS);
    for (int i = 0; i < count; ++i) {
      // Low 24 bits: position; high 8 bits: kind (0 left, 1 centre, 2 right, 3 decimal).
      LONG pos = pf.rgxTabs[i] & 0x00FFFFFF;
      QTextOption::TabType type = QTextOption::LeftTab;
      switch ((static_cast<DWORD>(pf.rgxTabs[i]) >> 24) & 0xFF) {
        case 1: type = QTextOption::CenterTab; break;
        case 2: type = QTextOption::RightTab; break;
        case 3: type = QTextOption::DelimiterTab; break;
        default: break;
      }
      tabs.append(QTextOption::Tab(ToPixels(pos), type, type == QTextOption::DelimiterTab ? QChar('.') : QChar()));
    }
    f.setTabPositions(tabs);
  }
  if (m & PFM_NUMBERING) bullet = pf.wNumbering == PFN_BULLET;
}

void FillParaFormat(const QTextBlockFormat& f, bool bullet, PARAFORMAT& pf) {
  pf.dwMask = PFM_ALL;
  pf.wNumbering = bullet ? PFN_BULLET : 0;
  pf.wReserved = 0;
  pf.dxStartIndent = ToTwips(f.leftMargin() + f.textIndent());
  pf.dxOffset = ToTwips(-f.textIndent());
  pf.dxRightIndent = ToTwips(f.rightMargin());
  Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
  pf.wAlignment = (a & Qt::AlignHCenter) ? PFA_CENTER : (a & Qt::AlignRight) ? PFA_RIGHT : PFA_LEFT;
  const QList<QTextOption::Tab> tabs = f.tabPositions();
  pf.cTabCount = static_cast<SHORT>(std::min<qsizetype>(tabs.size(), MAX_TAB_STOPS));
  for (int i = 0; i < pf.cTabCount; ++i) {
    DWORD kind = 0;
    switch (tabs[i].type) {
      case QTextOption::CenterTab: kind = 1; break;
      case QTextOption::RightTab: kind = 2; break;
      case QTextOption::DelimiterTab: kind = 3; break;
      default: break;
    }
    pf.rgxTabs[i] = static_cast<LONG>((kind << 24) | (static_cast<DWORD>(ToTwips(tabs[i].position)) & 0x00FFFFFF));
  }
  for (int i = pf.cTabCount; i < MAX_TAB_STOPS; ++i) pf.rgxTabs[i] = 0;
}

}  // namespace hv
