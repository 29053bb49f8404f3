/*
 * Keeps the pick-lists in memory and turns them into the bytes of one file and back. A kind is
 * looked up in a fixed order that also sets the sequence of the lists in the file. Entries are
 * found by text and changed in place, so their indexes hold; deleting only sets a flag. Loading
 * parses into a separate set and hands it over only when the whole file is sound, and saving
 * replaces the file in one step. Changes to the lists reach the disk only through a save.
 */
#include "panes/PickLists.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/ResourceIds.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

namespace panes {
namespace {

// The position of a kind here is its index in PickLists and its place in the file; another order
// would make existing files read into the wrong lists.
constexpr int kFileOrder[4] = {kCallLabelList, kCategory2List, kCategory1List, kStockTextList};
constexpr std::size_t kTagChars = 9;
constexpr std::size_t kEmptyChoiceChars = 39;

std::string& EmptyChoice() {
  static std::string text = "(none)";
  return text;
}

int ListSlot(int kind) {
  for (int i = 0; i < 4; ++i)
    if (kFileOrder[i] == kind) return i;
  return -1;
}

// The file's tag: the first nine characters of string 13264, NUL-padded.
std::string PickListTag() {
  std::string tag = store::LoadStoreText(RID_STRING(13264), kTagChars);
  if (tag.empty()) tag = "HVPICK30";  // the resource library is not open (headless tools)
  // Padding gives the tag its full nine bytes even when the text is shorter, as with the eight
  // characters of "HVPICK30"; the parser compares all nine.
  tag.resize(kTagChars, '\0');
  return tag;
}

// Three 16-bit numbers and the 49-byte text make 6 + 49 = 55 bytes. Writing field by field keeps
// any padding of the struct out of the file; GetEntry must use the same offsets.
void PutEntry(std::string& out, const PickListEntry& e) {
  unsigned char b[kPickListEntryBytes] = {};
  sys::StoreU16(b, e.deleted);
  sys::StoreU16(b + 2, e.link);
  sys::StoreU16(b + 4, e.reserved);
  std::memcpy(b + 6, e.text.data(), kPickListTextRoom);
  out.append(reinterpret_cast<const char*>(b), sizeof b);
}

PickListEntry GetEntry(const unsigned char* b) {
  PickListEntry e;
  e.deleted = sys::LoadU16(b);
  e.link = sys::LoadU16(b + 2);
  e.reserved = sys::LoadU16(b + 4);
  std::memcpy(e.text.data(), b + 6, kPickListTextRoom);
  e.text[kPickListTextRoom - 1] = '\0';  // a damaged text never runs past its entry
  return e;
}

}  // namespace

std::string_view PickListEntry::Text() const {
  return std::string_view(text.data(), ::strnlen(text.data(), text.size()));
}

// The whole room is cleared first, so nothing of a longer old text remains. At most 48 bytes are
// copied, which keeps the final NUL.
void PickListEntry::SetText(std::string_view value) {
  text.fill('\0');
  std::memcpy(text.data(), value.data(), std::min(value.size(), text.size() - 1));
}

// The default lists are built on the first call with the empty-choice text of that moment; setting
// another text later does not change them.
PickLists& CurrentPickLists() {
  static PickLists lists = DefaultPickLists();
  return lists;
}

void SetEmptyChoiceText(std::string_view text) { EmptyChoice() = std::string(text.substr(0, kEmptyChoiceChars)); }
const std::string& EmptyChoiceText() { return EmptyChoice(); }

void CallLabelTexts(std::vector<std::string>& labels, std::string& noLabel, PickLists& lists) {
  labels.clear();
  if (const PickList* list = PickListByKind(kCallLabelList, lists))
    for (const PickListEntry& e : list->entries) labels.emplace_back(e.Text());
  noLabel = EmptyChoiceText();
}

PickList* PickListByKind(int kind, PickLists& lists) {
  const int slot = ListSlot(kind);
  return slot < 0 ? nullptr : &lists.lists[static_cast<std::size_t>(slot)];
}

// The first match wins. When nothing matches, `index` and `deleted` are left as the caller set
// them.
int FindPickListText(std::string_view text, int* index, bool* deleted, int kind, PickLists& lists) {
  PickList* list = PickListByKind(kind, lists);
  if (!list) return -1;
  for (std::size_t i = 0; i < list->entries.size(); ++i) {
    if (list->entries[i].Text() != text) continue;
    if (index) *index = static_cast<int>(i);
    if (deleted) *deleted = list->entries[i].deleted != 0;
    return 3;
  }
  return 2;
}

// Tries three ways in turn: clear the deleted flag of an entry with this text, append while there
// is room, then reuse a deleted place. A text already in use also answers 1 and is not added
// twice.
int AddPickListEntry(std::string_view text, int kind, PickLists& lists) {
  PickList* list = PickListByKind(kind, lists);
  if (!list) return -1;
  int found = -1;
  if (FindPickListText(text, &found, nullptr, kind, lists) == 3) {
    list->entries[static_cast<std::size_t>(found)].deleted = 0;
    return 1;
  }
  PickListEntry fresh;
  fresh.SetText(text);
  if (static_cast<int>(list->entries.size()) < kPickListMaxEntries) {
    list->entries.push_back(fresh);
    return 2;
  }
  // Full: reuse the first deleted entry that nothing reserves, the last one excepted.
  for (std::size_t i = 0; i + 1 < list->entries.size(); ++i) {
    PickListEntry& e = list->entries[i];
    if (e.deleted == 1 && e.reserved == 0) {
      // The fresh entry replaces all fields, so the old link and deleted flag go too, while the
      // index stays the same.
      e = fresh;
      return 2;
    }
  }
  return -4;
}

int DeletePickListEntry(std::string_view text, int kind, PickLists& lists) {
  int index = -1;
  const int found = FindPickListText(text, &index, nullptr, kind, lists);
  if (found < 0) return -1;
  if (found != 3) return -3;
  // The text stays in place, so records that hold this index can still show it and adding the same
  // text revives it.
  PickListByKind(kind, lists)->entries[static_cast<std::size_t>(index)].deleted = 1;
  return 1;
}

// Only the text changes; the index, deleted flag and link stay.
int RenamePickListEntry(std::string_view text, int index, int kind, PickLists& lists) {
  PickList* list = PickListByKind(kind, lists);
  if (!list) return -1;
  if (index < 0 || index >= static_cast<int>(list->entries.size())) return -3;
  list->entries[static_cast<std::size_t>(index)].SetText(text);
  return 1;
}

PickLists DefaultPickLists() {
  PickLists lists;
  for (int kind : {kCallLabelList, kCategory2List, kCategory1List}) {
    PickListEntry none;
    none.SetText(EmptyChoice());
    PickListByKind(kind, lists)->entries.push_back(none);
  }
  return lists;
}

std::string PickListFileBytes(const PickLists& lists) {
  std::string out = PickListTag();
  // The header is filled with NULs up to 26 bytes. The default lists then take 26 + 4 * 2 + 3 * 55
  // = 199 bytes.
  out.resize(kPickListHeaderBytes, '\0');
  for (const PickList& list : lists.lists) {
    unsigned char count[2];
    sys::StoreU16(count, static_cast<std::uint16_t>(list.entries.size()));
    out.append(reinterpret_cast<const char*>(count), 2);
    for (const PickListEntry& e : list.entries) PutEntry(out, e);
  }
  return out;
}

int ParsePickListFile(std::string_view bytes, PickLists& lists) {
  if (bytes.size() < kPickListHeaderBytes || bytes.substr(0, kTagChars) != PickListTag()) return -3;
  PickLists read;
  std::size_t at = kPickListHeaderBytes;
  const auto* base = reinterpret_cast<const unsigned char*>(bytes.data());
  for (PickList& list : read.lists) {
    // `at` never passes the end, since each count is checked against the bytes left before its
    // entries are read; the subtraction therefore cannot wrap around.
    if (bytes.size() - at < 2) return -3;
    const std::size_t count = sys::LoadU16(base + at);
    at += 2;
    // A count past the largest list or past the file's end is damage: refuse the whole file.
    if (count > kPickListMaxEntries || (bytes.size() - at) / kPickListEntryBytes < count) return -3;
    list.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i, at += kPickListEntryBytes) list.entries.push_back(GetEntry(base + at));
  }
  lists = std::move(read);
  return 1;
}

