// Rows cut, copied and pasted between the list panes through the calendar's clipboard: the
// private record, the text and iCalendar forms another program reads, refusals, and undo.
#include "tests/calendar/CalendarTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

#include "calendar/CalendarClipboard.h"
#include "calendar/CalendarState.h"
#include "calendar/ListPaneState.h"
#include "calendar/InplaceEditor.h"
#include "calendar/PaneSelection.h"
#include "frame/FrameState.h"
#include "frame/ViewIds.h"
#include "panes/PickLists.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/EntryDialogs.h"
#include "calendar/PaneServices.h"
#include "panes/ui/ToDoPane.h"
#include "platform/maker/VObjectParser.h"
#include "platform/sys/Memory.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreUndo.h"
#include "store/StoreKinds.h"

namespace {

// Moves rows between the list panes with the calendar's own commands and window messages. A test
// writes day records to the store, makes the calendar so that its panes load them, sets the shared
// selection and sends a cut, copy, paste, delete, drop or undo. Results are read from the panes'
// day blocks in memory, from the clipboard and from the undo state. Records must be written before
// MakeCalendar, and the target pane's editor gets the focus before a paste.
constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

class PanesRowClipboard : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    // The kinds are registered before a test makes the calendar, so that the panes it looks up can
    // be created.
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    RegisterToDoPaneKind();
    frame::Frame().currentView = frame::kDayView;  // rows are pasted in the day views only
  }
  void TearDown() override {
    // The frame state outlives the fixture, so the day view is taken back for the tests that
    // follow.
    frame::Frame().currentView = 0;
    CalendarTest::TearDown();
  }
  // Text i goes into slot i of a cleared day, which then replaces the calls stored for now_. The
  // function returns void because the ASSERT macros leave it with a plain return.
  void WriteCalls(const std::vector<std::string>& texts) {
    store::DayBlocks day;
    store::ClearDayRecord(day, store::kCallsKind);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      store::CallSlotRecord call;
      store::InitCallRecord(call);
      call.text1 = texts[i];
      ASSERT_EQ(store::WriteSlotRecord(call, static_cast<int>(i), day, kAll), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(base_, now_, day, true, store::kCallsKind), 1);
  }
  void WriteItems(const std::vector<std::string>& texts) {
    store::DayBlocks day;
    store::ClearDayRecord(day, store::kDayListKind);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      store::CalItem item;
      store::InitCalItem(item);
      item.text1 = texts[i];
      ASSERT_EQ(store::PutCalItem(item, static_cast<int>(i), day, kAll, true), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(base_, now_, day, true, store::kDayListKind), 1);
  }
  // Reads the pane's own blocks rather than the file, so a change is seen whether or not it has
  // been saved.
  static std::string CallText(int slot) {
    store::CallSlotRecord call;
    store::ReadSlotRecord(call, slot, CallPaneDay(), kAll);
    return call.text1;
  }
  static std::string ItemText(int slot) {
    store::CalItem item;
    store::GetCalItem(item, slot, DayListPaneDay(), kAll);
    return item.text1;
  }
  // To-do rows run on through lists of 96 slots: row 98 is list 98 / 96 = 1, slot 98 % 96 = 2.
  static std::string ToDoText(int row) {
    store::CalItem item;
    store::GetCalItem(item, row % 96, ToDoPaneLists()[static_cast<std::size_t>(row / 96)], kAll);
    return item.text1;
  }
  // The end row is not included: 0, 2 selects rows 0 and 1. Rows count from the first visible one,
  // which matters once a pane is scrolled. There is one selection for all panes, so selecting in
  // one replaces that of another.
  static void Select(HWND pane, int from, int to) {
    CurrentPaneSelection() = PaneSelection{pane, static_cast<std::int16_t>(from), static_cast<std::int16_t>(to), 1};
  }
  static void FocusEditorOf(HWND pane) { SetFocus(reinterpret_cast<HWND>(PaneGetValue(pane, kSelEditor))); }
  LRESULT Command(UINT id) { return SendMessageA(calendar_, WM_COMMAND, id, 0); }
};

