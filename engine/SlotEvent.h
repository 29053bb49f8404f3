// A timed event of the schedule: the face the schedule pane shows (time range, flags, subject,
// note) around a body that carries the event's identity and its real times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EventId.h"
#include "platform/maker/TimeTypes.h"

// Two texts and three words kept with an event body for the event sheet; stored as they are.
struct EventSubRecord {
  std::optional<std::string> first;
  std::optional<std::string> second;
  std::uint32_t words[3] = {0, 0, 0};
};

// An array of sub-records read from a store; this system never makes one, only copies it.
struct EventSubRecordArray {
  std::vector<EventSubRecord> records;
};

// Body flag bits.
inline constexpr std::uint32_t kBodyLockMark = 0x1;
inline constexpr std::uint32_t kBodySecondMark = 0x2;
inline constexpr std::uint32_t kBodySeriesMark = 0x4;

// Event flag bits of the ScheduleEntryFlags word the engine uses.
inline constexpr std::uint32_t kFlagRepeatMark = 0x1;
inline constexpr std::uint32_t kFlagHasNote = 0x20;
inline constexpr std::uint32_t kFlagHasSubject = 0x40;
inline constexpr std::uint32_t kFlagAlarmSoundMask = 0x7F00;

class SlotEventBody {
 public:
  // A new id, times 0, stamp now, the home zone's id.
  SlotEventBody();
  SlotEventBody(TimeValue start, TimeValue end);
  SlotEventBody(TimeValue start, TimeValue end, TimeValue stamp, const std::string& text,
                const std::string& subText, std::int32_t zoneId);
  // A deep copy; the same id when keepId is nonzero, else a new one.
  SlotEventBody(const SlotEventBody& other, int keepId);
  // A blank body for a reader to fill: no id, every field 0.
  explicit SlotEventBody(std::nullptr_t) {}
  SlotEventBody(const SlotEventBody&) = delete;
  SlotEventBody& operator=(const SlotEventBody&) = delete;

  void SetStart(TimeValue time);
  int HasId(const EventId& other) const { return EventIdEqual(id, other); }
  int IsLocked() const { return (flags & kBodyLockMark) ? 1 : 0; }
  int IsSeries() const { return (flags & kBodySeriesMark) ? 1 : 0; }
  int SetFlagBit(std::uint32_t bit, bool on) {
    flags = on ? (flags | bit) : (flags & ~bit);
    return 0;
  }
  int ThreeValuedByte() const { return static_cast<int>(flags >> 24); }
  int SetThreeValuedByte(int value) {
    flags = (flags & 0x00FFFFFFu) | (static_cast<std::uint32_t>(value & 0xFF) << 24);
    return 0;
  }

  EventId id;
  TimeValue start = 0;
  TimeValue end = 0;
  TimeValue stamp = 0;
  std::uint32_t reserved = 0;
  std::uint32_t flags = 0;
  std::optional<std::string> text;
  std::unique_ptr<EventSubRecord> sub;
  std::int32_t zoneId = 0;
  std::int32_t alarmSound = 0;
  std::unique_ptr<EventSubRecordArray> array;
  TimeValue previousStart = 0;
};

class SlotEvent {
 public:
  // No body, range and flags unset, no texts.
  SlotEvent() = default;
  // A new body from the two times; the range computed.
  SlotEvent(TimeValue start, TimeValue end, std::string subject, std::string note);
  SlotEvent(std::unique_ptr<SlotEventBody> body, std::string subject, std::string note, std::uint32_t flags);
  // A copy: the same id when keepId is nonzero, else a new one.
  SlotEvent(const SlotEvent& other, int keepId);
  SlotEvent(const SlotEvent&) = delete;
  SlotEvent& operator=(const SlotEvent&) = delete;

  // Queries.
  TimeValue Start() const { return body ? body->start : -1; }
  TimeValue End() const { return body ? body->end : -1; }
  TimeValue Stamp() const { return body ? body->stamp : -1; }
  std::int32_t ZoneIdOf() const { return body ? body->zoneId : 0; }
  EventId GetId() const { return body ? body->id : EventId{}; }
  std::uint32_t SeriesValue() const { return body ? body->id.word0 : 0; }
  std::uint32_t IdWord1() const { return body ? body->id.word1 : 0; }
  int HasId(const EventId& id) const { return body ? body->HasId(id) : 0; }
  int IsRepeatOccurrence() const { return (flags & kFlagRepeatMark) ? 1 : 0; }
  int IsLocked() const { return body ? body->IsLocked() : 0; }
  int IsSeries() const { return body ? body->IsSeries() : 0; }
  int IsTimeless() const { return body && body->start == 0 && body->end == 0 ? 1 : 0; }
  int CompareStart(TimeValue t) const { return t > Start() ? 1 : (t == Start() ? 0 : -1); }
  int CompareEnd(TimeValue t) const { return t > End() ? 1 : (t == End() ? 0 : -1); }
  const std::string& Subject() const { return subject; }
  const std::string& Note() const { return note; }
  int AlarmSound() const { return body ? body->alarmSound : 0; }

  // Changes.
  void SetRange(std::uint32_t word) { range = word; }
  void SetFlags(std::uint32_t word) { flags = word; }
  int SetRepeatMark(bool on);
  int SetSeriesMark(bool on);
  void SetId(const EventId& id);
  void SetSeriesValue(std::uint32_t value);
  void SetSubject(const std::string& text);
  void SetNote(const std::string& text);
  void Reset(TimeValue start, TimeValue end, const std::string& subject, const std::string& note);
  void StampNow();
  void SetAlarmSound(int index);
  void TakeAlarmSound();

  // The range shown: local start and end of the body, flags brought up to date.
  void ComputeRange();
  // The range shown when drawn at a slot of the local day (midnight and daylight changes).
  void ComputeDisplayRange(int slot);
  // Moves the event to start in a slot of the local date of `dayTime`, keeping its duration.
  void MoveToSlot(TimeValue dayTime, int slot);
  // Gives an event read without body times its times at a local slot of the date of `dayTime`.
  void FixTimes(TimeValue dayTime, int slot);
  // A default body when there is none; times from the range on the local date of `dayTime`.
  int GiveBodyForDay(TimeValue dayTime);

  std::unique_ptr<SlotEventBody> body;
  std::uint32_t range = 0x80808080u;
  std::uint32_t flags = 0x80808080u;
  std::string subject;  // empty: none
  std::string note;     // empty: none

 private:
  void RefreshFlags();
};

// The id byte of the home time zone stored in every new event body.
std::int32_t GetHomeZoneId();
