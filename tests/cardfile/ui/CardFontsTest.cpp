/*
 * Selects the index-tab font, the note-page font and a 40-unit text font into a memory device
 * context and compares the heights IntlFontCharSize reports for them.
 */
#include <gtest/gtest.h>

#include "platform/maker/ui/IntlCardfileFonts.h"
#include "platform/win/TestSupport.h"
#include "platform/win/Windows.h"

namespace {

struct Dc {
  HDC dc = CreateCompatibleDC(nullptr);
  ~Dc() { DeleteDC(dc); }
};

int HeightWith(HDC dc, HFONT font) {
  // The previous font goes back before the height is returned, because GDI does not allow deleting
  // a font that is still selected.
  HGDIOBJ old = SelectObject(dc, font);
  int h = IntlFontCharSize(dc);
  SelectObject(dc, old);
  return h;
}

}  // namespace

TEST(CardFontsTest, SmallFontsAreSmallerThanATextFontAndMeasurable) {
  hv::test::Init();
  Dc dc;
  ASSERT_NE(dc.dc, nullptr);
  HFONT tab = IntlCreateIndexTabFont(dc.dc);
  HFONT ruler = IntlCreateNotePageFont(dc.dc);
  // A negative height asks for character height, hence the lower bound of 40.
  HFONT large = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans Serif");
  ASSERT_NE(tab, nullptr);
  ASSERT_NE(ruler, nullptr);
  ASSERT_NE(large, nullptr);
  const int tabHeight = HeightWith(dc.dc, tab), rulerHeight = HeightWith(dc.dc, ruler);
  const int largeHeight = HeightWith(dc.dc, large);
  EXPECT_GT(rulerHeight, 0);
  EXPECT_LE(rulerHeight, tabHeight);
  EXPECT_LT(tabHeight, largeHeight);
  EXPECT_GE(largeHeight, 40);
  LOGFONTA lf{};
  ASSERT_NE(GetObjectA(tab, sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  DeleteObject(tab);
  DeleteObject(ruler);
  DeleteObject(large);
  EXPECT_EQ(IntlFontCharSize(nullptr), 0);
}
