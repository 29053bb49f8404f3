// Older schedule days moved from local dates to UTC dates: shifts, spills over midnight, merges
// with the neighbouring day, the years added at the ends of a year, a damaged directory repaired
// in memory only.
#include "store/OlderCalendarConversion.h"

#include "store/DayIndex.h"
#include "tests/store/PlannerTestSupport.h"

#include <map>
#include <random>

using namespace store;
using planner_test::TempCalendar;

namespace {

// A day whose field s holds "<tag>s" for the listed slots.
std::string OldDay(const std::string& tag, std::initializer_list<int> slots) {
  // The slot number is part of the text, so an expectation such as "20=a0" shows both where a
  // field ended up and where it came from. An empty slot is a lone TAB, which keeps the count at
  // 96 fields.
  std::string text;
  for (int s = 0; s < 96; ++s) {
    if (std::find(slots.begin(), slots.end(), s) != slots.end()) text += tag + std::to_string(s);
    text += '\t';
  }
  return text;
}

// An older file: days by (year, index); `extraDirectory` entries go first in the directory.
std::string OldFile(const std::map<std::pair<int, int>, std::string>& days,
                    const std::vector<YearDirectoryEntry>& extraDirectory = {}) {
  std::string data = BuildTagHeader("HVSCHD2");
  data.resize(kFirstBlockOffset, '\0');
  YearDirectory dir;
  int slot = 0;
  // Extra entries take the first directory slots, so a reader meets them before the real years.
  for (const auto& e : extraDirectory) dir.entries[slot++] = e;
  std::map<int, std::vector<std::pair<int, std::string>>> years;
  for (const auto& [key, text] : days) years[key.first].push_back({key.second, text});
  for (const auto& [year, list] : years) {
    // Offsets in the directory and in the day entries count from the start of the file. A year's
    // block of 366 entries of 17 bytes (6222 bytes) comes first and its texts follow, so the first
    // text of a year lies at the block's offset + 6222.
    const std::int64_t at = static_cast<std::int64_t>(data.size());
    dir.entries[slot++] = {static_cast<std::int16_t>(year - 1900), static_cast<std::int32_t>(at)};
    // Days that are not listed keep an all-zero entry.
    std::string block(366 * 17, '\0'), texts;
    std::int64_t next = at + static_cast<std::int64_t>(block.size());
    for (const auto& [index, text] : list) {
      DayEntry e;
      e.dataOffset = static_cast<std::int32_t>(next);
      e.dataLength = static_cast<std::int32_t>(text.size());
      EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * 17);
      texts += text;
      next += static_cast<std::int64_t>(text.size());
    }
    data += block + texts;
  }
  // The directory is encoded last because the block offsets are known only once the blocks are
  // laid out, and because appending to the string may move its bytes.
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  return data;
}

// Offsets are quarter hours, positive west of Greenwich: 20 is UTC-5 and -4 is UTC+1. The other
// callbacks stay unset, so this zone has no change days.
OlderCalendarZone Fixed(int quarters) {
  OlderCalendarZone zone;
  zone.offsetQuarters = [quarters](int, int) { return quarters; };
  return zone;
}

// The fields of the new file's record of a date, "" for each empty one; empty without a record.
std::vector<std::string> FieldsOf(const std::string& file, int year, int index) {
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(file.data()) + 26);
  const int k = dir.Find(year - 1900);
  // A missing year gives one telling field instead of an empty list. A test that expects an empty
  // result therefore also proves that the year is in the directory.
  if (k < 0) return {"no year"};
  const DayEntry e = DecodeDayEntry(reinterpret_cast<const unsigned char*>(file.data()) + dir.entries[k].offset + index * 17);
  if (e.dataLength == 0) return {};
  const std::string record = file.substr(static_cast<std::size_t>(e.dataOffset), static_cast<std::size_t>(e.dataLength));
  // A record starts with a 4-byte mark, so its first field begins at byte 4.
  EXPECT_EQ(sys::LoadU32(record.data()), kScheduleRecordMark);
  std::vector<std::string> fields;
  std::size_t start = 4;
  for (std::size_t i = 4; i < record.size(); ++i)
    if (record[i] == '\t') {
      fields.push_back(record.substr(start, i - start));
      start = i + 1;
    }
  return fields;
}

// The non-empty fields as "slot=text".
std::vector<std::string> Filled(const std::vector<std::string>& fields) {
  // Dropping the empty fields also hides how many there were, which is why some tests check for 96
  // fields separately.
  std::vector<std::string> out;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!fields[i].empty()) out.push_back(std::to_string(i) + "=" + fields[i]);
  return out;
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(StoreOlderCalendar, OffsetZeroKeepsEveryFieldOnItsDate) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, OldDay("a", {0, 37, 95})}}), "", Fixed(0), out, error)) << error;
  const auto fields = FieldsOf(out, 2001, 40);
  ASSERT_EQ(fields.size(), 96u);
  EXPECT_EQ(Filled(fields), (Strings{"0=a0", "37=a37", "95=a95"}));
  EXPECT_TRUE(FieldsOf(out, 2001, 41).empty());
}

