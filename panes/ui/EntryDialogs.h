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

namespace panes_ui {

// The dialog procedures, for the tests and for whoever opens a template by name.
INT_PTR CALLBACK CallEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MDEntryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MDSortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// 1 when the call's texts, flags and date were stored; -2 when its label is not in the list (the
// texts are stored, flags and date stay).
int StoreCallDialog(HWND dialog, store::CallSlotRecord& call);
// Adds the marks and the label index to the word: 1, or -3 when the label is not in the list.
int ReadCallDialogFlags(HWND dialog, std::uint32_t* word);
// The copy of the call the repeat button handed to the repeat dialog.
const store::CallSlotRecord& CallRepeatRecord();
const store::CalItem& ItemRepeatRecord();
// The default flag word for new items of the day list (13003) or the to-do lists (13004).
std::uint32_t& ItemDefaultFlags(int kind);

}  // namespace panes_ui
