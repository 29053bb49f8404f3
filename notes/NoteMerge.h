// Moving notes between notebooks: merging another set into the open one (folders matched by
// name, missing folders made with fresh ids) and making the notebook an untitled one of chosen
// notes. Also the folder id operations the folder dialogs share.
#pragma once

#include "notes/NoteIndexOrder.h"
#include "notes/NoteSearch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace notes {

// A folder id not in use: the first gap in the ids, else one above the highest.
int NewFolderId(const std::vector<NoteFolderEntry>& folders);
// Moves the `n` entries from `from` on `k` places down, over the entries before them. False
// (nothing moved) when the block would leave the list.
bool ShiftFoldersDown(std::vector<NoteFolderEntry>& entries, int from, int n, int k);
// Moves the `n` entries from `from` on `k` places up, the last first, over the entries after them.
bool ShiftFoldersUp(std::vector<NoteFolderEntry>& entries, int from, int n, int k);
// Takes the folders marked deleted out of the list; answers how many went.
int DropDeletedFolders(std::vector<NoteFolderEntry>& entries);
// `entries` sorted by id: gives `entry` a new id, inserts it where that id keeps the order, and
// answers (position << 16) | id.
std::uint32_t InsertFolderById(std::vector<NoteFolderEntry>& entries, NoteFolderEntry entry);

struct MergeNotesResult {
  bool ok = false;
  unsigned message = 0;  // message to show (0: none)
  std::string file;      // the name it shows
  int notesMerged = 0;
  int foldersAdded = 0;
};

// Merges every note of the set `otherName` into the open notebook. The other set's files are
// only read; a damaged other set is refused whole. Every copied note is a new note of the open
// set's working records; the current folder stays current.
MergeNotesResult MergeNotesFile(NotesBook& book, const std::string& otherName, std::int32_t now,
                                const SubjectOf& subjectOf);

// What Copy a subset takes.
enum class CopyKind { AllOfFolders = 450, MarkedOfFolders = 451, Selected = 452, Found = 453, Matching = 454 };
struct CopyChoice {
  CopyKind kind = CopyKind::AllOfFolders;
  std::vector<int> folders;    // indexes into the set's folders, in the order chosen
  std::vector<int> positions;  // index positions of the list's selection (452) or of the hits (453)
  NoteSearchRequest criteria;  // 454
};

// Makes the notebook an untitled one that holds the chosen notes, copied into a fresh working
// records file of the untitled set; that file replaces the untitled one only once complete, so a
// failure (false) leaves the notebook and every file as they were. Each folder's notes stay
// together. The untitled result counts as changed.
bool MakeNotebookFromNotes(NotesBook& book, const CopyChoice& choice, std::int32_t now);

}  // namespace notes
