// The schedule's day feed: a page run opens it once, fetches a day through the slot engine (the
// day as the engine builds it, repeating entries included) and reads it either as a list of its
// entries or as the printed lines of a grid with the entries' blocks. The feed keeps its own
// entry scratch, line and block tables, so printing leaves the schedule pane's tables alone.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "calendar/rules/CalendarSettings.h"
#include "engine/DayRecordCodec.h"
#include "panes/rules/ScheduleLayout.h"
#include "panes/rules/ScheduleSlotField.h"
#include "print/feeds/FeedRows.h"
#include "store/StoreReadSession.h"

class PrintDayReader;

namespace print {

using SlotMask = std::array<int, 96>;

struct ScheduleDayFeed {
  DayTextBlocks blocks;
  std::vector<ScheduleEntryRef> entries;  // after FetchScheduleDay
  ScheduleLayout layout;                   // lines and blocks after the line fetches
  ScheduleSlotEntries scratch;
  store::StoreReadSession session;  // the store's files and index for the run
  std::array<std::string, 96> slotTimes;  // the line rows' slot times, made once in a run
  std::shared_ptr<PrintDayReader> reader;  // keeps the stored days consecutive days share
  bool open = false;
  bool lineTable = false;  // the list is the line table
  int count = 0;
  cal::ScheduleSettings settings;  // grid start and end, interval, time style; writers may change them
};

// Opens the schedule store of the calendar at basePath for a run of reads: 1, or 0 when the
// path names no store. A data file that does not open reads as days without entries; a page
// that holds a pass on the feed's session looks at the files once for all its reads.
int OpenScheduleFeed(const std::string& basePath, ScheduleDayFeed& feed, const cal::ScheduleSettings& settings);
void CloseScheduleFeed(ScheduleDayFeed& feed);

// Reads the local day into the feed and lists its entries: 1, or 0 (count 0) when the slot
// engine has not been made.
int FetchScheduleDay(TimeValue day, ScheduleDayFeed& feed, bool allSlots);
// Reads the day and builds the printed lines: every interval slot between the grid's start and
// end, and any slot holding an entry (with openOnly, an entry not done); the blocks are laid
// out over them. 1 read; 0 not (with allSlots the lines are still built from an empty day).
int FetchScheduleLines(TimeValue day, ScheduleDayFeed& feed, bool allSlots, bool openOnly);
// Reads the day and builds a line for every masked slot of the grid; the entries of unmasked
// slots are folded into printed ones first. 1 read; 0 not.
int FetchScheduleMaskedLines(TimeValue day, ScheduleDayFeed& feed, bool allSlots, const SlotMask& mask);
// Moves the entries of unmasked slots into printed ones: each goes to the last masked slot at
// or before its own, or to the first masked slot when none lies before it; an entry finding no
// free place there takes the next printed slot with room. 1, or -1 when a slot cannot be read.
int FoldScheduleDayToMask(ScheduleDayFeed& feed, const SlotMask& mask);
// The highest n from slot down to 0 with mask[n] set; 0 when there is none or slot > 96.
int LastMaskedSlot(const SlotMask& mask, int slot);

// Item n of the entry list into a row: 1 when flags or extras were asked and the slot was read.
int DecodeScheduleRow(SchedulePrintRow& row, int n, ScheduleDayFeed& feed, int parts);
// Line n of the line table into three rows, one per column of the line's blocks: 1; 0 for n
// outside the table or a block in a fourth column.
int DecodeScheduleLineRows(std::array<SchedulePrintRow, 3>& rows, int n, ScheduleDayFeed& feed, int parts);

}  // namespace print
