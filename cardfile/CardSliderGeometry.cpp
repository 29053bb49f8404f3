#include "cardfile/CardSliderGeometry.h"

#include <algorithm>
#include <cctype>

namespace card {

SliderGeometry ComputeSliderGeometry(const SliderRect& client, int letterCount, int minimumHeight) {
  SliderGeometry g;
  SliderRect a{client.left, client.top + 10, client.right, client.bottom - 9};
  const int height = std::max(0, a.Height());
  if (letterCount <= 0) {
    g.letters = a;
    g.letterHeight = minimumHeight;
    return g;
  }
  // Letters spread out over a tall slider and keep their smallest height on a short one.
  g.letterHeight = letterCount * minimumHeight > height ? minimumHeight : height / letterCount;
  g.shown = std::min(height / g.letterHeight, letterCount);
  g.topMargin = (height - g.shown * g.letterHeight) / 2;
  a.top += g.topMargin;
  a.bottom -= g.topMargin;
  g.letters = a;
  return g;
}

int SliderLetterAt(const SliderGeometry& g, int y) {
  if (g.letterHeight <= 0 || g.shown <= 0) return 0;
  return std::clamp((y - g.letters.top) / g.letterHeight, 0, g.shown - 1);
}

int SliderLetterCentre(const SliderGeometry& g, int k) { return g.letters.top + k * g.letterHeight + g.letterHeight / 2; }

int SnapSliderPointer(const SliderGeometry& g, int y) {
  y = std::clamp(y, g.letters.top + 3, std::max(g.letters.top + 3, g.letters.bottom - 3));
  return SliderLetterCentre(g, SliderLetterAt(g, y));
}

bool IndexLineUnderLetter(char letter, std::string_view line) {
  const auto c = static_cast<unsigned char>(line.empty() ? '\0' : line[0]);
  if (c < 0x80 && std::isalpha(c)) return std::toupper(c) == static_cast<unsigned char>(letter);
  return letter == '#';
}

std::string LatinIndexLetters() { return "#ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }

std::vector<bool> LetterPresence(std::string_view letters, const std::vector<std::string_view>& lines) {
  std::vector<bool> present(letters.size(), false);
  // A line is filed by its first byte alone: one look-up per line, for every slider repaint.
  int letterOfByte[256];
  for (int b = 0; b < 256; ++b) {
    const char first = static_cast<char>(b);
    letterOfByte[b] = LetterOfLine(letters, std::string_view(&first, 1));
  }
  const int ofEmpty = LetterOfLine(letters, {});
  for (std::string_view line : lines) {
    const int j = line.empty() ? ofEmpty : letterOfByte[static_cast<unsigned char>(line[0])];
    if (j >= 0) present[static_cast<std::size_t>(j)] = true;
  }
  return present;
}

int LetterOfLine(std::string_view letters, std::string_view line) {
  for (std::size_t i = 0; i < letters.size(); ++i)
    if (IndexLineUnderLetter(letters[i], line)) return static_cast<int>(i);
  return -1;
}

SliderScroll PlaceSliderThumb(int j, int n, int shown, int firstShown) {
  int s = firstShown;
  const int d = shown;
  if (j < s) {
    s = j < d ? 0 : std::min(j - d / 2, n - d);
  } else if (j >= s + d) {
    s = j < n - d ? std::max(0, j - d / 2) : n - d;
  }
  s = std::max(0, s);
  return {s, j - s};
}

}  // namespace card
