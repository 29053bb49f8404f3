// The records of a notes set, byte by byte. All integers are little-endian.
//
// NoteFolderEntry (32 bytes): name char[25] zero-terminated (at most 24 bytes), i16 note count,
// i16 last shown position, u8 flags, i16 folder id.
// NoteIndexEntry (32 bytes): u8 flags, u8 zero, i16 folder id, i32 creation time, i32 record
// offset (-1: none), i32 subject length, i32 body length, i32 modification time (0: read as
// the time of opening), u64 the note's identity (0 in sets written before identities: the
// reader gives such notes one).
// Folder list file: u16 count, then the entries. Index file: six tag bytes, i32 count, entries.
// Working record: u8 status (0 live, 5 superseded), the 32-byte entry copy (its offset is the
// record's own position, flag 0x04 set), then subject and body streams.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace notes {

constexpr std::size_t kFolderEntrySize = 32;
constexpr std::size_t kIndexEntrySize = 32;
constexpr std::size_t kFolderNameBytes = 24;
constexpr std::size_t kIndexTagSize = 6;
constexpr std::size_t kIndexHeadSize = kIndexTagSize + 4;
constexpr std::size_t kRecordHeadSize = 1 + kIndexEntrySize;
constexpr int kMaxNotes = 1000000;
constexpr int kMaxFolders = 32767;
constexpr std::int32_t kNoRecord = -1;

// Folder flags.
enum : std::uint8_t {
  kFolderDeleted = 0x01,
  kFolderAscending = 0x10,
  kFolderBySubject = 0x80,
  kDefaultFolderFlags = kFolderBySubject | kFolderAscending,
};

// Entry flags.
enum : std::uint8_t {
  kEntryNew = 0x01,
  kEntryDeleted = 0x02,  // only in a working record: the note was deleted (a tombstone)
  kEntryInWorkingFile = 0x04,
  kEntryMarked = 0x08,
  kEntryFromPage = 0x10,
  kKnownEntryFlags = kEntryNew | kEntryDeleted | kEntryInWorkingFile | kEntryMarked | kEntryFromPage,
};

// Working record statuses.
enum : std::uint8_t { kRecordLive = 0, kRecordSuperseded = 5 };

struct NoteFolderEntry {
  std::string name;
  std::int16_t noteCount = 0;
  std::int16_t position = 0;
  std::uint8_t flags = 0;
  std::int16_t id = 0;
  bool operator==(const NoteFolderEntry&) const = default;
};

struct NoteIndexEntry {
  std::uint8_t flags = 0;
  std::int16_t folderId = 0;
  std::int32_t created = 0;
  std::int32_t offset = kNoRecord;
  std::int32_t subjectLength = 0;
  std::int32_t bodyLength = 0;
  std::int32_t modified = 0;
  std::uint64_t identity = 0;
  bool operator==(const NoteIndexEntry&) const = default;

  std::int64_t StreamBytes() const {
    return static_cast<std::int64_t>(subjectLength > 0 ? subjectLength : 0) + (bodyLength > 0 ? bodyLength : 0);
  }
};

// `name` is cut to 24 bytes on a UTF-8 character boundary.
NoteFolderEntry MakeFolderEntry(std::string_view name, int noteCount, int position, std::uint8_t flags, int id);
// The one folder of a new set.
NoteFolderEntry DefaultFolder();

void EncodeFolderEntry(const NoteFolderEntry& e, char* out32);
// False when the name is not terminated within its 25 bytes.
bool DecodeFolderEntry(const char* in32, NoteFolderEntry& e);
void EncodeIndexEntry(const NoteIndexEntry& e, char* out32);
NoteIndexEntry DecodeIndexEntry(const char* in32);

std::string EncodeFolderList(const std::vector<NoteFolderEntry>& folders);
std::string EncodeIndex(const std::vector<NoteIndexEntry>& entries);

// A fresh nonzero identity for a new note.
std::uint64_t NewNoteIdentity();

}  // namespace notes
