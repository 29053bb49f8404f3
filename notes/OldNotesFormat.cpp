/*
 * Reads a notebook of the three older files into memory, converts it into today's files, and
 * writes an open set back out in the older form. ReadOldNotesSet gathers folders and notes;
 * ConvertOldNotesSet appends their streams to the records file and syncs them before it puts in
 * place the folder list and then the index that points at them. In the other direction
 * SplitOldNote cuts long notes into pieces, and SaveNotesInOldFormat lays these out in memory
 * before it writes a file. Both directions ask before replacing files and undo earlier
 * replacements when a later one fails.
 */
#include "notes/OldNotesFormat.h"

#include "notes/NoteSearch.h"
#include "notes/NoteTextStreams.h"
#include "notes/NotesFileName.h"
#include "notes/NotesStrings.h"
#include "notes/NotesToolStrings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Paths.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace notes {

namespace {

constexpr std::uint32_t kYear2100 = 4102444800u;       // 2100-01-01 in seconds from 1970
constexpr std::uint32_t kFrom1900To1970 = 2208988800u;
// Bytes read at a time by RebuildOffsets. The size need not match the 256-byte blocks, because the
// scan carries its state from one chunk to the next.
constexpr std::size_t kScanChunk = 0x7000;
// The entry count is 16 bits wide, so an index holds at most 65,535 entries of 16 bytes after it:
// 1,048,562 bytes.
constexpr std::size_t kMaxOldIndexBytes = 2 + 65535 * kOldEntrySize;
constexpr std::size_t kOldSubjectBytes = 256;

bool EqualNoCase(const std::string& a, const std::string& b) { return sys::FoldCaseUtf8(a) == sys::FoldCaseUtf8(b); }

// Cuts UTF-8 text to at most `bytes`, never inside a character.
std::string_view CutUtf8(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[n] is in range because the text is longer than `bytes`. The loop steps back over UTF-8
  // continuation bytes: "aé" is three bytes, and cut to 2 it becomes "a", not "a" and half a
  // character.
  std::size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

bool DecodeFolderList(const std::string& bytes, std::vector<NoteFolderEntry>& folders) {
  if (bytes.size() < 2) return false;
  const std::size_t n = sys::LoadU16(bytes.data());
  // The size must match the count exactly; the index, read later, may have bytes after its last
  // entry.
  if (bytes.size() != 2 + n * kFolderEntrySize) return false;
  std::set<int> ids;
  folders.assign(n, {});
  for (std::size_t i = 0; i < n; ++i) {
    if (!DecodeFolderEntry(bytes.data() + 2 + i * kFolderEntrySize, folders[i])) return false;
    // Notes refer to a folder by its id, so two folders with one id would make that reference
    // ambiguous: the list counts as damaged.
    if (!ids.insert(folders[i].id).second) return false;
  }
  // A count of zero is valid, but the set still gets one folder.
  if (folders.empty()) folders.push_back(DefaultFolder());
  return true;
}

// Offsets stand when the byte before each later note's text is in the file.
bool OffsetsReadable(const std::vector<OldNoteIndexEntry>& entries, std::int64_t size) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::int64_t at = entries[i].offset;
    // An offset equal to the file size passes as well; that note then reads as empty.
    if (at < (i == 0 ? 0 : 1) || at > size) return false;
  }
  return true;
}

