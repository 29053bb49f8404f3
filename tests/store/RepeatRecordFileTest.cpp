// The repeating-records file: series records byte for byte, the older form, the exception
// entry points, and files that are not whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/sys/AtomicFile.h"
#include "store/RepeatExpansion.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreTime.h"
#include "tests/store/PlannerTestSupport.h"

namespace {

using namespace store;

// A file that can't be opened reads as an empty string, so the tests compare sizes or whole
// contents rather than rely on an error here.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Opening truncates what was there, and the temporary stream closes at the end of the statement,
// so the bytes are on file before the next call opens it.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The default of 09:00 equals the start hour DailySeries gives its series, which is why a plain
// Day(2026, 3, 2) equals an occurrence's start.
TimeValue Day(int y, int m, int d, int h = 9) { return StoreTime(y, m, d, h, 0, 0).Value(); }

// Both end days count: d1 = 1 and d2 = 3 give three rule dates. The series lasts from 09:00 to
// 10:00 on each of them.
RepeatingEvent DailySeries(std::uint32_t key, int y, int m, int d1, int d2) {
  RepeatingEvent s;
  s.rule.firstDate = Day(y, m, d1);
  s.rule.lastDate = Day(y, m, d2);
  s.rule.ruleType = kDaily;
  s.rule.interval = 1;
  s.rule.seriesId = key;
  // One byte each for start hour, start minute, end hour and end minute, from the top down: 09:00
  // to 10:00 is 0x09000A00.
  s.entry.range = (9u << 24) | (0u << 16) | (10u << 8) | 0u;
  s.entry.flags = 0x41;
  // Comes last because the expansion needs the rule filled in above.
  s.ExpandSeries();
  return s;
}

class StoreRepeatRecordFile : public ::testing::Test {
 protected:
  // Declaration order matters: folder is built from calendar, and path from folder. GoogleTest
  // makes a new fixture for each test, so no records carry over.
  planner_test::TempCalendar calendar;
  std::string folder = calendar.folder() + "/";
  std::string path = RecFilePath(folder);
};

// Putting an exception for a key that is not there returns 0, yet a missing file is still created
// with no records in it.
TEST_F(StoreRepeatRecordFile, ANewFileIsTheTwentyEightByteHeader) {
  const std::uint8_t item[20] = {};
  EXPECT_EQ(RecFilePut(folder, 5, item), 0);
  const std::string bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 28u);
  // The length 9 is spelled out because the ninth byte is a zero, at which a plain C string would
  // end.
  EXPECT_EQ(bytes.substr(0, 9), std::string("HVWREC50\0", 9));
  // The record count is the two bytes at offset 26, here 0.
  EXPECT_EQ(bytes.substr(26), std::string(2, '\0'));
}

TEST_F(StoreRepeatRecordFile, SeriesRecordsAreSixtyEightBytesAndTwentyMorePerException) {
  RepeatingEvent s = DailySeries(77, 2026, 3, 1, 3);
  EXPECT_EQ(s.SeriesRecord().size(), 68u);
  EXPECT_EQ(s.SeriesRecordLength(), 68u);
  RepeatException e;
  e.idTime = 77;
  e.idCounter = 9;
  e.formerStart = Day(2026, 3, 2);
  // Adds one 20-byte item to the 68-byte record, giving the 88 checked below.
  s.PutException(e);
  const std::string record = s.SeriesRecord();
  ASSERT_EQ(record.size(), 88u);
  RepeatingEvent back;
  ASSERT_EQ(back.ReadSeriesRecord(reinterpret_cast<const std::uint8_t*>(record.data()), record.size(), 50), 0);
  ASSERT_EQ(back.exceptions.size(), 1u);
  EXPECT_EQ(back.exceptions[0], e);
  EXPECT_EQ(back.rule.startTime, Day(2026, 3, 1, 9));
  EXPECT_EQ(back.rule.endTime, Day(2026, 3, 1, 10));
  // Start and end times are derived from the first date and the time range when read.
  EXPECT_EQ(back.SeriesRecord().substr(16), record.substr(16));
}

