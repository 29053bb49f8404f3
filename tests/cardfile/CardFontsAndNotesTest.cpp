/*
 * Checks the file of chosen fonts and the placing of dated entries in card notes. The font tests
 * convert between points and heights, format and parse records, and save the book's slots, which
 * live in a list shared by the process and are therefore cleared first. The note tests replace the
 * date reader with one for plain numbers, then go from finding a position, through placing an
 * entry in a string, to merging it into a stored card.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <random>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardFontsFile.h"
#include "cardfile/CardNoteEntries.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardTextImport.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"
#include "tests/cardfile/CardTestSupport.h"

using namespace card;
using namespace cardtest;

namespace {

// The record starts zeroed, so the bytes behind a short face name are the same each time and whole
// records can be compared with memcmp.
FontSlotRecord Font(const char* face, int points, std::uint16_t slot, int weight = 400) {
  FontSlotRecord r{};
  std::strncpy(r.face, face, sizeof r.face - 1);
  r.points = static_cast<std::int16_t>(points);
  r.weight = static_cast<std::int16_t>(weight);
  r.slot = slot;
  return r;
}

// Dates in the tests' entries are plain day numbers.
void UseDayNumbers() {
  SetNoteDateReaderForTest([](const std::string& text, std::int32_t& date) {
    // A text with anything besides digits and spaces is refused, which lets a test write an entry
    // whose date cannot be read.
    if (text.empty() || text.find_first_not_of("0123456789 ") != std::string::npos) return false;
    date = std::stoi(text);
    return true;
  });
}

}  // namespace

class CardFontsFileTest : public CardTest {};

// The height is the points times the dpi over 72, rounded and made negative: 10 points at 96 dpi
// are 13.33 and give -13. Back again, 13 times 72 over 96 is 9.75 and rounds to 10. A dpi of 0
// counts as 96, as the last case shows.
TEST_F(CardFontsFileTest, PointsAndHeightsConvertThroughTheScreensDpi) {
  struct Case {
    int points, dpi, height;
  } cases[] = {{10, 96, -13}, {9, 120, -15}, {8, 96, -11}, {14, 96, -19}, {72, 72, -72}, {10, 0, -13}};
  for (const auto& c : cases) {
    EXPECT_EQ(FontHeightFromPoints(c.points, c.dpi), c.height) << c.points << "@" << c.dpi;
    EXPECT_EQ(FontPointsFromHeight(c.height, c.dpi), c.points) << c.points << "@" << c.dpi;
  }
}

TEST_F(CardFontsFileTest, RecordsRoundTripAndAShortFileIsIgnoredWhole) {
  const std::vector<FontSlotRecord> fonts = {Font("Sans", 10, kSlotCardList), Font("Serif", 12, kSlotCardText, 700),
                                             Font("Mono", 9, kSlotNoteText)};
  const std::string bytes = FormatFontsFile(fonts);
  // Two bytes of count come before the records of 41 bytes each, so three fonts take 125 bytes.
  ASSERT_EQ(bytes.size(), 2u + 3 * 41);
  std::vector<FontSlotRecord> back;
  ASSERT_TRUE(ParseFontsFile(bytes, back));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(std::memcmp(back.data(), fonts.data(), 3 * 41), 0);
  EXPECT_TRUE(ParseFontsFile(bytes + "trailing bytes", back));  // bytes after the last record are not read
  EXPECT_EQ(back.size(), 3u);
  EXPECT_FALSE(ParseFontsFile(bytes.substr(0, bytes.size() - 1), back));  // count 3, two and a bit records
  EXPECT_TRUE(back.empty());
  // One byte is shorter than the count itself.
  EXPECT_FALSE(ParseFontsFile("\x01", back));
  // A record of an unknown slot or an impossible size is left out, the others kept.
  std::vector<FontSlotRecord> odd = {Font("A", 10, 64), Font("B", 0, 1), Font("C", 11, kSlotCardLabels)};
  ASSERT_TRUE(ParseFontsFile(FormatFontsFile(odd), back));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_STREQ(back[0].face, "C");
}

TEST_F(CardFontsFileTest, SlotsAreSavedInSlotOrderAndAFailedWriteKeepsTheOldFile) {
  SetCardDataFolder(dir_ + "/");
  BookFontSlots().clear();
  // The slots are set in another order than the one they are saved in, so the order checked below
  // cannot come from the order of the calls.
  SetFontSlot(Font("Note", 11, kSlotNoteSubject));
  SetFontSlot(Font("Label", 9, kSlotCardLabels));
  SetFontSlot(Font("List", 10, kSlotCardList));
  SetFontSlot(Font("List2", 12, kSlotCardList));  // replaces the first choice of the slot
  ASSERT_EQ(SaveBookFontSlots(), 1);
  const std::string saved = ReadBytes(FontsFilePath());
  std::vector<FontSlotRecord> back;
  ASSERT_TRUE(ParseFontsFile(saved, back));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_STREQ(back[0].face, "List2");
  EXPECT_STREQ(back[1].face, "Label");
  EXPECT_STREQ(back[2].face, "Note");
  // This choice is in memory when the write fails. The file must keep its old bytes, and after the
  // reload the slot is empty again.
  SetFontSlot(Font("Other", 14, kSlotCardText));
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Write);
  EXPECT_EQ(SaveBookFontSlots(), 0);
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_EQ(ReadBytes(FontsFilePath()), saved);
  BookFontSlots().clear();
  ASSERT_EQ(LoadBookFontSlots(), 1);
  ASSERT_NE(FindFontSlot(kSlotCardList), nullptr);
  EXPECT_EQ(int{FindFontSlot(kSlotCardList)->points}, 12);
  EXPECT_EQ(FindFontSlot(kSlotCardText), nullptr);
}

TEST_F(CardFontsFileTest, ThousandsOfDamagedFilesNeverCrash) {
  std::string seed = FormatFontsFile({Font("Sans", 10, 1), Font("Serif", 12, 4), Font("Mono", 9, 32)});
  std::mt19937 rng(135);
  int read = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string s = seed;
    // The bound is drawn again at each check but is at least 1. A cut can empty the string, and
    // the break then avoids a remainder by zero.
    for (int k = 0; k < 1 + static_cast<int>(rng() % 5); ++k) {
      if (s.empty()) break;
      const std::size_t at = rng() % s.size();
      if (rng() % 3) s[at] = static_cast<char>(rng());
      else s.resize(at);
    }
    std::vector<FontSlotRecord> out;
    if (ParseFontsFile(s, out)) {
      ++read;
      for (const auto& r : out) {
        // A damaged name may fill its whole array, so a parsed record must still end its face
        // within the array.
        EXPECT_LT(std::strlen(r.face), sizeof r.face);
        EXPECT_GE(int{r.points}, 1);
      }
    } else {
      EXPECT_TRUE(out.empty());
    }
  }
  EXPECT_GT(read, 0);
}

class CardNoteEntriesTest : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    UseDayNumbers();
  }
  // Passing nullptr takes the reader of these tests out again, so that it does not serve tests
  // which run later in the same process.
  void TearDown() override {
    SetNoteDateReaderForTest(nullptr);
    CardTest::TearDown();
  }
};

// Entries stand newest first, and a new one goes before the first that is strictly older: for 30
// the entry of the same day is passed and the place is before 20. For 25 the [Other] entry of day
// 5 comes earlier but has no merge keyword, and the [Link] entry has no readable date, so neither
// counts. Keywords match in either case and with or without a colon. Without an older entry the
// place is the end of the note.
TEST_F(CardNoteEntriesTest, FindNoteInsertPointStopsAtTheFirstOlderEntryOfAMergeKeyword) {
  const std::string note = "intro\r\n[Event]: 30, thirty\r\n[Other]: 5, skip\r\n[Link] x, bad\r\n[event] 20, twenty\r\n";
  const std::size_t at30 = note.find("[Event]"), at20 = note.find("[event]");
  struct Case {
    std::int32_t date;
    std::size_t want;
  } cases[] = {{40, at30}, {31, at30}, {30, at20}, {25, at20}, {20, note.size()}, {1, note.size()}};
  for (const auto& c : cases) EXPECT_EQ(FindNoteInsertPoint(note, c.date), c.want) << c.date;
  EXPECT_EQ(FindNoteInsertPoint("", 5), 0u);
  EXPECT_EQ(FindNoteInsertPoint("[Event] 3", 5), 9u);  // no comma: no date text
}

// However many line breaks the entry brings, it ends in one, and a note whose last line has none
// gets one before an entry is added behind it. In the fourth case the entry goes in the middle, so
// the end of the note stays without a break.
TEST_F(CardNoteEntriesTest, EntriesArePlacedNewestFirstWithTheirLineBreaks) {
  struct Case {
    const char* note;
    const char* entry;
    std::int32_t date;
    const char* want;
  } cases[] = {
      {"", "[Event] 5, new\r\n\r\n", 5, "[Event] 5, new\r\n"},
      {"plain", "[Event] 5, new", 5, "plain\r\n[Event] 5, new\r\n"},
      {"[Event] 3, old\r\n", "[Event] 5, new", 5, "[Event] 5, new\r\n[Event] 3, old\r\n"},
      {"top\r\n[Event] 9, a\r\n[Event] 3, b", "[Link] 5, mid", 5, "top\r\n[Event] 9, a\r\n[Link] 5, mid\r\n[Event] 3, b"},
      {"[Event] 9, a", "[Event] 1, last", 1, "[Event] 9, a\r\n[Event] 1, last\r\n"},
  };
  for (const auto& c : cases) {
    std::string note = c.note;
    ASSERT_TRUE(PlaceNoteEntry(note, c.entry, c.date)) << c.note;
    EXPECT_EQ(note, c.want) << c.note;
  }
  // Three bytes are left up to the limit. Four are refused with the note unchanged, and three fill
  // it exactly and are accepted.
  std::string full(kMaxMergedNoteBytes - 3, 'n');
  EXPECT_FALSE(PlaceNoteEntry(full, "four", 1));
  EXPECT_EQ(full.size(), static_cast<std::size_t>(kMaxMergedNoteBytes - 3));
  EXPECT_TRUE(PlaceNoteEntry(full, "thr", 1));
}

TEST_F(CardNoteEntriesTest, MergingIntoAnotherCardLeavesTheCurrentCardAlone) {
  TextImportPlan plan = PlanTextImport("Name,Note\r\nAnn,\"[Event] 3, old\"\r\nBo,\r\n", {}, false);
  ASSERT_EQ(WriteImportedCardfile(plan, Path("n.crd")), 1);
  OpenCardfileState st;
  InitCardFileState(st);
  ASSERT_EQ(CardFileOpen(st, Path("n.crd"), false), 1);
  // The second card is made current and its entry copied by hand, while the merge below goes to
  // the first card.
  st.currentCard = 1;
  st.currentEntry = st.index[1];
  const CardIndexEntry current = st.currentEntry;
  ASSERT_EQ(MergeIntoCardNote(st, "[Event] 5, new", 0, 5), 1);
  EXPECT_EQ(std::memcmp(&st.currentEntry, &current, sizeof current), 0);
  CardBody body;
  ASSERT_EQ(ReadCardRecord(st, st.index[0], body), 1);
  // The new entry is of day 5 and the old one of day 3, so the new one goes in front.
  EXPECT_EQ(body.note, "[Event] 5, new\r\n[Event] 3, old");
  EXPECT_EQ(body.text, "Ann\r\n");
  EXPECT_TRUE(st.modified);
  // Too long: refused, the card as it was.
  ClearLastMessage();
  const CardIndexEntry before = st.index[0];
  // The result tells the cases apart: 1 for a merged note, -2 for one that would be too long and 0
  // for a cardfile that is read-only.
  EXPECT_EQ(MergeIntoCardNote(st, std::string(kMaxMergedNoteBytes, 'x'), 0, 5), -2);
  EXPECT_EQ(LastMessage(), 624u);
  EXPECT_EQ(std::memcmp(&st.index[0], &before, sizeof before), 0);
  st.readOnly = true;
  EXPECT_EQ(MergeIntoCardNote(st, "x", 0, 5), 0);
}
