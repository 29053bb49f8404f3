// Damaged pattern files, repeating-records files, day slot lists and store events: each is read
// whole or refused with its error, never read past its end, and a refused file is never
// rewritten. A child process killed while saving leaves each file old or new, never torn.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/RepeatPatterns.h"
#include "engine/RepeatSeriesText.h"
#include "platform/maker/TimeSettings.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreDayList.h"
#include "store/StoreKinds.h"
#include "store/StoreTime.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/UserFolders.h"

namespace {

using engine_test::Local;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Truncates what was there. The temporary stream is destroyed at the end of the statement, so the
// bytes are flushed and closed before a caller opens the path again.
void WriteAll(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A copy with a few bytes changed, cut short or grown.
std::string Damage(const std::string& good, std::mt19937& random) {
  std::string bad = good;
  // Kind 0 cuts, kind 1 grows, kinds 2 and 3 overwrite, so about half of the copies keep their
  // length. An empty string can't take kind 0, where the remainder by its size would divide by
  // zero.
  const int kind = static_cast<int>(random() % 4);
  if (kind == 0 && !bad.empty()) {
    bad.resize(random() % bad.size());
  } else if (kind == 1) {
    // From 0 to 39 copies of one byte. With 0 the copy equals the original, as it does when an
    // overwritten byte gets its old value, so callers have to accept a successful read too.
    bad.append(random() % 40, static_cast<char>(random()));
  } else {
    const int n = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < n && !bad.empty(); ++i) bad[random() % bad.size()] = static_cast<char>(random());
  }
  return bad;
}

store::RepeatingEvent Series(std::uint32_t key, int exceptions) {
  store::RepeatingEvent s;
  s.rule.firstDate = Local(2026, 3, 1, 9);
  s.rule.lastDate = Local(2026, 5, 1, 9);
  s.rule.ruleType = store::kWeekly;
  s.rule.interval = 1;
  s.rule.weekdayMask = 0x2A;
  s.rule.seriesId = key;
  // One byte each for start hour, start minute, end hour and end minute, with the top bit set:
  // 0x89 is 9, 0x80 is 0 and 0x8A is 10, so 9:00 to 10:00.
  s.entry.range = 0x89808A80u;
  s.entry.flags = 0x80808081u;
  s.firstText = "series " + std::to_string(key);
  s.secondText = "note";
  for (int i = 0; i < exceptions; ++i) s.exceptions.push_back({key, static_cast<std::uint32_t>(i), 1, Local(2026, 3, 2 + i, 9), 0});
  return s;
}

class EngineRepeatDamagedFiles : public engine_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    folder = zn::DataFolder();
    std::filesystem::create_directories(folder);
  }
  std::string folder;
};

TEST_F(EngineRepeatDamagedFiles, DamagedRepeatingRecordsFilesAreReadWholeOrRefused) {
  for (std::uint32_t k = 1; k <= 4; ++k) ASSERT_EQ(store::RecFilePutSeries(folder, Series(k, static_cast<int>(k))), 1);
  const std::string path = store::RecFilePath(folder);
  const std::string good = ReadAll(path);
  std::mt19937 random(2122);
  int refused = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::string bad = Damage(good, random);
    WriteAll(path, bad);
    store::RepeatRecordFile file;
    const int r = file.OpenRecFile(path);
    ASSERT_TRUE(r == 1 || r == store::kMalformedBlock) << r;
    if (r != 1) {
      ++refused;
      EXPECT_EQ(file.SeriesCount(), 0u);
      // Key 1 is a series the undamaged file holds, so the delete has a reason to write. Its
      // result is not checked: what counts is that the bytes on disk stay as they were.
      const std::uint32_t id[2] = {1, 0};
      store::RecFileDelete(folder, id, 0);
      ASSERT_EQ(ReadAll(path), bad) << "a refused file is never rewritten";
    }
  }
  EXPECT_GT(refused, 100);
}

