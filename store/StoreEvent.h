// One timed event of the schedule as the store classes hold it: the entry text the panes know
// (time range, flags, subject, note), the event body (identifier, times, texts, sub-records) and
// two mark bytes. Text form, integers little-endian:
//
//   body:  0xFFFEFEFF, length (body length - 12), id time, id counter word, start, end, stamp,
//          reserved, flags, StoredText, zone id, TextPair, TextPairList, 0xFFFEEFFF
//   entry: PackedTimeRange, ScheduleEntryFlags, subject, DEL, note, '~'
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/maker/TimeTypes.h"
#include "store/RecordFields.h"
#include "store/StoredText.h"

namespace store {

inline constexpr std::uint32_t kStoreBodyMark = 0xFFFEFEFFu;
inline constexpr std::uint32_t kStoreBodyEndMark = 0xFFFEEFFFu;
inline constexpr std::int32_t kMaxStoreZoneId = 2560;

struct StoreEntryText {
  std::uint32_t range = 0x80808080u;
  std::uint32_t flags = 0x80808080u;
  std::string subject;
  std::string note;

  int Read(ClassReader& in);
  void AppendTo(std::string& out) const;
  std::size_t Length() const { return subject.size() + note.size() + 10; }
};

struct StoreEventBody {
  // A new body: a new identifier (the process-wide counter), times 0, stamp now, home zone.
  StoreEventBody();
  int Read(ClassReader& in);
  void AppendTo(std::string& out) const;
  std::size_t Length() const { return 44 + text.Length() + sub.Length() + list.Length(); }

  std::uint32_t lengthField = 0;
  std::uint32_t idTime = 0;
  std::uint32_t idCounter = 0;
  TimeValue start = 0;
  TimeValue end = 0;
  TimeValue stamp = 0;
  std::uint32_t reserved = 0;
  std::uint32_t flags = 0;
  StoredText text;
  std::int32_t zoneId = 0;
  TextPair sub;
  TextPairList list;
};

class StoreEvent {
 public:
  StoreEvent() = default;
  // 0, or 673 for a malformed block; what was read before the fault stays.
  int Parse(const std::uint8_t* text, std::size_t room, std::size_t* consumed);
  int Parse(ClassReader& in);
  // The length written, -1 when it does not fit.
  int Write(std::uint8_t* out, std::size_t room) const;
  void AppendTo(std::string& out) const;
  std::size_t Length() const { return body.Length() + entry.Length(); }

  int IsDuplicateEvent(const StoreEvent& other) const;
  // 1 for the quarter hour from 00:00, at most 96 (an event of 23:45-23:59 goes to the last slot).
  int EventSlotNumber() const;
  void SetEventMark(std::uint8_t b) { marks[0] = b; }
  int HasRepeatMark() const { return (entry.flags & 1u) ? 1 : 0; }
  int SetBodyIdTime(TimeValue value);
  void SetBodyZoneId(std::int32_t id) { body.zoneId = id; }
  int StartHour() const { return static_cast<int>((entry.range >> 24) & 0x1F); }
  int StartMinute() const { return static_cast<int>((entry.range >> 16) & 0x3F); }
  int EndHour() const { return static_cast<int>((entry.range >> 8) & 0x1F); }
  int EndMinute() const { return static_cast<int>(entry.range & 0x3F); }

  StoreEntryText entry;
  StoreEventBody body;
  std::uint8_t marks[2] = {0, 0};
};

int SameEntryText(const StoreEntryText& a, const StoreEntryText& b);

}  // namespace store
