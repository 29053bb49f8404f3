#include "exchange/VCardMapping.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "exchange/ExchangeStrings.h"
#include "platform/maker/VObjectBytes.h"
#include "platform/sys/CodePage.h"

namespace exch {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string_view CutAtColon(std::string_view s) { return s.substr(0, s.find(':')); }

// A field line holds one line: each line break inside a value (CR LF, CR or LF) becomes a blank.
std::uint64_t LineEnds(std::uint64_t w) { return vobj::FirstBytesEqual(w, vobj::Repeated('\r')) | vobj::FirstBytesEqual(w, vobj::Repeated('\n')); }
constexpr vobj::WideBytes kLineEnds{'\r', '\n', '\r', '\n'};

void AppendOneLine(std::string& out, std::string_view value) {
  const char* p = value.data();
  const std::size_t n = value.size();
  std::size_t run = 0;
  for (std::size_t i = vobj::FindMarkedWide(p, 0, n, kLineEnds, LineEnds); i < n; i = vobj::FindMarkedWide(p, i + 1, n, kLineEnds, LineEnds)) {
    out.append(p + run, i - run).push_back(' ');
    if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
    run = i + 1;
  }
  out.append(p + run, n - run);
}

// Copies the few bytes of a label or value without a library call: two words that may overlap
// for eight to sixteen bytes, two halves for four to eight; longer ones go to memcpy.
inline void CopyBytes(char* to, const char* from, std::size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    const std::uint64_t head = vobj::LoadWord(from), tail = vobj::LoadWord(from + n - 8);
    std::memcpy(to + n - 8, &tail, 8);
    std::memcpy(to, &head, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to + n - 4, &tail, 4);
    std::memcpy(to, &head, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

bool EqualOnShorter(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

SlotLabels VCardSlotLabels() {
  SlotLabels labels;
  for (int k = 1; k <= kLabelledSlots; ++k) labels[k - 1] = ExchangeString(kStrFirstSlotLabel + k - 1);
  return labels;
}

std::string VCardFieldLabels(const SlotLabels& labels) {
  std::string out;
  for (int k = 0; k < kPairableSlots; ++k) out += labels[k] + "\r\n";
  return out;
}

std::vector<int> MapVCardFieldsByName(std::string_view fieldNames, int fieldCount, const SlotLabels& labels) {
  std::vector<int> map(vobj::kMaxCardFields, -1);
  std::array<bool, kPairableSlots> taken{};
  std::size_t pos = 0;
  for (int f = 0; f < fieldCount && f < vobj::kMaxCardFields && pos <= fieldNames.size(); ++f) {
    std::size_t end = fieldNames.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = fieldNames.size();
    std::string_view name = CutAtColon(fieldNames.substr(pos, end - pos));
    pos = end;
    if (pos < fieldNames.size() && fieldNames[pos] == '\r') ++pos;
    if (pos < fieldNames.size() && fieldNames[pos] == '\n') ++pos;
    if (name.empty()) continue;
    for (int k = 0; k < kPairableSlots; ++k) {
      if (taken[k] || labels[k].empty() || !EqualOnShorter(name, labels[k])) continue;
      taken[k] = true;
      map[f] = k + 1;
      break;
    }
  }
  return map;
}

std::string CutAtCharacter(std::string_view text, std::size_t max) {
  if (text.size() <= max) return std::string(text);
  std::size_t at = 0;
  while (at < max) {
    std::size_t n = sys::CharLength(CP_ACP, text.data() + at, text.size() - at);
    if (n == 0 || at + n > max) break;
    at += n;
  }
  return std::string(text.substr(0, at));
}

VCardCardText BuildVCardCardText(const vobj::VObjectRow& row, const std::vector<int>& fieldMap, int fieldCount,
                                 const SlotLabels& labels, const std::string& terminator) {
  VCardCardText out;
  BuildVCardCardText(row, fieldMap, fieldCount, labels, terminator, out.text, out.note);
  return out;
}

void BuildVCardCardText(const vobj::VObjectRow& row, const std::vector<int>& fieldMap, int fieldCount,
                        const SlotLabels& labels, const std::string& terminator, std::string& text, std::string& note) {
  note.clear();
  // The row's texts by slot, looked up once.
  std::array<const std::string_view*, vobj::kVObjectSlots> texts{};
  std::size_t labelledBytes = 0;  // every labelled line, were all of them written
  std::uint64_t labelled = 0;     // a bit for each labelled slot with a text
  for (const auto& [k, slot] : row.slot.Filled()) {
    if (k >= vobj::kVObjectSlots || !slot.HasText()) continue;
    texts[k] = &*slot.text;
    if (k >= 1 && k <= kLabelledSlots) {
      labelledBytes += labels[k - 1].size() + 2 + slot.text->size() + terminator.size();
      labelled |= std::uint64_t{1} << k;
    }
  }
  auto fieldSlot = [&](int f) {
    const int slot = f < static_cast<int>(fieldMap.size()) ? fieldMap[f] : -1;
    return slot >= 1 && slot <= kLabelledSlots && texts[slot] ? slot : -1;
  };
  // The card text is written into room taken once, at least all it can hold (over the bytes
  // of the text before, which are not cleared first), and cut to what was written at the end.
  std::size_t room = labelledBytes;
  for (int f = 0; f < fieldCount; ++f) {
    const int slot = fieldSlot(f);
    room += terminator.size() + (slot > 0 ? texts[slot]->size() : 0);
  }
  text.resize(room);
  char* const base = text.data();
  std::size_t used = 0;
  auto put = [&](std::string_view s) {
    CopyBytes(base + used, s.data(), s.size());
    used += s.size();
  };
  // The terminator is most often a line break of two bytes: stored as one then.
  const bool pairTerminator = terminator.size() == 2;
  auto putTerminator = [&] {
    if (pairTerminator) std::memcpy(base + used, terminator.data(), 2);
    else CopyBytes(base + used, terminator.data(), terminator.size());
    used += terminator.size();
  };
  // A field holds one line: each line break inside a value (CR LF, CR or LF) becomes a blank.
  auto putOneLine = [&](std::string_view value) {
    const char* p = value.data();
    const std::size_t n = value.size();
    std::size_t run = 0;
    for (std::size_t i = vobj::FindMarkedWide(p, 0, n, kLineEnds, LineEnds); i < n; i = vobj::FindMarkedWide(p, i + 1, n, kLineEnds, LineEnds)) {
      put(value.substr(run, i - run));
      base[used++] = ' ';
      if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
      run = i + 1;
    }
    put(value.substr(run));
  };
  // "Label: value" without the value's trailing terminators, but for the further e-mail
  // addresses: each of them, the last too, is a labelled line of its own that ends with one.
  // (The terminator is a byte or two: compared in place, without a library call.)
  const auto endsWithTerminator = [&](std::string_view value) {
    if (terminator.empty() || value.size() < terminator.size()) return false;
    const char* end = value.data() + value.size() - terminator.size();
    for (std::size_t i = 0; i < terminator.size(); ++i)
      if (end[i] != terminator[i]) return false;
    return true;
  };
  auto labelledValue = [&](int slot) {
    std::string_view value = *texts[slot];
    while (slot != vobj::kSlotMoreEmail && endsWithTerminator(value)) value.remove_suffix(terminator.size());
    return value;
  };
  std::vector<std::string> overflow;
  auto keepForNote = [&](int slot) {
    const std::string_view value = labelledValue(slot);
    std::string line;
    line.reserve(labels[slot - 1].size() + 2 + value.size());
    line.append(labels[slot - 1]).append(": ").append(value);
    overflow.push_back(std::move(line));
  };
  for (int f = 0; f < fieldCount; ++f) {
    const int slot = fieldSlot(f);
    if (slot > 0) {
      labelled &= ~(std::uint64_t{1} << slot);  // written in its field, not as a labelled line
      const std::size_t before = used;
      putOneLine(*texts[slot]);
      // Room is kept for the remaining empty field lines.
      const std::size_t emptyLines = (fieldCount - f) * terminator.size();
      if (used + emptyLines > kMaxImportedCardText) {
        used = before;
        keepForNote(slot);
      }
    }
    putTerminator();
  }
  for (; labelled; labelled &= labelled - 1) {  // the slots left, in their order
    const int slot = std::countr_zero(labelled);
    if (overflow.empty()) {
      const std::size_t before = used;
      put(labels[slot - 1]);
      base[used++] = ':';
      base[used++] = ' ';
      put(labelledValue(slot));
      putTerminator();
      if (used <= kMaxImportedCardText) continue;
      used = before;
    }
    keepForNote(slot);
  }
  text.resize(used);
  for (const std::string& line : overflow) note.append(line).append(terminator);
  if (note.size() > kMaxImportedNote) note = CutAtCharacter(note, kMaxImportedNote);
}

std::string VCardIndexLine(const vobj::VObjectRow& row, const std::vector<int>& fieldMap,
                           const std::vector<int>& indexFields, std::string_view cardText) {
  std::string line;
  VCardIndexLine(row, fieldMap, indexFields, cardText, line);
  return line;
}

void VCardIndexLine(const vobj::VObjectRow& row, const std::vector<int>& fieldMap, const std::vector<int>& indexFields,
                    std::string_view cardText, std::string& joined) {
  joined.clear();
  joined.reserve(48);  // the line's length once cut, in one allocation
  for (int field : indexFields) {
    if (field < 0 || field >= static_cast<int>(fieldMap.size())) continue;
    int slot = fieldMap[field];
    if (slot < 1 || slot >= vobj::kVObjectSlots || !row.slot[slot].HasText()) continue;
    const std::size_t before = joined.size();
    if (!joined.empty()) joined += ", ";
    const std::size_t start = joined.size();
    AppendOneLine(joined, *row.slot[slot].text);
    if (joined.size() == start) joined.resize(before);  // an empty value adds no separator
  }
  if (joined.empty() && row.slot[vobj::kSlotFullName].HasText()) AppendOneLine(joined, *row.slot[vobj::kSlotFullName].text);
  if (joined.empty()) {
    std::size_t start = cardText.find_first_not_of("\r\n");
    if (start != std::string_view::npos) {
      std::string_view rest = cardText.substr(start);
      joined.assign(rest.substr(0, rest.find_first_of("\r\n")));
    }
  }
  if (joined.size() > 47) joined = CutAtCharacter(joined, 47);
}

}  // namespace exch
