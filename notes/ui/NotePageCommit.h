// When the text on the page becomes a stored note, and the question to save before the notes
// are closed.
#pragma once

#include "notes/NoteIndexOrder.h"
#include "platform/win/Windows.h"

#include <functional>
#include <string>

namespace notes {

// The page's editors and the state the commit keeps beside the book.
struct NotePage {
  HWND subject = nullptr;
  HWND body = nullptr;
  HWND scratchSubject = nullptr;  // hidden single-line editor that reads stored subjects
  bool bodyTyped = false;
};

// The plain text of a note's stored subject (at most 255 bytes), read through `scratch`.
std::string ReadNoteSubject(const NotesSet& set, const NoteIndexEntry& entry, HWND scratch);
// The same through a reader that keeps the record files open over many notes.
std::string ReadNoteSubject(NoteStreamReader& reader, const NotesSet& set, const NoteIndexEntry& entry, HWND scratch);
SubjectOf SubjectReader(const NotesSet& set, HWND scratch);

// Stores the page: a changed note is written and re-placed under its subject; a typed blank
// page becomes a new note of the current folder; an empty blank page is dropped. False when
// the note could not be written (nothing then changed in the index).
// `subjectOf` reads stored subjects for the order (null: through the page's scratch editor).
bool CommitNotePage(NotesBook& book, NotePage& page, std::int32_t now, const SubjectOf& subjectOf = nullptr);

// Asks whether to save changed notes: `ask` gets the question and answers 6 yes, 7 no, 2 cancel.
// A preset of 9 (yes to all) saves without asking. Answers 0 to cancel the operation, else the
// answer (the preset when nothing changed).
int QuerySaveNotes(NotesBook& book, NotePage& page, int preset, const std::function<int()>& ask, std::int32_t now);

}  // namespace notes
