// Finding and replacing one slot field inside a day's text blocks, shared by the call and item
// records: the block is repaired to 12 fields when it is too short, and a rewritten field
// replaces only its own bytes.
#pragma once

#include "store/DayRecord.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace store {

// The slot's field up to and including its TAB, after refilling an empty block to 12 empty
// fields or padding a block that ends before the field. `fresh` is set when the field was
// missing or empty. The slot must be 0-95.
std::string_view SlotFieldText(DayBlocks& blocks, int slot, bool& fresh);
// Replaces the slot's field by `field` (which ends with its TAB). True when the block changed;
// then, with stampTime, the field's time of last change becomes now.
bool ReplaceSlotField(DayBlocks& blocks, int slot, std::string_view field, bool stampTime);

// Read and write flags of the records: which parts move.
inline constexpr int kRecordWords = 1;
inline constexpr int kRecordText1 = 2;
inline constexpr int kRecordText2 = 4;

// Fills the two texts from a stored field, as the flags ask (else the placeholders); the texts
// come back as they were given (store/FieldText.h).
void ParseRecordTexts(std::string_view field, std::size_t headLength, int flags, std::string& text1,
                      std::string& text2);
// The new stored field of a record written over `old`: the head is `recordHead` with the words
// flag, else the old field's head, else `freshHead`; each text comes from the record when its
// flag is given, else from the old field; then DEL, TAB.
std::string BuildRecordField(std::string_view recordHead, std::string_view freshHead, std::string_view old,
                             bool oldIsEmpty, std::size_t headLength, std::string_view text1,
                             std::string_view text2, int flags);

// The texts of a stored record field behind its head, in their stored form: text 1 up to the
// DEL, text 2 up to the TAB.
struct FieldTexts {
  std::string_view text1;
  std::string_view text2;
  bool hasDel = false;
};
FieldTexts SplitFieldTexts(std::string_view field, std::size_t headLength);
// The placeholder shown for a stored text that was not asked for (empty when the text is).
std::string PlaceholderFor(std::string_view stored, int placeholderId);

}  // namespace store
