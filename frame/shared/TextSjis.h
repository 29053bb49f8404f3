// Japanese-edition text in Shift-JIS bytes: the collating order of card names (a sort key of a
// class byte and a value byte per character, compared in three passes) and the two width
// conversions of kana. Every function works on the bytes as they stand; callers use them only
// in the Japanese edition.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Fold flags of SjisSortKey.
inline constexpr int kSjisFoldCase = 1;      // lower case sorts as upper case
inline constexpr int kSjisFoldVoicing = 2;   // voicing marks are ignored
inline constexpr int kSjisFoldSmallKana = 4;  // small kana sort as large ones

struct SjisKey {
  unsigned char sortClass = 0;
  unsigned char value = 0;
};

// The sort key of the character at the start of `text`; returns the bytes it uses (1 or 2, 0 for
// an empty text).
int SjisSortKey(std::string_view text, SjisKey& key, int folds);

// <0, 0 or >0 as a sorts before, with or after b. Case never decides; voicing decides before
// kana size; kana size only when all else is equal.
int CompareSjis(std::string_view a, std::string_view b);

// Half-width katakana to full-width hiragana (a following voicing mark joined to its kana), the
// prolonged-sound mark to its full-width form; other characters are copied. Filled while at
// least 3 bytes of an out buffer of outSize bytes (terminator included) are left.
std::string KanaToFullWidth(std::string_view text, std::size_t outSize);

// Full-width to half-width: kana to half-width katakana with their marks, full-width letters and
// digits to ASCII, symbols to their half-width forms. With kanaOnly, letters, digits, ASCII and
// the half-width punctuation are dropped (used for the reading of labels).
std::string KanaToHalfWidth(std::string_view text, bool kanaOnly);
