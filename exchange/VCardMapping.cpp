#include "exchange/VCardMapping.h"

#include <algorithm>

#include "exchange/ExchangeStrings.h"
#include "platform/maker/VObjectBytes.h"
#include "platform/sys/CodePage.h"

namespace exch {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string_view CutAtColon(std::string_view s) { return s.substr(0, s.find(':')); }

// A field line holds one line: each line break inside a value (CR LF, CR or LF) becomes a blank.
void AppendOneLine(std::string& out, std::string_view value) {
  const char* p = value.data();
  const std::size_t n = value.size();
  const auto lineEnds = [](std::uint64_t w) {
    return vobj::BytesEqual(w, vobj::Repeated('\r')) | vobj::BytesEqual(w, vobj::Repeated('\n'));
  };
  std::size_t run = 0;
  for (std::size_t i = vobj::FindMarked(p, 0, n, lineEnds); i < n; i = vobj::FindMarked(p, i + 1, n, lineEnds)) {
    out.append(p + run, i - run).push_back(' ');
    if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
    run = i + 1;
  }
  out.append(p + run, n - run);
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
  // The row's texts by slot, looked up once; the card text's room is taken at once, enough for
  // every field line and every labelled line.
  std::array<const std::string_view*, vobj::kVObjectSlots> texts{};
  std::size_t needed = static_cast<std::size_t>(std::max(fieldCount, 0) + kLabelledSlots) * terminator.size();
  for (const auto& [k, slot] : row.slot.Filled()) {
    if (k >= vobj::kVObjectSlots || !slot.HasText()) continue;
    texts[k] = &*slot.text;
    needed += slot.text->size() + (k >= 1 && k <= kLabelledSlots ? labels[k - 1].size() + 2 : 0);
  }
  out.text.reserve(std::min(needed, kMaxImportedCardText + 1));
  std::array<bool, vobj::kVObjectSlots> used{};
  std::vector<std::string> overflow;
  // "Label: value" without the value's trailing terminators.
  auto appendLabelled = [&](std::string& to, int slot) {
    std::string_view value = *texts[slot];
    while (value.size() >= terminator.size() && !terminator.empty() &&
           value.compare(value.size() - terminator.size(), terminator.size(), terminator) == 0)
      value.remove_suffix(terminator.size());
    to.append(labels[slot - 1]);
    to.push_back(':');
    to.push_back(' ');
    to.append(value);
  };
  auto labelled = [&](int slot) {
    std::string line;
    appendLabelled(line, slot);
    return line;
  };
  for (int f = 0; f < fieldCount; ++f) {
    int slot = f < static_cast<int>(fieldMap.size()) ? fieldMap[f] : -1;
    if (slot >= 1 && slot <= kLabelledSlots && texts[slot]) {
      used[slot] = true;
      const std::size_t before = out.text.size();
      AppendOneLine(out.text, *texts[slot]);
      // Room is kept for the remaining empty field lines.
      const std::size_t room = (fieldCount - f) * terminator.size();
      if (out.text.size() + room > kMaxImportedCardText) {
        out.text.resize(before);
        overflow.push_back(labelled(slot));
      }
    }
    out.text += terminator;
  }
  for (int slot = 1; slot <= kLabelledSlots; ++slot) {
    if (used[slot] || !texts[slot]) continue;
    if (overflow.empty()) {
      const std::size_t before = out.text.size();
      appendLabelled(out.text, slot);
      out.text += terminator;
      if (out.text.size() <= kMaxImportedCardText) continue;
      out.text.resize(before);
    }
    overflow.push_back(labelled(slot));
  }
  for (const std::string& line : overflow) out.note.append(line).append(terminator);
  if (out.note.size() > kMaxImportedNote) out.note = CutAtCharacter(out.note, kMaxImportedNote);
  return out;
}

std::string VCardIndexLine(const vobj::VObjectRow& row, const std::vector<int>& fieldMap,
                           const std::vector<int>& indexFields, std::string_view cardText) {
  std::string joined;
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
      joined = std::string(rest.substr(0, rest.find_first_of("\r\n")));
    }
  }
  if (joined.size() > 47) joined = CutAtCharacter(joined, 47);
  return joined;
}

}  // namespace exch
