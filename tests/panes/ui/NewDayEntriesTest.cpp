// New calls and day-list items from the menus: the entry dialog's record goes into the first free
// slot of the date's day in the store, and the pane shows it; Cancel and a full day change nothing.
#include "tests/panes/ui/DialogTestSupport.h"

#include "calendar/CalendarState.h"
#include "panes/ui/NewDayEntries.h"
#include "store/CalItem.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/StoreKinds.h"

namespace {

using namespace dialogtest;

// Runs the new-call and new-item commands through their modal dialogs, then reads the day's record
// back from the calendar file, so the checks rest on what was stored and not on what a pane shows.
// NewCall and NewItem type the text and press a button while the command waits in its dialog;
// StoredCalls and StoredItems collect a day's texts in slot order. The calendar must exist first,
// because its path and current date feed both halves.
constexpr int kWordsAndLine = store::kRecordWords | store::kRecordText1;

class PanesNewDayEntries : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    ASSERT_TRUE(MakeCalendar());
    hv::test::ClearMessageBoxes();
  }
  // A day whose record can't be read gives an empty list, just like a day without texts.
  std::vector<std::string> StoredCalls(LONG date) {
    store::DayBlocks blocks;
    std::vector<std::string> texts;
    if (store::ReadDayRecord(CalendarPath(), date, blocks, store::kCallsKind, true, true) != 1) return texts;
    for (int slot = 0; slot < 96; ++slot) {
      store::CallSlotRecord call;
      // Blank slots are passed over, so the result proves the order of the entries but not their
      // slot numbers.
      if (store::ReadSlotRecord(call, slot, blocks, kWordsAndLine) == 1 && !call.text1.empty()) texts.push_back(call.text1);
    }
    return texts;
  }
  std::vector<std::string> StoredItems(LONG date) {
    store::DayBlocks blocks;
    std::vector<std::string> texts;
    if (store::ReadDayRecord(CalendarPath(), date, blocks, store::kDayListKind, true, true) != 1) return texts;
    for (int slot = 0; slot < 96; ++slot) {
      store::CalItem item;
      if (store::GetCalItem(item, slot, blocks, kWordsAndLine) == 1 && !item.text1.empty()) texts.push_back(item.text1);
    }
    return texts;
  }
  // The second lambda opens the dialog and the first works on it while it is up. The start value
  // -1 differs from both tested results, 1 for added and 0 for not added.
  int NewCall(LONG date, const char* text, int button = IDOK) {
    int made = -1;
    caltest::WithDialog(
        [&](HWND dialog) {
          SetDlgItemTextA(dialog, 1003, text);
          Press(dialog, button);
        },
        [&] { made = panes_ui::NewCallForDate(main_, date); });
    return made;
  }
  int NewItem(LONG date, const char* text, int button = IDOK) {
    int made = -1;
    caltest::WithDialog(
        [&](HWND dialog) {
          SetDlgItemTextA(dialog, 1000, text);
          Press(dialog, button);
        },
        [&] { made = panes_ui::NewDayListItemForDate(1, main_, date); });
    return made;
  }
};

TEST_F(PanesNewDayEntries, NewCallsFillTheDaysFreeSlotsInTheStoreAndCancelAddsNothing) {
  const LONG day = static_cast<LONG>(Cal().currentDate);
  EXPECT_EQ(NewCall(day, "Ring Bob"), 1);
  EXPECT_EQ(NewCall(day, "Ring Ann"), 1);
  EXPECT_EQ(NewCall(day, "Never", IDCANCEL), 0);
  EXPECT_EQ(StoredCalls(day), (std::vector<std::string>{"Ring Bob", "Ring Ann"}));
  // Another day keeps its own calls.
  const LONG next = day + 86400;
  // Dates count seconds, so 86400 more is the following day.
  EXPECT_EQ(NewCall(next, "Tomorrow"), 1);
  EXPECT_EQ(StoredCalls(next), std::vector<std::string>{"Tomorrow"});
  EXPECT_EQ(StoredCalls(day).size(), 2u);
}

TEST_F(PanesNewDayEntries, NewDayListItemsGoIntoTheStoreAndAFullDayRefusesWithItsMessage) {
  const LONG day = static_cast<LONG>(Cal().currentDate);
  EXPECT_EQ(NewItem(day, "Buy milk"), 1);
  EXPECT_EQ(StoredItems(day), std::vector<std::string>{"Buy milk"});
  // A day of 96 items has no free line: message 2048 and nothing written.
  store::DayBlocks blocks;
  ASSERT_EQ(store::ReadDayRecord(CalendarPath(), day, blocks, store::kDayListKind, true, true), 1);
  // Slot 0 already holds "Buy milk"; slots 1 to 95 bring the day to 96 items.
  for (int slot = 1; slot < 96; ++slot) {
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = "item " + std::to_string(slot);
    ASSERT_EQ(store::PutCalItem(item, slot, blocks, store::kRecordWords | store::kRecordText1 | store::kRecordText2, false), 1);
  }
  ASSERT_EQ(store::WriteDayRecord(CalendarPath(), day, blocks, true, store::kDayListKind), 1);
  // The answer is queued beforehand because the message box would otherwise wait inside the call.
  // Without WithDialog, the refusal has to come before any entry dialog needs answering.
  hv::test::ScriptMessageBox(IDOK);
  EXPECT_EQ(panes_ui::NewDayListItemForDate(1, main_, day), 0);
  EXPECT_EQ(StoredItems(day).size(), 96u);
}

}  // namespace
