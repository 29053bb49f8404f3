/*
 * Supplies notes to output code by number: one function reports where a group of notes starts and
 * how many it has, and the loaders read a single note into a pair of editors. A group may be a
 * folder, the whole index, the search hits or the list's selection. Hits and selected rows have
 * their own loaders, which turn the row into an index position before reading.
 */
#include "notes/ui/NoteOutput.h"

#include "notes/ui/NoteEditorStreams.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotesView.h"

namespace notes {

namespace {

const std::vector<NoteIndexEntry>& Entries() { return TheNotes().book.set.entries; }

// Returns the note's creation value on success. `failed` is the caller's own failure answer, -1 or
// 0.
std::int32_t ReadInto(int index, HWND subject, HWND body, std::int32_t failed) {
  const auto& entries = Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return failed;
  const NoteIndexEntry& entry = entries[static_cast<std::size_t>(index)];
  if (!ReadNoteRecord(TheNotes().book.set, entry, subject, body)) return failed;
  return entry.created;
}

}  // namespace

int GetNoteRange(int selector, int* start, int* count) {
  const auto& entries = Entries();
  const int notes = static_cast<int>(entries.size());
  int s = 0, n = 0;
  if (selector >= 0) {
    const auto& folders = TheNotes().book.set.folders;
    int row = -1;
    // `selector` counts only folders not deleted: with A, a deleted B and C, selector 1 means C.
    for (const NoteFolderEntry& folder : folders) {
      if (folder.flags & kFolderDeleted) continue;
      if (++row != selector) continue;
      // Relies on a folder's notes lying together in the index, as the count stops at the first
      // entry of another folder. A folder without notes gives a count of 0.
      s = 0;
      while (s < notes && entries[static_cast<std::size_t>(s)].folderId != folder.id) ++s;
      n = 0;
      while (s + n < notes && entries[static_cast<std::size_t>(s + n)].folderId == folder.id) ++n;
      break;
    }
  } else if (selector == -1) {
    n = notes;
  } else if (selector == -2) {
    n = static_cast<int>(TheNoteSearch().hits.hits.size());
  } else if (selector == -3) {
    n = static_cast<int>(SelectedNoteRows().size());
  }
  if (start) *start = static_cast<std::int16_t>(s);
  if (count) *count = static_cast<std::int16_t>(n);
  return 1;
}

std::int32_t LoadNoteForOutput(int index, bool markedOnly, HWND subject, HWND body) {
  const auto& entries = Entries();
  if (index < 0 || index >= static_cast<int>(entries.size())) return -1;
  if (markedOnly && !(entries[static_cast<std::size_t>(index)].flags & kEntryMarked)) return -1;
  return ReadInto(index, subject, body, -1);
}

std::int32_t LoadSearchHitNote(int hit, HWND subject, HWND body) {
  const auto& hits = TheNoteSearch().hits.hits;
  if (hit < 0 || hit >= static_cast<int>(hits.size())) return 0;
  return ReadInto(hits[static_cast<std::size_t>(hit)], subject, body, 0);
}

// The selection is fetched anew on each call. If a chosen note has moved since, it comes back
// empty and every row answers 0.
std::int32_t LoadSelectedNote(int row, HWND subject, HWND body) {
  const std::vector<int> selection = SelectedNoteRows();
  if (row < 0 || row >= static_cast<int>(selection.size())) return 0;
  return ReadInto(selection[static_cast<std::size_t>(row)], subject, body, 0);
}

}  // namespace notes
