/*
 * Keeps the working file that takes a cardfile's changed cards, field names and layouts. Changes
 * are appended as records and forced to the disk, and only then does the record they replace get
 * its marker byte changed. Index entries, the locator and the layout block hold offsets, with a
 * flag telling whether these refer to the working file or the saved one, and the readers follow
 * that flag. A batch is written with pending markers and becomes live through the commit record at
 * its end. The file starts with a mark that describes the saved cardfile it belongs to.
 */
#include "cardfile/WorkingFile.h"

#include <cstdlib>
#include <cstring>
#include <set>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Paths.h"

namespace card {
namespace {

// Empty means the default folder. Otherwise it ends in a slash, because file names are appended to
// it directly.
std::string g_dataFolder;

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Bounds a body to what a record may hold, on character boundaries.
void ClampBody(std::string_view& text, std::string_view& note, std::size_t& items) {
  // Only the views are narrowed, not the strings behind them, so the sizes put into a record must
  // come from the views.
  text = text.substr(0, FitCharacters(text, kMaxTextBytes));
  note = note.substr(0, FitCharacters(note, kMaxNoteBytes));
  if (items > kMaxItemWords) items = kMaxItemWords;
}

// A change is committed once its records are on the disk: they are forced there before the
// records they replace are marked superseded, so that a power cut leaves the new record or
// the old one live, never neither. When that fails the records from `from` on are taken back.
bool MakeDurable(DiskFile& working, std::uint64_t from) {
  if (working.Sync()) return true;
  working.Truncate(from);
  ShowMessageFromTable(kMsgWriteFailed);
  return false;
}

}  // namespace

std::string CardDataFolder() {
  return g_dataFolder.empty() ? sys::DefaultDataFolder() : g_dataFolder;
}

void SetCardDataFolder(const std::string& folder) { g_dataFolder = folder.empty() ? folder : WithSlash(folder); }

std::string DataFolderFilePath(unsigned stringId) { return CardDataFolder() + CardString(stringId); }

DiskFile OpenDataFolderFile(unsigned stringId, bool write, bool create) {
  const std::string path = DataFolderFilePath(stringId);
  // `create` has no effect unless `write` is set too.
  if (!write) return DiskFile(path, DiskFile::Mode::Read);
  return DiskFile(path, create ? DiskFile::Mode::OpenAlways : DiskFile::Mode::ReadWrite);
}

bool FileOnSearchPath(const std::string& name) {
  if (name.empty()) return false;
  // A name with a slash is tested just as given. A bare name is tried as it stands first and then
  // in the install folder.
  if (name.find('/') != std::string::npos) return FileExists(name);
  return FileExists(name) || FileExists(sys::JoinPath(sys::InstallFolder(), name));
}

std::string WorkingFilePath(const std::string& cardfilePath) {
  // Without the resource library there is no safe name: nothing is opened or created.
  if (CardString(kStrWorkingExtension).empty()) return {};
  if (!cardfilePath.empty()) return PathWithoutExtension(cardfilePath) + CardString(kStrWorkingExtension);
  // The untitled cardfile: the name inside the parentheses of its display name.
  std::string name = CardString(kStrUntitledName);
  // A display name "(abc)" loses its first character and is then cut at the closing parenthesis,
  // which leaves "abc".
  if (!name.empty()) name.erase(0, 1);
  if (auto close = name.find(')'); close != std::string::npos) name.resize(close);
  return CardDataFolder() + name + CardString(kStrWorkingExtension);
}

namespace {
// Nothing takes a path out of this set again, so a file once held stays held until the program
// ends.
std::set<std::string>& HeldWorkingFiles() {
  static std::set<std::string> held;
  return held;
}
}  // namespace

// Kept by the name on disk, so every spelling of the path finds it.
void HoldWorkingFile(const std::string& workingPath) { HeldWorkingFiles().insert(sys::ResolvePath(workingPath)); }

bool IsWorkingFileHeld(const std::string& workingPath) {
  // The test for an empty set spares resolving the path when nothing is held.
  return !HeldWorkingFiles().empty() && HeldWorkingFiles().count(sys::ResolvePath(workingPath)) != 0;
}

void RemoveWorkingFileOf(const std::string& cardfilePath) {
  const std::string working = WorkingFilePath(cardfilePath);
  // A held file still carries unsaved changes and is left in place.
  if (!IsWorkingFileHeld(working) && FileExists(working)) RemoveFile(working);
}

void EnsureWorkingFile(OpenCardfileState& st, const std::string& cardfilePath) {
  std::string working = WorkingFilePath(cardfilePath);
  // When the file cannot be created the cardfile turns read-only, and NewCardBook recognises the
  // failure by that flag. For a cardfile that already is read-only the path is set even if no such
  // file exists; OpenCardFilePair allows for that.
  if (!st.readOnly && !FileExists(working)) {
    DiskFile f(working, DiskFile::Mode::OpenAlways);
    if (!f) {
      ShowMessageFromTable(kMsgCannotCreate);
      st.readOnly = true;
      return;
    }
  }
  st.workingPath = working;
}

namespace {

// FNV-1a over the first bytes of the saved file: its header holds the time of the save and its
// index every card's place, so two saves of one size and time still differ here.
constexpr std::size_t kDigestBytes = 64 * 1024;

std::uint64_t Digest(const char* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 127 from being sign-extended over the upper bits of the hash.
    h ^= static_cast<unsigned char>(p[i]);
    h *= 1099511628211ull;
  }
  return h;
}

// The low half goes first, and LoadU64 puts the halves together in the same order.
void StoreU64(char* p, std::uint64_t v) {
  sys::StoreU32(p, static_cast<std::uint32_t>(v));
  sys::StoreU32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

std::uint64_t LoadU64(const char* p) { return sys::LoadU32(p) | (std::uint64_t{sys::LoadU32(p + 4)} << 32); }

}  // namespace

// No path, a file that does not open and a failed read all give the default mark. An empty file
// differs from these: it gets its time and the digest of no bytes.
SavedFileMark SavedFileMarkOf(const std::string& cardfilePath) {
  SavedFileMark mark;
  if (cardfilePath.empty()) return mark;
  DiskFile file(cardfilePath, DiskFile::Mode::Read);
  if (!file) return mark;
  mark.size = file.Size();
  mark.modified = file.ModifiedNs();
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(mark.size, kDigestBytes)), '\0');
  if (!head.empty() && !file.ReadAt(0, head.data(), head.size())) return SavedFileMark{};
  mark.digest = Digest(head.data(), head.size());
  return mark;
}

