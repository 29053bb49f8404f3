/*
 * Renumbers the field references in a card layout after the fields have changed places. It works
 * on a copy of the layout block and on the item read for it, rewriting the sort field of each
 * layout and the fields of each field-list element. Only if some byte changed is the item appended
 * and the block then put back into the state.
 */
#include "cardfile/CardLayoutRemap.h"

#include <algorithm>
#include <cstring>

#include "cardfile/WorkingFile.h"

namespace card {
namespace {

// The new number of a field byte, or the byte itself when no pair holds it.
bool RemapByte(std::uint8_t& value, const std::vector<std::uint32_t>& map, int oldFieldCount) {
  const std::size_t pairs = std::min<std::size_t>(map.size(), static_cast<std::size_t>(std::max(oldFieldCount, 0)));
  for (std::size_t i = 0; i < pairs; ++i) {
    // A pair holds the old number in its low 16 bits and the new one in bits 16 to 23, so
    // 0x00050002 turns 2 into 5. The first match ends the search, which lets two pairs swap 1 and
    // 2 without undoing each other.
    if ((map[i] & 0xFF) != value || (map[i] & 0xFFFF) >= 0x80) continue;
    const auto next = static_cast<std::uint8_t>((map[i] >> 16) & 0xFF);
    if (next == value) return false;
    value = next;
    return true;
  }
  return false;
}

}  // namespace

int RemapLayoutFieldIds(OpenCardfileState& st, const std::vector<std::uint32_t>& map, int oldFieldCount) {
  CardLayoutBlock block = st.layout;
  std::int16_t elements = 0;
  std::memcpy(&elements, block.layouts + kLayoutElementCountAt, sizeof elements);
  if (elements <= 0 || (block.flags & kBlockAbsent)) return 1;
  std::vector<std::uint8_t> item;
  if (!ReadCardLayoutItem(st, nullptr, block, item)) return 0;

  bool changed = false;
  const int layouts = std::min<int>(block.layouts[kLayoutCountAt], kMaxLayoutDescriptors);
  for (int i = 0; i < layouts; ++i)
    changed |= RemapByte(block.layouts[kLayoutDescriptorsAt + i * kLayoutDescriptorBytes + kLayoutDescriptorSortField],
                         map, oldFieldCount);

  // The stored count is capped by the whole elements the item really holds, so the loop stays
  // inside its bytes.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(elements), item.size() / kLayoutElementBytes);
  for (std::size_t e = 0; e < n; ++e) {
    std::uint8_t* element = item.data() + e * kLayoutElementBytes;
    std::int32_t kind = 0, used = 0;
    std::memcpy(&kind, element, sizeof kind);
    if (kind != kElementFieldList) continue;
    std::memcpy(&used, element + kElementFieldCountAt, sizeof used);
    used = std::clamp(used, 0, kMaxElementFields);
    for (int f = 0; f < used; ++f) changed |= RemapByte(element[kElementFieldsAt + f], map, oldFieldCount);
  }
  if (!changed) return 1;
  // The sort fields live in the block and are stored with the item, so either change is kept.
  if (!AppendCardLayoutItem(st, nullptr, block, item)) return 0;
  st.layout = block;
  return 1;
}

}  // namespace card
