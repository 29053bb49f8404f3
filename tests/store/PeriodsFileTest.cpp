// The periods file of holidays and dated periods: both older record sizes, the current form
// written through an atomic replace, and the bounds that keep a damaged file from being misread.
#include "store/PeriodsFile.h"

#include "platform/sys/LittleEndian.h"
#include "tests/store/PlannerTestSupport.h"

#include <cstring>
#include <random>

using namespace store;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

// Builds periods files byte by byte and checks how they are parsed, opened and written. A section
// describes one ten-byte directory entry; the file builder puts the entries into a 126-byte head
// and appends the body as given, so offsets count from the start of the file and the body begins
// at 126. Nothing there compares the entries with the body, which lets a test declare counts,
// lengths and offsets that contradict it. Separate helpers make the two older record sizes and the
// current 71-byte record, whose times, name and other bytes sit at different places.
struct Section {
  int kind;
  int count;
  int length;
  std::uint32_t offset;
};

// The head has room for ten entries, 26 + 10 * 10 = 126, so dir must not be longer. Entry 1, for
// example, starts at 36 with its offset field at 42. Unused entries stay zero.
std::string FileWith(const std::string& tag, const std::vector<Section>& dir, const std::string& body) {
  std::string bytes(126, '\0');
  std::memcpy(bytes.data(), tag.data(), tag.size());
  for (std::size_t i = 0; i < dir.size(); ++i) {
    char* p = bytes.data() + 26 + i * 10;
    sys::StoreU16(p, static_cast<std::uint16_t>(dir[i].kind));
    sys::StoreU16(p + 2, static_cast<std::uint16_t>(dir[i].count));
    sys::StoreU16(p + 4, static_cast<std::uint16_t>(dir[i].length));
    sys::StoreU32(p + 6, dir[i].offset);
  }
  return bytes + body;
}

// A 59-byte record of the previous planner: a period's start and end, or six rule bytes of a
// holiday, then bytes 8 and 9 and the name from byte 10.
std::string Older59(std::int32_t start, std::int32_t end, const char* name) {
  std::string r(59, '\0');
  sys::StoreU32(r.data(), static_cast<std::uint32_t>(start));
  sys::StoreU32(r.data() + 4, static_cast<std::uint32_t>(end));
  // These two bytes reappear at 20 and 21 of the converted record, as its kind and colour.
  r[8] = 2;
  r[9] = 7;
  std::memcpy(r.data() + 10, name, std::strlen(name));
  return r;
}

// This size has no bytes for kind and colour, so the name starts at 8. Both older sizes leave 49
// bytes for it, 57 - 8 and 59 - 10; a longer name would be copied past the record.
std::string Older57(std::int32_t start, std::int32_t end, const char* name) {
  std::string r(57, '\0');
  sys::StoreU32(r.data(), static_cast<std::uint32_t>(start));
  sys::StoreU32(r.data() + 4, static_cast<std::uint32_t>(end));
  std::memcpy(r.data() + 8, name, std::strlen(name));
  return r;
}

// The first eight bytes, the record's id, stay zero here, as do kind and colour at 20 and 21.
PeriodRecord Period(std::int32_t start, std::int32_t end, const char* name) {
  PeriodRecord r{};
  sys::StoreU32(r.data() + 12, static_cast<std::uint32_t>(start));
  sys::StoreU32(r.data() + 16, static_cast<std::uint32_t>(end));
  std::memcpy(r.data() + 22, name, std::strlen(name));
  return r;
}

// Reading stops at the first zero byte, so the name must be shorter than its field.
std::string NameOf(const PeriodRecord& r) { return reinterpret_cast<const char*>(r.data() + 22); }

}  // namespace

TEST(StorePeriodsFile, TheTagsAreTheCurrentAndThePreviousPlannersForms) {
  TempCalendar cal;
  EXPECT_EQ(CurrentPeriodsTag(), "HVWDATA50");
  EXPECT_EQ(OlderPeriodsTag(), "HVPDATA35");
}

TEST(StorePeriodsFile, AMissingFileIsCreatedEmptyWithOnlyTheHolidaySection) {
  TempCalendar cal;
  const std::string path = cal.folder() + "/DATA.HVW";
  PeriodsFileState state;
  DataFileCounts counts;
  ASSERT_EQ(OpenDataFile(path, state, counts), PeriodsFileResult::Read);
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 126u);
  EXPECT_EQ(bytes.substr(0, 10), std::string("HVWDATA50") + '\0');
  EXPECT_EQ(sys::LoadU16(bytes.data() + 26), 13019);
  EXPECT_EQ(sys::LoadU32(bytes.data() + 32), 126u);
  // Entry 0 ends at 36, so these 90 bytes are the nine unused entries.
  EXPECT_EQ(bytes.substr(36), std::string(90, '\0'));
  EXPECT_EQ(counts.holidays, 0u);
  EXPECT_EQ(counts.periods, 0u);
}