int StartWorkingFile(DiskFile& working, const std::string& cardfilePath) {
  // Truncating is the last of the three tests, so a held file is refused before anything in it is
  // lost.
  if (!working || IsWorkingFileHeld(working.Path()) || !working.Truncate(0)) return 0;
  const SavedFileMark mark = SavedFileMarkOf(cardfilePath);
  char record[kWorkingFileMarkBytes];
  // The mark has the form of a superseded field-names record, with marker, two-byte length and
  // text, so that a walk over the records can step past it by its length.
  record[0] = static_cast<char>(kMarkFieldNames + kMarkSuperseded);
  sys::StoreU16(record + 1, kWorkingFileMarkTextBytes);
  std::memcpy(record + 3, kWorkingFileMarkTag, sizeof kWorkingFileMarkTag);
  // The tag has bytes 3 to 10, then size, time and digest follow with 8 bytes each at 11, 19 and
  // 27. ReadWorkingFileMark uses the same places, so both must change together.
  StoreU64(record + 11, mark.size);
  StoreU64(record + 19, static_cast<std::uint64_t>(mark.modified));
  StoreU64(record + 27, mark.digest);
  // Without its mark the file reads as one of an older program and its records still apply.
  if (!working.WriteAt(0, record, sizeof record)) {
    working.Truncate(0);
    return 0;
  }
  return 1;
}

// A failed read counts as no mark.
bool IsWorkingFileMarkAt(const DiskFile& working, std::uint64_t offset) {
  char record[kWorkingFileMarkBytes];
  return working.ReadAt(offset, record, sizeof record) &&
         static_cast<std::uint8_t>(record[0]) == kMarkFieldNames + kMarkSuperseded &&
         sys::LoadU16(record + 1) == kWorkingFileMarkTextBytes &&
         std::memcmp(record + 3, kWorkingFileMarkTag, sizeof kWorkingFileMarkTag) == 0;
}

std::optional<SavedFileMark> ReadWorkingFileMark(const DiskFile& working) {
  char record[kWorkingFileMarkBytes];
  if (!IsWorkingFileMarkAt(working, 0) || !working.ReadAt(0, record, sizeof record)) return std::nullopt;
  SavedFileMark mark;
  mark.size = LoadU64(record + 11);
  mark.modified = static_cast<std::int64_t>(LoadU64(record + 19));
  mark.digest = LoadU64(record + 27);
  return mark;
}

