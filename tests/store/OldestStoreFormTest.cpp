// The oldest store form: ten directory entries of the 1990s, calls-layout and item-layout fields,
// brought to the older form and, for the calls log and the day list, on to the current one.
#include "store/OldestStoreForm.h"

#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DataFilesBackup.h"
#include "store/DayIndex.h"
#include "store/OlderDayFileConversion.h"
#include "store/OpenStore.h"
#include "store/SlotRecordText.h"
#include "store/StoreStrings.h"
#include "tests/store/PlannerTestSupport.h"

#include <map>
#include <random>

using namespace store;
using planner_test::Noon;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

// Builds store files of the oldest form in memory and checks what conversion makes of them. Field
// heads are put together from little-endian words, a day joins 96 slot fields, and the file
// builder lays days, their index blocks and a ten-place year directory into one string. The tests
// either hand those bytes straight to the converter or write them to disk and let ordinary day
// reads convert them. Results are then found again by following the year directory to a day entry
// and from there to its text.
std::string Word(std::uint32_t w) {
  std::string s(4, '\0');
  sys::StoreU32(s.data(), w);
  return s;
}

// A calls-layout head: carrier, identifier (two words), time, word 4, flag word 5.
std::string CallHead(std::uint32_t word5) {
  return Word(0x80808080) + Word(0x81818181) + Word(0x82828282) + Word(0x83838383) + Word(0x84848484) + Word(word5);
}
std::string ItemHead(std::uint32_t w5, std::uint32_t w6, std::uint32_t w7) {
  return CallHead(w5) + Word(w6) + Word(w7);
}

// A slot without a field becomes a lone tab, so a day with no fields is 96 tabs. A given field
// must bring its own closing tab, since none is added here; without it the next slot would run
// into it.
std::string Day(const std::map<int, std::string>& fields) {
  std::string text;
  for (int slot = 0; slot < 96; ++slot) {
    auto it = fields.find(slot);
    text += it == fields.end() ? std::string("\t") : it->second;
  }
  return text;
}

// An oldest-form file: directory slots (0-9) with a year key and its days (index -> text).
std::string OldestFile(int kind, const std::map<int, std::pair<int, std::map<int, std::string>>>& years) {
  std::string data = BuildTagHeader(LoadStoreText(kind + 249, 9));
  // Ten six-byte entries follow the 26-byte tag: a 16-bit year key, then a 32-bit file offset.
  // Places not in years stay zero, and the first year block starts at 86.
  data.resize(26 + 60, '\0');
  const int count = DaysPerYearBlock(kind);
  for (const auto& [slot, year] : years) {
    const std::int64_t at = static_cast<std::int64_t>(data.size());
    sys::StoreU16(data.data() + 26 + 6 * slot, static_cast<std::uint16_t>(year.first));
    sys::StoreU32(data.data() + 26 + 6 * slot + 2, static_cast<std::uint32_t>(at));
    // The texts follow their own block directly. With a block of N bytes at 86, two texts of 100
    // and 120 bytes get the offsets 86 + N and 186 + N.
    std::string block = BuildYearBlock(at, count), texts;
    std::int64_t next = at + static_cast<std::int64_t>(block.size());
    for (const auto& [index, text] : year.second) {
      DayEntry e;
      e.dataOffset = static_cast<std::int32_t>(next);
      e.dataLength = static_cast<std::int32_t>(text.size());
      // This replaces the entry BuildYearBlock made for the same day, so index has to stay below
      // count.
      EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * kDayEntrySize);
      texts += text;
      next += static_cast<std::int64_t>(text.size());
    }
    data += block + texts;
  }
  return data;
}

}  // namespace

