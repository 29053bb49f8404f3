// What the pane machinery hands the engine when rows are dragged between list panes: source and
// target store kinds, drop row, source row, the entry index within a schedule slot field, the
// row count, and the journal positions of up to ten dragged day records. For the schedule's drag
// preview the engine writes the dragged event's slot and position into the source row and the
// entry index.
#pragma once

#include <array>
#include <cstdint>

struct PaneDropRecord {
  std::int16_t sourceKind = 0;
  std::int16_t targetKind = 0;
  std::int16_t dropRow = 0;
  std::int16_t sourceRow = 0;
  std::int16_t entryIndex = 0;
  std::int16_t rowCount = 0;
  std::array<std::int32_t, 10> journalOffsets{};
  std::array<std::int32_t, 10> journalLengths{};
};