// The file is opened but not created, which is why NewCardBook calls EnsureWorkingFile first. A
// held file gives 0 as well, through StartWorkingFile.
int EmptyWorkingFile(const std::string& cardfilePath) {
  DiskFile f(WorkingFilePath(cardfilePath), DiskFile::Mode::ReadWrite);
  return StartWorkingFile(f, cardfilePath);
}

int OpenCardFilePair(const OpenCardfileState& st, CardFilePair& pair) {
  auto mode = st.readOnly ? DiskFile::Mode::Read : DiskFile::Mode::ReadWrite;
  pair.working.Open(st.workingPath, mode);
  if (!st.path.empty()) pair.card.Open(st.path, mode);
  // An untitled cardfile has no saved file, so its working file alone is enough.
  if (pair.working && (st.path.empty() || pair.card)) return 1;
  // A read-only cardfile may have no working file at all. The pair then counts as open with that
  // half closed, and callers must test it before use.
  if (!pair.working && st.readOnly && (st.path.empty() || pair.card)) return 1;
  // After a failure neither file stays open.
  pair.working.Close();
  pair.card.Close();
  return 0;
}

void CutAtStampMark(std::string& text) {
  if (auto del = text.find('\x7f'); del != std::string::npos) text.resize(del);
}

namespace {
// The record checks and the read of a body, over a direct file or a read-ahead window.
template <class Read>
int ReadCardRecordThrough(const OpenCardfileState& st, Read&& read, std::uint64_t size, const CardIndexEntry& entry,
                          CardBody& out) {
  out.items.clear();
  // A placeholder has no bytes in either file; its text is made up from the number of fields.
  if (entry.flags & kEntryPlaceholder) {
    out.text = EmptyCardText(st.fieldCount);
    out.note.clear();
    return 1;
  }
  if (entry.flags & kEntryInWorkingFile) {
    // The record must still be this card's: a working file changed underneath the cardfile
    // (cut short, overwritten, another run's) never hands over another card's bytes.
    char head[kCardRecordHead];
    if (!read(entry.offset, head, sizeof head)) return 0;
    const auto mark = static_cast<std::uint8_t>(head[0]);
    CardIndexEntry stored{};
    std::memcpy(&stored, head + 1, sizeof stored);
    // A superseded marker is accepted because the records of a batch are written with it and keep
    // it after their commit. The offset, stamp and sizes decide whether the record is this card's.
    if ((mark != kMarkCard && mark != kMarkCard + kMarkSuperseded) || stored.offset != entry.offset ||
        stored.stamp != entry.stamp || stored.textLength != entry.textLength || stored.noteLength != entry.noteLength ||
        stored.itemCount != entry.itemCount)
      return 0;
  }
  // Only a working-file record has a head in front of its body. Text, note and items then follow
  // one another without gaps.
  std::uint64_t at = entry.offset + ((entry.flags & kEntryInWorkingFile) ? kCardRecordHead : 0);
  std::size_t textLen = std::min<std::size_t>(entry.textLength, kMaxTextBytes);
  std::size_t noteLen = std::min<std::size_t>(entry.noteLength, kMaxNoteBytes);
  std::size_t items = std::min<std::size_t>(entry.itemCount, kMaxItemWords);
  std::size_t total = textLen + noteLen + 4 * items;
  // The first test keeps size - at from wrapping below zero. With a size of 1000 and a start at
  // 990, a body of 20 bytes is refused because only 10 are left.
  if (at > size || total > size - at) return 0;
  out.text.resize(textLen);
  out.note.resize(noteLen);
  out.items.resize(items);
  if (textLen && !read(at, out.text.data(), textLen)) return 0;
  if (noteLen && !read(at + textLen, out.note.data(), noteLen)) return 0;
  if (items && !read(at + textLen + noteLen, out.items.data(), 4 * items)) return 0;
  CutAtStampMark(out.text);
  return 1;
}
}  // namespace

int ReadCardRecordFrom(const OpenCardfileState& st, const DiskFile& file, const CardIndexEntry& entry, CardBody& out) {
  // A placeholder is served without any file, so ReadCardRecord may pass a closed one for it.
  if (!file && !(entry.flags & kEntryPlaceholder)) return 0;
  const auto read = [&](std::uint64_t at, void* data, std::size_t n) { return file.ReadAt(at, data, n); };
  return ReadCardRecordThrough(st, read, (entry.flags & kEntryPlaceholder) ? 0 : file.Size(), entry, out);
}

