#include "tests/print/feeds/FeedTestSupport.h"

#include "frame/shared/DateHelpers.h"
#include "print/feeds/DayBlocks.h"

namespace {

using feed_test::FixedCanvas;
using feed_test::ScheduleDay;
using feed_test::Timed;
using print::BlockRect;

// Fills a feed without a store. The blocks must be in the feed before the listing, which reads
// them from there, and the count is taken from the listed entries.
void ListDay(print::ScheduleDayFeed& feed, DayTextBlocks day) {
  feed.blocks = std::move(day);
  feed.lineTable = false;
  ListScheduleEntries(feed.entries, feed.blocks);
  feed.count = static_cast<int>(feed.entries.size());
}

std::vector<std::string> Texts(const FixedCanvas& canvas) {
  std::vector<std::string> out;
  for (const auto& l : canvas.lines) out.push_back(l.text);
  return out;
}

TEST(PrintFeedsWrap, WrapsAtBlanksAndBracketsAndIndentsFollowingLines) {
  struct Case {
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  // A width of 90 holds nine characters, so "one two t" goes back to the blank and "three" moves
  // down. A width of 50 cuts the long word after every five characters. In the bracket case ten
  // characters would reach into "Meeting", so the break falls after the bracket, and the rest
  // splits at ten again. The empty line in the last case records no drawn line.
  const std::vector<Case> cases = {
      {"fits whole", "short", 100, {"short"}},
      {"breaks at the last blank, dropping it", "one two three", 90, {"one two", "three"}},
      {"a word wider than the box breaks where it stops fitting", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
      {"the time's bracket stays on its line", "[9:00am]Meetingwithbank", 100, {"[9:00am]", "Meetingwit", "hbank"}},
      {"CR LF lines and an empty line", "a\r\n\r\nb", 100, {"a", "b"}},
  };
  for (const Case& c : cases) {
    FixedCanvas canvas;
    const int bottom = print::DrawWrappedText(canvas, c.text, {0, 0, c.width, 1000}, 12, 0);
    EXPECT_EQ(Texts(canvas), c.lines) << c.name;
    EXPECT_GT(bottom, 0) << c.name;
  }
  FixedCanvas canvas;
  // The last argument is the left edge of the following lines, so the first line starts at 20 and
  // the second at 5.
  print::DrawWrappedText(canvas, "aaaa bbbb", {20, 0, 80, 100}, 12, 5);
  ASSERT_EQ(canvas.lines.size(), 2u);
  EXPECT_EQ(canvas.lines[0].rect.left, 20);
  EXPECT_EQ(canvas.lines[1].rect.left, 5);
  // Empty text draws nothing and gives back the top of the box, here 7.
  EXPECT_EQ(print::DrawWrappedText(canvas, "", {0, 7, 80, 100}, 12, 0), 7);
  // A line that does not fit below reports the bottom it would have had.
  FixedCanvas small;
  // The second line would end at 24, below the box's 20, so only the first is drawn. The returned
  // 24 tells the caller that the text did not fit.
  EXPECT_EQ(print::DrawWrappedText(small, "aaaa bbbb", {0, 0, 40, 20}, 12, 0), 24);
  EXPECT_EQ(small.lines.size(), 1u);
}

TEST(PrintFeedsBlocks, ScheduleLinesShowTheTimeRangeAndMarkers) {
  print::ScheduleDayFeed feed;
  ListDay(feed, ScheduleDay({{-1, {9, 0, 10, 30, "Bank", kScheduleAlarmOn}}}));
  // The expected times come from the same helper family as the schedule's own texts, so the test
  // does not fix their format.
  const std::string start = TimeOfDayLowerText(9, 0), end = TimeOfDayLowerText(10, 30);
  print::BlockOptions options;
  options.showEnd = true;
  options.markers = true;
  FixedCanvas canvas;
  const int y = print::PrintScheduleBlock(canvas, feed, {0, 0, 400, 100}, {}, options);
  ASSERT_EQ(canvas.lines.size(), 1u);
  EXPECT_EQ(canvas.lines[0].text, "[" + start + "-" + end + "] Bank");
  // Each mark takes a square one line high, so two marks move the text by 2 * 12.
  EXPECT_EQ(canvas.lines[0].rect.left, 24);  // entry mark and alarm mark
  ASSERT_EQ(canvas.marks.size(), 2u);
  EXPECT_EQ(canvas.marks[1].first, print::BlockMark::Alarm);
  EXPECT_EQ(y, 12);
  options.showEnd = false;
  FixedCanvas plain;
  print::PrintScheduleBlock(plain, feed, {0, 0, 400, 100}, {}, options);
  EXPECT_EQ(plain.lines[0].text, "[" + start + "] Bank");
}

// Without wrapping, an entry too wide for its box ends in "..." where it is cut.
TEST(PrintFeedsBlocks, ACutLineEndsInAnEllipsis) {
  print::ScheduleDayFeed feed;
  ListDay(feed, ScheduleDay({{-1, {9, 0, 9, 30, "Ring the garage about the car"}}, {-1, {10, 0, 10, 30, "Tea"}}}));
  FixedCanvas canvas;  // ten units a character
  print::PrintScheduleBlock(canvas, feed, {0, 0, 160, 100}, {}, {});
  ASSERT_EQ(canvas.lines.size(), 2u);
  const std::string first = canvas.lines[0].text;
  // 160 units hold sixteen characters: thirteen of the entry and the three dots.
  EXPECT_EQ(first.size(), 16u) << first;
  EXPECT_EQ(first.substr(first.size() - 3), "...");
  EXPECT_EQ(canvas.lines[1].text, "[" + TimeOfDayLowerText(10, 0) + "] Tea") << "a line that fits stays whole";
}

TEST(PrintFeedsBlocks, DoneEntriesAreLeftOutOrDrawnInTheDoneFont) {
  print::ScheduleDayFeed feed;
  ListDay(feed, ScheduleDay({{-1, {9, 0, 9, 30, "open"}}, {-1, {10, 0, 10, 30, "done", kScheduleDone}}}));
  print::BlockOptions options;
  FixedCanvas hidden;
  // The three fonts are for open entries, done entries and notes, in this order. The numbers
  // differ so that the recorded font shows which one was used.
  print::PrintScheduleBlock(hidden, feed, {0, 0, 400, 100}, {3, 4, 5}, options);
  EXPECT_EQ(hidden.lines.size(), 1u);
  FixedCanvas counted;
  // One line of 12 is drawn. The count leaves out the done entry while showDone is off, so it says
  // 1 and not 2.
  EXPECT_EQ(print::PrintScheduleCount(counted, feed, {0, 0, 400, 100}, 3, options), 12);
  EXPECT_EQ(counted.lines[0].text, "1 " + print::CountLabel(13001));
  options.showDone = true;
  options.strikeDone = true;
  FixedCanvas shown;
  print::PrintScheduleBlock(shown, feed, {0, 0, 400, 100}, {3, 4, 5}, options);
  ASSERT_EQ(shown.lines.size(), 2u);
  EXPECT_EQ(shown.lines[0].font, 3);
  EXPECT_EQ(shown.lines[1].font, 4);
  EXPECT_EQ(shown.font_, 1);  // the block gave the canvas its font back
}

TEST(PrintFeedsBlocks, NotesPrintTheirFirstLineWithoutWrap) {
  print::ScheduleDayFeed feed;
  ListDay(feed, ScheduleDay({{-1, {9, 0, 9, 30, "Call", 0, "first\r\nsecond"}}}));
  print::BlockOptions options;
  options.showNotes = true;
  FixedCanvas canvas;
  // The entry and its note take one line each, 2 * 12. The note stops at its first line break,
  // starts 12 further right and uses the third font.
  EXPECT_EQ(print::PrintScheduleBlock(canvas, feed, {0, 0, 400, 100}, {1, 2, 9}, options), 24);
  ASSERT_EQ(canvas.lines.size(), 2u);
  EXPECT_EQ(canvas.lines[1].text, "first");
  EXPECT_EQ(canvas.lines[1].rect.left, 12);
  EXPECT_EQ(canvas.lines[1].font, 9);
}

TEST(PrintFeedsBlocks, ARectangleLowerThanOneLineDrawsNothing) {
  print::ScheduleDayFeed feed;
  ListDay(feed, ScheduleDay({{-1, {9, 0, 9, 30, "x"}}}));
  FixedCanvas canvas;
  // The box is 10 high and a line needs 12. The block returns the bottom of the box and not its
  // top, so a caller stacking blocks finds no room left.
  EXPECT_EQ(print::PrintScheduleBlock(canvas, feed, {0, 0, 100, 10}, {}, {}), 10);
  EXPECT_EQ(print::PrintScheduleCount(canvas, feed, {0, 0, 100, 10}, 0, {}), 10);
  EXPECT_EQ(print::PrintHolidayBlock(canvas, "Day\r\n", {0, 0, 100, 10}, 0, {}), 10);
  EXPECT_TRUE(canvas.lines.empty());
  print::ScheduleDayFeed none;
  // With nothing to count there is no line, and the top of the box comes back unchanged.
  EXPECT_EQ(print::PrintScheduleCount(canvas, none, {0, 5, 100, 100}, 0, {}), 5);
}

TEST(PrintFeedsBlocks, HolidaysWithARemindersStartOneLineFurtherRightInDarkRed) {
  FixedCanvas canvas;
  // The leading tab marks a holiday with a reminder. It is not printed, but adds a mark and moves
  // the text right by one line height, from 10 to 22.
  const int y = print::PrintHolidayBlock(canvas, "\tChristmas\r\nQuiet\r\n", {10, 0, 400, 100}, 0, {});
  ASSERT_EQ(canvas.lines.size(), 2u);
  EXPECT_EQ(canvas.lines[0].text, "Christmas");
  EXPECT_EQ(canvas.lines[0].rect.left, 22);
  EXPECT_EQ(canvas.lines[1].rect.left, 10);
  EXPECT_EQ(canvas.marks.size(), 1u);
  // Windows colours keep red in the lowest byte, so 0x0000C0 is a dark red. The next check makes
  // sure that the block put the old colour back.
  EXPECT_EQ(canvas.colours.front(), 0x0000C0u);
  EXPECT_EQ(canvas.colour_, 0u);
  EXPECT_EQ(y, 24);
}

class PrintFeedsStoreBlocks : public feed_test::FeedTest {};

TEST_F(PrintFeedsStoreBlocks, CallsAndDayListItemsDrawAndCount) {
  const TimeValue day = Day(2027, 6, 1);
  // WriteCalls sets no flags here, so the call named "Done one" is an open one and belongs in the
  // count of 3.
  WriteCalls(day, {{0, "Plumber"}, {1, "Dentist"}, {2, "Done one"}});
  WriteItem(store::kDayListKind, day, 0, "Milk", 0);
  print::PrintDayFeed calls, items;
  ASSERT_EQ(print::OpenCallsFeed(calendar_.base(), calls), 1);
  ASSERT_EQ(print::OpenDayListFeed(calendar_.base(), items, store::kColumnText), 1);
  ASSERT_EQ(print::FetchCallsDay(day, calls, false), 1);
  ASSERT_EQ(print::FetchDayListDay(day, items, false), 1);
  FixedCanvas canvas;
  int y = print::PrintCallsBlock(canvas, calls, {0, 0, 400, 200}, {}, {});
  // Starts where the calls ended, at 36, so the one item ends at 48.
  y = print::PrintDayListBlock(canvas, items, {0, y, 400, 200}, {}, {});
  EXPECT_EQ(Texts(canvas), (std::vector<std::string>{"Plumber", "Dentist", "Done one", "Milk"}));
  EXPECT_EQ(y, 48);
  FixedCanvas counts;
  print::PrintCallsCount(counts, calls, {0, 0, 400, 200}, 0, {});
  print::PrintDayListCount(counts, items, {0, 12, 400, 200}, 0, {});
  EXPECT_EQ(Texts(counts), (std::vector<std::string>{"3 " + print::CountLabel(13002), "1 " + print::CountLabel(13003)}));
}

}  // namespace
