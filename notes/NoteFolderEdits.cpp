/*
 * Edits a copy of the folder list and then carries the result over to the notebook. While editing,
 * a deleted folder is only flagged, so its id and notes can still be brought back; rows count the
 * unflagged entries and are turned into array indexes on each call. Applying the list drops the
 * flagged folders with their notes, rebuilds the folder array, and then settles the current
 * folder, note and first row against it. Ids tie notes to folders throughout, while array
 * positions may change at each step.
 */
#include "notes/NoteFolderEdits.h"

#include <algorithm>
#include <cctype>

namespace notes {

namespace {

bool SameNameAnyCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter: tolower is undefined for negative values other than EOF, which
           // plain char can give for bytes above 0x7F.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool Deleted(const NoteFolderEntry& f) { return (f.flags & kFolderDeleted) != 0; }

// Deleted entries count too, because notes may still carry their ids: ids 0, 1 and a deleted 4
// give 5. An empty list gives 0.
std::int16_t NewFolderId(const std::vector<NoteFolderEntry>& entries) {
  int highest = -1;
  for (const NoteFolderEntry& f : entries) highest = std::max<int>(highest, f.id);
  return static_cast<std::int16_t>(highest + 1);
}

// The working entry of list row `row`, -1 when there is none.
int IndexOfRow(const WorkingFolderList& list, int row) { return row < 0 ? -1 : FolderRowToIndex(list.entries, row); }

int ListedCount(const std::vector<NoteFolderEntry>& entries) {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& f) { return !Deleted(f); }));
}

std::string FittedName(const std::string& name) {
  return name.size() > kFolderNameMax ? name.substr(0, kFolderNameMax) : name;
}

// The current folder found again by its id; the last folder when it is gone. True when found.
bool FindCurrentFolderAgain(NotesBook& book, int currentId) {
  const auto& folders = book.set.folders;
  for (int i = 0; i < static_cast<int>(folders.size()); ++i)
    if (folders[static_cast<std::size_t>(i)].id == currentId) {
      book.currentFolder = i;
      return true;
    }
  // With no folders left the index becomes 0 rather than -1.
  book.currentFolder = std::max(0, static_cast<int>(folders.size()) - 1);
  return false;
}

}  // namespace

WorkingFolderList MakeWorkingFolderList(const NotesSet& set) {
  return WorkingFolderList{set.folders, static_cast<int>(set.folders.size())};
}

std::vector<std::string> ListedFolderNames(const WorkingFolderList& list) {
  std::vector<std::string> names;
  for (const NoteFolderEntry& f : list.entries)
    if (!Deleted(f)) names.push_back(f.name);
  return names;
}

bool IsAcceptableFolderName(const WorkingFolderList& list, const std::string& name) {
  // An empty name is refused here as well, since the search finds nothing in it. Only the space
  // counts as blank.
  if (name.find_first_not_of(' ') == std::string::npos) return false;
  // The comparison uses the name as it would be stored, so two long names that agree in their
  // first 24 bytes clash.
  const std::string fitted = FittedName(name);
  for (const NoteFolderEntry& f : list.entries)
    if (!Deleted(f) && SameNameAnyCase(f.name, fitted)) return false;
  return true;
}

int AddWorkingFolder(WorkingFolderList& list, const std::string& typed) {
  if (!IsAcceptableFolderName(list, typed)) return -1;
  const std::string name = FittedName(typed);
  auto& e = list.entries;
  // A new folder is listed last: its entry goes to the end of the array.
  auto moveToEnd = [&e](std::size_t i) {
    // Copied before the erase, which shifts the later entries down over this one.
    NoteFolderEntry f = e[i];
    e.erase(e.begin() + static_cast<std::ptrdiff_t>(i));
    e.push_back(f);
  };
  // Bringing back a folder of the same name is tried before reusing an empty one, so that the name
  // returns to the id its notes carry.
  auto revived = std::find_if(e.begin(), e.end(), [&](const auto& f) { return Deleted(f) && SameNameAnyCase(f.name, name); });
  if (revived != e.end()) {
    revived->flags &= static_cast<std::uint8_t>(~kFolderDeleted);
    moveToEnd(static_cast<std::size_t>(revived - e.begin()));
  } else {
    // The reused entry keeps its id, so it must have no notes; any left under that id would turn
    // up in the new folder.
    auto reused = std::find_if(e.begin(), e.end(), [](const auto& f) { return Deleted(f) && f.noteCount == 0; });
    if (reused != e.end()) {
      reused->name = name;
      reused->flags = kDefaultFolderFlags;
      reused->position = 0;
      moveToEnd(static_cast<std::size_t>(reused - e.begin()));
    } else {
      NoteFolderEntry f;
      f.name = name;
      f.flags = kDefaultFolderFlags;
      f.id = NewFolderId(e);
      e.push_back(f);
    }
  }
  // The new folder is the last listed one: with four listed, its row is 3.
  return ListedCount(e) - 1;
}

bool RenameWorkingFolder(WorkingFolderList& list, int row, const std::string& name) {
  const int index = IndexOfRow(list, row);
  if (index < 0 || !IsAcceptableFolderName(list, name)) return false;
  list.entries[static_cast<std::size_t>(index)].name = FittedName(name);
  return true;
}

bool DeleteWorkingFolder(WorkingFolderList& list, int row) {
  const int index = IndexOfRow(list, row);
  if (index < 0 || ListedCount(list.entries) <= 1) return false;
  // The entry stays in the array, but the rows of the folders listed after it move up by one.
  list.entries[static_cast<std::size_t>(index)].flags |= kFolderDeleted;
  return true;
}

