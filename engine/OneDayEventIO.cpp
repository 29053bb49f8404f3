/*
 * Builds the local day on show from the four stored UTC days around it and carries changes of
 * events to both sides. BuildLocalDay stores what is still modified, loads the four days into
 * days_ and hands their events to local_, which only points at them, so the local day has to let
 * go before a stored day deletes an event. A change to a loaded day stays in memory until
 * StoreModifiedDays; a day that is not loaded is read, changed and written at once by
 * WithStoredDay. The files come from SetFiles or from OpenStoreFiles.
 */
#include "engine/OneDayEventIO.h"

#include "engine/ImportUndo.h"

#include "engine/CalendarFiles.h"
#include "engine/EngineTrace.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeSettings.h"
#include "store/DayRecordRepair.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreFile.h"
#include "store/StoreFlush.h"
#include "store/StoreJournal.h"
#include "store/StoreKinds.h"
#include "store/StoreSpace.h"

using namespace engine;

void NoteOccurrenceException(const EventId& id, TimeValue start, int deleted, TimeValue newStart) {
  std::string item;
  store::RepeatException e;
  e.idTime = id.word0;
  e.idCounter = id.word1;
  e.deleted = static_cast<std::uint8_t>(deleted);
  e.formerStart = start;
  e.newStart = newStart;
  e.AppendTo(item);
  store::RecFilePut(zn::DataFolder(), id.word0, reinterpret_cast<const std::uint8_t*>(item.data()));
}

void NoteSeriesEventException(const EventId& id, TimeValue newStart) {
  const std::uint32_t words[2] = {id.word0, id.word1};
  store::RecFileDelete(zn::DataFolder(), words, newStart);
}

OneDayEventIO::OneDayEventIO() : local_(std::make_unique<LocalDayEvent>()) {
  TimeValue now = 0;
  CurrentTimeValue(&now);
  SetDay(now);
}

// Members go in reverse order, local_ before days_; emptied first, it holds no event that the
// stored days own.
OneDayEventIO::~OneDayEventIO() { local_->ReleaseSlots(); }

void OneDayEventIO::SetDay(TimeValue time) {
  local_->SetLocalDate(time);
  midnight_ = LocalMidnight(time) + 15;
}

// About ten in the morning, which stays on the same date when a clock change makes it 9 or 11.
TimeValue OneDayEventIO::DayTime() const { return midnight_ + 10 * 3600; }

void OneDayEventIO::SetFiles(store::StoreIo* data, store::StoreIo* journal) {
  data_ = data;
  journal_ = journal;
}

int OneDayEventIO::OpenStoreFiles() {
  const std::string base = basePath_.empty() ? store::OpenCalendarBasePath() : basePath_;
  if (base.empty()) return 0;
  RecoverKilledImport(base);  // an import cut short is put back before anything reads the store
  std::shared_ptr<store::OpenStore> opened = store::OpenStoreFor(base, store::kScheduleKind);
  if (opened->EnsureScheduleFiles() != store::kStoreDone) {
    CloseStoreFiles();
    return 0;
  }
  // The store behind the two pointers below stays alive while the engine holds this share of it.
  store_ = std::move(opened);
  data_ = &store_->Data();
  journal_ = &store_->Journal();
  return 1;
}

// The descriptors stay with the open store, for the next call.
void OneDayEventIO::CloseStoreFiles() {
  // Owns has to be asked before the reset; files that are not the store's keep their pointers.
  if (store_ && store_->Owns(data_)) data_ = nullptr;
  if (store_ && store_->Owns(journal_)) journal_ = nullptr;
  store_.reset();
}

store::OpenStore* OneDayEventIO::CachedStore() const {
  if (store_ && store_->Owns(data_)) return store_.get();
  return store::OpenStoreOwning(data_);
}

int OneDayEventIO::CheckStoreFile() {
  const int r = CalendarFileOpen(data_);
  if (r == store::kStoreFileError) return r;
  if (r == 0) MakeEmptyDays(midnight_);
  return 1;
}

