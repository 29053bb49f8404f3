/*
 * Finds, copies and decodes the separated fields of stored text blocks. The scanning functions
 * rest on FindSeparator and CharLengthAt, which step over double-byte characters whole when code
 * page 932 is active. The ParseSlotField functions take one field, treat an empty one as success
 * with default outputs, and return -1 when its fixed head is too short or contains a NUL.
 */
#include "store/RecordFields.h"

#include "platform/sys/CodePage.h"
#include "store/FieldText.h"
#include "store/DayIndex.h"
#include "store/StoreKinds.h"

#include <algorithm>

namespace store {

// Only a double-byte page has characters whose second byte can look like a separator; in UTF-8
// every byte of a longer character is 0x80 or above, so a byte-wise scan is exact there.
bool DoubleBytePage() { return sys::ActiveCodePage() == 932; }

namespace {
bool IsLeadByte(unsigned char c) { return DoubleBytePage() && IsDBCSLeadByteEx(932, c); }

int HeadLength(int kind, bool forText) {
  switch (kind) {
    case kScheduleKind: return kEventFieldHeadLength;
    case kCallsKind: return kCallFieldHeadLength;
    case kDayListKind: return kItemFieldHeadLength;
    // A to-do field starts with three 4-byte words, so its text begins at 12 while its words are
    // read from 0.
    case kToDoKind: return forText ? 12 : 0;
    default: return -1;
  }
}

bool IsEmptyField(std::string_view field, int kind) {
  // A field may still carry its closing separator, so one that starts with it is empty.
  return field.empty() || field[0] == kFieldEnd || (kind == kScheduleKind && field[0] == kEntryEnd);
}

bool HasNoNul(std::string_view field, std::size_t from, std::size_t n) {
  // The length is checked first, so a true result also means that these bytes can be read.
  if (field.size() < from + n) return false;
  return field.substr(from, n).find('\0') == std::string_view::npos;
}
}  // namespace

std::size_t CharLengthAt(std::string_view text, std::size_t pos) {
  // A lead byte at the very end counts as one byte, so a scan never steps past the text.
  if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos]))) return 2;
  return 1;
}

// On a double-byte page `pos` must be the start of a character, or the scan can take a second byte
// for a separator.
std::size_t FindSeparator(std::string_view text, std::size_t pos, char separator) {
  if (!DoubleBytePage()) return text.find(separator, pos);
  for (std::size_t i = pos; i < text.size(); i += CharLengthAt(text, i))
    if (text[i] == separator) return i;
  return std::string_view::npos;
}

// With ',' as the separator, field 2 of "ab,c,d" starts at 5. When there are too few separators
// the result is the text's size, which SkipFields can pass to substr to get an empty view.
std::size_t FieldOffset(std::string_view text, int n, char separator) {
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t at = FindSeparator(text, pos, separator);
    if (at == std::string_view::npos) return text.size();
    pos = at + 1;
  }
  return pos;
}

std::string_view SkipFields(std::string_view text, int n, char separator) {
  return text.substr(FieldOffset(text, n, separator));
}

int CountSeparators(std::string_view text, char separator) {
  int count = 0;
  for (std::size_t at = FindSeparator(text, 0, separator); at != std::string_view::npos;
       at = FindSeparator(text, at + 1, separator))
    ++count;
  return count;
}

std::size_t AppendTextWithin(std::string& text, std::string_view source, std::size_t budget) {
  std::size_t used = 0;
  while (used < source.size()) {
    std::size_t n = CharLengthAt(source, used);
    // The budget is in bytes and a character is never split: two double-byte characters with a
    // budget of 3 add 2 bytes.
    if (used + n > budget) break;
    used += n;
  }
  text.append(source.substr(0, used));
  return used;
}

// Keeps the first n fields and empties the rest. The block must already have n separators for the
// padding to bring it back to kFieldsPerBlock; an n outside 0 to 11 empties every field.
void TruncateBlockFields(std::string& block, int n) {
  if (n < 0 || n > 11) n = 0;
  block.resize(FieldOffset(block, n, kFieldEnd));
  block.append(static_cast<std::size_t>(kFieldsPerBlock - n), kFieldEnd);
}

std::string CopySlotField(const std::string* blocks, int slot) {
  slot = std::clamp(slot, 0, kSlotCount - 1);
  std::string_view block = blocks[slot / kFieldsPerBlock];
  std::size_t start = FieldOffset(block, slot % kFieldsPerBlock, kFieldEnd);
  std::size_t end = FindSeparator(block, start, kFieldEnd);
  // The copy includes the closing separator when there is one.
  return std::string(block.substr(start, end == std::string_view::npos ? block.npos : end - start + 1));
}

