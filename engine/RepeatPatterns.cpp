/*
 * Keeps repeat patterns in memory as three parallel lists, reads and writes them as one pattern
 * file, compares series, and turns imported event records into rules and series texts. Opening a
 * store sets the base path that loading and saving build the file name from, so it comes first. A
 * load that fails marks the store as refused, and saving then declines, which protects the file on
 * disk. For imported records, the rule's fields are worked out first and its last date is derived
 * from them.
 */
#include "engine/RepeatPatterns.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "engine/EngineTime.h"
#include "engine/ImportUndo.h"
#include "engine/EventRepeatRule.h"
#include "engine/SlotEvent.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/ResourceIds.h"
#include "store/ClassBytes.h"
#include "store/FieldText.h"
#include "store/RecordFields.h"
#include "store/RepeatExpansion.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"
#include "store/UpgradeServices.h"

namespace {

constexpr std::size_t kTagBytes = 26;
constexpr std::size_t kHeaderBytes = 28;
// The smallest pattern is a rule and its item count, 50 + 4 = 54 bytes, with no items and no text.
constexpr std::size_t kPatternHead = store::kRepeatRuleSize + 4;

inline const UINT kCurrentPatternTagId = RID_STRING(13266);
inline const UINT kOlderPatternTagIds[] = {RID_STRING(2919), RID_STRING(2920)};

std::string PatternTag(UINT id) { return store::LoadStoreText(static_cast<int>(id), 19); }

bool HasTag(const std::string& bytes, const std::string& tag) {
  // An empty tag would match any bytes that begin with a NUL, so it is refused. The length limits
  // also keep the read of the byte after the tag inside the tag area.
  if (tag.empty() || bytes.size() < kTagBytes || tag.size() >= kTagBytes) return false;
  // The NUL after the tag must be there too, or a tag that is merely the beginning of a longer one
  // would match.
  return std::memcmp(bytes.data(), tag.data(), tag.size()) == 0 && bytes[tag.size()] == '\0';
}

}  // namespace

// Index i means the same pattern in rules, entries and exceptions, so all three grow together; the
// new pattern starts with an empty item list.
void RepeatStore::Append(const store::RepeatRule& rule, RepeatSeriesEntry entry) {
  rules.push_back(rule);
  entries.push_back(std::move(entry));
  exceptions.emplace_back();
}

void RepeatStore::RemoveLast() {
  rules.pop_back();
  entries.pop_back();
  exceptions.pop_back();
}

int OpenRepeatStore(RepeatStore& s, const std::string& basePath, int kind) {
  // Closing first drops the patterns and handles of an earlier use and clears the refused mark.
  // The patterns are not read here; LoadRepeatPatterns does that once the base path is set.
  CloseRepeatStore(s);
  s.entryKind = kind;
  s.basePath = basePath;
  store::ClearDayRecord(s.dayBlocks, kind);
  std::string dataName, journalName;
  if (!store::StoreFileNames(&dataName, &journalName, basePath, kind)) return kRepeatFileError;
  if (kind == store::kScheduleKind) RecoverKilledImport(basePath);  // an import cut short goes first
  if (!store::StoreFileExists(dataName) && store::CreateEmptyIndexFile(dataName, kind) != store::kStoreDone)
    return kRepeatFileError;
  s.dataFile = store::OpenStoreFile(dataName, store::kOpenReadWrite);
  if (!s.dataFile.IsOpen()) return kRepeatFileError;
  s.journalFile = store::OpenOrCreateStoreFile(journalName);
  if (!s.journalFile.IsOpen()) {
    s.dataFile.Close();
    return kRepeatFileError;
  }
  return 1;
}

int OpenScheduleRepeatStore(RepeatStore& s) {
  return OpenRepeatStore(s, store::OpenCalendarBasePath(), store::kScheduleKind);
}

