// Editing the folder list as its dialogs do: a working copy of the folders that the user adds
// to, renames and deletes in, applied to the notebook in one step on OK. Folders are reached by
// their list row (the folders not marked deleted, in array order).
#pragma once

#include "notes/NoteIndexOrder.h"

#include <functional>
#include <string>
#include <vector>

namespace notes {

constexpr std::size_t kFolderNameMax = 24;

struct WorkingFolderList {
  std::vector<NoteFolderEntry> entries;  // every folder, the deleted ones included
  int originalCount = 0;                 // how many folders there were when the dialog opened
};

WorkingFolderList MakeWorkingFolderList(const NotesSet& set);
// The names a folder list box shows, in order.
std::vector<std::string> ListedFolderNames(const WorkingFolderList& list);

// A name may be given when it holds a non-blank and no listed folder has it (any case).
bool IsAcceptableFolderName(const WorkingFolderList& list, const std::string& name);

// Adds a folder (a deleted one of that name, any case, comes back with its id and notes; else a
// deleted empty one is reused; else a new id). Answers its list row, -1 when refused.
int AddWorkingFolder(WorkingFolderList& list, const std::string& name);
// Renames the folder at list row `row`; false when refused.
bool RenameWorkingFolder(WorkingFolderList& list, int row, const std::string& name);
// Marks the folder at `row` deleted; false for the last listed folder or a row out of range.
bool DeleteWorkingFolder(WorkingFolderList& list, int row);
// Exchanges the folders at list rows `row` and `row + delta` (delta -1 or +1); false at an end.
bool SwapWorkingFolders(WorkingFolderList& list, int row, int delta);

// Applies an edited list: folders added and deleted again vanish, the notes of deleted folders
// are deleted (`noteRemoved` hears each index position, highest first), the folders are ordered
// as listed (or by name with `sortByName`), the current folder is found again by its id (else
// the last one), and the working folder list is written. Answers 1 when the current folder
// changed, 0 when it did not, -1 when the set is read-only.
int ApplyFolderChanges(NotesBook& book, const WorkingFolderList& list, bool sortByName,
                       const std::function<void(int position)>& noteRemoved);
// Applies a new order only (the reorder dialog); the current folder stays current.
int ApplyFolderOrder(NotesBook& book, const WorkingFolderList& list);

// The array index of the folder named `name` (any case) in the book, -1 when none is.
int FolderIndexByName(const NotesBook& book, const std::string& name);

}  // namespace notes