// Meant for runs of cards: the reader stays open between calls, while ReadCardRecord opens a file
// each time. The reader must be over the file that the entry's flag names.
int ReadCardRecordAhead(const OpenCardfileState& st, ReadAhead& reader, const CardIndexEntry& entry, CardBody& out) {
  const auto read = [&](std::uint64_t at, void* data, std::size_t n) { return reader.ReadAt(at, data, n); };
  return ReadCardRecordThrough(st, read, reader.Size(), entry, out);
}

int ReadCardRecord(const OpenCardfileState& st, const CardIndexEntry& entry, CardBody& out) {
  if (entry.flags & kEntryPlaceholder) return ReadCardRecordFrom(st, DiskFile{}, entry, out);
  bool working = entry.flags & kEntryInWorkingFile;
  DiskFile f(working ? st.workingPath : st.path, DiskFile::Mode::Read);
  return ReadCardRecordFrom(st, f, entry, out);
}

int ReadFieldNamesFrom(const OpenCardfileState& st, const DiskFile& file, std::string& out) {
  // Success with `out` untouched, so the caller should pass an empty string if no names are to
  // read as empty.
  if (st.locator.flags & kBlockAbsent) return 1;
  if (!file) return 0;
  // In the working file a marker byte stands before the length, and the locator points at that
  // marker.
  std::uint64_t at = st.locator.offset + ((st.locator.flags & kBlockInWorkingFile) ? 1 : 0);
  std::uint16_t length = 0;
  if (!file.ReadAt(at, &length, 2)) return 0;
  std::size_t n = std::min<std::size_t>(length, kMaxTextBytes);
  // Read into a string of its own, so that `out` keeps its value when the read fails.
  std::string text(n, '\0');
  if (n && !file.ReadAt(at + 2, text.data(), n)) return 0;
  out = std::move(text);
  return 1;
}

int ReadFieldNames(const OpenCardfileState& st, std::string& out) {
  if (st.locator.flags & kBlockAbsent) return 1;
  DiskFile f((st.locator.flags & kBlockInWorkingFile) ? st.workingPath : st.path, DiskFile::Mode::Read);
  return ReadFieldNamesFrom(st, f, out);
}

// Uses the locator stored in the file itself and not that of an open state. Unlike
// ReadFieldNamesFrom it empties `out` when there are no names, and it refuses a length over the
// limit where the other shortens it.
int ReadSavedFieldNames(const DiskFile& file, std::string& out) {
  FieldNamesLocator locator{};
  std::uint16_t length = 0;
  const std::uint64_t size = file.Size();
  if (!file.ReadAt(kLocatorOffset, &locator, sizeof locator)) return 0;
  if (locator.flags & kBlockAbsent) {
    out.clear();
    return 1;
  }
  if (!file.ReadAt(locator.offset, &length, 2) || length > kMaxTextBytes || locator.offset + 2ull + length > size)
    return 0;
  out.assign(length, '\0');
  return length == 0 || file.ReadAt(locator.offset + 2ull, out.data(), length) ? 1 : 0;
}

DiskFile OpenUntitledWorkingFile(std::string& path) {
  path = WorkingFilePath("");
  return DiskFile(path, DiskFile::Mode::OpenAlways);
}

// The end of the file is taken once, here. Nothing else may append to the file while the packer is
// in use, or Flush would write over it.
CardRecordPacker::CardRecordPacker(DiskFile& working, bool pending)
    : working_(working), written_(working.Size()), pending_(pending) {
  // Large enough that writes are few, small enough that a first import touches little memory.
  capacity_ = std::max<std::size_t>(128 << 10, 2 * kMaxCardRecordBytes);
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
}

