// The panes' shared helpers: text pairs, entry dialogs, radio groups, the row menu's states, the
// calendar's fonts and labels, the schedule's room check on a drop, and the day view's commands.
#include "tests/calendar/CalendarTestSupport.h"

#include <algorithm>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarViews.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneDrawing.h"
#include "calendar/PaneHelpers.h"
#include "calendar/PaneHost.h"
#include "calendar/PaneSelection.h"
#include "calendar/PaneServices.h"
#include "engine/SlotEngine.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/CalendarText.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/PaneNeighbours.h"
#include "frame/ViewIds.h"
#include "cardfile/CardUndo.h"
#include "notes/ui/NotesView.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace {

using namespace caltest;

TEST(CalendarPaneHelpers, ATextPairIsTwoZeroFilledBlocks) {
  TextBlock a, b;
  ASSERT_EQ(AllocTextPair(a, b), 1);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(std::all_of(a.get(), a.get() + kTextBlockSize, [](char c) { return c == 0; }));
  EXPECT_TRUE(std::all_of(b.get(), b.get() + kTextBlockSize, [](char c) { return c == 0; }));
  // The full blocks are read before this call because FreeTextPair takes both handles by reference
  // and leaves them empty.
  FreeTextPair(a, b);
  EXPECT_FALSE(a || b);
}

class CalendarPaneHelpersWindow : public CalendarTest {};

// Zero means the item can be chosen. GetMenuState answers -1 for an id the menu lacks, and the
// mask turns that into a nonzero state, so an expectation of zero also shows that the item exists.
UINT StateOf(HMENU menu, UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED); }

