// The status bar: its text messages, its fonts, and the progress gauge a card file run draws.
#include <QImage>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/StatusBar.h"
#include "frame/shared/ui/IntlFonts.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

unsigned Rgb(const QImage& image, int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; }
// A system colour as the image's 0xRRGGBB.
unsigned Sys(int index)
{
    const COLORREF c = GetSysColor(index);
    return (static_cast<unsigned>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

class StatusBarTest : public FrameTest {
 protected:
  void SetUp() override
  {
      FrameTest::SetUp();
      ASSERT_EQ(Start(), frame::StartResult::Running);
      bar = frame::Frame().statusBar;
      ASSERT_TRUE(IsWindow(bar));
      RECT c;
      GetClientRect(bar, &c);
      ASSERT_GT(c.right, 400);
      ASSERT_GE(c.bottom, 20);
      RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      hv::test::PumpUntilIdle();
  }
  void Progress(int percent) { SendMessageA(bar, frame::kStatusProgress, static_cast<WPARAM>(percent), 0); }
  void Label(const char* text) { SendMessageA(bar, frame::kStatusStoreText, 0, reinterpret_cast<LPARAM>(text)); }
  QImage Grab() const { return hv::test::GrabClient(bar); }
  // Whether block k of the gauge is filled (all of its pixels in the highlight colour).
  bool BlockFilled(const QImage& image, int k) const
  {
      const RECT g = frame::StatusGaugeRect(bar);
      for (int x = g.left + 8 * k + 2; x < g.left + 8 * k + 9; ++x)
          for (int y = g.top + 2; y < g.bottom - 1; ++y)
              if (Rgb(image, x, y) != Sys(COLOR_HIGHLIGHT)) return false;
      return true;
  }
  int FilledBlocks(const QImage& image) const
  {
      int n = 0;
      for (int k = 0; k < frame::kGaugeBlocks; ++k) n += BlockFilled(image, k) ? 1 : 0;
      return n;
  }
  // The bar's inside, one pixel in from each edge, as an image to compare.
  QImage Inside(const QImage& image) const { return image.copy(1, 1, image.width() - 2, image.height() - 2); }
  HWND bar = nullptr;
};

TEST_F(StatusBarTest, GaugeBlocksFollowThePercent)
{
    EXPECT_EQ(frame::GaugeBlocksFor(0), 0);
    EXPECT_EQ(frame::GaugeBlocksFor(4), 1);
    EXPECT_EQ(frame::GaugeBlocksFor(12), 2);
    EXPECT_EQ(frame::GaugeBlocksFor(37), 7);
    EXPECT_EQ(frame::GaugeBlocksFor(99), 20);

    Label("Writing the cards");
    Progress(0);
    const RECT g = frame::StatusGaugeRect(bar);
    EXPECT_EQ(g.right - g.left, 164);
    EXPECT_EQ(g.bottom - g.top, 14);
    RECT c;
    GetClientRect(bar, &c);
    EXPECT_EQ(g.top, (c.top + c.bottom - 12) / 2);
    QImage image = Grab();
    // A sunken frame: shadow on the left and top, highlight on the right and bottom.
    EXPECT_EQ(Rgb(image, g.left, g.top + 5), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Rgb(image, g.left + 50, g.top), Sys(COLOR_BTNSHADOW));
    EXPECT_EQ(Rgb(image, g.right - 1, g.top + 5), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Rgb(image, g.left + 50, g.bottom - 1), Sys(COLOR_BTNHIGHLIGHT));
    // Block 0 only, with face colour between blocks and under the last row.
    EXPECT_EQ(FilledBlocks(image), 1);
    EXPECT_TRUE(BlockFilled(image, 0));
    EXPECT_EQ(Rgb(image, g.left + 1, g.top + 5), Sys(COLOR_BTNFACE));
    EXPECT_EQ(Rgb(image, g.left + 9, g.top + 5), Sys(COLOR_BTNFACE));
    // The label stands left of the gauge.
    bool labelDrawn = false;
    for (int x = 10; x < g.left - 6 && !labelDrawn; ++x)
        for (int y = 2; y < c.bottom - 2; ++y) labelDrawn = labelDrawn || Rgb(image, x, y) == Sys(COLOR_BTNTEXT);
    EXPECT_TRUE(labelDrawn);

    const struct { int percent; int blocks; } steps[] = {{12, 2}, {37, 7}, {37, 7}, {40, 8}, {99, 20}};
    for (const auto& s : steps) {
        Progress(s.percent);
        image = Grab();
        EXPECT_EQ(FilledBlocks(image), s.blocks) << s.percent;
        EXPECT_TRUE(BlockFilled(image, s.blocks - 1)) << s.percent;
        // Nothing is painted past the gauge's last block.
        EXPECT_EQ(Rgb(image, g.left + 8 * 20 + 1, g.top + 5), Sys(COLOR_BTNFACE)) << s.percent;
        if (s.percent == 37) {
            EXPECT_FALSE(hv::test::SavePng(image, "status-bar-gauge.png").empty());
        }
    }
}

TEST_F(StatusBarTest, EndOfRunShowsTheDefaultTextWhereTheGaugeWas)
{
    // What the bar looks like with the default text drawn in the text pane.
    const std::string defaultText = frame::LoadText(102);
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(defaultText.c_str()));
    const QImage idle = Inside(Grab());

    Label("Sorting the cards");
    Progress(0);
    Progress(50);
    EXPECT_NE(Inside(Grab()), idle);
    Progress(100);
    const QImage done = Grab();
    EXPECT_EQ(Inside(done), idle);
    EXPECT_EQ(FilledBlocks(done), 0);
    // The top edge of the bar is left alone.
    EXPECT_EQ(Rgb(done, 100, 0), Rgb(Grab(), 100, 0));
}

TEST_F(StatusBarTest, AStrayZeroAfterARunDrawsNothing)
{
    Label("Writing the cards");
    Progress(0);
    Progress(100);
    const QImage afterRun = Grab();
    Progress(0);  // last percent is still 100: not the start of a run
    EXPECT_EQ(Grab(), afterRun);
    Progress(3);  // last percent is now 0: this starts the display
    const QImage started = Grab();
    EXPECT_NE(started, afterRun);
    EXPECT_EQ(FilledBlocks(started), 1);

    // WM_SETFONT also makes the next small percent a fresh start.
    Progress(100);
    SendMessageA(bar, WM_SETFONT, 0, 0);
    Progress(0);
    EXPECT_EQ(FilledBlocks(Grab()), 1);
}

TEST_F(StatusBarTest, DefaultFontLivesWithTheBarAndSetFontReplacesIt)
{
    const HFONT own = frame::StatusBarFont(bar);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(GetObjectType(own), static_cast<DWORD>(OBJ_FONT));
    LOGFONTA got{}, want{};
    HFONT reference = IntlStatusFont();
    GetObjectA(own, sizeof got, &got);
    GetObjectA(reference, sizeof want, &want);
    EXPECT_EQ(got.lfHeight, want.lfHeight);
    EXPECT_EQ(got.lfWeight, want.lfWeight);

    // The text is drawn in the default font: the same pixels as with the same font set.
    const std::string text = "Saved 12 cards";
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    const QImage withDefault = Grab();
    SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(reference), 0);
    EXPECT_EQ(frame::StatusBarFont(bar), reference);
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(Grab(), withDefault);

    // A larger font set by the owner is used for the main text.
    LOGFONTA big = want;
    big.lfHeight = -18;
    HFONT large = CreateFontIndirectA(&big);
    SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(large), 0);
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_NE(Grab(), withDefault);
    SendMessageA(bar, WM_SETFONT, 0, 0);
    EXPECT_EQ(frame::StatusBarFont(bar), own);
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(Grab(), withDefault);
    DeleteObject(large);
    DeleteObject(reference);

    // The bar deletes its own font when it goes.
    DestroyWindow(bar);
    frame::Frame().statusBar = nullptr;
    EXPECT_EQ(GetObjectType(own), 0u);
}

