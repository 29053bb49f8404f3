// Row operations of the calls log and the day list on the pane's loaded day, each noting the
// day's journal record as it was before, so that undo can point the day back at it.
#pragma once

#include "store/DayRecord.h"
#include "store/SlotRanges.h"

#include <cstdint>
#include <functional>
#include <string>

namespace panes {

// The day's pending journal record before a change (offset and length), or the date with
// length 0 when the day had none (undo then reads the saved record).
struct RowJournalNote {
  std::int32_t offset = 0;
  std::int32_t length = 0;
};
RowJournalNote NoteDayJournal(const std::string& basePath, TimeValue date, int kind);

// Removes rows first .. first + count - 1 and moves the later ones up: the store's answer.
int RemoveDayRows(store::DayBlocks& blocks, int kind, int first, int count);
// Inserts the record's rows at its target slot. When that would push filled rows past the
// day's end the store refuses (-4); when `confirmDrop` then answers true (question 13063) the
// rows that will fall off are cleared first and the insert done. The store's answer.
int InsertDayRows(const store::DayBlocks& source, const store::DayBlocks* source2, store::DayBlocks& target,
                  const store::SlotTransferRecord& record, const std::function<bool()>& confirmDrop = {});
// Points the day back at the noted record and reads it into the blocks: 1, -3 when the day
// could not be pointed back, else the reader's answer.
int UndoDayRows(const std::string& basePath, TimeValue date, const RowJournalNote& note, store::DayBlocks& blocks,
                int kind);

}  // namespace panes
