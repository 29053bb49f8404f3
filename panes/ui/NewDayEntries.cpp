/*
 * Adds one call or one day-list item to a given day. Both ways save the open pane, read the day,
 * find a free slot, run the entry dialog, put the entry into the slot, write the day and reload
 * the pane. The slot is sought before the dialog, so a full day is reported before anything is
 * typed. The answer is 1 after a successful write, else 0.
 */
#include "panes/ui/NewDayEntries.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarState.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/EntryDialogs.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"
#include "store/TextSafeWord.h"

namespace panes_ui {
namespace {

constexpr int kSlots = 96;
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kWordsAndLine = store::kRecordWords | store::kRecordText1;

// The pane's own changes go to the store first: the new entry is written there, and a pane
// with unsaved rows would later write its older day over it. False when that save failed.
bool SavePaneFirst(HWND pane) {
  if (!pane) return true;
  return SendMessageA(pane, WM_COMMAND, kCmdSavePaneDay, reinterpret_cast<LPARAM>(CalendarPath().c_str())) == 1;
}

// -99 is shown as a warning and -1 as an error with its own text; any other result, a 0 from a
// write included, shows 13604.
void ShowStoreError(HWND owner, int result) {
  if (result == -99) CalMessageBox(owner, 13627, "", MB_OK | MB_ICONEXCLAMATION);
  else CalMessageBox(owner, result == -1 ? 13603 : 13604, "", MB_OK | MB_ICONHAND);
}

// Writes the day and shows it again in the pane (which has nothing of its own unsaved now).
int WriteAndShow(HWND owner, HWND pane, LONG date, const store::DayBlocks& blocks, int kind) {
  const int written = store::WriteDayRecord(CalendarPath(), date, blocks, true, kind);
  if (written != 1) {
    ShowStoreError(owner, written);
    return 0;
  }
  if (pane) {
    SendMessageA(pane, CalMsgSaveReload, 0, 0);
    InvalidateRect(pane, nullptr, FALSE);
  }
  return 1;
}

}  // namespace

int NewCallForDate(HWND owner, LONG date) {
  if (CalendarPath().empty()) return 0;
  HWND pane = CalendarPaneOf(store::kCallsKind);
  if (!SavePaneFirst(pane)) return 0;
  store::DayBlocks blocks;
  const int read = store::ReadDayRecord(CalendarPath(), date, blocks, store::kCallsKind, true, true);
  if (read < 0) {
    ShowStoreError(owner, read);
    return 0;
  }
  int slot = 0;
  // Only a read that answers 1 is searched for a free slot; any other result that is not negative
  // takes slot 0.
  if (read == 1) {
    for (slot = 0; slot < kSlots; ++slot) {
      store::CallSlotRecord stored;
      // An empty first text marks a free slot: with texts in slots 0 and 1 and none in 2, the call
      // goes to 2. A slot that cannot be read is passed over.
      if (store::ReadSlotRecord(stored, slot, blocks, kWordsAndLine) == 1 && stored.text1.empty()) break;
    }
    if (slot == kSlots) {
      CalMessageBox(owner, 2047, "", MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  std::uint32_t& defaults = CallPaneDefaultFlags();
  const std::uint32_t before = defaults;
  const int answer = RunCallEntryDialog(owner, call, date, defaults);
  // Comes before the answer is tested, so changed defaults are kept even when the call itself is
  // cancelled.
  if (defaults != before) KeepCallPaneDefaultFlags();
  // An entry without a first text would leave its slot counting as free, so it is not written.
  if (answer != 1 || call.text1.empty()) return 0;
  // Zero or unset flags take the defaults, with any change just made in the dialog.
  if (call.words[5] == 0 || call.words[5] == ::kTextSafeUnset) call.words[5] = defaults;
  store::WriteSlotRecord(call, slot, blocks, kAll);
  return WriteAndShow(owner, pane, date, blocks, store::kCallsKind);
}

int NewDayListItemForDate(int mode, HWND owner, LONG date) {
  if (CalendarPath().empty()) return 0;
  HWND pane = CalendarPaneOf(store::kDayListKind);
  if (!SavePaneFirst(pane)) return 0;
  store::DayBlocks blocks;
  const int read = store::ReadDayRecord(CalendarPath(), date, blocks, store::kDayListKind, true, true);
  if (read < 0) {
    ShowStoreError(owner, read);
    return 0;
  }
  int slot = 0;
  for (; slot < kSlots; ++slot) {
    store::CalItem stored;
    if (store::GetCalItem(stored, slot, blocks, kWordsAndLine) == 1 && stored.text1.empty()) break;
  }
  if (slot == kSlots) {
    CalMessageBox(owner, 2048, "", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  store::CalItem item;
  store::InitCalItem(item);
  // The second date is the calendar's current date, not `date`, the day the item is stored under.
  // It is set before the dialog, which therefore starts with it.
  store::SetItemField(item, 1, static_cast<std::uint32_t>(Cal().currentDate), store::kColumnSecondDate);
  if (RunItemEntryDialog(owner, item, date, store::kDayListKind) != 1 || item.text1.empty()) return 0;
  // `mode` matters only here: 0 passes true as the last argument, any other value false.
  store::PutCalItem(item, slot, blocks, kAll, mode == 0);
  return WriteAndShow(owner, pane, date, blocks, store::kDayListKind);
}

}  // namespace panes_ui
