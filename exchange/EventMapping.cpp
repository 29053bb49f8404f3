#include "exchange/EventMapping.h"

#include <algorithm>

#include "exchange/ExchangeStrings.h"
#include "platform/maker/KTime.h"

namespace exch {
namespace {

void Flatten(std::optional<std::string>& text) {
  if (text) std::replace(text->begin(), text->end(), '\t', ' ');
}

std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find_first_of("\r\n"))); }

}  // namespace

void FlattenEventTexts(CalendarEventRecord& record) {
  Flatten(record.subject);
  Flatten(record.note);
  Flatten(record.shortText);
  Flatten(record.subText);
}

int EventRecordFromRow(const vobj::VObjectRow& row, CalendarEventRecord& record, ImportRepeatRecord& repeat,
                       bool& hasRepeat) {
  record = CalendarEventRecord{};
  hasRepeat = false;
  const auto& s = row.slot;
  if (!s[vobj::kSlotStart].IsTime()) return kNoStart;
  record.start = record.previousStart = s[vobj::kSlotStart].time;
  TimeValue end = s[vobj::kSlotEnd].IsTime() ? s[vobj::kSlotEnd].time : record.start;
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
    if (description.text->size() > record.subject->size()) record.note = *description.text;
  } else {
    record.subject = ExchangeString(kStrNoSubject);
    if (record.subject->empty()) record.subject = "(No subject)";
  }
  if (s[14].HasText()) record.subText = *s[14].text;
  char zoneName[64] = {};
  std::int32_t zoneId = 0;
  record.zoneId = static_cast<std::uint8_t>(HomeZoneNameAndId(zoneName, &zoneId) & 0xFF);

  if (!s[vobj::kSlotRule].HasText()) return kRuleOneOff;
  int r = ReadRepeatRule(*s[vobj::kSlotRule].text, record.start, &repeat);
  if (r == kRuleRead) {
    hasRepeat = true;
    return kRuleRead;
  }
  if (r == kRuleOneOff || r == kRuleEmpty) return kRuleOneOff;
  return r;
}

}  // namespace exch
