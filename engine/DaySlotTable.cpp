/*
 * Places events in quarter-hour slots and answers whether another one fits. An event's pointer
 * sits only in its first slot, while the count goes up in each slot it covers, so placing an event
 * touches both. Times become slots through the virtual DayKeyOf and OwnDayKey, which lets the same
 * range code serve UTC and local days. A table's date must therefore be set before events are
 * placed, counted or looked up by time. StoredDayList keeps its days sorted by date, and deleting
 * a stored day deletes the events that a local day may still point at.
 */
#include "engine/DaySlotTable.h"

#include <algorithm>

#include "platform/maker/CivilTime.h"

using namespace engine;

// The position held by `replacing` is returned as if empty, but its pointer is still there;
// nothing is cleared here.
int DaySlot::FreePosition(const EventId* replacing) const {
  for (int p = 0; p < 3; ++p)
    if (!events[p] || (replacing && events[p]->HasId(*replacing))) return p;
  return -1;
}

OneDayEvent::OneDayEvent() = default;

OneDayEvent::OneDayEvent(bool ownsEvents) : ownsEvents_(ownsEvents) {}

OneDayEvent::OneDayEvent(TimeValue time) { SetDateFrom(time); }

OneDayEvent::~OneDayEvent() {
  for (int s = 0; s < 96; ++s) DeleteSlot(s);
}

void OneDayEvent::SetDateFrom(TimeValue time) {
  const TimeFields f = UtcFieldsOf(time);
  SetDate(f.tm_year + 1900, f.tm_yday);
}

TimeValue OneDayEvent::DayStart() const {
  return zn::ClampToTimeValue(epochDay_ * zn::kSecondsPerDay);
}

// Looks at slot records, not at events: a slot that is merely covered by an event begun earlier
// has a record too.
int OneDayEvent::IsEmptyDay() const {
  return std::none_of(slots_.begin(), slots_.end(), [](const auto& s) { return static_cast<bool>(s); }) ? 1 : 0;
}

DaySlot& OneDayEvent::MakeSlot(int slot) {
  return slots_[slot].make();
}

void OneDayEvent::DropEvent(SlotEvent* event) const {
  if (ownsEvents_) std::unique_ptr<SlotEvent> gone(event);
}

void OneDayEvent::DeleteSlot(int slot) {
  if (!slots_[slot]) return;
  for (SlotEvent* e : slots_[slot]->events) DropEvent(e);
  slots_[slot].reset();
}

// Rounds down for negative times, where plain division would round towards zero: -1 gives day -1
// and minute 1439, not day 0.
std::int64_t OneDayEvent::DayKeyOf(TimeValue t, int* minute) const {
  const std::int64_t v = t;
  const std::int64_t day = v >= 0 ? v / zn::kSecondsPerDay : -((-v + zn::kSecondsPerDay - 1) / zn::kSecondsPerDay);
  if (minute) *minute = static_cast<int>((v - day * zn::kSecondsPerDay) / 60);
  return day;
}

std::int64_t OneDayEvent::OwnDayKey() const { return epochDay_; }

// dayOfYear counts from 0, so 1 January adds nothing to the day number of the year's start.
// epochDay_ is derived here and must change together with the other two.
void OneDayEvent::SetDate(int year, int dayOfYear) {
  year_ = year;
  dayOfYear_ = dayOfYear;
  epochDay_ = zn::DaysFromCivil(year, 1, 1) + dayOfYear;
}

// Returns year * 1000 + day of year, the same scale as this class's OwnDayKey; the UTC tables
// count days since 1970, so keys of the two kinds must not be compared. Inside the span the minute
// is simply the time since local midnight: midnight + 36420 seconds gives 607.
std::int64_t LocalDayEvent::DayKeyOf(TimeValue t, int* minute) const {
  if (t >= spanFrom_ && t < spanTo_) {
    if (minute) *minute = static_cast<int>((static_cast<std::int64_t>(t) + spanOffset_ - spanWall0_) / 60);
    return spanDay_;
  }
  const TimeFields f = LocalFieldsOf(t);
  if (minute) *minute = MinuteOfDay(f);
  return DayNumberOf(f);
}