TEST_F(StatusBarTest, TextMessages)
{
    // WM_SETTEXT draws at once, cut to 99 characters, and leaves the bar's caption alone.
    const QImage before = Grab();
    const std::string longText(150, 'W');
    EXPECT_EQ(SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str())), 0);
    EXPECT_NE(Grab(), before);
    EXPECT_EQ(frame::StatusBarText(bar), std::string(99, 'W'));
    EXPECT_EQ(GetWindowTextLengthA(bar), 0);

    // WM_GETTEXT is cut to the caller's buffer.
    char small[6] = "xxxxx";
    EXPECT_EQ(SendMessageA(bar, WM_GETTEXT, sizeof small, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_STREQ(small, "WWWWW");
    char whole[128];
    SendMessageA(bar, WM_GETTEXT, sizeof whole, reinterpret_cast<LPARAM>(whole));
    EXPECT_EQ(std::string(whole), std::string(99, 'W'));

    // 1327 stores a text without drawing it; 1 for the main text, anything else the label.
    const QImage shown = Grab();
    const std::string stored(120, 'a');
    SendMessageA(bar, frame::kStatusStoreText, 1, reinterpret_cast<LPARAM>(stored.c_str()));
    EXPECT_EQ(frame::StatusBarText(bar), std::string(99, 'a'));
    EXPECT_EQ(Grab(), shown);
    SendMessageA(bar, frame::kStatusStoreText, 2, reinterpret_cast<LPARAM>("label"));
    EXPECT_EQ(frame::StatusBarText(bar), std::string(99, 'a'));

    // 1326 brings back the default text at once, as WM_SETTEXT would.
    SendMessageA(bar, frame::kStatusDefaultText, 0, 0);
    EXPECT_EQ(frame::StatusBarText(bar), frame::LoadText(102));
    const QImage byDefault = Grab();
    const std::string defaultText = frame::LoadText(102);
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x"));
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(defaultText.c_str()));
    EXPECT_EQ(Grab(), byDefault);
    EXPECT_NE(byDefault, shown);
}

TEST_F(StatusBarTest, TextPaneLayout)
{
    // The text starts 10 pixels in; nothing is drawn left of that.
    SendMessageA(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("MMMM"));
    const QImage image = Grab();
    int firstInk = -1;
    for (int x = 0; x < 60 && firstInk < 0; ++x)
        for (int y = 1; y < image.height() - 1; ++y)
            if (Rgb(image, x, y) != Sys(COLOR_BTNFACE)) { firstInk = x; break; }
    EXPECT_GE(firstInk, 10);
    EXPECT_LE(firstInk, 12);
    // A paint draws the highlight line along the top and the same text again.
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    const QImage painted = Grab();
    EXPECT_EQ(Rgb(painted, 50, 0), Sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Inside(painted), Inside(image));
}

}  // namespace
}  // namespace frametest
