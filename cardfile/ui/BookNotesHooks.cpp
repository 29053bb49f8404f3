// The hooks' answers while no notebook window exists: no hits, empty texts, nothing shown and no
// page to drop on. The notebook plugs its own in when its window is made and takes them out
// again when the window goes.
#include "cardfile/ui/BookNotesHooks.h"

namespace card {

namespace {

BookNotesHooks WithoutNotebook() {
  BookNotesHooks h;
  h.hitCount = [] { return 0; };
  h.hitNote = [](int) { return -1; };
  h.noteSubject = [](int) { return std::string(); };
  h.noteFolderName = [](int) { return std::string(); };
  h.selectNoteListRow = [](HWND, int, int) { return 0; };
  h.dropCardsOnNotePage = [](POINT, bool) { return 0; };
  return h;
}

}  // namespace

BookNotesHooks& NotesHooks() {
  static BookNotesHooks hooks = WithoutNotebook();
  return hooks;
}

void ResetNotesHooks() { NotesHooks() = WithoutNotebook(); }

}  // namespace card