// An end is exclusive, hence the minus one: 10:00 to 10:30 is minutes 600 and 630, so slots 40 to
// 41, and 10:30 stays free for the next event. The max keeps an event of no length in its start
// slot. Parts outside the day are cut to slot 0 or 95; on 0 the outputs are not written.
int OneDayEvent::RangeOf(const SlotEvent& event, int* first, int* last) const {
  // Each time is located once: the conversions are what this costs.
  int startMinute = 0, endMinute = 0;
  const std::int64_t day = OwnDayKey(), startDay = DayKeyOf(event.Start(), &startMinute),
                     endDay = DayKeyOf(event.End(), &endMinute);
  if (startDay > day || endDay < day) return 0;
  *first = startDay < day ? 0 : startMinute / 15;
  *last = endDay > day ? 95 : std::max((endMinute - 1) / 15, *first);
  return 1;
}

// Same arithmetic as RangeOf, but from bare times, and a range outside the day comes back as 1 to
// 0, so the counting loops run zero times without a separate check.
void OneDayEvent::CountRangeOf(TimeValue start, TimeValue end, int* first, int* last) const {
  // An event that began on an earlier day counts from slot 0, as it was placed.
  int startMinute = 0, endMinute = 0;
  const std::int64_t day = OwnDayKey(), startDay = DayKeyOf(start, &startMinute), endDay = DayKeyOf(end, &endMinute);
  if (startDay > day || endDay < day) {
    *first = 1;
    *last = 0;
    return;
  }
  *first = startDay < day ? 0 : startMinute / 15;
  *last = endDay > day ? 95 : std::max((endMinute - 1) / 15, *first);
}

int OneDayEvent::CanPlace(const SlotEvent& event, int* firstFull, const EventId* replacing) const {
  int first = 0, last = 0;
  if (!RangeOf(event, &first, &last)) return 0;
  for (int s = first; s <= last; ++s) {
    if (slots_[s] && slots_[s]->IsFull()) {
      if (firstFull) *firstFull = s;
      return -1;
    }
  }
  // Counts and positions are separate limits: the first slot must also have room for the pointer,
  // which the later slots never hold.
  if (slots_[first] && slots_[first]->FreePosition(replacing) < 0) {
    if (firstFull) *firstFull = first;
    return -1;
  }
  return 1;
}

// Nothing changes unless the result is 1, so on 0 or -1 the event stays with the caller. On 1 an
// owning table will delete it. CanPlace has already proved that FreePosition finds a place.
int OneDayEvent::AddEvent(SlotEvent* event, int* firstFull) {
  int first = 0, last = 0;
  const int can = CanPlace(*event, firstFull);
  if (can != 1) return can;
  RangeOf(*event, &first, &last);
  DaySlot& slot = MakeSlot(first);
  slot.events[slot.FreePosition()] = event;
  IncrementEventsCount(first, last, 1);
  modified_ = 1;
  return 1;
}

// Makes missing records, since a covered slot needs a count even when no event begins in it.
// Out-of-range slots are clipped, and an empty range such as 1 to 0 does nothing.
void OneDayEvent::IncrementEventsCount(int firstSlot, int lastSlot, int n) {
  firstSlot = std::max(firstSlot, 0);
  lastSlot = std::min(lastSlot, 95);
  for (int s = firstSlot; s <= lastSlot; ++s) MakeSlot(s).count += n;
}

void OneDayEvent::IncrementEventsCountByTime(TimeValue start, TimeValue end, int n) {
  int first = 0, last = 0;
  CountRangeOf(start, end, &first, &last);
  IncrementEventsCount(first, last, n);
}

void OneDayEvent::IncrementEventsCount(const SlotEvent& event, int n) {
  IncrementEventsCountByTime(event.Start(), event.End(), n);
}

// Never makes a record and never lets a count drop below 0.
void OneDayEvent::DecrementEventsCount(int firstSlot, int lastSlot, int n) {
  firstSlot = std::max(firstSlot, 0);
  lastSlot = std::min(lastSlot, 95);
  for (int s = firstSlot; s <= lastSlot; ++s)
    if (slots_[s]) slots_[s]->count = std::max(0, slots_[s]->count - n);
}