// A label of 64 characters or more is cut to 63. The buffer starts zeroed, so a missing id gives
// an empty string.
std::string LabelOf(HMENU menu, UINT id) {
  char text[64] = {};
  GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

// All three calls work on the same popup, so PrepareRowMenu has to enable items as well as grey
// them. Item 2102 is greyed by the first call, enabled by the second and greyed again by the
// third; an item that was merely left alone would keep the state of the row before.
TEST_F(CalendarPaneHelpersWindow, TheRowMenuGreysWhatTheRowAndThePaneCannotDo) {
  ASSERT_TRUE(MakeCalendar());
  HMENU popup = GetSubMenu(Cal().rowMenu, 0);
  ASSERT_TRUE(popup) << "the calendar loads the row menu";
  // A schedule row on one of the engine's own events: no cut, copy or paste; no done mark.
  CurrentPaneSelection() = PaneSelection{Pane(13001), 3, 2, 1};
  // The three flags can be read from the calls here: an event of the engine's own, a row with
  // something in it, and a row marked done.
  PrepareRowMenu(popup, Pane(13001), true, true, false);
  for (UINT id : {2102u, 2103u, 2104u, 2115u, 2105u}) EXPECT_NE(StateOf(popup, id), 0u) << id;
  for (UINT id : {2108u, 2109u, 2111u}) EXPECT_EQ(StateOf(popup, id), 0u) << id;
  // A done to-do row: no move, no entry dialog; the done item offers to undo the mark.
  CurrentPaneSelection() = PaneSelection{Pane(13004), 3, 2, 1};
  PrepareRowMenu(popup, Pane(13004), false, true, true);
  for (UINT id : {2109u, 2111u}) EXPECT_NE(StateOf(popup, id), 0u) << id;
  // Item 2115 stays enabled on a done row because it now removes the mark, which the next line
  // checks through its changed label.
  for (UINT id : {2102u, 2103u, 2108u, 2115u}) EXPECT_EQ(StateOf(popup, id), 0u) << id;
  EXPECT_EQ(LabelOf(popup, 2115), cal::CalendarText(RID_STRING(13451)));
  // An empty calls row: nothing to cut, delete or mark.
  CurrentPaneSelection() = PaneSelection{Pane(13002), 3, 2, 1};
  PrepareRowMenu(popup, Pane(13002), false, false, false);
  for (UINT id : {2102u, 2103u, 2108u, 2109u, 2115u, 2111u}) EXPECT_NE(StateOf(popup, id), 0u) << id;
  // Item 2105 needs nothing in the row, so it stays enabled on an empty one, although the schedule
  // row above had it greyed.
  EXPECT_EQ(StateOf(popup, 2105), 0u);
}

// With the selection reset to empty, the menu has to build one from the pane's current value. That
// value packs 4 in the low word and 1 in the high word, and the result is anchor 4 with moving end
// 5, so the end lies one past the selected row.
TEST_F(CalendarPaneHelpersWindow, ARightClickMenuWithoutASelectionSelectsTheCurrentRowAndTellsTheMainWindow) {
  ASSERT_TRUE(MakeCalendar());
  CurrentPaneSelection() = PaneSelection{};
  PaneSetValue(Pane(13002), MAKELONG(4, 1), kSelCurrent);
  // The choice is scripted before the menu opens, so ShowRowContextMenu gets its answer without a
  // user.
  hv::test::ScriptPopupMenu(2108);
  ShowRowContextMenu(Pane(13002), 30, 60, 0, true, false);
  EXPECT_EQ(CurrentPaneSelection().pane, Pane(13002));
  EXPECT_EQ(CurrentPaneSelection().anchor, 4);
  EXPECT_EQ(CurrentPaneSelection().movingEnd, 5);
}

// Stands in for an entry dialog that changes the undo state and is then cancelled. The cancel is
// posted rather than sent, so it is handled after WM_INITDIALOG has returned. Any WM_COMMAND ends
// the dialog with result 0.
INT_PTR CALLBACK TypingThenCancel(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    Cal().paneUndoState = 0x1000;  // what typing in the dialog's owner pane would have noted
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

// The state is 0x6000 before the dialog, the procedure sets 0x1000 while it is open, and 0x6000
// must be back once the result is 0. The restored value is therefore the one from before the
// dialog opened, not a cleared state.
TEST_F(CalendarPaneHelpersWindow, ACancelledEntryDialogLeavesTheUndoStateAsItWas) {
  ASSERT_TRUE(MakeCalendar());
  Cal().paneUndoState = 0x6000;
  EXPECT_EQ(RunEntryDialog(calendar_, TypingThenCancel, 212, 0), 0);
  EXPECT_EQ(Cal().paneUndoState, 0x6000u);
  // A missing procedure gives the same 0 as a cancel, so a caller cannot tell the two apart by the
  // result.
  EXPECT_EQ(RunEntryDialog(calendar_, nullptr, 212, 0), 0) << "no procedure, no dialog";
}

TEST_F(CalendarPaneHelpersWindow, TheFirstCheckedButtonOfARangeIsFound) {
  ASSERT_TRUE(MakeCalendar());
  WithDialog(
      [](HWND dialog) {
        CheckDlgButton(dialog, 1703, BST_UNCHECKED);
        CheckDlgButton(dialog, 1705, BST_CHECKED);
        // Both ends of the range count: 1705 is the last id and is still found. Button 1704 is not
        // set here, so the result also relies on the dialog opening with it unchecked. Zero stands
        // for no checked button.
        EXPECT_EQ(FirstButtonOn(dialog, 1703, 1705), 1705);
        CheckDlgButton(dialog, 1705, BST_UNCHECKED);
        EXPECT_EQ(FirstButtonOn(dialog, 1703, 1705), 0);
        // RunGoToDateDialog is modal and this callback runs while it is open, so the test goes on
        // only after the dialog is closed here.
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      },
      [&] { RunGoToDateDialog(calendar_, Cal().currentDate); });
}

TEST_F(CalendarPaneHelpersWindow, AFaceNamedInWinIniReplacesTheCalendarsFace) {
  const std::string face = cal::CalendarText(RID_STRING(13804));
  EXPECT_EQ(CalendarFaceName(RID_STRING(13804)), face);
  // The section name comes from string 13761, the key is the calendar's own face name and the
  // value is the replacement. Without an entry under that key, CalendarFaceName answers the face
  // itself, as the line above checks.
  ASSERT_TRUE(WriteProfileStringA(cal::CalendarText(RID_STRING(13761)).c_str(), face.c_str(), "DejaVu Serif"));
  EXPECT_EQ(CalendarFaceName(RID_STRING(13804)), "DejaVu Serif");
  HDC screen = GetDC(nullptr);
  HFONT font = CreateProfileFont(screen, RID_STRING(13804), 10, FW_BOLD, FALSE);
  ASSERT_TRUE(font);
  LOGFONTA lf{};
  GetObjectA(font, sizeof lf, &lf);
  EXPECT_STREQ(lf.lfFaceName, "DejaVu Serif");
  // A negative height asks for a character height rather than a cell height. Adding 36, half of
  // 72, rounds points to the nearest pixel: at 96 dots per inch, 10 points give (960 + 36) / 72 =
  // 13, so the height is -13.
  EXPECT_EQ(lf.lfHeight, -(10 * GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  // A label drawn with it answers its height and leaves the text colour as the window's.
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 40);
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  RECT r{0, 0, 200, 40};
  FillRect(memory, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const DWORD packed = DrawLabelText(memory, &r, "May 2010", font, DT_SINGLELINE | DT_CENTER | DT_VCENTER, RGB(255, 0, 0));
  EXPECT_GT(LOWORD(packed), 5);
  EXPECT_EQ(GetTextColor(memory), GetSysColor(COLOR_WINDOWTEXT));
  const QImage image = hv::test::GrabDc(memory);
  bool red = false;
  // White paper also has a red part above 200, so the green part decides. Smoothed glyph edges
  // blend towards white and raise green, which leaves the well covered pixels of the letters to
  // pass the limit of 80.
  for (int y = 0; y < image.height() && !red; ++y)
    for (int x = 0; x < image.width() && !red; ++x) red = qRed(image.pixel(x, y)) > 200 && qGreen(image.pixel(x, y)) < 80;
  EXPECT_TRUE(red) << "the label is drawn in its colour";
  // The bitmap has to leave the context before it is deleted, because GDI does not delete a bitmap
  // that is still selected.
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  // A null value removes the key, so later tests get the calendar's own face again.
  WriteProfileStringA(cal::CalendarText(RID_STRING(13761)).c_str(), face.c_str(), nullptr);
}

TEST_F(CalendarPaneHelpersWindow, TheDayViewsOpenAndDoneCommandsGoToThePaneOfTheSelection) {
  ASSERT_TRUE(MakeCalendar());
  CurrentPaneSelection() = PaneSelection{Pane(13003), 3, 2, 1};
  Calls().clear();
  // The answer 1 says the command was taken. The pane comes from the selection, here 13003, and
  // not from the focus.
  EXPECT_EQ(TranslateDayCommand(2115, 0), 1);
  EXPECT_EQ(CallNames({}, {2115}), std::vector<std::string>{"13003 cmd:2115"});
  EXPECT_FALSE(CurrentPaneSelection().active) << "the selection is cleared afterwards";
  // Without a selection the pane whose editor has the focus is meant.
  SetFocus(reinterpret_cast<HWND>(PaneGetValue(Pane(13002), kSelEditor)));
  Calls().clear();
  EXPECT_EQ(TranslateDayCommand(2110, 0), 1);
  // The filter lets 2115 through and nothing else, so the empty list shows that 2110 was taken
  // without being passed to a pane as 2115.
  EXPECT_EQ(CallNames({}, {2115}), std::vector<std::string>{}) << "2110 is the calendar's open command";
  EXPECT_EQ(TranslateDayCommand(2003, 0), 0);
  EXPECT_EQ(TranslateDayCommand(2114, 0), 0);
}

TEST_F(CalendarPaneHelpersWindow, ANewCallOrItemFollowsASavedDayAndThePaneReadsItsDayInOrder) {
  ASSERT_TRUE(MakeCalendar());
  constexpr UINT kNewEntry = 0x7F00;  // stands for the entry dialog in the list of calls
  // The hook writes the two entry services into the same list as the panes' calls, which makes
  // their order comparable. Other services get back the answer they were called with, so they
  // behave as if no hook looked at them.
  frame::Neighbours().serviceCall = [](const char* service, LPARAM, int answer) {
    const std::string name = service;
    if (name == "NewCallForDate" || name == "NewDayListItemForDate") {
      Calls().push_back(PaneCall{name == "NewCallForDate" ? 13002 : 13003, kNewEntry, 0, 0});
      return 1;
    }
    return answer;
  };
  for (const auto& [command, kind] : {std::pair{2503u, 13002}, std::pair{2504u, 13003}}) {
    Calls().clear();
    EXPECT_EQ(TranslateDayCommand(command, 0), 1);
    const std::string k = std::to_string(kind);
    // The order matters: the pane saves its day, the entry is made, then the pane reloads.
    // Reloading before the entry would miss it, and making the entry before the save would let the
    // pane's older copy overwrite it.
    EXPECT_EQ(CallNames({kNewEntry, CalMsgSaveReload}, {kCmdSavePaneDay}),
              (std::vector<std::string>{k + " cmd:13054", k + " " + std::to_string(kNewEntry), k + " 1426"}))
        << command;
    // A pane that could not save its own changes would later write them over the new entry.
    Answers().save[kind] = 0;
    Calls().clear();
    // The result is still 1 although the refused save stopped the chain after its first step. So 1
    // means that the command was handled, not that an entry was made.
    EXPECT_EQ(TranslateDayCommand(command, 0), 1);
    EXPECT_EQ(CallNames({kNewEntry, CalMsgSaveReload}, {kCmdSavePaneDay}), std::vector<std::string>{k + " cmd:13054"})
        << command;
    // The refusal is taken back so that it lasts no longer than this pass of the loop.
    Answers().save.erase(kind);
  }
  // The service table is shared by the whole process, so a hook left in it would reach later
  // tests.
  frame::ResetNeighbourServices();
}

// RecordPaneUndo picks its target by currentView, so the test changes the view between calls and
// watches both records. Each step also checks that the record of the other view keeps its value:
// the card record stays at kUndoPaneDelete while the notepad's kind goes from 1 to 0x4000.
TEST_F(CalendarPaneHelpersWindow, APaneActionBesideTheCardBookOrTheNotepadIsNotedInTheirUndo) {
  card::CardUndoRecord& cards = card::CurrentUndoRecord(card::OpenCardfile());
  card::ClearUndoRecord(cards);
  frame::Frame().currentView = frame::kCardListView;
  frame::RecordPaneUndo(2108);
  EXPECT_EQ(cards.kind, card::kUndoPaneDelete);
  frame::Frame().currentView = frame::kNotepadView;
  notes::TheNotes().changeKind = 1;  // typing the notepad could undo
  frame::RecordPaneUndo(2105);
  EXPECT_EQ(notes::TheNotes().changeKind, 0x4000) << "the notepad's typing undo is given up";
  frame::RecordPaneUndo(2103);  // a copy changes nothing
  EXPECT_EQ(notes::TheNotes().changeKind, 0x4000);
  EXPECT_EQ(cards.kind, card::kUndoPaneDelete);
  // In the calendar's own views the calendar keeps its undo.
  frame::Frame().currentView = frame::kDayView;
  frame::RecordPaneUndo(2102);
  EXPECT_EQ(cards.kind, card::kUndoPaneDelete);
  EXPECT_EQ(notes::TheNotes().changeKind, 0x4000);
  // The undo records and the current view are global, so they are put back to their empty values
  // for the tests that follow.
  notes::TheNotes().changeKind = 0;
  card::ClearUndoRecord(cards);
  frame::Frame().currentView = 0;
}

int g_roomAsked = 0;
// A drop check that refuses every drop by answering 0. It is a plain function without captured
// state, so the count of its calls sits in a global.
int NoRoom(HWND, int) {
  ++g_roomAsked;
  return 0;
}

class CalendarScheduleDrop : public CalendarTest {};

TEST_F(CalendarScheduleDrop, RowsDroppedOnAScheduleWithoutRoomShowTheMessageAndNothingIsCut) {
  ASSERT_TRUE(MakeCalendar());
  // The two panes not used here are shrunk to nothing so that the drop point cannot fall on them.
  // The calls and the schedule then stand side by side, from x 20 to 320 and from 400 to 700.
  MoveWindow(Pane(13003), 0, 0, 0, 0, TRUE);
  MoveWindow(Pane(13004), 0, 0, 0, 0, TRUE);
  MoveWindow(Pane(13002), 20, 140, 300, 400, TRUE);
  MoveWindow(Pane(13001), 400, 140, 300, 400, TRUE);
  hv::test::PumpUntilIdle();
  SetScheduleDropCheck(NoRoom);
  g_roomAsked = 0;
  Calls().clear();
  hv::test::ClearMessageBoxes();
  hv::test::ScriptMessageBox(IDOK);
  HWND calls = Pane(13002), schedule = Pane(13001);
  CurrentPaneSelection() = PaneSelection{calls, 2, 0, 1};
  POINT at{60, static_cast<int>(PaneGetValue(schedule, kSelRowsTop)) + 4 * CalendarRowHeight() + 5};
  // DropDraggedRows expects the point in the coordinates of the pane the drag began in. With left
  // edges at 400 and 20, x 60 in the schedule becomes 440 in the calls pane.
  MapClientPoint(schedule, calls, &at);
  EXPECT_EQ(DropDraggedRows(calls, at.x, at.y, nullptr), 0);
  EXPECT_EQ(g_roomAsked, 1);
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  // The room check has to come before any cut. If the rows were cut first, a refusal would lose
  // them, since no insert follows.
  EXPECT_EQ(CallNames({}, {kCmdCutForDrop, kCmdInsertDrop}), std::vector<std::string>{}) << "nothing cut";
  // In the schedule itself a line without room clears the selection.
  hv::test::ScriptMessageBox(IDOK);
  CurrentPaneSelection() = PaneSelection{schedule, 1, 0, 1};
  POINT own{60, static_cast<int>(PaneGetValue(schedule, kSelRowsTop)) + 6 * CalendarRowHeight() + 5};
  EXPECT_EQ(DropDraggedRows(schedule, own.x, own.y, nullptr), 0);
  // The message boxes were not cleared since the first drop, so the count of 2 means one more for
  // this drop.
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 2u);
  EXPECT_FALSE(CurrentPaneSelection().active);
  // The check is a shared hook, and null takes the refusing one out again.
  SetScheduleDropCheck(nullptr);
}

TEST_F(CalendarPaneHelpersWindow, AButtonFaceIsFilledAndRaised) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  HGDIOBJ old = SelectObject(memory, bitmap);
  frame::DrawButtonFace(memory, RECT{0, 0, 20, 20});
  const QImage image = hv::test::GrabDc(memory);
  // GetSysColor holds red in its lowest byte while the image holds blue there, so the colour is
  // taken apart and rebuilt before comparing. The mask drops the alpha byte.
  EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                                                  GetBValue(GetSysColor(COLOR_BTNFACE))).rgb() & 0xFFFFFF);
  EXPECT_NE(image.pixel(0, 5), image.pixel(19, 5)) << "light left edge, dark right edge";
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(frame::GetNotepadPane(1), nullptr) << "no floating Notepad";
}

}  // namespace