// The entry gets its final offset and sizes at once, while the bytes may still wait in the buffer.
// The caller has to call Flush before the record can be read or the batch committed.
bool CardRecordPacker::Pack(CardIndexEntry& entry, const CardBody& body) {
  std::string_view text = body.text, note = body.note;
  std::size_t items = std::min<std::size_t>(entry.itemCount, body.items.size());
  ClampBody(text, note, items);
  const std::size_t size = kCardRecordHead + text.size() + note.size() + 4 * items;
  // The buffer holds at least two records of the largest size, so after a flush the record fits.
  if (used_ + size > capacity_ && !Flush()) return false;
  // With 5000 bytes written and 300 waiting, the record will start at 5300.
  const std::uint64_t at = written_ + used_;
  // Offsets are stored in 32 bits. The limit leaves room for a whole record of the largest size,
  // so its end stays in range too.
  if (at > 0xFFFFFFFFull - kMaxCardRecordBytes) {
    ShowMessageFromTable(kMsgWriteFailed);
    return false;
  }
  entry.offset = static_cast<std::uint32_t>(at);
  entry.flags = static_cast<std::uint8_t>(kEntryInWorkingFile | (entry.flags & kEntryMarked));
  entry.textLength = static_cast<std::uint16_t>(text.size());
  entry.noteLength = static_cast<std::uint16_t>(note.size());
  entry.itemCount = static_cast<std::uint8_t>(items);
  char* out = buffer_.get() + used_;
  *out++ = static_cast<char>(pending_ ? kMarkCard + kMarkSuperseded : kMarkCard);
  // Copied only after its fields are set, since ReadCardRecordThrough later compares this stored
  // entry with the one in memory.
  std::memcpy(out, &entry, sizeof entry);
  out += sizeof entry;
  std::memcpy(out, text.data(), text.size());
  out += text.size();
  std::memcpy(out, note.data(), note.size());
  out += note.size();
  if (items) std::memcpy(out, body.items.data(), 4 * items);
  used_ += size;
  return true;
}

bool CardRecordPacker::Flush() {
  if (used_ == 0) return true;
  if (!working_.WriteAt(written_, buffer_.get(), used_)) {
    // The half-written part is cut off and the waiting records are dropped, although their entries
    // already carry offsets. The caller must give up the whole batch.
    working_.Truncate(written_);
    used_ = 0;
    ShowMessageFromTable(kMsgWriteFailed);
    return false;
  }
  written_ += used_;
  used_ = 0;
  return true;
}

// Computes where records would lie if written one after another from `start`, without writing any.
// The head is 65 bytes, a marker and a 64-byte entry, so after a first record at 100 with a
// 40-byte body the second is placed at 205.
int AssignRecordOffsets(std::vector<CardIndexEntry>& entries, std::size_t n, std::uint32_t start) {
  std::uint64_t at = start;
  for (std::size_t i = 0; i < n && i < entries.size(); ++i) {
    CardIndexEntry& e = entries[i];
    e.offset = static_cast<std::uint32_t>(at);
    e.flags = static_cast<std::uint8_t>(kEntryInWorkingFile | (e.flags & kEntryMarked));
    at += kCardRecordHead + BodyBytes(e);
  }
  return 1;
}

int ReadCardIndexChunks(const DiskFile& file, std::uint64_t offset, std::vector<CardIndexEntry>& out, std::size_t n) {
  // The count is checked before the vector is sized, so a damaged one cannot ask for a huge
  // allocation. One entry more than the card limit is let through.
  if (n > kMaxCards + 1u) return 0;
  out.resize(n);
  // Entries are read straight into the vector, 64 bytes each and at most 400 at a time: 1000
  // entries take runs of 400, 400 and 200.
  for (std::size_t done = 0; done < n; done += 400) {
    std::size_t run = std::min<std::size_t>(400, n - done);
    if (!file.ReadAt(offset + 64 * done, out.data() + done, 64 * run)) return 0;
  }
  return 1;
}

int WriteCardIndexChunks(DiskFile& file, std::uint64_t offset, const std::vector<CardIndexEntry>& entries, std::size_t n) {
  // A count beyond the vector is cut down, so the write never reads past its end.
  n = std::min(n, entries.size());
  for (std::size_t done = 0; done < n; done += 400) {
    std::size_t run = std::min<std::size_t>(400, n - done);
    if (!file.WriteAt(offset + 64 * done, entries.data() + done, 64 * run)) return 0;
  }
  return 1;
}