bool SwapWorkingFolders(WorkingFolderList& list, int row, int delta) {
  // Rows skip deleted entries, so the two indexes need not be neighbours: with A, deleted B and C,
  // rows 0 and 1 are indexes 0 and 2, and the swap gives C, B, A.
  const int a = IndexOfRow(list, row), b = IndexOfRow(list, row + delta);
  if (a < 0 || b < 0) return false;
  std::swap(list.entries[static_cast<std::size_t>(a)], list.entries[static_cast<std::size_t>(b)]);
  return true;
}

int ApplyFolderChanges(NotesBook& book, const WorkingFolderList& list, bool sortByName,
                       const std::function<void(int position)>& noteRemoved) {
  NotesSet& set = book.set;
  if (set.readOnly) return -1;
  // Kept as an id because the index in currentFolder loses its meaning once the folder array is
  // replaced.
  const int currentId = set.folders.empty() ? -1 : set.folders[static_cast<std::size_t>(book.currentFolder)].id;

  // By id: the folders that were there come first, the new ones after them. New folders deleted
  // again in the same run are dropped; the new ones behind them close up their ids.
  std::vector<NoteFolderEntry> working = list.entries;
  std::vector<NoteFolderEntry> byId = working;
  std::stable_sort(byId.begin(), byId.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  std::vector<NoteFolderEntry> kept;
  for (std::size_t i = 0; i < byId.size(); ++i) {
    // New ids are higher than those already in the list and edits never remove an entry, so after
    // sorting the original folders fill the first originalCount places. With originals 0 and 1, a
    // deleted new 2 and a new 3, the last one becomes 2.
    if (static_cast<int>(i) >= list.originalCount && Deleted(byId[i])) {
      const std::int16_t gone = byId[i].id;
      for (std::size_t j = i + 1; j < byId.size(); ++j)
        if (byId[j].id > gone) --byId[j].id;
      continue;
    }
    kept.push_back(byId[i]);
  }

  // The notes of deleted folders leave the index, highest position first. A folder whose notes
  // cannot all be deleted stays, with the notes left in it: a note never outlives its folder.
  for (NoteFolderEntry& f : kept) {
    if (!Deleted(f)) continue;
    // Going downwards, a removed entry shifts only positions already visited.
    for (int p = static_cast<int>(set.entries.size()) - 1; p >= 0; --p) {
      if (set.entries[static_cast<std::size_t>(p)].folderId != f.id) continue;
      if (!DeleteNoteRecord(set, static_cast<std::size_t>(p))) {
        f.flags &= static_cast<std::uint8_t>(~kFolderDeleted);
        // The listed order below is built from working, so the cleared flag must reach it too, or
        // the folder would be left out although its notes remain.
        for (NoteFolderEntry& w : working)
          if (w.id == f.id) w = f;
        break;
      }
      if (noteRemoved) noteRemoved(p);
    }
  }

  // The listed order (names are unique among listed folders), or by name.
  std::vector<NoteFolderEntry> ordered;
  for (const NoteFolderEntry& w : working) {
    if (Deleted(w)) continue;
    // Matched by name because ids in kept may have been closed up while working still holds the
    // old ones.
    auto match = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return !Deleted(k) && SameNameAnyCase(k.name, w.name); });
    if (match != kept.end()) ordered.push_back(*match);
  }
  if (sortByName)
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return CompareSubjects(a.name, b.name) < 0; });
  set.folders = std::move(ordered);
  RecountFolders(set);

  const bool found = FindCurrentFolderAgain(book, currentId);
  RecountNotes(book);
  const bool changed = !found;
  if (changed) {
    book.currentNote = book.firstRow = book.rangeStart;
    book.blankPagePending = book.rangeStart == book.rangeEnd;
  } else {
    // The inner max keeps the upper bound from falling below the lower one, which clamp does not
    // allow. For the range 5 to 8, note 9 becomes 7; for the empty range 5 to 5, the result is 5.
    book.currentNote = std::clamp(book.currentNote, book.rangeStart, std::max(book.rangeStart, book.rangeEnd - 1));
    book.firstRow = std::clamp(book.firstRow, book.rangeStart, std::max(book.rangeStart, book.rangeEnd - 1));
  }
  set.modified = true;
  WriteWorkingFolderList(set);
  return changed ? 1 : 0;
}

int ApplyFolderOrder(NotesBook& book, const WorkingFolderList& list) {
  NotesSet& set = book.set;
  if (set.readOnly) return -1;
  const int currentId = set.folders.empty() ? -1 : set.folders[static_cast<std::size_t>(book.currentFolder)].id;
  std::vector<NoteFolderEntry> ordered;
  for (const NoteFolderEntry& f : list.entries)
    if (!Deleted(f)) ordered.push_back(f);
  set.folders = std::move(ordered);
  // The ids are carried over unchanged, so the current folder is found at its new place in the
  // array.
  if (!FindCurrentFolderAgain(book, currentId)) book.currentFolder = 0;
  RecountNotes(book);
  set.modified = true;
  WriteWorkingFolderList(set);
  return 1;
}

int FolderIndexByName(const NotesBook& book, const std::string& name) {
  const auto& folders = book.set.folders;
  for (int i = 0; i < static_cast<int>(folders.size()); ++i)
    if (!Deleted(folders[static_cast<std::size_t>(i)]) && SameNameAnyCase(folders[static_cast<std::size_t>(i)].name, name))
      return i;
  return -1;
}

}  // namespace notes