namespace {

// Both passes draw into the same bitmap, so the second has to repaint every edge the first left
// behind. The middles of the top and bottom edges are compared, where no corner blurs the result.
TEST(CalendarPaneDrawing, ARaisedFrameIsLightAboveAndDarkBelowAndAPressedOneTheOtherWay) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 20, 20);
  HGDIOBJ old = SelectObject(memory, bitmap);
  auto brightness = [](QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); };
  for (BOOL raised : {TRUE, FALSE}) {
    Draw3DFrame(memory, RECT{0, 0, 20, 20}, raised, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const QImage image = hv::test::GrabDc(memory);
    const bool topLighter = brightness(image.pixel(10, 0)) > brightness(image.pixel(10, 19));
    EXPECT_EQ(topLighter, raised == TRUE) << raised;
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0xFFFFFFu) << "filled inside";
  }
  DrawLine(nullptr, 0, 0, 5, 5);  // no context: nothing, no fault
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

TEST(CalendarPaneDrawing, APatternBrushWithoutItsBitmapIsAStockBrush) {
  HBRUSH brush = CreatePatternBrushById(7000, 1);
  ASSERT_TRUE(brush);
  // The test accepts any of three stock brushes and does not delete the one it gets, since stock
  // objects belong to the system.
  const bool stock = brush == GetStockObject(DKGRAY_BRUSH) || brush == GetStockObject(GRAY_BRUSH) ||
                     brush == GetStockObject(BLACK_BRUSH);
  EXPECT_TRUE(stock);
}

}  // namespace

