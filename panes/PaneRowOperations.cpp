/*
 * Removes, inserts and restores rows in loaded day blocks through the store's slot functions; the
 * journal note has to be taken before a change, since undo later points the day back at it.
 */
#include "panes/PaneRowOperations.h"

#include "store/StoreUndo.h"

namespace panes {

RowJournalNote NoteDayJournal(const std::string& basePath, TimeValue date, int kind) {
  RowJournalNote note;
  std::int32_t length = 0;
  const std::int32_t offset = store::GetPendingDayEntry(basePath, date, length, kind);
  if (offset >= 0 && length > 0) {
    note.offset = offset;
    note.length = length;
  } else {
    // The date stands in for the offset here, because undo hands it to the reader together with
    // length 0.
    note.offset = date;
    note.length = 0;
  }
  return note;
}

int RemoveDayRows(store::DayBlocks& blocks, int kind, int first, int count) {
  if (count <= 0) return -3;
  return store::DeleteSlotRange(first, first + count - 1, blocks, kind);
}

int InsertDayRows(const store::DayBlocks& source, const store::DayBlocks* source2, store::DayBlocks& target,
                  const store::SlotTransferRecord& record, const std::function<bool()>& confirmDrop) {
  int r = store::MoveSlotRange(source, source2, target, nullptr, record, 0);
  if (r != store::kSlotRangeWouldDrop || !confirmDrop || !confirmDrop()) return r;
  constexpr int kSlots = 96;
  // The second try works on a copy, so the target keeps its rows if it fails too. With 3 rows to
  // insert, slots 93 to 95 are cleared.
  store::DayBlocks room = target;
  store::ClearSlotRange(kSlots - record.count, kSlots - 1, room, record.targetKind);
  r = store::MoveSlotRange(source, source2, room, nullptr, record, 0);
  if (r == 1) target = std::move(room);
  return r;
}

int UndoDayRows(const std::string& basePath, TimeValue date, const RowJournalNote& note, store::DayBlocks& blocks,
                int kind) {
  if (store::SetPendingDayRecord(basePath, date, note.length > 0 ? note.offset : 0, note.length, kind) != 1) return -3;
  return store::ReadDayRecordAt(basePath, note.offset, note.length, blocks, kind);
}

}  // namespace panes
