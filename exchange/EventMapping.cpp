/*
 * Turns one event row of the reader into a calendar event record, with the repeat record and the
 * extras where the row has them. EventRecordFromRow settles the start and end first, then the
 * texts, then the alarm and the date lists, and reads the rule last. The order matters, because
 * alarms are measured from the record's start and end, and further dates borrow the start's time
 * of day. A duration or an alarm that cannot be used becomes a note and the row goes on; a missing
 * start or a refused rule is told by the return value.
 */
#include "exchange/EventMapping.h"

#include <algorithm>

#include "exchange/ExchangeStrings.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/KTime.h"
#include "platform/maker/VDate.h"
#include "platform/maker/ZnTime.h"

namespace exch {
namespace {

// Without a line break the search gives npos and the whole text is taken; a text that opens with a
// break gives "".
std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

// The most the entry's alarm can lead by: 31 hours and 59 minutes.
constexpr long long kMaxAlarmLead = 31 * 3600 + 59 * 60;

// The words of a slot that keeps a list, blanks between.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t at = 0; at < text.size();) {
    // After the last blank find gives npos. Cut to the text's size, it lets `end + 1` finish the
    // loop; npos + 1 would wrap to 0 and start over. Doubled blanks give end == at and add no
    // word.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The dates of a slot that keeps a date list; a date without a time takes the time of day of
// `start` (a further date of a timed event falls at its time).
std::vector<TimeValue> DatesOf(const vobj::VObjectSlot& slot, TimeValue start) {
  std::vector<TimeValue> out;
  if (!slot.HasText()) return out;
  const TimeFields at = *ZnLocalTime(&start);
  for (std::string_view word : Words(*slot.text)) {
    TimeValue t = 0;
    // A date that cannot be read is passed over without a note, and the others are kept.
    if (vobj::ParseVDate(word, &t) != vobj::VDateResult::kOk) continue;
    // With a start at 14:30, "20240510" becomes 10 May 14:30, while "20240510T090000" keeps its
    // 09:00. The -1 in tm_isdst, as mktime has it, leaves daylight saving to be settled for that
    // date, which may differ from the start's.
    if (word.find_first_of("Tt") == std::string_view::npos) {
      TimeFields f = *ZnLocalTime(&t);
      f.tm_hour = at.tm_hour;
      f.tm_min = at.tm_min;
      f.tm_sec = at.tm_sec;
      f.tm_isdst = -1;
      t = ZnMakeTime(&f);
    }
    out.push_back(t);
  }
  return out;
}

// The first alarm of the row the entry can hold becomes its alarm; each other one is named.
void MapAlarms(const vobj::VObjectSlot& slot, CalendarEventRecord& record, std::vector<std::string>* notes) {
  if (!slot.HasText()) return;
  auto note = [&](std::string text) {
    if (notes) notes->push_back(std::move(text));
  };
  for (std::string_view alarm : Words(*slot.text)) {
    // A word is a letter with its time, then perhaps ';' and an action. Without the ';' the action
    // is empty and the alarm is treated as one that rings.
    const std::size_t semi = alarm.find(';');
    const std::string_view when = alarm.substr(0, semi);
    const std::string action = semi == std::string_view::npos ? std::string() : std::string(alarm.substr(semi + 1));
    if (!action.empty() && action != "DISPLAY" && action != "AUDIO") {
      note("an alarm that would " + std::string(action == "EMAIL" ? "send e-mail" : "run " + action.substr(0, 20)) +
           " was left out: the calendar's alarms ring");
      continue;
    }
    long long offset = 0;
    TimeValue at = 0;
    long long lead = 0;
    // 'A' carries a point in time, 'S' and 'E' a duration counted from the start or the end. The
    // lead is positive before the start: for 10:00 to 11:00, "E-PT90M" means 9:30, a lead of 1800
    // seconds.
    if (!when.empty() && when[0] == 'A' && vobj::ParseVDate(when.substr(1), &at) == vobj::VDateResult::kOk) {
      lead = static_cast<long long>(record.start) - at;
    } else if (!when.empty() && (when[0] == 'S' || when[0] == 'E') && ParseIsoDuration(when.substr(1), &offset)) {
      const TimeValue from = when[0] == 'S' ? record.start : record.end;
      lead = static_cast<long long>(record.start) - (static_cast<long long>(from) + offset);
    } else {
      note("an alarm whose time cannot be read was left out");
      continue;
    }
    if (lead < 0) {
      note("an alarm after the start was left out: an entry's alarm rings at or before its start");
      continue;
    }
    if (lead > kMaxAlarmLead) {
      note("an alarm more than 31 hours and 59 minutes before the start was left out");
      continue;
    }
    // Tested after the range checks, so an alarm the entry cannot hold does not use up its one
    // place.
    if (record.alarmOn) {
      note("a further alarm was left out: an entry has one alarm");
      continue;
    }
    record.alarmOn = 1;
    // A lead of 5400 seconds gives 1 hour and 30 minutes; odd seconds are dropped. The bound above
    // keeps the hours at 31 or less.
    record.leadHours = static_cast<std::uint8_t>(lead / 3600);
    record.leadMinutes = static_cast<std::uint8_t>(lead % 3600 / 60);
  }
}

}  // namespace

// Adds up number and unit pairs: "-P1DT2H" gives -(86400 + 7200) = -93600. The result is written
// only on success, so a refused text leaves `seconds` as it was.
bool ParseIsoDuration(std::string_view text, long long* seconds) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || (text[i] != 'P' && text[i] != 'p')) return false;
  ++i;
  long long total = 0;
  bool any = false, inTime = false;
  while (i < text.size()) {
    if (text[i] == 'T' || text[i] == 't') {
      if (inTime) return false;
      inTime = true;
      ++i;
      continue;
    }
    long long n = 0;
    std::size_t digits = 0;
    // Nine digits at most keep the product with the scale far inside 64 bits; a tenth digit is
    // then taken for the unit and refused.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 9; ++i, ++digits) n = n * 10 + (text[i] - '0');
    if (digits == 0 || i >= text.size()) return false;
    const char unit = static_cast<char>(text[i++] & ~0x20);  // upper case
    long long scale = 0;
    // The T decides what a letter may mean: M counts as minutes after it and is refused before it,
    // so months never pass as minutes.
    if (!inTime && unit == 'W') scale = 7 * 86400;
    else if (!inTime && unit == 'D') scale = 86400;
    else if (inTime && unit == 'H') scale = 3600;
    else if (inTime && unit == 'M') scale = 60;
    else if (inTime && unit == 'S') scale = 1;
    else return false;
    total += n * scale;
    any = true;
  }
  // "P" and "PT" have no number at all and are no duration.
  if (!any) return false;
  *seconds = negative ? -total : total;
  return true;
}