TEST(StoreOlderCalendar, FiveHoursWestSpillsTheEveningIntoTheNextDate) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, OldDay("a", {0, 75, 76, 95})}}), "", Fixed(20), out, error));
  // Adding 20 quarters sends slot 75 to 95, the last one of the date. Slot 76 reaches 96 and
  // becomes slot 0 of the next date, and slot 95 reaches 115 and becomes slot 19.
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 40)), (Strings{"20=a0", "95=a75"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 41)), (Strings{"0=a76", "19=a95"}));
  EXPECT_EQ(FieldsOf(out, 2001, 41).size(), 96u);
}

TEST(StoreOlderCalendar, OneHourEastMergesTwoConsecutiveDays) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(
      OldFile({{{2001, 40}, OldDay("d", {0, 3, 4, 95})}, {{2001, 41}, OldDay("e", {0, 3, 50})}}), "", Fixed(-4), out, error));
  // Subtracting 4 quarters takes slots 0 and 3 below zero, to 92 and 95 of the date before. The
  // new day 40 is therefore put together from two old days: slots 4 and 95 of its own text, and
  // slots 0 and 3 of day 41.
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 39)), (Strings{"92=d0", "95=d3"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 40)), (Strings{"0=d4", "91=d95", "92=e0", "95=e3"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 41)), (Strings{"46=e50"}));
  EXPECT_EQ(FieldsOf(out, 2001, 41).size(), 96u);
}

TEST(StoreOlderCalendar, AHalfHourZoneShiftsByTwoQuarters) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, OldDay("a", {0, 1, 2, 95})}}), "", Fixed(-22), out, error));
  // 22 quarters are five and a half hours, so slot 0 goes to 96 - 22 = 74 of the date before, and
  // slot 95 to 73 of its own date.
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 39)), (Strings{"74=a0", "75=a1", "76=a2"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 40)), (Strings{"73=a95"}));
}

TEST(StoreOlderCalendar, TheFirstAndLastDaysOfAYearAddTheNeighbouringYears) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(OldFile({{{2001, 0}, OldDay("a", {1})}, {{2002, 364}, OldDay("z", {95})}}), "",
                                        Fixed(20), out, error));
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(out.data()) + 26);
  // The new directory runs from the newest year to the oldest, and a zero key follows the last
  // one. The year 2000 (key 100) is there although nothing moves into it: slot 1 of 1 January 2001
  // becomes slot 21 of the same date. An old text on the first or last day of a year is enough to
  // add the neighbour.
  EXPECT_EQ(dir.entries[0].yearKey, 103);
  EXPECT_EQ(dir.entries[1].yearKey, 102);
  EXPECT_EQ(dir.entries[2].yearKey, 101);
  EXPECT_EQ(dir.entries[3].yearKey, 100);
  EXPECT_EQ(dir.entries[4].yearKey, 0);
  EXPECT_EQ(Filled(FieldsOf(out, 2003, 0)), (Strings{"19=z95"})) << "31 December spills into the next year";
}

TEST(StoreOlderCalendar, AYear250EntryIsRepairedInMemoryOnly) {
  TempCalendar cal;
  const std::string old = OldFile({{{2001, 40}, OldDay("a", {5})}}, {{250, 626}});
  const std::string copy = old;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(old, "", Fixed(0), out, error)) << error;
  EXPECT_EQ(old, copy);
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 40)), (Strings{"5=a5"}));
  std::string directory = old.substr(26, 600);
  // The repair works on a copy of the 600 directory bytes. The entry for key 250 goes and 2001
  // (key 101) moves up to the first slot.
  CompactYearDirectory(directory, static_cast<std::int64_t>(old.size()));
  EXPECT_EQ(DecodeYearDirectory(reinterpret_cast<const unsigned char*>(directory.data())).entries[0].yearKey, 101);
}

TEST(StoreOlderCalendar, AChangeDayWithoutTheZonesPlacingOrADamagedDayFails) {
  TempCalendar cal;
  std::string out, error;
  OlderCalendarZone zone = Fixed(20);
  // The zone reports a change day but has no localToUtc to place its fields. The conversion must
  // refuse the day rather than fall back on the plain offset.
  zone.changesOn = [](int year, int index) { return year == 2001 && index == 40; };
  EXPECT_FALSE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, OldDay("a", {80})}}), "", zone, out, error));
  EXPECT_NE(error.find("summer-time"), std::string::npos);
  // 95 TABs are one field short of a day.
  EXPECT_FALSE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, std::string(95, '\t')}}), "", Fixed(0), out, error));
  EXPECT_FALSE(ConvertOlderCalendarBytes(OldFile({{{2001, 365}, OldDay("a", {1})}}), "", Fixed(0), out, error))
      << "2001 has no 366th day";
}

