// The entry dialogs of the list panes, driven offscreen: the call dialog's label, date and
// refused label; the item dialog's priority, stopwatch, dates and Cancel; the priority picker;
// the sort dialog; the pick-list editor. Pictures under build/test-output/.
#include "tests/panes/ui/DialogTestSupport.h"

#include "calendar/CalendarState.h"
#include "panes/CallOrdering.h"
#include "panes/DueAlarms.h"
#include "panes/PickLists.h"
#include "panes/ui/EntryDialogs.h"
#include "panes/ui/PickListControls.h"
#include "platform/maker/ui/DateControls.h"
#include "store/PackedDate.h"
#include "store/StoreKinds.h"

namespace {

using namespace dialogtest;

// Runs the call, item, priority, sort and pick-list dialogs and checks what they write back to the
// record they were given. Each test passes WithDialog two functions: one opens the dialog modally,
// the other gets its window and works the controls by id until OK or Cancel ends it. A dialog
// opened from another is handled by a second WithDialog inside the first script. The labels and
// categories come from the shared CurrentPickLists, which SetUp fills anew and TearDown puts back
// to the defaults, so changes made by one test don't reach the next.
class PanesUiEntryDialogs : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    ASSERT_TRUE(MakeCalendar());
    panes::CurrentPickLists() = panes::DefaultPickLists();
    // The 2 is a result code and not the new entry's index: the first entry of each list gives it
    // too. By index "Urgent" is 1 and "Later" is 2, and records store that index.
    ASSERT_EQ(panes::AddPickListEntry("Urgent", panes::kCallLabelList), 2);
    ASSERT_EQ(panes::AddPickListEntry("Later", panes::kCallLabelList), 2);
    ASSERT_EQ(panes::AddPickListEntry("Work", panes::kCategory1List), 2);
    ASSERT_EQ(panes::AddPickListEntry("Garden", panes::kCategory2List), 2);
    ASSERT_EQ(panes::AddPickListEntry("Call {Name} back", panes::kStockTextList), 2);
    // Starts the count of message boxes afresh, since a test below expects exactly one.
    hv::test::ClearMessageBoxes();
  }
  void TearDown() override {
    panes::CurrentPickLists() = panes::DefaultPickLists();
    CalendarTest::TearDown();
  }
  store::CalItem Item(const std::string& text, std::uint32_t flags = 0x80808080u) {
    store::CalItem item;
    store::InitCalItem(item);
    item.text1 = text;
    item.words[5] = flags;
    return item;
  }
};

TEST_F(PanesUiEntryDialogs, TheCallDialogStoresTheChosenLabelMarksAndDate) {
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "Ring Bob";
  std::uint32_t defaults = 0x80808080u;
  int result = -1;
  caltest::WithDialog(
      [&](HWND dialog) {
        EXPECT_EQ(Text(dialog, 1003), "Ring Bob");
        EXPECT_FALSE(IsTicked(dialog, 40009));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 40008))) << "no date: the box shows the day greyed";
        EXPECT_EQ(Lines(dialog, 1000, true).front(), panes::EmptyChoiceText()) << "the empty choice comes first";
        Choose(dialog, 1000, "Later", true);
        Tick(dialog, 1002, true);
        Tick(dialog, 40009, true);
        Picture(dialog, "call_entry_dialog.png");
        Press(dialog, IDOK);
      },
      [&] { result = RunCallEntryDialog(main_, call, now_, defaults); });
  EXPECT_EQ(result, 1);
  // The record keeps the label's index and not its text: "Later" is entry 2.
  EXPECT_EQ(call.words[5] & panes::kCallLabelMask, 2u);
  EXPECT_TRUE(call.words[5] & store::kCallDoneFlag);
  ASSERT_TRUE(panes::CallHasDate(call));
  // Both times are cut to the start of their day, because only the day matters here.
  EXPECT_EQ(panes::LocalDayStart(panes::CallDateAsTime(call)), panes::LocalDayStart(now_));
  EXPECT_EQ(Cal().openCalendarDialog, nullptr);
}

