/*
 * Holds the operations on one calendar item: eight packed words and two texts, read from a slot of
 * a day's blocks, edited in memory and put back. GetCalItem hands the slot's field to
 * ParseItemField, the setters change bits in the words, and PutCalItem builds a new field and
 * replaces the old one. The words are written as text, so the top bit of each byte is reserved and
 * the value bits that belong there are kept elsewhere. Word 0 carries them for words 1, 2 and 4,
 * and word 5 carries them for the time in word 7. Code that needs a full value must therefore use
 * the helpers, not the raw word.
 */
#include "store/CalItem.h"

#include "store/FieldText.h"
#include "store/RecordFields.h"
#include "store/RecordId.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"
#include "store/TextSafeWord.h"

#include <climits>

namespace store {

namespace {
constexpr std::size_t kHead = kItemFieldHeadLength;
// A field needs more than 33 bytes to hold an item.
constexpr std::size_t kShortestItem = kHead + 2;
// Each date fills half of word 6. The masks skip bits 7 and 15 of the half, which are always set
// on writing, and bit 13, which clearing a date leaves as it was.
constexpr std::uint32_t kFirstDateMask = 0x5F7F0000u;
constexpr std::uint32_t kSecondDateMask = 0x5F7Fu;
// Word 4 (restored): the high year bits of the first date in bits 0-1, of the second in 8-9.
constexpr std::uint32_t kFirstHighYears = 0x3u;
constexpr std::uint32_t kSecondHighYears = 0x300u;

// Word 4 is only meaningful together with word 0, so both directions go through this pair of
// helpers.
std::uint32_t SpareWord(const CalItem& item) { return RestoreHighBits(item.words[0], item.words[4], 4); }
void SetSpareWord(CalItem& item, std::uint32_t value) { item.words[4] = HideHighBits(item.words[0], value, 4); }

// Replaces one date and leaves the other alone. The low 16 bits go to a half of word 6 and the two
// high year bits to the spare word: highYears 2 lands as 0x2 for the first date and 0x200 for the
// second.
void SetDateHalf(CalItem& item, const PackedDate& date, bool first) {
  std::uint32_t w6 = item.words[6];
  std::uint32_t spare = SpareWord(item);
  if (first) {
    w6 = (w6 & ~kFirstDateMask) | (static_cast<std::uint32_t>(date.bits) << 16);
    spare = (spare & ~kFirstHighYears) | (date.highYears & 3u);
  } else {
    w6 = (w6 & ~kSecondDateMask) | date.bits;
    spare = (spare & ~kSecondHighYears) | ((date.highYears & 3u) << 8);
  }
  // With the top bit of every byte on, no byte of the word can be mistaken for a tab or a
  // terminating zero.
  item.words[6] = w6 | 0x80808080u;
  SetSpareWord(item, spare);
}

std::string HeadBytes(const std::array<std::uint32_t, 8>& words) {
  std::string head(kHead, '\0');
  for (std::size_t i = 0; i < words.size(); ++i) PutTextSafeWord(head.data() + 4 * i, words[i]);
  return head;
}
}  // namespace

void InitCalItem(CalItem& item) {
  std::uint32_t carrier = kTextSafeUnset, created = 0, sequence = 0;
  NewRecordId(&created, &sequence);
  item.words.fill(kTextSafeUnset);
  item.words[1] = HideHighBits(carrier, created, 7);
  item.words[2] = HideHighBits(carrier, sequence, 6);
  // Stored last, because both calls above work on carrier and word 0 has to take its final state.
  item.words[0] = carrier;
  item.text1.clear();
  item.text2.clear();
}

// Words are taken only when asked for and when the whole head is present. Otherwise they are
// reset, so nothing from the item's earlier contents survives.
int ParseItemField(CalItem& item, std::string_view field, int flags) {
  if ((flags & kRecordWords) && field.size() >= kHead) {
    for (std::size_t i = 0; i < item.words.size(); ++i) item.words[i] = GetTextSafeWord(field.data() + 4 * i);
  } else {
    item.words.fill(kTextSafeUnset);
  }
  ParseRecordTexts(field, kHead, flags, item.text1, item.text2);
  return 1;
}

// A new slot or a field too short for an item is not an error: the caller gets a blank item with a
// fresh identifier. Only a slot out of range fails.
int GetCalItem(CalItem& item, int slot, DayBlocks& blocks, int flags) {
  if (slot < 0 || slot >= kSlotCount) return kStoreFileError;
  bool fresh = false;
  std::string_view field = SlotFieldText(blocks, slot, fresh);
  if (fresh || field.size() < kShortestItem) {
    InitCalItem(item);
    return 1;
  }
  return ParseItemField(item, field, flags);
}

int PutCalItem(CalItem& item, int slot, DayBlocks& blocks, int flags, bool keepTime) {
  if (slot < 0 || slot >= kSlotCount) return kStoreFileError;
  // Saving an empty first text deletes the item. The identifier in words 1 and 2 stays in the
  // caller's copy. The result is 0 if word 5 had been set and 1 if it had not.
  if ((flags & kRecordText1) && item.text1.empty()) {
    // Has to be read before word 5 is reset below.
    const bool hadFlags = item.words[5] != kTextSafeUnset;
    item.text2.clear();
    item.words[5] = item.words[6] = item.words[7] = kTextSafeUnset;
    SetSpareWord(item, 0);
    ReplaceSlotField(blocks, slot, "\t", false);
    return hadFlags ? 0 : 1;
  }
  bool fresh = false;
  std::string old(SlotFieldText(blocks, slot, fresh));
  // A fresh identifier only when the field has no head to keep.
  std::string freshHead;
  if (!(flags & kRecordWords) && (fresh || old.size() < kHead + 2)) {
    CalItem blank;
    InitCalItem(blank);
    freshHead = HeadBytes(blank.words);
  }
  std::string field = BuildRecordField(HeadBytes(item.words), freshHead, old, fresh, kHead,
                                       item.text1, item.text2, flags);
  ReplaceSlotField(blocks, slot, field, !keepTime);
  return 1;
}

// Counts only the parts chosen by flags, with one extra byte after each text.
std::size_t ItemFieldLength(const CalItem& item, int flags) {
  std::size_t n = 0;
  if (flags & kRecordWords) n += kHead;
  if (flags & kRecordText1) n += StoredFieldTextLength(item.text1) + 1;
  if (flags & kRecordText2) n += StoredFieldTextLength(item.text2) + 1;
  return n;
}

void CopyCalItem(CalItem& target, const CalItem& source) { target = source; }

// Compares content, not identity: words 1 and 2 are left out, so two items with different
// identifiers can be equal.
bool CalItemsEqual(const CalItem& a, const CalItem& b) {
  const std::uint32_t dateYears = kFirstHighYears | kSecondHighYears;
  return a.text1 == b.text1 && a.text2 == b.text2 && a.words[6] == b.words[6] && a.words[7] == b.words[7] &&
         ((a.words[5] ^ b.words[5]) & 0x90DFFFFFu) == 0 &&
         ((SpareWord(a) ^ SpareWord(b)) & dateYears) == 0;
}

// Neither getter looks at kItemHasPriority, so the old letter and number can still be read after
// the priority is switched off.
int ItemPriorityLetter(const CalItem& item) { return static_cast<int>((item.words[5] >> 28) & 3); }
int ItemPriorityNumber(const CalItem& item) { return static_cast<int>((item.words[5] >> 25) & 7); }

// Mode 1 sets, 0 clears and -1 toggles. The value carries its bits already in position, so letter
// 2 comes in as 2 << 28. Clearing drops only the flag.
void SetItemPriority(CalItem& item, int mode, std::uint32_t value) {
  constexpr std::uint32_t kPriorityBits = kItemPriorityNumberMask | kItemPriorityLetterMask;
  std::uint32_t& w = item.words[5];
  if (mode == 1 || (mode == -1 && !(w & kItemHasPriority))) {
    w = (w & ~kPriorityBits) | (value & kPriorityBits) | kItemHasPriority;
  } else if (mode == 0 || mode == -1) {
    w &= ~kItemHasPriority;
  }
  w |= 0x80808080u;
}

// Modes work as in SetItemPriority. The value means category bits in position or a TimeValue,
// depending on the column. A result of 0 means the item was not changed.
int SetItemField(CalItem& item, int mode, std::uint32_t value, int column) {
  if (mode < -1 || mode > 1) return 0;
  switch (column) {
    case kColumnCategory1:
    case kColumnCategory2: {
      const std::uint32_t mask = column == kColumnCategory1 ? kItemCategory1Mask : kItemCategory2Mask;
      std::uint32_t& w = item.words[5];
      // Toggling looks only at whether some category is set: -1 with a different category clears
      // the old one and does not switch to the new.
      if (mode == 1 || (mode == -1 && !(w & mask))) w = (w & ~mask) | (value & mask);
      else w &= ~mask;
      w |= 0x80808080u;
      return 1;
    }
    case kColumnFirstDate:
    case kColumnSecondDate: {
      const bool first = column == kColumnFirstDate;
      const std::uint32_t mask = first ? kFirstDateMask : kSecondDateMask;
      if (mode == 0 || (mode == -1 && (item.words[6] & mask))) {
        SetDateHalf(item, PackedDate{}, first);
        return 1;
      }
      PackedDate date;
      // Packing comes before any write, so a time that cannot be packed leaves the old date in
      // place.
      if (!PackTimeValue(static_cast<TimeValue>(value), date)) return 0;
      SetDateHalf(item, date, first);
      return 1;
    }
    default:
      return 0;
  }
}

// The bits keep the always-set top bits of both bytes; they are not masked off here.
PackedDate ItemPackedFirstDate(const CalItem& item) {
  return PackedDate{static_cast<std::uint16_t>(item.words[6] >> 16), SpareWord(item) & kFirstHighYears};
}

PackedDate ItemPackedSecondDate(const CalItem& item) {
  return PackedDate{static_cast<std::uint16_t>(item.words[6] & 0xFFFF), (SpareWord(item) & kSecondHighYears) >> 8};
}

bool SetItemFirstDate(CalItem& item, TimeValue value) {
  PackedDate date;
  if (!PackTimeValue(value, date)) return false;
  SetDateHalf(item, date, true);
  return true;
}

bool SetItemSecondDate(CalItem& item, TimeValue value) {
  PackedDate date;
  if (!PackTimeValue(value, date)) return false;
  SetDateHalf(item, date, false);
  return true;
}

void ClearItemFirstDate(CalItem& item) { SetDateHalf(item, PackedDate{}, true); }
void ClearItemSecondDate(CalItem& item) { SetDateHalf(item, PackedDate{}, false); }

// A date that cannot be unpacked reads as INT_MAX here but as 0 in ItemSecondDate, so callers must
// test for different values.
TimeValue ItemFirstDate(const CalItem& item) {
  TimeValue t = 0;
  return PackedDateTime(ItemPackedFirstDate(item), t) ? t : INT_MAX;
}

TimeValue ItemSecondDate(const CalItem& item) {
  TimeValue t = 0;
  return PackedDateTime(ItemPackedSecondDate(item), t) ? t : 0;
}

// Moves bits 7, 15, 23 and 31 of the value to bits 16 to 19 of word 5, because word 7 has those
// places taken. For 0x00008080, word 7 becomes 0x80808080 and word 5 gets 0x30000.
void StoreItemTimeWord(std::uint32_t value, CalItem& item) {
  item.words[7] = (value & 0x7F7F7F7Fu) | 0x80808080u;
  std::uint32_t high = ((value >> 7) & 1u) | ((value >> 14) & 2u) | ((value >> 21) & 4u) | ((value >> 28) & 8u);
  item.words[5] = (item.words[5] & ~kItemTimeHighBits) | (high << 16) | 0x80808080u;
}

// Reverses StoreItemTimeWord: 0x30000 in word 5 puts back 0x80 and 0x8000.
std::uint32_t LoadItemTimeWord(const CalItem& item) {
  std::uint32_t high = (item.words[5] >> 16) & 0xF;
  return (item.words[7] & 0x7F7F7F7Fu) | ((high & 1u) << 7) | ((high & 2u) << 14) | ((high & 4u) << 21) |
         ((high & 8u) << 28);
}

// Word 7 holds the start time while the timer runs and the elapsed time afterwards: start 1000 and
// now 1600 leave 600. Clearing the flag makes a second call do nothing, so the elapsed time is
// never taken for a start.
void StopItemTimer(CalItem& item, TimeValue now) {
  if (!(item.words[5] & kItemDone) || !(item.words[5] & kItemTimerRuns)) return;
  const auto start = static_cast<TimeValue>(LoadItemTimeWord(item));
  StoreItemTimeWord(static_cast<std::uint32_t>(now - start), item);
  item.words[5] &= ~kItemTimerRuns;
}

}  // namespace store
