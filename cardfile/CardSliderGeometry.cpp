#include "cardfile/CardSliderGeometry.h"

#include <algorithm>
#include <cctype>

#include "cardfile/CardIndex.h"
#include "cardfile/CardText.h"
#include "platform/sys/CodePage.h"
#include "frame/shared/TextEdition.h"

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
  // Letters spread out over a tall slider; on a short one (a small window, a scaled screen) they
  // close up below their smallest height, so that every letter keeps a place of its own. Only
  // a slider shorter than a pixel per letter shows a part of the row.
  g.letterHeight = std::max(1, height / letterCount);
  g.shown = std::min(height / g.letterHeight, letterCount);
  g.compact = g.letterHeight < minimumHeight;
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

namespace {

constexpr char kKanaRow[] = "\xB1\xB6\xBB\xC0\xC5\xCA\xCF\xD4\xD7\xDC?";  // a ka sa ta na ha ma ya ra wa ?
constexpr std::string_view kSmallA = "\xA7", kSmallYa = "\xAC", kHiraganaN = "\x82\xF1";

// The first character of a Shift-JIS line (a lead byte takes its trail byte).
std::string_view FirstCharacter(std::string_view line) {
  if (line.empty()) return line;
  const auto c = static_cast<unsigned char>(line[0]);
  const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
  return line.substr(0, lead && line.size() > 1 ? 2 : 1);
}

int Order(std::string_view a, std::string_view b) { return CompareCardNames(a, b, kSortAscending); }

bool JapaneseLineUnderLetter(char letter, std::string_view line) {
  const std::string_view f = FirstCharacter(line);
  const auto l = static_cast<unsigned char>(letter);
  if (letter == '#') return Order(f, "a") < 0;
  if (l >= 'A' && l <= 'Z') {
    const char low[2] = {static_cast<char>(std::tolower(l)), 0};
    const char next[2] = {static_cast<char>(std::tolower(l) + 1), 0};
    return Order(low, f) <= 0 && Order(f, l == 'Z' ? kSmallA : std::string_view(next)) < 0;
  }
  if (letter == '?') return Order(f, kHiraganaN) > 0;
  const std::string_view row(kKanaRow, 10);
  const std::size_t i = row.find(letter);
  if (i == std::string_view::npos) return false;
  if (i == 9) return Order(f, row.substr(9, 1)) >= 0 && Order(line, kHiraganaN) <= 0;
  const std::string_view lower = i == 0 ? kSmallA : i == 7 ? kSmallYa : row.substr(i, 1);
  const std::string_view upper = i == 6 ? kSmallYa : row.substr(i + 1, 1);
  return Order(f, lower) >= 0 && Order(line, upper) < 0;
}

}  // namespace

namespace {

// The Latin letter a line's first character files under when the marks are left aside (Å under
// A, Ç under C, Ł under L), by the same collation the index sorts with; 0 for none.
char LatinHeadOf(std::string_view line) {
  const std::size_t n = CharBytes(line.data(), line.size());
  if (n == 0) return 0;
  for (char l = 'A'; l <= 'Z'; ++l)
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNORENONSPACE, line.data(), static_cast<int>(n), &l,
                       1) == CSTR_EQUAL)
      return l;
  return 0;
}

}  // namespace

bool IndexLineUnderLetter(char letter, std::string_view line) {
  const auto c = static_cast<unsigned char>(line.empty() ? '\0' : line[0]);
  if (c < 0x80 && std::isalpha(c)) return std::toupper(c) == static_cast<unsigned char>(letter);
  if (!IsJapaneseEdition()) {
    const char head = c >= 0x80 ? LatinHeadOf(line) : 0;
    return head ? head == letter : letter == '#';
  }
  return JapaneseLineUnderLetter(letter, line);
}

std::string LatinIndexLetters() { return "#ABCDEFGHIJKLMNOPQRSTUVWXYZ"; }
std::string KanaIndexLetters() { return kKanaRow; }

std::string SliderLettersFor(const std::vector<std::string_view>& lines) {
  const std::string latin = LatinIndexLetters();
  if (!IsJapaneseEdition()) return latin;
  const std::string both = latin + KanaIndexLetters();
  const std::vector<bool> present = LetterPresence(both, lines);
  const auto any = [&](std::size_t from, std::size_t to) {
    return std::any_of(present.begin() + static_cast<std::ptrdiff_t>(from), present.begin() + static_cast<std::ptrdiff_t>(to),
                       [](bool b) { return b; });
  };
  const bool underLatin = any(0, latin.size()), underKana = any(latin.size(), both.size());
  if (underLatin && !underKana) return latin;
  if (underKana && !underLatin) return KanaIndexLetters();
  return both;
}

std::string WideSliderLetter(char letter) {
  const auto l = static_cast<unsigned char>(letter);
  if (letter == '#') return "\x81\x94";
  if (letter == '?') return "\x81\x48";
  if (l >= 'A' && l <= 'Z') return std::string{'\x82', static_cast<char>(0x60 + (l - 'A'))};
  static constexpr unsigned char kHiraganaHeads[] = {0xA0, 0xA9, 0xB3, 0xBD, 0xC8, 0xCD, 0xDC, 0xE2, 0xE7, 0xED};
  const std::size_t i = std::string_view(kKanaRow, 10).find(letter);
  if (i != std::string_view::npos) return std::string{'\x82', static_cast<char>(kHiraganaHeads[i])};
  return std::string(1, letter);
}

std::vector<bool> LetterPresence(std::string_view letters, const std::vector<std::string_view>& lines) {
  std::vector<bool> present(letters.size(), false);
  if (IsJapaneseEdition()) {
    // The edition files a line by more than its first byte.
    for (std::string_view line : lines) {
      const int j = LetterOfLine(letters, line);
      if (j >= 0) present[static_cast<std::size_t>(j)] = true;
    }
    return present;
  }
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