int NewCardBook(OpenCardfileState& st, const std::string& templateFields) {
  // Everything is built in `next` and moved into `st` at the end, so a failure leaves the caller's
  // state as it was.
  OpenCardfileState next;
  InitCardFileState(next);
  EnsureWorkingFile(next, "");
  if (next.readOnly || !EmptyWorkingFile("")) return 0;
  // Set before the names are written: WriteFieldNames looks at the old locator and must find no
  // earlier record to supersede.
  next.locator = {0, kBlockAbsent};
  next.layout.flags = kBlockAbsent;
  if (!templateFields.empty()) {
    if (!WriteFieldNames(next, templateFields)) return 0;
    next.fieldCount = CountTextLines(templateFields);
    next.SetIndexDefinition(BuildIndexDefinition(templateFields));
    next.modified = true;
  }
  st = std::move(next);
  // An undo of an earlier untitled cardfile names records of a working file just emptied.
  ForgetUndoRecordFor("");
  return 1;
}

int RebuildCardIndexLine(const OpenCardfileState& st, CardIndexEntry& entry, std::string_view cardText) {
  // The names are read anew on each call, as they may have been changed since the last one.
  std::string names;
  if (!ReadFieldNames(st, names)) {
    ShowMessageFromTable(kMsgFieldNamesUnreadable);
    return 0;
  }
  FieldNumbers primary = ParseIndexDefinition(names, st.IndexDefinition(), st.fieldCount, false);
  FieldNumbers fallback = ParseIndexDefinition(names, st.IndexDefinition(), st.fieldCount, true);
  return RebuildIndexLine(entry, cardText, primary, fallback) ? 1 : 0;
}

int CountFieldNamesIn(const OpenCardfileState& st, const DiskFile* file) {
  std::string names;
  int ok = file ? ReadFieldNamesFrom(st, *file, names) : ReadFieldNames(st, names);
  // Names that cannot be read count as 0, the same as no names.
  return ok ? CountTextLines(names) : 0;
}

int SupersedeRecord(DiskFile& file, std::uint64_t offset) {
  std::uint8_t marker = 0;
  if (!file.ReadAt(offset, &marker, 1)) return 0;
  if (marker != kMarkCard && marker != kMarkFieldNames && marker != kMarkLayout) return 1;  // already superseded
  // Adding the constant to a marker that already has it would give a meaningless value. Hence the
  // test above, which also makes a second call for the same record harmless.
  marker = static_cast<std::uint8_t>(marker + kMarkSuperseded);
  return file.WriteAt(offset, &marker, 1) ? 1 : 0;
}

