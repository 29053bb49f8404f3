// Damaged data and journal files (truncated, bytes flipped, lengths and offsets past the end):
// every operation answers with a result code, never a crash or a read past the file.
#include "PlannerTestSupport.h"

#include "store/DayClipboardFile.h"
#include "store/DayRecordRepair.h"
#include "store/StoreSave.h"
#include "store/StoreUndo.h"

#include <unistd.h>

#include <random>

using namespace store;
using namespace planner_test;

namespace {

// Damages store and clipboard files in repeatable random ways and runs the store's operations on
// them. Sound files are made once through the normal write and save calls and kept as strings;
// each round alters a copy, writes it out and checks that the calls return known result codes. The
// last test damages the journal alone and asks for more: the save must succeed and every day must
// still be readable. The dates below are shared by the store tests and spread over three years,
// with a year's last day and a leap day among them.
const std::vector<TimeValue>& Dates() {
  static const std::vector<TimeValue> dates = {Noon(2003, 1, 1), Noon(2003, 3, 1), Noon(2003, 12, 31),
                                               Noon(2004, 2, 29), Noon(2004, 7, 4), Noon(2010, 5, 5)};
  return dates;
}

// Every case must cope with an empty or very short string, because the last test applies this
// three times in a row to the same bytes.
void Mutate(std::string& bytes, std::mt19937& random) {
  // pick can return n itself, so an index needs size - 1, while a cut to pick(size) may leave the
  // file whole.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
  switch (random() % 4) {
    case 0:  // truncated
      bytes.resize(pick(bytes.size()));
      break;
    case 1:  // flipped bytes
      // The XOR value is 1 to 255, never 0, so each step really changes its byte.
      for (int i = 0, n = 1 + static_cast<int>(random() % 8); i < n && !bytes.empty(); ++i)
        bytes[pick(bytes.size() - 1)] ^= static_cast<char>(1 + random() % 255);
      break;
    case 2: {  // an offset or length pointing far away
      if (bytes.size() < 8) break;
      // The highest position is size - 4, where the four bytes written end exactly at the end of
      // the string.
      std::size_t at = pick(bytes.size() - 4);
      const std::uint32_t values[] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 864001u, 97u,
                                      static_cast<std::uint32_t>(bytes.size() + 1)};
      StoreU32(reinterpret_cast<unsigned char*>(bytes.data()) + at, values[random() % 6]);
      break;
    }
    default:  // garbage appended and a directory entry moved
      bytes.append(pick(300), static_cast<char>(random()));
      // Positions 26 to 36 are at the start of the directory; the size check keeps them inside the
      // string.
      if (bytes.size() > 40) bytes[26 + pick(10)] = static_cast<char>(random());
      break;
  }
}

// Success is not required, since damage may miss what a call reads. A failure here does not stop
// the round; the HasFailure checks do that.
void ExpectCode(int r) { EXPECT_TRUE(r == 1 || r == 0 || r == -1 || r == -2 || r == -3 || r == -99) << r; }

TEST(PlannerDamagedFiles, EveryOperationAnswersWithACode) {
  TempCalendar cal;
  const int kind = kCallsKind;
  for (std::size_t i = 0; i < Dates().size(); ++i)
    ASSERT_EQ(WriteDayRecord(cal.base(), Dates()[i], DayWith(static_cast<int>(i * 9), "saved " + std::to_string(i)),
                             true, kind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), 1);
  // Days 0, 2 and 4 get a newer record in the journal, so the two files differ for half of the
  // days.
  for (std::size_t i = 0; i < Dates().size(); i += 2)
    ASSERT_EQ(WriteDayRecord(cal.base(), Dates()[i], DayWith(50, "pending " + std::to_string(i)), true, kind), 1);
  const std::string data = ReadFileBytes(cal.DataName(kind));
  const std::string journal = ReadFileBytes(cal.JournalName(kind));

  std::mt19937 random(4242);
  for (int round = 0; round < 2000; ++round) {
    // Each round works on a calendar of its own: new files are cheaper than rewritten ones.
    const std::string base = cal.folder() + "/R" + std::to_string(round);
    std::string dataName, journalName;
    StoreFileNames(&dataName, &journalName, base, kind);
    std::string badData = data, badJournal = journal;
    // 0 damages only the data file, 1 only the journal, 2 both.
    int which = static_cast<int>(random() % 3);
    if (which != 1) Mutate(badData, random);
    if (which != 0) Mutate(badJournal, random);
    WriteFileBytes(dataName, badData);
    WriteFileBytes(journalName, badJournal);
    ClearJournalCheckedFlags();
    DayBlocks blocks;
    for (TimeValue date : Dates()) {
      ExpectCode(ReadDayRecord(base, date, blocks, kind, true, true));
      ExpectCode(ReadDayRecord(base, date, blocks, kind, false, false));
    }
    // A second read of each day goes through the index the first one cached: it answers as a
    // fresh open of the damaged files does.
    for (TimeValue date : Dates())
      for (bool journal : {true, false}) {
        DayBlocks cached, fresh;
        const int r = ReadDayRecord(base, date, cached, kind, true, journal);
        EXPECT_EQ(r, ReadDayUncached(base, date, fresh, kind, journal)) << round;
        // The blocks have to match after a failed read as well, so both paths must leave the same
        // content behind an error code.
        EXPECT_EQ(cached, fresh) << round;
      }
    std::int32_t length = 0;
    ExpectCode(GetPendingDayEntry(base, Dates()[0], length, kind) >= 0 ? 1 : -2);
    ExpectCode(WriteDayRecord(base, Dates()[round % Dates().size()], DayWith(1, "new"), true, kind));
    // Each round runs one of the three: a save in one round of eight, a discard in three and a
    // reset of pending entries in four.
    switch (round % 8) {
      case 0: ExpectCode(SaveStoreFiles(base, base, kind)); break;
      case 1: case 2: case 3: ExpectCode(DiscardPendingChanges(base, kind)); break;
      default: {
        StoreIo io = OpenStoreFile(dataName, kOpenReadWrite);
        ExpectCode(ResetStalePendingEntries(io, kind));
      }
    }
    // After any repair the store stays usable: days read and can be written again.
    for (TimeValue date : Dates()) ExpectCode(ReadDayRecord(base, date, blocks, kind, true, true));
    ::unlink(dataName.c_str());
    ::unlink(journalName.c_str());
    if (HasFailure()) FAIL() << "round " << round;
  }
}

