/*
 * Creates the pane container of each book window and carries the kind of the shown pane between
 * that container and the window layout block. Entering a view goes through CompanionPaneKind,
 * which resolves the window to its book and sends the saved kind to the container as a WM_COMMAND.
 * Saving goes the other way and asks the container which kind it shows. The kind itself is not
 * held here, so the two can differ until a save.
 */
#include "frame/CompanionPanes.h"

#include "calendar/PaneContainer.h"
#include "cardfile/ui/BookListPane.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardListSelection.h"
#include "frame/FrameState.h"
#include "frame/WindowLayout.h"
#include "notes/ui/NotesBookWindow.h"

namespace frame {

namespace {

// The range test relies on the schedule having the lowest kind and the card names the highest.
bool IsPaneKind(int kind) { return kind >= kCompanionSchedule && kind <= kCompanionBookList; }

// The book window behind a window: a book itself, or the view page that holds it.
HWND BookOf(HWND window) {
  const FrameState& f = Frame();
  HWND card = card::CardBookWindow(), notes = notes::NoteBookWindow();
  if (!window) return nullptr;
  // A view page counts only while its book window exists, so the result is the book itself, not
  // the page.
  if (window == card || (window == f.cardBook && card)) return card;
  if (window == notes || (window == f.notesBook && notes)) return notes;
  return nullptr;
}

}  // namespace

HWND CreateCompanionContainer(HWND book, bool notebook) {
  if (!book) return nullptr;
  const DWORD panes = kContainerWantsSchedule | kContainerWantsCalls | kContainerWantsDayList | kContainerWantsToDo |
                      (notebook ? kContainerWantsBookList : 0);
  // The notebook's card-name pane is the card book's list class, which may not be there yet.
  if (notebook) card::RegisterBookListClass(Frame().instance);
  HWND container = CreatePaneContainer(book, panes, Frame().instance);
  // The book lays its new container out over its companion area.
  RECT rc{};
  GetClientRect(book, &rc);
  // The book's own size has not changed, so the message is sent by hand with the current client
  // width and height.
  SendMessageA(book, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
  return container;
}

void ShowSavedCompanionPane(HWND book) {
  HWND container = card::BookPaneWindow(book);
  if (!container) return;
  const bool notebook = book == notes::NoteBookWindow();
  int kind = notebook ? GetSavedNotepadPaneKind() : GetSavedCardPaneKind();
  if (!IsPaneKind(kind)) kind = notebook ? kCompanionBookList : kCompanionToDo;
  SendMessageA(container, WM_COMMAND, static_cast<WPARAM>(kind), 0);
}

int CompanionPaneKind(HWND book) {
  ShowSavedCompanionPane(BookOf(book));
  return 1;
}

int GetCompanionPaneKind(HWND window) {
  HWND container = card::BookPaneWindow(BookOf(window));
  if (!container) return -1;
  for (int kind : {kCompanionBookList, kCompanionToDo, kCompanionDayList, kCompanionSchedule, kCompanionCalls})
    if (ContainerShowsPane(container, kind)) return kind;
  return -1;
}

int GetSavedCardPaneKind() { return LayoutBlock().cardPaneKind; }
int GetSavedNotepadPaneKind() { return LayoutBlock().notesPaneKind; }

void SaveCardPaneKind() {
  // The -1 for a missing container fails the range test, so the kind saved last stays in place.
  if (const int kind = GetCompanionPaneKind(card::CardBookWindow()); IsPaneKind(kind)) LayoutBlock().cardPaneKind = kind;
}

void SaveNotepadPaneKind() {
  if (const int kind = GetCompanionPaneKind(notes::NoteBookWindow()); IsPaneKind(kind)) LayoutBlock().notesPaneKind = kind;
}

}  // namespace frame