TEST_F(PanesRowClipboard, RowsCutInTheCallsPanePasteIntoTheToDoPaneAndBothUndo) {
  WriteCalls({"Ann", "Bob", "Cy"});
  ASSERT_TRUE(MakeCalendar());
  HWND calls = Pane(store::kCallsKind), todo = Pane(store::kToDoKind);
  ASSERT_TRUE(calls && todo);
  Select(calls, 0, 2);
  EXPECT_EQ(Command(kCmdCutRows), 1);
  // Cy moves up from row 2 to row 0 when Ann and Bob go.
  EXPECT_EQ(CallText(0), "Cy") << "the two rows left the calls pane";
  EXPECT_EQ(Cal().paneUndoState, 0x7000u);
  EXPECT_TRUE(IsClipboardFormatAvailable(CalTodoClipboardFormat()));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));

  // Another program reads the rows as text and as to-dos.
  const QString text = QGuiApplication::clipboard()->text();
  // The text form has the pane's title first, then one line a row with tabs between the columns.
  // Neither call has a label, so each line ends with a tab.
  EXPECT_EQ(text, QString("Calls\r\nAnn\t\t...\t...\t\r\nBob\t\t...\t...\t\r\n"));
  const QByteArray ics = QGuiApplication::clipboard()->mimeData()->data("text/calendar");
  const vobj::VParseResult parsed = vobj::ParseVObjects(ics.toStdString());
  ASSERT_EQ(parsed.objects.size(), 1u);
  // One child for each of the two rows cut.
  ASSERT_EQ(parsed.objects[0].children.size(), 2u);
  EXPECT_EQ(parsed.objects[0].children[1].name, "VTODO");

  FocusEditorOf(todo);
  EXPECT_EQ(Command(kCmdPasteRows), 1);
  EXPECT_EQ(ToDoText(0), "Ann");
  EXPECT_EQ(ToDoText(1), "Bob");
  EXPECT_EQ(Cal().paneUndoState, 0x8000u);
  EXPECT_EQ(CalendarClipRecord().targetKind, store::kToDoKind);

  // The paste is undone before the cut, newest first. The code in wParam matches the undo state
  // that the operation left: 0x8000 for the paste, 0x7000 for the cut.
  EXPECT_EQ(SendMessageA(todo, WM_UNDO, 0x8000, reinterpret_cast<LPARAM>(&CalendarClipRecord())), 1);
  EXPECT_EQ(ToDoText(0), "");
  EXPECT_EQ(SendMessageA(calls, WM_UNDO, 0x7000, reinterpret_cast<LPARAM>(&CalendarClipRecord())), 1);
  EXPECT_EQ(CallText(0), "Ann");
  EXPECT_EQ(CallText(2), "Cy");
  EXPECT_EQ(SendMessageA(calls, WM_UNDO, 0x7000, 0), 0) << "undone once";
}

TEST_F(PanesRowClipboard, CopiedCallsCarryTheirWholeLabelInTheTextForm) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kCallsKind);
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "Ann";
  call.words[5] = 1;  // the first label after the empty choice
  ASSERT_EQ(store::WriteSlotRecord(call, 0, day, kAll), 1);
  call.text1 = "Bob";
  call.words[5] = 0;  // the empty choice: no label
  ASSERT_EQ(store::WriteSlotRecord(call, 1, day, kAll), 1);
  ASSERT_EQ(store::WriteDayRecord(base_, now_, day, true, store::kCallsKind), 1);
  ASSERT_TRUE(MakeCalendar());
  // The label is added after the calendar is made but before the copy, which turns the number
  // stored in the call into this text.
  ASSERT_EQ(panes::AddPickListEntry("Call back soon", panes::kCallLabelList), 2);
  int index = -1;
  bool deleted = false;
  ASSERT_EQ(panes::FindPickListText("Call back soon", &index, &deleted, panes::kCallLabelList), 3);
  // Ties the stored number to the list: index 0 is the empty choice, so this entry answers to the
  // 1 in words[5].
  ASSERT_EQ(index, 1);
  Select(Pane(store::kCallsKind), 0, 2);
  EXPECT_EQ(Command(kCmdCopyRows), 1);
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QString("Calls\r\nAnn\t\t...\t...\tCall back soon\r\nBob\t\t...\t...\t\r\n"));
}

