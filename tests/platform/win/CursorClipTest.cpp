/*
 * Checks that ClampToCursorClip moves a position into the rectangle set by ClipCursor and reports
 * whether it did.
 */
#include <gtest/gtest.h>

#include "platform/win/CursorClip.h"

namespace {

TEST(WinCursorClip, PositionsAreClampedIntoTheRectangleUntilItIsCleared) {
  const RECT area{100, 50, 200, 80};
  ASSERT_TRUE(ClipCursor(&area));
  int x = 20, y = 300;
  EXPECT_TRUE(hv::ClampToCursorClip(x, y));
  EXPECT_EQ(x, 100);
  // The bottom edge is exclusive, so 300 becomes 79, not 80.
  EXPECT_EQ(y, 79);
  x = 150;
  y = 60;
  EXPECT_FALSE(hv::ClampToCursorClip(x, y));
  RECT got{};
  ASSERT_TRUE(GetClipCursor(&got));
  EXPECT_EQ(got.right, 200);
  ClipCursor(nullptr);
  x = 5;
  y = 5;
  EXPECT_FALSE(hv::ClampToCursorClip(x, y));
  EXPECT_EQ(x, 5);
}

}  // namespace
