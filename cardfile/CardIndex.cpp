#include "cardfile/CardIndex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "frame/shared/TextEdition.h"
#include "frame/shared/TextSjis.h"
#include "platform/maker/IntlCardfile.h"
#include "platform/maker/IntlText.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/PagesAhead.h"

namespace card {

std::string_view GetTextLine(std::string_view text, int n) {
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) return {};
    pos = lf + 1;
  }
  std::size_t end = text.find_first_of(std::string_view("\r\n\0", 3), pos);
  if (end == std::string_view::npos) end = text.size();
  return text.substr(pos, end - pos);
}

namespace {
// A field-name line as compared: cut at CR, at 60 bytes (whole characters) and at ':'.
std::string_view FieldNameProper(std::string_view line) {
  line = line.substr(0, FitCharacters(line, kFieldNameBytes));
  return CutAtColon(line);
}
}  // namespace

int FindFieldIndex(std::string_view fieldNames, std::string_view name, int fieldCount) {
  name = CutAtColon(name);
  for (int i = 0; i < fieldCount; ++i) {
    std::string_view line = GetTextLine(fieldNames, i);
    if (CompareNoCase(FieldNameProper(line), name) == 0) return i;
  }
  return -1;
}

bool FindFieldValue(std::string_view fieldNames, std::string_view cardText, std::string_view name, int fieldCount,
                    std::string_view& value) {
  int n = FindFieldIndex(fieldNames, name, fieldCount);
  if (n < 0) return false;
  value = GetTextLine(cardText, n);
  return true;
}

std::string EmptyCardText(int fieldCount) {
  std::string text;
  const std::string lineBreak = CardString(kStrLineBreak);
  for (int i = 0; i < fieldCount; ++i) text += lineBreak;
  return text;
}

std::string BuildIndexDefinition(std::string_view fieldNames, int size) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    std::string_view name = GetTextLine(fieldNames, i);
    name = name.substr(0, FitCharacters(name, kFieldNameBytes));
    if (name.empty()) break;
    if (static_cast<int>(out.size() + name.size()) >= size - 1) {
      if (!out.empty() && out.back() == ',') out.pop_back();
      break;
    }
    out += name;
    if (i < 2 && static_cast<int>(out.size()) + 2 < size - 1) out += ", ";
  }
  return out;
}

