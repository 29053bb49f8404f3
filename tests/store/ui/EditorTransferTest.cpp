/*
 * Checks the way of text between a call or schedule record and the pane's in-place edit window,
 * and where that window is placed. Text goes into the editor through the ...ToEditor calls and
 * comes back through EditorTextTo..., while the pane itself is a fake whose fields the tests set
 * and read. Placement first chooses a block or a free run on a line, makes that line current, and
 * then moves, shows and focuses the editor.
 */
#include "StoreUiTestSupport.h"
#include "frame/MessageBoxes.h"
#include "frame/shared/TextEdition.h"
#include "store/ui/EditorTransfer.h"

#include <string>

using namespace store;

namespace {

using EditorTransferTest = PaneTest;

TEST_F(EditorTransferTest, CallTextRoundTripsThroughTheEditorAsTyped) {
  CallSlotRecord record;
  InitCallRecord(record);
  record.text1 = "Call Bob ~ budget ~~";
  // The record is overwritten by the way back, so the comparison needs its own copy.
  const std::string stored = record.text1;

  ASSERT_EQ(CallRecordTextToEditor(fake_.pane, record), 1);
  EXPECT_EQ(EditorText(), "Call Bob ~ budget ~~");
  ASSERT_EQ(EditorTextToCallRecord(fake_.pane, record), 1);
  EXPECT_EQ(record.text1, stored) << "an unchanged edit gives back the stored text";

  SetWindowTextA(fake_.editor, "Ring ~Ann~\tnow");
  ASSERT_EQ(EditorTextToCallRecord(fake_.pane, record), 1);
  EXPECT_EQ(record.text1, "Ring ~Ann~\tnow");
}

// The editor holds at most 258 bytes; a longer text it was shown comes back whole unless edited.
TEST_F(EditorTransferTest, ALongTextShownAndLeftAsItWasComesBackWhole) {
  CallSlotRecord record;
  InitCallRecord(record);
  record.text1 = std::string(400, 'x') + "\r\nend";
  const std::string whole = record.text1;
  ASSERT_EQ(CallRecordTextToEditor(fake_.pane, record), 1);
  ASSERT_EQ(EditorTextToCallRecord(fake_.pane, record), 1);
  EXPECT_EQ(record.text1, whole);
  ScheduleEntry entry;
  entry.flags = 0x80808080u | kScheduleHasText;
  entry.text = whole;
  ASSERT_EQ(ScheduleEntryToEditor(fake_.pane, entry), 1);
  // This entry never held the long text, so the 405 bytes must come from what was kept when the
  // editor was filled, not from the target record.
  ScheduleEntry back;
  ASSERT_EQ(EditorTextToScheduleEntry(fake_.pane, back), 1);
  EXPECT_EQ(back.text, whole);
  EXPECT_TRUE(back.flags & kScheduleHasText);
  // Setting other text counts as an edit, so the kept long text must no longer be used.
  SetWindowTextA(fake_.editor, "short");
  ASSERT_EQ(EditorTextToScheduleEntry(fake_.pane, back), 1);
  EXPECT_EQ(back.text, "short") << "an edit replaces it";
}

TEST_F(EditorTransferTest, HeadGlyphsSurviveTheEditorAsPrivateUseCharacters) {
  CallSlotRecord record;
  InitCallRecord(record);
  // These are UTF-8 continuation bytes without a lead byte; a step that decoded strictly would
  // lose or replace them.
  record.text1 = "\x82\x85\x89Lunch";  // the schedule's glyph bytes, which are not UTF-8
  ASSERT_EQ(CallRecordTextToEditor(fake_.pane, record), 1);
  EXPECT_EQ(EditorText(), "\x82\x85\x89Lunch") << "the window layer keeps the bytes as they were set";
  ASSERT_EQ(EditorTextToCallRecord(fake_.pane, record), 1);
  EXPECT_EQ(record.text1, "\x82\x85\x89Lunch") << "the head comes back byte for byte";
}

TEST_F(EditorTransferTest, EditorTextIsCutAt258BytesOnACharacterBoundary) {
  struct Case {
    std::string typed;
    size_t kept;
  };
  // The limit is 258 bytes. 257 + 2 would make 259, so the whole character goes and 257 remain;
  // 256 + 2 fits exactly and just the x is cut.
  const Case cases[] = {
      {std::string(300, 'a'), 258},
      {std::string(258, 'b'), 258},
      {std::string(257, 'c') + "\xc3\xa9", 257},  // the two-byte character would end at byte 259
      {std::string(256, 'd') + "\xc3\xa9" + "x", 258},
  };
  for (const Case& c : cases) {
    SetWindowTextA(fake_.editor, c.typed.c_str());
    CallSlotRecord record;
    ASSERT_EQ(EditorTextToCallRecord(fake_.pane, record), 1);
    EXPECT_EQ(record.text1, c.typed.substr(0, c.kept));
    ScheduleEntry entry;
    ASSERT_EQ(EditorTextToScheduleEntry(fake_.pane, entry), 1);
    EXPECT_EQ(entry.text, c.typed.substr(0, c.kept));
  }
}

TEST_F(EditorTransferTest, NothingMovesWithoutAnEditor) {
  CallSlotRecord record;
  record.text1 = "kept";
  ScheduleEntry entry;
  HWND noPane = fake_.editor;  // a window without pane state
  // Without pane state there is no editor to ask for, so all four transfers return 0 and leave the
  // record alone.
  EXPECT_EQ(EditorTextToCallRecord(noPane, record), 0);
  EXPECT_EQ(CallRecordTextToEditor(noPane, record), 0);
  EXPECT_EQ(EditorTextToScheduleEntry(noPane, entry), 0);
  EXPECT_EQ(ScheduleEntryToEditor(noPane, entry), 0);
  EXPECT_EQ(record.text1, "kept");

  HWND editor = fake_.editor;
  // The handle stays non-null but names no window, so a null check alone would not catch it.
  DestroyWindow(editor);
  fake_.editor = editor;  // the pane still names its destroyed editor
  EXPECT_EQ(EditorTextToCallRecord(fake_.pane, record), 0);
  EXPECT_EQ(record.text1, "kept");
}

TEST_F(EditorTransferTest, DoneEntriesUseTheDoneFontOnlyWhenTheOptionIsOn) {
  struct Case {
    bool done;
    DWORD options;
    bool doneFont;
  };
  // The done font needs both the done mark and its option; the last case sets a different option
  // bit to show that the right one is tested.
  const Case cases[] = {{true, kPlannerDoneInAlternateFont, true},
                        {true, 0, false},
                        {false, kPlannerDoneInAlternateFont, false},
                        {true, kPlannerUntitled, false}};
  // The same editor serves all cases, so an ordinary text after a done one has to set the text
  // font again.
  for (const Case& c : cases) {
    fake_.options = c.options;
    HFONT expected = c.doneFont ? fake_.doneFont : fake_.textFont;

    CallSlotRecord call;
    InitCallRecord(call);
    call.text1 = "call";
    // A call keeps its done mark in word 5, a schedule entry in its flags.
    if (c.done) call.words[5] |= kCallDoneFlag;
    ASSERT_EQ(CallRecordTextToEditor(fake_.pane, call), 1);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(fake_.editor, WM_GETFONT, 0, 0)), expected)
        << "call done " << c.done << " options " << c.options;

