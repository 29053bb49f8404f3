// One timed entry of the schedule as every part of the program handles it: the slot engine, the
// schedule pane and its slot field codec, and the code that moves entries in and out of the
// pane's editor. Both words keep bit 7 of every byte set, so a stored word never holds NUL, TAB,
// '~' or DEL; 0x80808080 means "nothing set".
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::uint32_t kUnsetPackedWord = 0x80808080u;

// Bits of the flags word.
inline constexpr std::uint32_t kScheduleRepeatMark = 0x01;  // an occurrence of a repeating entry
inline constexpr std::uint32_t kScheduleAlarmOn = 0x02;
inline constexpr std::uint32_t kScheduleRecordMark = 0x04;  // carried from and to the event record
inline constexpr std::uint32_t kScheduleDone = 0x08;
inline constexpr std::uint32_t kScheduleLocked = 0x10;  // the engine event's first body flag
inline constexpr std::uint32_t kScheduleHasNote = 0x20;
inline constexpr std::uint32_t kScheduleHasText = 0x40;

struct ScheduleEntry {
  std::uint32_t time = kUnsetPackedWord;   // PackedTimeRange
  std::uint32_t flags = kUnsetPackedWord;  // ScheduleEntryFlags
  std::string text;                        // empty: none
  std::string note;
};
