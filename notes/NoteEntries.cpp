/*
 * Converts folder and index entries to and from their 32-byte records, and joins those records
 * into the folder list and index files. The list encoders write a count and then place each entry
 * at a computed offset, so the offsets in an encoder and its decoder must change together. Folder
 * names are cut both when an entry is made and when it is written. Identities for new notes come
 * from a generator kept for the life of the process.
 */
#include "notes/NoteEntries.h"

#include "notes/NotesStrings.h"
#include "platform/sys/LittleEndian.h"

#include <cstring>
#include <random>

#include <unistd.h>

namespace notes {

namespace {

// The longest prefix of at most `max` bytes that ends on a UTF-8 character boundary.
std::string_view CutOnCharacter(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  // text[n] is the first byte dropped; while it continues a character, the cut moves back to that
  // character's lead byte. With 23 ASCII letters and a two-byte character, a limit of 24 falls
  // inside the last character, so 23 bytes are kept.
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

}  // namespace

NoteFolderEntry MakeFolderEntry(std::string_view name, int noteCount, int position, std::uint8_t flags, int id) {
  NoteFolderEntry e;
  // A zero byte would end the name on decoding, so what follows it is dropped here; without one,
  // find gives npos and the name stays whole.
  name = name.substr(0, name.find('\0'));
  e.name = std::string(CutOnCharacter(name, kFolderNameBytes));
  e.noteCount = static_cast<std::int16_t>(noteCount);
  e.position = static_cast<std::int16_t>(position);
  e.flags = flags;
  e.id = static_cast<std::int16_t>(id);
  return e;
}

NoteFolderEntry DefaultFolder() {
  return MakeFolderEntry(NotesString(kStrDefaultFolderName), 0, 0, kDefaultFolderFlags, 0);
}

void EncodeFolderEntry(const NoteFolderEntry& e, char* out) {
  // Clearing first supplies the name's terminator: the name fills at most bytes 0 to 23, so byte
  // 24 stays zero.
  std::memset(out, 0, kFolderEntrySize);
  std::string_view name = CutOnCharacter(e.name, kFolderNameBytes);
  std::memcpy(out, name.data(), name.size());
  sys::StoreU16(out + 25, static_cast<std::uint16_t>(e.noteCount));
  sys::StoreU16(out + 27, static_cast<std::uint16_t>(e.position));
  out[29] = static_cast<char>(e.flags);
  sys::StoreU16(out + 30, static_cast<std::uint16_t>(e.id));
}

bool DecodeFolderEntry(const char* in, NoteFolderEntry& e) {
  const void* end = std::memchr(in, '\0', 25);
  // Returns before e is touched, so a refused record leaves the caller's entry as it was.
  if (!end) return false;
  e.name.assign(in, static_cast<const char*>(end) - in);
  e.noteCount = static_cast<std::int16_t>(sys::LoadU16(in + 25));
  e.position = static_cast<std::int16_t>(sys::LoadU16(in + 27));
  e.flags = static_cast<std::uint8_t>(in[29]);
  e.id = static_cast<std::int16_t>(sys::LoadU16(in + 30));
  return true;
}

void EncodeIndexEntry(const NoteIndexEntry& e, char* out) {
  std::memset(out, 0, kIndexEntrySize);
  out[0] = static_cast<char>(e.flags);
  sys::StoreU16(out + 2, static_cast<std::uint16_t>(e.folderId));
  sys::StoreU32(out + 4, static_cast<std::uint32_t>(e.created));
  sys::StoreU32(out + 8, static_cast<std::uint32_t>(e.offset));
  sys::StoreU32(out + 12, static_cast<std::uint32_t>(e.subjectLength));
  sys::StoreU32(out + 16, static_cast<std::uint32_t>(e.bodyLength));
  sys::StoreU32(out + 20, static_cast<std::uint32_t>(e.modified));
  // Low half first keeps all eight bytes little-endian: 0x1122334455667788 puts 0x55667788 at 24
  // and 0x11223344 at 28.
  sys::StoreU32(out + 24, static_cast<std::uint32_t>(e.identity & 0xFFFFFFFFu));
  sys::StoreU32(out + 28, static_cast<std::uint32_t>(e.identity >> 32));
}

NoteIndexEntry DecodeIndexEntry(const char* in) {
  NoteIndexEntry e;
  e.flags = static_cast<std::uint8_t>(in[0]);
  e.folderId = static_cast<std::int16_t>(sys::LoadU16(in + 2));
  e.created = static_cast<std::int32_t>(sys::LoadU32(in + 4));
  e.offset = static_cast<std::int32_t>(sys::LoadU32(in + 8));
  e.subjectLength = static_cast<std::int32_t>(sys::LoadU32(in + 12));
  e.bodyLength = static_cast<std::int32_t>(sys::LoadU32(in + 16));
  e.modified = static_cast<std::int32_t>(sys::LoadU32(in + 20));
  e.identity = sys::LoadU32(in + 24) | (static_cast<std::uint64_t>(sys::LoadU32(in + 28)) << 32);
  return e;
}

std::string EncodeFolderList(const std::vector<NoteFolderEntry>& folders) {
  // Three folders take 2 + 3 * 32 = 98 bytes, the third starting at 66.
  std::string out(2 + folders.size() * kFolderEntrySize, '\0');
  sys::StoreU16(out.data(), static_cast<std::uint16_t>(folders.size()));
  for (std::size_t i = 0; i < folders.size(); ++i) EncodeFolderEntry(folders[i], out.data() + 2 + i * kFolderEntrySize);
  return out;
}

std::string EncodeIndex(const std::vector<NoteIndexEntry>& entries) {
  std::string out(kIndexHeadSize + entries.size() * kIndexEntrySize, '\0');
  std::string tag = NotesString(kStrIndexTag);
  // A shorter tag leaves zeros behind it; the count stays at offset 6.
  std::memcpy(out.data(), tag.data(), std::min(tag.size(), kIndexTagSize));
  sys::StoreU32(out.data() + kIndexTagSize, static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i)
    EncodeIndexEntry(entries[i], out.data() + kIndexHeadSize + i * kIndexEntrySize);
  return out;
}

std::uint64_t NewNoteIdentity() {
  // Seeded again in every process: a process forked from one that had made identities would
  // otherwise make the same ones, and recovery, which matches notes by identity, would take
  // one note for another.
  static std::mt19937_64 generator;
  static pid_t seededFor = -1;
  if (const pid_t self = ::getpid(); self != seededFor) {
    std::random_device device;
    generator.seed((static_cast<std::uint64_t>(device()) << 32) ^ device() ^ static_cast<std::uint64_t>(self));
    seededFor = self;
  }
  // Zero marks a note without an identity, so a zero draw is thrown away.
  std::uint64_t id = 0;
  while (id == 0) id = generator();
  return id;
}

}  // namespace notes
