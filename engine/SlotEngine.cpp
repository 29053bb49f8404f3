/*
 * Owns the one slot engine and home zone of the process and offers the engine's work as plain
 * functions with integer results. A day is loaded by EngineReadDay or started empty by
 * ResetEngineForDate; calls by slot and index then act on the days in memory, and WriteEngineDay
 * stores the modified ones. The store's files are lent to the engine for the length of a single
 * call. Printing reads through engines of its own, so the day being edited stays loaded.
 * InstallScheduleDayEngine gives the store layer its way into these functions.
 */
#include "engine/SlotEngine.h"

#include <algorithm>

#include <functional>

#include "store/RepeatRecordFile.h"

#include <memory>
#include <new>

#include "engine/EngineTrace.h"
#include "engine/HomeTimeZone.h"
#include "engine/OneDayEventIO.h"
#include "engine/PaneDropRecord.h"
#include "platform/maker/KTime.h"
#include "store/ScheduleDayBridge.h"
#include "store/SlotRanges.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"

using namespace engine;

namespace {

// Replaced by ResetEngineForDate and freed by SlotEngineDestroy and SlotEngineRelease; a pointer
// from SlotEngineObject must not be kept across any of them.
std::unique_ptr<OneDayEventIO> g_engine;
std::unique_ptr<HomeTimeZone> g_zone;
std::int32_t g_syncAllowed = 1;

// Runs an entry's work with the engine; `none` when there is no engine or memory ran out.
template <typename F>
int WithEngine(int none, F work) {
  if (!g_engine) return none;
  // Only running out of memory becomes `none`; other exceptions reach the caller. Work done before
  // the throw is not taken back here.
  try {
    return work(*g_engine);
  } catch (const std::bad_alloc&) {
    return none;
  }
}

// Binds the engine to the store's open files for one call.
struct FilesBound {
  // The destructor detaches the files on an exception too, so the engine never keeps a pointer to
  // a file its caller has closed.
  FilesBound(OneDayEventIO& io, store::StoreIo* data, store::StoreIo* journal) : io_(io) { io_.SetFiles(data, journal); }
  ~FilesBound() { io_.SetFiles(nullptr, nullptr); }
  OneDayEventIO& io_;
};

// The caller owns the copy; null stands for no event at that place, which is what the callers
// test.
std::unique_ptr<SlotEvent> CopyAt(OneDayEventIO& io, int slot, int index) {
  std::unique_ptr<SlotEvent> e;
  io.GetEventCopyAt(&e, slot, index);
  return e;
}

}  // namespace

OneDayEventIO* SlotEngineObject() { return g_engine.get(); }
HomeTimeZone* SlotEngineZone() { return g_zone.get(); }

namespace {
// The schedule's interval in minutes: the length of an entry made in an empty slot. The schedule
// pane sets it from its settings.
int g_scheduleInterval = 60;
}  // namespace

int ScheduleDefaultLength() { return g_scheduleInterval; }

int SetScheduleDefaultLength(int minutes) {
  // Whole quarter hours only, because the slots are 15 minutes long and EditEventWithSheet divides
  // the length by 15. A refused value leaves the interval as it was.
  if (minutes != 15 && minutes != 30 && minutes != 45 && minutes != 60) return 0;
  g_scheduleInterval = minutes;
  return 1;
}

namespace {
std::function<int(void*, CalendarEventRecord&)>& EventSheetHook() {
  // A local static is built on first use, so a hook can be set even while other global objects are
  // still being constructed.
  static std::function<int(void*, CalendarEventRecord&)> hook;
  return hook;
}
}  // namespace

void SetEditEventSheetHook(std::function<int(void* owner, CalendarEventRecord& record)> hook) {
  EventSheetHook() = std::move(hook);
}

// Without the sheet (no display: tools, tests of the engine) editing answers cancelled.
int EditEventSheet(void* owner, CalendarEventRecord& record) { return EventSheetHook() ? EventSheetHook()(owner, record) : 0; }

