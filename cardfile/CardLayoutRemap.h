// Keeps the cardfile's label and envelope layouts on the same fields after the fields were
// reordered, inserted or deleted.
#pragma once

#include <cstdint>
#include <vector>

#include "cardfile/CardfileState.h"
#include "labels/LayoutRecordOffsets.h"

namespace card {

// Where the labels subsystem keeps its numbers in the layout list and the layout item (one
// definition, shared with the labels codec).
namespace lo = labels::offsets;
inline constexpr std::size_t kLayoutCountAt = lo::kCardCount;
inline constexpr std::size_t kLayoutElementCountAt = lo::kCardTotal;
inline constexpr std::size_t kLayoutDescriptorsAt = lo::kCardEntries;
inline constexpr std::size_t kLayoutDescriptorBytes = lo::kEntryBytes;
inline constexpr std::size_t kLayoutDescriptorSortField = lo::kEntrySortField;
inline constexpr int kMaxLayoutDescriptors = lo::kCardEntrySlots;
inline constexpr std::size_t kLayoutElementBytes = lo::kElementBytes;
inline constexpr std::int32_t kElementFieldList = lo::kKindFieldList;
inline constexpr std::size_t kElementFieldsAt = lo::kElementFields;
inline constexpr std::size_t kElementFieldCountAt = lo::kElementFieldCount;
inline constexpr int kMaxElementFields = lo::kMaxFields;

// map: one value per field, old number in the low 16 bits, new one in the high 16 bits
// (0xFFFF for a deleted field). Renumbers every layout's sort field and the field lists of
// the field-list elements, each value once, by the pair that held its old number; a deleted
// field becomes 255 (no field). When anything changed, the layout item is stored anew in the
// working file. 1 on success or when there is nothing to renumber; 0 when the item cannot be
// read or written (the layouts then stay as they were).
int RemapLayoutFieldIds(OpenCardfileState& st, const std::vector<std::uint32_t>& map, int oldFieldCount);

}  // namespace card