int AppendCardRecord(DiskFile& working, CardIndexEntry& entry, const CardBody& body, bool pending) {
  std::string_view text = body.text, note = body.note;
  std::size_t items = entry.itemCount;
  // The entry may claim more items than the body holds; the smaller count is written, so the
  // append below stays inside the vector.
  if (body.items.size() < items) items = body.items.size();
  ClampBody(text, note, items);
  // The new values are gathered in a copy, and the caller's entry changes only after the write has
  // succeeded.
  CardIndexEntry copy = entry;
  std::uint64_t end = working.Size();
  if (end > 0xFFFFFFFFull - kMaxCardRecordBytes) {
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  copy.offset = static_cast<std::uint32_t>(end);
  copy.flags = kEntryInWorkingFile | (entry.flags & kEntryMarked);
  copy.textLength = static_cast<std::uint16_t>(text.size());
  copy.noteLength = static_cast<std::uint16_t>(note.size());
  copy.itemCount = static_cast<std::uint8_t>(items);
  std::string record;
  record.reserve(kCardRecordHead + text.size() + note.size() + 4 * items);
  // A pending record looks superseded until a commit record that names the start of its batch
  // follows it.
  record.push_back(static_cast<char>(pending ? kMarkCard + kMarkSuperseded : kMarkCard));
  record.append(reinterpret_cast<const char*>(&copy), sizeof copy);
  record.append(text);
  record.append(note);
  record.append(reinterpret_cast<const char*>(body.items.data()), 4 * items);
  // One write at the end: a record is either whole or a torn tail that a scan recognises.
  if (!working.WriteAt(end, record.data(), record.size())) {
    working.Truncate(end);
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  entry.offset = copy.offset;
  entry.flags = copy.flags;
  entry.textLength = copy.textLength;
  entry.noteLength = copy.noteLength;
  entry.itemCount = copy.itemCount;
  return 1;
}

int ReplaceCardRecord(DiskFile& working, CardIndexEntry& entry, const CardBody& body) {
  // Kept for two uses: to restore the entry when the new record could not be forced to the disk,
  // and to find the record it replaces.
  const CardIndexEntry before = entry;
  const std::uint64_t end = working.Size();
  if (!AppendCardRecord(working, entry, body)) return 0;
  if (!MakeDurable(working, end)) {
    entry = before;
    return 0;
  }
  // Only a record in the working file has a marker to change. A card that still lies in the saved
  // file is left as it is there.
  if (before.flags & kEntryInWorkingFile) SupersedeRecord(working, before.offset);
  return 1;
}

int WriteCardRecord(OpenCardfileState& st, CardIndexEntry& entry, const CardBody& body) {
  DiskFile working(st.workingPath, DiskFile::Mode::ReadWrite);
  if (!working) {
    ShowMessageFromTable(kMsgWorkingFileOpen);
    return 0;
  }
  if (!ReplaceCardRecord(working, entry, body)) return 0;
  ListCardfileForRecovery(st.path);
  return 1;
}

// The record is a head without a body. It keeps the card's stamp but takes its own offset and zero
// lengths. It is not forced to the disk here; WriteCardTombstones does that once for a whole run.
int AppendCardTombstone(DiskFile& working, const CardIndexEntry& entry, bool pending) {
  CardIndexEntry copy = entry;
  std::uint64_t end = working.Size();
  copy.offset = static_cast<std::uint32_t>(end);
  copy.flags = kEntryDeleted;
  copy.textLength = copy.noteLength = 0;
  copy.itemCount = 0;
  char record[kCardRecordHead];
  record[0] = static_cast<char>(pending ? kMarkDeletedCard + kMarkSuperseded : kMarkDeletedCard);
  std::memcpy(record + 1, &copy, sizeof copy);
  if (!working.WriteAt(end, record, sizeof record)) {
    working.Truncate(end);
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  return 1;
}

// Returns how many entries from the front were dealt with. If the third of five cannot be written
// the answer is 2, and those two stand.
std::size_t WriteCardTombstones(OpenCardfileState& st, const std::vector<CardIndexEntry>& entries) {
  if (entries.empty()) return 0;
  DiskFile working(st.workingPath, DiskFile::Mode::ReadWrite);
  if (!working) {
    ShowMessageFromTable(kMsgWorkingFileOpen);
    return 0;
  }
  const std::uint64_t start = working.Size();
  std::size_t written = 0;
  for (const CardIndexEntry& entry : entries) {
    // A placeholder has no record to delete, so nothing is written for it, yet it counts as done.
    if (!(entry.flags & kEntryPlaceholder) && !AppendCardTombstone(working, entry, false)) break;
    ++written;
  }
  // One forcing to the disk for the whole run, before any record it replaces is superseded.
  if (working.Size() != start && !MakeDurable(working, start)) return 0;
  // Runs only over the entries whose tombstones were written, so a card behind a failure keeps its
  // live record.
  for (std::size_t i = 0; i < written; ++i)
    if (entries[i].flags & kEntryInWorkingFile) SupersedeRecord(working, entries[i].offset);
  if (written) ListCardfileForRecovery(st.path);
  return written;
}

int WriteCardTombstone(OpenCardfileState& st, const CardIndexEntry& entry) {
  return WriteCardTombstones(st, {entry}) == 1 ? 1 : 0;
}

// Writes marker, two-byte length and text, and points the locator at the marker. The locator
// changes only on success, and forcing the record to the disk is left to the caller.
int AppendFieldNamesRecord(DiskFile& working, FieldNamesLocator& locator, std::string_view text, bool pending) {
  text = text.substr(0, FitCharacters(text, kMaxTextBytes));
  std::string record;
  record.push_back(static_cast<char>(pending ? kMarkFieldNames + kMarkSuperseded : kMarkFieldNames));
  auto length = static_cast<std::uint16_t>(text.size());
  record.append(reinterpret_cast<const char*>(&length), 2);
  record.append(text);
  std::uint64_t end = working.Size();
  if (!working.WriteAt(end, record.data(), record.size())) {
    working.Truncate(end);
    ShowMessageFromTable(kMsgFieldNamesWriteFailed);
    return 0;
  }
  locator = {static_cast<std::uint32_t>(end), static_cast<std::uint8_t>(kBlockInWorkingFile)};
  return 1;
}

// `batchStart` must be the size of the file before the first pending record of the batch, because
// it is stored as the place from which records become live.
int AppendBatchCommit(DiskFile& working, std::uint64_t batchStart) {
  char record[kBatchCommitBytes];
  record[0] = static_cast<char>(kMarkBatchCommit);
  auto start = static_cast<std::uint32_t>(batchStart);
  std::memcpy(record + 1, &start, 4);
  std::uint64_t end = working.Size();
  // The batch's records are on the disk before the record that makes them live, and that one
  // before the operation counts as done.
  if (!MakeDurable(working, end)) return 0;
  if (!working.WriteAt(end, record, sizeof record)) {
    working.Truncate(end);
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  // If this fails only the commit record is cut off. The pending records stay, and the caller cuts
  // the file back to the start of its batch, as CardsToNewCardfile does.
  return MakeDurable(working, end) ? 1 : 0;
}

int WriteFieldNames(OpenCardfileState& st, std::string_view text) {
  if (text.empty()) {
    st.locator.flags = kBlockAbsent;
    return 1;
  }
  DiskFile working(st.workingPath, DiskFile::Mode::ReadWrite);
  if (!working) {
    ShowMessageFromTable(kMsgWorkingFileOpen);
    return 0;
  }
  // Serves to undo the change if the new record cannot be forced to the disk, and afterwards to
  // find the record it replaces.
  FieldNamesLocator old = st.locator;
  const std::uint64_t end = working.Size();
  if (!AppendFieldNamesRecord(working, st.locator, text)) return 0;
  if (!MakeDurable(working, end)) {
    st.locator = old;
    return 0;
  }
  if (old.flags & kBlockInWorkingFile) SupersedeRecord(working, old.offset);
  ListCardfileForRecovery(st.path);
  NotifyCardChanged(st.currentCard, st.CardCount(), st.currentEntry, 1);
  return 1;
}

int ReadCardLayoutItem(const OpenCardfileState& st, const DiskFile* file, const CardLayoutBlock& block,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  if (block.flags & kBlockAbsent) return 1;
  DiskFile own;
  // Without a file the one named by the block's flag is opened for this call. A file that is
  // passed in must be that same one, as the offset is used on it unchecked against the flag.
  if (!file) {
    own.Open((block.flags & kBlockInWorkingFile) ? st.workingPath : st.path, DiskFile::Mode::Read);
    if (!own) return 0;
    file = &own;
  }
  std::uint64_t at = block.offset + ((block.flags & kBlockInWorkingFile) ? kLayoutRecordHead : 0);
  std::uint64_t size = file->Size();
  // The start is compared with the size first, so that size - at cannot wrap below zero.
  if (block.length > kMaxLayoutItemBytes || at > size || block.length > size - at) return 0;
  out.resize(block.length);
  return block.length == 0 || file->ReadAt(at, out.data(), block.length) ? 1 : 0;
}

int AppendCardLayoutItem(OpenCardfileState& st, DiskFile* working, CardLayoutBlock& block,
                         const std::vector<std::uint8_t>& item) {
  DiskFile own;
  if (!working) {
    own.Open(st.workingPath, DiskFile::Mode::ReadWrite);
    working = &own;
  }
  CardLayoutBlock old = block;
  // A working file that did not open gives 0 here, and the joint test before the write reports it
  // along with an item that is too long.
  std::uint64_t end = working->IsOpen() ? working->Size() : 0;
  CardLayoutBlock copy = block;
  copy.offset = static_cast<std::uint32_t>(end);
  copy.flags = kBlockInWorkingFile;
  copy.length = static_cast<std::uint32_t>(item.size());
  std::string record;
  record.push_back(static_cast<char>(kMarkLayout));
  // The block is stored with its own new offset and length, ahead of the item's bytes.
  // ReadCardLayoutItem skips this head to reach the item.
  record.append(reinterpret_cast<const char*>(&copy), sizeof copy);
  record.append(reinterpret_cast<const char*>(item.data()), item.size());
  if (!working->IsOpen() || item.size() > kMaxLayoutItemBytes || !working->WriteAt(end, record.data(), record.size())) {
    if (working->IsOpen()) working->Truncate(end);
    block = old;
    ShowMessageFromTable(kMsgWriteFailed);
    return 0;
  }
  if (!MakeDurable(*working, end)) {
    block = old;
    return 0;
  }
  // The caller's block moves to the new record only now that it is on the disk, and the old record
  // is superseded after that.
  block = copy;
  if (old.flags & kBlockInWorkingFile) SupersedeRecord(*working, old.offset);
  st.modified = true;
  ListCardfileForRecovery(st.path);
  return 1;
}

}  // namespace card