TEST_F(PanesUiEntryDialogs, ACallWhoseLabelLeftTheListKeepsTheDialogOpenWithAMessage) {
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "Ring Ann";
  std::uint32_t defaults = 0x80808080u;
  int result = -1;
  bool stayed = false;
  caltest::WithDialog(
      [&](HWND dialog) {
        Choose(dialog, 1000, "Urgent", true);
        // The label is deleted behind the dialog (another window's editor).
        panes::DeletePickListEntry("Urgent", panes::kCallLabelList);
        // Deleting leaves the entry in its place at index 1, so its text is changed as well. The
        // label still chosen in the dialog then matches nothing in the list, and OK has to refuse
        // it.
        panes::PickListByKind(panes::kCallLabelList)->entries[1].SetText("Renamed");
        hv::test::ScriptMessageBox(IDOK);
        Press(dialog, IDOK);
        stayed = IsWindow(dialog) && IsWindowVisible(dialog);
        Press(dialog, IDCANCEL);
      },
      [&] { result = RunCallEntryDialog(main_, call, now_, defaults); });
  EXPECT_TRUE(stayed);
  EXPECT_EQ(result, 0);
  // The single message box is the refusal after OK; Cancel afterwards closes the dialog without
  // another one.
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
}

TEST_F(PanesUiEntryDialogs, PriorityBStoresNumberSevenLetterTwoWithTheShowFlag) {
  store::CalItem item = Item("Prune roses");
  int result = -1;
  caltest::WithDialog(
      [&](HWND dialog) {
        // Clearing this box is what gives the item a priority. The radio button is then set and
        // pressed, so that the dialog hears of the choice.
        Tick(dialog, 1008, false);  // a priority
        CheckRadioButton(dialog, 1028, 1031, 1029);
        Press(dialog, 1029);
        Picture(dialog, "item_entry_dialog.png");
        Press(dialog, IDOK);
      },
      [&] { result = RunItemEntryDialog(main_, item, now_, store::kDayListKind); });
  ASSERT_EQ(result, 1);
  // The priority code is five bits from bit 25 up: number + 8 * letter. B is letter 2 with number
  // 7, so 7 + 8 * 2 = 23 = 0x17.
  EXPECT_EQ((item.words[5] >> 25) & 0x1F, 0x17u);
  EXPECT_TRUE(item.words[5] & store::kItemHasPriority);
  // Reopened, B is checked.
  caltest::WithDialog(
      [&](HWND dialog) {
        EXPECT_TRUE(IsTicked(dialog, 1029));
        // The button that opens the picker stays grey for a plain letter; it is enabled only when
        // 1031, the choice for letter and number, is checked.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1032)));
        Press(dialog, IDCANCEL);
      },
      [&] { RunItemEntryDialog(main_, item, now_, store::kDayListKind); });
}

TEST_F(PanesUiEntryDialogs, ALetterAndNumberPriorityOpensThePickerOnItsCode) {
  // C6 is 6 + 8 * 3 = 30. The default word has bits 25 to 29 clear, so or-ing the shifted code in
  // stores it exactly.
  store::CalItem item = Item("Taxes", 0x80808080u | store::kItemHasPriority | (6u + 8u * 3u) << 25);
  bool pickerSawC6 = false;
  caltest::WithDialog(
      [&](HWND dialog) {
        EXPECT_TRUE(IsTicked(dialog, 1031));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1032)));
        // Pressing 1032 does not return until the picker closes, so the picker needs its own
        // script running inside this one.
        caltest::WithDialog(
            [&](HWND picker) {
              // The picker's ids follow the code: letter n is 1009 + n and number n is 1012 + n,
              // so C is 1012 and 6 is 1018.
              pickerSawC6 = IsTicked(picker, 1012) && IsTicked(picker, 1018);
              Picture(picker, "priority_dialog.png");
              // CheckDlgButton does not clear the other buttons of a group, so the old letter and
              // number are unticked before the new ones are set.
              Tick(picker, 1012, false);
              Tick(picker, 1010, true);  // A
              Tick(picker, 1018, false);
              Tick(picker, 1014, true);  // 2
              Press(picker, IDOK);
            },
            [&] { Press(dialog, 1032); });
        Press(dialog, IDOK);
      },
      [&] { RunItemEntryDialog(main_, item, now_, store::kToDoKind); });
  EXPECT_TRUE(pickerSawC6);
  // A2 is 2 + 8 * 1 = 10, written to the item only after both the picker and the item dialog
  // closed with OK.
  EXPECT_EQ((item.words[5] >> 25) & 0x1F, 2u + 8u * 1u);
}

