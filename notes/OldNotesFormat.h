// Notebooks of the older format: a folder list (same records as today's), an untagged index of
// 16-byte entries and a texts file holding each note as plain text in whole 256-byte blocks
// (subject, CR, body, zero bytes to the end of the last block; at most 40 blocks a note).
// Opening such a set converts it into today's files of the same base name; Save As can write one.
// The older files are only read by a conversion; both directions build the new files beside the
// old ones and put them in place only once they are whole.
#pragma once

#include "notes/NotesSet.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace notes {

constexpr std::size_t kOldEntrySize = 16;
constexpr std::size_t kOldBlockSize = 256;
constexpr int kOldMaxBlocks = 40;
constexpr std::size_t kOldTextBuffer = 10240;  // a note's text with at least one zero byte after it

// OldNoteIndexEntry: u8 flags, i16 folder id, i32 creation time, i32 offset in the texts file,
// u16 block count, three zero bytes.
struct OldNoteIndexEntry {
  std::uint8_t flags = 0;
  std::int16_t folderId = 0;
  std::uint32_t created = 0;
  std::int32_t offset = 0;
  std::uint16_t blocks = 0;
  bool operator==(const OldNoteIndexEntry&) const = default;
};
void EncodeOldEntry(const OldNoteIndexEntry& e, char* out16);
OldNoteIndexEntry DecodeOldEntry(const char* in16);

// Creation times counted from 1900 (a year after 2100 when read from 1970) moved back.
std::int32_t AdjustOldCreationTime(std::uint32_t created);

// 1 when the set's file of the older index extension begins with today's index tag.
bool OldIndexHasTag(const std::string& name);
// The name ends in the older folder list extension and its index is untagged.
bool IsOldNotesName(const std::string& name);
// Today's folder list name of the same base.
std::string CurrentNameOfOldSet(const std::string& name);

// An older set as read: its folders and notes (orphans dropped, block counts clamped).
struct OldNote {
  OldNoteIndexEntry entry;
  QString subject;
  QString body;  // paragraphs end in '\n'
};
struct OldSetContent {
  bool ok = false;
  unsigned message = 0;  // why not (with `file`)
  std::string file;
  std::vector<NoteFolderEntry> folders;
  std::vector<OldNote> notes;
};
OldSetContent ReadOldNotesSet(const std::string& name);

// Converts the older set `name` into today's files of the same base and opens them into `set`.
// When today's files of that base exist, `confirmReplace` is asked first (No: nothing written,
// status Refused). A failure leaves both the older files and today's files as they were.
OpenResult ConvertOldNotesSet(const std::string& name, NotesSet& set, std::int32_t now,
                              const std::function<bool()>& confirmReplace);

// One older note written as one or more pieces of at most 10,239 bytes of text each.
struct OldPiece {
  OldNoteIndexEntry entry;  // offset left 0: set when the pieces are laid out
  std::string text;         // subject, CR, body (CR LF line ends)
};
// Appends the pieces of a note (UTF-8 subject and body, CR LF line ends); answers the number of
// pieces beyond the first. Later pieces take the times `nextTime`, `nextTime` + 1, ...
int SplitOldNote(const std::string& subject, const std::string& body, const OldNoteIndexEntry& base,
                 std::uint32_t& nextTime, std::vector<OldPiece>& out);

// Save As in the older format: 0 when `name` does not end in the older folder list extension
// (nothing done), 1 when the three older files were written, -1 on failure or when the user
// refused to replace existing files (`confirmReplace`). The open set is never changed.
int SaveNotesInOldFormat(const NotesSet& set, const std::string& name, std::int32_t now,
                         const std::function<bool()>& confirmReplace);

}  // namespace notes
