/*
 * Moves entries that have a text and are not done from one day, or from a run of days, into the
 * empty slots of a target day. MoveOpenEntries changes fields in memory, writes the target, reads
 * it back and only then writes the emptied source days, so a failed source write leaves an entry
 * in both days, not in neither. CarryOpenEntriesForward adds an immediate save when no changes
 * were waiting beforehand.
 */
#include "panes/OpenEntryMoves.h"

#include "calendar/rules/CalendarDates.h"
#include "panes/DayFieldOrder.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/PlannerDates.h"
#include "store/SlotRanges.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace panes {

namespace {

constexpr int kSlots = 96;
constexpr int kSlotsPerBlock = 12;

// The slots worth looking at when carrying: up to the end of the last block holding an entry.
int CarriedCount(const std::vector<std::string>& fields, int first, int count) {
  // Goes back in blocks of 12, taking a field of at most one byte as empty, since that is a bare
  // TAB. With the last entry in slot 14, end stops at 24.
  int end = kSlots;
  while (end > 0) {
    bool any = false;
    for (int s = end - kSlotsPerBlock; s < end; ++s)
      if (fields[static_cast<std::size_t>(s)].size() > 1) any = true;
    if (any) break;
    end -= kSlotsPerBlock;
  }
  // A first slot behind that end gives 0, so nothing is looked at.
  return std::min(count, std::max(0, end - first));
}


struct SourceDay {
  TimeValue date = 0;
  store::DayBlocks blocks;
};

}  // namespace

// Any kind other than calls is read as a day list item. An empty field, or one with a TAB alone,
// is not open.
bool FieldIsOpen(const std::string& field, int kind) {
  std::string_view body(field);
  if (!body.empty() && body.back() == '\t') body.remove_suffix(1);
  if (body.empty()) return false;
  if (kind == store::kCallsKind) {
    store::CallSlotRecord call;
    store::ParseCallField(call, body, store::kRecordWords | store::kRecordText1);
    return !call.text1.empty() && !(call.words[5] & store::kCallDoneFlag);
  }
  store::CalItem item;
  store::ParseItemField(item, body, store::kRecordWords | store::kRecordText1);
  return !item.text1.empty() && !(item.words[5] & store::kItemDone);
}

// Renews the time of last change of a moved entry: the store stamps a field rewritten by value.
std::string RestampedField(const std::string& field, int kind) {
  std::string_view body(field);
  if (!body.empty() && body.back() == '\t') body.remove_suffix(1);
  // The entry is written into slot 0 of a scratch day and its field taken back from there, so no
  // stored day is touched.
  store::DayBlocks one;
  store::ClearDayRecord(one, kind);
  // Unlike the test in FieldIsOpen, the second text is included, because what is not parsed here
  // would be missing from the moved entry.
  constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
  if (kind == store::kCallsKind) {
    store::CallSlotRecord call;
    store::ParseCallField(call, body, kAll);
    store::WriteSlotRecord(call, 0, one, kAll);
  } else {
    store::CalItem item;
    store::ParseItemField(item, body, kAll);
    store::PutCalItem(item, 0, one, kAll, false);
  }
  return store::DayFields(one)[0];
}

