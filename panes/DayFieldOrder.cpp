/*
 * Rebuilds a day's 96 fields in a given order and drops the rows without text. The kind selects
 * the parser that finds the text and the kind of the fresh day record. The new blocks are
 * completed before they replace the old ones.
 */
#include "panes/DayFieldOrder.h"

#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/SlotRanges.h"
#include "store/SlotRecordText.h"
#include "store/StoreKinds.h"

#include <string_view>

namespace panes {

bool FieldHasText(const std::string& field, int kind) {
  std::string_view body(field);
  // The closing tab is not content: an empty row is stored as a lone tab.
  if (!body.empty() && body.back() == '\t') body.remove_suffix(1);
  if (body.empty()) return false;
  if (kind == store::kCallsKind) {
    store::CallSlotRecord call;
    store::ParseCallField(call, body, store::kRecordWords | store::kRecordText1);
    return !call.text1.empty();
  }
  store::CalItem item;
  store::ParseItemField(item, body, store::kRecordWords | store::kRecordText1);
  return !item.text1.empty();
}

void RewriteDayFieldsInOrder(store::DayBlocks& blocks, const std::vector<int>& order, int kind) {
  constexpr int kSlots = 96;
  const std::vector<std::string> old = store::DayFields(blocks);
  std::vector<std::string> fields(kSlots, std::string("\t"));
  for (int j = 0; j < kSlots && j < static_cast<int>(order.size()); ++j) {
    const int from = order[static_cast<std::size_t>(j)];
    // Row j then stays empty. A slot that order does not name is lost, so callers must list every
    // slot they want kept.
    if (from < 0 || from >= kSlots) continue;
    const std::string& field = old[static_cast<std::size_t>(from)];
    if (FieldHasText(field, kind)) fields[static_cast<std::size_t>(j)] = field;
  }
  store::DayBlocks fresh;
  store::ClearDayRecord(fresh, kind);
  store::SetDayFields(fresh, fields);
  blocks = std::move(fresh);
}

}  // namespace panes