TEST_F(PanesRowClipboard, ThreeRowsPastedOntoFiveReplaceThemAndFiveOntoThreeAskForRoom) {
  WriteCalls({"c1", "c2", "c3", "c4", "c5"});
  WriteItems({"A", "B", "C", "D", "E", "F", "G"});
  ASSERT_TRUE(MakeCalendar());
  HWND calls = Pane(store::kCallsKind), list = Pane(store::kDayListKind);
  Select(calls, 0, 3);
  EXPECT_EQ(Command(kCmdCopyRows), 1);
  EXPECT_EQ(CallText(0), "c1") << "a copy leaves the rows";
  // Focus and selection now move to the day list; the copied rows are already on the clipboard and
  // no longer depend on the selection.
  FocusEditorOf(list);
  Select(list, 1, 6);  // B .. F
  EXPECT_EQ(Command(kCmdPasteRows), 1);
  std::vector<std::string> got;
  for (int s = 0; s < 6; ++s) got.push_back(ItemText(s));
  // Seven items less the five replaced plus three pasted leaves five, so G moves up from slot 6 to
  // slot 4.
  EXPECT_EQ(got, (std::vector<std::string>{"A", "c1", "c2", "c3", "G", ""}));

  Select(calls, 0, 5);
  EXPECT_EQ(Command(kCmdCopyRows), 1);
  FocusEditorOf(list);
  Select(list, 1, 4);  // c1 .. c3
  EXPECT_EQ(Command(kCmdPasteRows), 1);
  got.clear();
  for (int s = 0; s < 8; ++s) got.push_back(ItemText(s));
  // Five rows onto three need two more, so G is pushed down from slot 4 to slot 6 and nothing is
  // overwritten.
  EXPECT_EQ(got, (std::vector<std::string>{"A", "c1", "c2", "c3", "c4", "c5", "G", ""}));
}

TEST_F(PanesRowClipboard, AnotherProgramTakingTheClipboardStopsTheRendering) {
  WriteCalls({"Ann"});
  ASSERT_TRUE(MakeCalendar());
  Select(Pane(store::kCallsKind), 0, 1);
  EXPECT_EQ(Command(kCmdCopyRows), 1);
  EXPECT_EQ(CalendarClipRecord().sourceKind, store::kCallsKind);
  QGuiApplication::clipboard()->setText("from elsewhere");
  // Losing the clipboard resets the record's source kind to 0. Rendering from it then gives 0, so
  // late rendering can't replace the other program's text.
  EXPECT_EQ(CalendarClipRecord().sourceKind, 0);
  std::string text;
  EXPECT_EQ(RenderPaneClipboardText(text, CalendarClipRecord()), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("from elsewhere"));
}

TEST_F(PanesRowClipboard, ADamagedRecordOnTheClipboardIsRefusedWithABeep) {
  WriteItems({"A", "B"});
  ASSERT_TRUE(MakeCalendar());
  HWND list = Pane(store::kDayListKind);
  cal::PaneClipRecord bad;
  bad.path = "/x";
  bad.sourceKind = store::kCallsKind;
  bad.count = 1;
  std::vector<std::uint8_t> bytes = cal::EncodePaneClipRecord(bad);
  // The byte is changed after encoding, so the paste's own check of the row count has to catch it;
  // 96 is the most a day has.
  bytes[282] = 97;  // more rows than a day holds
  ASSERT_TRUE(OpenClipboard(main_));
  ASSERT_TRUE(EmptyClipboard());
  // SetClipboardData needs a movable block. Once it succeeds the clipboard owns the memory, which
  // is why the test doesn't free it.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  SetClipboardData(CalTodoClipboardFormat(), block);
  CloseClipboard();
  FocusEditorOf(list);
  // Earlier beeps may already be counted, so the check is for one more than before.
  const int beeps = hv::test::BeepCount();
  EXPECT_EQ(Command(kCmdPasteRows), 0);
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  EXPECT_EQ(ItemText(0), "A");
  EXPECT_EQ(ItemText(1), "B");
}

