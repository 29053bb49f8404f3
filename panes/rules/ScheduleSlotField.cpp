/*
 * Reads, edits and writes the entries of one schedule slot inside the day's text blocks. Reading
 * finds the slot's field in its block, splits it at '~' and parses three parts; writing formats
 * three entries and splices the new field over the old one. StoreScheduleEntry joins both: it
 * reads the slot, merges the edited entry, writes the field back and only then tells the slot
 * engine, whose refusal makes it reload the day. The caller's blocks are the shared state, and
 * even a read may repair one in place.
 */
#include "panes/rules/ScheduleSlotField.h"

#include <new>

#include "engine/SlotEngine.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/LittleEndian.h"
#include "store/FieldText.h"
#include "store/RecordFields.h"
#include "store/StoreStrings.h"

namespace {

constexpr char kTab = store::kFieldEnd;
constexpr char kDel = store::kTextEnd;
constexpr char kTilde = store::kEntryEnd;
constexpr std::size_t kNone = std::string_view::npos;

std::uint32_t ReadWord(std::string_view p) { return sys::LoadU32(p.data()); }

void PutWord(std::string& out, std::uint32_t w) {
  char bytes[4];
  sys::StoreU32(bytes, w);
  out.append(bytes, 4);
}

// The end of the part's text (its DEL) or of its note ('~'): the first of `stop`, TAB or the
// text's end, walking whole characters.
std::size_t FindStop(std::string_view text, std::size_t pos, char stop) {
  while (pos < text.size() && text[pos] != stop && text[pos] != kTab) pos += store::CharLengthAt(text, pos);
  // The result can lie at the text's end when neither was met, so a caller has to check it before
  // indexing.
  return pos;
}

// The marker that stands for a text the reader was not asked to copy.
std::string MarkerFor(bool present, int id) { return present ? store::LoadStoreText(id, 3) : std::string(); }

// Makes the block twelve TAB-ended fields again, keeping the whole fields it has.
void RepairBlock(std::string& block) {
  int whole = store::CountSeparators(block, kTab);
  store::TruncateBlockFields(block, whole > 12 ? 12 : whole);
}

// The offset of the slot's field in its block and of the TAB ending it; false when the block
// had to be repaired first (it then holds the field as TAB).
bool LocateField(std::string& block, int fieldIndex, std::size_t& start, std::size_t& end) {
  // A start at the block's end means that the block has too few fields; a start without a later
  // TAB means that its last field was cut off.
  start = store::FieldOffset(block, fieldIndex, kTab);
  end = start < block.size() ? store::FindSeparator(block, start, kTab) : kNone;
  if (end != kNone) return true;
  RepairBlock(block);
  // The repair changes the block's length, so both offsets have to be found again.
  start = store::FieldOffset(block, fieldIndex, kTab);
  end = store::FindSeparator(block, start, kTab);
  return false;
}

}  // namespace

int ClearScheduleEntry(ScheduleEntry& entry) {
  entry.time = entry.flags = kUnsetPackedWord;
  entry.text.clear();
  entry.note.clear();
  return 1;
}

