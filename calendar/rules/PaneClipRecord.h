// The record that carries rows between the calendar's panes and through the clipboard's private
// "CalTodo" format: which calendar and pane they came from, where they go, how many, and where
// each day's or list's previous record lies in the store's journal (for undo). On the
// clipboard it is a 366-byte little-endian block; a block from outside is checked before use.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cal {

inline constexpr std::size_t kPaneClipBytes = 366;
inline constexpr std::size_t kPaneClipPathBytes = 270;

struct PaneClipRecord {
  std::string path;             // the calendar (at most 269 bytes)
  std::int16_t sourceKind = 0;  // 13001-13004; 0 once another program took the clipboard
  std::int16_t targetKind = 0;  // set by a paste; -1 outside the day views
  std::int16_t targetRow = 0;
  std::int16_t firstRow = 0;    // the first source row (slot)
  std::int16_t count = 0;       // rows
  std::array<std::int32_t, 5> sourceOffsets{};  // journal offsets (or the date / list key)
  std::array<std::int32_t, 5> targetOffsets{};
  std::array<std::int32_t, 5> sourceLengths{};
  std::array<std::int32_t, 5> targetLengths{};
};

std::vector<std::uint8_t> EncodePaneClipRecord(const PaneClipRecord& record);
// False, with the record untouched, for a block that is not a sound record: not 366 bytes, a
// source kind outside 13001-13004, a target kind other than 0, -1 or 13001-13004, 1 to 96 rows
// not given, or a path without its terminating zero.
bool DecodePaneClipRecord(const std::uint8_t* bytes, std::size_t size, PaneClipRecord& record);

// Pasting `count` rows onto a pane: without a range selection at the current row; onto rows
// lo .. hi - 1 the pasted rows replace them, asking for room below the selection when it is
// smaller. `row`/`room` is the request of command 13067; afterwards the rows go to `row`.
struct PasteRequest {
  int row = 0;   // where the room is asked for
  int room = 0;  // rows of room asked for (0: none)
  int pasteRow = 0;
};
PasteRequest PlanPasteOnto(bool hasRange, int currentRow, int lo, int hi, int count);

}  // namespace cal
