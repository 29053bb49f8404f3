/*
 * Keeps one repeating series in memory: it expands the rule into dates, records which occurrences
 * are deleted or moved, and reads and writes the stored record. The expanded dates are a cache
 * that some methods refill and others trim to the occurrences present, so what RuleDates returns
 * depends on what ran before it. Day arithmetic uses the process's current store zone, which a
 * scoped switch sets to the needed zone and puts back on exit. Edits of exceptions stamp the
 * rule's change time, which SameSeries compares.
 */
#include "store/RepeatingEvent.h"

#include <algorithm>

#include "store/RepeatExpansion.h"
#include "store/StoreTime.h"
#include "store/StoreZone.h"

namespace store {

namespace {

// Shared by every series in the process and not stored, so it starts again at 0 with each run; the
// time half of the key tells runs apart.
std::uint16_t g_seriesKeyCounter = 0;

TimeValue Now() { return StoreCurrentTime(nullptr); }

// 0 same calendar day in the store zone, else -1 / 1 by value.
int StoreCompareDates(TimeValue a, TimeValue b) {
  const TimeFields fa = *StoreLocalTime(a);
  const TimeFields fb = *StoreLocalTime(b);
  if (fa.tm_year == fb.tm_year && fa.tm_mon == fb.tm_mon && fa.tm_mday == fb.tm_mday) return 0;
  return a < b ? -1 : 1;
}

// Moves t to the given wall-clock time on its own calendar day in the current store zone. The -1
// in tm_isdst is the C convention for letting the conversion work out daylight saving for the new
// hour.
TimeValue StoreDayAt(TimeValue t, int hour, int minute, int second) {
  TimeFields f = *StoreLocalTime(t);
  f.tm_hour = hour;
  f.tm_min = minute;
  f.tm_sec = second;
  f.tm_isdst = -1;
  return StoreMakeTime(&f);
}

}  // namespace

// Zone 0 and the zone already selected cause no switch. When the selection fails, switched_ stays
// false and the work goes on in the zone that was current.
StoreZoneSwitch::StoreZoneSwitch(std::int32_t zoneId) : previous_(CurrentStoreZoneId()) {
  if (zoneId != previous_ && zoneId != 0) switched_ = SelectStoreZone(zoneId, 0) == 1;
}

// Restores the zone only after a successful switch, and on every way out of the scope, early
// returns included. Nested switches unwind in reverse order.
StoreZoneSwitch::~StoreZoneSwitch() {
  if (switched_) SelectStoreZone(previous_, 0);
}

// A new series counts as expanded with no dates, so RuleDates gives an empty list until
// ExpandSeries runs or ExpandWhenAsked clears the mark.
RepeatingEvent::RepeatingEvent() {
  rule.changedAt = Now();
  rule.zoneId = HomeStoreZoneId();
}

// Expands afresh even when dates are cached, in whatever store zone is current; callers that need
// the series' zone switch first.
int RepeatingEvent::ExpandSeries() {
  ruleDates_.clear();
  ExpandRule(rule, ruleDates_);
  expanded_ = true;
  return 1;
}

const std::vector<TimeValue>& RepeatingEvent::RuleDates() const {
  if (!expanded_) {
    ruleDates_.clear();
    ExpandRule(rule, ruleDates_);
    expanded_ = true;
  }
  return ruleDates_;
}

// The pointer goes into the exceptions vector, so adding or erasing an item can invalidate it.
// Items built from rule dates have both id words 0, and a search for 0, 0 gives the first of them.
RepeatException* RepeatingEvent::FindException(std::uint32_t idTime, std::uint32_t idCounter) {
  for (auto& e : exceptions)
    if (e.idTime == idTime && e.idCounter == idCounter) return &e;
  return nullptr;
}

int RepeatingEvent::PutException(const RepeatException& item) {
  if (RepeatException* e = FindException(item.idTime, item.idCounter))
    *e = item;
  else
    exceptions.push_back(item);
  rule.changedAt = Now();
  return 1;
}

// A newStart of 0 means the occurrence is deleted; any other value means it moved there and exists
// again. formerStart is kept in both cases. An unknown id returns 0 and leaves the change time
// alone.
int RepeatingEvent::MarkException(std::uint32_t idTime, std::uint32_t idCounter, TimeValue newStart) {
  RepeatException* e = FindException(idTime, idCounter);
  if (!e) return 0;
  if (newStart == 0) {
    e->deleted = 1;
  } else {
    e->newStart = newStart;
    e->deleted = 0;
  }
  rule.changedAt = Now();
  return 1;
}

// Compares the rule's days with the days found, walking both lists once, which needs both in
// ascending order. With rule days 1, 2, 3 and found days 1, 3, day 2 becomes missing. Afterwards
// ruleDates_ holds just the days present, and the exceptions are replaced by one item for each
// missing day.
void RepeatingEvent::DeriveMissingDates(const std::vector<TimeValue>& found) {
  StoreZoneSwitch zone(rule.zoneId);
  // Called for its side effect: it fills ruleDates_ if no expansion has been made yet.
  RuleDates();
  std::vector<TimeValue> sorted = found;
  std::sort(sorted.begin(), sorted.end());
  std::vector<bool> present(ruleDates_.size(), false);
  std::size_t j = 0;
  for (std::size_t i = 0; i < ruleDates_.size(); ++i) {
    while (j < sorted.size() && StoreCompareDates(sorted[j], ruleDates_[i]) < 0) ++j;
    present[i] = j < sorted.size() && StoreCompareDates(sorted[j], ruleDates_[i]) == 0;
  }
  missingDates_.clear();
  std::vector<TimeValue> kept;
  for (std::size_t i = 0; i < ruleDates_.size(); ++i)
    (present[i] ? kept : missingDates_).push_back(ruleDates_[i]);
  ruleDates_ = std::move(kept);
  exceptions.clear();
  for (TimeValue d : missingDates_) {
    // The defaults matter here: deleted starts as 1 and the id words as 0, so only the former
    // start needs setting.
    RepeatException e;
    e.formerStart = d;
    exceptions.push_back(e);
  }
}

// Leaves the cached dates empty but marked as expanded, so RuleDates reports no present occurrence
// instead of expanding the rule again.
void RepeatingEvent::MarkAllOccurrencesMissing() {
  ruleDates_.clear();
  expanded_ = true;
  missingDates_.clear();
  ExpandRule(rule, missingDates_);
  exceptions.clear();
  for (TimeValue d : missingDates_) {
    RepeatException e;
    e.formerStart = d;
    exceptions.push_back(e);
  }
}

// Widens the range to whole days in the series' zone, drops the exceptions whose former start lies
// in it, then adds a deleted item for each rule date inside. Dropping first keeps an occurrence
// from getting two items, which would upset the count in AllOccurrencesDeleted.
void RepeatingEvent::DeleteOccurrencesInRange(TimeValue from, TimeValue to) {
  StoreZoneSwitch zone(rule.zoneId);
  from = StoreDayAt(from, 0, 0, 0);
  to = StoreDayAt(to, 23, 59, 59);
  const std::size_t before = exceptions.size();
  std::erase_if(exceptions, [&](const RepeatException& e) { return e.formerStart >= from && e.formerStart <= to; });
  bool changed = exceptions.size() != before;
  // A full expansion is needed because DeriveMissingDates may have trimmed the cached dates.
  ExpandSeries();
  for (TimeValue d : ruleDates_) {
    if (d < from || d > to) continue;
    RepeatException e;
    e.deleted = d == 0 ? 0 : 1;
    e.formerStart = d;
    exceptions.push_back(e);
    changed = true;
  }
  if (changed) rule.changedAt = Now();
}

// Compares the number of deleted items with the number of rule dates, not the dates themselves. It
// expands into its own list, so a trimmed cache does not affect the count.
int RepeatingEvent::AllOccurrencesDeleted() {
  for (const auto& e : exceptions)
    if (e.deleted != 1) return 0;
  std::vector<TimeValue> dates;
  ExpandRule(rule, dates);
  if (exceptions.size() != dates.size()) return 0;
  for (const auto& e : exceptions)
    if (e.deleted != 1) return 0;
  return 1;
}

// Tests texts, times and first-to-last day, both ends included, in the event's zone; it does not
// test whether the rule falls on that day. The packed range holds one number per byte: 0x091E0A00
// is 9:30 to 10:00.
int RepeatingEvent::MatchesEvent(const StoreEvent& event) const {
  StoreZoneSwitch zone(event.body.zoneId);
  if (event.entry.subject != entry.subject || event.entry.note != entry.note) return 0;
  const TimeFields s = *StoreLocalTime(event.body.start);
  const TimeFields e = *StoreLocalTime(event.body.end);
  const auto r = entry.range;
  if (s.tm_hour != static_cast<int>((r >> 24) & 0x1F) || s.tm_min != static_cast<int>((r >> 16) & 0x3F)) return 0;
  if (e.tm_hour != static_cast<int>((r >> 8) & 0x1F) || e.tm_min != static_cast<int>(r & 0x3F)) return 0;
  return StoreCompareDates(rule.lastDate, event.body.start) >= 0 &&
                 StoreCompareDates(event.body.start, rule.firstDate) >= 0
             ? 1
             : 0;
}

void RepeatingEvent::SetSeriesZone(std::int32_t zoneId) {
  rule.zoneId = zoneId;
  if (zoneId != CurrentStoreZoneId()) {
    StoreZoneSwitch zone(zoneId);
    ExpandSeries();
  }
}

// Fills the series from a stored record but leaves the cached dates alone; ExpandWhenAsked makes
// the next RuleDates use the new rule. A failure on the exception count comes after the rule was
// overwritten, so the object is then part old, part new.
int RepeatingEvent::ReadSeriesRecord(const std::uint8_t* record, std::size_t length, int form) {
  if (form == 50 && length < 62) return kMalformedBlock;  // a rule, a count and the two words at least
  // Only the older form gets here, as form 50 was held to 62 bytes above. Its 22-byte rule and two
  // words need 30 bytes; anything shorter is accepted as a blank rule.
  if (length < 30) {
    rule.firstDate = rule.lastDate = 0;
    rule.startSlot = rule.ruleType = 0;
    rule.interval = 1;
    rule.weekMask = rule.weekdayMask = 0;
    rule.dayMask = 0;
    rule.reserved = 0;
    firstText.clear();
    secondText.clear();
    return 0;
  }
  if (record[0] == '\t') return 0;
  std::size_t wordsAt = 22;
  if (form == 50) {
    const TimeValue changed = static_cast<TimeValue>(sys::LoadU32(record + 24));
    rule.Read(record);
    rule.changedAt = changed;
    const std::uint32_t k = sys::LoadU32(record + 50);
    // The division bounds k before it is multiplied, and the second test keeps 8 bytes for the two
    // words. At length 100, k = 2 passes the first test (46 / 20 = 2) but leaves 6 bytes and is
    // refused.
    if (k > (length - 54) / kRepeatExceptionSize || length - 54 - 20 * static_cast<std::size_t>(k) < 8)
      return kMalformedBlock;
    exceptions.clear();
    for (std::uint32_t i = 0; i < k; ++i) {
      RepeatException e;
      e.Read(record + 54 + 20 * i);
      exceptions.push_back(e);
    }
    wordsAt = 54 + 20 * static_cast<std::size_t>(k);
  } else {
    // The older rule has no zone, key, change time or exceptions, so those members keep the values
    // they had.
    rule.firstDate = static_cast<TimeValue>(sys::LoadU32(record));
    rule.lastDate = static_cast<TimeValue>(sys::LoadU32(record + 4));
    rule.startSlot = static_cast<std::int16_t>(sys::LoadU16(record + 8));
    rule.ruleType = static_cast<std::int16_t>(sys::LoadU16(record + 10));
    rule.interval = static_cast<std::int16_t>(sys::LoadU16(record + 12));
    rule.weekMask = record[14];
    rule.dayMask = sys::LoadU32(record + 15);
    rule.weekdayMask = record[19];
    rule.reserved = static_cast<std::int16_t>(sys::LoadU16(record + 20));
  }
  ClassReader in(record + wordsAt, length - wordsAt);
  entry.Read(in);
  // The series texts: first up to DEL or TAB (the DEL consumed), second up to TAB.
  const char* t = reinterpret_cast<const char*>(record + wordsAt + 8);
  // Cannot wrap below zero: the checks above leave at least 8 bytes after wordsAt in both forms.
  const std::size_t n = length - wordsAt - 8;
  std::size_t i = 0;
  firstText.clear();
  secondText.clear();
  while (i < n && t[i] != '\x7F' && t[i] != '\t') firstText.push_back(t[i++]);
  // Without a DEL the first loop stops at the TAB or the end, and the second text stays empty.
  if (i < n && t[i] == '\x7F') ++i;
  while (i < n && t[i] != '\t') secondText.push_back(t[i++]);
  // The start and end times are worked out again from the first date and the packed range in the
  // series' zone, replacing those read with the rule.
  if (form == 50) {
    StoreZoneSwitch zone(rule.zoneId);
    const auto r = entry.range;
    rule.startTime = StoreDayAt(rule.firstDate, (r >> 24) & 0x1F, (r >> 16) & 0x3F, 0);
    rule.endTime = StoreDayAt(rule.firstDate, (r >> 8) & 0x1F, r & 0x3F, 0);
  }
  return 0;
}

// Writes form 50 whatever form was read. The count comes from the exceptions vector, not from
// rule.exceptionCount. The fixed parts add up to the 68 in SeriesRecordLength (50 + 4 + 8 + DEL +
// TAB + 4), so a layout change must alter both. A DEL or TAB inside firstText would split the
// texts elsewhere on reading.
std::string RepeatingEvent::SeriesRecord() const {
  std::string out;
  rule.AppendTo(out);
  AppendU32(out, static_cast<std::uint32_t>(exceptions.size()));
  for (const auto& e : exceptions) e.AppendTo(out);
  AppendU32(out, entry.range);
  AppendU32(out, entry.flags);
  out += firstText;
  out.push_back('\x7F');
  out += secondText;
  out.push_back('\t');
  AppendU32(out, 0);
  return out;
}

int SameSeries(const RepeatingEvent& a, const RepeatingEvent& b) {
  return SameEntryText(a.entry, b.entry) && a.rule.changedAt == b.rule.changedAt &&
                 a.rule.firstDate == b.rule.firstDate && a.rule.lastDate == b.rule.lastDate
             ? 1
             : 0;
}

std::uint32_t NewSeriesKey() {
  ++g_seriesKeyCounter;
  // Skips 0 when the 16-bit counter wraps, so the low half of a key, and with it the key, is not
  // 0. With 0x1234 as the time half, the first key is 0x12340001.
  if (g_seriesKeyCounter == 0) g_seriesKeyCounter = 1;
  return ((static_cast<std::uint32_t>(StoreCurrentTime(nullptr)) & 0xFFFFu) << 16) | g_seriesKeyCounter;
}

}  // namespace store
