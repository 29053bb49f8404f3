// Saving a notes set. The saved set is its folder list, note index and note records; a save
// never leaves a moment in which a crash loses a note:
// - Save under the set's own name appends the streams of the changed notes to the records file
//   (synced), then replaces the index and, last, the folder list, each atomically. Old records
//   stay readable through the old index until the new index is in place.
// - When more than half of the records file is dead, the save under the own name first copies
//   every note's record into the working records (one sync), then rewrites the records file
//   whole: whatever the crash, recovery finds every note in the working records.
// - Save As writes the new set's three files whole beside their targets, removes the target's
//   own working files and index, then puts records, folder list and index in place: until the
//   end the target reads as damaged, never as a mix of two sets.
// The working files are emptied only once all three are in place, so recovery covers a crash
// at any point; the index in memory changes only after success.
#pragma once

#include "notes/NotesSet.h"

#include <functional>
#include <string>

namespace notes {

struct SaveResult {
  bool ok = false;
  unsigned message = 0;  // the message to show on failure (0: none)
};

// Saves `set` as the set named `name` (a folder list path; empty: the untitled set's own files).
// Under another name, `inPlace` is called with it once the new set's files are all in place and
// before the working files of the set that was open go: the caller remembers the new name there,
// so that a crash from then on reopens the set that holds the notes.
SaveResult SaveNotesFile(NotesSet& set, const std::string& name,
                         const std::function<void(const std::string&)>& inPlace = {});

// Bytes of the records file that no index entry uses.
std::int64_t DeadRecordBytes(const NotesSet& set);

}  // namespace notes
