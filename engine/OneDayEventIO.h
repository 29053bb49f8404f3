// The engine object: the stored UTC days around the day on show, the local day built from them,
// every change of an event against both, and the operations that can be undone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/DayRecordCodec.h"
#include "engine/DaySlotTable.h"
#include "store/OpenStore.h"
#include "store/StoreIo.h"

// Kinds of recorded operations.
enum QEventOp : int {
  kOpDragStart = 1,
  kOpDrop = 2,
  kOpCut = 3,
  kOpCopy = 4,
  kOpPaste = 5,
  kOpDeleteOnUndo = 6,
  kOpStoreOnUndo = 7,
  kOpDelete = 8,
  kOpEmptyDrag = 9,
  kOpGroupBegin = 10,
  kOpGroupEnd = 11,
};

// Operation states of the engine.
enum EngineState : int { kIdle = 0, kDragging = 1, kDropping = 2, kCutting = 3, kCopying = 4, kPasting = 5, kUndoing = 7 };

struct QEventOperation {
  QEventOperation(const SlotEvent* event, QEventOp kind);
  std::unique_ptr<SlotEvent> event;  // an exact copy, or an empty event for group markers
  QEventOp kind;
};

class EventOpList {
 public:
  void Push(std::unique_ptr<QEventOperation> op);
  std::unique_ptr<QEventOperation> Pop();
  // From the last operation back: one of `kind`, passing at most groups - 1 group begins.
  int FindRecent(const QEventOperation** op, QEventOp kind, int groups) const;
  std::size_t Count() const { return ops_.size(); }
  const QEventOperation* At(std::size_t i) const { return ops_[i].get(); }
  const QEventOperation* Last() const { return ops_.empty() ? nullptr : ops_.back().get(); }
  int depthLimit = 100;

 private:
  std::vector<std::unique_ptr<QEventOperation>> ops_;
};

class OneDayEventIO {
 public:
  OneDayEventIO();
  ~OneDayEventIO();

  // ---- day and files ----
  void SetDay(TimeValue time);
  TimeValue DayTime() const;
  TimeValue LocalDayStart() const { return midnight_ - 15; }
  // The schedule's files for the operations to come (not owned), or none: each operation then
  // opens the calendar at the base path for itself.
  void SetFiles(store::StoreIo* data, store::StoreIo* journal);
  void SetBasePath(std::string basePath) { basePath_ = std::move(basePath); }
  const std::string& BasePath() const { return basePath_; }
  int OpenStoreFiles();
  void CloseStoreFiles();
  int CheckStoreFile();
  int LoadStoredDay(TimeValue time, std::unique_ptr<OneDayEvent>* day);
  // Every modified stored day: 1, or the first failure's store code (those days stay modified).
  int StoreModifiedDays();
  // 1 (also for no day or an unmodified one), -2 file error, -99 not enough space; the day
  // stays modified unless its record reached the journal.
  int SaveStoredDay(OneDayEvent* day);
  void MakeEmptyDays(TimeValue time);
  int ReadLocalDay(DayTextBlocks& blocks, TimeValue time);
  int BuildLocalDay(TimeValue time);
  int WriteLocalDayText(DayTextBlocks& blocks);

  // ---- events ----
  int GetEventCopyAt(std::unique_ptr<SlotEvent>* event, int slot, int index) const;
  // `replacing` names an event that gives up its place to this one.
  int CanPlaceEvent(const SlotEvent& event, int* firstFull = nullptr, const EventId* replacing = nullptr);
  int AddEventToDays(std::unique_ptr<SlotEvent> event, int* firstFull = nullptr);
  int StoreEventInDay(std::unique_ptr<SlotEvent>& event);
  // New events of one stored day (the first one's) placed and stored with one read and one write
  // of the day; an event of another day, or of a day the engine holds or shows, goes through
  // AddEventToDays. results[i] is what AddEventToDays would give for events[i].
  void AddEventsToStoredDay(std::vector<std::unique_ptr<SlotEvent>>& events, std::vector<int>& results);
  int TakeOutOfStoredDay(std::unique_ptr<SlotEvent>* event, const EventId& id, TimeValue time);
  int DeleteEvent(const SlotEvent& event);
  int ReplaceEvent(std::unique_ptr<SlotEvent> newEvent, const SlotEvent* oldEvent);
  int FindEventCopyById(std::unique_ptr<SlotEvent>* event, const EventId& id, TimeValue first, TimeValue last);
  int RemoveSeriesOccurrence(std::uint32_t seriesValue);
  int ClearRange(TimeValue first, TimeValue last);
  std::unique_ptr<SlotEvent> MakeDefaultEvent(int firstSlot, int lastSlot) const;

  // ---- operations and undo ----
  void BeginGroup();
  void EndGroup();
  void PushEventOp(const SlotEvent* event, QEventOp kind);
  int DragStart(DayTextBlocks& blocks, int slot, int index);
  int DropEvent(DayTextBlocks& blocks, int slot);
  int Cut(DayTextBlocks& blocks, int slot, int index);
  int Copy(int slot, int index);
  int Paste(DayTextBlocks& blocks, int slot);
  int PasteOneEvent(const SlotEvent* event, int slot);
  void SetPasteList(std::vector<std::unique_ptr<SlotEvent>> events);
  int GetPreDragData(DayTextBlocks& blocks, int* slot, int* index);
  int Undo(DayTextBlocks& blocks);

  const LocalDayEvent& LocalDay() const { return *local_; }
  const StoredDayList& Days() const { return days_; }
  // A run of local days read one after another (printing) keeps the stored days it loaded, so
  // the next day's build uses the three it shares with this one again. Only for a reader whose
  // files do not change meanwhile.
  void ReuseStoredDays(bool reuse) { reuseStoredDays_ = reuse; }
  const EventOpList& Operations() const { return ops_; }
  int State() const { return state_; }
  void SetState(int state) { state_ = state; }
  std::size_t PasteCount() const { return paste_.size(); }

 private:
  // Runs `work` on the stored day of `time`: the loaded one, or one loaded from the files
  // (opened for the while), changed, stored and dropped. Its result, or the store's error.
  template <typename F>
  int WithStoredDay(TimeValue time, F work);
  void SetEventToSlot(SlotEvent& event, int slot) const;
  // The open store whose files the engine works on, when they are one's: its cached index
  // serves the lookups and learns of the appends.
  store::OpenStore* CachedStore() const;

  StoredDayList days_;
  bool reuseStoredDays_ = false;
  std::unique_ptr<LocalDayEvent> local_;
  store::StoreIo* data_ = nullptr;
  store::StoreIo* journal_ = nullptr;
  std::shared_ptr<store::OpenStore> store_;  // the schedule's open store while the engine holds it
  std::string basePath_;
  TimeValue midnight_ = 0;  // 00:00:15 local time on the day on show
  int state_ = kIdle;
  EventOpList ops_;
  std::vector<std::unique_ptr<SlotEvent>> paste_;
};

// What the repeating-records file of the data folder is told of a deleted (newStart 0) or moved
// occurrence of a series, and of a series event deleted or moved on its own.
void NoteOccurrenceException(const EventId& id, TimeValue start, int deleted, TimeValue newStart);
void NoteSeriesEventException(const EventId& id, TimeValue newStart);
