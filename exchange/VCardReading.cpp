#include "exchange/VCardReading.h"

#include "platform/maker/VObjectBlocks.h"

namespace exch {

std::size_t ReadVCardCards(vobj::VObjectReader& reader, std::string_view text, const VCardTaker& take,
                           const VCardSkipper& skip, const VCardSkipper& note,
                           const std::vector<std::uint32_t>* blockEnds) {
  vobj::VBlockCursor cursor{text};
  cursor.ends = blockEnds;
  vobj::VBlock block;
  int number = 0;
  std::size_t cards = 0;
  // The text is looked through for zero bytes once, not block by block; forgotten on the way
  // out, however the reading ends.
  struct Reading {
    vobj::VObjectReader& reader;
    ~Reading() { reader.ReadingFrom({}); }
  } reading{reader};
  reader.ReadingFrom(text);
  for (;;) {
    const bool found = vobj::NextVCardBlock(cursor, block);
    for (int line : block.unclosedBegins) {
      ++number;
      if (skip) skip(number, line, "BEGIN without END");
    }
    if (!found) break;
    ++number;
    reader.ClearVObjectRows();
    reader.issues().clear();
    reader.notices().clear();
    const int read = take ? reader.ParseVObjectText(block.text, block.firstLine)
                          : reader.CheckVObjectText(block.text, block.firstLine);
    // The reader counted the block's lines: the next block's line is counted from its end.
    cursor.CountedTo(static_cast<std::size_t>(block.text.data() + block.text.size() - text.data()), reader.LastLine());
    if (skip)
      for (const vobj::VIssue& issue : reader.issues()) skip(number, issue.line, issue.reason);
    if (read <= 0) continue;
    ++cards;
    if (note)
      for (const vobj::VIssue& notice : reader.notices()) note(number, notice.line, notice.reason);
    if (take && !take(reader.current())) break;
  }
  reader.ClearVObjectRows();
  return cards;
}

}  // namespace exch