TEST_F(PanesUiEntryDialogs, TheStopwatchAddsTheSecondsRunToTheTimeWorked) {
  store::CalItem item = Item("Write report");
  store::StoreItemTimeWord(90, item);
  const TimeValue start = now_;
  caltest::WithDialog(
      [&](HWND dialog) {
        Tick(dialog, 1022, true);
        // While the watch runs, the time word holds a start moved back by the seconds already
        // worked: the current time less 90. Stopping subtracts that from the clock, so 30 seconds
        // later it gives 120. The word is a duration or a start time depending on kItemTimerRuns,
        // so the two must change together.
        EXPECT_EQ(store::LoadItemTimeWord(item), static_cast<std::uint32_t>(start - 90));
        EXPECT_TRUE(item.words[5] & store::kItemTimerRuns);
        now_ += 30;
        Tick(dialog, 1022, false);
        Press(dialog, IDOK);
      },
      [&] { RunItemEntryDialog(main_, item, now_, store::kDayListKind); });
  EXPECT_EQ(store::LoadItemTimeWord(item), 120u);
  EXPECT_FALSE(item.words[5] & store::kItemTimerRuns);
}

TEST_F(PanesUiEntryDialogs, CancelAfterStartingTheStopwatchPutsTheItemBack) {
  store::CalItem item = Item("Write report");
  store::StoreItemTimeWord(90, item);
  // Starting the watch writes to the caller's item at once, before OK. Cancel therefore has to put
  // the old words back, the 90 seconds and the cleared timer flag among them.
  const store::CalItem before = item;
  caltest::WithDialog(
      [&](HWND dialog) {
        Tick(dialog, 1022, true);
        now_ += 30;
        Press(dialog, IDCANCEL);
      },
      [&] { EXPECT_EQ(RunItemEntryDialog(main_, item, now_, store::kDayListKind), 0); });
  EXPECT_EQ(item.words, before.words);
}

TEST_F(PanesUiEntryDialogs, ADateIn2029IsAcceptedAndASetDateOpensChecked) {
  store::CalItem item = Item("Renew passport");
  const TimeValue late = At(2029, 11, 20, 12);
  caltest::WithDialog(
      [&](HWND dialog) {
        EXPECT_FALSE(IsTicked(dialog, 1005));
        Tick(dialog, 1005, true);
        // The date control gets noon of the chosen day. The stored date is compared by the start
        // of its day, so the hour does not matter.
        SendDlgItemMessageA(dialog, 1004, DCM_SETVALUE, DCP_DATE, late);
        Press(dialog, IDOK);
      },
      [&] { RunItemEntryDialog(main_, item, now_, store::kToDoKind); });
  TimeValue stored = 0;
  ASSERT_TRUE(store::PackedDateTime(store::ItemPackedFirstDate(item), stored));
  EXPECT_EQ(panes::LocalDayStart(stored), panes::LocalDayStart(late));
  // Opened again (from any view), the date box is checked, and OK keeps the date.
  caltest::WithDialog(
      [&](HWND dialog) {
        EXPECT_TRUE(IsTicked(dialog, 1005));
        Press(dialog, IDOK);
      },
      [&] { RunItemEntryDialog(main_, item, now_, store::kToDoKind); });
  // PackedDateTime answers true only if the item holds a date, so this shows that OK on an
  // untouched dialog did not clear it.
  ASSERT_TRUE(store::PackedDateTime(store::ItemPackedFirstDate(item), stored));
}

TEST_F(PanesUiEntryDialogs, TheSortDialogShowsPriorityForItsStoredKeyAndCancelKeepsTheChoice) {
  ItemSortChoice choice;
  // The choice starts with 13056 as its first key, which the dialog has to show as the priority
  // line, at index 4 in the list.
  choice.firstKey = 13056;
  choice.secondKey = store::kColumnText;
  choice.firstAscending = 0;
  const ItemSortChoice before = choice;
  caltest::WithDialog(
      [&](HWND dialog) {
        EXPECT_EQ(SendDlgItemMessageA(dialog, 2001, LB_GETCURSEL, 0, 0), 4);
        char text[64] = {};
        SendDlgItemMessageA(dialog, 2002, LB_GETTEXT, static_cast<WPARAM>(SendDlgItemMessageA(dialog, 2002, LB_GETCURSEL, 0, 0)),
                            reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, "Text");
        // firstAscending is 0, so the first key's descending button has to be the checked one.
        EXPECT_TRUE(IsTicked(dialog, 2004));
        Press(dialog, IDCANCEL);
      },
      [&] { EXPECT_EQ(RunItemSortDialog(main_, choice), 0); });
  EXPECT_EQ(choice.firstKey, before.firstKey);
  caltest::WithDialog(
      [&](HWND dialog) {
        Picture(dialog, "item_sort_dialog.png");
        Press(dialog, IDOK);
      },
      [&] { EXPECT_EQ(RunItemSortDialog(main_, choice), 1); });
  // An untouched OK writes the first key back as the priority column, while the second key and the
  // direction stay as they were.
  EXPECT_EQ(choice.firstKey, store::kColumnPriority);
  EXPECT_EQ(choice.secondKey, store::kColumnText);
  EXPECT_EQ(choice.firstAscending, 0);
}

