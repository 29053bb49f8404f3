// The two books are windows of one class: the kind given in the style at creation picks the
// card book or the notebook. The card book's procedure is this module's own; the notebook plugs
// its procedure in when it registers its classes, so that the class serves both.
#pragma once

#include "platform/win/Windows.h"

namespace card {

// Style bits of a book window (the low word of a style is the class's own).
inline constexpr DWORD kBookKindCard = 0x100;
inline constexpr DWORD kBookKindNotepad = 0x400;
inline constexpr DWORD kBookLookupCombo = 0x40;
inline constexpr DWORD kBookSlider = 0x1000;
inline constexpr int kNoteBookChildId = 1200;

// The notebook's window procedure, taken for every book window created with kBookKindNotepad.
void SetNoteBookProcedure(WNDPROC procedure);
// The procedure of a book created as a notebook; null for a card book (or before the notebook
// plugged its procedure in).
WNDPROC NoteBookProcedureOf(HWND book);
// Creates a notebook: a hidden book window of the book class (notepad kind with a look-up
// combo, child id 1200) over the parent's client area. Null when the classes or the window
// cannot be made, or when no notebook procedure is plugged in.
HWND CreateNoteBookOfClass(HINSTANCE instance, HWND parent);
// What the book's tab strip is built from: bit 0 card book, bit 1 a book without tabs of its
// own, bit 2 notebook.
int BookTabKindBits(HWND book);

}  // namespace card
