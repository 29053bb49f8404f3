// Day slot tables: 96 quarter-hour slots, each with up to three events that begin in it and a
// count of the events covering it. A OneDayEvent is a stored UTC day and owns its events; a
// LocalDayEvent is the day on show in local time and only points at events of the stored days.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/EngineTime.h"
#include "engine/SlotEvent.h"

struct DaySlot {
  std::array<SlotEvent*, 3> events{};
  std::int32_t count = 0;

  bool IsEmpty() const { return count == 0 && !events[0] && !events[1] && !events[2]; }
  bool HasEvents() const { return events[0] || events[1] || events[2]; }
  bool IsFull() const { return count > 2; }
  // The first empty position, -1 when none; the position of `replacing` counts as empty.
  int FreePosition(const EventId* replacing = nullptr) const;
};

// A table's slot: its record held in place, present or not (made on demand, as a record is).
class SlotCell {
 public:
  explicit operator bool() const { return present_; }
  DaySlot* operator->() { return &slot_; }
  const DaySlot* operator->() const { return &slot_; }
  DaySlot& operator*() { return slot_; }
  DaySlot* get() { return present_ ? &slot_ : nullptr; }
  const DaySlot* get() const { return present_ ? &slot_ : nullptr; }
  DaySlot& make() {
    present_ = true;
    return slot_;
  }
  void reset() {
    slot_ = DaySlot{};
    present_ = false;
  }

 private:
  DaySlot slot_;
  bool present_ = false;
};

// One slot's events as a list entry of the cutting and merging (null: the slot had no record).
using SlotView = std::array<SlotEvent*, 3>;
using EventList = std::vector<SlotEvent*>;

class OneDayEvent {
 public:
  OneDayEvent();
  explicit OneDayEvent(TimeValue time);
  virtual ~OneDayEvent();
  OneDayEvent(const OneDayEvent&) = delete;
  OneDayEvent& operator=(const OneDayEvent&) = delete;

  void SetDateFrom(TimeValue time);
  void SetDate(int year, int dayOfYear);
  int IsDate(int year, int dayOfYear) const { return year_ == year && dayOfYear_ == dayOfYear ? 1 : 0; }
  int Year() const { return year_; }
  int DayOfYear() const { return dayOfYear_; }
  std::int32_t DayNumber() const { return year_ * 1000 + dayOfYear_; }
  void SetModified(int flag) { modified_ = flag; }
  int IsModified() const { return modified_; }
  int IsEmptyDay() const;
  std::int32_t& CachedLength() { return length_; }

  // Fields of a time in this table's basis (UTC here, local for the local day).
  virtual TimeFields FieldsOf(TimeValue t) const { return engine::UtcFieldsOf(t); }
  // The date of a time as a number ordered like this table's own (OwnDayKey), and its minute of
  // the day; UTC tables compute both without breaking the time down.
  virtual std::int64_t DayKeyOf(TimeValue t, int* minute = nullptr) const;
  virtual std::int64_t OwnDayKey() const;
  int IsAfterDay(TimeValue t) const { return DayKeyOf(t) > OwnDayKey(); }
  int IsBeforeDay(TimeValue t) const { return DayKeyOf(t) < OwnDayKey(); }
  int IsThisDay(TimeValue t) const { return DayKeyOf(t) == OwnDayKey(); }
  // The first second of the day in this table's basis.
  virtual TimeValue DayStart() const;

  // 1 placed, 0 outside the day, -1 a covered slot is full (its number in *firstFull).
  int AddEvent(SlotEvent* event, int* firstFull = nullptr);
  virtual int PutEvent(SlotEvent* event, int* firstFull = nullptr) { return AddEvent(event, firstFull); }
  // 0 outside the day, 1 placeable, -1 a covered slot is full. With `replacing`, the position
  // that event holds counts as free: it makes way for the one asked about.
  int CanPlace(const SlotEvent& event, int* firstFull = nullptr, const EventId* replacing = nullptr) const;

  void IncrementEventsCount(int firstSlot, int lastSlot, int n);
  void IncrementEventsCountByTime(TimeValue start, TimeValue end, int n);
  void IncrementEventsCount(const SlotEvent& event, int n);
  void DecrementEventsCount(int firstSlot, int lastSlot, int n);
  void DecrementEventsCountByTime(TimeValue start, TimeValue end, int n);
  void DecrementEventsCount(const SlotEvent& event, int n);

  // Removes and deletes the event (owning tables) or forgets it (local day); 1, or 0 when absent.
  virtual int RemoveEventById(const EventId& id);
  int RemoveEvent(const SlotEvent& event);
  virtual int RemoveSeriesEvent(std::uint32_t seriesValue);
  // Takes the event out without deleting it; the caller owns it afterwards.
  std::unique_ptr<SlotEvent> TakeOutEventById(const EventId& id);

  int GetEventAt(SlotEvent** event, int slot, int position) const;
  const DaySlot* SlotAt(int slot) const { return slot >= 0 && slot < 96 ? slots_[slot].get() : nullptr; }
  int FindById(const EventId& id, int* slot, int* position) const;
  int FindSeries(std::uint32_t seriesValue, EventId* id, int* slot, int* position) const;