TEST_F(EngineRepeatDamagedFiles, DamagedPatternFilesAreReadWholeOrRefused) {
  RepeatStore s;
  ASSERT_EQ(OpenRepeatStore(s, base_, store::kCallsKind), 1);
  for (int i = 0; i < 4; ++i) {
    store::RepeatRule rule;
    rule.firstDate = Local(2026, 1, 1 + i, 9);
    rule.lastDate = rule.firstDate;
    rule.ruleType = store::kDaily;
    rule.interval = 1;
    RepeatSeriesEntry e;
    e.entryKind = store::kCallsKind;
    e.text = CallSeriesText("s" + std::to_string(i), "n", false);
    s.Append(rule, e);
    s.exceptions.back().assign(static_cast<std::size_t>(i), store::RepeatException{});
  }
  ASSERT_EQ(SaveRepeatPatterns(s), 1);
  const std::string path = PatternFilePath(base_);
  const std::string good = ReadAll(path);
  std::mt19937 random(3110);
  for (int i = 0; i < 1500; ++i) {
    const std::string bad = Damage(good, random);
    WriteAll(path, bad);
    RepeatStore back;
    back.basePath = base_;
    const int r = LoadRepeatPatterns(back);
    ASSERT_TRUE(r == 1 || r == kRepeatFileError) << r;
    if (r != 1) {
      EXPECT_EQ(back.Count(), 0);
      // The store that failed to load is empty, and saving it would wipe out the user's patterns.
      // The save has to answer with the error and leave the bytes alone.
      EXPECT_EQ(SaveRepeatPatterns(back), kRepeatFileError);
      ASSERT_EQ(ReadAll(path), bad);
    }
  }
}

