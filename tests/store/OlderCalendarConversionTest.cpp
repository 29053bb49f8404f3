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
  for (const auto& e : extraDirectory) dir.entries[slot++] = e;
  std::map<int, std::vector<std::pair<int, std::string>>> years;
  for (const auto& [key, text] : days) years[key.first].push_back({key.second, text});
  for (const auto& [year, list] : years) {
    const std::int64_t at = static_cast<std::int64_t>(data.size());
    dir.entries[slot++] = {static_cast<std::int16_t>(year - 1900), static_cast<std::int32_t>(at)};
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
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  return data;
}

OlderCalendarZone Fixed(int quarters) {
  return {[quarters](int, int) { return quarters; }, {}};
}

// The fields of the new file's record of a date, "" for each empty one; empty without a record.
std::vector<std::string> FieldsOf(const std::string& file, int year, int index) {
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(file.data()) + 26);
  const int k = dir.Find(year - 1900);
  if (k < 0) return {"no year"};
  const DayEntry e = DecodeDayEntry(reinterpret_cast<const unsigned char*>(file.data()) + dir.entries[k].offset + index * 17);
  if (e.dataLength == 0) return {};
  const std::string record = file.substr(static_cast<std::size_t>(e.dataOffset), static_cast<std::size_t>(e.dataLength));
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
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 40)), (Strings{"20=a0", "95=a75"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 41)), (Strings{"0=a76", "19=a95"}));
  EXPECT_EQ(FieldsOf(out, 2001, 41).size(), 96u);
}

TEST(StoreOlderCalendar, OneHourEastMergesTwoConsecutiveDays) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(
      OldFile({{{2001, 40}, OldDay("d", {0, 3, 4, 95})}, {{2001, 41}, OldDay("e", {0, 3, 50})}}), "", Fixed(-4), out, error));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 39)), (Strings{"92=d0", "95=d3"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 40)), (Strings{"0=d4", "91=d95", "92=e0", "95=e3"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 41)), (Strings{"46=e50"}));
  EXPECT_EQ(FieldsOf(out, 2001, 41).size(), 96u);
}

TEST(StoreOlderCalendar, AHalfHourZoneShiftsByTwoQuarters) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, OldDay("a", {0, 1, 2, 95})}}), "", Fixed(-22), out, error));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 39)), (Strings{"74=a0", "75=a1", "76=a2"}));
  EXPECT_EQ(Filled(FieldsOf(out, 2001, 40)), (Strings{"73=a95"}));
}

TEST(StoreOlderCalendar, TheFirstAndLastDaysOfAYearAddTheNeighbouringYears) {
  TempCalendar cal;
  std::string out, error;
  ASSERT_TRUE(ConvertOlderCalendarBytes(OldFile({{{2001, 0}, OldDay("a", {1})}, {{2002, 364}, OldDay("z", {95})}}), "",
                                        Fixed(20), out, error));
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(out.data()) + 26);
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
  CompactYearDirectory(directory, static_cast<std::int64_t>(old.size()));
  EXPECT_EQ(DecodeYearDirectory(reinterpret_cast<const unsigned char*>(directory.data())).entries[0].yearKey, 101);
}

TEST(StoreOlderCalendar, AChangeDayOrADamagedDayFailsInsteadOfLosingFields) {
  TempCalendar cal;
  std::string out, error;
  OlderCalendarZone zone = Fixed(20);
  zone.changesOn = [](int year, int index) { return year == 2001 && index == 41; };
  EXPECT_FALSE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, OldDay("a", {80})}}), "", zone, out, error));
  EXPECT_NE(error.find("daylight"), std::string::npos);
  EXPECT_FALSE(ConvertOlderCalendarBytes(OldFile({{{2001, 40}, std::string(95, '\t')}}), "", Fixed(0), out, error));
  EXPECT_FALSE(ConvertOlderCalendarBytes(OldFile({{{2001, 365}, OldDay("a", {1})}}), "", Fixed(0), out, error))
      << "2001 has no 366th day";
}

TEST(StoreOlderCalendar, DamagedFilesGetErrorsNeverACrash) {
  TempCalendar cal;
  const std::string good = OldFile({{{1999, 364}, OldDay("a", {1, 90})}, {{2000, 0}, OldDay("b", {2})}, {{2000, 200}, OldDay("c", {3})}});
  std::mt19937 random(2125);
  for (int round = 0; round < 3000; ++round) {
    std::string d = good;
    for (int i = 0; i < 1 + static_cast<int>(random() % 6); ++i) d[random() % d.size()] = static_cast<char>(random());
    if (round % 7 == 0) d.resize(random() % d.size());
    std::string out, error;
    const int offset = static_cast<int>(random() % 41) - 20;
    if (!ConvertOlderCalendarBytes(d, "", Fixed(offset), out, error)) {
      EXPECT_FALSE(error.empty());
    }
  }
}
