// Cutting a text into its BEGIN:VCARD ... END:VCARD or BEGIN:VCALENDAR ... END:VCALENDAR blocks,
// with the line each block starts on. A BEGIN whose block never ends is passed over and noted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vobj {

struct VBlockCursor {
  std::string_view text;
  std::size_t pos = 0;
  // Line counting goes forward only, so the whole text is counted once.
  std::size_t countedTo = 0;
  int line = 1;
  // Where the blocks end, when a count over the same text noted them (CountVCardBlocks): each
  // block is then cut at its end without searching the block for it. None noted: searched.
  const std::vector<std::uint32_t>* ends = nullptr;
  std::size_t nextEnd = 0;
  int LineAt(std::size_t offset);
  // The lines up to `offset` were counted elsewhere (a reader of the block before it): `line`
  // stands there, and counting goes on from it.
  void CountedTo(std::size_t offset, int line);
};

struct VBlock {
  std::string_view text;             // from BEGIN through the END text
  int firstLine = 1;
  std::vector<int> unclosedBegins;   // lines of BEGINs passed over before this block
};

// The next block after the cursor, or false (with `unclosedBegins` still filled for BEGINs
// that found no END). The cursor moves past the block.
bool NextVCardBlock(VBlockCursor& cursor, VBlock& block);
bool NextVCalendarBlock(VBlockCursor& cursor, VBlock& block);
// The number of VCARD blocks NextVCardBlock finds in the text, counted without numbering lines.
// With `ends`, where each block ends, for a cursor over the text that reads them after; left
// empty where a BEGIN has no END, the text is too long for the offsets, or there are more
// than `most` blocks.
std::size_t CountVCardBlocks(std::string_view text, std::vector<std::uint32_t>* ends = nullptr,
                             std::size_t most = SIZE_MAX);

}  // namespace vobj