TEST(StoreOldestForm, YearsKeepTheirPlacesAndTheOtherEntriesAreZero) {
  TempCalendar cal;
  const std::string field = CallHead(0x80808080) + "x\x7f\t";
  for (int kind : {kScheduleKind, kCallsKind, kDayListKind}) {
    const std::string f = kind == kDayListKind ? ItemHead(0x80808080, 0x80808080, 0x80808080) + "x\x7f\t" : field;
    // Places 2 and 5 are filled with gaps around them, so a conversion that closed up the years
    // would put 95 at entry 0. The 1997 day has only empty slots and must not make the conversion
    // fail.
    const std::string data = OldestFile(kind, {{2, {95, {{3, Day({{0, f}})}}}}, {5, {97, {{4, Day({})}}}}});
    std::string out, error;
    ASSERT_TRUE(ConvertOldestStoreBytes(kind, data, "", out, error)) << error;
    EXPECT_TRUE(TagMatches(reinterpret_cast<const unsigned char*>(out.data()), OlderStoreTag(kind)));
    const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(out.data()) + 26);
    for (int i = 0; i < 100; ++i) {
      if (i == 2) EXPECT_EQ(dir.entries[i].yearKey, 95);
      else if (i == 5) EXPECT_EQ(dir.entries[i].yearKey, 97);
      else EXPECT_EQ(dir.entries[i], YearDirectoryEntry{}) << i;
    }
  }
}

TEST(StoreOldestForm, AScheduleFieldOfSixQuartersInSlot37RunsFrom0915To1045) {
  TempCalendar cal;
  // Word 5 holds the quarters from bit 16 and the lead index from bit 28. Slot 37 starts at 37 *
  // 15 = 555 minutes, 09:15, and six quarters add 90 minutes.
  const std::string field = CallHead((6u << 16) | (5u << 28)) + "Dentist\x7f" "bring card\t";
  const std::string data = OldestFile(kScheduleKind, {{0, {96, {{10, Day({{37, field}, {38, CallHead(0) + "\x7fnote only\t"}})}}}}});
  std::string out, error;
  ASSERT_TRUE(ConvertOldestStoreBytes(kScheduleKind, data, "", out, error)) << error;
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(out.data()) + 26);
  // Day entries are 17 bytes apart, so day 10 lies 170 bytes into the year block.
  const DayEntry e = DecodeDayEntry(reinterpret_cast<const unsigned char*>(out.data()) + dir.entries[0].offset + 10 * 17);
  const std::string day = out.substr(static_cast<std::size_t>(e.dataOffset), static_cast<std::size_t>(e.dataLength));
  const std::string empty = Word(0x80808080) + Word(0x80808080) + "\x7f~";
  std::size_t at = 37;  // 37 empty fields first
  ASSERT_EQ(day.substr(0, 37), std::string(37, '\t'));
  const std::uint32_t range = sys::LoadU32(day.data() + at), flags = sys::LoadU32(day.data() + at + 4);
  // Each byte of the range has its top bit set: 9, 15, 10 and 45 are stored as 0x89, 0x8F, 0x8A
  // and 0xAD.
  EXPECT_EQ(range, 0x80808080u | (9u << 24) | (15u << 16) | (10u << 8) | 45u);
  EXPECT_EQ((flags >> 24) & 0x1F, 1u) << "lead index 5 is one hour";
  EXPECT_EQ((flags >> 16) & 0x3F, 0u);
  EXPECT_EQ(flags & 0x60u, 0x60u) << "a subject and a note";
  // Slot 37 comes out as three parts closed by '~', two of them empty. Slot 38, with a note but no
  // subject and zero quarters, comes out as a lone tab; 37 + 1 + 1 + 57 tabs keep the day at 96
  // slots.
  EXPECT_EQ(day.substr(at + 8), "Dentist\x7f" "bring card~" + empty + empty + "\t" + "\t" + std::string(57, '\t'));
}