TEST_F(StoreRepeatRecordFile, AFormThirtyFileIsCopiedAsideAndRewrittenInFormFifty) {
  // The older fixed part is 30 bytes, with the dates at 0 and 4, rule type at 10, interval at 12,
  // time range at 22 and flags at 26. Unset bytes stay zero.
  std::string record(30, '\0');
  sys::StoreU32(record.data(), static_cast<std::uint32_t>(Day(2026, 3, 1)));
  sys::StoreU32(record.data() + 4, static_cast<std::uint32_t>(Day(2026, 3, 3)));
  sys::StoreU16(record.data() + 10, kDaily);
  sys::StoreU16(record.data() + 12, 1);
  sys::StoreU32(record.data() + 22, (9u << 24) | (10u << 8));
  sys::StoreU32(record.data() + 26, 0x41);
  // The older form ends the first text with 0x7F and the second with a tab. Form fifty counts just
  // the 7 text bytes, as the length check below shows.
  record += "Gym\x7Fnote\t";
  // 8 + 18 bytes bring the header to offset 26, where the count goes.
  std::string file = std::string("OLDREC30") + std::string(18, '\0');
  AppendU16(file, 1);
  AppendU16(file, kSeriesRecordKind);
  AppendU16(file, static_cast<std::uint16_t>(record.size()));
  // The record's offset in the file: 28 header bytes plus one 8-byte entry of kind, length and
  // offset.
  AppendU32(file, 36);
  file += record;
  WriteAll(path, file);
  // Keyed 0: an exception for key 0 finds it and changes it, so the file is rewritten.
  std::string item;
  RepeatException e;
  e.idCounter = 1;
  // Not deleted but moved: the 09:00 occurrence of 2 March now starts at 11:00.
  e.deleted = 0;
  e.formerStart = Day(2026, 3, 2);
  e.newStart = Day(2026, 3, 2, 11);
  e.AppendTo(item);
  ASSERT_EQ(RecFilePut(folder, 0, reinterpret_cast<const std::uint8_t*>(item.data())), 1);
  // The copy must hold the older bytes exactly, since the file itself is replaced by the new form.
  EXPECT_EQ(ReadAll(path + ".form30"), file);
  const std::string now = ReadAll(path);
  EXPECT_EQ(now.substr(0, 9), std::string("HVWREC50\0", 9));
  // Offset 30 is the length field of the first entry, two bytes into the entry at 28. It should
  // read 95.
  EXPECT_EQ(sys::LoadU16(now.data() + 30), 68u + 20 + 7) << "68 bytes plus one exception plus the texts";
  RepeatRecordFile back;
  ASSERT_EQ(back.OpenRecFile(path), 1);
  ASSERT_EQ(back.SeriesCount(), 1u);
  EXPECT_EQ(back.SeriesAt(0)->firstText, "Gym");
  EXPECT_EQ(back.SeriesAt(0)->secondText, "note");
  // A moved occurrence keeps its place in the rule, so the three dates from 1 to 3 March remain.
  EXPECT_EQ(back.SeriesAt(0)->RuleDates().size(), 3u);
}

TEST_F(StoreRepeatRecordFile, DeletingEveryOccurrenceRemovesTheSeries) {
  ASSERT_EQ(RecFilePutSeries(folder, DailySeries(77, 2026, 3, 1, 2)), 1);
  for (int d : {1, 2}) {
    std::string item;
    // The deleted field keeps its default, which has to count as deleted for the series to go once
    // both dates have an item.
    RepeatException e;
    e.idTime = 77;
    e.idCounter = static_cast<std::uint32_t>(d);
    e.formerStart = Day(2026, 3, d);
    e.AppendTo(item);
    EXPECT_EQ(RecFilePut(folder, 77, reinterpret_cast<const std::uint8_t*>(item.data())), 1);
  }
  // The file stays, as a bare header.
  EXPECT_EQ(ReadAll(path).size(), 28u);
}

TEST_F(StoreRepeatRecordFile, WithoutADataFolderNothingIsWritten) {
  const std::string here = std::filesystem::current_path() / RecFilePath("");
  // Guards the last check: a file left in the working directory would make it fail for the wrong
  // reason. An empty folder gives a relative name, so a stray write would land there.
  ASSERT_FALSE(std::filesystem::exists(here));
  RecFileDeleteRange("", Day(2026, 3, 1), Day(2026, 3, 1));
  EXPECT_EQ(RecFilePutSeries("", DailySeries(1, 2026, 3, 1, 2)), 0);
  EXPECT_FALSE(std::filesystem::exists(here));
}

TEST_F(StoreRepeatRecordFile, AnUnknownKeyLeavesTheFileUntouched) {
  ASSERT_EQ(RecFilePutSeries(folder, DailySeries(77, 2026, 3, 1, 2)), 1);
  // Equal bytes alone would not reveal a rewrite with the same contents; the unchanged write time
  // does.
  const auto before = std::filesystem::last_write_time(path);
  const std::string bytes = ReadAll(path);
  const std::uint32_t id[2] = {78, 1};
  EXPECT_EQ(RecFileDelete(folder, id, 0), 0);
  EXPECT_EQ(ReadAll(path), bytes);
  EXPECT_EQ(std::filesystem::last_write_time(path), before);
}

