/*
 * Holds the steps from card text to printed pages. A card is split into fields, each field list is
 * merged with them, and a sort key and group letter are drawn from one field. The entries are
 * collected in an index, which is then cut into groups that fill a sheet or an envelope, and the
 * groups are counted into pages. Field values are views into the card text, which must outlive
 * them.
 */
#include "labels/LabelMerge.h"

#include <algorithm>
#include <cctype>

#include "cardfile/CardText.h"
#include "frame/shared/TextSjis.h"
#include "platform/sys/CodePage.h"

namespace labels {
namespace {

constexpr std::size_t kMaxFieldBytes = 512;
constexpr std::size_t kMaxSortKeyBytes = 60;
constexpr std::size_t kMaxIndexKeyBytes = 32;

std::string_view TrimLineEnd(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// The first UTF-8 character of `text` (a stray byte alone), and its code point.
std::string_view FirstCharacter(std::string_view text, char32_t& cp) {
  const auto b = static_cast<unsigned char>(text[0]);
  // The lead byte gives the length; a sequence that is cut short or has a wrong following byte
  // falls back to one byte. For C3 A9 the code point is (3 << 6) | 29 hex = E9 hex.
  std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (n > text.size()) n = 1;
  for (std::size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) n = 1;
  cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return text.substr(0, n);
}

}  // namespace

// One line is one field: "A", an empty line and "B" with four fields give A, empty, B, empty.
// Lines beyond fieldCount are ignored.
std::vector<std::string_view> SplitCardFields(std::string_view cardText, int fieldCount) {
  std::vector<std::string_view> fields(static_cast<std::size_t>(std::max(fieldCount, 0)));
  std::size_t pos = 0;
  for (auto& field : fields) {
    if (pos >= cardText.size()) break;
    std::size_t end = cardText.find('\n', pos);
    end = end == std::string_view::npos ? cardText.size() : end + 1;
    field = TrimLineEnd(cardText.substr(pos, end - pos));
    pos = end;
  }
  return fields;
}

// The flags decide, not the content: a line whose flag is false goes even if it has text, and so
// does a line past the end of the flags. Breaks are put only between kept lines, so none is left
// at the start or end.
std::string DropEmptyLines(std::string_view text, const std::vector<bool>& keep) {
  std::string out;
  std::size_t pos = 0, line = 0;
  bool any = false;
  // Equality is allowed so that an empty last line after a final break still counts as a line.
  while (pos <= text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    if (line < keep.size() && keep[line]) {
      if (any) out += "\r\n";
      out.append(text.substr(pos, end - pos));
      any = true;
    }
    ++line;
    if (end == text.size()) break;
    pos = end + 2;
  }
  return out;
}

MergedFieldList MergeFieldList(const LayoutElement& element, const std::vector<std::string_view>& fields,
                               bool skipEmptyLines) {
  MergedFieldList out;
  const std::string tmpl = element.Text();
  const int n = std::clamp(element.fieldCount, 0, offsets::kMaxFields);
  if (n == 0) {
    // A list without fields has no filled line, so skipping empty lines leaves no text at all.
    if (!skipEmptyLines) out.text = tmpl;
    return out;
  }
  // Template lines are separated by CR (an LF after it is part of the separator).
  std::vector<bool> keep;
  // Counts on across the template's lines, since the field numbers belong to the markers in order
  // of appearance.
  int marker = 0;
  std::size_t pos = 0;
  while (true) {
    std::size_t end = tmpl.find('\r', pos);
    const bool last = end == std::string::npos;
    if (last) end = tmpl.size();
    bool lineHasField = false;
    for (std::size_t i = pos; i < end; ++i) {
      const char c = tmpl[i];
      if (c == '\n') continue;
      if (c != kFieldMarker) {
        out.text.push_back(c);
        continue;
      }
      // Markers beyond the field count vanish from the text.
      if (marker >= n) continue;
      const int f = element.fields[static_cast<std::size_t>(marker++)];
      if (f >= 128 || f >= static_cast<int>(fields.size())) continue;
      std::string_view value = TrimLineEnd(fields[static_cast<std::size_t>(f)]);
      value = value.substr(0, card::FitCharacters(value, kMaxFieldBytes));
      if (value.empty()) continue;
      out.text.append(value);
      out.anyField = true;
      // Set only by a value that is not empty, so a line such as "Tel: " with an empty field is
      // dropped together with its fixed text when empty lines are skipped.
      lineHasField = true;
    }
    // One flag per template line, the last included. Values from SplitCardFields contain no LF, so
    // the flags match the lines that DropEmptyLines finds.
    keep.push_back(lineHasField);
    if (last) break;
    out.text += "\r\n";
    pos = end + 1;
  }
  if (skipEmptyLines) out.text = DropEmptyLines(out.text, keep);
  return out;
}

std::string SortKeyOf(const std::vector<std::string_view>& fields, int field) {
  if (field < 0 || field >= static_cast<int>(fields.size())) return {};
  std::string_view v = fields[static_cast<std::size_t>(field)];
  // Only the first line of the field counts; without a line end the search gives npos and the size
  // is taken instead.
  v = v.substr(0, std::min(v.find_first_of("\r\n"), v.size()));
  return std::string(v.substr(0, card::FitCharacters(v, kMaxSortKeyBytes)));
}

namespace {

// Single-byte katakana in Shift-JIS; the codes from A1 to A5 hex just below are punctuation.
bool IsHalfWidthKana(unsigned char b) { return b >= 0xA6 && b <= 0xDF; }

// The first Shift-JIS character, a double-byte kana in its half-width form, ASCII upper-cased.
std::string JapaneseLetterOf(std::string_view key) {
  // At least one byte is taken even if the length comes back as 0, so the letter is never empty
  // for a key with text; callers rule out an empty key.
  std::string letter(key.substr(0, std::max<std::size_t>(sys::CharLength(CP_SHIFT_JIS, key.data(), key.size()), 1)));
  if (letter.size() == 2) {
    const std::string half = KanaToHalfWidth(letter, false);
    // Only the first character of the converted form is kept; an empty conversion leaves the
    // double-byte letter.
    if (!half.empty()) letter = half.substr(0, std::max<std::size_t>(sys::CharLength(CP_SHIFT_JIS, half.data(), half.size()), 1));
  }
  if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z') letter[0] = static_cast<char>(letter[0] - 'a' + 'A');
  return letter;
}

}  // namespace

std::string HeadingLetterOf(std::string_view key, bool japanese) {
  if (key.empty()) return {};
  if (japanese) return JapaneseLetterOf(key);
  char32_t cp = 0;
  std::string letter(FirstCharacter(key, cp));
  card::UpperCaseText(letter);
  return letter;
}

// Keys that start with neither a letter nor a digit share the group " ", whereas the heading
// letter still shows the character itself. In Japanese mode a character that stays double-byte,
// such as a kanji, also falls into this group.
std::string GroupLetterOf(std::string_view key, bool japanese) {
  if (key.empty()) return " ";
  if (japanese) {
    const std::string letter = JapaneseLetterOf(key);
    const auto b = static_cast<unsigned char>(letter[0]);
    const bool alphaNumeric = letter.size() == 1 && ((b < 0x80 && std::isalnum(b) != 0) || IsHalfWidthKana(b));
    return alphaNumeric ? letter : " ";
  }
  char32_t cp = 0;
  FirstCharacter(key, cp);
  if (!card::IsAlphaNumericChar(cp)) return " ";
  return HeadingLetterOf(key);
}

void AddLabelIndexEntry(std::vector<LabelIndexEntry>& index, bool byKey, LabelIndexEntry entry) {
  // Cut before the search, so the new key is compared at the same length limit as the stored ones.
  entry.key.resize(card::FitCharacters(entry.key, kMaxIndexKeyBytes));
  if (!byKey) {
    index.push_back(std::move(entry));
    return;
  }
  std::size_t lo = 0, hi = index.size(), place = 0;
  while (true) {
    if (lo == hi) { place = lo; break; }
    const std::size_t mid = lo + (hi - lo) / 2;
    const int cmp = card::CompareNoCase(entry.key, index[mid].key);
    // An equal key goes directly behind the match that was hit: with three equal keys present, mid
    // is 1 and the new entry lands at 2.
    if (cmp == 0) { place = mid + 1; break; }
    if (cmp < 0) {
      if (hi == mid) { place = mid; break; }
      hi = mid;
    } else {
      // Here one entry is left and the new key is greater, so its place is right behind it.
      if (lo == mid) { place = mid + 1; break; }
      lo = mid + 1;
    }
  }
  index.insert(index.begin() + static_cast<std::ptrdiff_t>(place), std::move(entry));
}

std::vector<LabelGroup> BuildLabelList(const std::vector<LabelIndexEntry>& index, const GroupingOptions& o) {
  std::vector<LabelGroup> groups;
  const int labels = static_cast<int>(index.size());
  if (o.envelopes) {
    for (int k = 0; k < labels; ++k)
      groups.push_back({o.headingLetters ? HeadingLetterOf(index[k].key, o.japanese) : std::string(), k + 1, k, 1});
    return groups;
  }
  const int room = std::max(o.rows, 1) * std::max(o.columns, 1);
  // Skips places already used on the first sheet: 8 rows of 3 starting at row 1, column 2 skip 5
  // and leave 19. The limit of room - 1 leaves at least one place, without which the loop would
  // not advance.
  const int skip = std::clamp(o.startRow * o.columns + o.startColumn, 0, room - 1);
  int first = 0;
  while (first < labels) {
    const int thisRoom = groups.empty() ? room - skip : room;
    int end = std::min(first + thisRoom, labels);
    if (o.groupPerLetter) {
      // The scan starts behind the first label, so a group has at least one. Only neighbours are
      // compared, so in an unsorted index a letter can head several groups.
      for (int i = first + 1; i < end; ++i)
        if (index[i].letter != index[first].letter) {
          end = i;
          break;
        }
    }
    groups.push_back({o.headingLetters ? HeadingLetterOf(index[first].key, o.japanese) : std::string(),
                      static_cast<int>(groups.size()) + 1, first, end - first});
    first = end;
  }
  return groups;
}

int CountLabelPages(int groups, const GroupingOptions& o) {
  if (o.envelopes) return groups;
  const int blocks = std::max(o.blocksPerSheet, 1);
  // Rounds up: 10 groups at 4 per sheet side give 13 / 4 = 3 pages, and two-sided printing makes
  // that 4. A single group stays at one page.
  int pages = (groups + blocks - 1) / blocks;
  if (o.twoSided && groups > 1 && pages % 2) ++pages;
  return pages;
}

}  // namespace labels
