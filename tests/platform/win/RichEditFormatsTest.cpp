// CHARFORMAT and PARAFORMAT set through the rich edit control come back as they were set, and
// land on the text format properties the rich text codec writes.
#include "platform/win/RichEditFormats.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/rtf/RtfFormats.h"

namespace {

TEST(RichEditFormats, CharFormatRoundTrips) {
  CHARFORMATA in{};
  in.cbSize = sizeof in;
  in.dwMask = CFM_ALL;
  in.dwEffects = CFE_BOLD | CFE_UNDERLINE | CFE_PROTECTED;
  in.yHeight = 280;
  in.yOffset = -60;
  in.crTextColor = RGB(10, 20, 30);
  in.bCharSet = 128;
  in.bPitchAndFamily = 0x31;
  std::strcpy(in.szFaceName, "Courier New");
  QTextCharFormat f;
  hv::MergeCharFormat(in, f);
  EXPECT_TRUE(f.boolProperty(rtf::kPropProtected));
  EXPECT_EQ(f.intProperty(rtf::kPropCharset), 128);
  EXPECT_EQ(f.intProperty(rtf::kPropOffset), -60);
  EXPECT_DOUBLE_EQ(f.fontPointSize(), 14);
  CHARFORMATA out{};
  hv::FillCharFormat(f, out);
  EXPECT_EQ(out.dwMask, static_cast<DWORD>(CFM_ALL));
  EXPECT_EQ(out.dwEffects, in.dwEffects);
  EXPECT_EQ(out.yHeight, in.yHeight);
  EXPECT_EQ(out.yOffset, in.yOffset);
  EXPECT_EQ(out.crTextColor, in.crTextColor);
  EXPECT_EQ(out.bCharSet, in.bCharSet);
  EXPECT_EQ(out.bPitchAndFamily, in.bPitchAndFamily);
  EXPECT_STREQ(out.szFaceName, "Courier New");

  // Only what the mask names changes; automatic colour is an effect of its own.
  CHARFORMATA change{};
  change.dwMask = CFM_BOLD | CFM_COLOR;
  change.dwEffects = CFE_AUTOCOLOR;
  hv::MergeCharFormat(change, f);
  hv::FillCharFormat(f, out);
  EXPECT_EQ(out.dwEffects, static_cast<DWORD>(CFE_UNDERLINE | CFE_PROTECTED | CFE_AUTOCOLOR));
  EXPECT_TRUE(f.boolProperty(rtf::kPropAutoColor));
  EXPECT_STREQ(out.szFaceName, "Courier New");
}

TEST(RichEditFormats, AColourMergedOverAutomaticColourTextTakes) {
  QTextCharFormat text;
  CHARFORMATA automatic{};
  automatic.dwMask = CFM_COLOR;
  automatic.dwEffects = CFE_AUTOCOLOR;
  hv::MergeCharFormat(automatic, text);
  CHARFORMATA red{};
  red.dwMask = CFM_COLOR;
  red.crTextColor = RGB(255, 0, 0);
  QTextCharFormat change;
  hv::MergeCharFormat(red, change);
  text.merge(change);  // as a selection's change lands on its text
  CHARFORMATA out{};
  hv::FillCharFormat(text, out);
  EXPECT_FALSE(out.dwEffects & CFE_AUTOCOLOR);
  EXPECT_EQ(out.crTextColor, RGB(255, 0, 0));
}

TEST(RichEditFormats, AgreeingFieldsOfASelection) {
  QTextCharFormat a;
  a.setFontWeight(QFont::Bold);
  a.setFontPointSize(10);
  QTextCharFormat b = a;
  b.setFontItalic(true);
  b.setFontPointSize(12);
  DWORD agree = hv::AgreeingCharFields(a, b);
  EXPECT_TRUE(agree & CFM_BOLD);
  EXPECT_FALSE(agree & CFM_ITALIC);
  EXPECT_FALSE(agree & CFM_SIZE);
  EXPECT_TRUE(agree & CFM_FACE);
}

TEST(RichEditFormats, ParaFormatIndentsMeanWhatTheStreamSays) {
  // A hanging indent as a bullet list has it: first line at 0, the others at 360 twips,
  // which a stream writes as \li360\fi-360.
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_STARTINDENT | PFM_OFFSET | PFM_RIGHTINDENT | PFM_ALIGNMENT | PFM_TABSTOPS | PFM_NUMBERING;
  pf.dxStartIndent = 0;
  pf.dxOffset = 360;
  pf.dxRightIndent = 720;
  pf.wAlignment = PFA_CENTER;
  pf.cTabCount = 2;
  pf.rgxTabs[0] = 720;
  pf.rgxTabs[1] = static_cast<LONG>((2u << 24) | 2880u);
  pf.wNumbering = PFN_BULLET;
  QTextBlockFormat f;
  bool bullet = false;
  hv::MergeParaFormat(pf, f, bullet);
  EXPECT_TRUE(bullet);
  EXPECT_DOUBLE_EQ(f.leftMargin() * rtf::kTwipsPerPixel, 360);
  EXPECT_DOUBLE_EQ(f.textIndent() * rtf::kTwipsPerPixel, -360);
  ASSERT_EQ(f.tabPositions().size(), 2);
  EXPECT_EQ(f.tabPositions()[1].type, QTextOption::RightTab);

  PARAFORMAT out{};
  hv::FillParaFormat(f, bullet, out);
  EXPECT_EQ(out.dxStartIndent, 0);
  EXPECT_EQ(out.dxOffset, 360);
  EXPECT_EQ(out.dxRightIndent, 720);
  EXPECT_EQ(out.wAlignment, PFA_CENTER);
  EXPECT_EQ(out.cTabCount, 2);
  EXPECT_EQ(out.rgxTabs[1], pf.rgxTabs[1]);
  EXPECT_EQ(out.wNumbering, PFN_BULLET);

  // Moving the start keeps the offset of the other lines.
  PARAFORMAT move{};
  move.dwMask = PFM_OFFSETINDENT;
  move.dxStartIndent = 100;
  hv::MergeParaFormat(move, f, bullet);
  hv::FillParaFormat(f, bullet, out);
  EXPECT_EQ(out.dxStartIndent, 100);
  EXPECT_EQ(out.dxOffset, 360);
}

}  // namespace