int EventRecordFromRow(const vobj::VObjectRow& row, CalendarEventRecord& record, ImportRepeatRecord& repeat,
                       bool& hasRepeat, EventExtras* extras) {
  // Cleared before the first return, so a record used again carries nothing over. `repeat` is not
  // cleared here and counts only when hasRepeat is true.
  record = CalendarEventRecord{};
  hasRepeat = false;
  if (extras) *extras = EventExtras{};
  std::vector<std::string>* notes = extras ? &extras->notes : nullptr;
  const auto& s = row.slot;
  if (!s[vobj::kSlotStart].IsTime()) return kNoStart;
  record.start = record.previousStart = s[vobj::kSlotStart].time;
  TimeValue end = s[vobj::kSlotEnd].IsTime() ? s[vobj::kSlotEnd].time : record.start;
  long long duration = 0;
  if (!s[vobj::kSlotEnd].IsTime() && s[vobj::kSlotDuration].HasText()) {
    if (!ParseIsoDuration(*s[vobj::kSlotDuration].text, &duration) || duration < 0) {
      if (notes) notes->push_back("a DURATION that cannot be read was left out: " + std::string(s[vobj::kSlotDuration].text->substr(0, 40)));
    } else {
      // Added in 64 bits and then clamped, so that a huge duration stops at the limit of TimeValue
      // and does not wrap to an early date.
      end = zn::ClampToTimeValue(static_cast<std::int64_t>(record.start) + duration);
    }
  }
  // An end before the start gives an event of no length at its start.
  if (end < record.start) end = record.start;
  record.end = record.previousEnd = end;
  if (s[vobj::kSlotLastModified].IsTime()) record.stamp = s[vobj::kSlotLastModified].time;

  const vobj::VObjectSlot& summary = s[vobj::kSlotSummary];
  const vobj::VObjectSlot& description = s[vobj::kSlotDescription];
  if (summary.HasText() && !summary.text->empty()) {
    record.subject = FirstLine(*summary.text);
    if (description.HasText()) record.note = *description.text;
  } else if (description.HasText() && !FirstLine(*description.text).empty()) {
    record.subject = FirstLine(*description.text);
    // A description longer than its first line goes whole into the note; a single line would only
    // repeat the subject.
    if (description.text->size() > record.subject->size()) record.note = *description.text;
  } else {
    record.subject = ExchangeString(kStrNoSubject);
    if (record.subject->empty()) record.subject = "(No subject)";
  }
  if (s[14].HasText()) record.subText = *s[14].text;
  char zoneName[64] = {};
  std::int32_t zoneId = 0;
  record.zoneId = static_cast<std::uint8_t>(HomeZoneNameAndId(zoneName, &zoneId) & 0xFF);
  MapAlarms(s[vobj::kSlotAlarms], record, notes);
  if (extras) {
    extras->excluded = DatesOf(s[vobj::kSlotExcluded], record.start);
    extras->moreDates = DatesOf(s[vobj::kSlotMoreDates], record.start);
  }

  if (!s[vobj::kSlotRule].HasText()) return kRuleOneOff;
  int r = ReadRepeatRule(*s[vobj::kSlotRule].text, record.start, &repeat);
  if (r == kRuleRead) {
    hasRepeat = true;
    return kRuleRead;
  }
  // An empty rule, or one without a usable pattern, still keeps the event, once; the other codes
  // are passed on as refusals.
  if (r == kRuleOneOff || r == kRuleEmpty) return kRuleOneOff;
  return r;
}

}  // namespace exch
