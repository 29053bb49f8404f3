// Small operations on the separator-ended fields of a day's text blocks. Every walk steps
// character by character in the active code page, so a separator byte inside a double-byte
// character is never taken for a separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

inline constexpr char kFieldEnd = '\t';
inline constexpr char kTextEnd = 127;       // DEL ends text 1 inside a field
inline constexpr char kEntryEnd = '~';      // ends a schedule entry inside a field
inline constexpr int kEventFieldHeadLength = 8;
inline constexpr int kCallFieldHeadLength = 24;
inline constexpr int kItemFieldHeadLength = 32;

// The length in bytes of the character at text[pos] (1 or 2), never past the text's end.
std::size_t CharLengthAt(std::string_view text, std::size_t pos);
// True when the active code page is a double-byte one, whose second bytes can look like a TAB.
bool DoubleBytePage();

// The offset just after the n-th separator, or the text's length when there are fewer.
std::size_t FieldOffset(std::string_view text, int n, char separator);
// The text from that offset on.
std::string_view SkipFields(std::string_view text, int n, char separator);
// The offset of the next separator at or after pos, npos when none follows.
std::size_t FindSeparator(std::string_view text, std::size_t pos, char separator);
// Counts the separators of the text.
int CountSeparators(std::string_view text, char separator);
// Appends whole characters of source while the byte budget lasts; returns the bytes appended.
std::size_t AppendTextWithin(std::string& text, std::string_view source, std::size_t budget);
// Cuts the block after its first n fields (n outside 0-11 counts as 0) and appends 12 - n
// empty fields.
void TruncateBlockFields(std::string& block, int n);
// The slot's field with its TAB (slot 96 or above counts as 95).
std::string CopySlotField(const std::string* blocks, int slot);
// 1 when the block holds more than empty fields.
bool TextBlockHasEntries(std::string_view block, int kind);
// The empty field of a kind ("\t" for the day stores, empty for others).
std::string GetEmptyFieldText(int kind);

// Bit helpers of the record words.
// Mode 1: every bit of mask set in word; modes 2 and 3: the text is not empty.
bool TestBitsOrText(std::uint32_t word, std::string_view text, std::uint32_t mask, int mode);
// Mode -1 toggles, 0 clears, 1 sets the mask's bits; other modes change nothing.
void ChangeBits(std::uint32_t& word, int mode, std::uint32_t mask);

// Older fixed-head readers of a slot field (the field runs to its TAB); the texts come back as
// they were given (store/FieldText.h). Results 1, -1 for a field too short for its head, -2
// memory.
int ParseSlotFieldWords(std::uint32_t& out1, std::uint32_t& out2, std::uint32_t& out3,
                        std::string_view field, int kind);
int ParseSlotFieldText(std::string& out, std::string_view field, int kind);
int ParseSlotFieldNote(std::string& out, std::string_view field, int kind);

}  // namespace store
