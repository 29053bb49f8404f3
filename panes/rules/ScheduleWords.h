// The two packed words of a schedule entry: the time range and the flags. Every setter replaces
// only its own bits, so bit 7 of each byte stays set and a stored word never holds a separator.
#pragma once

#include <cstdint>

#include "engine/ScheduleEntry.h"

// Time range. Setters take the word, the value and `set` (0 only clears the field): 1, or 0
// with the word unchanged when the value is out of range (hours 0-24, minutes 0-59).
int SetStartHour(std::uint32_t* word, int hour, int set);
int SetEndHour(std::uint32_t* word, int hour, int set);
int SetStartMinute(std::uint32_t* word, int minute, int set);
int SetEndMinute(std::uint32_t* word, int minute, int set);
int StartHourOf(std::uint32_t word);
int StartMinuteOf(std::uint32_t word);
int EndHourOf(std::uint32_t word);
int EndMinuteOf(std::uint32_t word);
int StartInMinutes(std::uint32_t word);

// Alarm fields of the flags word. The field is cleared first; selector 1 stores a, -1 stores b,
// any other selector leaves it cleared. 0 (field cleared) when the chosen value is out of range.
int SetAlarmLeadHours(std::uint32_t* flags, int a, int b, int selector);
int SetAlarmLeadMinutes(std::uint32_t* flags, int a, int b, int selector);
int SetAlarmSoundIndex(std::uint32_t* flags, int a, int b, int selector);
int AlarmSoundIndexOf(std::uint32_t flags);

int IsPackedWordUnset(std::uint32_t word);
int ScheduleEntryHasText(const ScheduleEntry& entry);
// The slot after the entry's end: 96 for an end of 23:59, else end hour x 4 + end minute / 15.
int EndSlotOf(std::uint32_t time);
// Sets the word to the slot's quarter hour and the interval after it (an end past the day is
// 23:59). 0 for a slot outside 0-95 or an interval that is not positive.
int SlotTimeRange(std::uint32_t* time, int slot, int interval);
