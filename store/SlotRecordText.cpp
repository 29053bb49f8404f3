/*
 * Finds one slot's field in a day's text blocks, replaces it, and splits or rebuilds the record
 * text it holds. ReplaceSlotField goes through SlotFieldText, which first pads the block until the
 * field exists. ParseRecordTexts and BuildRecordField both rest on SplitFieldTexts, whose results
 * are views into the stored field, valid only while that field's bytes stay unchanged.
 * BuildRecordField returns a string and leaves the day untouched.
 */
#include "store/SlotRecordText.h"

#include "store/FieldText.h"
#include "store/RecordFields.h"
#include "store/RecordId.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

#include <algorithm>

namespace store {

// Slot 29 is field 5 of block 2. The returned view points into the block, so a later change to
// that block invalidates it.
std::string_view SlotFieldText(DayBlocks& blocks, int slot, bool& fresh) {
  std::string& block = blocks[static_cast<std::size_t>(slot / kFieldsPerBlock)];
  const int field = slot % kFieldsPerBlock;
  fresh = false;
  if (block.empty()) {
    TruncateBlockFields(block, 0);
    fresh = true;
  }
  int fields = CountSeparators(block, kFieldEnd);
  if (fields <= field) {
    // The block ends before the field: give it its missing empty fields.
    if (!block.empty() && block.back() != kFieldEnd) block += kFieldEnd, ++fields;
    // Asked for field 5, a block of "a", TAB, "b" counts one TAB, gets a second to close "b", then
    // ten more to reach 12.
    if (fields < kFieldsPerBlock) block.append(static_cast<std::size_t>(kFieldsPerBlock - fields), kFieldEnd);
    fresh = true;
  }
  std::size_t start = FieldOffset(block, field, kFieldEnd);
  std::size_t end = FindSeparator(block, start, kFieldEnd);
  // The + 1 keeps the TAB, so an empty field comes back as a single TAB.
  std::string_view text = std::string_view(block).substr(start, end - start + 1);
  if (text.empty() || text[0] == kFieldEnd) fresh = true;
  return text;
}

bool ReplaceSlotField(DayBlocks& blocks, int slot, std::string_view field, bool stampTime) {
  bool fresh = false;
  std::string_view old = SlotFieldText(blocks, slot, fresh);
  if (old == field) return false;
  std::string& block = blocks[static_cast<std::size_t>(slot / kFieldsPerBlock)];
  // The offset is taken before the replace, which may move the block's bytes and leave the old
  // view dangling.
  std::size_t start = static_cast<std::size_t>(old.data() - block.data());
  block.replace(start, old.size(), field);
  if (stampTime) StampSlotFieldTime(block.data(), slot % kFieldsPerBlock);
  return true;
}

FieldTexts SplitFieldTexts(std::string_view field, std::size_t headLength) {
  FieldTexts texts;
  if (field.size() <= headLength) return texts;
  std::string_view rest = field.substr(headLength);
  // npos is the largest value, so min picks whichever of TAB and NUL comes first, and with neither
  // the whole rest is kept.
  std::size_t tab = std::min(FindSeparator(rest, 0, kFieldEnd), rest.find('\0'));
  rest = rest.substr(0, tab);
  std::size_t del = FindSeparator(rest, 0, kTextEnd);
  if (del == std::string_view::npos) {
    texts.text1 = rest;
    return texts;
  }
  texts.hasDel = true;
  texts.text1 = rest.substr(0, del);
  texts.text2 = rest.substr(del + 1);
  return texts;
}

void ParseRecordTexts(std::string_view field, std::size_t headLength, int flags, std::string& text1,
                      std::string& text2) {
  FieldTexts texts = SplitFieldTexts(field, headLength);
  text1 = flags & kRecordText1 ? TextOfStoredField(texts.text1) : PlaceholderFor(texts.text1, kText1PlaceholderId);
  text2 = flags & kRecordText2 ? TextOfStoredField(texts.text2) : PlaceholderFor(texts.text2, kText2PlaceholderId);
}

std::string BuildRecordField(std::string_view recordHead, std::string_view freshHead, std::string_view old,
                             bool oldIsEmpty, std::size_t headLength, std::string_view text1,
                             std::string_view text2, int flags) {
  // The 2 stands for DEL and TAB, the least that follows a head; a shorter old field gives neither
  // head nor texts.
  const bool oldHasHead = !oldIsEmpty && old.size() >= headLength + 2;
  FieldTexts oldTexts = oldHasHead ? SplitFieldTexts(old, headLength) : FieldTexts{};
  std::string field(flags & kRecordWords ? recordHead : oldHasHead ? old.substr(0, headLength) : freshHead);
  // A text kept from the old field is already in stored form, so it is copied without a second
  // conversion.
  field += flags & kRecordText1 ? StoredFieldText(text1) : std::string(oldTexts.text1);
  field += kTextEnd;
  field += flags & kRecordText2 ? StoredFieldText(text2) : std::string(oldTexts.text2);
  field += kFieldEnd;
  return field;
}

std::string PlaceholderFor(std::string_view stored, int placeholderId) {
  return stored.empty() ? std::string() : LoadStoreText(placeholderId, 3);
}

}  // namespace store