// Hands back a day in every case: an empty one for a record that is absent, unreadable or damaged,
// still with result 1. Only a negative code of the direct file search is passed on.
int OneDayEventIO::LoadStoredDay(TimeValue time, std::unique_ptr<OneDayEvent>* day) {
  *day = std::make_unique<OneDayEvent>(time);
  std::string text;
  if (store::OpenStore* cached = CachedStore()) {
    store::DayLocation where;
    if ((!cached->InBatch() && cached->Refresh(false) != store::OpenStore::State::Open) ||
        cached->FindStoredDay(time, where) != 1 ||
        !cached->ReadRecord(where, text))
      return 1;
  } else {
    if (!data_ || !data_->IsOpen()) return 1;
    std::int64_t offset = 0;
    std::int32_t length = 0;
    bool inData = true;
    const int found = store::FindStoredDay(*data_, time, offset, length, inData);
    if (found < 0) return found;
    if (found == 0) return 1;
    const store::StoreIo* file = inData ? data_ : journal_;
    if (!file || !file->IsOpen() || !file->ReadTextAt(offset, static_cast<std::size_t>(length), text)) return 1;
  }
  if (store::CountsAsDayRecord(text) != store::RecordCheck::Sound) return 1;
  std::unique_ptr<OneDayEvent> parsed;
  if (ParseOneDay(text, &parsed) != 1) return 1;  // damaged: an empty day, the record stays stored
  parsed->SetDateFrom(time);
  parsed->FixTimelessEvents(time);
  // A record keeps no cover counts: they come back from the events, so the stored day refuses
  // what its slots cannot take.
  parsed->ForEachEvent([&](SlotEvent* e, int, int) { parsed->IncrementEventsCount(*e, 1); });
  // The repairs and counts above are no change by the user; left marked, a day merely read could
  // be written back.
  parsed->SetModified(0);
  *day = std::move(parsed);
  return 1;
}

int OneDayEventIO::SaveStoredDay(OneDayEvent* day) {
  if (!day || !day->IsModified()) return 1;
  const std::string record = SerializeOneDay(*day);
  if (store::OpenStore* cached = CachedStore()) {
    // The open store makes the files again when they went, tests the space and keeps its index.
    const int r = cached->AppendStoredDay(record, day->Year() - 1900, day->DayOfYear(), true);
    if (r != store::kStoreDone) return r < 0 ? r : store::kStoreFileError;
    store::NoteStoreWritten(cached->DataName(), cached->JournalName());
    day->SetModified(0);
    return 1;
  }
  if (!data_ || !journal_ || !data_->IsOpen() || !journal_->IsOpen()) return store::kStoreFileError;
  std::string dataName, journalName;
  const std::string base = basePath_.empty() ? store::OpenCalendarBasePath() : basePath_;
  const bool named = !base.empty() && store::StoreFileNames(&dataName, &journalName, base, store::kScheduleKind);
  // Files grow by whole blocks: the record, and a year block when the year is new.
  if (named && !store::DriveHasRoomFor(dataName, {{journal_->Size(), static_cast<std::int64_t>(record.size())},
                                                 {data_->Size(), 366 * store::kDayEntrySize}}))
    return store::kStoreNoSpace;
  const int r = store::AppendStoredDay(*data_, *journal_, record, day->Year() - 1900, day->DayOfYear());
  if (r != store::kStoreDone) return r < 0 ? r : store::kStoreFileError;
  if (named) store::NoteStoreWritten(dataName, journalName);
  day->SetModified(0);
  return 1;
}

int OneDayEventIO::StoreModifiedDays() {
  int result = 1;
  for (std::size_t i = 0; i < days_.Count(); ++i) {
    const int r = SaveStoredDay(days_.At(i));
    // The remaining days are still tried and the first failure wins: 1, -99, -2 gives -99.
    if (r != 1 && result == 1) result = r;
  }
  return result;
}

void OneDayEventIO::MakeEmptyDays(TimeValue time) {
  const TimeValue d = UtcMidnight(LocalMidnight(time));
  // The same four days as in BuildLocalDay, from the day before to two days after, each dated
  // 10:00 UTC.
  for (int i = -1; i <= 2; ++i) days_.SetDateAndInsert(std::make_unique<OneDayEvent>(), d + i * 86400 + 36000);
}

