/*
 * Checks the numeric report options and the calendar name handed to reports. The first test passes
 * a filled value set straight to the query. The second replaces the shared source function that
 * the name call reads, so it must put the saved one back.
 */
#include <gtest/gtest.h>

#include "print/feeds/ReportOptions.h"

namespace {

TEST(PrintFeedsReportOptions, KeysAnswerTheirValuesAndUnknownKeysMinusOne) {
  print::ReportOptionValues v;
  v.plannerOptions = 0x1;
  v.schedule.startHour = 8;
  v.schedule.endHour = 18;
  v.schedule.interval = 15;
  v.schedule.flags[0] = 1;
  v.shownDate = 1234567;
  v.firstVisible[1] = 4;
  v.visibleRows[1] = 10;
  struct Case {
    int key;
    int value;
  };
  // Two-part answers keep one value in each 16-bit half: hours 8 to 18 give (18 << 16) | 8, and 10
  // rows from row 4 give 4 + 10 = 14 above 4.
  const Case cases[] = {{7, -1}, {4, -1}, {29, -1}, {0x10008, 1}, {9, 0}, {23, (18 << 16) | 8}, {24, (1 << 16) | 15},
                        {26, 1234567}, {16, (14 << 16) | 4}, {27, 0x600060}, {28, 0x1E00060}};
  for (const Case& c : cases) EXPECT_EQ(print::QueryReportOptionOf(c.key, v), c.value) << c.key;
}

TEST(PrintFeedsReportOptions, TheDocumentNameIsThePathCutOnACharacterOrUntitled) {
  auto& source = print::ReportOptionSource();
  const auto saved = source;
  source = [] {
    print::ReportOptionValues v;
    v.calendarPath = "/home/me/Plans\xC3\xA9";
    return v;
  };
  char buffer[32];
  EXPECT_EQ(print::GetCalendarDocName(buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "/home/me/Plans\xC3\xA9");
  char small[16];
  EXPECT_EQ(print::GetCalendarDocName(small, sizeof small), 0);
  EXPECT_STREQ(small, "/home/me/Plans");  // the two-byte character is not split
  source = saved;
  EXPECT_EQ(print::GetCalendarDocName(buffer, sizeof buffer), 0);  // untitled
  EXPECT_GT(std::string(buffer).size(), 0u);
}

}  // namespace