FieldNumbers ParseIndexDefinition(std::string_view fieldNames, std::string_view definition, int fieldCount,
                                  bool phonetic) {
  phonetic = phonetic && IsJapaneseEdition();
  FieldNumbers numbers{-1, -1, -1};
  std::size_t pos = 0;
  for (int i = 0; i < 3 && pos <= definition.size(); ++i) {
    while (pos < definition.size() && definition[pos] == ' ') ++pos;
    std::size_t comma = definition.find(',', pos);
    std::string_view name = definition.substr(pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos);
    name = name.substr(0, FitCharacters(name, kFieldNameBytes));
    if (!name.empty()) {
      int base = phonetic ? FindPhoneticBaseField(name, fieldNames, fieldCount) : -1;
      numbers[i] = base >= 0 ? base : FindFieldIndex(fieldNames, name, fieldCount);
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  return numbers;
}

std::string BuildIndexLine(std::string_view cardText, const FieldNumbers& primary, const FieldNumbers& fallback,
                           int size) {
  std::string out;
  const auto limit = static_cast<std::size_t>(size);
  for (int i = 0; i < 3 && out.size() < limit; ++i) {
    if (primary[i] < 0) continue;
    std::string_view value = GetTextLine(cardText, primary[i]);
    if (value.empty() && fallback[i] >= 0) value = GetTextLine(cardText, fallback[i]);
    if (!out.empty() && !value.empty() && out.size() < limit - 1) {
      out += ',';
      if (out.size() < limit - 1) out += ' ';
    }
    // Whole characters while the value and the NUL still fit.
    std::size_t room = limit - 1 > out.size() ? limit - 1 - out.size() : 0;
    out += value.substr(0, FitCharacters(value, room));
  }
  return out;
}

void SetIndexLine(CardIndexEntry& entry, std::string_view line) {
  std::memset(entry.line, 0, sizeof entry.line);
  line = line.substr(0, FitCharacters(line, kIndexLineBytes));
  std::memcpy(entry.line, line.data(), line.size());
}

bool ReplaceIndexLine(CardIndexEntry& entry, std::string_view line) {
  const bool changed = CompareNoCase(line, IndexLineOf(entry)) != 0;
  SetIndexLine(entry, line);
  return changed;
}

bool RebuildIndexLine(CardIndexEntry& entry, std::string_view cardText, const FieldNumbers& primary,
                      const FieldNumbers& fallback) {
  return ReplaceIndexLine(entry, BuildIndexLine(cardText, primary, fallback));
}

namespace {

// How the names of cards are collated.
constexpr DWORD kCardNameCollation = NORM_IGNORECASE;

int CollateNoCase(std::string_view a, std::string_view b) {
  const int r = CompareStringA(LOCALE_USER_DEFAULT, kCardNameCollation, a.data(), static_cast<int>(a.size()), b.data(),
                               static_cast<int>(b.size()));
  return r ? r - CSTR_EQUAL : CompareNoCase(a, b);
}

}  // namespace

int CompareCardNames(std::string_view a, std::string_view b, std::uint8_t direction) {
  // The Japanese edition files cards in its three-pass Shift-JIS order (kana width and type);
  // the others in the system's case-insensitive collation, where Å files with A and Ł with L.
  int c = IsJapaneseEdition() ? CompareSjis(a, b) : CollateNoCase(a, b);
  return direction == kSortDescending ? -c : c;
}

int CompareCardNamePrefix(std::string_view a, std::string_view b, int n, std::uint8_t direction) {
  // The characters of each text that begin within the first n bytes.
  auto head = [n](std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size() && static_cast<int>(pos) < n) {
      std::size_t step = CharBytes(s.data() + pos, s.size() - pos);
      if (step == 0) break;
      pos += step;
    }
    return s.substr(0, pos);
  };
  return CompareCardNames(head(a), head(b), direction);
}

int FindCardByName(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction) {
  int lo = 0, hi = static_cast<int>(index.size()) - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareCardNames(IndexLineOf(index[mid]), line, direction);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

int FindIndexInsertPosition(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction) {
  // Last entry that does not sort after the line.
  auto it = std::upper_bound(index.begin(), index.end(), line, [direction](std::string_view l, const CardIndexEntry& e) {
    return CompareCardNames(l, IndexLineOf(e), direction) < 0;
  });
  int pos = static_cast<int>(it - index.begin()) - 1;
  return pos;
}

int SortedInsertPosition(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction) {
  return FindIndexInsertPosition(index, line, direction) + 1;
}

int InsertEntriesSorted(std::vector<CardIndexEntry>& index, std::vector<CardIndexEntry>&& added,
                        std::uint8_t direction) {
  if (added.empty()) return -1;
  const auto before = [direction](const CardIndexEntry& a, const CardIndexEntry& b) {
    return CompareCardNames(IndexLineOf(a), IndexLineOf(b), direction) < 0;
  };
  if (!std::is_sorted(index.begin(), index.end(), before)) {
    int position = -1;
    for (const CardIndexEntry& e : added) {
      position = SortedInsertPosition(index, IndexLineOf(e), direction);
      index.insert(index.begin() + position, e);
    }
    return position;
  }
  // In order, one insertion after another is a stable merge: the new entries sorted among
  // themselves by their turn, each after the index's equals.
  //
  // Each new entry is sorted as one item of two words holding its turn and, where names are
  // collated as UTF-8 text, its line's first primary weights, taken once, which decide most
  // comparisons; the others, and ties, are compared in full, then by turn. The weights of ASCII
  // characters, which most names are made of, each pack into a byte in the same order: seven go
  // into the first word behind a mark, five into the second above the turn (sixteen bytes a card
  // for key and order, no buffer to merge in). A line whose weights ended early is padded with
  // zeros, which sorts it first as the shorter; a key with a weight of another kind is left
  // unmarked and compared in full.
  constexpr std::size_t kWeights = 12, kFirstWord = 7;
  constexpr unsigned kTurnBits = 24;
  constexpr std::uint64_t kMarked = std::uint64_t{1} << 63, kTurn = (std::uint64_t{1} << kTurnBits) - 1;
  struct Item {
    std::uint64_t high, low;  // no initialisers: the array below is made untouched
    std::uint32_t Turn() const { return static_cast<std::uint32_t>(low & kTurn); }
  };
  // The byte of a weight, 1 to 164 in the weights' order, or 0 for a weight of another kind.
  const auto byteOf = [](std::uint32_t w) -> std::uint64_t {
    if (w >= 0x10000 && w < 0x10080) return 1 + (w - 0x10000);    // other characters
    if (w >= 0x20030 && w <= 0x20039) return 129 + (w - 0x20030);  // digits
    if (w >= 0x40061 && w <= 0x4007A) return 139 + (w - 0x40061);  // letters
    return 0;
  };
  const bool keyed = !IsJapaneseEdition() && sys::ActiveCodePage() == CP_UTF8 && added.size() <= kTurn;
  auto items = std::make_unique_for_overwrite<Item[]>(added.size());
  sys::MapPagesForWriting(items.get(), added.size() * sizeof(Item));  // every item is written
  std::array<std::uint32_t, kWeights> weight{};
  for (std::size_t i = 0; i < added.size(); ++i) {
    Item item{0, i};
    if (keyed) {
      const std::size_t count =
          sys::PrimaryCollationWeights(IndexLineOf(added[i]), kCardNameCollation, weight.data(), kWeights);
      bool fits = true;
      for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t b = byteOf(weight[k]);
        fits = fits && b != 0;
        if (k < kFirstWord) item.high |= b << (8 * (kFirstWord - 1 - k));
        else item.low |= b << (kTurnBits + 8 * (kWeights - 1 - k));
      }
      if (fits) item.high |= kMarked;
    }
    items[i] = item;
  }
  const bool descending = direction == kSortDescending;
  std::sort(items.get(), items.get() + added.size(), [&](const Item& a, const Item& b) {
    if (a.high & b.high & kMarked) {
      if (a.high != b.high) return descending ? a.high > b.high : a.high < b.high;
      const std::uint64_t wa = a.low >> kTurnBits, wb = b.low >> kTurnBits;
      if (wa != wb) return descending ? wa > wb : wa < wb;
    }
    if (const int c = CompareCardNames(IndexLineOf(added[a.Turn()]), IndexLineOf(added[b.Turn()]), direction))
      return c < 0;
    return a.Turn() < b.Turn();
  });
  const std::size_t n = added.size();
  const std::uint32_t last = static_cast<std::uint32_t>(n - 1);
  int lastPosition = -1;
  if (index.empty()) {
    // Nothing to merge with: the new entries are put in their order where they are, each cycle
    // of the order followed once (an item's turn becomes its place once its entry is there), so
    // no second index is made.
    const auto setTurn = [&](std::size_t i, std::uint64_t turn) { items[i].low = (items[i].low & ~kTurn) | turn; };
    for (std::uint32_t i = 0; i < n; ++i)
      if (items[i].Turn() == last) lastPosition = static_cast<int>(i);
    for (std::uint32_t start = 0; start < n; ++start) {
      if (items[start].Turn() == start) continue;
      const CardIndexEntry first = added[start];
      std::uint32_t at = start;
      while (items[at].Turn() != start) {
        const std::uint32_t from = items[at].Turn();
        added[at] = added[from];
        setTurn(at, at);
        at = from;
      }
      added[at] = first;
      setTurn(at, at);
    }
    index = std::move(added);
    return lastPosition;
  }
  std::vector<CardIndexEntry> merged;
  merged.reserve(index.size() + added.size());
  auto old = index.begin();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t k = items[i].Turn();
    for (; old != index.end() && !before(added[k], *old); ++old) merged.push_back(*old);
    if (k == last) lastPosition = static_cast<int>(merged.size());
    merged.push_back(added[k]);
  }
  merged.insert(merged.end(), old, index.end());
  index = std::move(merged);
  return lastPosition;
}