// The base path, kind, window and the undo and recFile pointers stay as they are; only the
// patterns, both files and the refused mark are reset.
void CloseRepeatStore(RepeatStore& s) {
  s.entries.clear();
  s.rules.clear();
  s.exceptions.clear();
  s.dataFile.Close();
  s.journalFile.Close();
  s.patternsRefused = false;
}

std::string PatternFilePath(const std::string& basePath) {
  std::string name;
  store::StoreFileNames(&name, nullptr, basePath, store::kRepeatPatternsKind);
  return name;
}

namespace {
// Parses a whole pattern file; false when it is not whole.
bool ParsePatternFile(const std::string& bytes, RepeatStore& s) {
  if (bytes.size() < kHeaderBytes || !HasTag(bytes, PatternTag(kCurrentPatternTagId))) return false;
  const auto* u = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::int16_t n = static_cast<std::int16_t>(sys::LoadU16(u + kTagBytes));
  // The directory must fit in the file before its 8-byte entries are read: three patterns need 28
  // + 24 = 52 bytes.
  if (n < 0 || n > kMaxRepeatPatterns || kHeaderBytes + 8 * static_cast<std::size_t>(n) > bytes.size()) return false;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* entry = u + kHeaderBytes + 8 * i;
    const std::size_t length = sys::LoadU16(entry + 2);
    const std::size_t offset = sys::LoadU32(entry + 4);
    // The offset is checked first so that the subtraction cannot wrap below zero; a length under
    // 54 could not hold the rule and the item count read next.
    if (offset > bytes.size() || length > bytes.size() - offset || length < kPatternHead) return false;
    const std::uint8_t* p = u + offset;
    store::RepeatRule rule;
    rule.Read(p);
    const std::uint32_t m = sys::LoadU32(p + store::kRepeatRuleSize);
    // Dividing the room left avoids the overflow that multiplying a huge count could bring. A
    // length of 100 leaves 46 bytes after the head, so at most two items.
    if (m > (length - kPatternHead) / store::kRepeatExceptionSize) return false;
    std::vector<store::RepeatException> items(m);
    for (std::uint32_t k = 0; k < m; ++k) items[k].Read(p + kPatternHead + 20 * k);
    // The count in the rule is taken from the items actually read, so that rule and list agree.
    rule.exceptionCount = static_cast<std::int32_t>(m);
    rule.exceptionBlock = 0;
    RepeatSeriesEntry e;
    e.entryKind = static_cast<std::int16_t>(sys::LoadU16(entry));
    e.state = kPatternStored;
    // The text is whatever follows the items: with two items it starts at 54 + 40 = 94, and a
    // length of 100 leaves six bytes.
    const std::size_t textAt = kPatternHead + 20 * static_cast<std::size_t>(m);
    e.text.assign(reinterpret_cast<const char*>(p + textAt), length - textAt);
    s.Append(rule, std::move(e));
    s.exceptions.back() = std::move(items);
  }
  return true;
}
}  // namespace

int LoadRepeatPatterns(RepeatStore& s) {
  s.entries.clear();
  s.rules.clear();
  s.exceptions.clear();
  s.patternsRefused = false;
  const std::string path = PatternFilePath(s.basePath);
  sys::RemoveStaleTemporariesOnce(path);  // left by rewrites of an earlier run that a crash cut short
  if (!store::StoreFileExists(path)) return 1;
  // The second round is for a file just converted. It no longer looks for the older tags, so a
  // file that still carries one fails to parse and is refused instead of being converted again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    store::StoreIo file = store::OpenStoreFile(path, store::kOpenRead);
    std::string bytes;
    const std::int64_t size = file.IsOpen() ? file.Size() : -1;
    if (size < 0 || !file.ReadTextAt(0, static_cast<std::size_t>(size), bytes)) break;
    file.Close();
    if (attempt == 0 && (HasTag(bytes, PatternTag(kOlderPatternTagIds[0])) || HasTag(bytes, PatternTag(kOlderPatternTagIds[1])))) {
      // An older pattern file is the upgrade's to convert; read again when it was.
      if (store::ConvertOlderPatternFile(path) != 1) break;
      continue;
    }
    if (ParsePatternFile(bytes, s)) return 1;
    // Parsing appends as it goes, so a file that breaks off in a later pattern has left earlier
    // ones behind; they must not pass for the whole set.
    s.entries.clear();
    s.rules.clear();
    s.exceptions.clear();
    break;
  }
  // Every break above ends here. A missing file does not: it returned 1 earlier with the mark
  // clear, so a first save can create the file.
  s.patternsRefused = true;
  return kRepeatFileError;
}