int SlotEngineCreate() {
  try {
    // An existing engine is kept with its loaded day, so this can be called before any use without
    // losing changes.
    if (!g_engine) g_engine = std::make_unique<OneDayEventIO>();
    if (!g_zone) g_zone = std::make_unique<HomeTimeZone>();
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int SlotEngineDestroy() {
  g_engine.reset();
  g_zone.reset();
  store::DeleteStoreJournals();
  return 1;
}

// Frees the same objects as SlotEngineDestroy but leaves the store's journals in place.
int SlotEngineRelease() {
  g_engine.reset();
  g_zone.reset();
  return 1;
}

int ResetEngineForDate(TimeValue time) {
  try {
    // The old engine goes with all it held in memory, unwritten changes included. If the new one
    // cannot be allocated, the old one stays.
    g_engine = std::make_unique<OneDayEventIO>();
    g_engine->SetDay(time);
    g_engine->MakeEmptyDays(time);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int RefreshHomeZone() {
  if (!g_zone) return 0;
  // The calendar window repaints its two time areas when it learns of the change.
  return g_zone->Refresh();
}

void SetSyncAllowed(std::int32_t flag) { g_syncAllowed = flag; }
std::int32_t IsSyncAllowed() { return g_syncAllowed; }

int EngineReadDay(store::StoreIo* data, store::StoreIo* journal, TimeValue time, DayTextBlocks& blocks) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    FilesBound bound(io, data, journal);
    io.SetDay(time);
    // Tested before the day is read. Callers thus meet three answers: 1 for a day read,
    // kStoreFileError, and 0 for no engine or no memory.
    if (io.CheckStoreFile() == store::kStoreFileError) return store::kStoreFileError;
    io.ReadLocalDay(blocks, time);
    return 1;
  });
}

int ReadDayForPrint(store::StoreIo* data, store::StoreIo* journal, TimeValue time, DayTextBlocks& blocks) {
  if (!g_engine) return 0;
  try {
    // A separate engine, so that printing another date does not replace the day loaded in the
    // shared one. The shared engine is only checked for being there.
    OneDayEventIO temporary;
    FilesBound bound(temporary, data, journal);
    temporary.ReadLocalDay(blocks, time);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

PrintDayReader::PrintDayReader() = default;
PrintDayReader::~PrintDayReader() = default;

int PrintDayReader::Read(store::StoreIo* data, store::StoreIo* journal, TimeValue time, DayTextBlocks& blocks,
                         std::uint64_t generation) {
  if (!g_engine) return 0;
  try {
    // The engine is kept from one day to the next so it can reuse stored days. The caller has to
    // pass a different generation once the data changed, or older days may be served.
    if (!io_ || generation != generation_) {
      io_ = std::make_unique<OneDayEventIO>();
      io_->ReuseStoredDays(true);
      generation_ = generation;
    }
    FilesBound bound(*io_, data, journal);
    io_->ReadLocalDay(blocks, time);
    return 1;
  } catch (const std::bad_alloc&) {
    // Dropped after a memory failure, so the next Read starts with a new engine.
    io_.reset();
    return 0;
  }
}

int WriteEngineDay(store::StoreIo* data, store::StoreIo* journal) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    FilesBound bound(io, data, journal);
    return io.StoreModifiedDays();
  });
}

int RebuildLocalDay(TimeValue time) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    if (!io.OpenStoreFiles()) return 0;
    io.BuildLocalDay(time);
    io.CloseStoreFiles();
    return 1;
  });
}

int GetEngineDayText(DayTextBlocks& blocks) {
  WithEngine(0, [&](OneDayEventIO& io) { return io.WriteLocalDayText(blocks); });
  return 0;
}

int ClearEngineRange(const std::string& dataFolder, TimeValue first, TimeValue last) {
  const int r = WithEngine(0, [&](OneDayEventIO& io) { return io.ClearRange(first, last); });
  // The series occurrences of the cleared days count as deleted in the repeating-records file.
  if (r == 1) store::RecFileDeleteRange(dataFolder, first, last);
  return r;
}

int EnginePurgeRange(const std::string& dataFolder, TimeValue first, TimeValue last) {
  return ClearEngineRange(dataFolder, first, last);
}

