// Where the card book's letter slider draws its letters, arrows and thumb, which cards lie under
// which letter, and how the shown range follows the current card. No window is needed: the
// slider window and the card book's letter jump both use these rules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace card {

inline constexpr int kSliderLetterHeight = 9;       // the letter height the slider's font needs
inline constexpr int kSliderLetterHeightWide = 13;  // the same in the Japanese edition

struct SliderRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Height() const { return bottom - top; }
};

struct SliderGeometry {
  SliderRect letters;  // the letter area, less the top margin at both ends
  int letterHeight = 0;
  int shown = 0;  // letters that fit
  int topMargin = 0;
  bool compact = false;  // closed up below the smallest height: the letters are drawn smaller
};

// The letter area of a slider client rectangle holding `letterCount` letters. Where they do not
// fit at `minimumHeight` each, they close up to the height there is (`compact`: the caller
// draws them smaller).
SliderGeometry ComputeSliderGeometry(const SliderRect& client, int letterCount, int minimumHeight = kSliderLetterHeight);
// The shown letter (0-based from the first shown) at y, clamped to the shown letters.
int SliderLetterAt(const SliderGeometry& g, int y);
// The centre of shown letter k (where the thumb and the drag pointer point).
int SliderLetterCentre(const SliderGeometry& g, int k);
// A drag pointer's y: limited to the letter area less 3 pixels and moved to its letter's centre.
int SnapSliderPointer(const SliderGeometry& g, int y);

// Whether an index line is filed under a letter of the row ('#' for everything that does not
// start with a letter). In the Japanese edition the edition's card order decides: the Latin
// letters take what sorts between them, each kana row head what sorts within its row, and '?'
// what sorts after the last kana.
bool IndexLineUnderLetter(char letter, std::string_view line);

// The letter row "#A..Z" and which of its letters have a card under them.
std::string LatinIndexLetters();
// The Japanese edition's kana row: the ten half-width katakana that head the rows of the
// syllabary (Shift-JIS bytes), then '?'.
std::string KanaIndexLetters();
std::vector<bool> LetterPresence(std::string_view letters, const std::vector<std::string_view>& lines);
// The slider's letters for these index lines: the Latin row outside the Japanese edition; in it
// the Latin and kana rows, less the kana row when no card lies under it, or the kana row alone
// when every card lies under it.
std::string SliderLettersFor(const std::vector<std::string_view>& lines);
// How a letter is drawn in the Japanese edition: its full-width form (Shift-JIS).
std::string WideSliderLetter(char letter);

struct SliderScroll {
  int firstShown = 0;
  int thumb = 0;  // counted from the first shown letter
};
// Places the thumb on letter j of the row (n letters, `shown` of them visible), moving the
// shown range only as far as it needs to.
SliderScroll PlaceSliderThumb(int j, int n, int shown, int firstShown);
// The first letter under which `line` lies, or -1.
int LetterOfLine(std::string_view letters, std::string_view line);

}  // namespace card