void OneDayEvent::DecrementEventsCountByTime(TimeValue start, TimeValue end, int n) {
  int first = 0, last = 0;
  CountRangeOf(start, end, &first, &last);
  DecrementEventsCount(first, last, n);
}

void OneDayEvent::DecrementEventsCount(const SlotEvent& event, int n) {
  DecrementEventsCountByTime(event.Start(), event.End(), n);
}

int OneDayEvent::FindById(const EventId& id, int* slot, int* position) const {
  for (int s = 0; s < 96; ++s) {
    if (!slots_[s]) continue;
    for (int p = 0; p < 3; ++p) {
      if (slots_[s]->events[p] && slots_[s]->events[p]->HasId(id)) {
        if (slot) *slot = s;
        if (position) *position = p;
        return 1;
      }
    }
  }
  return 0;
}

// Gives the first match in slot order. Both the series event itself and its occurrences match;
// outputs may be null and are left alone when nothing is found.
int OneDayEvent::FindSeries(std::uint32_t seriesValue, EventId* id, int* slot, int* position) const {
  for (int s = 0; s < 96; ++s) {
    if (!slots_[s]) continue;
    for (int p = 0; p < 3; ++p) {
      const SlotEvent* e = slots_[s]->events[p];
      if (e && (e->IsRepeatOccurrence() || e->IsSeries()) && e->SeriesValue() == seriesValue) {
        if (id) *id = e->GetId();
        if (slot) *slot = s;
        if (position) *position = p;
        return 1;
      }
    }
  }
  return 0;
}

int OneDayEvent::GetEventAt(SlotEvent** event, int slot, int position) const {
  *event = nullptr;
  if (slot < 0 || slot > 95 || position < 0 || position > 2 || !slots_[slot]) return 0;
  *event = slots_[slot]->events[position];
  return *event ? 1 : 0;
}

// The counts are lowered from the event's current times, so these must still be the ones it was
// counted with. The pointer is cleared first because IsEmpty looks at it when deciding whether the
// record can go.
std::unique_ptr<SlotEvent> OneDayEvent::TakeOutEventById(const EventId& id) {
  int s = 0, p = 0;
  if (!FindById(id, &s, &p)) return nullptr;
  std::unique_ptr<SlotEvent> taken(slots_[s]->events[p]);
  slots_[s]->events[p] = nullptr;
  DecrementEventsCount(*taken, 1);
  if (slots_[s]->IsEmpty()) slots_[s].reset();
  modified_ = 1;
  return taken;
}

int OneDayEvent::RemoveEventById(const EventId& id) {
  std::unique_ptr<SlotEvent> taken = TakeOutEventById(id);
  return taken ? 1 : 0;
}

int OneDayEvent::RemoveEvent(const SlotEvent& event) { return RemoveEventById(event.GetId()); }

int OneDayEvent::RemoveSeriesEvent(std::uint32_t seriesValue) {
  EventId id;
  if (!FindSeries(seriesValue, &id, nullptr, nullptr)) return 0;
  return RemoveEventById(id);
}

// Cuts the times to this day and turns them into slots, with the end exclusive as in RangeOf:
// 10:00 to 10:30 gives 40 to 41. Returns 0 for reversed times or when nothing of the range is left
// after the cut.
int OneDayEvent::SlotBoundsOf(TimeValue first, TimeValue last, int* from, int* to) const {
  if (last < first) return 0;
  const TimeValue dayStart = DayStart();
  const TimeFields startFields = FieldsOf(dayStart);
  TimeFields endFields = startFields;
  endFields.tm_hour = 23;
  endFields.tm_min = 59;
  endFields.tm_sec = 59;
  // On a local day shorter than 24 hours, start plus 86399 seconds falls on the next date, so
  // 23:59:59 is then made from the fields.
  const TimeValue dayEnd = IsThisDay(dayStart + 86399) ? dayStart + 86399 : MakeLocalTime(endFields);
  first = std::max(first, dayStart);
  last = std::min(last, dayEnd);
  if (last < first) return 0;
  const TimeFields a = FieldsOf(first), b = FieldsOf(last);
  *from = StartSlotOf(a);
  const int lastMinute = MinuteOfDay(b);
  *to = lastMinute == MinuteOfDay(a) ? *from : std::max(*from, (lastMinute - 1) / 15);
  if (b.tm_hour == 23 && b.tm_min == 59) *to = 95;
  return 1;
}

