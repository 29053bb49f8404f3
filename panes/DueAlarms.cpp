/*
 * Turns a day's schedule into alarm records and picks those that ring at a check of the clock.
 * CollectDayAlarms reads 96 quarter-hour slots of three entries, and BuildKeptAlarmList shortens
 * its result for keeping. DueAlarmWatch holds the time of the last check, the alarms already rung
 * and the snoozed ones, all in memory. DaysToRead must be asked before Check for the same instant,
 * because both start from the last check and Check moves it on to now.
 */
#include "panes/DueAlarms.h"

#include <algorithm>

#include "engine/EngineTime.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "platform/maker/ZnTime.h"

namespace panes {
namespace {

constexpr TimeValue kMinute = 60;
constexpr TimeValue kDay = 24 * 60 * 60;
// Old checks are forgotten after this long; an alarm due before the window can no longer ring.
constexpr TimeValue kRungMemory = 2 * kDay;

TimeValue MinuteStart(TimeValue t) { return t - ((t % kMinute) + kMinute) % kMinute; }

TimeValue SlotStartOn(TimeValue dayStart, int slot) {
  TimeFields f = *ZnLocalTime(&dayStart);
  f.tm_hour = slot / 4;
  // Slot 77 gives hour 77 / 4 = 19 and minute (77 % 4) * 15 = 15, so it starts at 19:15.
  f.tm_min = (slot % 4) * 15;
  f.tm_sec = 0;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

}  // namespace

TimeValue LocalDayStart(TimeValue t) {
  const TimeFields* p = ZnLocalTime(&t);
  if (!p) return t;
  TimeFields f = *p;
  f.tm_hour = f.tm_min = f.tm_sec = 0;
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

std::string CutAlarmText(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[cut] is the first byte left out; if it continues a character, the cut moves back to where
  // that character starts.
  std::size_t cut = bytes;
  // Step back over UTF-8 continuation bytes so that no character is split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

// A word of 0x011E0000 holds 1 hour and 30 minutes, so the lead is 90.
int AlarmLeadMinutesOf(std::uint32_t flags) {
  return static_cast<int>((flags >> 24) & 0x1F) * 60 + static_cast<int>((flags >> 16) & 0x3F);
}

std::vector<AlarmRecord> CollectDayAlarms(TimeValue dayStart, DayTextBlocks& day) {
  std::vector<AlarmRecord> out;
  for (int slot = 0; slot < 96; ++slot) {
    if (!IsScheduleSlotUsed(day, slot)) continue;
    ScheduleSlotEntries entries;
    if (ReadScheduleSlot(entries, slot, day, kScheduleAllParts) < 0) continue;
    for (int i = 0; i < 3; ++i) {
      const ScheduleEntry& e = entries[static_cast<std::size_t>(i)];
      if (IsPackedWordUnset(e.flags) || !(e.flags & kScheduleAlarmOn) || !(e.flags & kScheduleHasText) ||
          (e.flags & kScheduleDone))
        continue;
      AlarmRecord r;
      r.slotStart = SlotStartOn(dayStart, slot);
      r.start = r.slotStart;
      if (!engine::RangeIsUnset(e.time)) {
        // The minute typed for the entry, which may lie inside its quarter-hour slot.
        const int hour = engine::RangeStartHour(e.time), minute = engine::RangeStartMinute(e.time);
        // For 19:24 in slot 77, 19 * 4 + 24 / 15 is 77, so 9 minutes are added to 19:15. A time
        // belonging to another slot leaves the slot's start in place.
        if (hour * 4 + minute / 15 == slot && minute < 60) r.start = r.slotStart + (minute % 15) * kMinute;
      }
      r.leadMinutes = static_cast<std::uint16_t>(AlarmLeadMinutesOf(e.flags));
      // A negative index becomes 0, as the unsigned field would turn -1 into 65535.
      r.soundIndex = static_cast<std::uint16_t>(std::max(0, AlarmSoundIndexOf(e.flags)));
      r.slot = static_cast<std::uint16_t>(slot);
      r.entryIndex = static_cast<std::uint16_t>(i);
      r.text = CutAlarmText(e.text);
      out.push_back(std::move(r));
    }
  }
  return out;
}

KeptAlarmList BuildKeptAlarmList(TimeValue dayStart, DayTextBlocks& day) {
  KeptAlarmList kept;
  kept.day = dayStart;
  kept.records = CollectDayAlarms(dayStart, day);
  // The records are in slot order, so the latest slots of the day are dropped.
  if (kept.records.size() > kMaxKeptAlarms) kept.records.resize(kMaxKeptAlarms);
  return kept;
}

std::vector<AlarmRecord> DueAlarmWatch::Check(TimeValue now, const std::vector<AlarmRecord>& candidates) {
  // The first check, and a check after the clock went back, cover the current minute.
  if (!started_ || now < last_) last_ = MinuteStart(now) - 1;
  started_ = true;
  std::vector<AlarmRecord> due;
  for (const AlarmRecord& r : candidates) {
    const TimeValue at = r.DueAt();
    // The window is open at last_ and closed at now, so an alarm due exactly at a check belongs to
    // that check alone.
    if (at <= last_ || at > now) continue;
    // The due instant is part of the key: an entry given a new start or lead can ring again, while
    // a clock set back does not repeat a remembered alarm.
    if (!rung_.insert(Key{r.slotStart, r.slot, r.entryIndex, at}).second) continue;
    due.push_back(r);
  }
  for (auto it = snoozed_.begin(); it != snoozed_.end();) {
    if (it->first <= now) {
      due.push_back(it->second);
      it = snoozed_.erase(it);
    } else {
      ++it;
    }
  }
  last_ = now;
  // Forget what can no longer fall inside a window.
  for (auto it = rung_.begin(); it != rung_.end();) it = std::get<3>(*it) < now - kRungMemory ? rung_.erase(it) : std::next(it);
  return due;
}

void DueAlarmWatch::Snooze(const AlarmRecord& alarm, int minutes, TimeValue now) {
  minutes = std::clamp(minutes, 1, 60);
  // Counted from the full minute: 5 minutes from 10:00:40 is 10:05:00.
  snoozed_.emplace_back(MinuteStart(now) + minutes * kMinute, alarm);
}

std::vector<TimeValue> DueAlarmWatch::DaysToRead(TimeValue now) const {
  std::vector<TimeValue> days;
  const TimeValue from = started_ && last_ < now ? std::max(last_, now - kRungMemory) : now;
  // The extra hour gets past a 25-hour day, where midnight plus 24 hours is still 23:00 of the
  // same date and the loop would not advance.
  for (TimeValue d = LocalDayStart(from); d <= LocalDayStart(now); d = LocalDayStart(d + kDay + 3600)) days.push_back(d);
  // Entries early tomorrow whose lead reaches back into today.
  days.push_back(LocalDayStart(LocalDayStart(now) + kDay + 3600));
  return days;
}

void DueAlarmWatch::Reset() {
  last_ = 0;
  started_ = false;
  rung_.clear();
  snoozed_.clear();
}

}  // namespace panes