int OneDayEventIO::BuildLocalDay(TimeValue time) {
  SetDay(time);
  const TimeValue m0 = LocalMidnight(time);
  const TimeValue m1 = NextLocalMidnight(time);
  const TimeValue d = UtcMidnight(m0);
  // Days still modified stay in the list rather than be lost with it.
  const int stored = StoreModifiedDays();
  // The slots point into the days deleted below, so they are emptied first.
  local_->ReleaseSlots();
  std::array<TimeValue, 4> wanted{};
  // d is the UTC date on which the local day begins, so entries 1 and 2 normally hold it. At UTC+2
  // midnight is 22:00 UTC: two hours come from entry 1 and the rest from entry 2. Entries 0 and 3
  // supply neighbouring events.
  for (int i = 0; i < 4; ++i) wanted[static_cast<std::size_t>(i)] = d + (i - 1) * 86400 + 36000;
  if (stored == 1) {
    if (reuseStoredDays_) days_.KeepOnlyDays(wanted);
    else days_.DeleteAllDays();
  }
  std::array<OneDayEvent*, 4> around{};
  // The four stored days are looked up with one look at the files.
  const store::OpenStore::Batch batch(CachedStore());
  for (int i = 0; i < 4; ++i) {
    const TimeValue at = wanted[static_cast<std::size_t>(i)];
    OneDayEvent* kept = days_.FindDay(at);
    // A modified day holds changes its file lacks, so it is kept even without reuse.
    if (kept && (kept->IsModified() || reuseStoredDays_)) {
      around[i] = kept;
      continue;
    }
    std::unique_ptr<OneDayEvent> day;
    LoadStoredDay(at, &day);
    around[i] = day.get();
    days_.SetDateAndInsert(std::move(day), at);
  }
  local_->SetLocalDate(time);

  // Each stored quarter hour from local midnight to the next goes to the local quarter hour of
  // its wall-clock time: a daylight change leaves local slots empty or lays two stored quarter
  // hours over one, and the stored days themselves are left as they are.
  const std::int32_t offset0 = LocalOffsetSeconds(m0);
  const std::int32_t offset1 = LocalOffsetSeconds(m1 - 1);
  // Stored slots start on UTC quarter hours; where local midnight lies 300 seconds into one, the
  // walk starts 300 seconds earlier.
  const TimeValue first = m0 - static_cast<TimeValue>(((static_cast<std::int64_t>(m0) - d) % 900));
  TimeValue change = m1;
  if (offset0 != offset1) {
    TimeValue lo = first, hi = m1;  // the first quarter hour on the second offset
    // Steps of whole quarter hours keep mid on the grid of first: a 25-hour day first tries 90000
    // / 1800 * 900 = 45000 seconds in. One change a day is assumed.
    while (hi - lo > 900) {
      const TimeValue mid = lo + ((hi - lo) / 1800) * 900;
      if (LocalOffsetSeconds(mid) == offset1) hi = mid; else lo = mid;
    }
    change = LocalOffsetSeconds(lo) == offset1 ? lo : hi;
  }
  const TimeValue wall0 = m0 + offset0;
  if (offset0 == offset1) local_->SetUniformSpan(m0, m1, offset0);
  for (TimeValue u = first; u < m1; u += 900) {
    const int dayIndex = static_cast<int>((u - d) / 86400) + 1;
    if (dayIndex < 0 || dayIndex > 3) continue;
    const DaySlot* record = around[dayIndex]->SlotAt(static_cast<int>(((u - d) % 86400) / 900));
    if (!record || !record->HasEvents()) continue;
    // Going from UTC+2 to UTC+1 at 01:00 UTC, 00:30 and 01:30 UTC both become 02:30, slot 10; in
    // the other direction slots 8 to 11 get nothing.
    const TimeValue wall = u + (u < change ? offset0 : offset1);
    int slot = static_cast<int>((wall - wall0) / 900);
    if (wall < wall0) slot = 0;
    if (slot > 95) slot = 95;
    local_->AddSlotView(slot, record->events);
  }

  // The loop above covers only quarter hours from first up to m1; events stored on either side of
  // the local day are gathered here and offered to it separately.
  EventList carried;
  for (int i : {0, 1})
    if (!around[i]->IsEmptyDay()) around[i]->CollectEventsBefore(carried, m0);
  local_->AddEvents(carried);
  carried.clear();
  for (int i : {2, 3})
    if (!around[i]->IsEmptyDay()) around[i]->CollectEventsFrom(carried, m1);
  local_->AddEvents(carried);
  return 1;
}

int OneDayEventIO::WriteLocalDayText(DayTextBlocks& blocks) {
  local_->RecomputeDisplayRanges();
  return WriteDayTextBlocks(*local_, blocks);
}

