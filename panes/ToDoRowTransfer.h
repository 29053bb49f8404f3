// Rows of the to-do year moved as whole fields across list boundaries: the five lists form one
// run of 480 rows, so a removal moves every later row of the year up and an insertion moves
// them down. Before a change the journal place of each list is noted, and undo points the five
// lists back at those places.
#pragma once

#include "panes/PaneRowOperations.h"
#include "panes/ToDoYear.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace panes {

using ToDoYearNotes = std::array<RowJournalNote, kToDoLists>;
// Each list's pending journal record (or its list key with length 0 when it had none).
ToDoYearNotes NoteToDoYearJournal(const std::string& basePath, int yearKey);
// Points the five lists back at the noted records and reads them: 1, -3 when a list could not
// be pointed back, else the first failing read's answer.
int UndoToDoYearRows(const std::string& basePath, int yearKey, const ToDoYearNotes& notes, ToDoYearLists& lists);

// Fields first .. first + count - 1 of the source rows (a day, or two to-do lists as 192 rows)
// in the target's layout.
std::vector<std::string> TransferFields(const store::DayBlocks& source, const store::DayBlocks* source2,
                                        int sourceKind, int first, int count, int targetKind);

// Removes rows first .. first + count - 1 of the year; the later rows move up. 1, or -3 for a
// range outside the year.
int RemoveToDoYearRows(ToDoYearLists& lists, int first, int count);
// Inserts the fields at row `at`; the later rows move down. When a row with text would fall
// off the year's end the answer is -4 and nothing changes, unless `confirmDrop` answers true:
// then those rows are cleared first. 1, or -3 for a row outside the year.
int InsertToDoYearRows(ToDoYearLists& lists, int at, const std::vector<std::string>& fields,
                       const std::function<bool()>& confirmDrop = {});

}  // namespace panes