int OneDayEvent::ClearTimeRange(TimeValue first, TimeValue last) {
  int from = 0, to = 0;
  if (!SlotBoundsOf(first, last, &from, &to)) return 0;
  for (int s = from; s <= to; ++s) DeleteSlot(s);
  modified_ = 1;
  return 1;
}

// Appends to the list without clearing it; the result only tells whether something was added. For
// 10:07 on this day, minute 607 gives slot 40, so this scans 0 to 39 and CollectEventsFrom scans
// 40 to 95. For a time on another day both scan all slots.
int OneDayEvent::CollectEventsBefore(EventList& list, TimeValue t) const {
  int minute = 0;
  const int limit = DayKeyOf(t, &minute) == OwnDayKey() ? minute / 15 : 96;
  const std::size_t before = list.size();
  for (int s = 0; s < limit; ++s) {
    if (!slots_[s]) continue;
    for (SlotEvent* e : slots_[s]->events)
      if (e && e->Start() < t && e->End() > t) list.push_back(e);
  }
  return list.size() > before ? 1 : 0;
}

int OneDayEvent::CollectEventsFrom(EventList& list, TimeValue t) const {
  int minute = 0;
  const int from = DayKeyOf(t, &minute) == OwnDayKey() ? minute / 15 : 0;
  const std::size_t before = list.size();
  for (int s = from; s < 96; ++s) {
    if (!slots_[s]) continue;
    for (SlotEvent* e : slots_[s]->events)
      if (e && e->Start() < t && e->End() > t) list.push_back(e);
  }
  return list.size() > before ? 1 : 0;
}

void OneDayEvent::FixTimelessEvents(TimeValue /*time*/) {
  // An event stored without a body keeps its start minute in its range and its UTC quarter hour
  // in its slot: its times follow exactly from the stored day.
  const TimeValue dayStart = DayStart();
  ForEachEvent([&](SlotEvent* e, int s, int) {
    if (!e->IsTimeless()) return;
    // The slot already gives the quarter hour, so only the minutes within it are taken: slot 40
    // with start minute 37 gives 600 + 7, or 10:07.
    const int m = RangeIsUnset(e->range) ? 0 : RangeStartMinute(e->range) % 15;
    int duration = 0;
    if (!RangeIsUnset(e->range))
      duration = (RangeEndHour(e->range) - RangeStartHour(e->range)) * 60 + RangeEndMinute(e->range) -
                 RangeStartMinute(e->range);
    // A range running past midnight comes out negative: 23:30 to 0:15 gives -1395, which becomes
    // 45 minutes.
    if (duration < 0) duration += 1440;
    e->body->start = dayStart + (s * 15 + m) * 60;
    e->body->previousStart = e->body->start;
    e->body->end = e->body->start + duration * 60;
    // Flags are saved so that their earlier value, plus the kUnsetWord bits, is what remains
    // whatever ComputeRange does to them.
    const std::uint32_t flags = e->flags;
    e->ComputeRange();
    e->flags = flags | kUnsetWord;
  });
  ForEachEvent([](SlotEvent* e, int, int) { e->TakeAlarmSound(); });
}

void OneDayEvent::RecomputeDisplayRanges() {
  ForEachEvent([](SlotEvent* e, int s, int) { e->ComputeDisplayRange(s); });
}

// ---- LocalDayEvent ----

LocalDayEvent::LocalDayEvent() : OneDayEvent(false) {}

LocalDayEvent::~LocalDayEvent() { ReleaseSlots(); }