// Texts are runs of non-zero bytes between runs of zero bytes: the k-th run starts note k.
bool RebuildOffsets(sys::File& texts, std::vector<OldNoteIndexEntry>& entries) {
  const std::int64_t size = texts.Size();
  if (texts.Seek(0) != 0) return false;
  std::vector<char> chunk(kScanChunk);
  std::size_t k = 0;
  // Starts as true so that a text at byte 0 counts as the start of a run. It lives outside the
  // chunk loop, or a text crossing a chunk border would be counted twice.
  bool inZeros = true;
  std::int64_t at = 0;
  while (k < entries.size() && at < size) {
    const std::int64_t got = texts.Read(chunk.data(), chunk.size());
    if (got <= 0) return false;
    for (std::int64_t i = 0; i < got && k < entries.size(); ++i) {
      const bool zero = chunk[static_cast<std::size_t>(i)] == 0;
      if (!zero && inZeros) entries[k++].offset = static_cast<std::int32_t>(at + i);
      inZeros = zero;
    }
    at += got;
  }
  // Entries left without a run point at the end of the file and read as empty.
  for (; k < entries.size(); ++k) entries[k].offset = static_cast<std::int32_t>(size);
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    // A note must not read into the next one: offsets 0 and 512 leave room for 2 blocks, so a
    // stored count of 5 becomes 2. Less than one block of room still gives 1. The last entry has
    // no successor and keeps its count; the reader limits it by the file size.
    const std::int64_t room = (static_cast<std::int64_t>(entries[i + 1].offset) - entries[i].offset) / 256;
    std::int64_t blocks = std::min<std::int64_t>(entries[i].blocks, room);
    entries[i].blocks = static_cast<std::uint16_t>(std::clamp<std::int64_t>(blocks, 1, kOldMaxBlocks));
  }
  return true;
}

std::string FormatPieceSuffix(int piece) {
  std::string format = NotesString(kStrOldPieceSuffix);
  const std::size_t at = format.find("%1");
  // A format without %1 gets the number at its end, so pieces still differ in their subjects.
  if (at == std::string::npos) return format + std::to_string(piece);
  return format.replace(at, 2, std::to_string(piece));
}

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// All of these are single-byte ASCII characters, so a cut after one of them cannot fall inside a
// UTF-8 character.
bool IsBreakByte(char c) { return c == '\t' || c == '\n' || c == ' ' || c == ',' || c == '.' || c == ';'; }

// Where a chunk of `rest` that may hold `room` bytes ends.
std::size_t ChunkEnd(std::string_view rest, std::size_t room) {
  if (rest.size() <= room) return rest.size();
  // Searches backwards for the last separator that fits and leaves it with the earlier chunk, so
  // joined chunks give the body unchanged. "one two three" with room for 6 bytes ends after 4, as
  // "one ".
  for (std::size_t i = room; i-- > 0;) {
    if (IsBreakByte(rest[i])) return i + 1;
    if (rest[i] == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n' && i + 2 <= room) return i + 2;
  }
  // Without a separator the cut falls on a character border. The minimum of 1 makes SplitOldNote
  // advance even when no whole character fits; 0 would loop forever.
  return std::max<std::size_t>(CutUtf8(rest, room).size(), 1);
}

OpenResult Refusal(unsigned message, const std::string& file) {
  OpenResult r;
  r.status = OpenStatus::Refused;
  r.message = message;
  r.file = file;
  return r;
}

}  // namespace

void EncodeOldEntry(const OldNoteIndexEntry& e, char* out) {
  // Clearing first gives the three bytes after the block count their zeros. The fields lie
  // unaligned at 0, 1, 3, 7 and 11, which is why they are stored one by one and not copied as a
  // struct. `out` must have room for 16 bytes.
  std::memset(out, 0, kOldEntrySize);
  out[0] = static_cast<char>(e.flags);
  sys::StoreU16(out + 1, static_cast<std::uint16_t>(e.folderId));
  sys::StoreU32(out + 3, e.created);
  sys::StoreU32(out + 7, static_cast<std::uint32_t>(e.offset));
  sys::StoreU16(out + 11, e.blocks);
}

OldNoteIndexEntry DecodeOldEntry(const char* in) {
  OldNoteIndexEntry e;
  e.flags = static_cast<std::uint8_t>(in[0]);
  // Read as unsigned and then made signed, so the stored value 65535 is folder id -1.
  e.folderId = static_cast<std::int16_t>(sys::LoadU16(in + 1));
  e.created = sys::LoadU32(in + 3);
  e.offset = static_cast<std::int32_t>(sys::LoadU32(in + 7));
  e.blocks = sys::LoadU16(in + 11);
  return e;
}

std::int32_t AdjustOldCreationTime(std::uint32_t created) {
  // For example 4200000000 becomes 1991011200. The largest 32-bit value becomes 2085978495, so a
  // shifted time fits the signed result.
  if (created > kYear2100) created -= kFrom1900To1970;
  return static_cast<std::int32_t>(created);
}

