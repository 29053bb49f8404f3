// The dialogs the list panes open for one entry or for their order. 1 after OK with the record
// updated, 0 after Cancel with it unchanged.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"

#include <cstdint>

// The sort dialog's choice.
struct ItemSortChoice {
  std::int32_t dayList = 1;
  std::int16_t firstKey = store::kColumnFirstDate;
  std::int16_t secondKey = store::kColumnText;
  std::int32_t firstAscending = 1;
  std::int32_t secondAscending = 1;
  std::int32_t option = 0;
};

int RunCallEntryDialog(HWND owner, store::CallSlotRecord& call, TimeValue date, std::uint32_t& defaultFlags);
int RunItemEntryDialog(HWND owner, store::CalItem& item, TimeValue date, int kind);
int RunItemSortDialog(HWND owner, ItemSortChoice& choice);