int CopyScheduleEntry(ScheduleEntry& target, const ScheduleEntry& source) {
  try {
    target = source;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int MergeScheduleEntry(ScheduleEntry& target, const ScheduleEntry& source) {
  // Saved first, because the copy overwrites the target's time even when the source has none.
  const std::uint32_t time = target.time;
  if (!CopyScheduleEntry(target, source)) return 0;
  if (source.time == kUnsetPackedWord) target.time = time;
  return 1;
}

int SetScheduleEntryText(ScheduleEntry& entry, const char* text, int length, int /*kind*/) {
  std::string_view typed = text && length > 0 ? std::string_view(text, static_cast<std::size_t>(length)) : std::string_view();
  if (!IsJapaneseEdition() && !typed.empty() &&
      (static_cast<unsigned char>(typed[0]) == kHeadLocked || static_cast<unsigned char>(typed[0]) == kHeadOpen)) {
    const std::size_t end = typed.find(static_cast<char>(kHeadEnd));
    // Without an end mark the text is kept whole, lead byte included.
    if (end != kNone) typed.remove_prefix(end + 1);
  }
  try {
    entry.text.assign(typed);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Tested after the head is removed, so a text that was nothing but a head counts as empty.
  entry.flags = entry.text.empty() ? (entry.flags & ~kScheduleHasText) : (entry.flags | kScheduleHasText);
  return 1;
}

int ParseScheduleEntry(ScheduleEntry& entry, std::string_view p, int parts) {
  if (p.empty() || p[0] == kTilde || p[0] == '\0' || p[0] == kTab) {
    ClearScheduleEntry(entry);
    return 1;
  }
  const std::size_t fieldEnd = std::min(p.find(kTab), p.size());
  // The two words take the first eight bytes, so the text starts at offset 8.
  if (fieldEnd < 8) return 0;
  const std::size_t textEnd = FindStop(p, 8, kDel);
  if (textEnd >= fieldEnd || p[textEnd] != kDel) return 0;
  const std::string_view text = p.substr(8, textEnd - 8);
  // A note without '~' runs to the TAB or the end of the part and is no error.
  const std::size_t noteEnd = FindStop(p, textEnd + 1, kTilde);
  const std::string_view note = p.substr(textEnd + 1, noteEnd - textEnd - 1);
  try {
    // Words that were not asked for are marked unset, so they can't pass for stored values.
    entry.time = (parts & kScheduleWordsPart) ? ReadWord(p) : kUnsetPackedWord;
    entry.flags = (parts & kScheduleWordsPart) ? ReadWord(p.substr(4)) : kUnsetPackedWord;
    if (parts & kScheduleTextPart) entry.text = store::TextOfStoredField(text);
    else entry.text = MarkerFor(!text.empty(), store::kText1PlaceholderId);
    if (parts & kScheduleNotePart) entry.note = store::TextOfStoredField(note);
    else entry.note = MarkerFor(!note.empty(), store::kText2PlaceholderId);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int ReadScheduleSlot(ScheduleSlotEntries& entries, int slot, DayTextBlocks& day, int parts) {
  if (slot < 0 || slot > 95) return -1;
  // A block holds twelve slots, three hours: slot 37 (9:15) is field 1 of block 3.
  std::string& block = day[static_cast<std::size_t>(slot / 12)];
  if (block.empty() || block[0] == '\0') return -1;
  std::size_t start = 0, end = 0;
  const bool found = LocateField(block, slot % 12, start, end);
  for (auto& e : entries) ClearScheduleEntry(e);
  // A field that had to be repaired into being is empty, so there is nothing to parse.
  if (!found || block[start] == kTab) return 0;
  const std::string_view field = std::string_view(block).substr(start, end - start + 1);
  int count = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string_view part = store::SkipFields(field, static_cast<int>(i), kTilde);
    if (!ParseScheduleEntry(entries[i], part, parts)) {
      // One damaged part discards all three entries, so the caller never gets half a slot.
      for (auto& e : entries) ClearScheduleEntry(e);
      return -1;
    }
    if (entries[i].flags & kScheduleHasText) ++count;
  }
  return count;
}

int IsScheduleSlotUsed(DayTextBlocks& day, int slot) {
  ScheduleSlotEntries entries;
  // The words are enough here, since the count rests on the flags alone; an unreadable slot counts
  // as unused.
  return ReadScheduleSlot(entries, slot, day, kScheduleWordsPart) > 0 ? 1 : 0;
}

int IsScheduleSlotFull(DayTextBlocks& day, int slot) {
  ScheduleSlotEntries entries;
  return ReadScheduleSlot(entries, slot, day, kScheduleWordsPart) == 3 ? 1 : 0;
}

int FormatScheduleSlot(std::string& out, ScheduleSlotEntries& entries) {
  try {
    out.clear();
    bool any = false;
    for (const auto& e : entries) any = any || (e.flags & kScheduleHasText);
    // Without any text the field is the TAB alone, with no '~' before it.
    if (any) {
      for (const auto& e : entries) {
        if (e.flags & kScheduleHasText) {
          PutWord(out, e.time);
          PutWord(out, e.flags);
          out += store::StoredFieldText(e.text);
          out += kDel;
          out += store::StoredFieldText(e.note);
        }
        // Written for an absent entry too, so that the others keep their index: a lone second
        // entry gives '~', its part with '~', '~', TAB.
        out += kTilde;
      }
    }
    out += kTab;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return 1;
}

int WriteScheduleSlot(ScheduleSlotEntries& entries, int slot, DayTextBlocks& day) {
  if (slot < 0 || slot > 95) return 0;
  std::string field;
  if (FormatScheduleSlot(field, entries) != 1) return 0;
  std::string& block = day[static_cast<std::size_t>(slot / 12)];
  try {
    // The work is done on a copy and swapped in last, so running out of memory leaves the day's
    // block as it was.
    std::string repaired = block;
    if (repaired.empty()) repaired.assign(12, kTab);
    std::size_t start = 0, end = 0;
    LocateField(repaired, slot % 12, start, end);
    // The old TAB is replaced as well, because the formatted field brings its own.
    repaired.replace(start, end - start + 1, field);
    block.swap(repaired);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

int StoreScheduleEntry(ScheduleEntry entry, int slot, DayTextBlocks& day, int index) {
  ScheduleSlotEntries entries;
  // All parts are needed, because the whole field is rewritten: a marker read in place of a
  // neighbour's text would be stored as that text.
  const int count = ReadScheduleSlot(entries, slot, day, kScheduleAllParts);
  if (count < 0) return kStoreEntryUnreadable;
  const bool isNew = index == -1;
  if (isNew) {
    if (count == 3) return kStoreEntrySlotFull;
    index = -1;
    for (int i = 0; i < 3 && index < 0; ++i) {
      // The first index without text is taken, so a gap left between two entries is filled before
      // the end.
      if (!(entries[static_cast<std::size_t>(i)].flags & kScheduleHasText)) index = i;
    }
    if (index < 0) return kStoreEntrySlotFull;
  } else if (index < 0 || index > 2) {
    return kStoreEntryBadIndex;
  } else {
    // Changes only the by-value copy; the caller's entry keeps its mark.
    entry.flags &= ~kScheduleRepeatMark;
  }
  ScheduleEntry& chosen = entries[static_cast<std::size_t>(index)];
  // An edit with an unset time keeps the time already stored in the slot.
  if (!MergeScheduleEntry(chosen, entry)) return kStoreEntryUnreadable;
  if (!WriteScheduleSlot(entries, slot, day)) return kStoreEntryUnreadable;
  const int told = isNew ? AddEventFromEntry(chosen, 0, slot, index) : UpdateEvent_C(chosen, 0, slot, index);
  if (told != 1) {
    // The day already holds the new field at this point, so it is replaced by the engine's text.
    GetEngineDayText(day);
    return kStoreEntryRefused;
  }
  return index;
}

std::string FormatScheduleEntryHead(const ScheduleEntry& entry, std::string_view timeRange) {
  std::string head;
  if (entry.text.empty()) return head;
  // A locked entry with an alarm gives 0x87, 0x84, the time range, 0x89. SetScheduleEntryText cuts
  // at the first 0x89, so the time range must not contain that byte.
  head += static_cast<char>((entry.flags & kScheduleLocked) ? kHeadLocked : kHeadOpen);
  if (entry.flags & kScheduleAlarmOn) head += static_cast<char>(0x84);
  if (entry.flags & kScheduleHasNote) head += static_cast<char>(0x85);
  if (entry.flags & kScheduleRecordMark) head += static_cast<char>(0x83);
  if (entry.flags & kScheduleRepeatMark) head += static_cast<char>(0x82);
  head += timeRange;
  head += static_cast<char>(kHeadEnd);
  return head;
}

std::string ShownScheduleEntryText(const ScheduleEntry& entry) { return entry.text; }