TEST(StorePeriodsFile, OlderHolidaysAreConvertedAndAnOutOfRangePeriodIsDropped) {
  TempCalendar cal;
  // The holiday section takes 2 * 59 = 118 bytes, which puts the period at 244. The second holiday
  // holds 1 and 2 where a period has its times and is still kept: the range check applies to
  // periods, as a holiday has rule bytes there.
  const std::string body = Older59(0x01020304, 0x05060708, "New Year") + Older59(1, 2, "Second") +
                           Older59(100, 900000000, "too early");
  const std::string file =
      FileWith("HVPDATA35", {{13019, 2, 118, 126}, {13020, 1, 59, 126 + 118}}, body);
  PeriodsFileState state;
  DataFileCounts counts;
  ASSERT_EQ(ParsePeriodsFile(file, state, counts), PeriodsFileResult::Read);
  ASSERT_EQ(counts.holidays, 2u);
  // An out-of-range period is left out without making the file damaged, so the result is still
  // Read.
  EXPECT_EQ(counts.periods, 0u);
  EXPECT_EQ(NameOf(state.holidays[0]), "New Year");
  EXPECT_EQ(sys::LoadU32(state.holidays[0].data() + 12), 0x01020304u);
  EXPECT_EQ(state.holidays[0][20], 2);
  EXPECT_NE(sys::LoadU32(state.holidays[0].data()), 0u) << "a converted record gets a new id";
  EXPECT_NE(std::memcmp(state.holidays[0].data(), state.holidays[1].data(), 8), 0);
}

TEST(StorePeriodsFile, BothOlderPeriodRecordSizesRead) {
  TempCalendar cal;
  struct Case {
    std::string record;
    int kind;
    int colour;
  } cases[] = {{Older59(400000000, 400086400, "Term"), 2, 7}, {Older57(400000000, 400086400, "Term"), 0, 5}};
  for (const Case& c : cases) {
    const int size = static_cast<int>(c.record.size());
    // Both sizes come under the same tag, so the record size has to follow from length and count:
    // 118 / 2 = 59 or 114 / 2 = 57. The second record repeats the start but ends at 0.
    const std::string file = FileWith("HVPDATA35", {{13020, 2, 2 * size, 126}},
                                      c.record + c.record.substr(0, 4) + std::string(size - 4, '\0'));
    PeriodsFileState state;
    DataFileCounts counts;
    ASSERT_EQ(ParsePeriodsFile(file, state, counts), PeriodsFileResult::Read) << size;
    ASSERT_EQ(state.periods.size(), 1u) << "the record ending at 0 is out of range";
    EXPECT_EQ(sys::LoadU32(state.periods[0].data() + 12), 400000000u);
    EXPECT_EQ(sys::LoadU32(state.periods[0].data() + 16), 400086400u);
    EXPECT_EQ(state.periods[0][20], c.kind);
    EXPECT_EQ(state.periods[0][21], c.colour);
    EXPECT_EQ(NameOf(state.periods[0]), "Term");
  }
}

TEST(StorePeriodsFile, WritingPlacesTheSectionsInDirectoryOrderAndReadsBack) {
  TempCalendar cal;
  const std::string path = cal.folder() + "/DATA.HVW";
  PeriodsFileState state;
  // Only the kinds are set; counts, lengths and offsets in the file have to come from the record
  // lists.
  state.directory[0].kind = 13019;
  state.directory[1].kind = 13020;
  state.holidays.push_back(Period(0, 0, "H1"));
  state.holidays.push_back(Period(0, 0, "H2"));
  state.periods.push_back(Period(400000000, 400100000, "P1"));
  ASSERT_TRUE(WriteDataFile50(path, state));
  const std::string bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 126u + 3 * 71);
  EXPECT_EQ(sys::LoadU32(bytes.data() + 32), 126u);
  EXPECT_EQ(sys::LoadU16(bytes.data() + 36), 13020);
  // The periods follow the two holidays: 126 + 142 = 268.
  EXPECT_EQ(sys::LoadU32(bytes.data() + 42), 126u + 2 * 71);
  PeriodsFileState back;
  DataFileCounts counts;
  ASSERT_EQ(OpenDataFile(path, back, counts), PeriodsFileResult::Read);
  ASSERT_EQ(back.holidays.size(), 2u);
  ASSERT_EQ(back.periods.size(), 1u);
  EXPECT_EQ(back.holidays[1], state.holidays[1]);
  EXPECT_EQ(back.periods[0], state.periods[0]);
}

TEST(StorePeriodsFile, PeriodsWithoutADirectoryEntryAreStillWritten) {
  TempCalendar cal;
  const std::string path = cal.folder() + "/DATA.HVW";
  PeriodsFileState state;  // as read from the empty file: one holiday entry
  state.directory[0].kind = 13019;
  state.periods.push_back(Period(400000000, 400100000, "P1"));
  ASSERT_TRUE(WriteDataFile50(path, state));
  PeriodsFileState back;
  DataFileCounts counts;
  ASSERT_EQ(OpenDataFile(path, back, counts), PeriodsFileResult::Read);
  ASSERT_EQ(back.periods.size(), 1u);
}

