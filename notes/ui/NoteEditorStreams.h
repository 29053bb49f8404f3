// A note's two rich-text streams between the set's files and the page's editors, through the
// editors' stream messages. A stream never reads past its stored length.
#pragma once

#include "notes/NotesSet.h"
#include "platform/win/Windows.h"

#include <string>

namespace notes {

// The editor's content as rich text; empty when the window is not an editor.
std::string StreamOutNote(HWND editor);
// Replaces the editor's content with `bytes` (rich text; empty: an empty text) and clears its
// modified flag. False when the editor reports an error.
bool StreamInNote(HWND editor, std::string_view bytes);

// Loads the note of `entry` into the editors (either may be null). False when its record cannot
// be read.
bool ReadNoteRecord(const NotesSet& set, const NoteIndexEntry& entry, HWND subjectEditor, HWND bodyEditor);
// Stores the editors' content as the note at `position` of the set (flag 0x10 set on it). With
// `bodyAsStored` (the body was not touched since the note was shown) the note's stored body
// stream is written again as it is, when it can be read.
bool WriteNotePageRecord(NotesSet& set, std::size_t position, HWND subjectEditor, HWND bodyEditor, std::int32_t now,
                         bool bodyAsStored = false);

}  // namespace notes