bool TextBlockHasEntries(std::string_view block, int kind) {
  // Empty fields take one separator byte each, so only a longer block has content.
  return static_cast<int>(block.size()) > kFieldsPerBlock * StoreRecordsPerDay(kind);
}

std::string GetEmptyFieldText(int kind) { return IsDayStoreKind(kind) ? std::string(1, kFieldEnd) : std::string(); }

bool TestBitsOrText(std::uint32_t word, std::string_view text, std::uint32_t mask, int mode) {
  // Every bit of the mask must be set: word 4 with mask 6 gives false.
  if (mode == 1) return (word & mask) == mask;
  if (mode == 2 || mode == 3) return !text.empty();
  return false;
}

// Mode -1 flips the bits, 0 clears them and 1 sets them; other modes leave the word alone.
void ChangeBits(std::uint32_t& word, int mode, std::uint32_t mask) {
  if (mode == -1) word ^= mask;
  else if (mode == 0) word &= ~mask;
  else if (mode == 1) word |= mask;
}

int ParseSlotFieldWords(std::uint32_t& out1, std::uint32_t& out2, std::uint32_t& out3,
                        std::string_view field, int kind) {
  // Outputs that the kind does not fill keep this value. After -1 they should not be used, since
  // out1 may already have been read.
  out1 = out2 = out3 = 0x80808080u;
  if (IsEmptyField(field, kind)) return 1;
  int head = HeadLength(kind, false);
  if (head < 0 || !HasNoNul(field, static_cast<std::size_t>(head), 4) || !HasNoNul(field, 0, 4)) return -1;
  auto word = [&](std::size_t at) { return LoadU32(reinterpret_cast<const unsigned char*>(field.data()) + at); };
  out1 = word(0);
  if (kind == kScheduleKind) {
    out2 = word(4);
  } else if (kind == kDayListKind || kind == kToDoKind) {
    std::size_t second = static_cast<std::size_t>(head) + 4;
    // The to-do words lie together at 0, 4 and 8.
    if (kind == kToDoKind) second = 4;
    if (!HasNoNul(field, second, 8)) return -1;
    out2 = word(second);
    out3 = word(second + 4);
  }
  return 1;
}

int ParseSlotFieldText(std::string& out, std::string_view field, int kind) {
  out.clear();
  if (IsEmptyField(field, kind)) return 1;
  int head = HeadLength(kind, true);
  if (head < 0 || !HasNoNul(field, 0, static_cast<std::size_t>(head))) return -1;
  std::string_view rest = field.substr(static_cast<std::size_t>(head));
  // A separator that is not found gives npos, the largest value, so the minimum picks the nearest
  // real end, or the whole rest if there is none.
  std::size_t end = std::min({FindSeparator(rest, 0, kTextEnd), FindSeparator(rest, 0, kFieldEnd),
                              rest.find('\0')});
  if (kind == kScheduleKind) end = std::min(end, FindSeparator(rest, 0, kEntryEnd));
  out = TextOfStoredField(rest.substr(0, end));
  return 1;
}

int ParseSlotFieldNote(std::string& out, std::string_view field, int kind) {
  out.clear();
  if (IsEmptyField(field, kind)) return 1;
  int head = HeadLength(kind, true);
  if (head < 0 || !HasNoNul(field, 0, static_cast<std::size_t>(head))) return -1;
  std::string_view rest = field.substr(static_cast<std::size_t>(head));
  std::size_t del = FindSeparator(rest, 0, kTextEnd);
  std::size_t tab = FindSeparator(rest, 0, kFieldEnd);
  if (kind == kScheduleKind) tab = std::min(tab, FindSeparator(rest, 0, kEntryEnd));
  // The note follows kTextEnd, which must come before the field's end. The npos test is needed
  // because with both missing `del > tab` would be false.
  if (del == std::string_view::npos || del > tab) return 1;
  rest = rest.substr(del + 1);
  std::size_t end = std::min({FindSeparator(rest, 0, kFieldEnd), rest.find('\0'),
                              kind == kScheduleKind ? FindSeparator(rest, 0, kEntryEnd) : rest.npos});
  out = TextOfStoredField(rest.substr(0, end));
  return 1;
}

}  // namespace store
