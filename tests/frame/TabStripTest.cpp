// The tab strip: where its own tabs and the content area lie, how the tabs and the scroll
// arrows are drawn, and the tab fonts.
#include <QImage>
#include <string>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/SetupFlags.h"
#include "frame/TabFonts.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "frame/shared/TextEdition.h"
#include "frame/shared/ui/IntlFonts.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Checks the tab strip by comparing its computed rectangles and the pixels of a repainted page
// with exact offsets and system colours. The fixture starts the frame at a fixed size with the
// week view selected, and keeps that page and the main strip for the tests. A test changes style
// flags, a tab's state or the page size, lays the strip out again where positions depend on it,
// then reads the entries or grabs an image through Repainted(). Colours from both sources are
// brought to 0xRRGGBB first, so they compare directly.
unsigned Rgb(const QImage& image, int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; }
// A COLORREF holds red in its lowest byte, while QImage's rgb() holds blue there, so the bytes are
// swapped: COLORREF 0xD6BD8C becomes 0x8CBDD6.
unsigned AsRgb(COLORREF c) { return (static_cast<unsigned>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
unsigned Sys(int index) { return AsRgb(GetSysColor(index)); }

class TabStripTest : public FrameTest {
 protected:
  void SetUp() override
  {
      FrameTest::SetUp();
      ASSERT_EQ(Start(), frame::StartResult::Running);
      savedFlags = frame::ApplicationSetupFlags();
      MoveWindow(frame::Frame().mainWindow, 0, 0, 900, 640, TRUE);
      SendMessageA(frame::Frame().mainWindow, WM_COMMAND, 307, 0);  // the week: own tab 1 selected
      hv::test::PumpUntilIdle();
      page = frame::CurrentViewWindow();
      ASSERT_TRUE(IsWindow(page));
      strip = frame::MainTabStrip();
      ASSERT_NE(strip, nullptr);
  }
  void TearDown() override
  {
      frame::SetApplicationSetupFlags(savedFlags);
      FrameTest::TearDown();
  }
  // Forces a full repaint and lets pending messages finish before grabbing. The grab covers the
  // client area, so tab coordinates can be used as pixel positions unchanged.
  QImage Repainted() const
  {
      RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      hv::test::PumpUntilIdle();
      return hv::test::GrabClient(page);
  }
  // Width of the widest own label in the shared tab font (the calendar has no bold font yet).
  int WidestLabel() const
  {
      HDC dc = GetDC(page);
      // Text extents depend on the selected font, so the tab font goes in before measuring, and
      // the old one is put back before the DC is released.
      HGDIOBJ old = SelectObject(dc, IntlCreateTabFont(dc));
      int widest = 0;
      for (const frame::TabEntry& t : strip->own.tabs) {
          SIZE s{};
          GetTextExtentPoint32A(dc, t.label.c_str(), static_cast<int>(t.label.size()), &s);
          widest = std::max(widest, static_cast<int>(s.cx));
      }
      SelectObject(dc, old);
      ReleaseDC(page, dc);
      return widest;
  }
  DWORD savedFlags = 0;
  HWND page = nullptr;
  frame::TabStrip* strip = nullptr;
};

TEST_F(TabStripTest, ContentRectAndTabRowFollowTheFrameStyle)
{
    RECT client;
    GetClientRect(page, &client);
    // Each row gives the distances from the client's left and right edges and the width of a view
    // tab. With flag 0 the content runs from left + 10 to right - 57; with 0x400 the wide side
    // changes over, from left + 59 to right - 11.
    const struct { DWORD flag; int left; int right; int viewWidth; } styles[] = {
        {0, 12, 57, 46},        // button column on the right
        {0x400, 61, 11, 46},    // on the left
        {0x800, 12, 11, 0},     // no column
    };
    for (const auto& s : styles) {
        // Both style bits are cleared before one is set, so a style never mixes with the previous
        // one or with the saved flags; 0 leaves both off.
        frame::SetApplicationSetupFlags((savedFlags & ~0xC00u) | s.flag);
        frame::LayoutViewTabs(page);
        RECT content{};
        frame::GetFrameContentRect(&content);
        EXPECT_EQ(content.left, client.left + s.left - 2) << s.flag;
        EXPECT_EQ(content.top, client.top + 10 - 3) << s.flag;
        EXPECT_EQ(content.right, client.right - s.right) << s.flag;
        // The content ends one pixel below the top of the tab row. With a client bottom of 600 the
        // tabs start at 572 and the content's bottom is 573, so the two share one row.
        EXPECT_EQ(content.bottom, client.bottom - 28 + 1) << s.flag;
        const frame::TabEntry& first = strip->own.tabs[0];
        EXPECT_EQ(first.x, content.left) << s.flag;
        for (const frame::TabEntry& t : strip->own.tabs) {
            EXPECT_EQ(t.y, client.bottom - 28) << s.flag;
            // Every own tab has the same width, taken from the widest label: a widest label of 40
            // pixels gives 65 for each.
            EXPECT_EQ(t.width, WidestLabel() + 25) << s.flag;
            EXPECT_EQ(t.height, 18) << s.flag;
        }
        EXPECT_EQ(strip->views.tabs[0].width, s.viewWidth) << s.flag;
    }
}

TEST_F(TabStripTest, SelectedAndOtherTabsAreDrawnApart)
{
    frame::LayoutViewTabs(page);
    ASSERT_EQ(strip->own.selected, 1);
    const QImage image = Repainted();
    EXPECT_FALSE(hv::test::SavePng(image, "tab-strip-week.png").empty());
    const frame::TabEntry& sel = strip->own.tabs[1];
    const frame::TabEntry& other = strip->own.tabs[0];
    // Here right is the tab's last column, but bottom is one past its last row. A tab at x 100
    // with width 65 has right 164, its dark outline at 163 and its shadow at 162; at y 572 with
    // height 18 the bottom outline is row 589 and the shadow row 588.
    const int right = sel.x + sel.width - 1, bottom = sel.y + sel.height;
    // The selected tab: the strip's brush (button face) from its top row, a light line on the
    // left, shadow edges on the right and bottom, a dark outline.
    EXPECT_EQ(Rgb(image, sel.x + 3, sel.y + 1), Sys(COLOR_BTNFACE));
    EXPECT_EQ(Rgb(image, sel.x + 1, sel.y + 8), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Rgb(image, right - 2, sel.y + 8), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Rgb(image, sel.x + 5, bottom - 2), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Rgb(image, sel.x, sel.y + 8), 0x000000u);
    EXPECT_EQ(Rgb(image, right - 1, sel.y + 8), 0x000000u);
    EXPECT_EQ(Rgb(image, sel.x + 5, bottom - 1), 0x000000u);
    // Another tab starts 2 pixels lower in the unselected-tab colour, without the light line.
    EXPECT_EQ(Rgb(image, other.x + 3, other.y + 5), 0x8CBDD6u);
    EXPECT_EQ(Rgb(image, other.x + 1, other.y + 8), 0x8CBDD6u);
    EXPECT_EQ(Rgb(image, other.x + 3, other.y + 1), 0xFFFBF0u);  // the frame's margin shows above it
    EXPECT_EQ(Rgb(image, other.x + 3, other.y + 2), 0x000000u);
    // Width - 3 is the same column as right - 2 on the selected tab, so both kinds of tab carry
    // the shadow edge in the same place.
    EXPECT_EQ(Rgb(image, other.x + other.width - 3, other.y + 8), Sys(COLOR_BTNSHADOW));
}

TEST_F(TabStripTest, DisabledTabLabelIsGrey)
{
    frame::LayoutViewTabs(page);
    frame::TabEntry& tab = strip->own.tabs[2];
    // Counts pixels of one colour inside the tab only. The margins leave out the outline and the
    // shadow edges at width - 3 and height - 2, which matters because a disabled label has the
    // same colour as those edges.
    auto countIn = [&](const QImage& image, unsigned colour) {
        int n = 0;
        for (int x = tab.x + 3; x < tab.x + tab.width - 3; ++x)
            for (int y = tab.y + 4; y < tab.y + tab.height - 3; ++y) n += Rgb(image, x, y) == colour ? 1 : 0;
        return n;
    };
    const QImage enabled = Repainted();
    EXPECT_GT(countIn(enabled, Sys(COLOR_BTNTEXT)), 5);
    tab.flags = 1;
    const QImage disabled = Repainted();
    // The flag is cleared as soon as the image is taken; the checks below read only the stored
    // image.
    tab.flags = 0;
    EXPECT_EQ(countIn(disabled, Sys(COLOR_BTNTEXT)), 0);
    EXPECT_GT(countIn(disabled, Sys(COLOR_BTNSHADOW)), 5);
}

TEST_F(TabStripTest, ScrollArrowsShowWhichWayCanScroll)
{
    MoveWindow(page, 0, 0, 200, 300, TRUE);
    frame::LayoutTabStrip(page, *strip);
    ASSERT_EQ(strip->own.firstVisible, 0);
    // The last own tab, index 3, must not fit at this width, otherwise there would be nothing to
    // scroll.
    ASSERT_LT(strip->own.lastVisible, 3);
    RECT client;
    GetClientRect(page, &client);
    auto arrows = [&](const QImage& image, bool leftDark, bool rightDark) {
        const frame::TabEntry& last = strip->own.tabs[static_cast<size_t>(strip->own.lastVisible)];
        // The arrows follow the last visible tab, so their position is worked out anew for each
        // image. With a client bottom of 300 the boxes span rows 278 to 287, and the pair is 42
        // pixels wide.
        const int left = last.x + last.width + 4, bottom = client.bottom - 12, top = bottom - 10;
        // Two face-coloured boxes with shadow edges, each with its arrow in the middle.
        EXPECT_EQ(Rgb(image, left, top + 5), Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(Rgb(image, left + 41, top + 5), Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(Rgb(image, left + 10, top), Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(Rgb(image, left + 10, bottom - 1), Sys(COLOR_BTNSHADOW));
        EXPECT_EQ(Rgb(image, left + 2, top + 2), Sys(COLOR_BTNFACE));
        // An arrow in the text colour can scroll its way, one in the shadow colour cannot. The two
        // sample points, 10 and 31, lie one box width of 21 pixels apart.
        EXPECT_EQ(Rgb(image, left + 10, top + 5), Sys(leftDark ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        EXPECT_EQ(Rgb(image, left + 31, top + 5), Sys(rightDark ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        EXPECT_EQ(Rgb(image, left + 10, bottom + 1), 0xFFFBF0u);  // nothing drawn below them
    };
    QImage image = Repainted();
    EXPECT_FALSE(hv::test::SavePng(image.copy(0, client.bottom - 40, 200, 40), "tab-strip-arrows.png").empty());
    arrows(image, false, true);  // at the start: only the right arrow scrolls

    const RECT hit = frame::TabArrowRect(*strip);
    // Five pixels in from the right edge lies in the right arrow's box. Clicks go on until tab 3
    // is visible, and a click that does not return 1 ends the test.
    while (strip->own.lastVisible < 3)
        ASSERT_EQ(frame::TabStripClick(page, *strip, POINT{hit.right - 5, hit.top + 5}), 1);
    image = Repainted();
    arrows(image, true, false);  // at the end: only the left arrow scrolls
}

TEST_F(TabStripTest, PointFontsAndTabFonts)
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    const struct { int points; BOOL bold; BOOL horizontal; BOOL japanese; } cases[] = {
        {7, FALSE, FALSE, FALSE}, {8, TRUE, TRUE, FALSE}, {10, FALSE, TRUE, TRUE}, {13, TRUE, FALSE, FALSE},
    };
    // The edition setting outlives a single font, so it is kept here and put back after the loop
    // for the checks and tests that follow.
    const BOOL wasJapanese = IsJapaneseEdition();
    for (const auto& c : cases) {
        SetJapaneseEdition(c.japanese);
        HFONT font = frame::CreatePointFont(screen, c.points, c.bold, c.horizontal, "Sans Serif");
        ASSERT_NE(font, nullptr);
        LOGFONTA lf{};
        ASSERT_GT(GetObjectA(font, sizeof lf, &lf), 0);
        // Points become pixels with rounding to the nearest: at 96 dpi, 10 points give (960 + 36)
        // / 72 = 13. The minus sign makes GDI take the value as character height instead of cell
        // height.
        EXPECT_EQ(lf.lfHeight, -((c.points * dpi + 36) / 72)) << c.points;
        EXPECT_EQ(lf.lfWeight, c.bold ? FW_BOLD : FW_NORMAL) << c.points;
        // Escapement counts tenths of a degree anticlockwise, so -900 turns the text a quarter
        // turn clockwise and it reads from top to bottom.
        EXPECT_EQ(lf.lfEscapement, c.horizontal ? 0 : -900) << c.points;
        EXPECT_EQ(lf.lfCharSet, c.japanese ? SHIFTJIS_CHARSET : DEFAULT_CHARSET) << c.points;
        EXPECT_STREQ(lf.lfFaceName, "Sans Serif");
        DeleteObject(font);
    }
    SetJapaneseEdition(wasJapanese);
    ReleaseDC(nullptr, screen);

    // The strip's groups carry the two tab fonts, made once.
    ASSERT_TRUE(frame::CreateTabFonts());
    EXPECT_EQ(strip->views.font, frame::ViewTabFont());
    EXPECT_EQ(strip->own.font, frame::OwnTabFont());
    LOGFONTA view{}, own{};
    GetObjectA(frame::ViewTabFont(), sizeof view, &view);
    GetObjectA(frame::OwnTabFont(), sizeof own, &own);
    // At 96 dpi the 7 point view font comes to -9 and the 8 point own font below to -11. Only the
    // view font is turned, for the tabs in the side column.
    EXPECT_EQ(view.lfHeight, -((7 * dpi + 36) / 72));
    EXPECT_EQ(view.lfEscapement, -900);
    // The expected face name is loaded from the text resources, so this holds whatever face name
    // the resources supply.
    EXPECT_EQ(view.lfFaceName, frame::LoadText(2506));
    EXPECT_EQ(own.lfHeight, -((8 * dpi + 36) / 72));
    EXPECT_EQ(own.lfEscapement, 0);
    EXPECT_EQ(own.lfWeight, FW_NORMAL);
    EXPECT_EQ(own.lfFaceName, frame::LoadText(13810));
}

}  // namespace
}  // namespace frametest
