// The notebook's notes for output (printing reads them one by one into its own editors): the
// range of a folder row, of every note, of the search hits or of the list's selected rows, and
// one note of each kind read into two editors.
#pragma once

#include <cstdint>

#include "platform/win/Windows.h"

namespace notes {

// Selector 0 or more: the selector-th folder not deleted (start = its first note, count = its
// notes; a folder without notes: start = the note count, count 0). -1: every note; -2: the
// search hits; -3: the list's selected rows; other negatives 0 and 0. Always 1; null outs skipped.
int GetNoteRange(int selector, int* start, int* count);
// Reads note `index` into the editors: its creation time, or -1 when `markedOnly` and the note
// is not marked, or when it cannot be read.
std::int32_t LoadNoteForOutput(int index, bool markedOnly, HWND subject, HWND body);
// Search hit `hit` / selected row `row` into the editors: the creation time, or 0.
std::int32_t LoadSearchHitNote(int hit, HWND subject, HWND body);
std::int32_t LoadSelectedNote(int row, HWND subject, HWND body);

}  // namespace notes
