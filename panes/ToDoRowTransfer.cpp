/*
 * Shifts rows of the to-do year by flattening its lists into one vector, erasing or inserting
 * there, and cutting the vector back into lists of 96. TransferFields prepares the rows for an
 * insertion from a day or a pair of lists. These changes happen in memory and saving is left to
 * the caller. For undo, NoteToDoYearJournal has to run before the changed lists are written, and
 * UndoToDoYearRows later takes its notes.
 */
#include "panes/ToDoRowTransfer.h"

#include "panes/DayFieldOrder.h"
#include "store/RecordFields.h"
#include "store/SlotRanges.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreUndo.h"

#include <algorithm>

namespace panes {

namespace {

const std::string kEmpty(1, store::kFieldEnd);

// Each list is padded to 96 fields before it is appended; a shorter one would pull the rows of all
// later lists out of place. Row r of the result is row r % 96 of list r / 96.
std::vector<std::string> YearFields(const ToDoYearLists& lists) {
  std::vector<std::string> year;
  year.reserve(kToDoRows);
  for (const store::DayBlocks& list : lists) {
    std::vector<std::string> fields = store::DayFields(list);
    fields.resize(96, kEmpty);
    year.insert(year.end(), fields.begin(), fields.end());
  }
  return year;
}

// `year` must hold at least kToDoRows fields, since the iterators are not checked; both callers
// resize it first.
void SetYearFields(ToDoYearLists& lists, const std::vector<std::string>& year) {
  for (int k = 0; k < kToDoLists; ++k) {
    const auto from = year.begin() + k * 96;
    store::SetDayFields(lists[static_cast<std::size_t>(k)], std::vector<std::string>(from, from + 96));
  }
}

}  // namespace

ToDoYearNotes NoteToDoYearJournal(const std::string& basePath, int yearKey) {
  ToDoYearNotes notes;
  for (int k = 0; k < kToDoLists; ++k)
    notes[static_cast<std::size_t>(k)] = NoteDayJournal(basePath, store::ToDoKey(yearKey, k), store::kToDoKind);
  return notes;
}

int UndoToDoYearRows(const std::string& basePath, int yearKey, const ToDoYearNotes& notes, ToDoYearLists& lists) {
  for (int k = 0; k < kToDoLists; ++k) {
    const RowJournalNote& note = notes[static_cast<std::size_t>(k)];
    const std::int32_t key = store::ToDoKey(yearKey, k);
    // With length 0 the note's offset is a list key and not a place in the journal, so 0 is passed
    // instead. A failure returns at once, before `lists` is read again.
    if (store::SetPendingDayRecord(basePath, key, note.length > 0 ? note.offset : 0, note.length, store::kToDoKind) != 1)
      return -3;
  }
  // The lists read again: a list without a noted record reads its saved record.
  return ReadToDoYear(basePath, yearKey, lists);
}

std::vector<std::string> TransferFields(const store::DayBlocks& source, const store::DayBlocks* source2,
                                        int sourceKind, int first, int count, int targetKind) {
  std::vector<std::string> all = store::DayFields(source);
  all.resize(96, kEmpty);
  // The second list is padded even when source2 is null, so rows 96-191 exist for a to-do source.
  // For other kinds source2 is ignored.
  if (sourceKind == store::kToDoKind) {
    std::vector<std::string> second = source2 ? store::DayFields(*source2) : std::vector<std::string>();
    second.resize(96, kEmpty);
    all.insert(all.end(), second.begin(), second.end());
  }
  std::vector<std::string> out;
  for (int i = first; i < first + count; ++i) {
    std::string field = i >= 0 && i < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(i)] : kEmpty;
    // Rows without text, or that cannot be converted, become empty fields rather than being left
    // out, so the rows after them keep their distance.
    if (!FieldHasText(field, sourceKind)) field = kEmpty;
    else if (!store::ConvertSlotField(field, sourceKind, targetKind, 0)) field = kEmpty;
    out.push_back(std::move(field));
  }
  return out;
}

int RemoveToDoYearRows(ToDoYearLists& lists, int first, int count) {
  if (first < 0 || count <= 0 || first + count > kToDoRows) return -3;
  std::vector<std::string> year = YearFields(lists);
  // Removing 4 rows from row 94 takes two rows from list 0 and two from list 1; the old row 98
  // becomes row 94, and four empty rows fill the end.
  year.erase(year.begin() + first, year.begin() + first + count);
  year.resize(kToDoRows, kEmpty);
  SetYearFields(lists, year);
  return 1;
}

int InsertToDoYearRows(ToDoYearLists& lists, int at, const std::vector<std::string>& fields,
                       const std::function<bool()>& confirmDrop) {
  if (at < 0 || at >= kToDoRows) return -3;
  std::vector<std::string> year = YearFields(lists);
  // Limits the insertion to the rows from `at` to the year's end: five fields at row 478 give n =
  // 2, and the first two go in.
  const int n = std::min(static_cast<int>(fields.size()), kToDoRows - at);
  // The rows that fall off the year's end.
  const bool losesText = std::any_of(year.end() - n, year.end(),
                                     [](const std::string& f) { return FieldHasText(f, store::kToDoKind); });
  // Without a confirmDrop function the answer counts as no. The question comes before any change,
  // so a refusal leaves the lists as they were.
  if (losesText && !(confirmDrop && confirmDrop())) return store::kSlotRangeWouldDrop;
  year.insert(year.begin() + at, fields.begin(), fields.begin() + n);
  year.resize(kToDoRows);
  SetYearFields(lists, year);
  return 1;
}

}  // namespace panes