int SaveRepeatPatterns(const RepeatStore& s) {
  if (s.patternsRefused) return kRepeatFileError;
  // Deleted patterns drop out of the file at this point, while the store itself keeps them; the
  // limit applies to those that remain.
  std::vector<int> kept;
  for (int i = 0; i < s.Count(); ++i)
    if (s.entries[i].state != kPatternDeleted) kept.push_back(i);
  if (kept.size() > static_cast<std::size_t>(kMaxRepeatPatterns)) return kRepeatFileError;
  std::string out = PatternTag(kCurrentPatternTagId);
  out.resize(kTagBytes, '\0');
  store::AppendU16(out, static_cast<std::uint16_t>(kept.size()));
  std::string directory, patterns;
  // Offsets count from the start of the file, past the header and the whole directory: with two
  // patterns the first lies at 28 + 16 = 44.
  std::size_t offset = kHeaderBytes + 8 * kept.size();
  for (int i : kept) {
    const auto& items = s.exceptions[i];
    std::string p;
    // The rule is copied because the store is const and the written count has to match the items
    // that follow.
    store::RepeatRule rule = s.rules[i];
    rule.exceptionCount = static_cast<std::int32_t>(items.size());
    rule.AppendTo(p);
    store::AppendU32(p, static_cast<std::uint32_t>(items.size()));
    for (const auto& e : items) e.AppendTo(p);
    p += s.entries[i].text;
    // The directory holds a length in 16 bits. A longer pattern stops the save before anything
    // reaches the disk, so the old file stays.
    if (p.size() > 0xFFFF) return kRepeatFileError;
    store::AppendU16(directory, static_cast<std::uint16_t>(s.entries[i].entryKind));
    store::AppendU16(directory, static_cast<std::uint16_t>(p.size()));
    store::AppendU32(directory, static_cast<std::uint32_t>(offset));
    offset += p.size();
    patterns += p;
  }
  out += directory;
  out += patterns;
  return sys::ReplaceFileAtomically(PatternFilePath(s.basePath), out) ? 1 : kRepeatFileError;
}

// Series id, change time, zone and the start and end times are not compared, so two series made at
// different moments can still have the same rule.
int SameRule(const store::RepeatRule& a, const store::RepeatRule& b) {
  return a.firstDate == b.firstDate && a.lastDate == b.lastDate && a.startSlot == b.startSlot &&
                 a.ruleType == b.ruleType && a.interval == b.interval && a.weekMask == b.weekMask &&
                 a.dayMask == b.dayMask && a.weekdayMask == b.weekdayMask
             ? 1
             : 0;
}

namespace {
// The part of a series text that says what the entry is: a call's or day-list item's own
// identity (carrier, record id, change time) and an item's creation day are left out, since
// every text the dialog builds gets new ones.
std::string ComparedText(const RepeatSeriesEntry& e) {
  if (e.entryKind == store::kCallsKind && e.text.size() >= 24) return e.text.substr(16);
  // Of a day-list text, bytes 16 to 23 and those from 28 on are compared; 0 to 15 and 24 to 27 are
  // left out. A shorter text is compared whole.
  if (e.entryKind == store::kDayListKind && e.text.size() >= 32) return e.text.substr(16, 8) + e.text.substr(28);
  return e.text;
}
}  // namespace