TEST_F(PanesRowClipboard, DeletedRowsComeBackWithUndo) {
  WriteItems({"A", "B", "C"});
  ASSERT_TRUE(MakeCalendar());
  HWND list = Pane(store::kDayListKind);
  Select(list, 0, 2);
  // The key goes straight to the pane window, without the calendar's command path that cut and
  // paste use.
  SendMessageA(list, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(ItemText(0), "C");
  EXPECT_EQ(Cal().paneUndoState, 0x6000u);
  // The pane must also report itself modified, since the deletion changed its day.
  EXPECT_NE(SendMessageA(list, WM_COMMAND, kCmdQueryModified, 0), 0);
  EXPECT_EQ(SendMessageA(list, WM_UNDO, 0x6000, 0), 1);
  EXPECT_EQ(ItemText(0), "A");
  EXPECT_EQ(ItemText(2), "C");
}

TEST_F(PanesRowClipboard, BlankRowsGoInAtTheRecordsFirstRowAndUndoTakesThemOut) {
  WriteItems({"A", "B", "C"});
  ASSERT_TRUE(MakeCalendar());
  HWND list = Pane(store::kDayListKind);
  cal::PaneClipRecord record;
  // Here the record only says where the blank rows go: which kind of pane, the first row and how
  // many. It carries no rows and doesn't touch the clipboard.
  record.targetKind = store::kDayListKind;
  record.firstRow = 1;
  record.count = 2;
  EXPECT_EQ(SendMessageA(list, WM_COMMAND, kCmdInsertBlankRows, reinterpret_cast<LPARAM>(&record)), 1);
  std::vector<std::string> got;
  for (int s = 0; s < 5; ++s) got.push_back(ItemText(s));
  // Rows 1 and 2 become blank, and B moves from row 1 to row 3.
  EXPECT_EQ(got, (std::vector<std::string>{"A", "", "", "B", "C"}));
  EXPECT_EQ(Cal().paneUndoState, 0xA000u);
  EXPECT_EQ(SendMessageA(list, WM_UNDO, 0xA000, 0), 1);
  EXPECT_EQ(ItemText(1), "B");
  // The same record with another target kind must be turned down, even though it is sent to the
  // same window.
  record.targetKind = store::kCallsKind;
  EXPECT_EQ(SendMessageA(list, WM_COMMAND, kCmdInsertBlankRows, reinterpret_cast<LPARAM>(&record)), 0)
      << "a record for another pane";
}

TEST_F(PanesRowClipboard, RowsDraggedFromTheCallsPaneToTheDayListMoveAndBothSidesUndo) {
  WriteCalls({"Ann", "Bob", "Cy"});
  WriteItems({"A"});
  ASSERT_TRUE(MakeCalendar());
  HWND calls = Pane(store::kCallsKind), list = Pane(store::kDayListKind);
  // The panes are placed side by side, 20 to 320 and 400 to 700 across, so that the drop point
  // lies in the day list alone.
  MoveWindow(list, 20, 140, 300, 400, TRUE);
  MoveWindow(calls, 400, 140, 300, 400, TRUE);
  ShowWindow(list, SW_SHOW);
  ShowWindow(calls, SW_SHOW);
  hv::test::PumpUntilIdle();
  // The selection runs backwards, from 2 to 0, as after dragging upwards, and must still mean rows
  // 0 and 1.
  CurrentPaneSelection() = PaneSelection{calls, 2, 0, 1};  // Ann and Bob
  // The point lies five pixels into row 1 of the list, so the dropped rows go in after A.
  POINT at{60, static_cast<int>(PaneGetValue(list, kSelRowsTop)) + 1 * CalendarRowHeight() + 5};
  // The drop takes its point in the coordinates of the pane the rows come from, though it lies
  // over the other pane.
  MapClientPoint(list, calls, &at);
  EXPECT_EQ(DropDraggedRows(calls, at.x, at.y, nullptr), 1);
  EXPECT_EQ(CallText(0), "Cy");
  EXPECT_EQ(ItemText(0), "A");
  EXPECT_EQ(ItemText(1), "Ann");
  EXPECT_EQ(ItemText(2), "Bob");
  // A move changes two panes, and each undoes its own half with the same code 0x9000.
  EXPECT_EQ(SendMessageA(list, WM_UNDO, 0x9000, 0), 1);
  EXPECT_EQ(SendMessageA(calls, WM_UNDO, 0x9000, 0), 1);
  EXPECT_EQ(ItemText(1), "");
  EXPECT_EQ(CallText(0), "Ann");
}

TEST_F(PanesRowClipboard, PastedRowsPushTextOffTheDayOnlyWhenTheUserAgrees) {
  std::vector<std::string> full;
  // All 96 slots are filled, so one more row can find room only by pushing out the last.
  for (int s = 0; s < 96; ++s) full.push_back("i" + std::to_string(s));
  WriteItems(full);
  WriteCalls({"Ann"});
  ASSERT_TRUE(MakeCalendar());
  HWND list = Pane(store::kDayListKind);
  const std::string last = ItemText(95);
  Select(Pane(store::kCallsKind), 0, 1);
  EXPECT_EQ(Command(kCmdCopyRows), 1);
  FocusEditorOf(list);
  // The answer is queued before the paste because the question comes up while the command runs.
  hv::test::ScriptMessageBox(IDCANCEL);
  Command(kCmdPasteRows);
  EXPECT_EQ(ItemText(95), last) << "refused: nothing lost";
  int ann = 0;
  for (int s = 0; s < 96; ++s) ann += ItemText(s) == "Ann";
  EXPECT_EQ(ann, 0);
  FocusEditorOf(list);
  hv::test::ScriptMessageBox(IDOK);
  Command(kCmdPasteRows);
  // The counter goes on from the first pass, which had to leave it at 0, so 1 means that only the
  // agreed paste added the row.
  for (int s = 0; s < 96; ++s) ann += ItemText(s) == "Ann";
  EXPECT_EQ(ann, 1);
  bool lastKept = false;
  // Every slot is searched, since the old last text could have been moved instead of dropped.
  for (int s = 0; s < 96; ++s) lastKept = lastKept || ItemText(s) == last;
  EXPECT_FALSE(lastKept) << "the row at the day's end was given up after the question";
}

TEST_F(PanesRowClipboard, TheRepeatDialogOpensForACallAndACancelKeepsTheRow) {
  WriteCalls({"Weekly call"});
  ASSERT_TRUE(MakeCalendar());
  HWND calls = Pane(store::kCallsKind);
  Select(calls, 0, 1);
  bool shown = false;
  caltest::WithDialog(
      [&](HWND dialog) {
        // Without this flag the test would pass even if no dialog came up, because the row would
        // be unchanged anyway.
        shown = true;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { SendMessageA(calls, WM_COMMAND, 13084, 0); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(CallText(0), "Weekly call");
}

TEST_F(PanesRowClipboard, TheEntryDialogsRepeatButtonHandsTheCallItHoldsToTheRepeatDialog) {
  ASSERT_TRUE(MakeCalendar());
  // The call is not written to the store or a pane, so the repeat dialog can only get its text and
  // done mark from the entry dialog.
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = "Weekly call";
  // The done flag shares words[5] with the label number, so it is added with OR and not assigned.
  call.words[5] |= store::kCallDoneFlag;
  std::uint32_t defaults = 0x80808080u;
  bool doneTicked = false;
  int has = -1;
  std::string seen;
  DWORD flags = 0;
  caltest::WithDialog(
      [&](HWND entry) {
        // The repeat dialog opens on top of the entry dialog, so its handler is nested. The
        // pending entry is asked for while both are open.
        caltest::WithDialog(
            [&](HWND repeat) {
              doneTicked = IsDlgButtonChecked(repeat, 1600) == BST_CHECKED;
              has = PaneCurrentEntry(store::kCallsKind, seen, &flags, nullptr);
              SendMessageA(repeat, WM_COMMAND, IDCANCEL, 0);
            },
            [&] { SendMessageA(entry, WM_COMMAND, 1012, 0); });
      },
      [&] { RunCallEntryDialog(Pane(store::kCallsKind), call, Cal().currentDate, defaults); });
  EXPECT_EQ(has, 1);
  EXPECT_EQ(seen, "Weekly call");
  EXPECT_NE(flags & store::kCallDoneFlag, 0u);
  EXPECT_TRUE(doneTicked) << "the repeat dialog starts from the call's done mark";
  // No entry of the other kinds waits for it.
  std::string none = "x";
  // The text starts as "x" so that the check sees it being cleared, not merely left empty.
  EXPECT_EQ(PaneCurrentEntry(store::kDayListKind, none, &flags, nullptr), 0);
  EXPECT_TRUE(none.empty());
}

TEST_F(PanesRowClipboard, ToDoRowsCutAcrossTwoListsGoThroughTheJournalAndUndoBringsBothBack) {
  for (int list = 0; list < 2; ++list) {
    store::DayBlocks day;
    store::ClearDayRecord(day, store::kToDoKind);
    for (int slot : {94, 95, 0, 1, 2}) {
      // List 0 takes slots 94 and 95, list 1 takes 0, 1 and 2. Named by overall row, the texts are
      // r94 to r98: list 1, slot 2 gives 96 + 2 = 98.
      if ((list == 0) != (slot >= 94)) continue;
      store::CalItem item;
      store::InitCalItem(item);
      item.text1 = "r" + std::to_string(list * 96 + slot);
      ASSERT_EQ(store::PutCalItem(item, slot, day, kAll, true), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(base_, store::ToDoKey(110, list), day, true, store::kToDoKind), 1);
  }
  ASSERT_TRUE(MakeCalendar());
  HWND todo = Pane(store::kToDoKind);
  PaneScrollTo(todo, 90);
  // The scroll may not stop exactly at row 90, so the first visible row is read back and taken off
  // the row numbers to be selected.
  const int f = static_cast<int>(PaneGetValue(todo, kSelFirstVisible));
  Select(todo, 95 - f, 98 - f);  // rows 95, 96, 97
  EXPECT_EQ(Command(kCmdCutRows), 1);
  EXPECT_EQ(ToDoText(94), "r94");
  // Three rows are gone, so r98 moves from row 98 to row 95, from the second list into the last
  // slot of the first.
  EXPECT_EQ(ToDoText(95), "r98") << "the row after the cut moved up across the list boundary";
  std::int32_t length = 0;
  // The second list is the one asked about, because a cut that crosses the boundary has to record
  // that list's change as well.
  store::GetPendingDayEntry(base_, store::ToDoKey(110, 1), length, store::kToDoKind);
  EXPECT_GT(length, 0) << "written through the journal at once";
  const QString text = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(text.startsWith("To-do list\r\nr95\t")) << text.toStdString();
  // One undo must restore both lists: r95 goes back to the end of the first, r96 and r98 to the
  // second.
  EXPECT_EQ(SendMessageA(todo, WM_UNDO, 0x7000, 0), 1);
  EXPECT_EQ(ToDoText(95), "r95");
  EXPECT_EQ(ToDoText(96), "r96");
  EXPECT_EQ(ToDoText(98), "r98");
}

}  // namespace
