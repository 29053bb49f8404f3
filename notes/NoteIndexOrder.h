// The note index in its order: a folder's notes stand together, in the folder's order (by
// subject or by creation time, ascending or descending), a folder's run where its first note
// was made. Placing, filing, moving, deleting and sorting notes keep that order.
#pragma once

#include "notes/NotesSet.h"

#include <functional>
#include <string>
#include <vector>

namespace notes {

// The notes part of the jotter page's record.
struct NotesBook {
  NotesSet set;
  int currentFolder = 0;   // index into set.folders
  int previousFolder = 0;
  int currentNote = 0;     // equal to rangeEnd while the folder is empty
  int rangeStart = 0;
  int rangeEnd = 0;
  int firstRow = 0;
  bool blankPagePending = false;
};

// A note's stored subject as plain text (the order by subject reads it).
using SubjectOf = std::function<std::string(const NoteIndexEntry&)>;

// Case-insensitive order of subjects (ASCII letters folded; other bytes by value).
int CompareSubjects(const std::string& a, const std::string& b);

NoteIndexEntry NewNoteIndexEntry(const NotesBook& book, std::int32_t now);

// 1 when `added` belongs in front of `existing` in a folder of `folderFlags`; ties go in front.
bool NoteGoesBefore(const NoteIndexEntry& existing, const std::string& existingSubject, const NoteIndexEntry& added,
                    const std::string& addedSubject, std::uint8_t folderFlags);

// Inserts `entry` into its folder's run (a folder without notes: at the end of the index);
// returns its position. `subject` is the new note's subject.
int InsertNoteEntry(std::vector<NoteIndexEntry>& entries, const NoteIndexEntry& entry, std::uint8_t folderFlags,
                    const SubjectOf& subjectOf, const std::string& subject);

// Puts `entry` at the end of its folder's run (a folder without notes: at the end of the index);
// returns its position. `SortFolderNotes` then gives the run its order.
int AppendToFolderRun(std::vector<NoteIndexEntry>& entries, const NoteIndexEntry& entry);

// Orders the current folder's run (rangeStart..rangeEnd) by `folderFlags` (subject or creation
// time, ascending or descending); notes that compare equal keep their places.
void SortFolderNotes(NotesBook& book, std::uint8_t folderFlags, const SubjectOf& subjectOf);

// Range of the current folder's run.
void RecountNotes(NotesBook& book);

// Puts `copy` of the current entry where the order wants it; returns its new position.
int RepositionNoteEntry(NotesBook& book, const NoteIndexEntry& copy, const SubjectOf& subjectOf,
                        const std::string& subject);

// Files the current note into folder `target` (an index of set.folders); its record is written
// again so that the move survives a crash. False when nothing could be done.
bool FileCurrentNote(NotesBook& book, int target, const SubjectOf& subjectOf, std::int32_t now);

// Moves the current folder's notes (only the marked ones with `markedOnly`) into `target`.
bool MoveNotesToFolder(NotesBook& book, int target, bool markedOnly, const SubjectOf& subjectOf, std::int32_t now);
// Moves the notes at `positions` (of the current folder, ascending) into `target`.
bool MoveNotesToFolder(NotesBook& book, int target, const std::vector<int>& positions, const SubjectOf& subjectOf,
                       std::int32_t now);

// Deletes the current note; the folder's last note leaves a pending blank page.
bool DeleteCurrentNote(NotesBook& book);
// Deletes the notes at the given index positions (of the current folder).
int DeleteNotes(NotesBook& book, std::vector<int> positions);

// What a delete asks for: the current note, the folder's marked notes, or the list's selection.
enum class DeletionScope { Current = 1, Marked = 2, Selected = 3 };
// `confirm` answers for each note whether to delete it (null: no questions).
int RunNoteDeletion(NotesBook& book, DeletionScope scope, const std::vector<int>& selectedRows,
                    const std::function<bool(const NoteIndexEntry&)>& confirm);

// Sort flags: 0x80 by subject, 0x10 ascending, 0x40 every folder.
enum : int { kSortBySubject = 0x80, kSortAscending = 0x10, kSortAllFolders = 0x40 };
// Sorts the current folder (or all) and sets their order flags; answers whether any was sorted.
bool SortNotes(NotesBook& book, int flags, const SubjectOf& subjectOf);

// The result block of the folder dialogs: bit 0 of `state` the folder list changed, bit 1 the
// tab row needs painting; the chosen folder's id (-1 none), its index and its tab.
struct FolderDialogResult {
  int state = 0;
  int folderId = -1;
  int folderIndex = -1;
  int tabRow = -1;
};
// Applies a folder dialog's result to the book: a changed folder list is written to the working
// folder list and the current folder is brought back into it; `rebuildTabs` runs when the tabs
// must be built again. Answers the state word.
int ApplyFolderDialogResult(NotesBook& book, const FolderDialogResult& result,
                            const std::function<void(int selectedRow)>& rebuildTabs);

// Folder rows skip folders marked deleted.
int FolderRowToIndex(const std::vector<NoteFolderEntry>& folders, int row);
int FolderIndexToRow(const std::vector<NoteFolderEntry>& folders, int index);

// Rows of the book's list: (rows << 16) | (current note & 0xffff).
int NoteListExtent(const NotesBook& book);
// The text of a list row (the subject, with tabs as blanks) and whether it is marked;
// `pageSubject` is the subject editor's text for the page being edited.
std::string NoteListRowText(const NotesBook& book, int row, const std::string& pageSubject,
                            const SubjectOf& subjectOf, bool& marked);

}  // namespace notes
