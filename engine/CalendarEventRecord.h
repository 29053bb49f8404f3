// The record through which the calendar's window code, the event property sheet and the repeat
// engine pass one event, and its bridges to and from the engine's SlotEvent. Inside the process
// the texts are held by the record itself; a copy for a file or the clipboard is the 64-byte
// layout, whose pointer fields are written as 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SlotEvent.h"

struct EventRepeatRule;

struct CalendarEventRecord {
  std::uint32_t idWord0 = 0;
  std::uint32_t idWord1 = 0;
  TimeValue start = 0;
  TimeValue end = 0;
  TimeValue previousStart = 0;
  TimeValue previousEnd = 0;
  TimeValue stamp = 0;
  std::optional<std::string> subject;
  std::optional<std::string> note;
  std::optional<std::string> shortText;
  std::optional<std::string> subText;
  std::uint8_t zoneId = 0;
  std::uint8_t alarmOn = 0;
  std::uint8_t leadHours = 0;
  std::uint8_t leadMinutes = 0;
  std::uint8_t threeValued = 0;
  std::uint8_t flag04 = 0;
  std::uint8_t done = 0;
  std::uint8_t lock = 0;
  std::uint8_t secondMark = 0;
  std::int32_t alarmSound = 0;
  const EventRepeatRule* repeatRule = nullptr;  // set only by the vCalendar import
  // Set only by the vCalendar import: the dates its series leaves out (each on its local day).
  const std::vector<TimeValue>* excludedDates = nullptr;
};

inline constexpr std::size_t kCalendarEventRecordSize = 64;
// The 64 bytes of a record (pointer fields 0).
std::array<std::uint8_t, kCalendarEventRecordSize> PackCalendarEventRecord(const CalendarEventRecord& record);
// The fixed fields of 64 bytes; the texts come back as none.
CalendarEventRecord UnpackCalendarEventRecord(const std::array<std::uint8_t, kCalendarEventRecordSize>& bytes);

// A new event from the record (the model lends its flags word). A record without id gets the
// new event's id written into it.
int RecordToEvent(CalendarEventRecord& record, std::unique_ptr<SlotEvent>* event, const SlotEvent* model);
// Fills the record from the event: 1, or 0 for none (times -1, all else 0).
int EventToRecord(const SlotEvent* event, CalendarEventRecord* record);
