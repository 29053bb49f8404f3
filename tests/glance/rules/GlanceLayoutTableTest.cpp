/*
 * Checks the record table that glance::ComputeGlanceLayout fills for a month or a week, and the
 * hit test that reads it. The title is record 0, the column or day headings are records 1 to 7,
 * and the day cells start at record 8, which is why the tests index from there. Inputs come from
 * one 800 by 600 helper, so the expected positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "glance/rules/GlanceDates.h"
#include "glance/rules/GlanceLayoutTable.h"

namespace {

using glance::GlanceLayoutInput;
using glance::GlanceLayoutRecord;

// Weekdays count from Sunday as 0, both for the day the month starts on and for the first column.
// The week test reuses this input and changes only the kind.
GlanceLayoutInput Month(int weekdayOfFirst, int days, int firstWeekday = 0) {
  GlanceLayoutInput in;
  in.kind = 14503;
  in.contentLeft = 0;
  in.contentTop = 0;
  in.contentRight = 800;
  in.contentBottom = 600;
  in.titleWidth = 200;
  in.smallFontAscent = 7;
  in.headingHeight = 14;
  in.firstWeekday = firstWeekday;
  in.weekdayOfFirst = weekdayOfFirst;
  in.daysInMonth = days;
  return in;
}

TEST(GlanceLayoutTable, MonthRowsFollowTheBlanksAndDays) {
  struct Case {
    const char* name;
    int weekdayOfFirst, days, firstWeekday;
    std::size_t records;
    int blanks;
  };
  // The table is 8 records plus whole rows of seven. For 31 days after 6 blanks, 37 cells round up
  // to 42, giving 50 records. With Monday first, a Sunday start leaves (0 - 1 + 7) % 7 = 6 blanks.
  const Case cases[] = {
      {"February of 28 days from the first column", 0, 28, 0, 36, 0},
      {"31 days from the last column", 6, 31, 0, 50, 6},
      {"Monday first, a month starting on Sunday", 0, 30, 1, 50, 6},
      {"30 days from Wednesday", 3, 30, 0, 43, 3},
  };
  for (const Case& c : cases) {
    std::vector<GlanceLayoutRecord> table;
    ASSERT_EQ(glance::ComputeGlanceLayout(Month(c.weekdayOfFirst, c.days, c.firstWeekday), table), 1);
    EXPECT_EQ(table.size(), c.records) << c.name;
    EXPECT_EQ(table[0].id, static_cast<int>(c.records)) << c.name;
    int blanks = 0;
    // Stops at the first day, so blanks that fill up the last row are not counted.
    for (std::size_t i = 8; i < table.size() && table[i].part == glance::kPartBlank; ++i) ++blanks;
    EXPECT_EQ(blanks, c.blanks) << c.name;
    EXPECT_EQ(table[8 + c.blanks].id, 1) << c.name;
    EXPECT_EQ(table[8 + c.blanks].part, glance::kPartDay) << c.name;
  }
}

TEST(GlanceLayoutTable, MonthCellsTileTheGridRowByRow) {
  std::vector<GlanceLayoutRecord> table;
  ASSERT_EQ(glance::ComputeGlanceLayout(Month(3, 30), table), 1);
  // L = 5, R = 795: columns of (795 - 5 - 6) / 7 = 112, one pixel apart.
  EXPECT_EQ(table[8].x, 7);
  EXPECT_EQ(table[9].x, 7 + 113);
  EXPECT_EQ(table[8].width, 112);
  // Record 15 is seven cells after record 8, the first cell of the second row.
  EXPECT_EQ(table[15].y, table[8].y + table[8].height + 1);
  EXPECT_EQ(table[0].x, (5 + 795 - 200) / 2);
  EXPECT_EQ(table[0].height, 7 * 7 + 12);
}

TEST(GlanceLayoutTable, TheWeekHasFifteenRecordsWithTheWeekendSharingAColumn) {
  GlanceLayoutInput in = Month(0, 30);
  in.kind = 14502;
  std::vector<GlanceLayoutRecord> table;
  ASSERT_EQ(glance::ComputeGlanceLayout(in, table), 1);
  ASSERT_EQ(table.size(), 15u);
  const int E = in.headingHeight + 4;
  const int H = 7 * 7 + 12;
  // Here E is 18, H is 61 and U is 449 / 4 = 112. A weekday body is 2 * 112 + 18 + 1 = 243,
  // exactly two weekend bodies with one heading and one pixel between them.
  const int U = (595 - 6 - H - 4 * E - 7) / 4;
  EXPECT_EQ(table[8].height, 2 * U + E + 1);   // Monday's body
  EXPECT_EQ(table[13].height, U);              // Saturday's
  EXPECT_EQ(table[14].height, U);              // Sunday's
  EXPECT_EQ(table[13].x, table[14].x);
  EXPECT_EQ(table[14].y + table[14].height, table[11].y + table[11].height);  // level with Thursday
}

TEST(GlanceLayoutTable, AnUnknownKindLeavesTheTable) {
  GlanceLayoutInput in = Month(0, 30);
  in.kind = 14509;
  // Starts with three records so that clearing or refilling the table would show.
  std::vector<GlanceLayoutRecord> table(3);
  EXPECT_EQ(glance::ComputeGlanceLayout(in, table), -2);
  EXPECT_EQ(table.size(), 3u);
}

TEST(GlanceLayoutTable, HitTestFindsDayBodiesOnly) {
  std::vector<GlanceLayoutRecord> table;
  ASSERT_EQ(glance::ComputeGlanceLayout(Month(0, 31), table), 1);
  // The result is the record index, 8, and not the day number, which is 1 for this cell.
  EXPECT_EQ(glance::HitTestGlanceLayout(table, table[8].x + 3, table[8].y + 3), 8);
  EXPECT_EQ(glance::HitTestGlanceLayout(table, table[1].x + 3, table[1].y + 3), -1);
  EXPECT_EQ(glance::HitTestGlanceLayout(table, 0, 0), -1);
}

}  // namespace
