// The four most recently used notes sets, most recent first, and their file in the data folder:
// u16 count, then the entries of 268 bytes each (a zero-terminated UTF-8 path).
#pragma once

#include <string>
#include <vector>

namespace notes {

constexpr std::size_t kRecentEntryBytes = 268;
constexpr std::size_t kMaxRecentNotes = 4;

struct RecentNotesList {
  std::vector<std::string> names;
};

// True for paths on removable media, which are kept without looking at the disk (the medium
// may simply not be inserted).
bool IsOnRemovableMedia(const std::string& path);

// Reads the list file; entries whose set no longer exists are dropped (removable media kept).
RecentNotesList ReadRecentNotesFiles(const std::string& path);
bool WriteRecentNotesFiles(const std::string& path, const RecentNotesList& list);
// Puts `name` first (moving it when the list names that set already); the fifth falls off.
// Returns its place, or -1 for a name too long for an entry (never stored cut).
int AddRecentNotesFile(RecentNotesList& list, const std::string& name);

}  // namespace notes
