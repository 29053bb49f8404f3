/*
 * Counts a note's text in two scans, one for characters and paragraphs and one for words. Both
 * skip leading blanks and then leading breaks. The word scan runs on the copy without trailing
 * breaks, so a text of breaks alone has no words.
 */
#include "notes/NoteStatistics.h"

namespace notes {

namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }
bool IsGap(char c) { return c == '\t' || c == '\r' || c == '\n' || c == ' '; }

// The text without the CR and LF characters at its end.
std::string CutTrailingBreaks(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsBreak(text[end - 1])) --end;
  return text.substr(0, end);
}

}  // namespace

int CountWords(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  while (i < text.size() && IsBreak(text[i])) ++i;
  if (i == text.size()) return 0;
  int words = 0;
  while (true) {
    if (i >= text.size()) return words + 1;
    const char c = text[i];
    if (c == '\t' || c == '\r' || c == ' ') {
      ++words;
      std::size_t j = i + 1;
      while (j < text.size() && IsGap(text[j])) ++j;
      // The word before this gap is already counted, so "one two " returns 2 here, while "one two"
      // returns 1 + 1 at the end of the text.
      if (j == text.size()) return words;
      i = j;
      continue;
    }
    ++i;
  }
}

NoteTextCounts CountNoteText(const std::string& text) {
  NoteTextCounts counts;
  if (text.empty()) return counts;
  const std::string cut = CutTrailingBreaks(text);
  int excluded = 0;
  std::size_t i = 0;
  while (i < cut.size() && cut[i] == ' ') ++i, ++excluded;
  while (i < cut.size() && IsBreak(cut[i])) ++i, ++excluded;
  counts.paragraphs = 1;
  while (i < cut.size()) {
    if (cut[i] != '\r') {
      ++i;
      continue;
    }
    ++excluded;
    ++i;
    // Only a CR LF pair adds a paragraph; the loop below takes in the rest of the run. "one" CR LF
    // CR LF "two" is 10 long with 4 excluded: 6 characters, 2 paragraphs.
    if (i < cut.size() && cut[i] == '\n') {
      ++excluded;
      ++i;
      ++counts.paragraphs;
    }
    while (i < cut.size() && IsBreak(cut[i])) ++i, ++excluded;
  }
  counts.characters = static_cast<int>(text.size()) - excluded;
  counts.words = CountWords(cut);
  return counts;
}

}  // namespace notes
