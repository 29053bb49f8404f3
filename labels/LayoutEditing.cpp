/*
 * Splices edited layouts into their stored sets so that an entry's first index and count keep
 * matching its run in the shared element array. StoreLayoutElements replaces one run and shifts
 * the later entries; the envelope, card and address functions choose the entry and go through it.
 * Adding appends a copy of the selected layout, selects it and then stores the edit into it.
 * Deleting cuts the run out, closes up the entries and pulls the later indexes back. Label formats
 * have no elements and are plain records beside a working copy.
 */
#include "labels/LayoutEditing.h"

#include <algorithm>

namespace labels {
namespace o = offsets;
namespace {

// The layouts of a set whose elements follow the given one in the array, by first index.
void ShiftFollowing(LayoutEntry* entries, int count, int which, int from, int delta) {
  // `which` is left out because, when it had no elements, its own first index equals `from`; -1
  // leaves none out.
  for (int i = 0; i < count; ++i)
    if (i != which && entries[i].first >= from && entries[i].count >= 0)
      entries[i].first = static_cast<std::int16_t>(entries[i].first + delta);
}

// No selection (255) and an index out of range both fall back to entry 0, even for an empty set,
// so the count has to be checked separately.
int SelectedOf(int selected, int count) { return selected == 255 || selected < 0 || selected >= count ? 0 : selected; }

}  // namespace

bool StoreLayoutElements(LayoutEntry* entries, int count, std::vector<LayoutElement>& elements, int which,
                         const EditedLayout& edited, bool keepSize) {
  if (which < 0 || which >= count) return false;
  const int n = static_cast<int>(edited.elements.size());
  if (n > o::kMaxElements) return false;
  LayoutEntry& e = entries[which];
  // Both values are clamped to the array, so that the erase below stays inside it: with 10
  // elements, a first index of 8 and a count of 5 give 2 elements to replace.
  const int first = std::clamp<int>(e.first, 0, static_cast<int>(elements.size()));
  const int old = std::clamp<int>(e.count, 0, static_cast<int>(elements.size()) - first);
  const int delta = n - old;
  elements.erase(elements.begin() + first, elements.begin() + first + old);
  elements.insert(elements.begin() + first, edited.elements.begin(), edited.elements.end());
  // Compares with the end of the old run, as the other indexes still describe the array before the
  // splice. With runs of 5, 4 and 3 elements at 0, 5 and 9, storing 6 into the second gives a
  // delta of 2 and moves the third to 11.
  ShiftFollowing(entries, count, which, first + old, delta);
  e.first = static_cast<std::int16_t>(first);
  e.count = static_cast<std::int16_t>(n);
  // Cleared first, so that a layout that got shorter keeps no ordinals past its last element.
  e.ordinals.fill(0);
  for (int i = 0; i < n && i < static_cast<int>(edited.ordinals.size()); ++i) e.ordinals[i] = edited.ordinals[i];
  if (!keepSize) {
    e.width = edited.width;
    e.height = edited.height;
  }
  return true;
}

bool StoreEnvelopeDesign(EnvelopeLayoutFile& file, const EditedLayout& edited) {
  return StoreLayoutElements(file.entries.data(), file.DesignsInUse(), file.elements,
                             SelectedOf(file.selected, file.DesignsInUse()), edited);
}

bool AddEnvelopeDesign(EnvelopeLayoutFile& file, const EditedLayout& edited) {
  if (file.count >= MaxFormatRecords()) return false;
  // Entry 0 serves as an uncounted design while the count is 0, so it is renamed and counted
  // instead of copied.
  if (file.count == 0) {
    file.count = 1;
    file.selected = 0;
    file.entries[0].SetName(edited.name);
  } else {
    const LayoutEntry source = file.entries[SelectedOf(file.selected, file.count)];
    LayoutEntry copy = source;
    copy.SetName(edited.name);
    // The copy gets its own run at the end of the array, so the store below replaces that run and
    // leaves the source's elements alone.
    copy.first = static_cast<std::int16_t>(file.elements.size());
    for (int i = 0; i < source.count; ++i) file.elements.push_back(file.elements[static_cast<std::size_t>(source.first + i)]);
    file.entries[file.count] = copy;
    file.selected = file.count;
    ++file.count;
  }
  return StoreEnvelopeDesign(file, edited);
}

void DeleteEnvelopeDesign(EnvelopeLayoutFile& file, std::string_view defaultName) {
  // The last design is only uncounted: its entry and elements stay. Deleting once more, with the
  // count already 0, gives it the default name.
  if (file.count <= 1) {
    if (file.count == 0) file.entries[0].SetName(defaultName);
    file.count = 0;
    file.selected = 0;
    return;
  }
  const int which = SelectedOf(file.selected, file.count);
  // Taken by value, as closing up the entries overwrites this slot while its range is still needed
  // for the shift.
  const LayoutEntry gone = file.entries[which];
  file.elements.erase(file.elements.begin() + gone.first, file.elements.begin() + gone.first + gone.count);
  for (int i = which; i + 1 < file.count; ++i) file.entries[i] = file.entries[i + 1];
  file.entries[file.count - 1] = LayoutEntry{};
  --file.count;
  // The entries have already closed up, so none is left out. Deleting 4 elements at 5 turns a
  // first index of 9 into 5.
  ShiftFollowing(file.entries.data(), file.count, -1, gone.first + gone.count, -gone.count);
  // The index stays put, so the design that moved into the slot becomes selected; past the end it
  // goes to the last one.
  if (file.selected >= file.count) file.selected = static_cast<std::uint8_t>(file.count - 1);
}

bool StoreCardLayoutElements(CardLayouts& layouts, const EditedLayout& edited) {
  if (layouts.count == 0) return false;
  // The address layout's elements come first and never move for a label layout.
  return StoreLayoutElements(layouts.entries.data(), layouts.count, layouts.elements,
                             SelectedOf(layouts.selected, layouts.count), edited);
}

// Puts the address entry in front of the card layouts in a temporary set, so that the common store
// also shifts their first indexes. When the address layout grows from 3 to 5 elements, a card
// layout starting at 3 moves to 5. The entry keeps its own size.
bool StoreAddressLayout(CardLayouts& layouts, const EditedLayout& edited) {
  std::array<LayoutEntry, o::kMaxCardLayouts + 1> set{};
  set[0] = layouts.entries[o::kAddressEntry];
  set[0].first = 0;
  for (int i = 0; i < layouts.count; ++i) set[i + 1] = layouts.entries[i];
  const bool ok = StoreLayoutElements(set.data(), layouts.count + 1, layouts.elements, 0, edited, true);
  layouts.entries[o::kAddressEntry] = set[0];
  for (int i = 0; i < layouts.count; ++i) layouts.entries[i] = set[i + 1];
  return ok;
}

bool AddCardLayout(CardLayouts& layouts, const EditedLayout& edited) {
  if (layouts.count >= o::kMaxCardLayouts) return false;
  if (layouts.count == 0) {
    layouts.count = 1;
    layouts.selected = 0;
    layouts.entries[0].SetName(edited.name);
    // An empty run after the address elements, so the store below erases nothing and inserts
    // behind them.
    layouts.entries[0].first = static_cast<std::int16_t>(layouts.elements.size());
    layouts.entries[0].count = 0;
  } else {
    const LayoutEntry source = layouts.entries[SelectedOf(layouts.selected, layouts.count)];
    LayoutEntry copy = source;
    copy.SetName(edited.name);
    copy.first = static_cast<std::int16_t>(layouts.elements.size());
    for (int i = 0; i < source.count; ++i)
      layouts.elements.push_back(layouts.elements[static_cast<std::size_t>(source.first + i)]);
    layouts.entries[layouts.count] = copy;
    layouts.selected = layouts.count;
    ++layouts.count;
  }
  return StoreCardLayoutElements(layouts, edited);
}

void DeleteCardLayout(CardLayouts& layouts, std::string_view defaultName) {
  if (layouts.count == 0) {
    layouts.entries[0].SetName(defaultName);
    return;
  }
  const int which = SelectedOf(layouts.selected, layouts.count);
  const LayoutEntry gone = layouts.entries[which];
  // The last layout's elements go too: every stored element belongs to a counted layout.
  layouts.elements.erase(layouts.elements.begin() + gone.first, layouts.elements.begin() + gone.first + gone.count);
  for (int i = which; i + 1 < layouts.count; ++i) layouts.entries[i] = layouts.entries[i + 1];
  layouts.entries[layouts.count - 1] = LayoutEntry{};
  --layouts.count;
  ShiftFollowing(layouts.entries.data(), layouts.count, -1, gone.first + gone.count, -gone.count);
  // Entry 0 gets the deleted layout back without elements, so its name and size outlast the
  // deletion though it is no longer counted.
  if (layouts.count == 0) {
    layouts.selected = 255;
    layouts.entries[0] = gone;
    layouts.entries[0].count = 0;
    layouts.entries[0].first = static_cast<std::int16_t>(layouts.elements.size());
  } else if (layouts.selected >= layouts.count) {
    layouts.selected = static_cast<std::uint8_t>(layouts.count - 1);
  }
}

bool AddLabelFormat(LabelFormatFile& file, const LabelFormatRecord& current) {
  if (static_cast<int>(file.records.size()) >= MaxFormatRecords()) return false;
  file.records.push_back(current);
  file.selected = static_cast<std::uint8_t>(file.records.size() - 1);
  return true;
}

void DeleteLabelFormat(LabelFormatFile& file, LabelFormatRecord& current, std::string_view defaultName) {
  if (file.records.empty()) {
    current.SetName(defaultName);
    return;
  }
  const int which = SelectedOf(file.selected, static_cast<int>(file.records.size()));
  file.records.erase(file.records.begin() + which);
  if (file.records.empty()) {
    file.selected = 255;
    current.SetName(defaultName);  // the measurements stay
    return;
  }
  if (file.selected >= file.records.size()) file.selected = static_cast<std::uint8_t>(file.records.size() - 1);
  // The working copy has to follow the selection. Of three formats, deleting the selected second
  // makes the old third current; deleting the selected third makes the second current.
  current = file.records[file.selected];
}

}  // namespace labels
