/*
 * Clears, deletes, moves and copies runs of slot fields, converting them when source and target
 * are of different kinds. Day blocks are split into a list of fields, edited there and joined
 * again, so each operation is plain list work. To-do lists continue from one to the next up to
 * list 4, and edits that shift fields between them work on a chain loaded into memory and written
 * at the end. Changes to other kinds end up in the caller's blocks, which the caller has to write.
 */
#include "store/SlotRanges.h"

#include "platform/maker/ZnTime.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/FieldText.h"
#include "store/PackedDate.h"
#include "store/RecordFields.h"
#include "store/RecordId.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreHooks.h"
#include "store/StoreKinds.h"
#include "store/TextSafeWord.h"

#include <algorithm>

namespace store {

namespace {
using Fields = std::vector<std::string>;
// An empty slot is its end mark alone, not an empty string: joined blocks are split by counting
// these marks, so a field without one would shift every field after it in the block.
const std::string kEmptyField(1, kFieldEnd);
constexpr int kLastToDoList = 4;
constexpr std::size_t kPullUpTextLength = 1345;

bool IsEmptyField(const std::string& field) { return field.empty() || field == kEmptyField; }
bool AllEmpty(const Fields& fields, std::size_t from) {
  // Capping the start at the list's size keeps the iterator valid; a start past the end gives
  // true.
  return std::all_of(fields.begin() + static_cast<std::ptrdiff_t>(std::min(from, fields.size())), fields.end(),
                     IsEmptyField);
}

// The fields source[start .. start + count) converted to the target's layout; missing ones empty.
Fields TakeConverted(const Fields& source, int start, int count, const SlotTransferRecord& record) {
  Fields out;
  for (int i = 0; i < count; ++i) {
    std::size_t at = static_cast<std::size_t>(start + i);
    std::string field = at < source.size() ? source[at] : kEmptyField;
    ConvertSlotField(field, record.sourceKind, record.targetKind, record.entryPosition);
    out.push_back(std::move(field));
  }
  return out;
}

// The source fields of a transfer: the day, or for the to-do store its two lists as 192 fields.
Fields SourceFields(const DayBlocks& source, const DayBlocks* source2, int kind) {
  Fields fields = DayFields(source);
  if (IsToDoKind(kind)) {
    // A missing second list is filled with empty fields, so positions 96 to 191 stay valid for a
    // to-do source.
    Fields second = source2 ? DayFields(*source2) : Fields(kSlotCount, kEmptyField);
    fields.insert(fields.end(), second.begin(), second.end());
  }
  return fields;
}

// Replaces the low 16 bits, which hold the list number, and keeps the rest: 0x00050002 with list 3
// becomes 0x00050003.
std::int32_t ListKey(std::int32_t key, int list) { return (key & ~0xFFFF) | list; }

// The to-do lists from the key's list to the year's last, the first two from the pane.
struct ListChain {
  // Entry i is list number first + i, and changed has one flag for each entry; both must grow and
  // shrink together.
  std::vector<Fields> lists;
  std::vector<bool> changed;
  int first = 0;
};

// Takes the pane's lists from its own blocks and reads the others from the store. With list 1 and
// a next list, 1 and 2 come from the pane and 3 and 4 are read; without a next list, 2 is read
// too. A failed read returns before the chain is used, so nothing has changed by then.
int LoadChain(ListChain& chain, DayBlocks& list, DayBlocks* nextList, const std::string& basePath,
              std::int32_t key) {
  chain.first = key & 0xFFFF;
  // The lists after those the pane shows, read together.
  std::vector<DayRead> stored;
  for (int k = chain.first + (nextList ? 2 : 1); k <= kLastToDoList; ++k) stored.push_back({ListKey(key, k), 0, {}});
  if (!stored.empty()) ReadDayRange(basePath, kToDoKind, stored, true, true);
  for (const DayRead& read : stored)
    if (read.result < 0) return read.result;
  // Walks the stored lists in the order they were requested above, which is the ascending order of
  // this loop.
  std::size_t next = 0;
  for (int k = chain.first; k <= kLastToDoList; ++k) {
    if (k == chain.first) chain.lists.push_back(DayFields(list));
    else if (k == chain.first + 1 && nextList) chain.lists.push_back(DayFields(*nextList));
    else chain.lists.push_back(DayFields(stored[next++].blocks));
  }
  chain.changed.assign(chain.lists.size(), false);
  return 1;
}

// Writes the changed lists, the last one first: a failure part way leaves a field in two lists
// rather than in none.
int StoreChain(const ListChain& chain, DayBlocks& list, DayBlocks* nextList, const std::string& basePath,
               std::int32_t key) {
  for (int i = static_cast<int>(chain.lists.size()) - 1; i >= 0; --i) {
    if (!chain.changed[static_cast<std::size_t>(i)]) continue;
    DayBlocks blocks;
    SetDayFields(blocks, chain.lists[static_cast<std::size_t>(i)]);
    // The pane's blocks get the new fields just before the write. If a write fails, the loop stops
    // and lists nearer the start of the chain stay unwritten.
    if (i == 0) list = blocks;
    if (i == 1 && nextList) *nextList = blocks;
    int r = WriteDayRecord(basePath, ListKey(key, chain.first + i), blocks, true, kToDoKind);
    if (r != 1) return r;
  }
  return 1;
}

std::string NewCallHead() {
  std::string head(kCallFieldHeadLength, '\0');
  InitCallRecordWordsAt(head.data());
  return head;
}

std::string NewItemHead() {
  std::string head(kItemFieldHeadLength, '\0');
  InitItemRecordWordsAt(head.data());
  return head;
}

// Gives a copied field an identity of its own, so that it does not share the source's record id.
// The first word helps carry the bits of the other two and goes back last, after both calls that
// work on it. A field too short for three words is left alone.
void RenewRecordId(std::string& field) {
  if (field.size() < 12) return;
  std::uint32_t carrier = GetTextSafeWord(field.data()), created = 0, sequence = 0;
  NewRecordId(&created, &sequence);
  PutTextSafeWord(field.data() + 4, HideHighBits(carrier, created, 7));
  PutTextSafeWord(field.data() + 8, HideHighBits(carrier, sequence, 6));
  PutTextSafeWord(field.data(), carrier);
}

// The schedule entry at `position` of a field: its text after the 8-byte entry head, up to '~'.
bool ScheduleEntryText(const std::string& field, int position, std::string& text) {
  std::size_t start = 0;
  // Steps over one entry for each position: position 1 starts just after the first entry mark. Too
  // few entries give false.
  for (int i = 0; i < position; ++i) {
    std::size_t at = FindSeparator(field, start, kEntryEnd);
    if (at == std::string::npos) return false;
    start = at + 1;
  }
  // A separator that is not found is npos, the largest value, so min picks the one that exists;
  // with neither, the entry runs to the end of the field.
  std::size_t end = std::min(FindSeparator(field, start, kEntryEnd), FindSeparator(field, start, kFieldEnd));
  if (end == std::string::npos) end = field.size();
  if (end - start <= static_cast<std::size_t>(kEventFieldHeadLength)) return false;
  text = field.substr(start + kEventFieldHeadLength, end - start - kEventFieldHeadLength);
  return true;
}
}  // namespace

bool IsCallOrSchedule(int kind) { return kind == kScheduleKind || kind == kCallsKind; }
bool IsItemKind(int kind) { return kind == kDayListKind || kind == kToDoKind; }
bool IsToDoKind(int kind) { return kind == kToDoKind; }

// Each block yields exactly kFieldsPerBlock fields whatever it holds, so a field's index fixes its
// block and place. A short block is filled up with empty fields, and text after its last counted
// field is not taken.
std::vector<std::string> DayFields(const DayBlocks& blocks) {
  Fields fields;
  fields.reserve(kSlotCount);
  for (const std::string& block : blocks) {
    std::size_t start = 0;
    for (int i = 0; i < kFieldsPerBlock; ++i) {
      std::size_t end = start < block.size() ? FindSeparator(block, start, kFieldEnd) : std::string::npos;
      if (end == std::string::npos) {
        // Text without an end mark gets one, and the rest of the block then counts as empty: "a",
        // TAB, "b" gives "a" and "b", both ended, followed by empty fields.
        fields.push_back(start < block.size() ? block.substr(start) + kFieldEnd : kEmptyField);
        start = block.size();
      } else {
        fields.push_back(block.substr(start, end - start + 1));
        start = end + 1;
      }
    }
  }
  return fields;
}

// Joins the fields back in index order. Missing fields are written as empty and those past the
// day's last slot are ignored, so callers check for overflow before they call.
void SetDayFields(DayBlocks& blocks, const std::vector<std::string>& fields) {
  for (int b = 0; b < kBlocksPerDay; ++b) {
    std::string block;
    for (int i = 0; i < kFieldsPerBlock; ++i) {
      std::size_t at = static_cast<std::size_t>(b * kFieldsPerBlock + i);
      block += at < fields.size() ? fields[at] : kEmptyField;
    }
    blocks[static_cast<std::size_t>(b)] = std::move(block);
  }
}

// Empties the slots in place, so later fields keep their positions. A reversed range is refused,
// while one reaching outside the day is cut to fit and may then touch nothing.
int ClearSlotRange(int first, int last, DayBlocks& blocks, int kind) {
  if (last < first) return kStoreBadArgument;
  first = std::max(first, 0);
  last = std::min(last, StoreFieldCount(kind) - 1);
  Fields fields = DayFields(blocks);
  for (int i = first; i <= last; ++i) fields[static_cast<std::size_t>(i)] = kEmptyField;
  SetDayFields(blocks, fields);
  return 1;
}

// Closes the gap: deleting 2 to 3 moves field 4 to slot 2 and leaves two empty slots at the end.
// The schedule is refused, since closing the gap would shift its later entries into other slots.
int DeleteSlotRange(int first, int last, DayBlocks& blocks, int kind) {
  if (last < first || kind == kScheduleKind) return kStoreBadArgument;
  first = std::max(first, 0);
  last = std::min(last, StoreFieldCount(kind) - 1);
  // Cutting to the day can leave nothing of a range that lay outside it; erase would then get its
  // iterators in the wrong order.
  if (first > last) return 1;
  Fields fields = DayFields(blocks);
  fields.erase(fields.begin() + first, fields.begin() + last + 1);
  fields.resize(kSlotCount, kEmptyField);
  SetDayFields(blocks, fields);
  return 1;
}

// Positions run from 0 to 191 over the two lists shown. The range is removed, later lists move up
// into the room, and the changed lists are written. All edits are made in memory first, so a
// failed read leaves the store and the pane as they were.
int DeleteSlotRangeAcrossDays(int first, int last, DayBlocks& list, DayBlocks& nextList,
                              const std::string& basePath, std::int32_t key) {
  if (last < first || first < 0 || last > 2 * kSlotCount - 1) return kStoreBadArgument;
  const int listNumber = key & 0xFFFF;
  if (listNumber > kLastToDoList) return kStoreBadArgument;
  ListChain chain;
  int r = LoadChain(chain, list, listNumber < kLastToDoList ? &nextList : nullptr, basePath, key);
  if (r < 0) return r;
  // List 4 has no successor, so an empty second list stands in for the branches below that use
  // lists[1]. It is dropped again before storing, so no list 5 is written.
  if (chain.lists.size() < 2) chain.lists.emplace_back(kSlotCount, kEmptyField), chain.changed.push_back(false);
  const int g = last - first + 1;
  std::size_t pulledInto = 0;
  if (last < kSlotCount) {
    Fields& fields = chain.lists[0];
    fields.erase(fields.begin() + first, fields.begin() + last + 1);
    fields.resize(kSlotCount, kEmptyField);
    chain.changed[0] = true;
  } else if (first >= kSlotCount) {
    Fields& fields = chain.lists[1];
    fields.erase(fields.begin() + (first - kSlotCount), fields.begin() + (last - kSlotCount + 1));
    fields.resize(kSlotCount, kEmptyField);
    chain.changed[1] = true;
    pulledInto = 1;
  } else {
    // Across the two lists shown: the second list's fields behind the range move up into the first.
    Fields both = chain.lists[0];
    // Deleting 90 to 100 takes out 11 fields: 101 moves to 90, 191 to 180, and 181 to 191 become
    // empty. Both lists change.
    both.insert(both.end(), chain.lists[1].begin(), chain.lists[1].end());
    both.erase(both.begin() + first, both.begin() + last + 1);
    both.resize(2 * kSlotCount, kEmptyField);
    chain.lists[0].assign(both.begin(), both.begin() + kSlotCount);
    chain.lists[1].assign(both.begin() + kSlotCount, both.end());
    chain.changed[0] = chain.changed[1] = true;
    pulledInto = 1;
  }
  // Later lists move up into the room made at the end of the list before them, while they are
  // long enough to have something worth moving and the room is really free.
  const int pull = std::min(g, kSlotCount);
  for (std::size_t i = pulledInto + 1; i < chain.lists.size(); ++i) {
    Fields& before = chain.lists[i - 1];
    Fields& current = chain.lists[i];
    std::size_t length = 0;
    // The length counts end marks as well, so a list of empty fields measures 96 and stays below
    // the limit.
    for (const auto& f : current) length += f.size();
    if (length < kPullUpTextLength || !AllEmpty(before, static_cast<std::size_t>(kSlotCount - pull))) break;
    // With three fields deleted, slots 0 to 2 of this list go to 93 to 95 of the one before, and
    // its own last three become empty for the next round. Stopping at one list leaves all later
    // ones where they are.
    std::copy(current.begin(), current.begin() + pull, before.begin() + (kSlotCount - pull));
    current.erase(current.begin(), current.begin() + pull);
    current.resize(kSlotCount, kEmptyField);
    chain.changed[i - 1] = chain.changed[i] = true;
  }
  if (listNumber == kLastToDoList) chain.lists.resize(1), chain.changed.resize(1);
  return StoreChain(chain, list, listNumber < kLastToDoList ? &nextList : nullptr, basePath, key);
}

// Inserts the converted fields at the target and pushes what was there down. The source is not
// altered; taking the range out of it is a separate step for the caller. A day target is changed
// in the caller's blocks, while a to-do target is also written to the store.
int MoveSlotRange(const DayBlocks& source, const DayBlocks* source2, DayBlocks& target, DayBlocks* target2,
                  const SlotTransferRecord& record, std::int32_t key) {
  const bool toDoSource = IsToDoKind(record.sourceKind), toDoTarget = IsToDoKind(record.targetKind);
  if (record.count < 1 || record.count > kSlotCount) return toDoSource || toDoTarget ? kStoreFileError : kStoreBadArgument;
  Fields sourceFields = SourceFields(source, source2, record.sourceKind);
  if (record.sourceStart < 0) return kStoreBadArgument;
  if (record.sourceStart + record.count > static_cast<int>(sourceFields.size()))
    return toDoSource ? 0 : kStoreBadArgument;
  if (record.targetKind == kScheduleKind) return record.sourceKind == kScheduleKind ? kStoreBadArgument : 0;
  Fields moved = TakeConverted(sourceFields, record.sourceStart, record.count, record);

  if (!toDoTarget) {
    if (record.targetStart < 0 || record.targetStart >= kSlotCount) return kStoreBadArgument;
    Fields fields = DayFields(target);
    fields.insert(fields.begin() + record.targetStart, moved.begin(), moved.end());
    // Goes ahead only if the fields pushed past the last slot are empty. Inserting three at slot
    // 10 needs slots 93 to 95 free; otherwise the target stays untouched.
    if (!AllEmpty(fields, kSlotCount)) return kSlotRangeWouldDrop;
    fields.resize(kSlotCount);
    SetDayFields(target, fields);
    return 1;
  }
  // Into the to-do lists: what a list cannot hold moves to the top of the next one.
  DayKey dayKey;
  if (!StoreDayKey(key, kToDoKind, dayKey)) return kStoreFileError;
  if (record.targetStart < 0 || record.targetStart >= 2 * kSlotCount) return kStoreFileError;
  ListChain chain;
  int r = LoadChain(chain, target, target2, record.basePath, key);
  if (r < 0) return r;
  std::size_t list = static_cast<std::size_t>(record.targetStart / kSlotCount);
  // Position 100 means slot 4 of the second list, which does not exist when the chain starts at
  // list 4.
  if (list >= chain.lists.size()) return 0;
  int at = record.targetStart % kSlotCount;
  Fields carry = std::move(moved);
  // Each round inserts the carried fields and takes the same number off the end as the next carry.
  // Two fields put into a full list push its last two to the top of the following list, and so on
  // until what falls off is empty.
  for (;; ++list, at = 0) {
    Fields& fields = chain.lists[list];
    fields.insert(fields.begin() + at, carry.begin(), carry.end());
    Fields overflow(fields.begin() + kSlotCount, fields.end());
    fields.resize(kSlotCount);
    chain.changed[list] = true;
    if (AllEmpty(overflow, 0)) break;
    if (list + 1 >= chain.lists.size()) return kSlotRangeWouldDrop;  // nothing was written
    carry = std::move(overflow);
  }
  return StoreChain(chain, target, target2, record.basePath, key);
}

// Overwrites target slots instead of pushing them down. The results for the lists shown go back in
// the caller's blocks; a third list that the range reaches is written to the store here.
int CopySlotRange(const DayBlocks& source, const DayBlocks* source2, DayBlocks& target, DayBlocks* target2,
                  const SlotTransferRecord& record, std::int32_t key) {
  const bool toDoSource = IsToDoKind(record.sourceKind), toDoTarget = IsToDoKind(record.targetKind);
  const int sourceLimit = toDoSource ? 2 * kSlotCount : kSlotCount;
  const int targetLimit = toDoTarget ? 2 * kSlotCount : kSlotCount;
  if (record.count < 1 || record.count > kSlotCount || record.sourceStart < 0 ||
      record.sourceStart >= sourceLimit || record.targetStart < 0 || record.targetStart >= targetLimit)
    return kStoreBadArgument;
  if (record.targetKind == kScheduleKind) {
    // Schedule rows move through the slot engine; text copied here would never be written.
    if (record.sourceKind == kScheduleKind) return kStoreBadArgument;
    // Each field of another store becomes a new entry of its target slot.
    const auto& add = CurrentStoreHooks().addToScheduleSlot;
    if (!add) return 0;
    Fields sourceFields = SourceFields(source, source2, record.sourceKind);
    if (record.sourceStart + record.count > static_cast<int>(sourceFields.size())) return toDoSource ? 0 : kStoreBadArgument;
    Fields fields = DayFields(target);
    // Rows that would pass the day's last slot are left out.
    for (int i = 0; i < record.count && record.targetStart + i < kSlotCount; ++i) {
      const FieldTexts texts = SplitFieldTexts(sourceFields[static_cast<std::size_t>(record.sourceStart + i)],
                                               record.sourceKind == kCallsKind ? kCallFieldHeadLength : kItemFieldHeadLength);
      const std::string text1 = TextOfStoredField(texts.text1), text2 = TextOfStoredField(texts.text2);
      // A source row without text creates no entry, and its target slot stays as it was.
      if (text1.empty() && text2.empty()) continue;
      std::string& field = fields[static_cast<std::size_t>(record.targetStart + i)];
      field = add(field, text1, text2, record.targetStart + i);
    }
    SetDayFields(target, fields);
    return 1;
  }
  Fields sourceFields = SourceFields(source, source2, record.sourceKind);
  if (record.sourceStart + record.count > static_cast<int>(sourceFields.size())) return toDoSource ? 0 : kStoreBadArgument;
  Fields copied = TakeConverted(sourceFields, record.sourceStart, record.count, record);

  Fields fields = DayFields(target);
  if (toDoTarget) {
    Fields second = target2 ? DayFields(*target2) : Fields(kSlotCount, kEmptyField);
    fields.insert(fields.end(), second.begin(), second.end());
  }
  const int end = record.targetStart + record.count;
  Fields third;
  DayBlocks thirdBlocks;
  const int listNumber = key & 0xFFFF;
  if (toDoTarget && end > 2 * kSlotCount) {
    // The range runs into the list after the two shown.
    if (listNumber > 2) return 0;
    // The list after the two shown has number listNumber + 2, so the test above stops at 2 to stay
    // within list 4. Starting at 190 with five fields ends at 195, and the last three fall into
    // slots 0 to 2 of that list.
    int r = ReadDayRecord(record.basePath, ListKey(key, listNumber + 2), thirdBlocks, kToDoKind, true, true);
    if (r < 0) return r;
    third = DayFields(thirdBlocks);
    fields.insert(fields.end(), third.begin(), third.end());
  }
  // For a day target, fields past its last slot are dropped; for to-do lists the limit includes
  // the third list when it was added.
  const int limit = toDoTarget ? static_cast<int>(fields.size()) : kSlotCount;
  for (int i = 0; i < record.count && record.targetStart + i < limit; ++i)
    fields[static_cast<std::size_t>(record.targetStart + i)] = copied[static_cast<std::size_t>(i)];
  if (!third.empty()) {
    SetDayFields(thirdBlocks, Fields(fields.begin() + 2 * kSlotCount, fields.end()));
    // Written before the caller's blocks are set, so a failure here returns with the pane's lists
    // unchanged.
    int r = WriteDayRecord(record.basePath, ListKey(key, listNumber + 2), thirdBlocks, true, kToDoKind);
    if (r != 1) return r;
  }
  SetDayFields(target, Fields(fields.begin(), fields.begin() + kSlotCount));
  if (toDoTarget && target2) SetDayFields(*target2, Fields(fields.begin() + kSlotCount, fields.begin() + 2 * kSlotCount));
  return 1;
}

// Rewrites the field for the target kind and returns 1, or returns 0 and leaves it as it was.
// Kinds that share a layout pass through; the rest keep their texts and get a new head, with the
// date carried over between items and calls.
int ConvertSlotField(std::string& field, int sourceKind, int targetKind, int entryPosition) {
  if (entryPosition < 0 || entryPosition > 2) return 0;
  if (field.empty() || field == kEmptyField) {
    field = kEmptyField;
    return 1;
  }
  if (sourceKind == targetKind && (sourceKind == kScheduleKind || sourceKind == kToDoKind)) return 1;
  // The day list and the to-do lists use the same item layout, so the field, record id included,
  // goes over as it is.
  if (IsItemKind(sourceKind) && IsItemKind(targetKind) && sourceKind != targetKind) return 1;
  // What remains here is a copy within the calls or within the day list, which needs a new record
  // id.
  if (sourceKind == targetKind) {
    RenewRecordId(field);
    return 1;
  }
  std::string texts;  // text 1, DEL, text 2, without the TAB
  if (sourceKind == kScheduleKind) {
    // A schedule field can hold several entries, and entryPosition picks one. If it is missing or
    // has no text, the result is an empty slot, which still counts as converted.
    if (!ScheduleEntryText(field, entryPosition, texts)) {
      field = kEmptyField;
      return 1;
    }
  } else {
    const std::size_t head = sourceKind == kCallsKind ? kCallFieldHeadLength : kItemFieldHeadLength;
    // A field no longer than its head has no texts; the check keeps substr from starting past the
    // end, which would throw.
    std::string_view rest = field.size() > head ? std::string_view(field).substr(head) : std::string_view();
    texts = std::string(rest.substr(0, FindSeparator(rest, 0, kFieldEnd)));
  }
  if (targetKind == kCallsKind) {
    std::string converted = NewCallHead() + texts + kFieldEnd;
    if (IsItemKind(sourceKind)) {
      CalItem item;
      ParseItemField(item, field, kRecordWords);
      int year = 0, month = 0, day = 0;
      CallSlotRecord call;
      ParseCallField(call, converted, kRecordWords);
      // An item whose date does not unpack leaves the call with the date from its new head. The
      // call's year counts from 1900, so 2024 is passed as 124.
      if (UnpackDate(ItemPackedFirstDate(item), year, month, day)) {
        SetCallDate(call, year - 1900, month, day);
        // Word i goes back at byte 4 * i of the new field, over the head made above.
        for (std::size_t i = 0; i < call.words.size(); ++i) PutTextSafeWord(converted.data() + 4 * i, call.words[i]);
      }
    }
    field = std::move(converted);
    return 1;
  }
  if (IsItemKind(targetKind)) {
    std::string converted = NewItemHead() + texts + kFieldEnd;
    if (sourceKind == kCallsKind) {
      CallSlotRecord call;
      ParseCallField(call, field, kRecordWords);
      int years = 0, month = 0, day = 0;
      if (GetCallDate(call, years, month, day)) {
        CalItem item;
        ParseItemField(item, converted, kRecordWords);
        TimeFields f{};
        f.tm_year = years;
        f.tm_mon = month;
        f.tm_mday = day;
        // Noon keeps the result on the same calendar day even where the clocks change around
        // midnight.
        f.tm_hour = 12;
        f.tm_isdst = -1;
        if (SetItemFirstDate(item, ZnMakeTime(&f)))
          for (std::size_t i = 0; i < item.words.size(); ++i) PutTextSafeWord(converted.data() + 4 * i, item.words[i]);
      }
    }
    field = std::move(converted);
    return 1;
  }
  // Into the schedule a field goes as an entry of an empty slot field, through the schedule's
  // slot codec; its time is set where the slot is known (CopySlotRange).
  const auto& add = CurrentStoreHooks().addToScheduleSlot;
  if (!add) return 0;
  // The first DEL separates the two texts. Without one, substr takes the whole string as the first
  // text and the second stays empty.
  const std::size_t cut = texts.find(kTextEnd);
  const std::string text1 = TextOfStoredField(texts.substr(0, cut));
  const std::string text2 = cut == std::string::npos ? std::string() : TextOfStoredField(texts.substr(cut + 1));
  field = add(std::string(kEmptyField), text1, text2, -1);
  return 1;
}

}  // namespace store