TEST_F(PanesUiEntryDialogs, ThePickListEditorAddsAndCancelRestoresTheStoredLists) {
  // The lists are saved first because Cancel in the editor reads them back from this file; without
  // it there would be no "Urgent" to return to.
  ASSERT_EQ(panes::SavePickLists(CalendarPath()), 1);
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "Ring Bob";
  std::uint32_t defaults = 0x80808080u;
  caltest::WithDialog(
      [&](HWND dialog) {
        caltest::WithDialog(
            [&](HWND editor) {
              EXPECT_TRUE(IsTicked(editor, 1508)) << "a call's editor opens on the call labels";
              EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, 1509)));
              SetDlgItemTextA(editor, 1505, "Soon");
              // The change is also told by hand, since the Add button is enabled in answer to
              // EN_CHANGE.
              SendMessageA(editor, WM_COMMAND, MAKEWPARAM(1505, EN_CHANGE), 0);
              EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, 1500)));
              Press(editor, 1500);
              // Add changes the lists at once, so "Soon" shows before the editor is closed, and
              // Cancel has to undo it.
              EXPECT_EQ(Lines(editor, 1506, true), (std::vector<std::string>{"Urgent", "Later", "Soon"}));
              Picture(editor, "pick_list_editor.png");
              Press(editor, IDCANCEL);
            },
            [&] { Press(dialog, 1010); });
        Press(dialog, IDCANCEL);
      },
      [&] { RunCallEntryDialog(main_, call, now_, defaults); });
  // FindPickListText gives 2 for the text that is gone and 3 for the one that is there.
  EXPECT_EQ(panes::FindPickListText("Soon", nullptr, nullptr, panes::kCallLabelList), 2) << "Cancel reloads the file";
  EXPECT_EQ(panes::FindPickListText("Urgent", nullptr, nullptr, panes::kCallLabelList), 3);
}

TEST_F(PanesUiEntryDialogs, ADeletedCategoryStillShowsForTheItemThatHasItButADeletedLabelNot) {
  ASSERT_EQ(panes::AddPickListEntry("Old", panes::kCategory1List), 2);  // index 2
  // Deleting hides the entry but keeps its place, so an item that stores index 2 can still find
  // the text "Old".
  ASSERT_EQ(panes::DeletePickListEntry("Old", panes::kCategory1List), 1);
  // The low bits of the word hold the category's index, here 2 for the deleted entry.
  store::CalItem item = Item("Shed", 0x80808080u | 2u);
  std::vector<std::string> categories, freshCategories;
  caltest::WithDialog(
      [&](HWND dialog) {
        categories = Lines(dialog, 1003, false);
        Press(dialog, IDCANCEL);
      },
      [&] { RunItemEntryDialog(main_, item, now_, store::kDayListKind); });
  EXPECT_EQ(categories, (std::vector<std::string>{panes::EmptyChoiceText(), "Work", "Old"}));
  store::CalItem fresh = Item("Fence");
  caltest::WithDialog(
      [&](HWND dialog) {
        freshCategories = Lines(dialog, 1003, false);
        Press(dialog, IDCANCEL);
      },
      [&] { RunItemEntryDialog(main_, fresh, now_, store::kDayListKind); });
  // An item without that category is offered only the entries still in use, so "Old" can't be
  // chosen anew.
  EXPECT_EQ(freshCategories, (std::vector<std::string>{panes::EmptyChoiceText(), "Work"}));
  ASSERT_EQ(panes::DeletePickListEntry("Later", panes::kCallLabelList), 1);
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "Ring Bob";
  // Index 2 is the label "Later", deleted just above. Unlike the category, it is left out of the
  // list even for the call that has it.
  call.words[5] = 0x80808080u | 2u;
  std::uint32_t defaults = 0x80808080u;
  std::vector<std::string> labels;
  caltest::WithDialog(
      [&](HWND dialog) {
        labels = Lines(dialog, 1000, true);
        Press(dialog, IDCANCEL);
      },
      [&] { RunCallEntryDialog(main_, call, now_, defaults); });
  EXPECT_EQ(labels, (std::vector<std::string>{panes::EmptyChoiceText(), "Urgent"}));
}

}  // namespace