TEST_F(StoreRepeatRecordFile, MarkingAnExceptionFlagsItDeletedOrMoved) {
  RepeatingEvent s = DailySeries(77, 2026, 3, 1, 3);
  RepeatException e;
  e.idTime = 77;
  e.idCounter = 4;
  e.deleted = 0;
  s.PutException(e);
  ASSERT_EQ(RecFilePutSeries(folder, s), 1);
  const std::uint32_t id[2] = {77, 4};
  EXPECT_EQ(RecFileDelete(folder, id, 0), 1);
  RepeatRecordFile back;
  ASSERT_EQ(back.OpenRecFile(path), 1);
  EXPECT_EQ(back.SeriesAt(0)->exceptions[0].deleted, 1);
  // No exception has counter 5, so nothing is marked and the result is 0.
  EXPECT_EQ(back.SeriesAt(0)->MarkException(77, 5, 0), 0);
}

TEST_F(StoreRepeatRecordFile, ClearingADayRecordsOneDeletedItemPerOccurrence) {
  ASSERT_EQ(RecFilePutSeries(folder, DailySeries(77, 2026, 3, 1, 5)), 1);
  // Whole days are cleared, whatever the hours: the occurrence on 2 March at 09:00 goes although
  // the range starts at 12:00.
  RecFileDeleteRange(folder, Day(2026, 3, 2, 12), Day(2026, 3, 3, 12));
  RepeatRecordFile back;
  ASSERT_EQ(back.OpenRecFile(path), 1);
  const auto& items = back.SeriesAt(0)->exceptions;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].formerStart, Day(2026, 3, 2));
  EXPECT_EQ(items[1].formerStart, Day(2026, 3, 3));
  EXPECT_EQ(items[1].deleted, 1);
}

TEST_F(StoreRepeatRecordFile, AFileNotReadWholeIsRefusedAndNeverRewritten) {
  ASSERT_EQ(RecFilePutSeries(folder, DailySeries(77, 2026, 3, 1, 5)), 1);
  ASSERT_EQ(RecFilePutSeries(folder, DailySeries(78, 2026, 3, 1, 5)), 1);
  const std::string good = ReadAll(path);
  struct Case { const char* name; std::string bytes; };
  // Each copy gets one fault. With two series, the entries start at 28 and 36 and the first record
  // at 44.
  std::string count = good, length = good, offset = good, none = good, fewer = good;
  sys::StoreU16(count.data() + 26, 3);
  sys::StoreU16(none.data() + 26, 0);
  sys::StoreU16(fewer.data() + 26, 1);
  // The length field of the second entry, at offset 38.
  sys::StoreU16(length.data() + 28 + 8 + 2, 2000);
  sys::StoreU32(offset.data() + 28 + 4, 100000);
  std::string exceptions = good;
  // The exception count sits 50 bytes into the record. Nine items would need 180 bytes beyond the
  // 68 that the record has.
  sys::StoreU32(exceptions.data() + 44 + 50, 9);
  const Case cases[] = {{"short header", good.substr(0, 20)}, {"count past the end", count},
                        {"length past the end", length}, {"offset past the end", offset},
                        {"exception count past the record", exceptions}, {"cut short", good.substr(0, good.size() - 5)},
                        {"count 0 with records after it", none}, {"a record the count leaves out", fewer}};
  for (const auto& c : cases) {
    WriteAll(path, c.bytes);
    RepeatRecordFile file;
    EXPECT_EQ(file.OpenRecFile(path), kMalformedBlock) << c.name;
    // A file is taken whole or not at all: even records read before the fault are dropped.
    EXPECT_EQ(file.SeriesCount(), 0u) << c.name;
    // After a refused open the object holds no series, so a save would wipe the file; it must fail
    // instead.
    EXPECT_EQ(file.SaveRecFile(), kStoreFileError) << c.name;
    // This call returns nothing, so the byte comparison below is what shows it left the file
    // alone.
    RecFileDeleteRange(folder, Day(2026, 3, 2), Day(2026, 3, 2));
    EXPECT_EQ(RecFilePutSeries(folder, DailySeries(79, 2026, 3, 1, 5)), kMalformedBlock) << c.name;
    EXPECT_EQ(ReadAll(path), c.bytes) << c.name;
  }
}