std::string PickListFilePath(const std::string& basePath) {
  // No calendar, no file: never a name relative to wherever the program runs.
  if (basePath.empty()) return {};
  std::string name;
  store::StoreFileNames(&name, nullptr, basePath, store::kPickListsKind);
  return name;
}

int LoadPickLists(const std::string& basePath, PickLists& lists) {
  const std::string path = PickListFilePath(basePath);
  if (path.empty()) return -3;
  // A missing file is normal for a calendar without saved lists, whereas a file that exists but
  // cannot be read is an error and leaves the lists alone.
  if (!sys::PathExists(path)) {
    lists = DefaultPickLists();
    return 1;
  }
  std::string bytes;
  // Four full lists give 26 + 4 * (2 + 127 * 55) = 27974 bytes, the most a valid file needs.
  constexpr std::size_t kLargest = kPickListHeaderBytes + 4 * (2 + kPickListMaxEntries * kPickListEntryBytes);
  if (!sys::ReadWholeFile(path, bytes, kLargest + 1)) return -3;
  return ParsePickListFile(bytes, lists);
}

int SavePickLists(const std::string& basePath, const PickLists& lists) {
  const std::string path = PickListFilePath(basePath);
  if (path.empty()) return -3;
  return sys::ReplaceFileAtomically(path, PickListFileBytes(lists)) ? 1 : -3;
}

}  // namespace panes