TEST(StoreOldestForm, OldestCallsAndDayListReachTheCurrentFormThroughTheStore) {
  TempCalendar cal;
  // Day indexes count from 0 at 1 January, so index 31 here is 1 February and index 0 below is 1
  // January.
  WriteFileBytes(cal.DataName(kCallsKind),
                 OldestFile(kCallsKind, {{0, {95, {{31, Day({{4, CallHead(0x80C08081) + "Call Ann\x7f" "roof\t"}})}}}}}));
  WriteFileBytes(cal.DataName(kDayListKind),
                 OldestFile(kDayListKind, {{0, {97, {{0, Day({{0, ItemHead(0xC0808081, 0x8A8B8C8D, 0x80808090) + "Rent\x7f\t"}})}}}}}));
  DayBlocks day;
  ASSERT_EQ(ReadDayRecord(cal.base(), Noon(1995, 2, 1), day, kCallsKind, true, true), 1);
  CallSlotRecord call;
  ASSERT_EQ(ReadSlotRecord(call, 4, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  EXPECT_EQ(call.text1, "Call Ann");
  EXPECT_EQ(call.text2, "roof");
  // A schedule's word 5 is turned into a range and flags, but a call's word 5 must come through
  // bit for bit.
  EXPECT_EQ(call.words[5], 0x80C08081u);
  ASSERT_EQ(ReadDayRecord(cal.base(), Noon(1997, 1, 1), day, kDayListKind, true, true), 1);
  CalItem item;
  ASSERT_EQ(GetCalItem(item, 0, day, kRecordWords | kRecordText1 | kRecordText2), 1);
  EXPECT_EQ(item.text1, "Rent");
  EXPECT_EQ(item.words[6], 0x8A8B8C8Du);
  EXPECT_EQ(TakeUpgradeMessage(), "");
  CloseOpenStores();
}

TEST(StoreOldestForm, DamagedFilesGetErrorsNeverACrash) {
  TempCalendar cal;
  for (int kind : {kScheduleKind, kCallsKind, kDayListKind, kToDoKind}) {
    const std::string f = kind == kDayListKind ? ItemHead(0x80808080, 0x80808080, 0x80808080) + "x\x7fy\t"
                                               : CallHead(6u << 16) + "x\x7fy\t";
    const std::string data = OldestFile(kind, {{1, {95, {{1, Day({{0, f}, {5, f}})}}}}, {3, {96, {{2, Day({{1, f}})}}}}});
    std::mt19937 random(static_cast<unsigned>(kind));
    for (int round = 0; round < 2500; ++round) {
      std::string d = data;
      // One to six bytes are overwritten before the cut below, because the cut can leave d empty
      // and the remainder by d.size() would then divide by zero.
      for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i) d[random() % d.size()] = static_cast<char>(random());
      if (round % 7 == 0) d.resize(random() % d.size());
      std::string out, error;
      if (!ConvertOldestStoreBytes(kind, d, "", out, error)) {
        EXPECT_FALSE(error.empty());
      }
    }
  }
}

// A day whose entry points into the file's head has no record: it stays empty, and the days
// after it are still converted.
TEST(StoreOldestForm, ADayPointingIntoTheHeadIsEmpty) {
  const std::string field = CallHead(0x80808080) + "x\x7f\t";
  std::string data = OldestFile(kCallsKind, {{0, {95, {{3, Day({{0, field}})}}}}});
  const auto block = static_cast<std::size_t>(sys::LoadU32(data.data() + 26 + 2));
  // The year block starts at 86, so bytes 100 to 149 are day index, not text. Day 1 comes before
  // the real day 3, which shows that conversion goes on past the bad entry.
  DayEntry intoHead;
  intoHead.dataOffset = 100;
  intoHead.dataLength = 50;
  EncodeDayEntry(intoHead, reinterpret_cast<unsigned char*>(data.data()) + block + 1 * kDayEntrySize);
  std::string out, error;
  ASSERT_TRUE(ConvertOldestStoreBytes(kCallsKind, data, "", out, error)) << error;
  const auto* raw = reinterpret_cast<const unsigned char*>(out.data());
  const std::int64_t at = DecodeYearDirectory(raw + 26).entries[0].offset;
  EXPECT_EQ(DecodeDayEntry(raw + at + 1 * kDayEntrySize).dataLength, 0);
  EXPECT_GT(DecodeDayEntry(raw + at + 3 * kDayEntrySize).dataLength, 0);
}