int SameSeriesText(const RepeatSeriesEntry& a, const RepeatSeriesEntry& b) {
  // Upper and lower case count as equal in the text. The state must agree as well, so a pattern
  // marked deleted does not match a stored candidate.
  return a.entryKind == b.entryKind && a.state == b.state &&
                 lstrcmpiA(ComparedText(a).c_str(), ComparedText(b).c_str()) == 0
             ? 1
             : 0;
}

int IsDuplicateSeries(const RepeatStore& s, const store::RepeatRule& rule, const RepeatSeriesEntry& entry) {
  for (int i = 0; i < s.Count(); ++i)
    if (SameRule(s.rules[i], rule) && SameSeriesText(s.entries[i], entry)) return 1;
  return 0;
}

int FindSeriesById(const RepeatStore& s, std::uint32_t id) {
  for (int i = 0; i < s.Count(); ++i)
    if (s.rules[i].seriesId == id) return i;
  return -1;
}

int SeriesHasExceptions(const RepeatStore& s, int index) {
  return index >= 0 && index < s.Count() && !s.exceptions[index].empty() ? 1 : 0;
}

// ---- imported events ----

namespace {

TimeFields ZnFields(TimeValue t) {
  const TimeFields* f = ZnLocalTime(&t);
  return f ? *f : TimeFields{};
}

// Monday-first weekday bits (bit 0 Monday ... bit 6 Sunday) to the rule's (bit 0 Sunday).
std::uint8_t WeekdaysFromMondayFirst(std::uint32_t bits) {
  // Monday to Saturday move up one bit and Sunday wraps round to bit 0: 0x41, Monday and Sunday,
  // becomes 0x02 | 0x01 = 0x03.
  std::uint8_t mask = 0;
  for (int i = 0; i < 6; ++i)
    if (bits & (1u << i)) mask |= static_cast<std::uint8_t>(1u << (i + 1));
  if (bits & 0x40) mask |= 1;
  return mask;
}

// Every field but the last date; 1, 0 for no known type, or a rule error.
int RuleFieldsFromRecord(const CalendarEventRecord& record, store::RepeatRule* rule) {
  const EventRepeatRule& r = *record.repeatRule;
  if (record.end < record.start) return kRepeatEndBeforeStart;
  *rule = store::RepeatRule{};
  const TimeFields f = ZnFields(record.start);
  // Quarter hours since midnight, rounded down: 9:50 gives 9 * 4 + 3 = 39.
  rule->startSlot = static_cast<std::int16_t>(f.tm_hour * 4 + f.tm_min / 15);
  rule->firstDate = record.start;
  rule->interval = r.interval;
  // The type bits are tried in this order, so a record with more than one set gets the first that
  // matches.
  if (r.typeBits & kImportMonthlyByWeek) {
    rule->ruleType = store::kMonthlyByWeek;
    std::uint8_t weeks = static_cast<std::uint8_t>(r.firstMask & 0x0F);
    // Bits 4 and 5 both fold into the rule's bit 4: 0x21 becomes 0x11.
    if (r.firstMask & 0x30) weeks |= 0x10;
    if (!weeks) return kRepeatNoWeek;
    rule->weekMask = weeks;
    rule->weekdayMask = WeekdaysFromMondayFirst(r.secondMask);
    if (!rule->weekdayMask) return kRepeatNoWeekday;
  } else if (r.typeBits & kImportMonthlyByDay) {
    rule->ruleType = store::kMonthlyByDay;
    rule->dayMask = r.firstMask;
  } else if (r.typeBits & kImportWeekly) {
    rule->ruleType = store::kWeekly;
    std::uint32_t bits = r.firstMask & 0x7F;
    // A weekly rule that names no weekday repeats on that of its start: Wednesday, tm_wday 3,
    // gives bit 2 here and bit 3 in the rule.
    if (!bits) bits = f.tm_wday == 0 ? 0x40u : (1u << (f.tm_wday - 1));
    rule->weekdayMask = WeekdaysFromMondayFirst(bits);
    if (!rule->weekdayMask) return kRepeatNoWeekday;
  } else if (r.typeBits & kImportDaily) {
    rule->ruleType = store::kDaily;
  } else {
    return 0;
  }
  TimeValue now = 0;
  CurrentTimeValue(&now);
  rule->startTime = record.start;
  rule->endTime = record.end;
  rule->zoneId = GetHomeZoneId();
  rule->seriesId = static_cast<std::uint32_t>(now);
  rule->changedAt = now;
  return 1;
}

}  // namespace

