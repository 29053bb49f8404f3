// Keeps the cardfile's label and envelope layouts on the same fields after the fields were
// reordered, inserted or deleted.
#pragma once

#include <cstdint>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

// Where the labels subsystem keeps its numbers in the layout list and the layout item.
inline constexpr std::size_t kLayoutCountAt = 0;         // u8 number of layouts
inline constexpr std::size_t kLayoutElementCountAt = 2;  // i16 number of layout elements
inline constexpr std::size_t kLayoutDescriptorsAt = 4;
inline constexpr std::size_t kLayoutDescriptorBytes = 80;
inline constexpr std::size_t kLayoutDescriptorSortField = 35;
inline constexpr int kMaxLayoutDescriptors = 16;
inline constexpr std::size_t kLayoutElementBytes = 380;
inline constexpr std::int32_t kElementFieldList = 2;
inline constexpr std::size_t kElementFieldsAt = 4;        // u8[24] field numbers
inline constexpr std::size_t kElementFieldCountAt = 288;  // i32 field numbers in use
inline constexpr int kMaxElementFields = 24;

// map: one value per field, old number in the low 16 bits, new one in the high 16 bits
// (0xFFFF for a deleted field). Renumbers every layout's sort field and the field lists of
// the field-list elements, each value once, by the pair that held its old number; a deleted
// field becomes 255 (no field). When anything changed, the layout item is stored anew in the
// working file. 1 on success or when there is nothing to renumber; 0 when the item cannot be
// read or written (the layouts then stay as they were).
int RemapLayoutFieldIds(OpenCardfileState& st, const std::vector<std::uint32_t>& map, int oldFieldCount);

}  // namespace card