namespace {

// A zone of standard offset `standard` and summer offset `summer` (quarter hours, positive west)
// whose change forward is on day 69 at 02:00 and back on day 307 at 02:00 summer time; in the
// southern form the year starts in summer time.
OlderCalendarZone ChangingZone(int standard, int summer, bool southern) {
  OlderCalendarZone z;
  const int forward = southern ? 307 : 69, back = southern ? 69 : 307;
  // Both change days count as standard time here. Their fields are placed by localToUtc instead,
  // since no single offset fits such a day.
  auto inSummer = [=](int index) { return southern ? (index < back || index > forward) : (index > forward && index < back); };
  z.offsetQuarters = [=](int, int index) { return inSummer(index) ? summer : standard; };
  z.changesOn = [=](int, int index) { return index == forward || index == back; };
  z.localToUtc = [=](int year, int index, int slot, int& uy, int& ui, int& us) {
    int quarters = 0;
    // Slots 8 to 11 (02:00 to 02:45) don't exist on the day of the change forward. All four go to
    // the first moment after it, 12 + summer, while earlier slots use the standard offset and
    // later ones the summer offset.
    if (index == forward) quarters = slot < 8 ? slot + standard : (slot < 12 ? 12 + summer : slot + summer);
    else quarters = slot < 8 ? slot + summer : slot + standard;  // 01:00-01:45 kept at their first occurrence
    uy = year;
    ui = index;
    // The day index is carried over midnight but not over the end of a year. That is enough for
    // days 69 and 307.
    for (; quarters < 0; quarters += 96) --ui;
    for (; quarters >= 96; quarters -= 96) ++ui;
    us = quarters;
    return true;
  };
  return z;
}

}  // namespace

TEST(StoreOlderCalendar, BothChangeDaysInANorthernAndASouthernZone) {
  TempCalendar cal;
  struct Case {
    const char* what;
    int standard, summer;
    bool southern;
    int index;
    std::initializer_list<int> slots;
    Strings sameDate, otherDate;  // UTC fields on the local date and on its neighbour
    int otherIndex;
  } cases[] = {
      // New York: 01:45 EST is 06:45 UTC; 02:15 does not exist and goes to 03:00 EDT (07:00 UTC).
      {"north forward", 20, 16, false, 69, {7, 9, 13}, {"27=a7", "28=a9", "29=a13"}, {}, 70},
      // The change back: 01:00 (first, EDT) is 05:00 UTC; 02:00 EST is 07:00 UTC; 06:00-06:45 UTC stay empty.
      {"north back", 20, 16, false, 307, {4, 8, 80}, {"20=a4", "28=a8"}, {"4=a80"}, 308},
      // Sydney-like: UTC+10 standard, UTC+11 summer; the day's first hours fall on the date before.
      {"south forward", -40, -44, true, 307, {7, 9, 60}, {"16=a60"}, {"63=a7", "64=a9"}, 306},
      {"south back", -40, -44, true, 69, {4, 8}, {}, {"56=a4", "64=a8"}, 68},
  };
  // For the southern change forward, slot 7 gives 7 - 40 = -33, which is slot 63 of day 306. The
  // skipped slot 9 gives 12 - 44 = -32, slot 64 of that day, and slot 60 gives 16 on day 307
  // itself.
  for (const Case& c : cases) {
    std::string out, error;
    ASSERT_TRUE(ConvertOlderCalendarBytes(OldFile({{{2001, c.index}, OldDay("a", c.slots)}}), "",
                                          ChangingZone(c.standard, c.summer, c.southern), out, error))
        << c.what << ": " << error;
    EXPECT_EQ(Filled(FieldsOf(out, 2001, c.index)), c.sameDate) << c.what;
    EXPECT_EQ(Filled(FieldsOf(out, 2001, c.otherIndex)), c.otherDate) << c.what;
  }
  // A skipped quarter hour whose place after the change is taken fails rather than drop either.
  std::string out, error;
  // Slot 9 is skipped and goes to 12 + 16 = 28, the same UTC field that slot 12 gets.
  EXPECT_FALSE(ConvertOlderCalendarBytes(OldFile({{{2001, 69}, OldDay("a", {9, 12})}}), "", ChangingZone(20, 16, false),
                                         out, error));
  EXPECT_NE(error.find("two entries"), std::string::npos);
}

TEST(StoreOlderCalendar, DamagedFilesGetErrorsNeverACrash) {
  TempCalendar cal;
  // Day 364 of 1999 and day 0 of 2000 are neighbours across the year's end, so shifts in either
  // direction carry texts from one year into the other.
  const std::string good = OldFile({{{1999, 364}, OldDay("a", {1, 90})}, {{2000, 0}, OldDay("b", {2})}, {{2000, 200}, OldDay("c", {3})}});
  std::mt19937 random(2125);
  for (int round = 0; round < 3000; ++round) {
    std::string d = good;
    for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i) d[random() % d.size()] = static_cast<char>(random());
    if (round % 7 == 0) d.resize(random() % d.size());
    std::string out, error;
    // The offsets run from -20 to 20 quarters, five hours either way.
    const int offset = static_cast<int>(random() % 41) - 20;
    if (!ConvertOlderCalendarBytes(d, "", Fixed(offset), out, error)) {
      EXPECT_FALSE(error.empty());
    }
  }
}
