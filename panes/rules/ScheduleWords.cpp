/*
 * Packs hours, minutes and alarm values into 32-bit words, one field in the low bits of each byte.
 * Setters go through PutField, which changes just the masked bits, and getters go through Field.
 * SlotTimeRange builds on the setters and EndSlotOf on the getters to turn quarter-hour slots into
 * a time word and back.
 */
#include "panes/rules/ScheduleWords.h"

namespace {

// Replaces the bits of `mask` (shifted to `shift`) by value when set, else clears them.
void PutField(std::uint32_t* word, int shift, std::uint32_t mask, int value, int set) {
  *word &= ~(mask << shift);
  // Masking before the shift keeps a large value out of the neighbouring bits: 130 in the 0x7F
  // field at shift 8 is stored as 2.
  if (set) *word |= (static_cast<std::uint32_t>(value) & mask) << shift;
}

// The range is tested even when `set` is 0, so clearing a field also needs a value within the
// limits.
int SetRangeField(std::uint32_t* word, int shift, std::uint32_t mask, int value, int max, int set) {
  if (!word || value < 0 || value > max) return 0;
  PutField(word, shift, mask, value, set);
  return 1;
}

int Field(std::uint32_t word, int shift, std::uint32_t mask) { return static_cast<int>((word >> shift) & mask); }

int SetChosen(std::uint32_t* flags, int shift, std::uint32_t mask, int max, int a, int b, int selector) {
  if (!flags) return 0;
  PutField(flags, shift, mask, 0, 0);
  if (selector != 1 && selector != -1) return 1;
  const int value = selector == 1 ? a : b;
  if (value < 0 || value > max) return 0;
  PutField(flags, shift, mask, value, 1);
  return 1;
}

}  // namespace

int SetStartHour(std::uint32_t* word, int hour, int set) { return SetRangeField(word, 24, 0x1F, hour, 24, set); }
int SetEndHour(std::uint32_t* word, int hour, int set) { return SetRangeField(word, 8, 0x1F, hour, 24, set); }
int SetStartMinute(std::uint32_t* word, int minute, int set) { return SetRangeField(word, 16, 0x3F, minute, 59, set); }
int SetEndMinute(std::uint32_t* word, int minute, int set) { return SetRangeField(word, 0, 0x3F, minute, 59, set); }
int StartHourOf(std::uint32_t word) { return Field(word, 24, 0x1F); }
int StartMinuteOf(std::uint32_t word) { return Field(word, 16, 0x3F); }
int EndHourOf(std::uint32_t word) { return Field(word, 8, 0x1F); }
int EndMinuteOf(std::uint32_t word) { return Field(word, 0, 0x3F); }
int StartInMinutes(std::uint32_t word) { return StartHourOf(word) * 60 + StartMinuteOf(word); }

int SetAlarmLeadHours(std::uint32_t* flags, int a, int b, int selector) {
  return SetChosen(flags, 24, 0x1F, 24, a, b, selector);
}
int SetAlarmLeadMinutes(std::uint32_t* flags, int a, int b, int selector) {
  return SetChosen(flags, 16, 0x3F, 59, a, b, selector);
}
int SetAlarmSoundIndex(std::uint32_t* flags, int a, int b, int selector) {
  if (!flags) return 0;
  PutField(flags, 8, 0x7F, 0, 0);
  if (selector == 1 || selector == -1) PutField(flags, 8, 0x7F, selector == 1 ? a : b, 1);
  return 1;
}
int AlarmSoundIndexOf(std::uint32_t flags) { return Field(flags, 8, 0x7F); }

int IsPackedWordUnset(std::uint32_t word) { return word == kUnsetPackedWord ? 1 : 0; }
int ScheduleEntryHasText(const ScheduleEntry& entry) { return (entry.flags & kScheduleHasText) ? 1 : 0; }

// The division drops the rest, so an end of 10:30 and one of 10:40 both give 42. Without its own
// case 23:59 would give 95.
int EndSlotOf(std::uint32_t time) {
  const int hour = EndHourOf(time), minute = EndMinuteOf(time);
  if (hour == 23 && minute == 59) return 96;
  return hour * 4 + minute / 15;
}

// Slot 38 with an interval of 90 starts at 9:30; 30 + 90 = 120 minutes carry two hours, so it ends
// at 11:00. Slot 95 with 15 would end at exactly 24:00 and is cut to 23:59 as well.
int SlotTimeRange(std::uint32_t* time, int slot, int interval) {
  if (!time || slot < 0 || slot > 95 || interval <= 0) return 0;
  const int startHour = slot / 4, startMinute = (slot % 4) * 15;
  int endHour = startHour + (startMinute + interval) / 60;
  int endMinute = (startMinute + interval) % 60;
  if (endHour >= 24) endHour = 23, endMinute = 59;
  SetStartHour(time, startHour, 1);
  SetStartMinute(time, startMinute, 1);
  SetEndHour(time, endHour, 1);
  SetEndMinute(time, endMinute, 1);
  return 1;
}