int OneDayEventIO::ReadLocalDay(DayTextBlocks& blocks, TimeValue time) {
  BuildLocalDay(time);
  return WriteLocalDayText(blocks);
}

// ---- events ----

int OneDayEventIO::GetEventCopyAt(std::unique_ptr<SlotEvent>* event, int slot, int index) const {
  event->reset();
  if (slot == -1 && index == -1) return 0;
  SlotEvent* e = nullptr;
  if (!local_->GetEventAt(&e, slot, index)) return 0;
  *event = std::make_unique<SlotEvent>(*e, 1);
  return 1;
}

// A loaded day is changed in place and left for StoreModifiedDays to write; another day is written
// here before it is dropped.
template <typename F>
int OneDayEventIO::WithStoredDay(TimeValue time, F work) {
  if (OneDayEvent* day = days_.FindDay(time)) return work(*day);
  // OpenStoreFiles overwrites both pointers and CloseStoreFiles clears them, so the caller's are
  // put back at the end.
  store::StoreIo* keptData = data_;
  store::StoreIo* keptJournal = journal_;
  const bool opened = !(data_ && data_->IsOpen() && journal_ && journal_->IsOpen());
  if (opened && !OpenStoreFiles()) return 0;
  std::unique_ptr<OneDayEvent> day;
  int result = LoadStoredDay(time, &day);
  if (result == 1) {
    day->SetDateFrom(time);
    result = work(*day);
    const int saved = SaveStoredDay(day.get());
    if (saved != 1) result = saved;
  }
  if (opened) {
    CloseStoreFiles();
    data_ = keptData;
    journal_ = keptJournal;
  }
  return result;
}

int OneDayEventIO::CanPlaceEvent(const SlotEvent& event, int* firstFull, const EventId* replacing) {
  // The local day is asked apart from the stored one, as a clock change can lay two stored quarter
  // hours over one of its slots.
  const int local = local_->CanPlaceLocal(event, firstFull, replacing);
  if (local == 0) return 0;
  if (OneDayEvent* day = days_.FindDay(event.Start()))
    return day->CanPlace(event, firstFull, replacing) == -1 ? 0 : 1;
  int answer = 1;
  // A day not loaded is looked at in its files and dropped again.
  const bool opened = !(data_ && data_->IsOpen());
  // No refusal when the files cannot be opened; StoreEventInDay then meets that failure itself and
  // gives 0.
  if (opened && !OpenStoreFiles()) return 1;
  std::unique_ptr<OneDayEvent> day;
  if (LoadStoredDay(event.Start(), &day) == 1 && day->CanPlace(event, firstFull, replacing) == -1) answer = 0;
  if (opened) CloseStoreFiles();
  return answer;
}

// Shown first and stored second, with the local copy taken back when storing fails. After success
// a null event means a loaded day owns it; one still set was stored as a copy, and the local
// pointer to it would dangle once it is destroyed on return.
int OneDayEventIO::AddEventToDays(std::unique_ptr<SlotEvent> event, int* firstFull) {
  if (!event || !event->body) return 0;
  if (!CanPlaceEvent(*event, firstFull)) return 0;
  SlotEvent* raw = event.get();
  bool shown = false;
  if (local_->IsThisDay(raw->Start())) {
    if (!local_->AddEventAt(raw, StartSlotOf(LocalFieldsOf(raw->Start())))) return 0;
    shown = true;
  }
  const int r = StoreEventInDay(event);
  if (r != 1 && shown) local_->TakeOutEvent(*raw);
  if (r == 1 && event) {
    // Stored through a day loaded for the while: the local day must not keep this copy.
    if (shown) local_->TakeOutEvent(*raw);
  }
  return r;
}

// On 1 the event is either released to a loaded day or left with the caller, a copy having been
// written to the files; on failure it stays with the caller, who can put it elsewhere.
int OneDayEventIO::StoreEventInDay(std::unique_ptr<SlotEvent>& event) {
  event->StampNow();
  if (OneDayEvent* day = days_.FindDay(event->Start())) {
    const int r = day->PutEvent(event.get());
    if (r == 1) event.release();  // the stored day owns it now
    return r;
  }
  const SlotEvent& e = *event;
  return WithStoredDay(event->Start(), [&](OneDayEvent& day) {
    auto copy = std::make_unique<SlotEvent>(e, 1);
    const int r = day.PutEvent(copy.get());
    if (r == 1) copy.release();
    return r;
  });
}

