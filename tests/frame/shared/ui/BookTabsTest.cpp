// A book's strip is built by the book's kind, keeps its visible range across rebuilds, and
// scrolls a tab into view by the distance needed.
#include "frame/shared/ui/BookTabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace frame;

namespace {

// Fake books: the handle's value is the kind; every tab is 10 wide and the row holds 3.
int g_tabCount = 8;
// Fill copies this into the strip on each build, so a test sets it before a rebuild to choose the
// selected tab.
int g_selected = 0;
// Runs on across tests without a reset, so a test compares it with a value taken just before the
// call.
int g_layouts = 0;

// The offset keeps the handle non-null and lets KindOf recover the kind by subtraction. The value
// is no real window, and the code here never uses it as one.
HWND Book(int kind) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 + kind)); }
int KindOf(HWND book) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(book) - 0x1000); }

// Appends to the group, so the tab count matches g_tabCount only if the strip arrives with no tabs
// of its own.
void Fill(HWND, TabStrip& strip) {
  for (int i = 0; i < g_tabCount; ++i) {
    TabEntry t;
    t.label = "T" + std::to_string(i);
    t.command = 1100;
    t.parameter = 100 + i;
    t.flags = i == 5 ? 1 : 0;  // tab 5 is disabled
    strip.own.tabs.push_back(t);
  }
  strip.own.selected = g_selected;
}

// Derives the end of the range from firstVisible, which must be set beforehand: with 8 tabs and a
// first of 4, the last is 6 and tab 5 sits at x 10. Tabs outside the range get zero width and
// height, so no point can hit them. With no tabs the last becomes -1.
void LayOut(HWND, TabStrip& strip) {
  ++g_layouts;
  TabGroup& g = strip.own;
  const int count = static_cast<int>(g.tabs.size());
  g.lastVisible = std::min(count - 1, g.firstVisible + 2);
  for (int i = 0; i < count; ++i) {
    TabEntry& t = g.tabs[static_cast<std::size_t>(i)];
    const bool shown = i >= g.firstVisible && i <= g.lastVisible;
    t.x = shown ? (i - g.firstVisible) * 10 : 0;
    t.width = shown ? 10 : 0;
    t.y = 0;
    t.height = shown ? 18 : 0;
  }
}

class FrameBookTabs : public ::testing::Test {
 protected:
  void SetUp() override {
    SetBookKindReader(KindOf);
    SetBookTabSource(kBookTabsCard, Fill, LayOut);
    SetBookTabSource(kBookTabsNotes, Fill, LayOut);
    TabGroup views;
    views.tabs.resize(5);
    SetViewTabTemplate(views);
    g_tabCount = 8;
    g_selected = 0;
  }
  void TearDown() override {
    // Strips are kept per handle and the tests reuse the same handles, so a strip left over would
    // bring its old range into the next test.
    for (int kind : {1, 2, 4}) ReleaseBookTabs(Book(kind));
    SetBookKindReader(nullptr);
  }
};

}  // namespace

TEST_F(FrameBookTabs, EachKindGetsItsColourTheViewTabsAndItsOwnTabs) {
  struct Case {
    int kind;
    // A COLORREF holds blue, green and red from the high byte down, so 0x000080 is dark red,
    // 0x800000 dark blue and 0x808000 teal. The last kind has no tab source registered, hence no
    // tabs of its own.
    COLORREF colour;
    std::size_t own;
  } cases[] = {{kBookTabsCard, 0x000080, 8}, {kBookTabsNotes, 0x800000, 8}, {kBookTabsNone, 0x808000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(BookTabStrip(Book(c.kind)), nullptr);
    TabStrip* strip = BuildBookTabs(Book(c.kind));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip, BookTabStrip(Book(c.kind)));
    EXPECT_EQ(strip->colour, c.colour);
    EXPECT_EQ(strip->views.tabs.size(), 5u);
    EXPECT_EQ(strip->own.tabs.size(), c.own);
    EXPECT_NE(strip->selectedBrush, nullptr);
    EXPECT_EQ(strip->selectedBrush, strip->secondBrush);
  }
  EXPECT_EQ(BuildBookTabs(nullptr), nullptr);
}

TEST_F(FrameBookTabs, ARebuildKeepsTheVisibleRangeWhereItStillFits) {
  HWND book = Book(kBookTabsCard);
  // No strip exists yet, so this call also has to build one. The range 0 to 2 then shifts by 4 to
  // bring tab 6 in at the right.
  ScrollTabIntoView(book, 6);
  TabStrip* strip = BookTabStrip(book);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->own.firstVisible, 4);
  g_selected = 6;
  strip = BuildBookTabs(book);
  EXPECT_EQ(strip->own.firstVisible, 4);
  EXPECT_EQ(strip->own.lastVisible, 6);
  g_tabCount = 3;  // two cardfiles closed: the range starts within the tabs left
  g_selected = 2;
  strip = BuildBookTabs(book);
  // The old start of 4 is past the three tabs left, so it is pulled back to the last index, 2.
  EXPECT_EQ(strip->own.firstVisible, 2);
  EXPECT_EQ(strip->own.selected, 2);
  g_tabCount = 0;
  strip = BuildBookTabs(book);
  EXPECT_EQ(strip->own.firstVisible, 0);
  // g_selected is still 2 here, so the build itself must bring a selection without a tab back to
  // 0.
  EXPECT_EQ(strip->own.selected, 0);
}

TEST_F(FrameBookTabs, ScrollingATabIntoViewShiftsTheRangeByTheDistanceNeeded) {
  HWND book = Book(kBookTabsCard);
  BuildBookTabs(book);
  struct Case {
    int index;
    int first, last, selected;
  } cases[] = {
      {1, 0, 2, 1},   // already shown: only selected
      {4, 2, 4, 4},   // two to the right
      {7, 5, 7, 7},   // to the end
      {6, 5, 7, 6},
      {0, 0, 2, 0},   // back to the start
      {8, 0, 2, 0},   // no such tab: nothing changes
      {-1, 0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    const int layouts = g_layouts;
    ScrollTabIntoView(book, c.index);
    const TabStrip* strip = BookTabStrip(book);
    EXPECT_EQ(strip->own.firstVisible, c.first);
    EXPECT_EQ(strip->own.lastVisible, c.last);
    EXPECT_EQ(strip->own.selected, c.selected);
    if (c.index >= 0 && c.index < 8) {
      // A valid index costs exactly one layout, even when the range stays and only the selection
      // changes.
      EXPECT_EQ(g_layouts, layouts + 1);
    }
  }
}

TEST_F(FrameBookTabs, AHitFindsTheShownTabAndSkipsDisabledOnes) {
  HWND book = Book(kBookTabsNotes);
  BuildBookTabs(book);
  // Being disabled does not stop a tab from being scrolled to; it only keeps a hit from finding
  // it.
  ScrollTabIntoView(book, 5);  // tabs 3, 4, 5 shown
  const TabStrip& strip = *BookTabStrip(book);
  EXPECT_EQ(BookTabAt(strip, POINT{5, 5}), 3);
  EXPECT_EQ(BookTabAt(strip, POINT{15, 5}), 4);
  EXPECT_EQ(BookTabAt(strip, POINT{25, 5}), -1);  // the disabled tab
  EXPECT_EQ(BookTabAt(strip, POINT{35, 5}), -1);  // past the row
  // The shown tabs are 18 high, so a y of 30 lies below the row.
  EXPECT_EQ(BookTabAt(strip, POINT{5, 30}), -1);
  ReleaseBookTabs(book);
  EXPECT_EQ(BookTabStrip(book), nullptr);
}