bool OldIndexHasTag(const std::string& name) {
  sys::File f;
  // A missing index, or one shorter than the tag, counts as untagged, so IsOldNotesName accepts a
  // set that has just its folder list.
  if (!f.Open(MakeNotesFileName(name, kExtOlderIndex), sys::OpenMode::Read)) return false;
  char tag[kIndexTagSize] = {};
  if (!f.ReadExact(tag, sizeof tag)) return false;
  const std::string want = NotesString(kStrIndexTag).substr(0, kIndexTagSize);
  // The six bytes have no terminator, hence the bounded length.
  std::string have(tag, strnlen(tag, kIndexTagSize));
  return EqualNoCase(have, want);
}

bool IsOldNotesName(const std::string& name) {
  return !name.empty() && EqualNoCase(sys::ExtensionPart(name), NotesString(kExtOlderFolderList)) &&
         !OldIndexHasTag(name);
}

std::string CurrentNameOfOldSet(const std::string& name) { return MakeNotesFileName(name, kExtFolderList); }

OldSetContent ReadOldNotesSet(const std::string& name) {
  OldSetContent out;
  // Clears the notes but not the folders read so far, so callers must look at `ok` before they use
  // the content.
  auto fail = [&](unsigned message, const std::string& file) {
    out.ok = false;
    out.message = message;
    out.file = file;
    out.notes.clear();
    return out;
  };
  const std::string folderList = MakeNotesFileName(name, kExtOlderFolderList);
  const std::string indexName = MakeNotesFileName(name, kExtOlderIndex);
  const std::string textsName = MakeNotesFileName(name, kExtOlderTexts);
  // Left by an older-format save that a crash cut short.
  for (const std::string& f : {folderList, indexName, textsName}) sys::RemoveStaleTemporaries(f);

  std::string bytes;
  if (!sys::FileExists(folderList)) return fail(kMsgCannotOpenNotes, folderList);
  if (!sys::ReadWholeFile(folderList, bytes, 2 + 65535 * kFolderEntrySize) || !DecodeFolderList(bytes, out.folders))
    return fail(kMsgNotesDamaged, folderList);

  std::vector<OldNoteIndexEntry> entries;
  // A missing index means a set without notes, not a damaged one.
  if (sys::FileExists(indexName)) {
    if (!sys::ReadWholeFile(indexName, bytes, kMaxOldIndexBytes) || bytes.size() < 2) return fail(kMsgNotesDamaged, indexName);
    const std::size_t n = sys::LoadU16(bytes.data());
    // Bytes after the counted entries are ignored.
    if (bytes.size() < 2 + n * kOldEntrySize) return fail(kMsgNotesDamaged, indexName);
    entries.resize(n);
    for (std::size_t i = 0; i < n; ++i) entries[i] = DecodeOldEntry(bytes.data() + 2 + i * kOldEntrySize);
  }
  // Returns before the texts file is opened, so a set without notes needs none.
  if (entries.empty()) {
    out.ok = true;
    return out;
  }

  sys::File texts;
  if (!texts.Open(textsName, sys::OpenMode::Read)) return fail(kMsgCannotOpenNotes, textsName);
  const std::int64_t size = texts.Size();
  // A block count above 40 is read as 40, for every entry.
  for (OldNoteIndexEntry& e : entries) e.blocks = static_cast<std::uint16_t>(std::min<int>(e.blocks, kOldMaxBlocks));
  // One offset out of range has all of them rebuilt. The block counts are limited before this
  // because the rebuild starts from them.
  if (!OffsetsReadable(entries, size) && !RebuildOffsets(texts, entries)) return fail(kMsgNotesDamaged, textsName);

  std::set<int> folderIds;
  for (const NoteFolderEntry& f : out.folders) folderIds.insert(f.id);
  std::string text(kOldTextBuffer, '\0');
  for (const OldNoteIndexEntry& e : entries) {
    if (!folderIds.count(e.folderId)) continue;  // an orphan: its folder is gone
    // The last note may lack part of its final block: at offset 512 with 3 blocks in a file of
    // 1,000 bytes, 488 are read instead of 768.
    const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(e.blocks) * kOldBlockSize, size - e.offset);
    text.assign(static_cast<std::size_t>(std::max<std::int64_t>(want, 0)), '\0');
    if (!text.empty() && (texts.Seek(e.offset) != e.offset || !texts.ReadExact(text.data(), text.size())))
      return fail(kMsgNotesDamaged, textsName);
    // The padding goes, and with it whatever follows the first zero byte.
    text.resize(strnlen(text.data(), text.size()));
    std::string_view all(text);
    const std::size_t cr = all.find('\r');
    // Without a CR, `cr` is the largest size_t, so the subject takes the first 256 bytes and the
    // body the rest: 300 bytes split into 256 and 44.
    std::string_view subject = all.substr(0, std::min(cr, kOldSubjectBytes));
    std::string_view body = cr == std::string_view::npos ? all.substr(subject.size()) : all.substr(cr + 1);
    OldNote note;
    note.entry = e;
    note.subject = NormaliseLineEnds(DecodeLegacyText(subject)).replace(u'\n', u' ');
    note.body = NormaliseLineEnds(DecodeLegacyText(body));
    out.notes.push_back(std::move(note));
  }
  // Today's index keeps each folder's notes together: order the runs by first appearance.
  std::map<int, std::size_t> rank;
  // emplace keeps the first rank of a folder: the ids 5, 2, 5, 7 give 5 rank 0, 2 rank 1 and 7
  // rank 2. The stable sort then leaves the notes within a folder in their old order.
  for (const OldNote& n : out.notes) rank.emplace(n.entry.folderId, rank.size());
  std::stable_sort(out.notes.begin(), out.notes.end(), [&](const OldNote& a, const OldNote& b) {
    return rank[a.entry.folderId] < rank[b.entry.folderId];
  });
  out.ok = true;
  return out;
}

