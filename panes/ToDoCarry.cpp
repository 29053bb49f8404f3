/*
 * Moves open to-do fields out of a year's lists into free rows of a target, either one day's list
 * or the lists of a later year. Both moves unpack the lists into 96 fields each, take fields out
 * of the sources and into the target in memory, and then save. The target is saved and compared
 * with what the store reads back; the shortened sources follow once that matches. A row is free
 * when its field has no text, and one cursor per move runs forward through the target, so the
 * to-dos keep their order.
 */
#include "panes/ToDoCarry.h"

#include "calendar/rules/CalendarDates.h"
#include "panes/DayFieldOrder.h"
#include "panes/OpenEntryMoves.h"
#include "panes/ToDoYear.h"
#include "store/CalItem.h"
#include "store/SlotRanges.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <vector>

namespace panes {

namespace {

using Fields = std::vector<std::string>;
const std::string kEmpty(1, '\t');

// Pads to 96 fields so that a row number can index the result directly; rows the store did not
// return count as empty.
Fields FieldsOf(const store::DayBlocks& blocks) {
  Fields fields = store::DayFields(blocks);
  fields.resize(96, kEmpty);
  return fields;
}

// A to-do is due when it is open and its first date is not after `now`. The field's closing tab is
// taken off before parsing. A first date of 0x7FFFFFFF never counts as due, so such a to-do stays
// in its list.
bool IsDue(const std::string& field, TimeValue now) {
  if (!FieldIsOpen(field, store::kToDoKind)) return false;
  std::string_view body(field);
  if (!body.empty() && body.back() == '\t') body.remove_suffix(1);
  store::CalItem item;
  store::ParseItemField(item, body, store::kRecordWords | store::kRecordText1);
  const TimeValue first = store::ItemFirstDate(item);
  return first != 0x7FFFFFFF && cal::CompareDates(now, first) >= 0;
}

// Works on a copy; the caller empties the source field itself after storing the result.
std::string MovedField(const std::string& field, int targetKind) {
  std::string moved = field;
  store::ConvertSlotField(moved, store::kToDoKind, targetKind, 0);
  return RestampedField(moved, targetKind);
}

// Writes the year's lists and reads them back: 1 when the store holds exactly them.
int WriteYearChecked(const std::string& basePath, int yearKey, const ToDoYearLists& lists) {
  // An answer that is neither 1 nor negative is a failure too and becomes kStoreFileError, so the
  // caller has an error code to pass on.
  int r = WriteToDoYear(basePath, yearKey, lists);
  if (r != 1) return r < 0 ? r : store::kStoreFileError;
  ToDoYearLists check;
  r = ReadToDoYear(basePath, yearKey, check);
  if (r != 1) return r < 0 ? r : store::kStoreFileError;
  // The texts of each list are compared as well, so a write that reported success but stored
  // something else is still noticed.
  for (int k = 0; k < kToDoLists; ++k)
    if (store::JoinDayText(check[static_cast<std::size_t>(k)], store::kToDoKind) !=
        store::JoinDayText(lists[static_cast<std::size_t>(k)], store::kToDoKind))
      return store::kStoreFileError;
  return 1;
}

}  // namespace

ToDoMoveResult MoveDueToDosToDayList(const std::string& basePath, int yearKey, TimeValue day, TimeValue now) {
  ToDoMoveResult result;
  ToDoYearLists lists;
  int r = ReadToDoYear(basePath, yearKey, lists);
  store::DayBlocks target;
  if (r >= 0) r = store::ReadDayRecord(basePath, day, target, store::kDayListKind, true, true);
  if (r < 0) {
    result.error = r;
    return result;
  }
  Fields targetFields = FieldsOf(target);
  // j runs on across all five lists and never goes back. With day rows 0 and 2 taken, the due
  // to-dos go to rows 1, 3, 4 and so on.
  int j = 0;
  for (store::DayBlocks& list : lists) {
    Fields fields = FieldsOf(list);
    bool changed = false;
    for (std::string& field : fields) {
      if (!IsDue(field, now)) continue;
      while (j < 96 && FieldHasText(targetFields[static_cast<std::size_t>(j)], store::kDayListKind)) ++j;
      if (j >= 96) {
        // The break leaves the loop over this list's fields, so rows already moved out of it are
        // still stored below. Later lists stop at their first due row, because j stays at 96.
        result.overflow = true;
        break;
      }
      targetFields[static_cast<std::size_t>(j)] = MovedField(field, store::kDayListKind);
      field = kEmpty;
      changed = true;
      ++result.moved;
    }
    if (changed) store::SetDayFields(list, fields);
  }
  // Nothing is written when nothing moved; `overflow` may still be set if the day was full from
  // the start.
  if (result.moved == 0) return result;
  // The day first, checked; only then are the lists emptied.
  store::SetDayFields(target, targetFields);
  r = store::WriteDayRecord(basePath, day, target, true, store::kDayListKind);
  store::DayBlocks check;
  if (r == 1) r = store::ReadDayRecord(basePath, day, check, store::kDayListKind, true, true);
  if (r != 1 || store::JoinDayText(check, store::kDayListKind) != store::JoinDayText(target, store::kDayListKind)) {
    result.error = r < 0 ? r : store::kStoreFileError;
    // The lists were shortened in memory alone, so the stored to-dos are still in place and the
    // count goes back to 0.
    result.moved = 0;
    return result;
  }
  r = WriteToDoYear(basePath, yearKey, lists);
  // The day already holds the to-dos here, so `moved` keeps its count even when this write fails.
  if (r != 1) result.error = r < 0 ? r : store::kStoreFileError;
  return result;
}

ToDoMoveResult CarryToDosIntoYear(const std::string& basePath, int fromYear, int toYear) {
  ToDoMoveResult result;
  if (fromYear >= toYear) return result;
  ToDoYearLists target;
  int r = ReadToDoYear(basePath, toYear, target);
  if (r < 0) {
    result.error = r;
    return result;
  }
  std::vector<Fields> targetFields;
  for (const store::DayBlocks& list : target) targetFields.push_back(FieldsOf(list));
  // Keeps a year's shortened lists in memory until the target year has been saved and checked.
  struct SourceYear {
    int year;
    ToDoYearLists lists;
  };
  std::vector<SourceYear> sources;
  // List k and row i are one cursor over the whole target year, shared by all source years. After
  // row 95 of list 0 it goes on at row 0 of list 1; k reaching kToDoLists means the year is full.
  int k = 0, i = 0;
  for (int y = fromYear; y < toYear && !result.overflow; ++y) {
    SourceYear source{y, {}};
    if (ReadToDoYear(basePath, y, source.lists) < 0) continue;  // an unreadable year is skipped
    bool yearChanged = false;
    for (store::DayBlocks& list : source.lists) {
      Fields fields = FieldsOf(list);
      bool changed = false;
      for (std::string& field : fields) {
        if (!FieldIsOpen(field, store::kToDoKind)) continue;
        while (k < kToDoLists &&
               FieldHasText(targetFields[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)], store::kToDoKind)) {
          if (++i == 96) {
            i = 0;
            ++k;
          }
        }
        if (k >= kToDoLists) {
          result.overflow = true;
          break;
        }
        targetFields[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = MovedField(field, store::kToDoKind);
        field = kEmpty;
        changed = true;
        ++result.moved;
      }
      if (changed) {
        store::SetDayFields(list, fields);
        yearChanged = true;
      }
      // Overflow has to end three loops: fields, lists and years. The current year is still added
      // to `sources` below, so what was already taken from it is saved.
      if (result.overflow) break;
    }
    if (yearChanged) sources.push_back(std::move(source));
  }
  if (result.moved == 0) return result;
  for (int l = 0; l < kToDoLists; ++l)
    store::SetDayFields(target[static_cast<std::size_t>(l)], targetFields[static_cast<std::size_t>(l)]);
  // This year's lists first, checked; only then are the earlier years emptied.
  r = WriteYearChecked(basePath, toYear, target);
  if (r != 1) {
    result.error = r;
    result.moved = 0;
    return result;
  }
  for (const SourceYear& source : sources) {
    r = WriteToDoYear(basePath, source.year, source.lists);
    // Keeps the first error but goes on, so one year that fails does not stop the others from
    // being emptied.
    if (r != 1 && result.error == 0) result.error = r < 0 ? r : store::kStoreFileError;
  }
  return result;
}

}  // namespace panes