namespace {

TEST(CalendarRepeatDialogAccess, TheMarksTheRepeatDialogReadsKeepWhatThePanesSet) {
  SetEditingRepeatedEntry(1);
  EXPECT_EQ(EditingRepeatedEntry(), 1) << "the question's answer reaches the dialog";
  SetEditingRepeatedEntry(0);
  EXPECT_EQ(EditingRepeatedEntry(), 0);
  SetScheduleSelectedSlot(38);
  EXPECT_EQ(ScheduleSelectedSlot(), 38);
  // A slot out of range replaces the stored 38 with -1 instead of leaving the old slot in place.
  SetScheduleSelectedSlot(96);
  EXPECT_EQ(ScheduleSelectedSlot(), -1) << "no slot past the day";
  // The length is a shared setting, so the old value is kept here and written back after the
  // check. The value is set through one accessor and read through another, which shows that both
  // use the same setting.
  const int interval = ScheduleDefaultLength();
  ASSERT_EQ(SetScheduleDefaultLength(45), 1);
  EXPECT_EQ(PaneScheduleDefaultLength(), 45);
  SetScheduleDefaultLength(interval);
  // This is no real window. The made-up handle serves because it is just stored and compared here.
  HWND dialog = reinterpret_cast<HWND>(0x1234);
  SetCalendarOpenDialog(dialog);
  EXPECT_EQ(Cal().openCalendarDialog, dialog) << "the clock sees the dialog";
  SetCalendarOpenDialog(nullptr);
  EXPECT_EQ(Cal().openCalendarDialog, nullptr);
}

}  // namespace