TEST(StorePeriodsFile, WritingNoRecordsLeavesTheEmptyFile) {
  TempCalendar cal;
  const std::string path = cal.folder() + "/DATA.HVW";
  PeriodsFileState state;
  // The entry claims three records, 3 * 71 = 213, while the lists are empty. The lists decide, so
  // no trace of the old entry may reach the file.
  state.directory[0] = {13020, 3, 213, 126};
  ASSERT_TRUE(WriteDataFile50(path, state));
  EXPECT_EQ(ReadFileBytes(path), EmptyPeriodsFileBytes());
  EXPECT_EQ(EmptyPeriodsFileBytes().size(), 126u);
}

TEST(StorePeriodsFile, MoreThan923RecordsAreRefusedNeverWrapped) {
  TempCalendar cal;
  const std::string path = cal.folder() + "/DATA.HVW";
  WriteFileBytes(path, "keep me");
  PeriodsFileState state;
  // A section's length is a 16-bit field. 923 * 71 = 65533 still fits, but 924 * 71 = 65604 would
  // be stored as 68.
  state.holidays.assign(924, Period(0, 0, "H"));
  EXPECT_FALSE(WriteDataFile50(path, state));
  // The refusal must come before the old file is replaced, so its content is still there.
  EXPECT_EQ(ReadFileBytes(path), "keep me");
  state.holidays.resize(923);
  EXPECT_TRUE(WriteDataFile50(path, state));
  EXPECT_EQ(ReadFileBytes(path).size(), 126u + 923 * 71);
}

TEST(StorePeriodsFile, SectionsOutsideTheFileOrOfAnUnknownSizeAreDamaged) {
  TempCalendar cal;
  const std::string rec(71, 'x');
  // Each case breaks one rule. The far offset plus 71 would wrap to 55 in 32 bits and seem to lie
  // inside the file. The 924 older records take 54516 bytes, which fits the length field, so the
  // count alone is at fault there. A count of 0 with bytes present gives no record size to work
  // out.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"past the end", FileWith("HVWDATA50", {{13019, 2, 142, 126}}, rec)},
      {"offset far away", FileWith("HVWDATA50", {{13019, 1, 71, 0xFFFFFFF0u}}, rec)},
      {"length not a multiple", FileWith("HVWDATA50", {{13019, 2, 141, 126}}, rec + rec)},
      {"older size in the current form", FileWith("HVWDATA50", {{13019, 1, 59, 126}}, rec)},
      {"too many records", FileWith("HVPDATA35", {{13019, 924, 924 * 59 % 65536, 126}}, std::string(924 * 59, 'y'))},
      {"shorter than the directory", std::string("HVWDATA50").append(50, '\0')},
      {"holidays counted 0 with bytes", FileWith("HVWDATA50", {{13019, 0, 213, 126}}, rec + rec + rec)},
      {"periods counted 0 with bytes", FileWith("HVWDATA50", {{13019, 1, 71, 126}, {13020, 0, 142, 197}}, rec + rec + rec)},
  };
  for (const Case& c : cases) {
    PeriodsFileState state;
    DataFileCounts counts;
    EXPECT_EQ(ParsePeriodsFile(c.file, state, counts), PeriodsFileResult::Damaged) << c.what;
    // The last case has a sound holiday section before the bad one, so nothing read earlier may be
    // left in state when a later section fails.
    EXPECT_TRUE(state.holidays.empty() && state.periods.empty()) << c.what;
  }
  PeriodsFileState state;
  DataFileCounts counts;
  EXPECT_EQ(ParsePeriodsFile(FileWith("HVWDATA49", {}, ""), state, counts), PeriodsFileResult::UnknownTag);
}

TEST(StorePeriodsFile, DamagedFilesNeverCrashTheReaderAndStayUntouched) {
  TempCalendar cal;
  const std::string good = FileWith("HVPDATA35", {{13019, 2, 118, 126}, {13020, 2, 114, 244}},
                                    Older59(1, 2, "a") + Older59(3, 4, "b") + Older57(400000000, 400000001, "c") +
                                        Older57(500000000, 500000001, "d"));
  const std::string path = cal.folder() + "/DATA.HVW";
  std::mt19937 random(29);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
    // The cut comes after the flips because it can leave no bytes to index. Every tenth round is
    // also a fifth one, so the rounds that go through the file always use a shortened one, at
    // times an empty one.
    if (round % 5 == 0) bytes.resize(random() % bytes.size());
    PeriodsFileState state;
    DataFileCounts counts;
    PeriodsFileResult result;
    if (round % 10 == 0) {  // through the file now and then: the reader never writes a damaged file
      WriteFileBytes(path, bytes);
      result = OpenDataFile(path, state, counts);
      ASSERT_EQ(ReadFileBytes(path), bytes);
    } else {
      result = ParsePeriodsFile(bytes, state, counts);
    }
    if (result == PeriodsFileResult::Read) {
      // The 232 body bytes hold four records of 57 bytes but not five; a higher total would mean
      // sections overlapping each other or the head, or running past the end.
      EXPECT_LE(state.holidays.size() + state.periods.size(), 4u);
    }
  }
}