void OneDayEventIO::AddEventsToStoredDay(std::vector<std::unique_ptr<SlotEvent>>& events, std::vector<int>& results) {
  results.assign(events.size(), 0);
  if (events.empty()) return;
  std::vector<std::size_t> one;  // what goes through the one-event path
  const TimeValue at = events.front() && events.front()->body ? events.front()->Start() : 0;
  if (!at || days_.FindDay(at)) {
    for (std::size_t i = 0; i < events.size(); ++i) one.push_back(i);
  } else {
    std::vector<std::size_t> stored;  // put into the day, by index
    const int r = WithStoredDay(at, [&](OneDayEvent& day) {
      for (std::size_t i = 0; i < events.size(); ++i) {
        SlotEvent* e = events[i].get();
        if (!e || !e->body || day.DayKeyOf(e->Start()) != day.OwnDayKey() || local_->IsThisDay(e->Start())) {
          one.push_back(i);
          continue;
        }
        // A refused event keeps result 0. Events already put in by this loop count against the
        // day's room.
        if (local_->CanPlaceLocal(*e, nullptr, nullptr) == 0 || day.CanPlace(*e, nullptr, nullptr) == -1) continue;
        e->StampNow();
        auto copy = std::make_unique<SlotEvent>(*e, 1);
        if ((results[i] = day.PutEvent(copy.get())) == 1) {
          copy.release();
          stored.push_back(i);
        }
      }
      // Always 1, so r tells only whether the day was opened, loaded and written.
      return 1;
    });
    // The day could not be written: none of its new events is stored.
    if (r != 1)
      for (std::size_t i : stored) results[i] = r;
  }
  // Only after the shared day has been written, since these calls may read and write the same day
  // again.
  for (std::size_t i : one) results[i] = events[i] ? AddEventToDays(std::move(events[i])) : 0;
}

int OneDayEventIO::TakeOutOfStoredDay(std::unique_ptr<SlotEvent>* event, const EventId& id, TimeValue time) {
  event->reset();
  return WithStoredDay(time, [&](OneDayEvent& day) {
    *event = day.TakeOutEventById(id);
    return *event ? 1 : 0;
  });
}

int OneDayEventIO::DeleteEvent(const SlotEvent& event) {
  if (event.IsRepeatOccurrence())
    NoteOccurrenceException(event.GetId(), event.Start(), 1, 0);
  else if (event.IsSeries())
    NoteSeriesEventException(event.GetId(), 0);
  // Keeps the event alive until the local day has dropped its pointer below.
  std::unique_ptr<SlotEvent> taken;
  const int r = TakeOutOfStoredDay(&taken, event.GetId(), event.Start());
  local_->TakeOutEvent(event);
  return r;  // `taken` goes with the stored day's copy
}

int OneDayEventIO::ReplaceEvent(std::unique_ptr<SlotEvent> newEvent, const SlotEvent* oldEvent) {
  if (!oldEvent) return AddEventToDays(std::move(newEvent));
  const bool wasOccurrence = oldEvent->IsRepeatOccurrence();
  const bool wasSeries = oldEvent->IsSeries();
  // Start and id are copied because both events may change owner or go before the notes at the
  // end.
  const TimeValue oldStart = oldEvent->Start();
  const EventId oldId = oldEvent->GetId();
  const TimeValue newStart = newEvent ? newEvent->Start() : 0;
  std::unique_ptr<SlotEvent> taken;
  int result = TakeOutOfStoredDay(&taken, oldEvent->GetId(), oldStart);
  if (result == 1 && taken) {
    // The old event's count and its position on show both make way for the new one.
    local_->DecrementEventsCount(*taken, 1);
    // oldId lets the new event use the old one's place; the count is restored right after, since
    // the local day goes on showing the old event until the swap.
    const int placeable = CanPlaceEvent(*newEvent, nullptr, &oldId);
    local_->IncrementEventsCount(*taken, 1);
    if (placeable) {
      // The new event keeps the id under which the old one was known; one that came from a series
      // is marked as such and no longer as a repeat.
      newEvent->SetId(taken->GetId());
      if (wasOccurrence || wasSeries) newEvent->SetSeriesMark(true);
      newEvent->SetRepeatMark(false);
      SlotEvent* raw = newEvent.get();
      result = StoreEventInDay(newEvent);
      if (result == 1) {
        const bool kept = newEvent == nullptr;  // owned by a loaded stored day
        int swapped = 1;
        if (kept) {
          swapped = local_->SwapEvent(taken.get(), raw);
        } else {
          // Only a copy reached the files, so the new event is not shown until the local day is
          // built again.
          local_->TakeOutEvent(*taken);
        }
        if (!swapped) {
          // Shown nowhere: the old event goes back, the new one out.
          std::unique_ptr<SlotEvent> undone;
          TakeOutOfStoredDay(&undone, raw->GetId(), raw->Start());
          StoreEventInDay(taken);
          result = 0;
        }
      } else {
        StoreEventInDay(taken);  // the local day still shows it
        result = 0;
      }
    } else {
      StoreEventInDay(taken);  // the old event stays where it was
      result = 0;
    }
  } else {
    result = 0;
  }
  if (wasOccurrence && result != 0)
    NoteOccurrenceException(oldId, oldStart, 0, newStart);
  else if (wasSeries)
    NoteSeriesEventException(oldId, newStart);
  return result;
}