void InstallScheduleDayEngine() {
  store::ScheduleDayEngine hooks;
  hooks.read = [](store::StoreIo& data, store::StoreIo& journal, TimeValue date, store::DayBlocks& blocks) {
    if (!SlotEngineCreate()) return static_cast<int>(store::kStoreNoMemory);
    return EngineReadDay(&data, &journal, date, blocks);
  };
  hooks.write = [](store::StoreIo& data, store::StoreIo& journal, TimeValue date, const store::DayBlocks& blocks) {
    if (!g_engine) {
      // Nothing was read through an engine, so none holds a change, and the pane's text alone
      // cannot be made events: the day is loaded, and the write stands only when the blocks are
      // what the files already hold. Anything else would be lost while reported written.
      if (!SlotEngineCreate()) return static_cast<int>(store::kStoreNoMemory);
      store::DayBlocks stored;
      const int r = EngineReadDay(&data, &journal, date, stored);
      if (r != 1) return r == 0 ? static_cast<int>(store::kStoreNoMemory) : r;
      // The fields are compared, not the raw blocks.
      return store::DayFields(stored) == store::DayFields(blocks) ? static_cast<int>(store::kStoreDone)
                                                                  : static_cast<int>(store::kStoreEngineWriteFailed);
    }
    // Date and blocks are not used here: the edits were made through the engine, which already
    // holds them as modified days.
    return WriteEngineDay(&data, &journal);
  };
  hooks.startEmpty = [](TimeValue date) {
    // SlotEngineCreate comes first because ResetEngineForDate makes only an engine, not the home
    // zone.
    return SlotEngineCreate() && ResetEngineForDate(date) ? static_cast<int>(store::kStoreDone)
                                                          : static_cast<int>(store::kStoreNoMemory);
  };
  store::SetScheduleDayEngine(std::move(hooks));
}

int MakeNewEvent(const ScheduleEntry& entry, std::unique_ptr<SlotEvent>* event, const SlotEvent* model, TimeValue dayTime) {
  DiagTrace(0, "SlotEvent: MakeNewEvent");
  event->reset();
  // Answers 1 with no event made, so callers have to test the pointer, not the result.
  if (!(entry.flags & kFlagHasSubject)) return 1;
  // A day time of 0 stands for the engine's current day.
  const TimeValue day = dayTime ? dayTime : (g_engine ? g_engine->DayTime() : dayTime);
  // The time becomes minutes of the local day: 09:15 gives 9 * 60 + 15 = 555.
  const TimeValue start = LocalDateAtMinute(day, RangeStartHour(entry.time) * 60 + RangeStartMinute(entry.time));
  const TimeValue end = LocalDateAtMinute(day, RangeEndHour(entry.time) * 60 + RangeEndMinute(entry.time));
  std::unique_ptr<SlotEvent> made;
  if (model) {
    // Starting from the model keeps what the entry cannot express; the times and texts are then
    // replaced. An alarm sound is taken from the entry's flags only for an event made without a
    // model.
    made = std::make_unique<SlotEvent>(*model, 0);
    if (!made->body) made->body = std::make_unique<SlotEventBody>();
    made->Reset(start, end, entry.text, entry.note);
  } else {
    made = std::make_unique<SlotEvent>(start, end, entry.text, entry.note);
    made->SetAlarmSound(static_cast<int>((entry.flags & kFlagAlarmSoundMask) >> 8));
  }
  std::uint32_t flags = entry.flags;
  // The texts decide over the flags that came in: a note flag with an empty note is cleared, and a
  // note without its flag gets it.
  flags = entry.text.empty() ? (flags & ~kFlagHasSubject) : (flags | kFlagHasSubject);
  flags = entry.note.empty() ? (flags & ~kFlagHasNote) : (flags | kFlagHasNote);
  made->flags = flags;
  *event = std::move(made);
  return 1;
}

int UpdateEvent_C(const ScheduleEntry& entry, TimeValue dayTime, int slot, int index) {
  DiagTrace(0, "SlotEvent: UpdateEvent_C");
  return WithEngine(0, [&](OneDayEventIO& io) {
    std::unique_ptr<SlotEvent> existing;
    const int found = io.GetEventCopyAt(&existing, slot, index);
    // An entry without a subject is a deletion. The operation is pushed for undo before the event
    // goes, and the engine's state tells whether it is recorded as the start of a drag, a cut or a
    // plain delete. The state then returns to idle, so the next deletion is not recorded as part
    // of the same drag or cut.
    if (!(entry.flags & kFlagHasSubject)) {
      if (!existing) return found;
      io.BeginGroup();
      const int state = io.State();
      io.PushEventOp(existing.get(), state == kDragging ? kOpDragStart : state == kCutting ? kOpCut : kOpDelete);
      io.SetState(kIdle);
      io.EndGroup();
      return io.DeleteEvent(*existing);
    }
    ScheduleEntry filled = entry;
    if (!existing) {
      if (slot == -1) return 0;
      // A new event takes its time from the slot, not from the entry: slot 34 is minute 510, so
      // with an interval of 60 it runs from 08:30 to 09:30.
      const int minutes = slot * 15;
      const int end = minutes + ScheduleDefaultLength();
      filled.time = PackRange(minutes / 60, minutes % 60, end / 60, end % 60);
    }
    std::unique_ptr<SlotEvent> made;
    MakeNewEvent(filled, &made, existing.get(), dayTime);
    if (!made) return -1;
    const int r = io.ReplaceEvent(std::move(made), existing.get());
    // A failed replacement becomes -1, to tell it from the 0 of a missing engine.
    return r == 0 ? -1 : r;
  });
}

