// Due alarms of the schedule: which entries ring at a check of the clock. An entry rings once
// when its due instant (start minus lead) lies in the window (last check, now]; the first
// check covers the current minute and a clock set back starts the window again. The due instant
// is the entry's own start minus its lead, so that 19:24 rings at 19:24, not at its slot's 19:15. Snoozed alarms
// ring again from memory, the stored entry untouched.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DayRecordCodec.h"
#include "platform/maker/TimeTypes.h"

namespace panes {

inline constexpr std::size_t kAlarmTextBytes = 48;
inline constexpr int kMaxKeptAlarms = 95;

// One alarm of a day's schedule (and a line of the due-alarm dialog).
struct AlarmRecord {
  TimeValue slotStart = 0;  // the slot's start on its day
  TimeValue start = 0;      // the entry's own start (within its slot); the slot's start when unset
  std::uint16_t leadMinutes = 0;
  std::uint16_t soundIndex = 0;
  std::uint16_t slot = 0;
  std::uint16_t entryIndex = 0;
  std::string text;  // at most 48 bytes, cut at a whole character

  TimeValue DueAt() const { return (start ? start : slotStart) - static_cast<TimeValue>(leadMinutes) * 60; }
};

// Today's alarms, kept when the schedule leaves today so that they ring while another day shows.
struct KeptAlarmList {
  TimeValue day = 0;  // midnight of the day the records belong to; 0 none
  std::vector<AlarmRecord> records;
};

// Cuts a text to at most `bytes` bytes without splitting a UTF-8 or double-byte character.
std::string CutAlarmText(const std::string& text, std::size_t bytes = kAlarmTextBytes);
// The lead minutes of a flags word (bits 24-28 hours, 16-21 minutes).
int AlarmLeadMinutesOf(std::uint32_t flags);
// The alarms of one day's schedule record (entries with alarm on, a text and not done), in slot order.
std::vector<AlarmRecord> CollectDayAlarms(TimeValue dayStart, DayTextBlocks& day);
// The kept list of a day: its alarms, at most 95.
KeptAlarmList BuildKeptAlarmList(TimeValue dayStart, DayTextBlocks& day);

class DueAlarmWatch {
 public:
  // The alarms among `candidates` due in (last check, now], each once, plus snoozed alarms that
  // came due; `now` becomes the last check.
  std::vector<AlarmRecord> Check(TimeValue now, const std::vector<AlarmRecord>& candidates);
  // Rings the alarm again `minutes` (1-60) after now.
  void Snooze(const AlarmRecord& alarm, int minutes, TimeValue now);
  // The local days whose entries a check at `now` must look at (midnights, oldest first).
  std::vector<TimeValue> DaysToRead(TimeValue now) const;
  TimeValue LastCheck() const { return last_; }
  void Reset();

 private:
  using Key = std::tuple<TimeValue, int, int, TimeValue>;  // slot start, slot, entry, due
  TimeValue last_ = 0;
  bool started_ = false;
  std::set<Key> rung_;
  std::vector<std::pair<TimeValue, AlarmRecord>> snoozed_;
};

// Midnight (local) of the day holding `t`.
TimeValue LocalDayStart(TimeValue t);

}  // namespace panes