TEST(PlannerDamagedFiles, ClipboardFileReadsAreBounded) {
  TempCalendar cal;
  const std::string path = DayClipboardFilePath();
  ASSERT_EQ(WriteDayClipboardFile(path, DayWith(3, "first"), nullptr, kToDoKind), 1);
  const std::string pristine = ReadFileBytes(path);
  std::mt19937 random(99);
  for (int round = 0; round < 1000; ++round) {
    std::string bad = pristine;
    Mutate(bad, random);
    const std::string damaged = path + std::to_string(round);
    WriteFileBytes(damaged, bad);
    DayBlocks a, b;
    // The file was written as kToDoKind, so even rounds also ask for the wrong kind.
    ExpectCode(ReadDayClipboardFile(damaged, a, b, round % 2 ? kToDoKind : kDayListKind));
    ::unlink(damaged.c_str());
    if (HasFailure()) FAIL() << "round " << round;
  }
}

TEST(PlannerDamagedFiles, SavedRecordsSurviveADamagedJournal) {
  TempCalendar cal;
  const int kind = kDayListKind;
  for (std::size_t i = 0; i < Dates().size(); ++i)
    ASSERT_EQ(WriteDayRecord(cal.base(), Dates()[i], DayWith(2, "saved " + std::to_string(i)), true, kind), 1);
  ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), 1);
  const std::string savedData = ReadFileBytes(cal.DataName(kind));
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    // The previous round's save has merged pending text into the data file, so the saved state is
    // put back. The damaged journal goes too, or the new pending records would be written into it.
    WriteFileBytes(cal.DataName(kind), savedData);
    std::filesystem::remove(cal.JournalName(kind));
    for (std::size_t i = 0; i < Dates().size(); ++i)
      ASSERT_EQ(WriteDayRecord(cal.base(), Dates()[i], DayWith(3, "pending"), true, kind), 1);
    std::string journal = ReadFileBytes(cal.JournalName(kind));
    for (int k = 0; k < 3; ++k) Mutate(journal, random);
    WriteFileBytes(cal.JournalName(kind), journal);
    ASSERT_EQ(SaveStoreFiles(cal.base(), cal.base(), kind), 1);
    for (std::size_t i = 0; i < Dates().size(); ++i) {
      DayBlocks blocks;
      ASSERT_EQ(ReadDayRecord(cal.base(), Dates()[i], blocks, kind, true, true), 1) << round;
      std::string text = JoinDayText(blocks, kind);
      // Either the newer record survived whole, or the day fell back to its saved record.
      std::string pending = JoinDayText(DayWith(3, "pending"), kind);
      // Three mutations of at most eight flipped bytes can change 24 bytes without altering the
      // length. Pending text damaged in place within that limit counts as the newer record.
      std::size_t differing = 0;
      if (text.size() == pending.size())
        for (std::size_t k = 0; k < text.size(); ++k) differing += text[k] != pending[k];
      // The saved text carries the day's own number, so falling back to another day's record
      // fails.
      EXPECT_TRUE(text.find("saved " + std::to_string(i)) != std::string::npos ||
                  (text.size() == pending.size() && differing <= 24))
          << round;
    }
  }
}

}  // namespace
