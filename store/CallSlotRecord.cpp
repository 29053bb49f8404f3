/*
 * Turns one slot of a day's blocks into a CallSlotRecord and back. Reading takes the slot's text
 * from SlotFieldText and hands it to ParseCallField, or makes a new record when the slot holds no
 * usable call; writing joins the words and texts with BuildRecordField and puts the result back
 * with ReplaceSlotField. Word 0 is shared by the identifier words and the date, so it has to be
 * stored and copied together with them.
 */
#include "store/CallSlotRecord.h"

#include "store/DayIndex.h"
#include "store/FieldText.h"
#include "store/RecordFields.h"
#include "store/RecordId.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"
#include "store/TextSafeWord.h"

namespace store {

namespace {
constexpr std::size_t kHead = kCallFieldHeadLength;
// A stored call needs its head and at least two more bytes (DEL and TAB).
constexpr std::size_t kShortestCall = kHead + 2;

std::string HeadBytes(const std::array<std::uint32_t, 6>& words) {
  std::string head(kHead, '\0');
  for (std::size_t i = 0; i < words.size(); ++i) PutTextSafeWord(head.data() + 4 * i, words[i]);
  return head;
}
}  // namespace

void InitCallRecord(CallSlotRecord& record) {
  std::uint32_t carrier = kTextSafeUnset, created = 0, sequence = 0;
  NewRecordId(&created, &sequence);
  record.words.fill(kTextSafeUnset);
  // HideHighBits is handed the same carrier for both identifier words, and the carrier goes into
  // word 0 only after both calls; stored earlier, it would miss what they leave in it.
  record.words[1] = HideHighBits(carrier, created, 7);
  record.words[2] = HideHighBits(carrier, sequence, 6);
  record.words[0] = carrier;
  record.text1.clear();
  record.text2.clear();
}

int ParseCallField(CallSlotRecord& record, std::string_view field, int flags) {
  if (flags & kRecordWords) {
    // Reads 24 bytes without looking at the field's size. ReadSlotRecord checks the length first;
    // a direct caller passing kRecordWords must do so too.
    for (std::size_t i = 0; i < record.words.size(); ++i) record.words[i] = GetTextSafeWord(field.data() + 4 * i);
  } else {
    record.words.fill(kTextSafeUnset);
  }
  ParseRecordTexts(field, kHead, flags, record.text1, record.text2);
  return 1;
}

int ReadSlotRecord(CallSlotRecord& record, int slot, DayBlocks& blocks, int flags) {
  if (slot < 0 || slot >= kSlotCount) return 0;
  bool fresh = false;
  std::string_view field = SlotFieldText(blocks, slot, fresh);
  // The flags play no part on this path: the whole record is new, and the result is still 1.
  if (fresh || field.size() < kShortestCall) {
    InitCallRecord(record);
    return 1;
  }
  return ParseCallField(record, field, flags);
}

int WriteSlotRecord(CallSlotRecord& record, int slot, DayBlocks& blocks, int flags) {
  if (slot < 0 || slot >= kSlotCount) return kStoreFileError;
  // An empty first text means deletion, but only when the flags name it. The slot shrinks to a
  // lone TAB and the record's note is emptied to match.
  if ((flags & kRecordText1) && record.text1.empty()) {
    record.text2.clear();
    ReplaceSlotField(blocks, slot, "\t", false);
    return 0;
  }
  bool fresh = false;
  std::string old(SlotFieldText(blocks, slot, fresh));
  // A fresh identifier only when the field has no head to keep.
  std::string freshHead;
  if (!(flags & kRecordWords) && (fresh || old.size() < kHead + 2)) {
    CallSlotRecord blank;
    InitCallRecord(blank);
    freshHead = HeadBytes(blank.words);
  }
  std::string field = BuildRecordField(HeadBytes(record.words), freshHead, old, fresh, kHead,
                                       record.text1, record.text2, flags);
  ReplaceSlotField(blocks, slot, field, true);
  return 1;
}

std::size_t CallFieldLength(const CallSlotRecord& record, int flags) {
  std::size_t n = 0;
  if (flags & kRecordWords) n += kHead;
  // Each named text costs one byte beyond its stored length: stored lengths 5 and 3 with all flags
  // set give kHead + 6 + 4.
  if (flags & kRecordText1) n += StoredFieldTextLength(record.text1) + 1;
  if (flags & kRecordText2) n += StoredFieldTextLength(record.text2) + 1;
  return n;
}

void CopyCallRecord(CallSlotRecord& target, const CallSlotRecord& source) { target = source; }

bool CallRecordsEqual(const CallSlotRecord& a, const CallSlotRecord& b) {
  // Identifier, change time and date are left out, so two separate calls can compare equal.
  return a.text1 == b.text1 && a.text2 == b.text2 && a.words[5] == b.words[5];
}

// The mask yields 0 to 31, so 32 sorts apart from every ordinary value: 0x00050000 gives 5,
// 0x00050200 gives 32.
int CallSortKey1(std::uint32_t flags) { return (flags & 0x200u) ? 32 : static_cast<int>((flags >> 16) & 0x1F); }
int CallSortKey2(std::uint32_t flags) { return static_cast<int>((flags >> 28) & 0x7); }
int CallSortKey3(std::uint32_t flags) { return static_cast<int>((flags >> 25) & 0x7); }

bool GetCallDate(const CallSlotRecord& record, int& yearsSince1900, int& month, int& day) {
  std::uint32_t value = RestoreHighBits(record.words[0], record.words[4], 4);
  // A cleared date that is not stored as the unset word gets past this test, but its day 0 fails
  // the range check below. By then the three outputs have been overwritten, so use them only when
  // the result is true.
  if (record.words[4] == kTextSafeUnset && value == 0) return false;
  yearsSince1900 = static_cast<int>(value >> 16);
  month = static_cast<int>((value >> 8) & 0xFF);
  day = static_cast<int>(value & 0xFF);
  return day >= 1 && day <= 31 && month <= 11 && yearsSince1900 > 0;
}

void SetCallDate(CallSlotRecord& record, int yearsSince1900, int month, int day) {
  // Packs year, month and day as 16, 8 and 8 bits: 126, 11, 17 becomes 0x7E0B11. Month and day
  // must each fit in a byte, or they spill into the part above.
  std::uint32_t value = (static_cast<std::uint32_t>(yearsSince1900) << 16) |
                        (static_cast<std::uint32_t>(month) << 8) | static_cast<std::uint32_t>(day);
  record.words[4] = HideHighBits(record.words[0], value, 4);
}

void ClearCallDate(CallSlotRecord& record) { record.words[4] = HideHighBits(record.words[0], 0, 4); }

}  // namespace store
