// libFuzzer target over the vObject reader, the slot routing, the event and card mappings and
// the repeat-rule parser. The first byte picks what the rest is fed to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/EventMapping.h"
#include "exchange/RepeatRule.h"
#include "exchange/VCardMapping.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 4 == 3) {
    exch::ImportRepeatRecord record;
    exch::ReadRepeatRule(input, 923322600, &record);
    return 0;
  }
  const std::string text = vobj::NormalizeVObjectInput(input);
  vobj::VObjectReader reader({}, 3, true);
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  const bool cards = data[0] % 2 == 0;
  if (cards) {
    // Cut at the ends a count noted, the blocks are those a search finds, as many as counted.
    std::vector<std::uint32_t> ends;
    const std::size_t counted = vobj::CountVCardBlocks(text, &ends);
    vobj::VBlockCursor searched{text}, noted{text};
    noted.ends = &ends;
    vobj::VBlock a, b;
    std::size_t found = 0;
    for (;; ++found) {
      const bool x = vobj::NextVCardBlock(searched, a), y = vobj::NextVCardBlock(noted, b);
      if (x != y || a.text.data() != b.text.data() || a.text.size() != b.text.size() || a.firstLine != b.firstLine)
        std::abort();
      if (!x) break;
    }
    if (found != counted) std::abort();
  }
  vobj::VBlockCursor lines{text};
  while (cards ? vobj::NextVCardBlock(cursor, block) : vobj::NextVCalendarBlock(cursor, block)) {
    reader.ClearCurrentRow();
    if (reader.ParseVObjectText(block.text, block.firstLine) > 0 && cards) reader.PushVObjectRow();
    // The reader's count of the block's lines ends on the line a count over the text gives.
    if (reader.LastLine() != lines.LineAt(static_cast<std::size_t>(block.text.data() + block.text.size() - text.data())))
      std::abort();
  }
  exch::SlotLabels labels;
  for (int k = 0; k < exch::kLabelledSlots; ++k) labels[k] = "L" + std::to_string(k + 1);
  const std::vector<int> map = {2, 3, 19};
  for (const vobj::VObjectRow& row : reader.rows()) {
    if (row.kind == vobj::kRowEvent) {
      CalendarEventRecord record;
      exch::ImportRepeatRecord repeat;
      bool hasRepeat = false;
      exch::EventRecordFromRow(row, record, repeat, hasRepeat);
    } else {
      exch::VCardCardText t = exch::BuildVCardCardText(row, map, 3, labels);
      exch::VCardIndexLine(row, map, {0, 1, -1}, t.text);
    }
  }
  return 0;
}