int OneDayEventIO::FindEventCopyById(std::unique_ptr<SlotEvent>* event, const EventId& id, TimeValue first,
                                     TimeValue last) {
  event->reset();
  SlotEvent* found = nullptr;
  int s = 0, p = 0;
  if (local_->FindById(id, &s, &p) && local_->GetEventAt(&found, s, p)) {
    *event = std::make_unique<SlotEvent>(*found, 1);
    return 1;
  }
  const TimeValue end = UtcMidnight(last) + 86399;
  bool opened = false;
  // Walks UTC dates, 90 seconds past each midnight, to the last second of the date of last.
  for (TimeValue t = UtcMidnight(first) + 90; t <= end && !*event; t += 86400) {
    std::unique_ptr<OneDayEvent> loaded;
    // Loaded days come before the files, as they may hold changes not yet written.
    const OneDayEvent* day = days_.FindDay(t);
    if (!day) {
      if (!opened && !(data_ && data_->IsOpen())) {
        if (!OpenStoreFiles()) break;
        opened = true;
      }
      LoadStoredDay(t, &loaded);
      day = loaded.get();
    }
    if (day->FindById(id, &s, &p) && day->GetEventAt(&found, s, p)) *event = std::make_unique<SlotEvent>(*found, 1);
  }
  if (opened) CloseStoreFiles();
  return *event ? 1 : 0;
}

// Looks for the occurrence only on the day on show and then in the loaded days, not in the files;
// 0 when it is not found there.
int OneDayEventIO::RemoveSeriesOccurrence(std::uint32_t seriesValue) {
  EventId id;
  int s = 0, p = 0;
  if (!local_->FindSeries(seriesValue, &id, &s, &p)) return 0;
  local_->TakeOutEvent(*local_->SlotAt(s)->events[p]);
  for (std::size_t i = 0; i < days_.Count(); ++i)
    if (days_.At(i)->RemoveEventById(id)) return 1;
  return 0;
}

int OneDayEventIO::ClearRange(TimeValue first, TimeValue last) {
  const TimeValue from = LocalMidnight(first);
  const TimeValue to = NextLocalMidnight(last) - 1;
  // The local day forgets its pointers first: the stored days delete the events.
  local_->ClearTimeRange(from, to);
  // At UTC+2 a single local day runs from 22:00 to 21:59:59 UTC, so two stored days are visited;
  // 36000 names each by its 10:00.
  for (TimeValue day = UtcMidnight(from); day < to; day += 86400)
    WithStoredDay(day + 36000, [&](OneDayEvent& d) { return d.ClearTimeRange(from, to); });
  return 1;
}

// Slots are quarter hours and lastSlot is the end: 36 and 38 give 09:00 to 09:30. The event
// belongs to the caller and is neither shown nor stored yet.
std::unique_ptr<SlotEvent> OneDayEventIO::MakeDefaultEvent(int firstSlot, int lastSlot) const {
  const TimeValue day = DayTime();
  return std::make_unique<SlotEvent>(LocalDateAtMinute(day, firstSlot * 15), LocalDateAtMinute(day, lastSlot * 15),
                                     std::string(), std::string());
}