OpenResult ConvertOldNotesSet(const std::string& name, NotesSet& set, std::int32_t now,
                              const std::function<bool()>& confirmReplace) {
  const std::string current = CurrentNameOfOldSet(name);
  // Checked before a file is read or written, and reported with a status of its own.
  if (current.size() > kMaxNotesPathBytes) {
    OpenResult r = Refusal(kMsgNotesPathTooLong, current);
    r.status = OpenStatus::PathTooLong;
    return r;
  }
  OldSetContent content = ReadOldNotesSet(name);
  if (!content.ok) return Refusal(content.message, content.file);

  const std::string folderList = MakeNotesFileName(current, kExtFolderList);
  const std::string index = MakeNotesFileName(current, kExtIndex);
  const std::string records = MakeNotesFileName(current, kExtRecords);
  // A missing callback counts as No. Message 0 tells the caller that there is no error text to
  // show.
  if ((sys::FileExists(folderList) || sys::FileExists(index)) && !(confirmReplace && confirmReplace()))
    return Refusal(0, current);

  // The streams go after whatever the records file holds, so that its present index stays
  // readable until the new index replaces it.
  sys::File out;
  if (!out.Open(records, sys::OpenMode::Append)) return Refusal(kMsgWriteFailed, records);
  const std::int64_t start = out.Size();
  std::int64_t at = start;
  std::vector<NoteIndexEntry> entries;
  entries.reserve(content.notes.size());
  bool ok = start >= 0;
  for (const OldNote& note : content.notes) {
    const std::string subject = PlainTextToNoteStream(note.subject);
    const std::string body = PlainTextToNoteStream(note.body);
    NoteIndexEntry e;
    e.flags = note.entry.flags & kEntryMarked;
    e.folderId = note.entry.folderId;
    e.created = AdjustOldCreationTime(note.entry.created);
    // A note without a creation time keeps 0 there and takes the time of the conversion as its
    // last change.
    e.modified = e.created != 0 ? e.created : now;
    e.identity = NewNoteIdentity();
    e.subjectLength = static_cast<std::int32_t>(subject.size());
    e.bodyLength = static_cast<std::int32_t>(body.size());
    // The index stores offsets as signed 32-bit numbers, so a stream that would end beyond
    // 2,147,483,647 stops the conversion.
    if (at > 0x7FFFFFFF - e.StreamBytes() || !out.WriteAll(subject) || !out.WriteAll(body)) {
      ok = false;
      break;
    }
    e.offset = static_cast<std::int32_t>(at);
    at += e.StreamBytes();
    entries.push_back(e);
  }
  // The streams must be on disk before an index names them, or a crash could leave an index
  // pointing at bytes that were never written.
  ok = ok && out.Sync();
  if (!ok) {
    out.Truncate(start);
    out.Close();
    return Refusal(kMsgWriteFailed, records);
  }
  out.Close();

  std::vector<NoteFolderEntry> folders = content.folders;
  std::map<int, int> counts;
  for (const NoteIndexEntry& e : entries) ++counts[e.folderId];
  // The counts come from the converted notes and not from the older list, since orphans were
  // dropped. A folder without notes gets 0 from the map, and the 16-bit field holds at most 32767.
  for (NoteFolderEntry& f : folders) f.noteCount = static_cast<std::int16_t>(std::min(counts[f.id], 32767));

  // Unsaved work of the set these files replace belongs to notes that are going: it goes first,
  // or a crash before the index is in place would recover it into the converted notes.
  if (const std::string left = DeleteWorkingFiles(current); !left.empty()) return Refusal(kMsgWriteFailed, left);
  std::string oldFolderList;
  // Kept in memory so that the present folder list can be put back if the index cannot be
  // replaced; otherwise the new folders would stand beside the old index.
  const bool hadFolderList = sys::ReadWholeFile(folderList, oldFolderList);
  if (!sys::ReplaceFileAtomically(folderList, EncodeFolderList(folders))) return Refusal(kMsgWriteFailed, folderList);
  if (!sys::ReplaceFileAtomically(index, EncodeIndex(entries))) {
    if (hadFolderList) sys::ReplaceFileAtomically(folderList, oldFolderList);
    else sys::DeleteFilePath(folderList);
    return Refusal(kMsgWriteFailed, index);
  }
  return OpenNotesSet(current, set, now);
}