TimeValue RepeatEndDate(const CalendarEventRecord& record) {
  if (!record.repeatRule) return record.start;
  // An explicit end date wins over a count. With neither, or with a rule that cannot be built or
  // expanded, the series ends on its start.
  if (record.repeatRule->endDate != 0) return record.repeatRule->endDate;
  const int count = record.repeatRule->count;
  store::RepeatRule rule;
  if (count <= 0 || RuleFieldsFromRecord(record, &rule) != 1) return record.start;
  // The series ends on its count-th date: the rule is walked until that many dates exist.
  const store::ZoneCalendar zone = store::ConversionZoneCalendar();
  // RuleFieldsFromRecord leaves the last date unset, so the walk is given the widest range before
  // it is expanded.
  rule.lastDate = store::LastPlannerSecond(zone);
  std::vector<TimeValue> dates;
  if (store::ExpandRuleDates(rule, zone, dates) != 1 || dates.empty()) return record.start;
  std::sort(dates.begin(), dates.end());
  // The dates are sorted, so the count picks the right one: 3 of 5 dates takes index 2, and a
  // count of 10 with only 4 dates takes the last.
  return dates[std::min<std::size_t>(static_cast<std::size_t>(count), dates.size()) - 1];
}

int RuleFromEventRecord(const CalendarEventRecord* record, store::RepeatRule* rule) {
  if (!record || !rule || !record->repeatRule) return kRepeatNoMemory;
  const int r = RuleFieldsFromRecord(*record, rule);
  if (r != 1) return r;
  rule->lastDate = RepeatEndDate(*record);
  return 1;
}

int BuildEventFieldFromRecord(const CalendarEventRecord& record, std::string* text) {
  if (record.end < record.start) return kRepeatEndTimeBeforeStart;
  // The top bit of each byte is set, so none starts out as a NUL, a tab or the 0x7F separator. The
  // lead-time masks leave it alone: a lead of 2 hours makes the highest byte 0x82.
  std::uint32_t flags = 0x80808080u;
  if (record.alarmOn == 1) flags |= 0x2;
  const TimeFields s = ZnFields(record.start);
  const TimeFields e = ZnFields(record.end);
  const std::uint32_t range = engine::PackRange(s.tm_hour, s.tm_min, e.tm_hour, e.tm_min);
  flags = (flags & ~(0x1Fu << 24)) | (static_cast<std::uint32_t>(record.leadHours & 0x1F) << 24);
  flags = (flags & ~(0x3Fu << 16)) | (static_cast<std::uint32_t>(record.leadMinutes & 0x3F) << 16);
  flags = (flags & ~kFlagAlarmSoundMask) | ((static_cast<std::uint32_t>(record.alarmSound) & 0x7F) << 8);
  flags |= 0x41;
  std::string subject = record.subject.value_or(std::string());
  std::string note = record.note.value_or(std::string());
  if (!note.empty()) flags |= kFlagHasNote;
  // The field is range, flags, subject, 0x7F, note and a closing tab, the same order that
  // ScheduleSeriesText builds.
  text->clear();
  store::AppendU32(*text, range);
  store::AppendU32(*text, flags);
  *text += store::StoredFieldText(subject);
  text->push_back('\x7F');
  *text += store::StoredFieldText(note);
  text->push_back('\t');
  return 1;
}

int BuildEventSeriesEntry(const CalendarEventRecord& record, RepeatSeriesEntry* entry) {
  entry->entryKind = store::kScheduleKind;
  entry->state = kPatternStored;
  return BuildEventFieldFromRecord(record, &entry->text);
}