void LocalDayEvent::SetLocalDate(TimeValue time) {
  spanFrom_ = spanTo_ = 0;
  const TimeFields f = LocalFieldsOf(time);
  SetDate(f.tm_year + 1900, f.tm_yday);
}

// The offset must hold for the whole span, because DayKeyOf then skips the conversion. The bounds
// are set last, after the values that depend on them. The table's own date is not changed.
void LocalDayEvent::SetUniformSpan(TimeValue midnight, TimeValue nextMidnight, std::int32_t offset) {
  spanFrom_ = spanTo_ = 0;
  spanDay_ = DayNumberOf(LocalFieldsOf(midnight));
  spanOffset_ = offset;
  spanWall0_ = midnight + offset;
  spanFrom_ = midnight;
  spanTo_ = nextMidnight;
}

// Passes the day of year as a day of January and lets the time library normalise it: day 59
// becomes 60 January, which is 29 February in a leap year and 1 March otherwise.
TimeValue LocalDayEvent::DayStart() const {
  TimeFields f{};
  f.tm_year = year_ - 1900;
  f.tm_mon = 0;
  f.tm_mday = dayOfYear_ + 1;
  f.tm_isdst = -1;
  return MakeLocalTime(f);
}

// Only the starting slot can refuse the event; the later slots it covers just get a higher count.
// An end on another date counts through slot 95.
int LocalDayEvent::AddEventAt(SlotEvent* event, int slot) {
  if (slot < 0 || slot > 95) return 0;
  DaySlot& record = MakeSlot(slot);
  const int position = record.FreePosition();
  if (record.IsFull() || position < 0) {
    if (record.IsEmpty()) slots_[slot].reset();
    return 0;
  }
  record.events[position] = event;
  const int last = IsThisDay(event->End()) ? EndSlotOf(FieldsOf(event->End()), slot) : 95;
  IncrementEventsCount(slot, last, 1);
  return 1;
}

int LocalDayEvent::PlaceEvent(SlotEvent* event) {
  if (IsThisDay(event->Start())) return AddEventAt(event, StartSlotOf(FieldsOf(event->Start())));
  // Begun on an earlier day: shown from slot 0, to its end or across the whole day.
  if (IsBeforeDay(event->Start()) && !IsBeforeDay(event->End())) return AddEventAt(event, 0);
  return 0;
}

// An event already present by id is skipped and does not turn the result to 0; one outside the day
// does.
int LocalDayEvent::AddEvents(const EventList& events) {
  int all = 1;
  for (SlotEvent* e : events) {
    int s = 0, p = 0;
    if (FindById(e->GetId(), &s, &p)) continue;  // already on show
    if (!PlaceEvent(e)) all = 0;
  }
  return all;
}

// Mind the codes: 0 and -1 mean the opposite of what CanPlace returns.
int LocalDayEvent::CanPlaceLocal(const SlotEvent& event, int* firstFull, const EventId* replacing) const {
  const int r = CanPlace(event, firstFull, replacing);
  if (r == 0) return -1;
  return r == 1 ? 1 : 0;
}

// The old event is taken out first so that its position and counts are free for the new one. If
// the new one starts on this day but finds no room, the old one is placed again and the result is
// 0. If it starts on another day and was not placed, the old one stays out and the result is 1.
int LocalDayEvent::SwapEvent(SlotEvent* oldEvent, SlotEvent* newEvent) {
  int s = 0, p = 0;
  if (!FindById(oldEvent->GetId(), &s, &p) || slots_[s]->events[p] != oldEvent) {
    if (!FindById(oldEvent->GetId(), &s, &p)) return 0;
  }
  slots_[s]->events[p] = nullptr;
  DecrementEventsCount(*oldEvent, 1);
  if (slots_[s]->IsEmpty()) slots_[s].reset();
  if (newEvent->IsRepeatOccurrence()) newEvent->SetSeriesMark(true);
  newEvent->SetRepeatMark(false);
  if (PlaceEvent(newEvent)) return 1;
  if (!IsThisDay(newEvent->Start())) return 1;
  PlaceEvent(oldEvent);
  return 0;
}

