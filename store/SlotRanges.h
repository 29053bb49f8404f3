// Clearing, deleting, inserting and copying runs of slots between the panes' day texts, also
// from one store's layout into another's. The to-do pane shows two lists at once as slots
// 0-191, so its insertions and deletions reach into the following lists of the year.
// Nothing here drops a filled field: an insertion that would push one past slot 95 (or past the
// year's last to-do list) is refused and changes nothing.
// A schedule day (kind 13001) is edited and written only through the slot engine, which ignores
// the text handed to the store's write; so deleting, inserting or copying into schedule text is
// refused with -3 and changes nothing. Clearing stays allowed: the schedule pane clears rows of
// the blocks it then pastes through the engine.
#pragma once

#include "store/DayRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace store {

// The argument record of a transfer, filled by the pane that starts it.
struct SlotTransferRecord {
  std::string basePath;    // the calendar, for reading and writing further to-do lists
  int sourceKind = 0;
  int targetKind = 0;
  int targetStart = 0;     // 0-95 (0-191 for the to-do store)
  int sourceStart = 0;     // 0-95 (0-191 for the to-do store)
  int entryPosition = 0;   // which of a schedule slot's entries (0-2) is taken
  int count = 0;           // 1-96
};

// Result of an insertion that would push a filled field out of the day or the lists.
inline constexpr int kSlotRangeWouldDrop = -4;

bool IsCallOrSchedule(int kind);
bool IsItemKind(int kind);
bool IsToDoKind(int kind);

// The 96 fields of a day (each with its TAB; a missing field is an empty one) and back.
std::vector<std::string> DayFields(const DayBlocks& blocks);
void SetDayFields(DayBlocks& blocks, const std::vector<std::string>& fields);

// Empties fields first..last (clamped to the day): 1, -3 when last < first.
int ClearSlotRange(int first, int last, DayBlocks& blocks, int kind);
// Removes fields first..last and pads the day's end with empty fields: 1, -3 when last < first.
int DeleteSlotRange(int first, int last, DayBlocks& blocks, int kind);
// The to-do deletion over slots 0-191 of the list of `key` and the next one; later lists of
// the year move up into the room made. 1, -3, or a read or write failure.
int DeleteSlotRangeAcrossDays(int first, int last, DayBlocks& list, DayBlocks& nextList,
                              const std::string& basePath, std::int32_t key);
// Inserts record.count source fields at record.targetStart: 1, -2/-3 for ranges out of bounds,
// 0 for a to-do range past the lists shown, -4 when a filled field would be pushed out.
int MoveSlotRange(const DayBlocks& source, const DayBlocks* source2, DayBlocks& target, DayBlocks* target2,
                  const SlotTransferRecord& record, std::int32_t key);
// Copies record.count source fields over the target fields from record.targetStart.
int CopySlotRange(const DayBlocks& source, const DayBlocks* source2, DayBlocks& target, DayBlocks* target2,
                  const SlotTransferRecord& record, std::int32_t key);
// Converts one field (with its TAB) from the source store's layout to the target's: 1, or 0
// for an entry position outside 0-2.
int ConvertSlotField(std::string& field, int sourceKind, int targetKind, int entryPosition);

}  // namespace store
