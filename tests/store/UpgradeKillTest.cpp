// A process killed at any point of an upgrade loses nothing: the calendar's file is either the
// original or the whole converted one, and every copy in a backup folder is the original.
#include "store/OlderDayFileConversion.h"

#include "store/CallSlotRecord.h"
#include "store/DayIndex.h"
#include "store/OpenStore.h"
#include "store/SlotRecordText.h"
#include "tests/store/PlannerTestSupport.h"

#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace store;
using planner_test::Noon;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

// Two years of older-form calls, three a day.
std::string OlderCalls() {
  // The file is laid out as header, then for each year a block of day entries followed by that
  // year's texts.
  std::string data = BuildTagHeader(OlderStoreTag(kCallsKind));
  data.resize(kFirstBlockOffset, '\0');
  YearDirectory dir;
  for (int y = 0; y < 2; ++y) {
    const std::int64_t at = static_cast<std::int64_t>(data.size());
    // Years are stored as years since 1900, so 101 is 2001.
    dir.entries[y] = {static_cast<std::int16_t>(101 + y), static_cast<std::int32_t>(at)};
    std::string block = BuildYearBlock(at, 366), texts;
    // Day entries hold absolute file offsets, so next starts right behind the year block and grows
    // with each text.
    std::int64_t next = at + static_cast<std::int64_t>(block.size());
    for (int d = 0; d < 365; ++d) {
      std::string day;
      for (int c = 0; c < 3; ++c) day += std::string(4, '\x80') + "call " + std::to_string(d) + "\x7fnote\t";
      // Three calls and 93 empty fields make 96 tab-ended fields a day. Day 0 takes 3 * 16 + 93 =
      // 141 bytes, so day 1 starts 141 bytes later.
      day += std::string(93, '\t');
      DayEntry e;
      e.dataOffset = static_cast<std::int32_t>(next);
      e.dataLength = static_cast<std::int32_t>(day.size());
      EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + d * kDayEntrySize);
      texts += day;
      next += static_cast<std::int64_t>(day.size());
    }
    // The block has to come before the texts, as the offsets above assume.
    data += block + texts;
  }
  // Written last, because the block offsets are known only after the years have been appended.
  EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + kDirectoryOffset);
  return data;
}

}  // namespace

TEST(StoreUpgradeKill, AKilledUpgradeLeavesTheOldFileOrTheWholeNewOne) {
  TempCalendar cal;
  const std::string original = OlderCalls();
  const std::string name = cal.DataName(kCallsKind);
  // The fixed seed repeats the same delays, but where a kill lands still depends on scheduling.
  std::mt19937 random(117);
  int converted = 0, untouched = 0;
  for (int round = 0; round < 24; ++round) {
    // The reads of an earlier round may have left the store open; it is closed before the file is
    // replaced and before fork copies the process state.
    CloseOpenStores();
    WriteFileBytes(name, original);
    const pid_t child = ::fork();
    // This has to stop the test: with -1 as the process id, kill would signal every process it is
    // allowed to.
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child leaves through _exit, so it runs none of the destructors or exit handlers it
      // inherited from the test.
      ConvertOlderDayStore(kCallsKind, name);
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(random() % 40000));
    ::kill(child, SIGKILL);
    // Waiting makes sure the child is gone before the file is read. A child that finished early
    // stays a zombie until then, so the kill cannot reach a reused process id.
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string now = ReadFileBytes(name);
    if (now == original) {
      ++untouched;
    } else {
      ++converted;
      ASSERT_TRUE(TagMatches(reinterpret_cast<const unsigned char*>(now.data()), CurrentStoreTag(kCallsKind)));
      DayBlocks day;
      // The last day of the last year is read, because a conversion cut short would lack it. 2002
      // has 365 days, so 31 December is day 364 counted from 0.
      ASSERT_EQ(ReadDayRecord(cal.base(), Noon(2002, 12, 31), day, kCallsKind, true, true), 1);
      CallSlotRecord call;
      ASSERT_EQ(ReadSlotRecord(call, 2, day, kRecordText1), 1);
      EXPECT_EQ(call.text1, "call 364");
    }
    // The loop removes no backup folder itself, so copies left by earlier rounds are checked
    // again.
    for (const auto& folder : std::filesystem::directory_iterator(cal.folder())) {
      if (!folder.is_directory()) continue;
      for (const auto& copy : std::filesystem::directory_iterator(folder.path())) {
        if (copy.path().filename() == std::filesystem::path(name).filename()) {
          EXPECT_EQ(ReadFileBytes(copy.path().string()), original) << "a backup copy is whole or absent";
        }
      }
    }
  }
  // Whatever the timing, the next open converts what is left, with the originals backed up.
  CloseOpenStores();
  WriteFileBytes(name, original);
  DayBlocks day;
  EXPECT_EQ(ReadDayRecord(cal.base(), Noon(2001, 1, 1), day, kCallsKind, true, true), 1);
  // The split depends on timing, so both counts are reported and not asserted.
  RecordProperty("converted", converted);
  RecordProperty("untouched", untouched);
  CloseOpenStores();
}
