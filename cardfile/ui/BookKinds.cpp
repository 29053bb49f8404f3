/*
 * Tells notebooks from card books by a style bit and holds the window procedure that notebooks
 * use; SetNoteBookProcedure has to run before CreateNoteBookOfClass, which otherwise gives null.
 */
#include "cardfile/ui/BookKinds.h"

#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"

namespace card {

namespace {
WNDPROC g_noteBookProcedure = nullptr;

// A null window reads as having no style bits, so it is never taken for a notebook.
DWORD StyleOf(HWND book) { return book ? static_cast<DWORD>(GetWindowLongA(book, GWL_STYLE)) : 0; }
}  // namespace

void SetNoteBookProcedure(WNDPROC procedure) { g_noteBookProcedure = procedure; }

WNDPROC NoteBookProcedureOf(HWND book) {
  return (StyleOf(book) & kBookKindNotepad) ? g_noteBookProcedure : nullptr;
}

HWND CreateNoteBookOfClass(HINSTANCE instance, HWND parent) {
  if (!g_noteBookProcedure || !RegisterCardBookClasses(instance)) return nullptr;
  RECT rc{};
  GetClientRect(parent, &rc);
  return CreateWindowExA(0, CardString(kStrBookClass).c_str(), "",
                         WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | kBookKindNotepad | kBookLookupCombo, 0, 0,
                         rc.right, rc.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kNoteBookChildId)),
                         instance, nullptr);
}

int BookTabKindBits(HWND book) {
  if (!book) return 0;
  // The card book is recognised by its handle first, before the style bit is looked at.
  if (book == CardBookWindow()) return 1;
  return (StyleOf(book) & kBookKindNotepad) ? 4 : 2;
}

}  // namespace card