int AddEventFromEntry(const ScheduleEntry& entry, TimeValue dayTime, int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    std::unique_ptr<SlotEvent> existing;
    io.GetEventCopyAt(&existing, slot, index);
    std::unique_ptr<SlotEvent> made;
    MakeNewEvent(entry, &made, existing.get(), dayTime);
    if (!made) return 0;
    // The event at the slot serves only as a model and stays in the day, so the new one needs an
    // id of its own; sharing it would make lookups by id ambiguous.
    if (made->body) made->body->id = NewEventId();
    return io.AddEventToDays(std::move(made));
  });
}

int GetEventLocalTimes(std::uint32_t* range, int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    std::unique_ptr<SlotEvent> e = CopyAt(io, slot, index);
    if (!e || !e->body) return 0;
    const TimeFields s = LocalFieldsOf(e->Start()), f = LocalFieldsOf(e->End());
    *range = PackRange(s.tm_hour, s.tm_min, f.tm_hour, f.tm_min);
    return 1;
  });
}

int EngineDragStart(DayTextBlocks& blocks, int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) { return io.DragStart(blocks, slot, index); });
}
int EngineDrop(DayTextBlocks& blocks, int slot) {
  return WithEngine(0, [&](OneDayEventIO& io) { return io.DropEvent(blocks, slot); });
}
int EngineCut(DayTextBlocks& blocks, int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) { return io.Cut(blocks, slot, index); });
}
int EngineCopy(int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) { return io.Copy(slot, index); });
}
int EnginePaste(DayTextBlocks& blocks, int slot) {
  return WithEngine(0, [&](OneDayEventIO& io) { return io.Paste(blocks, slot); });
}
int EngineUndo(DayTextBlocks& blocks) {
  return WithEngine(0, [&](OneDayEventIO& io) { return io.Undo(blocks); });
}
int MarkUndoBoundary() {
  WithEngine(0, [](OneDayEventIO& io) {
    // An empty group is enough to separate the undo steps before it from those that follow.
    io.BeginGroup();
    io.EndGroup();
    return 0;
  });
  return 0;
}
int EngineDragPreview(DayTextBlocks& blocks, PaneDropRecord& drop) {
  WithEngine(0, [&](OneDayEventIO& io) {
    // The engine works on int variables while the record holds 16-bit fields, so the values go
    // through locals and are copied back after the call.
    int slot = drop.sourceRow, index = drop.entryIndex;
    const int r = io.GetPreDragData(blocks, &slot, &index);
    drop.sourceRow = static_cast<std::int16_t>(slot);
    drop.entryIndex = static_cast<std::int16_t>(index);
    return r;
  });
  return 1;
}

int AddEventFromRecord(CalendarEventRecord& record) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    std::unique_ptr<SlotEvent> event;
    RecordToEvent(record, &event, nullptr);
    return io.AddEventToDays(std::move(event));
  });
}

int AddEventsFromRecords(const std::vector<CalendarEventRecord*>& records, std::vector<int>& results) {
  // Sized before the engine is tested, so every record has a result of 0 even when nothing runs.
  results.assign(records.size(), 0);
  return WithEngine(0, [&](OneDayEventIO& io) {
    // The records by the UTC day they start on, each day's in their own order.
    std::vector<std::size_t> order(records.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Whole days since the epoch: second 86399 gives 0 and second 86400 gives 1. Records of one
    // day are handed over together, so the engine gets one call per day.
    const auto dayOf = [&](std::size_t i) { return records[i]->start / 86400; };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return dayOf(a) < dayOf(b); });
    for (std::size_t first = 0; first < order.size();) {
      std::size_t last = first;
      while (last < order.size() && dayOf(order[last]) == dayOf(order[first])) ++last;
      std::vector<std::unique_ptr<SlotEvent>> events(last - first);
      for (std::size_t k = first; k < last; ++k) RecordToEvent(*records[order[k]], &events[k - first], nullptr);
      std::vector<int> dayResults;
      io.AddEventsToStoredDay(events, dayResults);
      // The day's results follow the sorted order; `order` leads each one back to the place of its
      // record in the caller's list.
      for (std::size_t k = first; k < last; ++k) results[order[k]] = dayResults[k - first];
      first = last;
    }
    return 1;
  });
}