  // Deletes the slot records (with their events in an owning table) between two times; 1, or 0
  // when the range lies outside the day.
  virtual int ClearTimeRange(TimeValue first, TimeValue last);

  // Events that begin before t and end after it (slots before / from t's slot on this day).
  int CollectEventsBefore(EventList& list, TimeValue t) const;
  int CollectEventsFrom(EventList& list, TimeValue t) const;

  void FixTimelessEvents(TimeValue time);
  void RecomputeDisplayRanges();

  // Every event of the day, slot by slot.
  template <typename F>
  void ForEachEvent(F f) const {
    for (int s = 0; s < 96; ++s)
      if (slots_[s])
        for (int p = 0; p < 3; ++p)
          if (slots_[s]->events[p]) f(slots_[s]->events[p], s, p);
  }

  // Used by the reader: the slot record of a slot, made when missing.
  DaySlot& MakeSlot(int slot);
  // Deletes the record of a slot (with its events in an owning table).
  void DeleteSlot(int slot);

 protected:
  explicit OneDayEvent(bool ownsEvents);
  int RangeOf(const SlotEvent& event, int* first, int* last) const;
  void CountRangeOf(TimeValue start, TimeValue end, int* first, int* last) const;
  void DropEvent(SlotEvent* event) const;
  int SlotBoundsOf(TimeValue first, TimeValue last, int* from, int* to) const;

  std::array<SlotCell, 96> slots_;
  std::int32_t length_ = 0;
  std::int32_t year_ = 0;
  std::int32_t dayOfYear_ = 0;
  std::int32_t modified_ = 0;
  std::int64_t epochDay_ = 0;  // days since 1970-01-01 of (year, day of year)
  bool ownsEvents_ = true;
};

class LocalDayEvent : public OneDayEvent {
 public:
  LocalDayEvent();
  ~LocalDayEvent() override;

  TimeFields FieldsOf(TimeValue t) const override { return engine::LocalFieldsOf(t); }
  TimeValue DayStart() const override;
  std::int64_t DayKeyOf(TimeValue t, int* minute = nullptr) const override;
  std::int64_t OwnDayKey() const override { return DayNumber(); }
  void SetLocalDate(TimeValue time);

  // Puts the event at a slot; 1, or 0 when the slot's record is full.
  int AddEventAt(SlotEvent* event, int slot);
  // At its local start slot, at slot 0 when it began before the day, across the whole day when
  // it also ends after it; 0 when it does not touch the day.
  int PlaceEvent(SlotEvent* event);
  // Places every event it can; 1 when all were placed.
  int AddEvents(const EventList& events);
  // -1 outside the day, 1 placeable, 0 a covered slot is full.
  int CanPlaceLocal(const SlotEvent& event, int* firstFull = nullptr, const EventId* replacing = nullptr) const;
  int SwapEvent(SlotEvent* oldEvent, SlotEvent* newEvent);
  int RemoveEventById(const EventId& id) override { return UnlinkEventById(id); }
  int RemoveSeriesEvent(std::uint32_t seriesValue) override { return UnlinkSeriesEvent(seriesValue); }
  int UnlinkEventById(const EventId& id);
  int UnlinkSeriesEvent(std::uint32_t seriesValue);
  int TakeOutEvent(const SlotEvent& event);
  int ClearTimeRange(TimeValue first, TimeValue last) override;
  // A copy pointing at the same events, counts 0.
  std::unique_ptr<LocalDayEvent> MakeCopy() const;
  // Forgets every slot record; the events are untouched.
  void ReleaseSlots();
  // Puts a slot's events into a local slot (first free positions) and counts them.
  void AddSlotView(int slot, const SlotView& view);
  // The day's span from local midnight to the next when one offset holds all of it: times inside
  // it, nearly all that the day's events ask about, are then placed without a conversion. The
  // build sets it; a new date forgets it.
  void SetUniformSpan(TimeValue midnight, TimeValue nextMidnight, std::int32_t offset);

 private:
  TimeValue spanFrom_ = 0, spanTo_ = 0;  // empty: every time is converted
  TimeValue spanWall0_ = 0;
  std::int32_t spanOffset_ = 0;
  std::int64_t spanDay_ = 0;
};

// The stored days, in date order.
class StoredDayList {
 public:
  void InsertDay(std::unique_ptr<OneDayEvent> day);
  void SetDateAndInsert(std::unique_ptr<OneDayEvent> day, TimeValue time);
  OneDayEvent* FindDay(TimeValue time) const;
  void DeleteAllDays() { days_.clear(); }
  // Deletes every day that holds none of the times.
  void KeepOnlyDays(const std::array<TimeValue, 4>& times);
  std::size_t Count() const { return days_.size(); }
  OneDayEvent* At(std::size_t i) const { return days_[i].get(); }

 private:
  std::vector<std::unique_ptr<OneDayEvent>> days_;
};