OpenEntryMoveResult MoveOpenEntries(const OpenEntryMove& move, const std::function<void()>& targetFull) {
  OpenEntryMoveResult result;
  if (move.kind != store::kCallsKind && move.kind != store::kDayListKind) return result;
  if (cal::CompareDates(move.sourceDate, move.targetDate) == 0) return result;
  if (move.firstSlot < 0 || move.firstSlot >= kSlots || move.count <= 0) return result;

  store::DayBlocks target;
  int r = store::ReadDayRecord(move.basePath, move.targetDate, target, move.kind, true, true);
  // Only a negative answer stops the move here, whereas a source day below is used only when its
  // read answers 1.
  if (r < 0) {
    result.error = r;
    return result;
  }
  std::vector<std::string> targetFields = store::DayFields(target);
  std::vector<SourceDay> changed;
  // Kept across all source days: the search for a free slot goes on from the last one filled, so
  // moved entries keep their order by day and slot.
  int j = 0;
  TimeValue day = move.sourceDate;
  for (;;) {
    SourceDay source;
    source.date = day;
    if (store::ReadDayRecord(move.basePath, day, source.blocks, move.kind, true, true) == 1) {
      std::vector<std::string> fields = store::DayFields(source.blocks);
      const int count = move.carry ? CarriedCount(fields, move.firstSlot, move.count)
                                   : std::min(move.count, kSlots - move.firstSlot);
      bool dayChanged = false;
      for (int s = move.firstSlot; s < move.firstSlot + count; ++s) {
        std::string& field = fields[static_cast<std::size_t>(s)];
        if (!FieldIsOpen(field, move.kind)) continue;
        while (j < kSlots && FieldHasText(targetFields[static_cast<std::size_t>(j)], move.kind)) ++j;
        if (j >= kSlots) {
          // The break leaves this day only. When carrying, later days are still read, and each
          // that has an open entry counts and reports once more.
          ++result.fullDays;
          if (targetFull) targetFull();
          break;
        }
        targetFields[static_cast<std::size_t>(j)] = RestampedField(field, move.kind);
        // The slot is emptied in place, so the other entries of the source day keep their slots.
        field.assign(1, '\t');
        dayChanged = true;
        ++result.moved;
      }
      if (dayChanged) {
        store::SetDayFields(source.blocks, fields);
        changed.push_back(std::move(source));
      }
    }
    if (!move.carry) break;
    day = store::AddDaysToTime(day, 1);
    // From the 3rd to the 6th the days 3, 4 and 5 are read. A source later than the target is read
    // for one day only.
    if (cal::CompareDates(day, move.targetDate) >= 0) break;
  }
  // Nothing is written in this case, though fullDays may already be counted.
  if (result.moved == 0) return result;

  // The target first, checked by reading it back; only then are the sources emptied.
  store::SetDayFields(target, targetFields);
  r = store::WriteDayRecord(move.basePath, move.targetDate, target, true, move.kind);
  store::DayBlocks check;
  if (r == 1) r = store::ReadDayRecord(move.basePath, move.targetDate, check, move.kind, true, true);
  // A write that reports success but reads back with other text is also an error. The sources are
  // still unwritten then, so moved returns to 0.
  if (r != 1 || store::JoinDayText(check, move.kind) != store::JoinDayText(target, move.kind)) {
    result.error = r < 0 ? r : store::kStoreFileError;
    result.moved = 0;
    return result;
  }
  for (const SourceDay& source : changed) {
    r = store::WriteDayRecord(move.basePath, source.date, source.blocks, true, move.kind);
    // The first error is kept and the remaining days are still written, as their entries already
    // stand in the target.
    if (r != 1 && result.error == 0) result.error = r < 0 ? r : store::kStoreFileError;
  }
  return result;
}

}  // namespace panes

#include "store/StoreFile.h"
#include "store/StoreIo.h"
#include "store/StoreSave.h"

namespace panes {

// Changes are waiting when the journal file has any content; a failure to form its name answers
// false.
bool StoreHoldsUnsavedChanges(const std::string& basePath, int kind) {
  std::string journal;
  if (!store::StoreFileNames(nullptr, &journal, basePath, kind)) return false;
  return store::StoreFileSize(journal) > 0;
}

bool AnyDayStoreHoldsChanges(const std::string& basePath) {
  for (int kind : {store::kScheduleKind, store::kCallsKind, store::kDayListKind, store::kToDoKind})
    if (StoreHoldsUnsavedChanges(basePath, kind)) return true;
  return false;
}

CarryResult CarryOpenEntriesForward(const OpenEntryMove& move, bool saveAtOnce,
                                    const std::function<void()>& targetFull) {
  CarryResult result;
  // Asked before the move, so that the answer tells only of changes that were already there.
  const bool hadChanges = StoreHoldsUnsavedChanges(move.basePath, move.kind);
  result.move = MoveOpenEntries(move, targetFull);
  // Earlier waiting changes prevent the save, because SaveStoreFiles is given the whole store of
  // this kind and not just the moved entries.
  if (result.move.moved > 0 && result.move.error == 0 && saveAtOnce && !hadChanges)
    result.saved = store::SaveStoreFiles(move.basePath, move.basePath, move.kind) == 1;
  return result;
}

}  // namespace panes