int EditEventWithSheet(void* owner, CalendarEventRecord& record, int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    std::unique_ptr<SlotEvent> event;
    // Index -1 asks for a new event, and so does a place where none is found.
    const bool existing = index != -1 && io.GetEventCopyAt(&event, slot, index);
    if (!existing) {
      // The end is counted in slots: slot 34 with an interval of 60 ends at slot 38, which gives
      // 08:30 to 09:30.
      const int last = slot + ScheduleDefaultLength() / 15;
      event = io.MakeDefaultEvent(slot, last);
      event->range = PackRange(slot / 4, (slot % 4) * 15, last / 4, (last % 4) * 15);
      event->GiveBodyForDay(io.DayTime());
    }
    EventToRecord(event.get(), &record);
    const int result = EditEventSheet(owner, record);
    // The old times are noted after the sheet has run, since the user may have moved the event;
    // StoreEventFromRecord needs them to find the one to replace.
    if (existing) {
      record.previousStart = event->Start();
      record.previousEnd = event->End();
    }
    return result;
  });
}

int StoreEventFromRecord(CalendarEventRecord& record, int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    std::unique_ptr<SlotEvent> old;
    // With an id and the former times the event is looked up by those, so it is found even when
    // slot and index no longer point to it; otherwise the place decides.
    if ((record.previousStart || record.previousEnd) && record.idWord0 && record.idWord1)
      io.FindEventCopyById(&old, EventId(record.idWord0, record.idWord1), record.previousStart, record.previousEnd);
    else
      io.GetEventCopyAt(&old, slot, index);
    std::unique_ptr<SlotEvent> event;
    RecordToEvent(record, &event, old.get());
    // An occurrence edited on its own keeps its tie to the series through the series mark, while
    // the repeat mark is cleared on whatever is stored.
    if (old && (old->IsRepeatOccurrence() || old->IsSeries())) event->SetSeriesMark(true);
    event->SetRepeatMark(false);
    return io.ReplaceEvent(std::move(event), old.get());
  });
}

int IsLockedEventAt(int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    auto e = CopyAt(io, slot, index);
    return e ? e->IsLocked() : 0;
  });
}
int IsRepeatOccurrenceAt(int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    auto e = CopyAt(io, slot, index);
    return e ? e->IsRepeatOccurrence() : 0;
  });
}
int IsSeriesEventAt(int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    auto e = CopyAt(io, slot, index);
    return e ? e->IsSeries() : 0;
  });
}
int HasSubjectAt(int slot, int index) {
  // Answers 0 only for an event that is there with an empty subject; no event and no engine both
  // count as 1.
  return WithEngine(1, [&](OneDayEventIO& io) {
    auto e = CopyAt(io, slot, index);
    return !e || !e->Subject().empty() ? 1 : 0;
  });
}
int CanPlaceSlotRange(int firstSlot, int lastSlot) {
  return WithEngine(1, [&](OneDayEventIO& io) {
    // The day has 96 quarter-hour slots, 0 to 95, and the range is cut to them: -2 to 3 tests 0 to
    // 3. A range wholly outside tests nothing and answers 1, as does a missing engine.
    for (int s = std::max(firstSlot, 0); s <= std::min(lastSlot, 95); ++s) {
      const DaySlot* slot = io.LocalDay().SlotAt(s);
      if (slot && slot->IsFull()) return 0;
    }
    return 1;
  });
}
int FindEventById(std::uint32_t word0, std::uint32_t word1, int* slot, int* index) {
  *slot = *index = -1;
  // Slot and index are -1 already, so they are defined even without an engine; a failed search
  // sets them again in case it touched them.
  return WithEngine(0, [&](OneDayEventIO& io) {
    if (io.LocalDay().FindById(EventId(word0, word1), slot, index)) return 1;
    *slot = *index = -1;
    return 0;
  });
}
int GetEventIdAt(std::uint32_t* word0, std::uint32_t* word1, int slot, int index) {
  return WithEngine(0, [&](OneDayEventIO& io) {
    auto e = CopyAt(io, slot, index);
    // On 0 neither word is written, so the caller's values stay as they were.
    if (!e || !e->body) return 0;
    *word0 = e->GetId().word0;
    *word1 = e->GetId().word1;
    return 1;
  });
}