    ScheduleEntry entry;
    entry.text = "entry";
    entry.flags = 0x80808080u | kScheduleHasText | (c.done ? kScheduleDone : 0);
    ASSERT_EQ(ScheduleEntryToEditor(fake_.pane, entry), 1);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(fake_.editor, WM_GETFONT, 0, 0)), expected)
        << "entry done " << c.done << " options " << c.options;
  }
}

TEST_F(EditorTransferTest, ScheduleEntryShowsItsHeadAndTheCaretFollowsIt) {
  ScheduleEntry entry;
  entry.flags = 0x80808080u | kScheduleHasText | kScheduleAlarmOn;
  entry.text = "Dentist ~ bring card";
  ASSERT_EQ(ScheduleEntryToEditor(fake_.pane, entry), 1);
  // The alarm flag gives the head "[!] ", made by the fake's FormatScheduleEntryPrefix.
  EXPECT_EQ(EditorText(), "[!] Dentist ~ bring card");
  DWORD start = 0, end = 0;
  SendMessageA(fake_.editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The caret goes to the protected prefix length, which ends with the bracket at index 2, so it
  // is 3 and lies before the space.
  EXPECT_EQ(start, 3u);
  EXPECT_EQ(end, 3u);

  SetJapaneseEdition(TRUE);  // that edition shows no symbol head
  ASSERT_EQ(ScheduleEntryToEditor(fake_.pane, entry), 1);
  // The edition setting is not tied to the pane, so it is put back before anything else is
  // checked.
  SetJapaneseEdition(FALSE);
  EXPECT_EQ(EditorText(), "Dentist ~ bring card");

  entry.text = std::string(300, 'z');
  ASSERT_EQ(ScheduleEntryToEditor(fake_.pane, entry), 1);
  // The limit covers head and text together: 4 bytes of head leave room for 263 of the 300
  // letters.
  EXPECT_EQ(EditorText().size(), static_cast<size_t>(kEditorTextRoom - 1)) << "head and text within 267 bytes";
}

TEST_F(EditorTransferTest, ScheduleLineIsFormattedWithListModeOffAndTheModeRestored) {
  fake_.listMode = TRUE;
  ScheduleEntry entry;
  entry.text = "Standup";
  ASSERT_EQ(ScheduleLineToEditor(fake_.pane, entry, 40, 41), 1);
  EXPECT_EQ(EditorText(), "[40-41] Standup");
  // The fake notes the list mode at the moment of formatting, which a check after the call could
  // not see.
  EXPECT_FALSE(fake_.listModeSeenWhileFormatting);
  EXPECT_TRUE(fake_.listMode);
}

TEST_F(EditorTransferTest, EditorGoesOnTheFirstFreeRunOfTheLine) {
  fake_.AddBlock(2, 0, 2);
  fake_.currentRow = 5;
  SetWindowTextA(fake_.editor, "left over");
  // The focus starts on the pane, so finding it on the editor later shows that placing moved it.
  SetFocus(fake_.pane);

  ASSERT_EQ(PlaceInplaceEdit(fake_.pane, 0, 0, 2, FALSE), 1);
  // The low word is the line. The high word is 2 here and in the tests below, whichever column is
  // chosen.
  EXPECT_EQ(fake_.currentRow, 0x20002);
  EXPECT_EQ(EditorText(), "");
  RECT rc{};
  GetWindowRect(fake_.editor, &rc);
  POINT origin{rc.left, rc.top};
  // GetWindowRect gives screen coordinates, while the fake's geometry is relative to the pane.
  ScreenToClient(fake_.pane, &origin);
  const int left = FakeCalendarPane::kTimeCellWidth + 2 * FakeCalendarPane::kColumnWidth;
  // The editor sits one pixel inside its cell on each side, hence + 1 here and - 2 in the width.
  EXPECT_EQ(origin.x, left + 1);
  EXPECT_EQ(origin.y, 2 * FakeCalendarPane::kLineHeight + 1);
  EXPECT_EQ(rc.right - rc.left, 4 * FakeCalendarPane::kColumnWidth - 2);
  EXPECT_TRUE(IsWindowVisible(fake_.editor));
  EXPECT_EQ(GetFocus(), fake_.editor);
  ASSERT_EQ(fake_.timeCellsDrawn.size(), 2u);
  // The old current row is redrawn plain before the new one is highlighted.
  EXPECT_EQ(fake_.timeCellsDrawn[0], std::make_pair(5, FALSE));
  EXPECT_EQ(fake_.timeCellsDrawn[1], std::make_pair(2, TRUE));
}

TEST_F(EditorTransferTest, AFullLineGetsNoEditorButBecomesCurrent) {
  fake_.AddBlock(3, 0, 3);
  fake_.AddBlock(3, 3, 3);
  ScheduleBlock place;
  // A plausible width is set first, so the 255 that marks "no place" must have been written by the
  // call.
  place.width = 4;
  EXPECT_EQ(ChooseEditorEntry(fake_.pane, 0, 0, 3, &place, FALSE), 0);
  EXPECT_EQ(place.width, 255);
  EXPECT_EQ(fake_.currentRow, 0x20003);

  SetWindowTextA(fake_.editor, "typed");
  // The editor gets a real size first, so the zero width below shows that it was shrunk.
  MoveWindow(fake_.editor, 10, 10, 50, 20, TRUE);
  EXPECT_EQ(PlaceInplaceEdit(fake_.pane, 0, 0, 3, FALSE), 0);
  RECT rc{};
  GetWindowRect(fake_.editor, &rc);
  EXPECT_EQ(rc.right - rc.left, 0);
  EXPECT_EQ(EditorText(), "typed") << "no place: the editor's text stays";
  EXPECT_EQ(ChooseEditorEntry(fake_.pane, 0, 0, 99, &place, FALSE), 0) << "a line that is no slot";
}

TEST_F(EditorTransferTest, APointOnABlockChoosesThatBlockAndItsRow) {
  fake_.AddBlock(4, 1, 2);
  fake_.topLine = 1;  // line 4 is the fourth visible row
  const int x = FakeCalendarPane::kTimeCellWidth + FakeCalendarPane::kColumnWidth + 5;
  const int y = 3 * FakeCalendarPane::kLineHeight + 5;
  ScheduleBlock place;
  // With TRUE as the last argument the point decides and the line argument is ignored; with FALSE
  // it is the other way round.
  ASSERT_EQ(ChooseEditorEntry(fake_.pane, x, y, 0, &place, TRUE), 1);
  EXPECT_EQ(place.firstLine, 4);
  EXPECT_EQ(place.column, 1);
  EXPECT_EQ(place.width, 2);
  EXPECT_EQ(fake_.currentRow, 0x20004);

  // Beside the block the point's line gets its first free run.
  ASSERT_EQ(ChooseEditorEntry(fake_.pane, x + 3 * FakeCalendarPane::kColumnWidth, y, 0, &place, TRUE), 1);
  // The point is over column 4, but the first free run is column 0 alone, since the block begins
  // at column 1.
  EXPECT_EQ(place.column, 0);
  EXPECT_EQ(place.width, 1);
}

TEST_F(EditorTransferTest, TheEditorStaysHiddenWhileTheModalFlagIsSet) {
  frame::EnableFloatingWindows(FALSE);  // as while a common dialog is up
  ASSERT_TRUE(frame::ModalFlag());
  ASSERT_EQ(PlaceInplaceEdit(fake_.pane, 0, 0, 1, FALSE), 1);
  EXPECT_FALSE(IsWindowVisible(fake_.editor));
  // The flag outlives a single placement, so it is switched back, and placing again must show the
  // editor.
  frame::EnableFloatingWindows(TRUE);
  ASSERT_EQ(PlaceInplaceEdit(fake_.pane, 0, 0, 1, FALSE), 1);
  EXPECT_TRUE(IsWindowVisible(fake_.editor));
}

}  // namespace
