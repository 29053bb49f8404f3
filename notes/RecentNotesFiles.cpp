/*
 * Keeps a short list of note sets in memory and in a small file of fixed-size entries. Reading
 * drops unusable entries, adding moves or inserts a name at the front, and writing replaces the
 * file in one step. Callers read, add and then write; adding alone leaves the file as it was.
 */
#include "notes/RecentNotesFiles.h"

#include "notes/NotesFileName.h"
#include "notes/NotesStrings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"

#include <cstring>

namespace notes {

bool IsOnRemovableMedia(const std::string& path) {
  return path.rfind("/media/", 0) == 0 || path.rfind("/run/media/", 0) == 0;
}

RecentNotesList ReadRecentNotesFiles(const std::string& path) {
  RecentNotesList list;
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes, 2 + kMaxRecentNotes * kRecentEntryBytes + 4096) || bytes.size() < 2) return list;
  std::size_t count = std::min<std::size_t>(sys::LoadU16(bytes.data()), kMaxRecentNotes);
  // Limits the stored count to the whole entries present: a count of 4 in a file of 600 bytes
  // gives 598 / 268 = 2.
  count = std::min(count, (bytes.size() - 2) / kRecentEntryBytes);
  for (std::size_t i = 0; i < count; ++i) {
    const char* entry = bytes.data() + 2 + i * kRecentEntryBytes;
    const std::size_t len = strnlen(entry, kRecentEntryBytes);
    if (len == 0 || len == kRecentEntryBytes) continue;  // empty or not terminated
    std::string name(entry, len);
    if (IsOnRemovableMedia(name) || sys::FileExists(MakeNotesFileName(name, kExtFolderList))) list.names.push_back(name);
  }
  return list;
}

bool WriteRecentNotesFiles(const std::string& path, const RecentNotesList& list) {
  const std::size_t count = std::min(list.names.size(), kMaxRecentNotes);
  std::string bytes(2 + count * kRecentEntryBytes, '\0');
  sys::StoreU16(bytes.data(), static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = list.names[i];
    // A name needs a zero byte after it, so 267 bytes is the longest. One that is too long fails
    // the whole write and leaves the file as it was.
    if (name.size() >= kRecentEntryBytes) return false;
    std::memcpy(bytes.data() + 2 + i * kRecentEntryBytes, name.data(), name.size());
  }
  return sys::ReplaceFileAtomically(path, bytes);
}

int AddRecentNotesFile(RecentNotesList& list, const std::string& name) {
  if (name.empty() || name.size() >= kRecentEntryBytes || name.find('\0') != std::string::npos) return -1;
  for (std::size_t i = 0; i < list.names.size(); ++i) {
    if (IsSameNotesFile(list.names[i], name)) {
      // Copied before the erase destroys it. The list's own spelling of the name stays, not the
      // one passed in.
      std::string kept = list.names[i];
      list.names.erase(list.names.begin() + static_cast<std::ptrdiff_t>(i));
      list.names.insert(list.names.begin(), kept);
      return static_cast<int>(i);
    }
  }
  // A new name answers 0, as does one that was already first.
  list.names.insert(list.names.begin(), name);
  if (list.names.size() > kMaxRecentNotes) list.names.resize(kMaxRecentNotes);
  return 0;
}

}  // namespace notes