std::vector<std::string> LoadPhoneticAffixes() {
  std::vector<std::string> affixes;
  std::string list = CardString(kStrPhoneticAffixes);
  list.resize(FitCharacters(list, 1023));
  std::size_t pos = 0;
  while (pos <= list.size()) {
    std::size_t bar = list.find('|', pos);
    std::string affix = list.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    if (!affix.empty()) affixes.push_back(affix);
    if (bar == std::string::npos) break;
    pos = bar + 1;
  }
  return affixes;
}

int FindPhoneticBaseField(std::string_view name, std::string_view fieldNames, int fieldCount) {
  for (const std::string& affix : LoadPhoneticAffixes()) {
    if (affix.size() >= name.size()) continue;
    std::string_view base;
    if (name.substr(0, affix.size()) == affix) {
      base = name.substr(affix.size());
      while (!base.empty() && base.front() == ' ') base.remove_prefix(1);
    } else if (name.substr(name.size() - affix.size()) == affix) {
      base = name.substr(0, name.size() - affix.size());
      while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    } else {
      continue;
    }
    return FindFieldIndex(fieldNames, base, fieldCount);
  }
  return -1;
}

int FindPhoneticCompanionField(std::string& out, std::string_view chosen, std::string_view fieldNames, int fieldCount) {
  const std::string name(CutAtColon(chosen));
  for (const std::string& affix : LoadPhoneticAffixes()) {
    for (int i = 0; i < fieldCount; ++i) {
      std::string_view line = GetTextLine(fieldNames, i);
      std::string field(CutAtColon(line));
      // Blank out the chosen name and the affix; a reading field has nothing else.
      char* at = IntlFindText(field.data(), name.c_str());
      if (!at || name.empty()) continue;
      std::fill(at, at + name.size(), ' ');
      char* a = IntlSearchText(field.data(), affix.c_str());
      if (!a) continue;
      std::fill(a, a + affix.size(), ' ');
      if (IntlIsBlank(field.c_str())) {
        out.assign(line);
        return 1;
      }
    }
  }
  out = name;
  return 0;
}

std::size_t FindNameMarkerInPath(std::string_view path) {
  std::string marker = CardString(kStrCardfileExtension);
  std::string p(path), m(marker);
  UpperCaseText(p);
  UpperCaseText(m);
  return m.empty() ? std::string::npos : p.find(m);
}

}  // namespace card