// Works on UTF-8 bytes. A note that fits stays whole; a longer one becomes pieces that repeat the
// subject with a number and share the body between them.
int SplitOldNote(const std::string& subject, const std::string& body, const OldNoteIndexEntry& base,
                 std::uint32_t& nextTime, std::vector<OldPiece>& out) {
  const std::size_t L = subject.size();
  const std::size_t A = body.size();
  OldNoteIndexEntry entry;
  entry.flags = base.flags & kEntryMarked;
  entry.folderId = base.folderId;
  entry.created = base.created;
  // The sum counts the CR, and the strict comparison leaves a zero byte: subject 100 and body
  // 5,000 make 5,101 bytes, which fit.
  if (L + A + 1 < kOldTextBuffer) {
    OldPiece piece;
    piece.text = std::string(CutUtf8(subject, 255)) + '\r' + std::string(CutUtf8(body, 9984));
    // Adding 1 after the division leaves at least one zero byte: 255 bytes take 1 block and 256
    // take 2. The longest piece, 10,239 bytes, takes 40, the limit of the format.
    entry.blocks = static_cast<std::uint16_t>(piece.text.size() / kOldBlockSize + 1);
    piece.entry = entry;
    out.push_back(std::move(piece));
    return 0;
  }
  // Subjects of 240 bytes or more are cut to 240, which leaves 16 below 256 for the piece suffix.
  const std::string subjectUsed(L + 16 < 256 ? std::string_view(subject) : CutUtf8(subject, 240));
  std::size_t pos = 0;
  int piece = 0;
  do {
    ++piece;
    OldPiece p;
    p.text = subjectUsed + FormatPieceSuffix(piece) + '\r';
    // A subject with suffix and CR of 35 bytes leaves 10,204 for the body. The inner limit keeps
    // the room at 1 or more, so the subtraction cannot wrap round.
    const std::size_t room = kOldTextBuffer - 1 - std::min(p.text.size(), kOldTextBuffer - 2);
    const std::string_view rest = std::string_view(body).substr(pos);
    const std::size_t end = ChunkEnd(rest, room);
    p.text.append(rest.substr(0, end));
    pos += end;
    // `nextTime` runs on across the notes of one save, so no two later pieces share a time: from
    // 1000, the second and third pieces get 1000 and 1001, and the next long note goes on at 1002.
    entry.created = piece == 1 ? base.created : nextTime++;
    entry.blocks = static_cast<std::uint16_t>(p.text.size() / kOldBlockSize + 1);
    p.entry = entry;
    out.push_back(std::move(p));
  } while (pos < body.size());
  return piece - 1;
}

