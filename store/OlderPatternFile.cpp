/*
 * Rewrites a repeat pattern file from either of two older layouts into the current one.
 * ConvertOlderPatternFile converts the whole file in memory first, then backs up the calendar and
 * replaces the file atomically. ConvertOlderPatternBytes rebuilds each pattern from its fixed rule
 * fields and carries the remaining bytes over; only schedule patterns of the oldest layout also
 * need their packed time word split, which OldTimeWordToEntryWords does.
 */
#include "store/UpgradeServices.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/ResourceIds.h"
#include "store/DataFilesBackup.h"
#include "store/RepeatRule.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"
#include "store/StoreTime.h"
#include "store/StoreZone.h"

#include <cstring>

namespace store {

namespace {

constexpr std::size_t kTagBytes = 26;
constexpr std::size_t kHeaderBytes = 28;
constexpr std::size_t kRuleFields = 22;
// Bit 7 set in each byte keeps a stored word free of TAB, DEL and zero bytes.
constexpr std::uint32_t kStoredBits = 0x80808080u;
constexpr int kLeadMinutes[8] = {0, 5, 10, 15, 30, 60, 90, 120};

bool HasTag(std::string_view bytes, int id) {
  const std::string tag = LoadStoreText(id, 19);
  // The zero byte after the tag is required, so a longer tag with the same beginning does not
  // match.
  return !tag.empty() && bytes.size() >= kTagBytes && bytes.compare(0, tag.size(), tag) == 0 && bytes[tag.size()] == '\0';
}

void AppendU16(std::string& out, std::uint16_t v) {
  char b[2];
  sys::StoreU16(b, v);
  out.append(b, 2);
}

void AppendU32(std::string& out, std::uint32_t v) {
  char b[4];
  sys::StoreU32(b, v);
  out.append(b, 4);
}

}  // namespace

// Each result packs small numbers one per byte. Slot 94 with four quarters starts at minute 1410
// and would end at 1470, so the end is held at 1440: 23:30 to 24:00, giving a range of 0x979E9880.
void OldTimeWordToEntryWords(int slot, std::uint32_t oldWord, bool storeField, std::uint32_t& range,
                             std::uint32_t& flags) {
  int quarters = static_cast<int>((oldWord >> 16) & 0x1F);
  // A length of zero counts as one quarter hour, and with `storeField` bit 9 forces a single
  // quarter whatever the length bits say.
  if (quarters <= 1 || (storeField && (oldWord & 0x200u))) quarters = 1;
  const int start = slot * 15;
  const int end = std::min(start + quarters * 15, 24 * 60);
  range = kStoredBits | (static_cast<std::uint32_t>(start / 60) << 24) | (static_cast<std::uint32_t>(start % 60) << 16) |
          (static_cast<std::uint32_t>(end / 60) << 8) | static_cast<std::uint32_t>(end % 60);
  // Bits 28-30 pick the lead time, which is split into hours and minutes: code 6 is 90 minutes,
  // stored as 1 and 30 in the two upper bytes.
  const int lead = kLeadMinutes[(oldWord >> 28) & 7];
  flags = kStoredBits | 0x40u | (static_cast<std::uint32_t>(lead / 60) << 24) |
          (static_cast<std::uint32_t>(lead % 60) << 16) | (((oldWord >> 25) & 7u) << 8);
  if (oldWord & (1u << 22)) flags |= 0x08u;
  if (oldWord & (1u << 24)) flags |= 0x01u;
  if (oldWord & (1u << 10)) flags |= 0x04u;
  if (oldWord & (1u << 11)) flags |= 0x02u;
}

bool ConvertOlderPatternBytes(std::string_view bytes, std::int32_t zoneId, std::uint32_t seriesBase,
                              std::string& out, std::string& error) {
  out.clear();
  const bool oldest = HasTag(bytes, RID_STRING(2919));
  if (!oldest && !HasTag(bytes, RID_STRING(2920))) return error = "not an older pattern file", false;
  if (bytes.size() < kHeaderBytes) return error = "shorter than its header", false;
  const std::int16_t count = static_cast<std::int16_t>(sys::LoadU16(bytes.data() + kTagBytes));
  // The sign is tested first, since a negative count would turn into a huge size in the cast.
  if (count < 0 || kHeaderBytes + 8 * static_cast<std::size_t>(count) > bytes.size())
    return error = "the directory lies outside the file", false;
  std::string directory, patterns;
  // The new directory has as many 8-byte entries as the old one, so its first pattern starts right
  // behind it: with 3 patterns, at 28 + 24 = 52.
  std::size_t offset = kHeaderBytes + 8 * static_cast<std::size_t>(count);
  const auto now = static_cast<std::uint32_t>(StoreCurrentTime(nullptr));
  for (int i = 0; i < count; ++i) {
    const char* entry = bytes.data() + kHeaderBytes + 8 * static_cast<std::size_t>(i);
    const std::uint16_t kind = sys::LoadU16(entry);
    const std::size_t length = sys::LoadU16(entry + 2);
    const std::size_t at = sys::LoadU32(entry + 4);
    const std::string which = "pattern " + std::to_string(i + 1);
    // Testing `at` first keeps the subtraction from wrapping below zero.
    if (at > bytes.size() || length > bytes.size() - at) return error = which + " lies outside the file", false;
    const std::string_view old = bytes.substr(at, length);
    const bool schedule = kind == kScheduleKind;
    // A schedule pattern has one time word after its rule in the oldest layout and two in the
    // older one, so it needs at least 26 or 30 bytes.
    const std::size_t wordBytes = schedule ? (oldest ? 4 : 8) : 0;
    if (old.size() < kRuleFields + wordBytes) return error = which + " is too short", false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(old.data());
    RepeatRule rule;
    rule.firstDate = static_cast<TimeValue>(sys::LoadU32(p));
    rule.lastDate = static_cast<TimeValue>(sys::LoadU32(p + 4));
    rule.startSlot = static_cast<std::int16_t>(sys::LoadU16(p + 8));
    rule.ruleType = static_cast<std::int16_t>(sys::LoadU16(p + 10));
    rule.interval = static_cast<std::int16_t>(sys::LoadU16(p + 12));
    rule.weekMask = p[14];
    // The old fields are packed without padding, which is why this 32-bit value starts at the odd
    // offset 15.
    rule.dayMask = sys::LoadU32(p + 15);
    rule.weekdayMask = p[19];
    rule.reserved = static_cast<std::int16_t>(sys::LoadU16(p + 20));
    rule.zoneId = zoneId;
    // Patterns are found again by their series id: each gets one of its own.
    rule.seriesId = seriesBase + static_cast<std::uint32_t>(i);
    rule.changedAt = static_cast<TimeValue>(now);
    std::string pattern;
    rule.AppendTo(pattern);
    AppendU32(pattern, 0);  // no exceptions
    if (schedule && oldest) {
      // The slot is the rule's start slot (a 16-bit field; the two bytes after it are its type).
      std::uint32_t range = 0, flags = 0;
      OldTimeWordToEntryWords(rule.startSlot, sys::LoadU32(p + kRuleFields), false, range, flags);
      AppendU32(pattern, range);
      AppendU32(pattern, flags | 0x40u);
      pattern.append(old.substr(kRuleFields + 4));
    } else {
      // Whatever follows the rule is kept byte for byte, including the two words of an older
      // schedule pattern.
      pattern.append(old.substr(kRuleFields));
    }
    // The directory holds the length in 16 bits; a longer pattern would be cut short by the cast
    // below.
    if (pattern.size() > 0xFFFF) return error = which + " would be too long", false;
    AppendU16(directory, kind);
    AppendU16(directory, static_cast<std::uint16_t>(pattern.size()));
    AppendU32(directory, static_cast<std::uint32_t>(offset));
    offset += pattern.size();
    patterns += pattern;
  }
  out = LoadStoreText(RID_STRING(13266), 19);
  // Zero padding up to 26 bytes puts the count where the reader above expects it and the directory
  // at 28.
  out.resize(kTagBytes, '\0');
  AppendU16(out, static_cast<std::uint16_t>(count));
  out += directory;
  out += patterns;
  return true;
}

int ConvertOlderPatternFile(const std::string& path) {
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, std::size_t(1) << 26)) return 0;
  std::string suffix;
  StoreFileNames(&suffix, nullptr, "", kRepeatPatternsKind);
  if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return 0;
  const std::string basePath = path.substr(0, path.size() - suffix.size());
  std::string converted, error;
  // A file that carries neither older tag ends here with 0, before any backup is made and without
  // a message to the user. The current time serves as the first series id, and pattern i gets that
  // value plus i.
  if (!ConvertOlderPatternBytes(bytes, HomeStoreZoneId(), static_cast<std::uint32_t>(StoreCurrentTime(nullptr)),
                                converted, error))
    return 0;
  CalendarBackup backup;
  if (!DataFilesBackup(basePath, backup)) {
    ReportUpgradeFailure(RID_STRING(13643), basePath, backup.folder);
    return 0;
  }
  if (!sys::ReplaceFileAtomically(path, converted)) {
    RestoreFromBackup(backup);
    ReportUpgradeFailure(RID_STRING(13642), basePath, backup.folder);
    return 0;
  }
  return 1;
}

}  // namespace store
