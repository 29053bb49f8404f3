// The plain functions through which the calendar's code reaches the slot engine: the one engine
// object and the one home-zone object, reading and writing schedule days, the event operations
// and the queries on the local day. Every entry returns a 32-bit result and lets no exception out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CalendarEventRecord.h"
#include "engine/DayRecordCodec.h"
#include "engine/ScheduleEntry.h"
#include "store/StoreIo.h"

class OneDayEventIO;
class HomeTimeZone;


// The engine and zone objects (none before the first schedule read).
OneDayEventIO* SlotEngineObject();
HomeTimeZone* SlotEngineZone();

int SlotEngineCreate();
// Drops the engine and throws the stores' unsaved changes (journals) away with it.
int SlotEngineDestroy();
// Drops the engine only: what was written to the stores' journals stays for the calendar to save.
int SlotEngineRelease();
int ResetEngineForDate(TimeValue time);
int RefreshHomeZone();
void SetSyncAllowed(std::int32_t flag);
std::int32_t IsSyncAllowed();

// Reading and writing days on the schedule store's open files.
int EngineReadDay(store::StoreIo* data, store::StoreIo* journal, TimeValue time, DayTextBlocks& blocks);
int ReadDayForPrint(store::StoreIo* data, store::StoreIo* journal, TimeValue time, DayTextBlocks& blocks);
// Reads local days for a print run as ReadDayForPrint does, one after another: the stored days a
// day shares with the one read before are kept parsed while `generation` (what the store's files
// were when they were read) stays the same.
class PrintDayReader {
 public:
  PrintDayReader();
  ~PrintDayReader();
  PrintDayReader(const PrintDayReader&) = delete;
  PrintDayReader& operator=(const PrintDayReader&) = delete;
  int Read(store::StoreIo* data, store::StoreIo* journal, TimeValue time, DayTextBlocks& blocks,
           std::uint64_t generation);

 private:
  std::unique_ptr<OneDayEventIO> io_;
  std::uint64_t generation_ = 0;
};
// 1, or the store's error (-2, -99) when a changed day could not be journalled.
int WriteEngineDay(store::StoreIo* data, store::StoreIo* journal);
int RebuildLocalDay(TimeValue time);
// Writes the local day on show into the blocks. Always 0: callers refresh with it, they do not test it.
int GetEngineDayText(DayTextBlocks& blocks);
// Removes every event of the local days from first to last and has the repeating-records file
// of the data folder mark the series occurrences of those days deleted. The panes call it
// EnginePurgeRange.
int ClearEngineRange(const std::string& dataFolder, TimeValue first, TimeValue last);
int EnginePurgeRange(const std::string& dataFolder, TimeValue first, TimeValue last);
// Makes the planner store read and write the schedule's days through the engine.
void InstallScheduleDayEngine();

// Events.
int UpdateEvent_C(const ScheduleEntry& entry, TimeValue dayTime, int slot, int index);
int AddEventFromEntry(const ScheduleEntry& entry, TimeValue dayTime, int slot, int index);
int MakeNewEvent(const ScheduleEntry& entry, std::unique_ptr<SlotEvent>* event, const SlotEvent* model, TimeValue dayTime);
int GetEventLocalTimes(std::uint32_t* range, int slot, int index);
int EngineDragStart(DayTextBlocks& blocks, int slot, int index);
int EngineDrop(DayTextBlocks& blocks, int slot);
int EngineCut(DayTextBlocks& blocks, int slot, int index);
int EngineCopy(int slot, int index);
int EnginePaste(DayTextBlocks& blocks, int slot);
int EngineUndo(DayTextBlocks& blocks);
int MarkUndoBoundary();
// The local day with the dragged event at its start; its slot and position go into the drop
// record's source row and entry index.
struct PaneDropRecord;
int EngineDragPreview(DayTextBlocks& blocks, PaneDropRecord& drop);

// Rows of another list pane (a day record's slot fields) made events.
struct PaneDropRecord;
int MakeOneEvent(std::unique_ptr<SlotEvent>* event, std::string_view field, int slot, int index, int kind,
                 TimeValue dayTime);
int DropFromOtherPane(void* owner, DayTextBlocks& blocks, const std::string& dataFolder, const PaneDropRecord& drop);
// Rows of another pane (the source day, and for to-do rows the list after it, or null) become the
// engine's paste list; rows without text are left out. 1, or 0 when memory runs out.
int CopyRowsForPaste(void* owner, const DayTextBlocks& source, const DayTextBlocks* next, const PaneDropRecord& drop);

// Records of events.
int AddEventFromRecord(CalendarEventRecord& record);
// Many new one-off events (an import): each stored day read and written once for all of its
// events. results[i] is what AddEventFromRecord gives for records[i].
int AddEventsFromRecords(const std::vector<CalendarEventRecord*>& records, std::vector<int>& results);
int EditEventWithSheet(void* owner, CalendarEventRecord& record, int slot, int index);
int StoreEventFromRecord(CalendarEventRecord& record, int slot, int index);

// Queries on the local day.
int IsLockedEventAt(int slot, int index);
int IsRepeatOccurrenceAt(int slot, int index);
int IsSeriesEventAt(int slot, int index);
int HasSubjectAt(int slot, int index);
int CanPlaceSlotRange(int firstSlot, int lastSlot);
int FindEventById(std::uint32_t word0, std::uint32_t word1, int* slot, int* index);
int GetEventIdAt(std::uint32_t* word0, std::uint32_t* word1, int slot, int index);

// The default length of a new entry in minutes: the schedule's interval, which the schedule
// pane sets from its settings (15, 30, 45 or 60; anything else is refused with 0).
int ScheduleDefaultLength();
int SetScheduleDefaultLength(int minutes);
// The event property sheet (cancelled: 0, the record unchanged); the panes install the sheet.
int EditEventSheet(void* owner, CalendarEventRecord& record);
void SetEditEventSheetHook(std::function<int(void* owner, CalendarEventRecord& record)> hook);