// A save killed before its rename left a temporary beside the pattern file: loading the
// patterns removes it, and a file of another name stays.
TEST_F(EngineRepeatDamagedFiles, TemporariesOfAKilledPatternSaveGoWhenThePatternsAreLoaded) {
  const halvern_test::ScopedRuntimeFolder runtime(folder);  // no other copy's lock counts
  const std::filesystem::path path = PatternFilePath(base_);
  const std::string name = path.filename().string();
  const std::string stale = (path.parent_path() / ("." + name + ".Hq83Zt")).string();
  // It has the same ending and contains the pattern file's name, but an x follows the dot. A
  // clean-up that only looked for the name somewhere in the file name would remove it too.
  const std::string other = (path.parent_path() / (".x" + name + ".Hq83Zt")).string();
  WriteAll(stale, "half a save");
  WriteAll(other, "not ours");
  RepeatStore s;
  s.basePath = base_;
  ASSERT_EQ(LoadRepeatPatterns(s), 1);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(EngineRepeatDamagedFiles, DamagedDayListsAndEventsGiveTheMalformedBlockCode) {
  // Owns the events, while the day is given plain pointers. Declared before the day, the vector is
  // destroyed after it, and its growth moves the unique_ptrs but not the events.
  std::vector<std::unique_ptr<store::StoreEvent>> events;
  store::StoreDayList day;
  for (int h : {8, 9, 9, 13}) {
    events.push_back(std::make_unique<store::StoreEvent>());
    events.back()->body.start = StoreTime(2026, 3, 2, h, 0, 0).Value();
    events.back()->entry.subject = "s";
    events.back()->body.text.SetText("t");
    events.back()->body.list.Append(store::TextPair("a", "", 1, 2, 3));
    day.AddEventToDay(events.back().get());
  }
  const std::string good = day.DayText();
  std::string oneEvent;
  events[0]->AppendTo(oneEvent);
  std::mt19937 random(2123);
  for (int i = 0; i < 2000; ++i) {
    // Odd rounds damage the whole day, even rounds a single event, 1000 of each. Both parsers
    // answer 0 for success, unlike the file readers, which answer 1.
    const std::string bad = Damage(i % 2 ? good : oneEvent, random);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(bad.data());
    if (i % 2) {
      store::StoreDayList back;
      const int r = back.ParseDayList(bytes, bad.size());
      ASSERT_TRUE(r == 0 || r == store::kMalformedBlock) << r;
    } else {
      store::StoreEvent back;
      std::size_t used = 0;
      const int r = back.Parse(bytes, bad.size(), &used);
      ASSERT_TRUE(r == 0 || r == store::kMalformedBlock) << r;
      ASSERT_LE(used, bad.size());
    }
  }
}

// Each generation's bytes start and end with its number, so a torn file shows.
store::RepeatingEvent Generation(std::uint32_t gen) {
  // The key stays 1, so each put replaces the series before it and the file holds one. The sizes
  // vary with the number: generation 3001 has 1 exception and one x before its closing number.
  store::RepeatingEvent s = Series(1, static_cast<int>(gen % 50));
  s.firstText = "gen " + std::to_string(gen);
  s.secondText = std::string(gen % 3000, 'x') + std::to_string(gen);
  return s;
}

TEST_F(EngineRepeatDamagedFiles, AKilledSaveLeavesEachFileOldOrNew) {
  const std::string recPath = store::RecFilePath(folder);
  const std::string patternPath = PatternFilePath(base_);
  std::mt19937 random(1216);
  std::uint32_t gen = 1;
  ASSERT_EQ(store::RecFilePutSeries(folder, Generation(gen)), 1);
  for (int run = 0; run < 80; ++run) {
    const std::uint32_t first = gen + 1;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      RepeatStore s;
      s.basePath = base_;
      // The child leaves this loop only by the signal or by _exit, which skips the exit handlers
      // that fork copied from the test process. The codes 3 and 4 tell which save failed.
      for (std::uint32_t g = first;; ++g) {
        if (store::RecFilePutSeries(folder, Generation(g)) != 1) _exit(3);
        store::RepeatRule rule;
        rule.seriesId = g;
        RepeatSeriesEntry e;
        e.entryKind = store::kCallsKind;
        e.text = std::string(g % 2000, 'p') + std::to_string(g);
        // One pattern, replaced each time, whose id is the generation. The text follows from that
        // number alone, so the parent can work it out again: 2003 gives ppp2003.
        s.rules.assign(1, rule);
        s.entries.assign(1, e);
        s.exceptions.assign(1, {});
        if (SaveRepeatPatterns(s) != 1) _exit(4);
      }
    }
    usleep(std::uniform_int_distribution<int>(0, 20000)(random));
    kill(child, SIGKILL);
    int status = 0;
    // The files are read only after the child is gone. A child that ended by itself gave up with 3
    // or 4, which is a failed save and not a killed one.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed with " << WEXITSTATUS(status);
    store::RepeatRecordFile file;
    ASSERT_EQ(file.OpenRecFile(recPath), 1) << "run " << run;
    ASSERT_EQ(file.SeriesCount(), 1u);
    const std::string& text = file.SeriesAt(0)->firstText;
    // Position 4 is the first digit after "gen ". The second text is then rebuilt from that number
    // and must match in full, so a mix of two generations fails.
    const std::uint32_t seen = static_cast<std::uint32_t>(std::stoul(text.substr(4)));
    EXPECT_EQ(file.SeriesAt(0)->secondText, Generation(seen).secondText);
    gen = std::max(gen, seen);
    // Absent until some child gets through its first pattern save. The pattern is saved after the
    // series, so its generation may lag behind, and it is checked against its own number.
    if (std::filesystem::exists(patternPath)) {
      RepeatStore back;
      back.basePath = base_;
      ASSERT_EQ(LoadRepeatPatterns(back), 1) << "run " << run;
      ASSERT_EQ(back.Count(), 1);
      const std::uint32_t g = back.rules[0].seriesId;
      EXPECT_EQ(back.entries[0].text, std::string(g % 2000, 'p') + std::to_string(g));
    }
  }
}

}  // namespace
