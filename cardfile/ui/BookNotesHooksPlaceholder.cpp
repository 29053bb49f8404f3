// Placeholders until the notebook plugs in its search hits and note rows: no hits, empty texts,
// nothing shown.
#include "cardfile/ui/BookNotesHooks.h"

namespace card {

namespace {

BookNotesHooks Placeholders() {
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
  static BookNotesHooks hooks = Placeholders();
  return hooks;
}

void ResetNotesHooks() { NotesHooks() = Placeholders(); }

}  // namespace card