TEST_F(StoreRepeatRecordFile, ASeriesRecordTooLongForItsLengthFieldIsRefused) {
  ASSERT_EQ(RecFilePutSeries(folder, DailySeries(77, 2026, 3, 1, 5)), 1);
  const std::string before = ReadAll(path);
  RepeatingEvent huge = DailySeries(78, 2026, 3, 1, 5);
  // The length field has 16 bits and can hold at most 65535, so 70000 characters can't be
  // recorded.
  huge.secondText.assign(70000, 'n');
  EXPECT_EQ(RecFilePutSeries(folder, huge), kStoreBadArgument);
  EXPECT_EQ(ReadAll(path), before);
  RepeatRecordFile many;
  ASSERT_EQ(many.OpenRecFile(path), 1);
  // Keys from 100 up can't meet the loaded 77, so the count climbs to one more than the limit.
  for (std::uint32_t k = 100; many.SeriesCount() < kMaxRecFileEntries + 1; ++k)
    many.PutSeries(std::make_unique<RepeatingEvent>(DailySeries(k, 2026, 3, 1, 1)));
  EXPECT_EQ(many.SaveRecFile(), kStoreBadArgument);
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(StoreRepeatRecordFile, AFailedReplaceLeavesTheOldFile) {
  ASSERT_EQ(RecFilePutSeries(folder, DailySeries(77, 2026, 3, 1, 5)), 1);
  const std::string before = ReadAll(path);
  // Fails the step that puts the new file in place of the old one.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::Rename);
  EXPECT_EQ(RecFilePutSeries(folder, DailySeries(78, 2026, 3, 1, 5)), kStoreFileError);
  // Cleared so that the failure can't reach saves in later tests of the same process.
  sys::InjectAtomicFailureForTest(sys::AtomicStep::None);
  EXPECT_EQ(ReadAll(path), before);
}

TEST_F(StoreRepeatRecordFile, AllOccurrencesDeletedNeedsOneDeletedItemPerDate) {
  RepeatingEvent s = DailySeries(77, 2026, 3, 1, 3);
  // None of the items gets a formerStart, so the answer rests on the number of deleted items, not
  // on matching their dates. Two deleted for three dates is not enough.
  for (int d = 1; d <= 3; ++d) {
    RepeatException e;
    e.idCounter = static_cast<std::uint32_t>(d);
    e.deleted = d == 3 ? 0 : 1;
    s.PutException(e);
  }
  EXPECT_EQ(s.AllOccurrencesDeleted(), 0);
  // The first argument is 0 because the items' idTime was never set.
  s.MarkException(0, 3, 0);
  EXPECT_EQ(s.AllOccurrencesDeleted(), 1);
}

TEST_F(StoreRepeatRecordFile, MissingDatesAreTheRuleDatesWithoutAnOccurrence) {
  RepeatingEvent s = DailySeries(77, 2026, 3, 1, 4);
  // Occurrences may come in any order and at other hours; the day decides. Of 1 to 4 March, the
  // 2nd and 4th are missing.
  s.DeriveMissingDates({Day(2026, 3, 3, 14), Day(2026, 3, 1, 8)});
  ASSERT_EQ(s.MissingDates().size(), 2u);
  EXPECT_EQ(s.MissingDates()[0], Day(2026, 3, 2));
  // The missing dates leave the rule dates, 4 down to 2, and come back as exceptions at the
  // series' own 09:00.
  EXPECT_EQ(s.RuleDates().size(), 2u);
  ASSERT_EQ(s.exceptions.size(), 2u);
  EXPECT_EQ(s.exceptions[1].formerStart, Day(2026, 3, 4));
}

TEST_F(StoreRepeatRecordFile, ASeriesMatchesItsOccurrencesByTextTimeAndDates) {
  RepeatingEvent s = DailySeries(77, 2026, 3, 1, 4);
  s.entry.subject = "Gym";
  StoreEvent e;
  e.entry.subject = "Gym";
  e.body.start = Day(2026, 3, 2, 9);
  e.body.end = Day(2026, 3, 2, 10);
  EXPECT_EQ(s.MatchesEvent(e), 1);
  // Text and hours still match; just the date, one day past the series' end, makes the difference.
  e.body.start = Day(2026, 3, 5, 9);
  e.body.end = Day(2026, 3, 5, 10);
  EXPECT_EQ(s.MatchesEvent(e), 0);
}

}  // namespace
