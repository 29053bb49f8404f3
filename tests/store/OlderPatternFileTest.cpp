// The older repeat-pattern file carried to the current form, and the old schedule time word.
#include "store/UpgradeServices.h"

#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "store/DataFilesBackup.h"
#include "store/RepeatRule.h"
#include "tests/store/PlannerTestSupport.h"

#include <filesystem>
#include <random>

using namespace store;
using planner_test::ReadFileBytes;
using planner_test::TempCalendar;
using planner_test::WriteFileBytes;

namespace {

// The two bytes are in little-endian order, low byte first, as in the pattern file.
std::string U16(std::uint16_t v) {
  std::string s(2, '\0');
  sys::StoreU16(s.data(), v);
  return s;
}
std::string U32(std::uint32_t v) {
  std::string s(4, '\0');
  sys::StoreU32(s.data(), v);
  return s;
}

// The 22 bytes of rule fields.
std::string RuleFields(std::int32_t first, std::int32_t last, int slot, int type, int interval) {
  // The fields take 4 + 4 + 2 + 2 + 2 + 1 + 4 + 1 + 2 = 22 bytes. The constants 3, 0x1234 and 5
  // are the week, day and weekday masks, which a test below looks for in the converted rule.
  return U32(static_cast<std::uint32_t>(first)) + U32(static_cast<std::uint32_t>(last)) + U16(static_cast<std::uint16_t>(slot)) +
         U16(static_cast<std::uint16_t>(type)) + U16(static_cast<std::uint16_t>(interval)) + std::string(1, '\x03') +
         U32(0x1234) + std::string(1, '\x05') + U16(0);
}

std::string PatternFile(const std::string& tag, const std::vector<std::pair<int, std::string>>& patterns) {
  std::string out = tag;
  out.resize(26, '\0');
  out += U16(static_cast<std::uint16_t>(patterns.size()));
  // The count is at byte 26 and the 8-byte entries (kind, length, offset) start at 28. The bodies
  // follow the last entry, so with three patterns the first body is at 28 + 24 = 52.
  std::size_t offset = 28 + 8 * patterns.size();
  std::string body;
  for (const auto& [kind, bytes] : patterns) {
    // The length is a 16-bit field, so a pattern must stay below 65536 bytes.
    out += U16(static_cast<std::uint16_t>(kind)) + U16(static_cast<std::uint16_t>(bytes.size())) + U32(static_cast<std::uint32_t>(offset));
    offset += bytes.size();
    body += bytes;
  }
  return out + body;
}

}  // namespace

TEST(StoreOlderPatternFile, OldTimeWordsBecomeARangeAndFlags) {
  // The slot is a quarter hour of the day: 37 is 37 * 15 = 555 minutes, or 09:15. Slot 94 is
  // 23:30, and eight quarters from there would end at 01:30, so the end is cut to 24:00.
  struct Case {
    int slot;
    std::uint32_t word;
    bool storeField;
    int startH, startM, endH, endM, leadH, leadM;
  } cases[] = {
      {37, 6u << 16, false, 9, 15, 10, 45, 0, 0},             // six quarters from 09:15
      {37, 0, false, 9, 15, 9, 30, 0, 0},                      // 0 means one quarter
      {37, 1u << 16, false, 9, 15, 9, 30, 0, 0},               // and so does 1
      {37, (6u << 16) | 0x200u, true, 9, 15, 9, 30, 0, 0},     // bit 9 in a store field too
      {37, (6u << 16) | 0x200u, false, 9, 15, 10, 45, 0, 0},   // but not in a pattern
      {0, (2u << 16) | (5u << 28), false, 0, 0, 0, 30, 1, 0},  // lead index 5: one hour
      {94, 8u << 16, false, 23, 30, 24, 0, 0, 0},              // never past the end of the day
  };
  for (const Case& c : cases) {
    std::uint32_t range = 0, flags = 0;
    OldTimeWordToEntryWords(c.slot, c.word, c.storeField, range, flags);
    // From the top byte down, the range word holds start hour, start minute, end hour and end
    // minute. The masks leave out the high bits that are set in stored bytes.
    EXPECT_EQ((range >> 24) & 0x1F, static_cast<unsigned>(c.startH)) << c.slot << " " << c.word;
    EXPECT_EQ((range >> 16) & 0x3F, static_cast<unsigned>(c.startM)) << c.slot << " " << c.word;
    EXPECT_EQ((range >> 8) & 0x1F, static_cast<unsigned>(c.endH)) << c.slot << " " << c.word;
    EXPECT_EQ(range & 0x3F, static_cast<unsigned>(c.endM)) << c.slot << " " << c.word;
    EXPECT_EQ((flags >> 24) & 0x1F, static_cast<unsigned>(c.leadH));
    EXPECT_EQ((flags >> 16) & 0x3F, static_cast<unsigned>(c.leadM));
    EXPECT_EQ(flags & 0x80808040u, 0x80808040u) << "stored bits and the text mark";
  }
  std::uint32_t range = 0, flags = 0;
  // The 3 at bit 25 has to turn up in the second byte of the flags, and the four single bits
  // together fill the lowest four.
  OldTimeWordToEntryWords(0, (3u << 25) | (1u << 22) | (1u << 24) | (1u << 10) | (1u << 11), false, range, flags);
  EXPECT_EQ((flags >> 8) & 0x7F, 3u);
  EXPECT_EQ(flags & 0x0F, 0x0Fu);
}

