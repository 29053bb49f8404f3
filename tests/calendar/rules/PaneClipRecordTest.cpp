// The "CalTodo" clipboard record: its 366 bytes, the checks on a block from outside, and where
// pasted rows ask for room.
#include <gtest/gtest.h>

#include <random>

#include "calendar/rules/PaneClipRecord.h"

using namespace cal;

namespace {

// Encodes a record of copied pane rows into a fixed block of 366 bytes, decodes it again and
// damages it in chosen and random ways. Sample gives each test a valid record with different
// values in its fields, so that swapped fields would show. The decoder must accept a block whole
// or refuse it without touching the caller's record. The last test is separate and plans how many
// rows a paste must make room for.
PaneClipRecord Sample() {
  PaneClipRecord r;
  r.path = "/home/ann/Planner";
  r.sourceKind = 13004;
  r.targetKind = 13003;
  r.targetRow = 7;
  r.firstRow = 95;
  r.count = 4;
  for (int i = 0; i < 5; ++i) {
    r.sourceOffsets[i] = 1000 + i;
    r.targetOffsets[i] = -2000 - i;
    r.sourceLengths[i] = 30 + i;
    r.targetLengths[i] = 40 + i;
  }
  return r;
}

TEST(CalendarPaneClipRecord, ARecordSurvivesItsBlockFieldForField) {
  const std::vector<std::uint8_t> block = EncodePaneClipRecord(Sample());
  ASSERT_EQ(block.size(), 366u);
  // The kind takes two bytes, low byte first: 13004 is 0x32CC, so 0xCC stands at 270 and 0x32 at
  // 271.
  EXPECT_EQ(block[270], 13004 & 0xFF);
  EXPECT_EQ(block[271], 13004 >> 8);
  EXPECT_EQ(block[282], 4);
  EXPECT_EQ(block[284], 1000 & 0xFF) << "the first source offset, little-endian";
  PaneClipRecord back;
  ASSERT_TRUE(DecodePaneClipRecord(block.data(), block.size(), back));
  const PaneClipRecord s = Sample();
  EXPECT_EQ(back.path, s.path);
  EXPECT_EQ(back.sourceKind, s.sourceKind);
  EXPECT_EQ(back.targetKind, s.targetKind);
  EXPECT_EQ(back.targetRow, s.targetRow);
  EXPECT_EQ(back.firstRow, s.firstRow);
  EXPECT_EQ(back.count, s.count);
  EXPECT_EQ(back.sourceOffsets, s.sourceOffsets);
  EXPECT_EQ(back.targetOffsets, s.targetOffsets);
  EXPECT_EQ(back.sourceLengths, s.sourceLengths);
  EXPECT_EQ(back.targetLengths, s.targetLengths);
}

TEST(CalendarPaneClipRecord, ABlockThatIsNoSoundRecordIsRefusedAndChangesNothing) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  } cases[] = {{"source kind 0", 270, 0},      {"source kind 13005", 270, 13005 & 0xFF},
               {"target kind 12", 272, 12},    {"no rows", 282, 0},
               {"97 rows", 282, 97},           {"negative rows", 283, 0xFF}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> block = EncodePaneClipRecord(Sample());
    block[c.offset] = c.value;
    PaneClipRecord kept;
    // A marker in the output record shows that a refusal writes nothing into it.
    kept.path = "kept";
    EXPECT_FALSE(DecodePaneClipRecord(block.data(), block.size(), kept)) << c.what;
    EXPECT_EQ(kept.path, "kept") << c.what;
  }
  std::vector<std::uint8_t> block = EncodePaneClipRecord(Sample());
  // Fills all 270 bytes of the path field, so no terminating zero is left within it.
  std::fill(block.begin(), block.begin() + 270, 'a');
  PaneClipRecord r;
  EXPECT_FALSE(DecodePaneClipRecord(block.data(), block.size(), r)) << "a path without its end";
  block = EncodePaneClipRecord(Sample());
  // The size must be exactly 366; one byte less or more is refused even though the fields
  // themselves are valid.
  EXPECT_FALSE(DecodePaneClipRecord(block.data(), 365, r)) << "short";
  block.push_back(0);
  EXPECT_FALSE(DecodePaneClipRecord(block.data(), block.size(), r)) << "long";
  EXPECT_FALSE(DecodePaneClipRecord(nullptr, 366, r));
  // A path as long as the field allows is kept whole; a longer one is cut to fit.
  PaneClipRecord longPath = Sample();
  longPath.path = std::string(400, 'p');
  block = EncodePaneClipRecord(longPath);
  ASSERT_TRUE(DecodePaneClipRecord(block.data(), block.size(), r));
  // The field has 270 bytes and one is kept for the terminating zero, so 269 of the 400 characters
  // remain.
  EXPECT_EQ(r.path.size(), 269u);
}

TEST(CalendarPaneClipRecord, RandomBlocksGiveAnAnswerNeverACrash) {
  // The fixed seed gives the same blocks on each run, so a failure can be repeated.
  std::mt19937 random(20261217);
  int accepted = 0;
  for (int run = 0; run < 3000; ++run) {
    std::vector<std::uint8_t> block = EncodePaneClipRecord(Sample());
    const int flips = 1 + static_cast<int>(random() % 8);
    // Positions may repeat and a new byte may equal the old one, so up to 8 bytes really change.
    for (int i = 0; i < flips; ++i) block[random() % block.size()] = static_cast<std::uint8_t>(random());
    PaneClipRecord r;
    if (DecodePaneClipRecord(block.data(), block.size(), r)) {
      ++accepted;
      // Damage within the path text can still leave a valid record, so accepted blocks are held to
      // the ranges that later code may rely on.
      EXPECT_TRUE(r.sourceKind >= 13001 && r.sourceKind <= 13004);
      EXPECT_TRUE(r.count >= 1 && r.count <= 96);
      EXPECT_LT(r.path.size(), 270u);
    }
  }
  // Without one accepted block the checks inside the loop would not have run at all.
  EXPECT_GT(accepted, 0);
}

TEST(CalendarPaneClipRecord, PastedRowsAskForRoomOnlyBeyondTheSelection) {
  struct Case {
    const char* what;
    bool ranged;
    int current, lo, hi, count;
    PasteRequest want;
  } cases[] = {
      {"3 rows onto 5 selected: no room", true, 9, 2, 7, 3, {2, 0, 2}},
      {"3 rows onto 1 selected: 2 more at its end", true, 9, 4, 5, 3, {5, 2, 4}},
      {"5 rows onto 5 selected", true, 0, 0, 5, 5, {0, 0, 0}},
      {"no selection: all rows at the current row", false, 6, 0, 0, 4, {6, 4, 6}},
  };
  for (const Case& c : cases) {
    const PasteRequest got = PlanPasteOnto(c.ranged, c.current, c.lo, c.hi, c.count);
    EXPECT_EQ(got.row, c.want.row) << c.what;
    EXPECT_EQ(got.room, c.want.room) << c.what;
    EXPECT_EQ(got.pasteRow, c.want.pasteRow) << c.what;
  }
}

}  // namespace