int SaveNotesInOldFormat(const NotesSet& set, const std::string& name, std::int32_t now,
                         const std::function<bool()>& confirmReplace) {
  if (!EqualNoCase(sys::ExtensionPart(name), NotesString(kExtOlderFolderList))) return 0;
  const std::string textsName = MakeNotesFileName(name, kExtOlderTexts);
  const std::string indexName = MakeNotesFileName(name, kExtOlderIndex);
  const std::string folderName = MakeNotesFileName(name, kExtOlderFolderList);
  // Same order as `contents` below, as both are used with one index. The folder list comes last.
  const std::string names[3] = {textsName, indexName, folderName};
  bool any = false;
  for (const std::string& n : names) any = any || sys::FileExists(n);
  if (any && !(confirmReplace && confirmReplace())) return -1;

  std::vector<OldPiece> pieces;
  std::uint32_t nextTime = static_cast<std::uint32_t>(now);
  NoteStreamReader reader(set);
  for (const NoteIndexEntry& e : set.entries) {
    std::string subject, body;
    // A note that cannot be read ends the save here, before a file is touched.
    if (!reader.Read(e, subject, body)) return -1;
    QString plainBody = NoteStreamText(body);
    plainBody.replace(u'\n', QStringLiteral("\r\n"));
    OldNoteIndexEntry base;
    base.flags = e.flags;
    base.folderId = e.folderId;
    base.created = static_cast<std::uint32_t>(e.created);
    SplitOldNote(ToUtf8(NoteStreamText(subject).replace(u'\n', u' ')), ToUtf8(plainBody), base, nextTime, pieces);
  }
  // The count at the start of the index has 16 bits.
  if (pieces.size() > 65535) return -1;

  std::string texts, index(2, '\0');
  sys::StoreU16(index.data(), static_cast<std::uint16_t>(pieces.size()));
  for (OldPiece& p : pieces) {
    p.entry.offset = static_cast<std::int32_t>(texts.size());
    // Keeps each offset within 31 bits, including the one the next piece takes from the size of
    // the texts.
    if (texts.size() + p.entry.blocks * kOldBlockSize > 0x7FFFFFFF) return -1;
    texts += p.text;
    // Pads with zeros to whole blocks, so that each text starts at a multiple of 256. The block
    // count leaves room beyond the text, so this never cuts it.
    texts.resize(static_cast<std::size_t>(p.entry.offset) + p.entry.blocks * kOldBlockSize, '\0');
    char raw[kOldEntrySize];
    EncodeOldEntry(p.entry, raw);
    index.append(raw, sizeof raw);
  }
  const std::string contents[3] = {texts, index, EncodeFolderList(set.folders)};

  // All three are written and synced beside their targets before any is put in place; a
  // failure while putting them in place restores the ones already replaced.
  sys::AtomicWriter writers[3];
  for (int i = 0; i < 3; ++i)
    if (!writers[i].Open(names[i]) || !writers[i].Write(contents[i])) return -1;
  // An absent value means that the file did not exist, which an empty string could not tell apart
  // from an empty file. The rollback deletes the one and rewrites the other.
  std::optional<std::string> before[3];
  for (int i = 0; i < 3; ++i) {
    std::string old;
    if (sys::ReadWholeFile(names[i], old)) before[i] = std::move(old);
  }
  for (int i = 0; i < 3; ++i) {
    if (writers[i].Commit()) continue;
    for (int j = 0; j < i; ++j) {
      if (before[j]) sys::ReplaceFileAtomically(names[j], *before[j]);
      else sys::DeleteFilePath(names[j]);
    }
    return -1;
  }
  return 1;
}

}  // namespace notes
