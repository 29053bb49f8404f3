// The notes book's look-for box: a subject typed there and Enter finds the current folder's
// notes whose subject holds it (made on or before today), shows the first and lists the first
// 20 subjects in the box's drop-down (choosing one shows it) and all in the floating Notepad. The box's keys also step through the list, the pages and the folders.
#pragma once

#include "platform/win/Windows.h"

#include <cstddef>

namespace notes {

inline constexpr int kLookForEditId = 1001;
inline constexpr int kLookForTextLimit = 47;
inline constexpr std::size_t kLookForListed = 20;

// The label and the box (a drop-down combo) as children of the book; the edit inside the box,
// which the keys reach and which is subclassed, or null.
HWND CreateNoteLookFor(HWND book);
HWND NoteLookForEdit();
HWND NoteLookForCombo();
// The label's width in pixels (the book lays the strip out).
HWND NoteLookForLabel();
// Enter in the box: 1 when notes were found.
int LookForNotes(HWND edit);
LRESULT CALLBACK NoteLookForWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace notes
