/*
 * Exercises a schedule slot from its packed words up to a stored entry. The helpers build fields
 * byte by byte, so the reader is checked against the layout itself and not only against the
 * writer. A day is eight blocks of twelve TAB-ended fields, one field for each quarter hour, and a
 * field holds up to three entries. Later tests damage blocks at random, then store entries through
 * the engine and compare its view of the day with the blocks.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "store/DayRecord.h"
#include "store/ScheduleDayBridge.h"
#include "store/StoreKinds.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

// Puts the low byte first whatever the host's byte order: 0x808080C2 becomes C2 80 80 80.
std::string Word(std::uint32_t w) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((w >> (8 * i)) & 0xFF);
  return s;
}

// The setters' answers are dropped here, so pass only values in range; a refused one would go
// unnoticed and leave that part of the word unset.
std::uint32_t Range(int h0, int m0, int h1, int m1) {
  std::uint32_t w = kUnsetPackedWord;
  SetStartHour(&w, h0, 1);
  SetStartMinute(&w, m0, 1);
  SetEndHour(&w, h1, 1);
  SetEndMinute(&w, m1, 1);
  return w;
}

constexpr std::uint32_t kTextFlags = kUnsetPackedWord | kScheduleHasText;

// One present entry: four time bytes, four flag bytes, the text, DEL, the note and a closing
// tilde. An absent entry is the tilde alone, and the caller adds the TAB that ends the field.
std::string Part(std::uint32_t time, std::uint32_t flags, const std::string& text, const std::string& note = "") {
  return Word(time) + Word(flags) + text + '\x7f' + note + '~';
}

// A day whose slot holds `field`; every other field empty.
DayTextBlocks DayWith(int slot, const std::string& field) {
  DayTextBlocks day;
  for (auto& b : day) b.assign(12, '\t');
  std::string& block = day[static_cast<std::size_t>(slot / 12)];
  // The field must bring its own TAB. Slot 40 goes into block 3 behind 4 TABs and in front of 7,
  // which makes twelve with its own.
  block = std::string(static_cast<std::size_t>(slot % 12), '\t') + field + std::string(static_cast<std::size_t>(11 - slot % 12), '\t');
  return day;
}

TEST(PanesScheduleWords, SettersKeepTheirBitsAndRefuseOutOfRangeValues) {
  std::uint32_t w = kUnsetPackedWord;
  EXPECT_EQ(SetStartHour(&w, 25, 1), 0);
  EXPECT_EQ(w, kUnsetPackedWord) << "a refused value leaves the word as it was";
  EXPECT_EQ(SetEndMinute(&w, 60, 1), 0);
  ASSERT_EQ(SetStartHour(&w, 9, 1), 1);
  ASSERT_EQ(SetStartMinute(&w, 30, 1), 1);
  ASSERT_EQ(SetEndHour(&w, 24, 1), 1);
  ASSERT_EQ(SetEndMinute(&w, 59, 1), 1);
  EXPECT_EQ(StartHourOf(w), 9);
  EXPECT_EQ(StartMinuteOf(w), 30);
  EXPECT_EQ(EndHourOf(w), 24);
  EXPECT_EQ(EndMinuteOf(w), 59);
  // 9 * 60 + 30 = 570.
  EXPECT_EQ(StartInMinutes(w), 570);
  // With bit 7 set, each byte of a word is 0x80 or more, so inside a field it cannot be taken for
  // a TAB (0x09), a tilde (0x7E) or DEL (0x7F).
  for (int i = 0; i < 4; ++i) EXPECT_TRUE((w >> (8 * i)) & 0x80) << "byte " << i << " keeps bit 7";
  ASSERT_EQ(SetStartHour(&w, 9, 0), 1);
  EXPECT_EQ(StartHourOf(w), 0) << "set 0 only clears";

  std::uint32_t f = kUnsetPackedWord;
  SetAlarmLeadHours(&f, 3, 4, 1);
  // Unlike the start hour above, a refused lead hour does not keep its old value: what the call
  // before stored is cleared as well.
  EXPECT_EQ(SetAlarmLeadHours(&f, 25, 0, 1), 0);
  EXPECT_EQ((f >> 24) & 0x1F, 0u) << "the lead hours stay cleared";
  // With -1 as the last argument it is the second number, 45, that ends up in the word; the sound
  // index below passes 1 and gets the first.
  EXPECT_EQ(SetAlarmLeadMinutes(&f, 0, 45, -1), 1);
  EXPECT_EQ((f >> 16) & 0x3F, 45u);
  EXPECT_EQ(SetAlarmSoundIndex(&f, 100, 0, 1), 1);
  EXPECT_EQ(AlarmSoundIndexOf(f), 100);
  EXPECT_EQ(f & 0x80808080u, 0x80808080u);
}

TEST(PanesScheduleWords, EndSlotsAndSlotRanges) {
  // An end is rounded down to its quarter: 9:40 gives 9 * 4 + 40 / 15 = 38. By that rule 23:59
  // would be 95, but it stands for the end of the day and gives 96.
  EXPECT_EQ(EndSlotOf(Range(22, 0, 23, 59)), 96);
  EXPECT_EQ(EndSlotOf(Range(0, 0, 0, 0)), 0);
  EXPECT_EQ(EndSlotOf(Range(9, 0, 9, 40)), 38);
  struct Case { int slot, interval, h0, m0, h1, m1; };
  // A range starts at slot * 15 minutes and lasts for the interval, but never runs past the day:
  // slot 94 starts at 23:30, and 60 minutes more would be 24:30, so it ends at 23:59.
  for (const Case& c : {Case{94, 60, 23, 30, 23, 59}, Case{37, 30, 9, 15, 9, 45}, Case{38, 45, 9, 30, 10, 15},
                        Case{95, 15, 23, 45, 23, 59}, Case{0, 60, 0, 0, 1, 0}}) {
    std::uint32_t w = kUnsetPackedWord;
    ASSERT_EQ(SlotTimeRange(&w, c.slot, c.interval), 1);
    EXPECT_EQ(w, Range(c.h0, c.m0, c.h1, c.m1)) << "slot " << c.slot << " at " << c.interval;
  }
  std::uint32_t w = kUnsetPackedWord;
  EXPECT_EQ(SlotTimeRange(&w, 96, 30), 0);
  EXPECT_EQ(SlotTimeRange(&w, 10, 0), 0);
}

TEST(PanesScheduleSlotField, FieldsFromTheByteLayoutAreRead) {
  struct Case {
    const char* what;
    std::string field;
    int count;
    std::string text0;
  };
  // The literal is split because a hex escape takes every hex digit that follows; written
  // together, the b would become part of the escape. Other literals below are split for the same
  // reason.
  const std::string one = Part(Range(9, 0, 10, 0), kTextFlags, std::string("a\x10") + "b", "n");
  const std::string three = Part(Range(9, 0, 9, 30), kTextFlags, "x") + Part(Range(9, 5, 9, 30), kTextFlags, "y") +
                            Part(Range(9, 10, 10, 0), kTextFlags, "z") + "\t";
  // The answer counts the entries present, while each entry keeps its position. "second only"
  // answers 1 with e[0] empty, so the count must not be used as a bound for walking the entries.
  for (const Case& c : {Case{"empty", "\t", 0, ""}, Case{"three absent parts", "~~~\t", 0, ""},
                        Case{"one entry", one + "~~\t", 1, "a~b"}, Case{"three entries", three, 3, "x"},
                        Case{"second only", "~" + one + "~\t", 1, ""}}) {
    DayTextBlocks day = DayWith(40, c.field);
    ScheduleSlotEntries e;
    EXPECT_EQ(ReadScheduleSlot(e, 40, day, kScheduleAllParts), c.count) << c.what;
    EXPECT_EQ(e[0].text, c.text0) << c.what;
  }
  DayTextBlocks day = DayWith(40, one + "~~\t");
  ScheduleSlotEntries e;
  ASSERT_EQ(ReadScheduleSlot(e, 40, day, kScheduleAllParts), 1);
  EXPECT_EQ(e[0].time, Range(9, 0, 10, 0));
  EXPECT_EQ(e[0].note, "n");
  EXPECT_EQ(ShownScheduleEntryText(e[0]), "a~b") << "0x10 is a stored tilde";
  ASSERT_EQ(ReadScheduleSlot(e, 40, day, kScheduleWordsPart), 1);
  EXPECT_EQ(e[0].text, "...") << "a text not asked for is only marked";
  EXPECT_EQ(e[0].note, "...");
}

TEST(PanesScheduleSlotField, DamagedFieldsBadSlotsAndShortBlocks) {
  const std::string noDel = Word(Range(9, 0, 10, 0)) + Word(kTextFlags) + "text without end~~~\t";
  DayTextBlocks day = DayWith(40, noDel);
  ScheduleSlotEntries e;
  EXPECT_EQ(ReadScheduleSlot(e, 40, day, kScheduleAllParts), -1) << "a present entry without DEL";
  EXPECT_EQ(ReadScheduleSlot(e, 96, day, kScheduleAllParts), -1);
  EXPECT_EQ(ReadScheduleSlot(e, -1, day, kScheduleAllParts), -1);
  // Block 3 holds slots 36 to 47, so this takes away the whole block that slot 40 is read from.
  day[3].clear();
  EXPECT_EQ(ReadScheduleSlot(e, 40, day, kScheduleAllParts), -1) << "an empty block";

  DayTextBlocks shortDay = DayWith(0, "\t");
  // Slot 95 is field 11 of block 7, beyond the five fields left here. Reading completes the block
  // in the caller's day, so a read may change the blocks it is given.
  shortDay[7] = std::string(5, '\t');
  EXPECT_EQ(ReadScheduleSlot(e, 95, shortDay, kScheduleAllParts), 0);
  EXPECT_EQ(shortDay[7], std::string(12, '\t')) << "a 5-field block is repaired to twelve fields";
  // The tail has no closing TAB and so is no whole field; the repair drops it and fills up with
  // empty ones.
  shortDay[7] = std::string(5, '\t') + "cut off";
  EXPECT_EQ(ReadScheduleSlot(e, 90, shortDay, kScheduleAllParts), 0);
  EXPECT_EQ(shortDay[7], std::string(12, '\t'));
}

TEST(PanesScheduleSlotField, WritingKeepsTheSeparatorsOutOfTheFieldAndRoundTrips) {
  DayTextBlocks day = DayWith(0, "\t");
  ScheduleSlotEntries e;
  e[1].time = Range(23, 45, 23, 59);
  e[1].flags = kTextFlags | kScheduleAlarmOn;
  // One of each separator: unescaped, the tilde would end the entry, the TAB the field and the DEL
  // the text.
  e[1].text = "a~b\tc\x7f" "d";
  e[1].note = "line1\r\nline2~";
  ASSERT_EQ(WriteScheduleSlot(e, 95, day), 1);
  // Eleven TABs of empty fields come before slot 95. The leading tilde is absent entry 0 and the
  // last one absent entry 2. In the texts a tilde is stored as 0x10, a TAB as ESC T and a DEL as
  // ESC D, while line breaks stay as they are.
  EXPECT_EQ(day[7].substr(11),
            "~" + Part(e[1].time, e[1].flags, "a\x10" "b\x1bTc\x1b" "Dd", "line1\r\nline2\x10") + "~\t");
  EXPECT_EQ(std::count(day[7].begin(), day[7].end(), '\t'), 12);
  ScheduleSlotEntries back;
  ASSERT_EQ(ReadScheduleSlot(back, 95, day, kScheduleAllParts), 1);
  EXPECT_FALSE(back[0].flags & kScheduleHasText);
  EXPECT_EQ(back[1].text, e[1].text);
  EXPECT_EQ(back[1].note, e[1].note);
  EXPECT_EQ(back[1].flags, e[1].flags);
  ScheduleSlotEntries none;
  ASSERT_EQ(WriteScheduleSlot(none, 95, day), 1);
  EXPECT_EQ(day[7], std::string(12, '\t')) << "a slot without entries is TAB alone";
  EXPECT_EQ(WriteScheduleSlot(none, 96, day), 0);
}

TEST(PanesScheduleSlotField, HeadsAndTypedTexts) {
  ScheduleEntry e;
  EXPECT_EQ(FormatScheduleEntryHead(e, "9:00am-10:00am"), "") << "no head for an entry without text";
  e.text = "Dentist";
  e.flags = kTextFlags | kScheduleAlarmOn | kScheduleHasNote | kScheduleRecordMark | kScheduleRepeatMark;
  // A head opens with 0x88, or with 0x87 for the locked entry below, and closes with 0x89; the
  // times, if given, stand just before the closing byte.
  EXPECT_EQ(FormatScheduleEntryHead(e, ""), "\x88\x84\x85\x83\x82\x89");
  e.flags = kTextFlags | kScheduleLocked;
  EXPECT_EQ(FormatScheduleEntryHead(e, "9-10"), "\x87" "9-10\x89");

  ScheduleEntry typed;
  const std::string shown = "\x88\x84" "9-10\x89" "Call Ann";
  ASSERT_EQ(SetScheduleEntryText(typed, shown.c_str(), static_cast<int>(shown.size()), 13001), 1);
  EXPECT_EQ(typed.text, "Call Ann") << "the head is dropped";
  EXPECT_TRUE(typed.flags & kScheduleHasText);
  ASSERT_EQ(SetScheduleEntryText(typed, "", 0, 13001), 1);
  EXPECT_FALSE(typed.flags & kScheduleHasText);
}

TEST(PanesScheduleSlotField, AFewThousandDamagedBlocksAreAnsweredWithoutACrash) {
  // The fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 random(18);
  const std::string good = Part(Range(9, 0, 10, 0), kTextFlags, "ok", "n") + "~~\t";
  for (int round = 0; round < 3000; ++round) {
    DayTextBlocks day = DayWith(40, good);
    std::string& block = day[3];
    const int cuts = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < cuts; ++i) {
      // The + 1 lets the damage fall at the very end, and keeps the divisor above zero once a
      // resize has emptied the block.
      const std::size_t at = random() % (block.size() + 1);
      switch (random() % 3) {
        case 0: block.insert(at, 1, static_cast<char>(random() % 256)); break;
        case 1:
          if (at < block.size()) block.erase(at, 1);
          break;
        default: block.resize(at); break;
      }
    }
    // All twelve slots share the damaged block, and the day is carried along, so later slots meet
    // what earlier reads repaired and writes changed.
    for (int slot = 36; slot < 48; ++slot) {
      ScheduleSlotEntries e;
      const int r = ReadScheduleSlot(e, slot, day, kScheduleAllParts);
      ASSERT_GE(r, -1);
      ASSERT_LE(r, 3);
      ScheduleSlotEntries w = e;
      // A field that answers -1 is not written back; one that could be read must also be writable.
      if (r >= 0) {
        ASSERT_EQ(WriteScheduleSlot(w, slot, day), 1);
      }
    }
  }
}

class PanesScheduleStore : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    InstallScheduleDayEngine();
    day_ = engine_test::Utc(2021, 6, 15, 12);
    // An empty day is written first, so that blocks_ is read from a real record before an entry is
    // stored.
    store::DayBlocks blocks;
    ASSERT_EQ(store::WriteDayRecord(base_, day_, blocks, true, store::kScheduleKind), store::kStoreDone);
    ASSERT_GE(store::ReadDayRecord(base_, day_, blocks_, store::kScheduleKind, true, true), 0);
  }
  // The engine and its day hooks are global and would otherwise outlast this test.
  void TearDown() override {
    SlotEngineDestroy();
    store::SetScheduleDayEngine({});
    EngineTest::TearDown();
  }
  static ScheduleEntry Entry(const std::string& text, std::uint32_t time) {
    ScheduleEntry e;
    e.time = time;
    e.flags = kTextFlags;
    e.text = text;
    return e;
  }
  TimeValue day_ = 0;
  DayTextBlocks blocks_;
};

TEST_F(PanesScheduleStore, StoringAnswersItsCodesAgainstTheEngine) {
  // Index -1 asks for a free place, and the answer is the index taken: 0, 1, then 2. Slot 36 is
  // 9:00, as 36 / 4 = 9.
  EXPECT_EQ(StoreScheduleEntry(Entry("a", Range(9, 0, 10, 0)), 36, blocks_, -1), 0);
  EXPECT_EQ(StoreScheduleEntry(Entry("b", Range(9, 5, 10, 0)), 36, blocks_, -1), 1);
  EXPECT_EQ(StoreScheduleEntry(Entry("c", Range(9, 10, 10, 0)), 36, blocks_, -1), 2);
  const DayTextBlocks full = blocks_;
  EXPECT_EQ(StoreScheduleEntry(Entry("d", Range(9, 0, 10, 0)), 36, blocks_, -1), kStoreEntrySlotFull);
  EXPECT_EQ(blocks_, full) << "a full slot changes nothing";
  EXPECT_EQ(StoreScheduleEntry(Entry("d", Range(9, 0, 10, 0)), 36, blocks_, 3), kStoreEntryBadIndex);
  EXPECT_EQ(StoreScheduleEntry(Entry("d", Range(9, 0, 10, 0)), 96, blocks_, -1), kStoreEntryUnreadable);
  ScheduleEntry empty;
  // Slot 50 is still empty, so this refusal cannot come from a full slot.
  EXPECT_EQ(StoreScheduleEntry(empty, 50, blocks_, -1), kStoreEntryRefused) << "the engine adds no entry without text";
  ScheduleSlotEntries e;
  ASSERT_EQ(ReadScheduleSlot(e, 36, blocks_, kScheduleAllParts), 3);
  EXPECT_EQ(e[1].text, "b");

  ASSERT_EQ(StoreScheduleEntry(Entry("a", Range(10, 0, 11, 0)), 40, blocks_, -1), 0);
  ASSERT_EQ(StoreScheduleEntry(Entry("b", Range(10, 5, 11, 0)), 40, blocks_, -1), 1);
  ScheduleEntry repeat = Entry("b again", kUnsetPackedWord);
  repeat.flags |= kScheduleRepeatMark;
  EXPECT_EQ(StoreScheduleEntry(repeat, 40, blocks_, 1), 1);
  ASSERT_EQ(ReadScheduleSlot(e, 40, blocks_, kScheduleAllParts), 2);
  EXPECT_FALSE(e[1].flags & kScheduleRepeatMark) << "storing over an entry clears its repeat mark";
  EXPECT_EQ(e[1].time, Range(10, 5, 11, 0)) << "an unset time keeps the entry's own";
  EXPECT_EQ(e[1].text, "b again");
  DayTextBlocks engineView;
  GetEngineDayText(engineView);
  ScheduleSlotEntries fromEngine;
  ASSERT_EQ(ReadScheduleSlot(fromEngine, 40, engineView, kScheduleAllParts), 2);
  EXPECT_EQ(fromEngine[1].text, "b again") << "the engine was told";
}

}  // namespace