TEST(StoreOlderPatternFile, ThreePatternsOfTheOldestFormReachTheCurrentOne) {
  TempCalendar cal;
  // The heads of call and item patterns, 24 and 32 bytes, must come through unchanged along with
  // their texts.
  const std::string callText = std::string(24, '\x81') + "Call Ann\x7f\t";
  const std::string scheduleText = "Gym\x7f" "bring towel\t";
  const std::string items = std::string(32, '\x82') + "Report\x7f\t";
  const std::string file = PatternFile(
      "HVRPAT3", {{13002, RuleFields(500000000, 0, 0, 4, 1) + callText},
                  {13001, RuleFields(500000000, 600000000, 37, 3, 2) + U32((6u << 16) | (5u << 28)) + scheduleText},
                  {13003, RuleFields(510000000, 0, 0, 2, 1) + items}});
  const std::string path = cal.DataName(kRepeatPatternsKind);
  WriteFileBytes(path, file);
  ASSERT_EQ(ConvertOlderPatternFile(path), 1);
  const std::string out = ReadFileBytes(path);
  // 4 bytes more for the schedule pattern's second word, 32 for each rule grown to 50 bytes and
  // its exception count.
  EXPECT_EQ(out.size(), file.size() + 4 + 3 * 32);
  EXPECT_EQ(out.substr(0, 8), std::string("HVRPAT5") + '\0');
  ASSERT_EQ(sys::LoadU16(out.data() + 26), 3);
  const std::string texts[] = {callText, "", items};
  std::uint32_t seriesIds[3];
  for (int i = 0; i < 3; ++i) {
    const char* e = out.data() + 28 + 8 * i;
    const std::size_t length = sys::LoadU16(e + 2), at = sys::LoadU32(e + 4);
    ASSERT_LE(at + length, out.size());
    RepeatRule rule;
    rule.Read(reinterpret_cast<const std::uint8_t*>(out.data() + at));
    EXPECT_EQ(rule.exceptionCount, 0);
    // The 50-byte rule is followed by a 4-byte exception count. The rest of a pattern therefore
    // starts at 54, or at 62 in a schedule pattern, whose range and flags words come first.
    EXPECT_EQ(sys::LoadU32(out.data() + at + 50), 0u);
    seriesIds[i] = rule.seriesId;
    if (i == 1) {
      EXPECT_EQ(rule.firstDate, 500000000);
      EXPECT_EQ(rule.lastDate, 600000000);
      EXPECT_EQ(rule.startSlot, 37);
      EXPECT_EQ(rule.ruleType, 3);
      EXPECT_EQ(rule.interval, 2);
      EXPECT_EQ(rule.weekMask, 3);
      EXPECT_EQ(rule.dayMask, 0x1234u);
      EXPECT_EQ(rule.weekdayMask, 5);
      // Slot 37 with six quarters is 09:15 to 10:45, so the start hour is 9 and the end minute 45.
      // Lead index 5 gives one hour in the flags word.
      const std::uint32_t range = sys::LoadU32(out.data() + at + 54);
      EXPECT_EQ((range >> 24) & 0x1F, 9u);
      EXPECT_EQ(range & 0x3F, 45u);
      EXPECT_EQ((sys::LoadU32(out.data() + at + 58) >> 24) & 0x1F, 1u);
      EXPECT_EQ(out.substr(at + 62, length - 62), scheduleText);
    } else {
      EXPECT_EQ(out.substr(at + 54, length - 54), texts[i]);
    }
  }
  // The old rule fields have no series id, so the conversion has to hand out a different one to
  // each pattern.
  EXPECT_NE(seriesIds[0], seriesIds[1]);
  EXPECT_NE(seriesIds[1], seriesIds[2]);
  // The original is kept in a backup folder beside the calendar.
  bool found = false;
  // The backup is found by its content, so the name of its folder doesn't matter here.
  for (const auto& e : std::filesystem::directory_iterator(cal.folder()))
    if (e.is_directory() && ReadFileBytes(e.path().string() + "/" + std::filesystem::path(path).filename().string()) == file)
      found = true;
  EXPECT_TRUE(found);
}