// Clears the pointer only; counts and the slot record stay as they were. TakeOutEvent is the one
// that lowers the counts as well.
int LocalDayEvent::UnlinkEventById(const EventId& id) {
  int s = 0, p = 0;
  if (!FindById(id, &s, &p)) return 0;
  slots_[s]->events[p] = nullptr;
  return 1;
}

int LocalDayEvent::UnlinkSeriesEvent(std::uint32_t seriesValue) {
  int s = 0, p = 0;
  if (!FindSeries(seriesValue, nullptr, &s, &p)) return 0;
  slots_[s]->events[p] = nullptr;
  return 1;
}

// Only the id of the argument matters: the counts are lowered by the times of the event found in
// the table, which may be a different object.
int LocalDayEvent::TakeOutEvent(const SlotEvent& event) {
  int s = 0, p = 0;
  if (!FindById(event.GetId(), &s, &p)) return 0;
  SlotEvent* e = slots_[s]->events[p];
  slots_[s]->events[p] = nullptr;
  DecrementEventsCount(*e, 1);
  if (slots_[s]->IsEmpty()) slots_[s].reset();
  return 1;
}

int LocalDayEvent::ClearTimeRange(TimeValue first, TimeValue last) {
  int from = 0, to = 0;
  if (!SlotBoundsOf(first, last, &from, &to)) return 0;
  for (int s = from; s <= to; ++s) slots_[s].reset();
  modified_ = 1;
  return 1;
}

// The counts must be filled in by the caller before IsFull or CanPlace mean anything on the copy.
// The uniform span is not copied either, so the copy converts each time.
std::unique_ptr<LocalDayEvent> LocalDayEvent::MakeCopy() const {
  auto copy = std::make_unique<LocalDayEvent>();
  copy->SetDate(year_, dayOfYear_);
  for (int s = 0; s < 96; ++s) {
    if (!slots_[s]) continue;
    copy->MakeSlot(s).events = slots_[s]->events;
  }
  return copy;
}

void LocalDayEvent::ReleaseSlots() {
  for (auto& slot : slots_) slot.reset();
}

// Counting goes by each event's own times, not by `slot`. The record reference stays valid while
// other slots get records, because the cells lie in a fixed array.
void LocalDayEvent::AddSlotView(int slot, const SlotView& view) {
  if (slot < 0 || slot > 95) return;
  DaySlot& record = MakeSlot(slot);
  for (SlotEvent* e : view) {
    if (!e) continue;
    const int position = record.FreePosition();
    if (position < 0) break;  // two stored quarter hours met in one local one: at most three
    record.events[position] = e;
    IncrementEventsCount(*e, 1);
  }
}

// ---- StoredDayList ----

void StoredDayList::InsertDay(std::unique_ptr<OneDayEvent> day) {
  // A day with the same date is replaced, which deletes the old one and its events; pointers to
  // them, from FindDay or in a local day, are then dead.
  for (auto it = days_.begin(); it != days_.end(); ++it) {
    if ((*it)->DayNumber() == day->DayNumber()) {
      *it = std::move(day);
      return;
    }
    if ((*it)->DayNumber() > day->DayNumber()) {
      days_.insert(it, std::move(day));
      return;
    }
  }
  days_.push_back(std::move(day));
}

void StoredDayList::SetDateAndInsert(std::unique_ptr<OneDayEvent> day, TimeValue time) {
  // The date must come first, since InsertDay sorts by it.
  day->SetDateFrom(time);
  InsertDay(std::move(day));
}

void StoredDayList::KeepOnlyDays(const std::array<TimeValue, 4>& times) {
  std::erase_if(days_, [&](const std::unique_ptr<OneDayEvent>& d) {
    return std::none_of(times.begin(), times.end(), [&](TimeValue t) { return d->DayKeyOf(t) == d->OwnDayKey(); });
  });
}

OneDayEvent* StoredDayList::FindDay(TimeValue time) const {
  for (const auto& d : days_)
    if (d->DayKeyOf(time) == d->OwnDayKey()) return d.get();
  return nullptr;
}