TEST(StoreOlderPatternFile, TheIntermediateFormKeepsItsTwoEntryWords) {
  TempCalendar cal;
  const std::string words = U32(0x89AF8A80) + U32(0x808080C0);
  const std::string file = PatternFile("HVRPAT4", {{13001, RuleFields(500000000, 0, 37, 4, 1) + words + "Run\x7f\t"}});
  std::string out, error;
  // 7 is the zone id to put into the rules, and 100 is the series id the first pattern gets.
  ASSERT_TRUE(ConvertOlderPatternBytes(file, 7, 100, out, error)) << error;
  // This form already has both entry words, so the file grows only by the rule (22 to 50 bytes)
  // and its exception count: 28 + 4 = 32.
  EXPECT_EQ(out.size(), file.size() + 32);
  RepeatRule rule;
  // With one pattern the body starts at 28 + 8 = 36.
  rule.Read(reinterpret_cast<const std::uint8_t*>(out.data() + 36));
  EXPECT_EQ(rule.zoneId, 7);
  EXPECT_EQ(rule.seriesId, 100u);
  EXPECT_EQ(out.substr(36 + 54), words + "Run\x7f\t");
}

TEST(StoreOlderPatternFile, DamagedFilesGetErrorsNeverACrashAndStayUntouched) {
  TempCalendar cal;
  const std::string good = PatternFile(
      "HVRPAT3", {{13002, RuleFields(500000000, 0, 0, 4, 1) + "a\x7f\t"},
                  {13001, RuleFields(500000000, 0, 37, 3, 2) + U32(6u << 16) + "b\x7f\t"}});
  // The changes below start at byte 26, so they spare the tag and hit the count, the entries and
  // the bodies. Only the cut can take the tag away.
  std::mt19937 random(2108);
  const std::string path = cal.DataName(kRepeatPatternsKind);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = good;
    for (int i = 0; i < 1 + static_cast<int>(random() % 5); ++i)
      bytes[26 + random() % (bytes.size() - 26)] = static_cast<char>(random());
    if (round % 6 == 0) bytes.resize(random() % bytes.size());
    std::string out, error;
    if (!ConvertOlderPatternBytes(bytes, 0, 1, out, error)) {
      EXPECT_FALSE(error.empty());
      // Some of the refused inputs also go through the file. The call then returns 0, where a
      // successful upgrade returns 1, and must leave the file as it was.
      if (round % 50 == 0) {
        WriteFileBytes(path, bytes);
        EXPECT_EQ(ConvertOlderPatternFile(path), 0);
        ASSERT_EQ(ReadFileBytes(path), bytes);
      }
    }
  }
}
