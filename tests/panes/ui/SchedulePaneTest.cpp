// The schedule pane in the calendar window: typing a new entry, dragging an entry's end, going
// to a time of day, the current time's line, a full slot, a day kept through save and reopen, an
// import while an entry is being typed, a save that fails, and pictures of the pane.
#include "tests/calendar/CalendarTestSupport.h"

#include "frame/DesktopOpener.h"
#include "frame/Help.h"

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/InplaceEditor.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneSelection.h"
#include "engine/OneDayEventIO.h"
#include "engine/RepeatPatterns.h"
#include "engine/RepeatWriter.h"
#include "engine/SlotEngine.h"
#include "exchange/CalendarWindowServices.h"
#include "exchange/ImportServices.h"
#include "panes/rules/ScheduleLayout.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleState.h"
#include "panes/rules/ScheduleWords.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/ClockFile.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/win/TestSupport.h"
#include "store/DayIndex.h"
#include "store/OpenStore.h"
#include "store/SlotRanges.h"
#include "store/StoreHooks.h"
#include "store/StoreFile.h"
#include "store/StoreIo.h"
#include "store/StoreKinds.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreUndo.h"
#include "tests/panes/ui/DialogTestSupport.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarMessages.h"
#include "panes/ui/ScheduleModule.h"
#include "calendar/CalendarClipboard.h"
#include "frame/FrameState.h"
#include "frame/ViewIds.h"
#include "platform/sys/ResourceIds.h"
#include "panes/ui/CallPane.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cerrno>
#include <fstream>
#include <filesystem>
#include <ostream>
#include <tuple>

namespace {

// Drives the schedule pane in a real calendar window by clicks, keys and messages, and reads the
// results from the pane's day, its pictures or the store. A slot is a quarter of an hour counted
// from midnight, so 09:30 is 9 * 4 + 2 = 38. A line covers two slots, and a row is a line counted
// from the first visible one. Typed text stays in the editor until Commit puts it into the pane's
// day; saving to the store is a further step.
class SchedulePaneWindow : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    StartCalendarServices();
    RegisterSchedulePaneKind();
  }
  // The write failure is cleared before the base class tears down, so it can't stay in force for
  // the teardown or a later test, even when a test ends early.
  void TearDown() override {
    store::SetStoreWriteFailureForTesting({});
    CalendarTest::TearDown();
  }
  // Looked up afresh at each call, so after DestroyCalendarWindows and a second MakeCalendar the
  // helpers work on the new pane.
  HWND Schedule() const { return Pane(store::kScheduleKind); }
  HWND EditorOf() const { return reinterpret_cast<HWND>(PaneGetValue(Schedule(), kSelEditor)); }
  int Top() const { return static_cast<int>(PaneGetValue(Schedule(), kSelFirstVisible)); }
  int RowsTop() const { return static_cast<int>(PaneGetValue(Schedule(), kSelRowsTop)); }
  // The low word is read as a signed 16-bit number, so a stored 0xFFFF comes back as -1 and not as
  // 65535.
  int CurrentRow() const { return static_cast<short>(LOWORD(PaneGetValue(Schedule(), kSelCurrent))); }
  // The visible row of the line that holds `slot`.
  int RowOfSlot(int slot) const { return FindLineOfSlot(SchedulePaneLayout(), slot) - Top(); }
  // The middle of a row, at an x to the right of the time column. With rows 20 high, row 3 gives
  // RowsTop() + 70. The row must be in view for the point to hit it, which is why tests scroll
  // first.
  QPoint TextPoint(int row) const {
    const int h = CalendarRowHeight();
    return QPoint(200, RowsTop() + row * h + h / 2);
  }
  void ScrollToTop() {
    SendMessageA(Schedule(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    hv::test::PumpUntilIdle();
  }
  // Clicks the free place of the slot's line and types the text (not yet committed).
  void TypeAt(int slot, const QString& text) {
    // The click moves the editor to the line, and the messages it causes are handled before any
    // key is sent; otherwise the text could go to the line the editor is leaving.
    hv::test::Click(Schedule(), TextPoint(RowOfSlot(slot)));
    hv::test::PumpUntilIdle();
    hv::test::TypeText(EditorOf(), text);
    hv::test::PumpUntilIdle();
  }
  // Edit > Paste: the calendar reads the clipboard's record and hands the rows to the focused pane.
  void PasteThroughTheCalendar() {
    // The frame's view is global state, so it is set for this command and put back to 0
    // afterwards. A test that needs the day view later has to set it again.
    frame::Frame().currentView = frame::kDayView;
    SendMessageA(calendar_, WM_COMMAND, kCmdPasteRows, 0);
    hv::test::PumpUntilIdle();
    frame::Frame().currentView = 0;
  }
  // Commits the row the editor is on. The ASSERT leaves only this helper when it fails; the
  // calling test runs on.
  void Commit() {
    ASSERT_EQ(SendMessageA(Schedule(), CalMsgCommitRow, static_cast<WPARAM>(CurrentRow()), 0), 1);
  }
  // A new calendar whose day holds one committed entry at `slot`; the row it is on.
  int StartWithEntry(int slot, const QString& text) {
    // EXPECT is used because ASSERT can't stand in a function that returns a value.
    EXPECT_TRUE(MakeCalendar());
    ScrollToTop();
    TypeAt(slot, text);
    Commit();
    hv::test::PumpUntilIdle();
    // Worked out after the commit, since the new entry may have changed the layout or the scroll
    // position.
    return RowOfSlot(slot);
  }
  // The slot is read from a copy, so reading can't alter the day under test. The result holds the
  // slot's places, filled or not; kScheduleHasText tells which are filled.
  ScheduleSlotEntries SlotOf(const store::DayBlocks& day, int slot) {
    store::DayBlocks copy = day;
    ScheduleSlotEntries entries;
    EXPECT_GE(ReadScheduleSlot(entries, slot, copy, kScheduleAllParts), 0);
    return entries;
  }
  // The editor's text as raw bytes, with the head marks from 0x80 up left as they are. Text beyond
  // 599 bytes is cut off.
  std::string EditorBytes() {
    char text[600] = {0};
    GetWindowTextA(EditorOf(), text, sizeof text);
    return text;
  }
  // Repaints the pane and its children at once and lets pending messages finish, so the picture
  // shows the present state. A test about what is on the screen without a repaint must grab the
  // window itself.
  QImage Picture() {
    RedrawWindow(Schedule(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hv::test::PumpUntilIdle();
    return hv::test::GrabWindow(Schedule());
  }
};

// The area's right and bottom edges belong to it, as QRect counts them: a rectangle 70 wide from x
// 1 covers 1 to 70. Points outside the image are passed over, so an area that runs over the edge
// gives a smaller count and no invalid read.
int CountPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& test) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && test(image.pixelColor(x, y))) ++n;
  return n;
}

// A range rather than one colour, so the softened edges of drawn digits can still count as blue.
bool IsBlue(QColor c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; }

TEST_F(SchedulePaneWindow, TheFirstCharacterTypedAtNineThirtyMakesANineThirtyToTenEntryWithItsHead) {
  ASSERT_TRUE(MakeCalendar());
  ASSERT_TRUE(Schedule());
  ScrollToTop();
  // Slot 38 is 09:30, and its line ends where slot 40 begins, at 10:00; that gives the new entry
  // its end.
  TypeAt(38, "L");
  const std::string shown = EditorBytes();
  // At least three bytes: the open mark, the end mark and the typed letter.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(shown[0]), 0x88) << "the head starts with the open mark";
  EXPECT_NE(shown.find('\x89'), std::string::npos) << "and ends with its end mark";
  EXPECT_EQ(shown.substr(shown.size() - 1), "L");
  const QImage image = Picture();
  EXPECT_FALSE(hv::test::SavePng(image, "schedule_pane_editor_head.png").empty());
  Commit();
  const ScheduleSlotEntries e = SlotOf(SchedulePaneDay(), 38);
  EXPECT_EQ(e[0].text, "L");
  // Hour and minute are joined into one number, so 09:30 reads as 9 * 100 + 30 = 930.
  EXPECT_EQ(StartHourOf(e[0].time) * 100 + StartMinuteOf(e[0].time), 930);
  EXPECT_EQ(EndHourOf(e[0].time) * 100 + EndMinuteOf(e[0].time), 1000);
  EXPECT_TRUE(e[0].flags & kScheduleHasText);
  // Commit changes the pane's day but doesn't store it, so the pane still counts as modified.
  EXPECT_TRUE(PaneIsModified(Schedule()));
}

// The locked mark 0x87 is a filled square in the mark font; an empty box (what a face without
// the glyph shows) leaves its inside white.
TEST_F(SchedulePaneWindow, TheEditorDrawsTheHeadMarksFromTheMarkFont) {
  ASSERT_TRUE(MakeCalendar());
  ASSERT_TRUE(Schedule());
  ScrollToTop();
  TypeAt(38, "L");
  HWND editor = EditorOf();
  // Gives the share of dark pixels in the middle of the drawn mark. Ink 12 by 12 is cut by a
  // quarter on each side to 6 by 6, so a filled square gives 36 / 36 = 1 and a frame thinner than
  // 3 pixels gives 0.
  auto darkInside = [&](const char* text) {
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    hv::test::PumpUntilIdle();
    const QImage image = hv::test::GrabWindow(editor);
    // The mark's ink: its bounding box, then how much of that box is dark.
    QRect ink;
    // Only the first two row heights of the width are searched, so nothing drawn further right can
    // stretch the box around the mark.
    const int width = std::min(image.width(), CalendarRowHeight() * 2);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < width; ++x)
        if (image.pixelColor(x, y).lightness() < 100) ink |= QRect(x, y, 1, 1);
    // Less than 4 by 4 pixels of ink is no mark at all; the 0 returned then fails the check for
    // the filled square.
    if (ink.width() < 4 || ink.height() < 4) return 0.0;
    const QRect inside = ink.adjusted(ink.width() / 4, ink.height() / 4, -ink.width() / 4, -ink.height() / 4);
    return CountPixels(image, inside, [](QColor c) { return c.lightness() < 100; }) /
           static_cast<double>(inside.width() * inside.height());
  };
  EXPECT_GT(darkInside("\x87\x89"), 0.8) << "the locked mark is a filled square";
  EXPECT_LT(darkInside("\x88\x89"), 0.2) << "the open mark is a hollow one";
}

// In the calendar window the pane's neighbours draw the lines above and below it; shown in a
// companion container (any other parent) the pane draws its own top and bottom edges.
TEST_F(SchedulePaneWindow, InAContainerThePaneDrawsItsOwnTopAndBottomEdges) {
  ASSERT_TRUE(MakeCalendar());
  ASSERT_TRUE(Schedule());
  ASSERT_TRUE(CalendarFacePen());
  LOGPEN face{};
  ASSERT_EQ(GetObjectA(CalendarFacePen(), sizeof face, &face), static_cast<int>(sizeof face));
  // Taken from the pen the calendar itself uses, so the check holds under any system colours.
  const QColor faceColour(GetRValue(face.lopnColor), GetGValue(face.lopnColor), GetBValue(face.lopnColor));
  // Along the pane's own client area, left of its scroll bar.
  auto rowIs = [](const QImage& image, int y, QColor colour) {
    // Column 0 is the pane's left edge and the scroll bar lies at the right, so both are left out.
    // At a width of 380 and a scroll bar of 17, x runs from 1 to 362, and all 362 pixels must have
    // the colour.
    const int right = image.width() - GetSystemMetrics(SM_CXVSCROLL);
    int n = 0;
    for (int x = 1; x < right; ++x) n += image.pixelColor(x, y) == colour ? 1 : 0;
    return n == right - 1;
  };
  // Taken before the pane changes its parent, as the picture to compare with.
  const QImage inCalendar = Picture();
  ASSERT_FALSE(inCalendar.isNull());
  EXPECT_FALSE(rowIs(inCalendar, 0, Qt::black)) << "the title band, no edge of its own";

  HWND container = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 500, nullptr, nullptr,
                                   nullptr, nullptr);
  ASSERT_TRUE(container);
  SetParent(Schedule(), container);
  MoveWindow(Schedule(), 0, 0, 380, 400, TRUE);
  hv::test::PumpUntilIdle();
  const QImage inContainer = Picture();
  // Shows that the client area is as high as the window, so row 399 is really the pane's last one.
  ASSERT_EQ(inContainer.height(), 400);
  EXPECT_TRUE(rowIs(inContainer, 0, Qt::black));
  EXPECT_TRUE(rowIs(inContainer, inContainer.height() - 1, faceColour));
  EXPECT_EQ(inContainer.pixelColor(0, 200), QColor(Qt::black)) << "the left edge as in the calendar";
  // The pane goes back to the calendar first, because destroying the container destroys the
  // children it still has.
  SetParent(Schedule(), calendar_);
  DestroyWindow(container);
}

TEST_F(SchedulePaneWindow, DraggingTheEndOfANineOClockBlockOntoTheTenThirtyLineEndsItAtEleven) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  // The block has to be committed before the drag, since the drag works on an existing block and
  // its end.
  TypeAt(36, "Standup");
  Commit();
  hv::test::PumpUntilIdle();
  ASSERT_GE(CurrentScheduleBlock(), 0);
  RECT er;
  GetWindowRect(EditorOf(), &er);
  // One pixel below the editor, in the middle of its width: there the press reaches the pane at
  // the block's lower edge and not the editor's text.
  POINT bottom{(er.left + er.right) / 2, er.bottom + 1};
  ScreenToClient(Schedule(), &bottom);
  const QPoint press(bottom.x, bottom.y);
  // Only y changes during the drag. The end goes to the end of the line released on, so the 10:30
  // line (slot 42) gives 11:00.
  const QPoint release(bottom.x, TextPoint(RowOfSlot(42)).y());
  hv::test::Mouse(Schedule(), QEvent::MouseButtonPress, press);
  hv::test::Mouse(Schedule(), QEvent::MouseMove, release);
  hv::test::Mouse(Schedule(), QEvent::MouseButtonRelease, release);
  hv::test::PumpUntilIdle();
  const ScheduleSlotEntries e = SlotOf(SchedulePaneDay(), 36);
  EXPECT_EQ(e[0].text, "Standup");
  EXPECT_EQ(StartHourOf(e[0].time) * 100 + StartMinuteOf(e[0].time), 900);
  EXPECT_EQ(EndHourOf(e[0].time) * 100 + EndMinuteOf(e[0].time), 1100);
}

TEST_F(SchedulePaneWindow, GoingToTenPastTwoSelectsAndCentresTheTwoOClockLine) {
  ASSERT_TRUE(MakeCalendar());
  // A pane shorter than the day's 29 lines, so that the line is centred.
  MoveWindow(calendar_, 0, 0, 900, 400, TRUE);
  hv::test::PumpUntilIdle();
  // 14:10 isn't the start of a slot; it falls in slot 56, which begins at 14 * 4 quarters, so the
  // 14:00 line is the one to expect.
  ASSERT_EQ(SendMessageA(Schedule(), CalMsgGoToDay, store::kScheduleKind, At(2010, 6, 15, 14, 10)), 1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(LineToSlot(Schedule(), CurrentRow()), 56);
  const int visible = static_cast<short>(LOWORD(PaneGetValue(Schedule(), kSelRowsAndColumns)));
  const int lines = SchedulePaneLayout().lineCount;
  ASSERT_EQ(lines, 29);
  EXPECT_EQ(Top(), std::max(std::min(14 - visible / 2, lines - visible), 0));
  const PaneSelection& sel = CurrentPaneSelection();
  EXPECT_EQ(sel.pane, Schedule());
  // The selection may run either way, so its upper end is the smaller of the two and has to be the
  // current row.
  EXPECT_EQ(std::min(sel.anchor, sel.movingEnd), CurrentRow());
}

TEST_F(SchedulePaneWindow, TodaysCurrentTimeLineShowsItsTimeInBlueAndNoOtherDayDoes) {
  ASSERT_TRUE(MakeCalendar());
  // A few entries, two of them side by side, for the picture.
  const std::vector<std::tuple<int, int, std::string>> entries = {
      {36, 60, "Standup with the whole team"}, {48, 90, "Lunch with Ann"}, {50, 30, "Call the bank about the loan"}};
  for (const auto& [slot, minutes, text] : entries) {
    ScheduleEntry e;
    e.text = text;
    e.flags |= kScheduleHasText | kScheduleAlarmOn;
    // Slot 48 with 90 minutes is 12:00 to 13:30 and slot 50 with 30 minutes is 12:30 to 13:00;
    // they overlap, so the two must stand side by side.
    SlotTimeRange(&e.time, slot, minutes);
    ASSERT_EQ(AddEventFromEntry(e, 0, slot, -1), 1);
  }
  // The entries went straight to the engine, behind the pane's back. The layout counts them only
  // after this refresh.
  ASSERT_EQ(RefreshScheduleForEvent(0, 0, 1), 1);
  EXPECT_EQ(SchedulePaneLayout().blocks.size(), 3u);
  // Now is 10:30: its line is blue, the one above it is not.
  const int row = RowOfSlot(42);
  // The row above is looked at too, so the 10:30 line must not be the first one in view.
  ASSERT_GE(row, 1);
  QImage image = Picture();
  EXPECT_FALSE(hv::test::SavePng(image, "schedule_pane_day.png").empty());
  const int h = CalendarRowHeight();
  // One pixel is left free at the top and bottom, so the lines between the rows aren't counted.
  const QRect now(1, RowsTop() + row * h + 1, 70, h - 2);
  const QRect before(1, RowsTop() + (row - 1) * h + 1, 70, h - 2);
  EXPECT_GT(CountPixels(image, now, IsBlue), 5);
  EXPECT_EQ(CountPixels(image, before, IsBlue), 0);
  // The other day is loaded with the same time, 10:30, so a pane that compared only the time of
  // day would still show blue.
  ASSERT_EQ(SendMessageA(Schedule(), CalMsgSaveReload, 0, At(2010, 6, 16, 10, 30)), 1);
  image = Picture();
  // All times in view, stopping one row and a pixel short of the pane's lower edge.
  const QRect times(1, RowsTop(), 70, image.height() - RowsTop() - h - 1);
  EXPECT_EQ(CountPixels(image, times, IsBlue), 0);
}

// The day is loaded while the pane is still without a size; the first paint once it has one
// shows the current time's cell on the current row, filled and with its time in blue.
TEST_F(SchedulePaneWindow, TheFirstPaintOfANewCalendarShowsTheCurrentTimeCellOnTheCurrentRow) {
  ASSERT_TRUE(MakeCalendar());
  hv::test::PumpUntilIdle();
  // Grabbed directly and not through Picture, which would force a second paint and hide a wrong
  // first one.
  const QImage image = hv::test::GrabWindow(Schedule());
  EXPECT_FALSE(hv::test::SavePng(image, "schedule_pane_first_paint.png").empty());
  const int row = CurrentRow();
  ASSERT_EQ(row, RowOfSlot(42));
  const int h = CalendarRowHeight();
  LOGBRUSH brush{};
  // The fill colour is read from the pane's own brush, so the test follows a change of that
  // colour.
  ASSERT_EQ(GetObjectA(ScheduleCurrentTimeCellBrush(), sizeof brush, &brush), static_cast<int>(sizeof brush));
  const COLORREF fill = brush.lbColor;
  auto isFill = [&](QColor c) { return c == QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)); };
  const QRect cell(1, RowsTop() + row * h + 1, 70, h - 2);
  const QRect above(1, RowsTop() + (row - 1) * h + 1, 70, h - 2);
  EXPECT_GT(CountPixels(image, cell, IsBlue), 5);
  // The cell must be filled over an area: a few stray pixels of the colour don't reach 100, while
  // the row above may have none.
  EXPECT_GT(CountPixels(image, cell, isFill), 100);
  EXPECT_EQ(CountPixels(image, above, isFill), 0);
}

TEST_F(SchedulePaneWindow, TheCurrentTimeStandsSecondFromTheTopWhenTheDayIsLongerThanThePane) {
  ASSERT_TRUE(MakeCalendar());
  RECT rc;
  GetClientRect(Schedule(), &rc);
  // Room for 10 rows below the title band, fewer than the day's lines, so there is something to
  // scroll.
  SetWindowPos(Schedule(), nullptr, 0, 0, rc.right, RowsTop() + 10 * CalendarRowHeight() + 2, SWP_NOMOVE | SWP_NOZORDER);
  hv::test::PumpUntilIdle();
  ScrollToCurrentTime(Schedule(), now_);
  // Row 1 is the second row from the top, so one earlier line stays in view above 10:30.
  EXPECT_EQ(LineToSlot(Schedule(), 1), 42);
}

TEST_F(SchedulePaneWindow, ADoubleClickOnTheTimeOfAFullSlotShowsTheFullSlotMessage) {
  ASSERT_TRUE(MakeCalendar());
  // Three entries fill a slot. With -1 as the place, each of the three adds finds a free one by
  // itself.
  for (int k = 0; k < 3; ++k) {
    ScheduleEntry e;
    e.text = "Meeting " + std::to_string(k);
    e.flags |= kScheduleHasText;
    SlotTimeRange(&e.time, 42, 30);
    ASSERT_EQ(AddEventFromEntry(e, 0, 42, -1), 1);
  }
  ASSERT_EQ(RefreshScheduleForEvent(0, 0, 1), 1);
  int filled = 0;
  for (const ScheduleEntry& e : SlotOf(SchedulePaneDay(), 42)) filled += (e.flags & kScheduleHasText) ? 1 : 0;
  ASSERT_EQ(filled, 3);
  hv::test::ClearMessageBoxes();
  // The answer is set before the double click, because the message box comes up while the click is
  // being handled.
  hv::test::ScriptMessageBox(IDOK);
  // x 20 lies in the time column; TextPoint's x would hit the entries.
  const QPoint time(20, TextPoint(RowOfSlot(42)).y());
  hv::test::Mouse(Schedule(), QEvent::MouseButtonDblClick, time);
  hv::test::PumpUntilIdle();
  ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
  EXPECT_NE(hv::test::MessageBoxCalls().back().text.find("as many entries"), std::string::npos);
}

TEST_F(SchedulePaneWindow, ADaySurvivesCommitSaveAndReopenByteForByte) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(48, "Lunch with Ann ~ Bob");
  Commit();
  // Left uncommitted on purpose: the save command has to take in the text still in the editor, or
  // slot 40 would be empty below.
  TypeAt(40, "Call the bank");
  ASSERT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdSavePaneDay, 0), 1);
  EXPECT_FALSE(PaneIsModified(Schedule()));
  // A copy, because the pane's day goes away with the windows and the comparison comes after that.
  const store::DayBlocks kept = SchedulePaneDay();
  EXPECT_EQ(SlotOf(kept, 40)[0].text, "Call the bank");
  EXPECT_EQ(SlotOf(kept, 48)[0].text, "Lunch with Ann ~ Bob");
  // The command goes to the calendar window this time, before everything is closed.
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 1);
  DestroyCalendarWindows();
  hv::test::PumpUntilIdle();
  ASSERT_TRUE(MakeCalendar());
  EXPECT_EQ(cal::CompareDates(Cal().currentDate, now_), 0);
  // The days are compared field by field, so empty slots count as well as the two entries.
  EXPECT_EQ(store::DayFields(SchedulePaneDay()), store::DayFields(kept));
}

TEST_F(SchedulePaneWindow, AnImportWhileAnEntryIsTypedKeepsBothTheImportedEventAndTheTypedText) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(44, "Dentist");
  Commit();
  // This text stays uncommitted while the import changes the same slot: reloading the day without
  // taking it in first would lose it.
  TypeAt(36, "Typed, not yet stored");
  CalendarEventRecord record;
  record.start = At(2010, 6, 15, 9, 0);
  record.end = At(2010, 6, 15, 10, 0);
  record.subject = "Imported";
  // The import adds to the stored events and leaves the pane alone; the next call tells the pane
  // to take the event in.
  ASSERT_EQ(AddImportedEvent(record), 1);
  exch::CalendarWindow().refreshScheduleForEvent(record);
  hv::test::PumpUntilIdle();
  // Sorted, because the test doesn't care which place of the slot each entry got.
  auto texts = [this](const store::DayBlocks& day, int slot) {
    std::vector<std::string> out;
    for (const ScheduleEntry& e : SlotOf(day, slot))
      if (e.flags & kScheduleHasText) out.push_back(e.text);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(texts(SchedulePaneDay(), 36), (std::vector<std::string>{"Imported", "Typed, not yet stored"}));
  // The day the pane writes is the one with the event; the calendar's own save keeps it too.
  ASSERT_EQ(SendMessageA(Schedule(), CalMsgSaveReload, 0, At(2010, 6, 16)), 1);
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 1);
  DestroyCalendarWindows();
  hv::test::PumpUntilIdle();
  // The new calendar opens on 15 June again, although the pane had gone on to the 16th, so these
  // texts come from the store.
  ASSERT_TRUE(MakeCalendar());
  EXPECT_EQ(texts(SchedulePaneDay(), 36), (std::vector<std::string>{"Imported", "Typed, not yet stored"}));
  EXPECT_EQ(texts(SchedulePaneDay(), 44), (std::vector<std::string>{"Dentist"}));
}

TEST_F(SchedulePaneWindow, ADayThatCannotBeWrittenStaysLoadedWithItsChanges) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(40, "Unsaved");
  Commit();
  // Each write fails with EIO, whatever its size, until the empty function below takes the failure
  // away.
  store::SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  hv::test::ScriptMessageBox(IDOK);
  // 0 means the pane refused to go to 16 June. Had it gone on, the only copy of the entry would
  // have been lost.
  EXPECT_EQ(SendMessageA(Schedule(), CalMsgSaveReload, 0, At(2010, 6, 16)), 0);
  store::SetStoreWriteFailureForTesting({});
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 40)[0].text, "Unsaved");
  EXPECT_TRUE(PaneIsModified(Schedule()));
  // A later try writes it.
  EXPECT_EQ(SendMessageA(Schedule(), CalMsgSaveReload, 0, At(2010, 6, 16)), 1);
  store::DayBlocks stored;
  // Read from the store, since the pane itself now shows 16 June.
  ASSERT_EQ(store::ReadDayRecord(base_, now_, stored, store::kScheduleKind, true, true), 1);
  EXPECT_EQ(SlotOf(stored, 40)[0].text, "Unsaved");
}

TEST_F(SchedulePaneWindow, ListModeListsTheDaysEntriesWithTheirTimes) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(36, "Standup");
  Commit();
  TypeAt(48, "Lunch");
  Commit();
  // A changed copy of the settings is handed over by address. SendMessage returns after the pane
  // has handled it, so a local variable lives long enough.
  cal::ScheduleSettings settings = CurrentScheduleSettings();
  settings.flags[2] = 1;
  ASSERT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdPreferences, reinterpret_cast<LPARAM>(&settings)), 0);
  hv::test::PumpUntilIdle();
  HWND list = reinterpret_cast<HWND>(PaneGetValue(Schedule(), kSelScheduleList));
  ASSERT_TRUE(list);
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_FALSE(IsWindowVisible(EditorOf()));
  ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
  // The item's low word is the entry's start slot, so 36 before 48 also shows that the list is in
  // order of time.
  EXPECT_EQ(LOWORD(SendMessageA(list, LB_GETITEMDATA, 0, 0)), 36);
  EXPECT_EQ(LOWORD(SendMessageA(list, LB_GETITEMDATA, 1, 0)), 48);
  EXPECT_FALSE(hv::test::SavePng(Picture(), "schedule_pane_list_mode.png").empty());
  // Back to the grid, so the list mode isn't left on in the settings.
  settings.flags[2] = 0;
  SendMessageA(Schedule(), WM_COMMAND, kCmdPreferences, reinterpret_cast<LPARAM>(&settings));
}

}  // namespace

namespace {

TEST_F(SchedulePaneWindow, ReleasingAnEndDragAboveTheBlockEndsItAfterItsOwnLine) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(40, "Review");
  Commit();
  hv::test::PumpUntilIdle();
  RECT er;
  GetWindowRect(EditorOf(), &er);
  POINT bottom{(er.left + er.right) / 2, er.bottom + 1};
  ScreenToClient(Schedule(), &bottom);
  // Slot 32 is 08:00, four lines above the block at 10:00. An end there would lie before the
  // start, so the block keeps at least its own line and ends at 10:30.
  const QPoint release(bottom.x, TextPoint(RowOfSlot(32)).y());
  hv::test::Mouse(Schedule(), QEvent::MouseButtonPress, QPoint(bottom.x, bottom.y));
  hv::test::Mouse(Schedule(), QEvent::MouseMove, release);
  hv::test::Mouse(Schedule(), QEvent::MouseButtonRelease, release);
  hv::test::PumpUntilIdle();
  const ScheduleEntry e = SlotOf(SchedulePaneDay(), 40)[0];
  EXPECT_EQ(EndHourOf(e.time) * 100 + EndMinuteOf(e.time), 1030);
}

TEST_F(SchedulePaneWindow, CtrlAltATwiceLeavesTheAlarmAsItWasAndMarksTheEditorModified) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(40, "Pay rent");
  Commit();
  // The starting state is read and not assumed, so the test holds whether new entries have an
  // alarm or not.
  const bool before = (CurrentScheduleEntry().flags & kScheduleAlarmOn) != 0;
  hv::test::Key(EditorOf(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  EXPECT_NE((CurrentScheduleEntry().flags & kScheduleAlarmOn) != 0, before);
  EXPECT_NE(EditorBytes().find('\x84'), std::string::npos) << "the alarm mark shows in the head";
  hv::test::Key(EditorOf(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ((CurrentScheduleEntry().flags & kScheduleAlarmOn) != 0, before);
  // Two presses restore the flag, but the editor still counts as modified: it notes that something
  // was done, not whether the result differs.
  EXPECT_TRUE(SendMessageA(EditorOf(), EM_GETMODIFY, 0, 0));
  // Only the difference is checked, so beeps from earlier steps don't matter.
  const int beeps = hv::test::BeepCount();
  SetWindowTextA(EditorOf(), "");
  hv::test::Key(EditorOf(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1) << "an empty editor only beeps";
}

TEST_F(SchedulePaneWindow, RowsCutAndPastedMoveTheEntryAndUndoTakesThePasteBack) {
  const int row = StartWithEntry(36, "Standup");
  // The second number is the row after the last one selected, so row to row + 1 is a single row.
  SetPaneSelection(Schedule(), row, row + 1, FALSE);
  SendMessageA(calendar_, WM_COMMAND, kCmdCutRows, 0);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(SlotOf(SchedulePaneDay(), 36)[0].flags & kScheduleHasText) << "cut";
  // The click makes 12:00 the current row, which is where the paste goes.
  hv::test::Click(Schedule(), TextPoint(RowOfSlot(48)));
  hv::test::PumpUntilIdle();
  PasteThroughTheCalendar();
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 48)[0].text, "Standup");
  // 0x8000 asks for the undo of a paste. The cut before it isn't undone, so slot 48 is empty again
  // afterwards.
  SendMessageA(Schedule(), WM_UNDO, 0x8000, 0);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(SlotOf(SchedulePaneDay(), 48)[0].flags & kScheduleHasText) << "the paste undone";
}

TEST_F(SchedulePaneWindow, AReopenAfterAFailedSaveKeepsTheUnsavedDay) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(40, "Not lost");
  Commit();
  const std::string path = CalendarPath();
  // A path other than the open calendar's is answered with 0 and the day stays as it is.
  EXPECT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdOpenCalendar, reinterpret_cast<LPARAM>("/another/file")), 0);
  store::SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  hv::test::ScriptMessageBox(IDOK);
  // The open calendar's own path makes the pane save and then read again. With the save failing it
  // must stop before the reading, or the old stored day would replace the entry.
  EXPECT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdOpenCalendar, reinterpret_cast<LPARAM>(path.c_str())), 0);
  store::SetStoreWriteFailureForTesting({});
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 40)[0].text, "Not lost");
  EXPECT_TRUE(PaneIsModified(Schedule()));
  // The same request once writing works: the entry is stored first, so it is there when the day is
  // read again.
  EXPECT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdOpenCalendar, reinterpret_cast<LPARAM>(path.c_str())), 1);
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 40)[0].text, "Not lost") << "read again through a new engine";
}

}  // namespace

namespace {

// A tall pane widens the day's hours; an entry typed on one of the widened lines keeps its line
// when the pane is made short again and the hours narrow back.
TEST_F(SchedulePaneWindow, AnEntryTypedInTheWidenedHoursKeepsItsLineWhenThePaneShrinks) {
  ASSERT_TRUE(MakeCalendar());
  // FindLineOfSlot gives some line even for a slot that has none of its own, so the slot of that
  // line is read back and compared. It suits slots that begin a line, such as 10 and 12.
  auto hasLine = [](int slot) { return ScheduleLineSlot(SchedulePaneLayout(), FindLineOfSlot(SchedulePaneLayout(), slot)) == slot; };
  // Sets the pane's height to the title band plus the given number of rows and keeps its width.
  auto sizeRows = [&](int rows) {
    RECT rc;
    GetClientRect(Schedule(), &rc);
    SetWindowPos(Schedule(), nullptr, 0, 0, rc.right, RowsTop() + rows * CalendarRowHeight() + 2, SWP_NOMOVE | SWP_NOZORDER);
    hv::test::PumpUntilIdle();
  };
  // A whole day is 48 half-hour lines, so 60 rows have room to spare.
  sizeRows(60);
  ScrollToTop();
  ASSERT_TRUE(hasLine(12) && hasLine(10)) << "the whole day shows in a pane this tall";
  TypeAt(12, "Early train");
  Commit();
  sizeRows(12);
  EXPECT_FALSE(hasLine(10)) << "the day's own hours again";
  EXPECT_TRUE(hasLine(12)) << "the three o'clock entry keeps its line";
  // The hours are worked out again at each change of size, so the line has to last through a
  // second one too.
  sizeRows(13);
  EXPECT_TRUE(hasLine(12));
}

TEST_F(SchedulePaneWindow, MovingTheEditorDownAndTypingAddsAnEntryAndLeavesTheOneAbove) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(36, "Standup");
  Commit();
  hv::test::Key(EditorOf(), Qt::Key_Down);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(LineToSlot(Schedule(), CurrentRow()), 38);
  // With no current block, the next typed letter starts a new entry; had the block above stayed
  // current, the letter would have changed "Standup".
  EXPECT_EQ(CurrentScheduleBlock(), -1) << "the row below has no block";
  hv::test::TypeText(EditorOf(), "X");
  hv::test::PumpUntilIdle();
  Commit();
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 36)[0].text, "Standup");
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 38)[0].text, "X");
}

// The editor's black frame is drawn on the pane around it: the places the editor left keep no
// frame, so one editor box shows, on the line pressed last (here without a repaint of the pane).
TEST_F(SchedulePaneWindow, ShiftClicksLeaveOneFramedEditorOnTheLinePressedLast) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  // The editor's first place, before any press. Each press adds the next one, so the last element
  // is where the editor is now.
  std::vector<RECT> places{EditorRectInPane(Schedule())};
  // Press and release are sent with the same modifiers at the same point, so it is a click and no
  // drag.
  auto press = [&](int row, Qt::KeyboardModifiers mods) {
    hv::test::Mouse(Schedule(), QEvent::MouseButtonPress, TextPoint(row), Qt::LeftButton, mods);
    hv::test::Mouse(Schedule(), QEvent::MouseButtonRelease, TextPoint(row), Qt::LeftButton, mods);
    hv::test::PumpUntilIdle();
    places.push_back(EditorRectInPane(Schedule()));
  };
  press(4, Qt::NoModifier);
  hv::test::TypeText(EditorOf(), "Lunch");
  hv::test::PumpUntilIdle();
  press(8, Qt::ShiftModifier);
  press(10, Qt::ShiftModifier);
  ASSERT_EQ(places.size(), 4u);
  // Grabbed without Picture: a full repaint would wipe the stale frames the test looks for.
  const QImage shot = hv::test::GrabWindow(Schedule());
  hv::test::SavePng(shot, "schedule_one_editor_box_after_shift_clicks.png");
  // Black pixels along the line just above a place, where its frame runs.
  auto frameAbove = [&](const RECT& r) {
    return CountPixels(shot, QRect(r.left, r.top - 1, r.right - r.left, 1),
                       [](QColor c) { return c.red() < 40 && c.green() < 40 && c.blue() < 40; });
  };
  const RECT& last = places.back();
  // Makes sure the editor is wide enough for the nine tenths below to mean a drawn line: at a
  // width of 200, more than 180 pixels must be black.
  ASSERT_GT(last.right - last.left, 100);
  EXPECT_GT(frameAbove(last), (last.right - last.left) * 9 / 10) << "the editor on the last line is framed";
  // Places 0 and 2 are places the editor left without anything being typed there; place 1 got
  // "Lunch".
  for (std::size_t i : {0u, 2u}) {
    ASSERT_NE(places[i].top, last.top);
    EXPECT_EQ(frameAbove(places[i]), 0) << "a stale frame on the place left at step " << i;
  }
}

TEST_F(SchedulePaneWindow, CtrlTabStepsTheEditorFromBlockToBlock) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(36, "First");
  Commit();
  TypeAt(44, "Second");
  Commit();
  hv::test::PumpUntilIdle();
  // The editor is on the later of the two blocks, so the step forward has to start again from the
  // top.
  ASSERT_EQ(LineToSlot(Schedule(), CurrentRow()), 44);
  hv::test::Key(EditorOf(), Qt::Key_Tab, Qt::ControlModifier);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(LineToSlot(Schedule(), CurrentRow()), 36) << "wraps to the first block in view";
  EXPECT_EQ(CurrentScheduleEntry().text, "First");
}

}  // namespace

namespace {

TEST_F(SchedulePaneWindow, TheStoresChangeMarkForTheScheduleMarksThePaneModified) {
  ASSERT_TRUE(MakeCalendar());
  // Saved first, so the flag is known to be clear and the mark alone can set it.
  ASSERT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdSavePaneDay, 0), 1);
  ASSERT_FALSE(PaneIsModified(Schedule()));
  store::MarkStorePaneModified(store::kScheduleKind);
  EXPECT_TRUE(PaneIsModified(Schedule()));
}

TEST_F(SchedulePaneWindow, TheCurrentBlocksEntryIsFoundFromAPointOnItsLine) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(40, "Doctor");
  Commit();
  int slot = 0, entry = 0;
  const QPoint p = TextPoint(RowOfSlot(40));
  // A point is turned into the slot and the place within it. Slot 40 comes back for the single
  // entry typed, at place 0.
  ASSERT_EQ(CurrentBlockSlotEntry(Schedule(), p.x(), p.y(), &slot, &entry), 1);
  EXPECT_EQ(slot, 40);
  EXPECT_EQ(entry, 0);
  EXPECT_EQ(EngineEventHasSubjectAt(Schedule(), p.x(), p.y()), 1);
  // y 2 is above the rows, so there is no block there; the slot is then set to -1 and doesn't keep
  // the 40 from before.
  EXPECT_EQ(CurrentBlockSlotEntry(Schedule(), p.x(), 2, &slot, &entry), 0) << "the title band";
  EXPECT_EQ(slot, -1);
  std::string title;
  ASSERT_EQ(LoadSchedulePaneTitle(title), 1);
  // The ampersand marks the title's access key and is part of the text.
  EXPECT_EQ(title, "&Schedule");
}

}  // namespace

namespace {

TEST_F(SchedulePaneWindow, TheClockListShowsTheClocksWithTheHomeClockChosenAndARefusedChangeGoesBack) {
  zn::ClockList clocks;
  clocks[0].city = "Berlin";
  clocks[0].region = "Germany";
  clocks[1].city = "Tokyo";
  clocks[1].region = "Japan";
  clocks[1].display = "Head office";
  clocks[1].showDisplay = true;
  clocks[1].home = true;
  // The clock file's folder may not exist yet, and the file has to be there before MakeCalendar,
  // because the pane fills its list from it.
  std::filesystem::create_directories(std::filesystem::path(zn::ClockFilePath()).parent_path());
  ASSERT_TRUE(zn::WriteClockFile(zn::ClockFilePath(), clocks));
  ASSERT_TRUE(MakeCalendar());
  HWND combo = GetDlgItem(Schedule(), kScheduleClockListId);
  ASSERT_TRUE(combo);
  EXPECT_TRUE(IsWindowVisible(combo));
  // Only the two clocks that were filled in are listed.
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  char text[64] = {0};
  SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Head office") << "the display name where the clock asks for it";
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "the home clock";
  // The time library here knows no cities: the change is refused and the home clock chosen again.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  // CB_SETCURSEL sends no notification to the parent, so the one a user's choice would cause is
  // sent by hand.
  SendMessageA(Schedule(), WM_COMMAND, MAKEWPARAM(kScheduleClockListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
}

}  // namespace

namespace {

// However narrow the pane (a small screen, a scaled desktop), the title band's date is whole: the
// clock list starts after it, or steps aside when no room is left for it.
TEST_F(SchedulePaneWindow, TheClockListNeverCoversTheDateInTheTitleBand) {
  zn::ClockList clocks;
  clocks[0].city = "Berlin";
  clocks[0].region = "Germany";
  clocks[0].home = true;
  std::filesystem::create_directories(std::filesystem::path(zn::ClockFilePath()).parent_path());
  ASSERT_TRUE(zn::WriteClockFile(zn::ClockFilePath(), clocks));
  ASSERT_TRUE(MakeCalendar());
  HWND combo = GetDlgItem(Schedule(), kScheduleClockListId);
  ASSERT_TRUE(combo);
  const int band = ScheduleTitleBand();
  std::vector<bool> shown;
  // From wide to narrow; the first width has room for the list, which the check after the loop
  // relies on.
  for (int width : {640, 420, 330, 260}) {
    SCOPED_TRACE(width);
    MoveWindow(Schedule(), 0, 0, width, 400, TRUE);
    hv::test::PumpUntilIdle();
    shown.push_back(IsWindowVisible(combo) != FALSE);
    RECT place{};
    GetWindowRect(combo, &place);
    // Two points, so both corners of the rectangle go from screen to pane coordinates in one call.
    MapWindowPoints(nullptr, Schedule(), reinterpret_cast<POINT*>(&place), 2);
    ShowWindow(combo, SW_HIDE);  // the whole date, to find where it ends
    const QImage picture = Picture();
    // Put back as the pane had chosen it, not simply shown, so the next width starts from the
    // pane's own state.
    ShowWindow(combo, shown.back() ? SW_SHOW : SW_HIDE);
    int dateRight = 0;
    // The date's end is the rightmost white pixel in the band. The top row is left out, as it may
    // hold the pane's edge.
    for (int y = 1; y < band; ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, y) == QColor(Qt::white)) dateRight = std::max(dateRight, x);
    ASSERT_GT(dateRight, 0) << "the date is drawn in white";
    if (shown.back()) {
      EXPECT_GT(place.left, dateRight);
    }
  }
  EXPECT_TRUE(shown.front()) << "a wide pane has room for the list";
}

}  // namespace

namespace {

TEST_F(SchedulePaneWindow, RowsDraggedWithinTheScheduleMoveTheEntryAndOnlyRowsWithoutASlotAreRefused) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(36, "Standup");
  Commit();
  const int from = RowOfSlot(36);
  int to = RowOfSlot(48);
  SetPaneSelection(Schedule(), from, from + 1, FALSE);
  // The transfer record is shared by the panes of a drag, so it is emptied first and nothing from
  // an earlier drag is left in it.
  PaneDropTransfer& t = DropTransfer();
  t = PaneDropTransfer{};
  t.sourceKind = store::kCallsKind;
  t.targetKind = store::kScheduleKind;
  EXPECT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdAcceptDrop, reinterpret_cast<LPARAM>(&to)), 1)
      << "rows of the other panes become events";
  t.sourceKind = store::kScheduleKind;
  // Row -1 lies above the first line and has no slot, so nothing can be dropped there.
  int above = -1;
  EXPECT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdAcceptDrop, reinterpret_cast<LPARAM>(&above)), 0);
  ASSERT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdAcceptDrop, reinterpret_cast<LPARAM>(&to)), 1);
  // The cut comes before the insert, as in a real drag; the insert then puts down what the cut
  // took up.
  SendMessageA(Schedule(), WM_COMMAND, kCmdCutForDrop, 1);
  t.targetRow = to;
  SendMessageA(Schedule(), WM_COMMAND, kCmdInsertDrop, 1);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(SlotOf(SchedulePaneDay(), 36)[0].flags & kScheduleHasText);
  const ScheduleEntry moved = SlotOf(SchedulePaneDay(), 48)[0];
  EXPECT_EQ(moved.text, "Standup");
  // The time follows the row dropped on: slot 48 is 48 / 4 = 12:00, in place of the old 09:00.
  EXPECT_EQ(StartHourOf(moved.time) * 100 + StartMinuteOf(moved.time), 1200);
  EXPECT_TRUE(PaneIsModified(Schedule()));
}

}  // namespace

// Rows from the other panes, the list mode and done commands, the row menu, a drag from the
// editor's head, and the entry dialogs reached from the schedule.
namespace {

// A calls day without calls: each block is 12 bare tabs, and PutCall then fills single rows.
store::DayBlocks EmptyCallsDay() {
  store::DayBlocks day;
  for (auto& block : day) block.assign(12, '\t');
  return day;
}

// Sets the first text of one row and leaves the rest as InitCallRecord made it. The day is changed
// in memory only; the caller writes it to the store.
void PutCall(store::DayBlocks& day, int row, const std::string& text) {
  store::CallSlotRecord call;
  store::InitCallRecord(call);
  call.text1 = text;
  ASSERT_EQ(store::WriteSlotRecord(call, row, day, store::kRecordWords | store::kRecordText1 | store::kRecordText2), 1);
}

// An entry put on the shown day through the engine, as the store and the pane would see it.
void PutEngineEntry(int slot, int index, ScheduleEntry entry) {
  // The length is 30 minutes whatever time the entry came with, so its start always fits the slot.
  SlotTimeRange(&entry.time, slot, 30);
  ASSERT_EQ(AddEventFromEntry(entry, Cal().currentDate, slot, index), 1);
  // First the engine's events become the pane's day text, then the layout is built from it.
  // Without both steps the pane would go on showing the day before the change.
  GetEngineDayText(SchedulePaneDay());
  RebuildScheduleLayout();
}

// An entry that isn't placed yet: PutEngineEntry gives it its time. Extra flags are added to the
// ones an entry with text needs.
ScheduleEntry TextEntry(const std::string& text, std::uint32_t extraFlags = 0) {
  ScheduleEntry e;
  e.flags = kUnsetPackedWord | kScheduleHasText | extraFlags;
  e.text = text;
  return e;
}

// Counts the filled places of a slot, since the array has its full size even when the slot is
// empty.
int EntriesWithText(const ScheduleSlotEntries& entries) {
  int n = 0;
  for (const ScheduleEntry& e : entries) n += (e.flags & kScheduleHasText) ? 1 : 0;
  return n;
}

TEST_F(SchedulePaneWindow, CallRowsDroppedOnTheScheduleBecomeEntriesAndRowsWithoutRoomShowAMessage) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  const TimeValue day = Cal().currentDate;
  store::DayBlocks calls = EmptyCallsDay();
  PutCall(calls, 3, "Ring Bob");
  PutCall(calls, 4, "Ring Ann");
  ASSERT_EQ(store::WriteDayRecord(base_, static_cast<std::int32_t>(day), calls, true, store::kCallsKind), 1);
  std::int32_t length = 0;
  // The place and length of the day's record in the journal. A drop hands these two over, so the
  // schedule can read the rows from there and needs no calls pane.
  const std::int32_t offset = store::GetPendingDayEntry(base_, static_cast<std::int32_t>(day), length, store::kCallsKind);
  ASSERT_GT(length, 0);
  auto transfer = [&](int slot) {
    PaneDropTransfer& t = DropTransfer();
    t = PaneDropTransfer{};
    t.sourceKind = store::kCallsKind;
    t.targetKind = store::kScheduleKind;
    t.targetRow = RowOfSlot(slot);
    // Rows 3 and 4, the two that PutCall filled.
    t.sourceRow = 3;
    t.span = 2;
    t.journalOffset[0] = offset;
    t.journalLength[0] = length;
  };
  transfer(40);
  hv::test::ClearMessageBoxes();
  EXPECT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdInsertDrop, 1), 0);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 40)[0].text, "Ring Bob");
  // Dropped rows go to neighbouring slots, one quarter of an hour apart: 40 and 41, 10:00 and
  // 10:15, which share a line.
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 41)[0].text, "Ring Ann");
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
  EXPECT_TRUE(PaneIsModified(Schedule()));

  // The second row would land on a slot that holds three entries: nothing is added.
  for (int i = 0; i < 3; ++i) PutEngineEntry(61, i, TextEntry("Busy " + std::to_string(i)));
  ASSERT_EQ(EntriesWithText(SlotOf(SchedulePaneDay(), 61)), 3);
  transfer(60);
  // Rows 3 and 4 would go to slots 60 and 61, and 61 is full. The room is checked for both before
  // either is added, so one message comes and slot 60 stays empty.
  hv::test::ScriptMessageBox(IDOK);
  SendMessageA(Schedule(), WM_COMMAND, kCmdInsertDrop, 1);
  hv::test::PumpUntilIdle();
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  // A search from the end limited to position 0 finds the words only at the very start of the
  // text.
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text.rfind("This time already holds", 0), 0u);
  EXPECT_EQ(EntriesWithText(SlotOf(SchedulePaneDay(), 60)), 0) << "the first row was not added either";
  EXPECT_EQ(EntriesWithText(SlotOf(SchedulePaneDay(), 61)), 3);
}

// Reads the day shown in the calls pane and not the store, so it sees a cut before it is saved.
std::string CallTextAt(int row) {
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, row, CallPaneDay(), store::kRecordWords | store::kRecordText1 | store::kRecordText2);
  return call.text1;
}

// A real drag from the calls pane: the calls pane cuts the rows before the schedule inserts them,
// so the schedule reads them from the day's record before the cut, and hands them back when it
// cannot take them.
TEST_F(SchedulePaneWindow, CallRowsDraggedOntoTheScheduleBecomeEntriesAndARefusedDropGivesThemBack) {
  RegisterCallPaneKind();
  frame::Frame().currentView = frame::kDayView;
  store::DayBlocks calls = EmptyCallsDay();
  const std::vector<std::string> names{"Ring Ann", "Ring Bob", "Ring Cy", "Ring Dee", "Ring Eve"};
  for (std::size_t i = 0; i < names.size(); ++i) PutCall(calls, static_cast<int>(i), names[i]);
  // Stored before the calendar is made, so the calls pane loads the five rows when it opens.
  ASSERT_EQ(store::WriteDayRecord(base_, now_, calls, true, store::kCallsKind), 1);
  ASSERT_TRUE(MakeCalendar());
  HWND callPane = Pane(store::kCallsKind);
  // Only the two panes of the drag stand where the drop lands.
  for (int kind : {store::kDayListKind, store::kToDoKind})
    if (HWND other = Pane(kind)) ShowWindow(other, SW_HIDE);
  // The schedule covers x 20 to 420 and the calls pane starts at 450, so a drop point can lie in
  // only one of them.
  MoveWindow(Schedule(), 20, 140, 400, 500, TRUE);
  MoveWindow(callPane, 450, 140, 300, 400, TRUE);
  ShowWindow(Schedule(), SW_SHOW);
  ShowWindow(callPane, SW_SHOW);
  hv::test::PumpUntilIdle();
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(CallTextAt(static_cast<int>(i)), names[i]);
  // Selects count rows of the calls pane from first on and drops them on the slot's line. That
  // line is first scrolled to the third row where possible, because the drop point must be in
  // view.
  const auto dragOnto = [&](int first, int count, int slot) {
    SendMessageA(Schedule(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(FindLineOfSlot(SchedulePaneLayout(), slot) - 2, 0)), 0);
    hv::test::PumpUntilIdle();
    const int row = RowOfSlot(slot);
    const QPoint p = TextPoint(row);
    POINT at{p.x(), p.y()};
    // The drop takes its point in the coordinates of the pane the drag started in, so the
    // schedule's point is converted.
    MapClientPoint(Schedule(), callPane, &at);
    CurrentPaneSelection() = PaneSelection{callPane, static_cast<std::int16_t>(first + count),
                                           static_cast<std::int16_t>(first), 1};
    return DropDraggedRows(callPane, at.x, at.y, nullptr);
  };
  hv::test::ClearMessageBoxes();
  EXPECT_EQ(dragOnto(0, 2, 40), 1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 40)[0].text, "Ring Ann");
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 41)[0].text, "Ring Bob");
  // With the first two rows gone the rest move up, so the third name is now in row 0.
  EXPECT_EQ(CallTextAt(0), "Ring Cy") << "the calls moved";
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());

  // Three rows onto 15:00 while 15:30 is full: the schedule refuses after the calls pane has cut them.
  for (int i = 0; i < 3; ++i) PutEngineEntry(62, i, TextEntry("Busy " + std::to_string(i)));
  hv::test::ScriptMessageBox(IDOK);
  // The rows would go to slots 60, 61 and 62, and 62 is full. The result is 1 all the same, as the
  // drop itself was accepted and the refusal came at the insert.
  EXPECT_EQ(dragOnto(0, 3, 60), 1) << "the schedule took the drag, so the calls pane cut the rows";
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(EntriesWithText(SlotOf(SchedulePaneDay(), 60)), 0);
  EXPECT_EQ(EntriesWithText(SlotOf(SchedulePaneDay(), 61)), 0);
  EXPECT_EQ(EntriesWithText(SlotOf(SchedulePaneDay(), 62)), 3);
  // Rows 0 to 2 are again the three that were dragged, in their old order.
  EXPECT_EQ(CallTextAt(0), "Ring Cy") << "no row lost";
  EXPECT_EQ(CallTextAt(1), "Ring Dee");
  EXPECT_EQ(CallTextAt(2), "Ring Eve");
  frame::Frame().currentView = 0;
}

// A timed entry as a store holds it: its times, subject and note.
struct StoredEvent {
  TimeValue start = 0;
  TimeValue end = 0;
  std::string subject;
  std::string note;
  // Compares the four fields, so two lists are equal only when start, end, subject and note agree
  // for each event in turn.
  bool operator==(const StoredEvent&) const = default;
};

// GoogleTest calls this when a comparison fails and prints the events in this form instead of as
// raw bytes.
void PrintTo(const StoredEvent& e, std::ostream* os) {
  *os << "{" << e.start << ", " << e.end << ", \"" << e.subject << "\", \"" << e.note << "\"}";
}

// The events of the local day of `day` in the schedule store of the calendar at `base`, read the
// way the calendar reads a day, in slot order.
std::vector<StoredEvent> StoredEventsOf(const std::string& base, TimeValue day) {
  // A new engine, so events still held from the calendar can't be taken for stored ones. The
  // calendar's windows must be closed before the call, since this takes their engine away.
  SlotEngineRelease();
  EXPECT_EQ(SlotEngineCreate(), 1);
  RepeatStore s;
  EXPECT_EQ(OpenRepeatStore(s, base, store::kScheduleKind), 1);
  store::DayBlocks blocks;
  EngineReadDay(&s.dataFile, &s.journalFile, day, blocks);
  std::vector<StoredEvent> out;
  SlotEngineObject()->LocalDay().ForEachEvent([&](SlotEvent* e, int, int) {
    // The texts are copied out, because the events go away with the engine at the end.
    out.push_back({e->body->start, e->body->end, e->Subject(), e->Note()});
  });
  CloseRepeatStore(s);
  SlotEngineRelease();
  return out;
}

// Call rows copied and pasted into the schedule become entries from the slot pasted at, every
// second slot; a schedule row copied before them is not what comes in.
TEST_F(SchedulePaneWindow, CallRowsPastedIntoTheScheduleBecomeEntriesAfterAnEarlierScheduleCopy) {
  RegisterCallPaneKind();
  store::DayBlocks calls = EmptyCallsDay();
  PutCall(calls, 0, "Ring Ann");
  PutCall(calls, 1, "Ring Bob ~ https://example.edu/~bob/");
  // In the store before StartWithEntry makes the calendar, so the calls pane opens with both rows.
  ASSERT_EQ(store::WriteDayRecord(base_, now_, calls, true, store::kCallsKind), 1);
  StartWithEntry(36, "Standup");
  frame::Frame().currentView = frame::kDayView;
  HWND callPane = Pane(store::kCallsKind);
  for (int kind : {store::kDayListKind, store::kToDoKind})
    if (HWND other = Pane(kind)) ShowWindow(other, SW_HIDE);
  MoveWindow(Schedule(), 20, 140, 400, 500, TRUE);
  MoveWindow(callPane, 450, 140, 300, 400, TRUE);
  ShowWindow(callPane, SW_SHOW);
  ScrollToTop();
  const int row = RowOfSlot(36);
  CurrentPaneSelection() = PaneSelection{Schedule(), static_cast<std::int16_t>(row), static_cast<std::int16_t>(row + 1), 1};
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdCopyRows, 0), 1);
  // The clipboard record now names the schedule; the second copy has to replace that, or the paste
  // would bring "Standup" in again.
  ASSERT_EQ(CalendarClipRecord().sourceKind, store::kScheduleKind);
  // The user goes to the calls pane and selects its two rows.
  SetFocus(reinterpret_cast<HWND>(PaneGetValue(callPane, kSelEditor)));
  hv::test::PumpUntilIdle();
  // Rows 0 and 1: the ends are 0 and 2, and the larger one is the row after the last.
  CurrentPaneSelection() = PaneSelection{callPane, 2, 0, 1};
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdCopyRows, 0), 1);
  ASSERT_EQ(CalendarClipRecord().sourceKind, store::kCallsKind);
  // The line break in front shows that "Ring Ann" begins a row of the text, and the tab that its
  // first field ends there.
  EXPECT_NE(QGuiApplication::clipboard()->text().toStdString().find("\r\nRing Ann\t"), std::string::npos)
      << "another program reads the second copy's rows";
  hv::test::Click(Schedule(), TextPoint(RowOfSlot(48)));
  hv::test::PumpUntilIdle();
  PasteThroughTheCalendar();
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 48)[0].text, "Ring Ann");
  // Pasted rows are one line apart, two slots, so the second goes to 12:30. Its text holds " ~ ",
  // which must not be taken for the end of a field.
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 50)[0].text, "Ring Bob ~ https://example.edu/~bob/");
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 36)[0].text, "Standup");
  EXPECT_EQ(EntriesWithText(SlotOf(SchedulePaneDay(), 48)), 1) << "the copied schedule row did not come in";
  // On the disk after the calendar is saved.
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 1);
  const TimeValue day = Cal().loadedDate;
  DestroyCalendarWindows();
  std::vector<std::string> subjects;
  // Only the subjects are compared, in slot order: 36, 48, 50.
  for (const StoredEvent& e : StoredEventsOf(base_, day)) subjects.push_back(e.subject);
  EXPECT_EQ(subjects, (std::vector<std::string>{"Standup", "Ring Ann", "Ring Bob ~ https://example.edu/~bob/"}));
}

// What another program gets as text/calendar from copied schedule rows imports, with the real
// vCalendar import, into a fresh calendar as the same events: day, start, end, subject and note.
TEST_F(SchedulePaneWindow, CopiedRowsAsTextCalendarImportIntoAFreshCalendarAsTheSameEvents) {
  ASSERT_TRUE(MakeCalendar());
  struct Fixture {
    int slot;
    int minutes;
    std::string text;
    std::string note;
  };
  // The texts hold a comma, a semicolon, a backslash, a line break and letters outside ASCII,
  // which the calendar text has to carry over unchanged. Two entries share slot 40 but differ in
  // length.
  const std::vector<Fixture> fixture = {
      {36, 60, "Standup, daily; room 4", ""},
      {40, 45, "Dentist", "Bring the card\r\nsecond floor, room 2"},
      {40, 30, "Caf\xc3\xa9 with Zo\xc3\xab", ""},
      {88, 120, "Night train \\ sleeper", "Platform 9"},  // 22:00 to the day's end
  };
  for (const Fixture& f : fixture) {
    ScheduleEntry e;
    e.text = f.text;
    e.note = f.note;
    // The note flag is set only where there is a note.
    e.flags |= kScheduleHasText | (f.note.empty() ? 0u : kScheduleHasNote);
    SlotTimeRange(&e.time, f.slot, f.minutes);
    ASSERT_EQ(AddEventFromEntry(e, 0, f.slot, -1), 1);
  }
  ASSERT_EQ(RefreshScheduleForEvent(0, 0, 1), 1);
  // Saved before the copy, because the store is read further down as the list to compare with.
  ASSERT_EQ(SendMessageA(Schedule(), WM_COMMAND, kCmdSavePaneDay, 0), 1);
  ScrollToTop();
  const int from = RowOfSlot(36), to = RowOfSlot(88);
  ASSERT_GE(from, 0);
  ASSERT_GT(to, from);
  CurrentPaneSelection() =
      PaneSelection{Schedule(), static_cast<std::int16_t>(from), static_cast<std::int16_t>(to + 1), 1};
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdCopyRows, 0), 1);
  EXPECT_TRUE(IsClipboardFormatAvailable(CalTodoClipboardFormat())) << "the rows are on the clipboard";
  EXPECT_EQ(CalendarClipRecord().sourceKind, store::kScheduleKind);

  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_NE(text.find("\tStandup, daily; room 4\t"), std::string::npos) << text;
  EXPECT_NE(text.find("\tNight train \\ sleeper\tPlatform 9\t"), std::string::npos) << text;
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(offered, nullptr);
  const std::string ics = offered->data("text/calendar").toStdString();
  ASSERT_NE(ics.find("BEGIN:VEVENT"), std::string::npos) << ics;

  const TimeValue day = Cal().loadedDate;
  DestroyCalendarWindows();
  const std::vector<StoredEvent> source = StoredEventsOf(base_, day);
  ASSERT_EQ(source.size(), fixture.size());
  // The slot order makes the 22:00 entry the fourth.
  EXPECT_EQ(source[3].subject, "Night train \\ sleeper");
  // Two hours from 22:00 would end at midnight, which is the next day. The end is held at 23:59,
  // so the length is 119 minutes, or 7140 seconds.
  EXPECT_EQ(source[3].end - source[3].start, 119 * 60) << "to 23:59, the day's last minute";

  const std::string fresh = folder_ + "/Fresh";
  // From here on the import writes to a calendar with no events of its own, so whatever is read
  // there came from the text.
  store::SetOpenCalendarBasePath(fresh);
  exch::ImportOutcome outcome;
  EXPECT_EQ(exch::ImportVCalendarText(ics, &outcome), 1);
  EXPECT_EQ(outcome.imported, static_cast<int>(fixture.size()));
  // The message is built only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(outcome.skipped.empty()) << outcome.skipped.front();
  // Equal lists mean that times and texts came through the copy and the import without a change.
  EXPECT_EQ(StoredEventsOf(fresh, day), source);
  store::SetOpenCalendarBasePath(base_);
}

// Rows cut through the calendar's command go on the clipboard with the record that names the
// schedule, so the calendar's Undo puts the entry back (with an empty record it did nothing).
TEST_F(SchedulePaneWindow, RowsCutThroughTheCalendarReachTheClipboardAndItsUndoBringsThemBack) {
  const int row = StartWithEntry(36, "Standup");
  CurrentPaneSelection() = PaneSelection{Schedule(), static_cast<std::int16_t>(row), static_cast<std::int16_t>(row + 1), 1};
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdCutRows, 0), 1);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(SlotOf(SchedulePaneDay(), 36)[0].flags & kScheduleHasText) << "cut";
  EXPECT_EQ(CalendarClipRecord().sourceKind, store::kScheduleKind);
  EXPECT_NE(QGuiApplication::clipboard()->text().toStdString().find("\tStandup\t"), std::string::npos);
  const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
  // With no data on the clipboard the text is empty and the check below fails, where a null
  // pointer would have ended the run.
  const std::string ics = offered ? offered->data("text/calendar").toStdString() : std::string();
  EXPECT_NE(ics.find("SUMMARY:Standup\r\n"), std::string::npos) << "the entry as it was before the cut";
  // Sent to the calendar and not to the pane, so the calendar has to find the right pane from the
  // clipboard record.
  SendMessageA(calendar_, WM_COMMAND, kCmdUndo, 0);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 36)[0].text, "Standup") << "undone";
}

// The record an undo reads follows its kind: for a paste (0x8000) the clipboard's record names the
// pane pasted into, and only an undo of a paste into the schedule touches the schedule.
TEST_F(SchedulePaneWindow, AnUndoOfAPasteActsOnlyWhenTheClipboardRecordNamesTheSchedule) {
  const int row = StartWithEntry(36, "Standup");
  SetPaneSelection(Schedule(), row, row + 1, FALSE);
  SendMessageA(calendar_, WM_COMMAND, kCmdCutRows, 0);
  hv::test::PumpUntilIdle();
  hv::test::Click(Schedule(), TextPoint(RowOfSlot(48)));
  hv::test::PumpUntilIdle();
  PasteThroughTheCalendar();
  ASSERT_EQ(SlotOf(SchedulePaneDay(), 48)[0].text, "Standup");
  // A reference to the live record: what is set here is what the pane reads at its next undo.
  cal::PaneClipRecord& record = CalendarClipRecord();
  // Source and target are swapped between the two halves. The first undo names the schedule only
  // as the source and must do nothing; the second names it as the target.
  record.sourceKind = store::kScheduleKind;
  record.targetKind = store::kCallsKind;
  hv::test::ClearMessageBoxes();
  SendMessageA(Schedule(), WM_UNDO, 0x8000, 1);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 48)[0].text, "Standup") << "a paste into the calls pane";
  EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
  record.sourceKind = store::kCallsKind;
  record.targetKind = store::kScheduleKind;
  SendMessageA(Schedule(), WM_UNDO, 0x8000, 1);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(SlotOf(SchedulePaneDay(), 48)[0].flags & kScheduleHasText) << "the paste undone";
}

TEST_F(SchedulePaneWindow, TheListModeCommandSwitchesBetweenTheGridAndTheListAndBack) {
  ASSERT_TRUE(MakeCalendar());
  TypeAt(40, "Dentist");
  Commit();
  HWND list = reinterpret_cast<HWND>(PaneGetValue(Schedule(), kSelScheduleList));
  ASSERT_TRUE(list);
  SendMessageA(calendar_, WM_COMMAND, kCmdScheduleListMode, 0);
  hv::test::PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(list));
  EXPECT_FALSE(IsWindowVisible(EditorOf()));
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
  // The same command goes both ways, so it is sent a second time to come back to the grid.
  SendMessageA(calendar_, WM_COMMAND, kCmdScheduleListMode, 0);
  hv::test::PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_TRUE(IsWindowVisible(EditorOf()));
  EXPECT_EQ(GetScheduleListMode(), 0);
}

TEST_F(SchedulePaneWindow, TheDoneCommandMarksTheEditedEntryDoneWhenItsRowIsCommitted) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(40, "Dentist");
  Commit();
  hv::test::Click(Schedule(), TextPoint(RowOfSlot(40)));
  hv::test::PumpUntilIdle();
  // The done command works on the row being edited, so the editor must have the focus.
  SetFocus(EditorOf());
  EXPECT_EQ(TranslateDayCommand(kCmdToggleDone, 0), 1);
  // The command changes the editor only. The entry in the day gets the flag at the commit that
  // follows.
  EXPECT_TRUE(SendMessageA(EditorOf(), EM_GETMODIFY, 0, 0));
  Commit();
  EXPECT_TRUE(SlotOf(SchedulePaneDay(), 40)[0].flags & kScheduleDone);
  TranslateDayCommand(kCmdToggleDone, 0);
  Commit();
  EXPECT_FALSE(SlotOf(SchedulePaneDay(), 40)[0].flags & kScheduleDone);
}

TEST_F(SchedulePaneWindow, ARightPressOnABlockSelectsItsRowAndShowsTheRowMenu) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(40, "Dentist");
  Commit();
  // No selection is left, so the one found below was made by the right press.
  ClearPaneSelection(nullptr, FALSE);
  // The answer 0 closes the menu without a choice, so no command runs.
  hv::test::ScriptPopupMenu(0);
  hv::test::Click(Schedule(), TextPoint(RowOfSlot(40)), Qt::RightButton);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(CurrentPaneSelection().pane, Schedule()) << "the menu always acts on a selection";
  EXPECT_EQ(CurrentPaneSelection().anchor, RowOfSlot(40));
}

TEST_F(SchedulePaneWindow, AnEntryDraggedByItsHeadOntoAnotherLineMovesThere) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  TypeAt(36, "Standup");
  Commit();
  hv::test::Click(Schedule(), TextPoint(RowOfSlot(36)));
  hv::test::PumpUntilIdle();
  // The head must be there to be pressed: it is the protected start of the editor's text.
  ASSERT_GT(ProtectedPrefixLength(EditorOf()), 0);
  // The cursor is taken away first, so the drag cursor found below can only have been set by the
  // press.
  SetCursor(nullptr);
  SendMessageA(EditorOf(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 4));
  EXPECT_EQ(Editor().rowDragState, 0x100);
  EXPECT_EQ(CurrentPaneSelection().pane, Schedule());
  // The row drag shows the drag cursor of the resource library.
  HCURSOR drag = LoadCursorA(frame::Frame().resources, MAKEINTRESOURCEA(RID_CURSOR(3005)));
  // Without this check a cursor missing from the resources could equal an unset one.
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(GetCursor(), drag);
  // Released over the line of 12:00, outside the editor: the pane completes the drop.
  POINT at{200, RowsTop() + RowOfSlot(48) * CalendarRowHeight() + CalendarRowHeight() / 2};
  // The button went down in the editor, so its release goes there too, in the editor's
  // coordinates. The 12:00 line is (48 - 36) / 2 = 6 rows further down.
  MapClientPoint(Schedule(), EditorOf(), &at);
  SendMessageA(EditorOf(), WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(Editor().rowDragState, 0);
  EXPECT_FALSE(SlotOf(SchedulePaneDay(), 36)[0].flags & kScheduleHasText);
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 48)[0].text, "Standup");
}

TEST_F(SchedulePaneWindow, TheAlarmCheckCommandShowsTheDialogForADueEntryOfTheShownDay) {
  ASSERT_TRUE(MakeCalendar());
  ScheduleEntry alarm = TextEntry("Dentist", kScheduleAlarmOn);
  // Lead of 0 hours and 15 minutes, which for an entry at 12:00 makes 11:45 the time it is due.
  SetAlarmLeadHours(&alarm.flags, 0, 0, 1);
  SetAlarmLeadMinutes(&alarm.flags, 15, 0, 1);
  PutEngineEntry(48, 0, alarm);  // 12:00, due at 11:45
  // The clock is set to the due minute only after the entry is in place, so the check command is
  // what brings up the dialog.
  now_ = At(2010, 6, 15, 11, 45);
  std::vector<std::string> lines;
  caltest::WithDialog(
      [&](HWND dialog) {
        lines = dialogtest::Lines(dialog, 2001, true);
        dialogtest::Press(dialog, IDCANCEL);
      },
      [&] { SendMessageA(Schedule(), WM_COMMAND, kCmdCheckAlarms, 0); });
  EXPECT_EQ(lines, std::vector<std::string>{"Dentist"});
}

TEST_F(SchedulePaneWindow, DeleteAndOpenOnARepeatingEntryAskHowFarTheChangeReaches) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  PutEngineEntry(40, 0, TextEntry("Weekly", kScheduleRepeatMark));
  ASSERT_EQ(IsRepeatOccurrenceAt(40, 0), 1);
  const int row = RowOfSlot(40);
  // Makes the entry current and selects its row. It is run before each question, so the second
  // doesn't depend on what the first left selected.
  auto selectRow = [&] {
    hv::test::Click(Schedule(), TextPoint(row));
    hv::test::PumpUntilIdle();
    SetPaneSelection(Schedule(), row, row + 1, TRUE);
    ASSERT_EQ(IsRepeatOccurrenceAt(40, 0), 1);
  };
  // Tells the two questions apart by a control that only one of them has, and cancels. The result
  // stays 0 if no dialog came, and -1 means some other dialog.
  auto dialogIdAsked = [&](std::function<void()> run) {
    int id = 0;
    caltest::WithDialog(
        [&](HWND dialog) {
          id = GetDlgItem(dialog, 9962) ? 0x6c : GetDlgItem(dialog, 9964) ? 0x6d : -1;
          dialogtest::Press(dialog, IDCANCEL);
        },
        run);
    return id;
  };
  selectRow();
  EXPECT_EQ(dialogIdAsked([&] { SendMessageA(Schedule(), WM_KEYDOWN, VK_DELETE, 0); }), 0x6c)
      << "the Delete key asks the delete scope";
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 40)[0].text, "Weekly") << "cancelled: nothing deleted";
  selectRow();
  EXPECT_EQ(dialogIdAsked([&] { SendMessageA(calendar_, WM_COMMAND, kCmdOpenEntry, store::kScheduleKind); }), 0x6d)
      << "opening asks occurrence or series";
}

// In help mode a press on the schedule shows its help and leaves the editor where it was.
TEST_F(SchedulePaneWindow, InHelpModeAPressShowsTheSchedulesHelp) {
  ASSERT_TRUE(MakeCalendar());
  ScrollToTop();
  const int before = CurrentRow();
  std::string opened;
  // The opener notes the address and starts nothing. It refers to a local variable, so it is taken
  // out before the test ends.
  frame::SetUrlOpener([&](const std::string& url) {
    opened = url;
    return true;
  });
  frame::ToggleHelpMode();
  hv::test::Click(Schedule(), TextPoint(before + 3));
  hv::test::PumpUntilIdle();
  frame::SetUrlOpener(nullptr);
  // Help mode is global, so it is ended before the checks and can't turn later clicks into help
  // requests.
  frame::ResetHelpState();
  EXPECT_NE(opened.find("topic-2502"), std::string::npos) << opened;
  EXPECT_EQ(CurrentRow(), before);
}

}  // namespace

namespace {

// The four bytes of a word, lowest first, on any machine: 0x808080C0 gives C0 80 80 80.
std::string LittleWord(std::uint32_t w) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(w >> (8 * i));
  return s;
}

// A schedule file in the form before the data-folder upgrade holding one entry, from h1:m1 to
// h2:m2 local time, in slot `slot` of day `index` of `year`.
std::string OlderScheduleFile(int year, int index, int slot, int h1, int m1, int h2, int m2, const std::string& subject) {
  // A place without an entry: two words with no values in them, an empty subject and the closing
  // pair.
  const std::string empty = LittleWord(0x80808080u) + LittleWord(0x80808080u) + "\x7f~";
  // One byte each for start hour, start minute, end hour and end minute, with bit 7 set. 09:15 to
  // 10:45 gives 0x898F8AAD. The bit also keeps hour 9, which is the tab's code, from ending the
  // slot too early.
  const std::string field = LittleWord(0x80808080u | (h1 << 24) | (m1 << 16) | (h2 << 8) | m2) +
                            LittleWord(0x808080C0u) + subject + "\x7f~" + empty + empty + "\t";
  std::string data = store::BuildTagHeader(store::OlderStoreTag(store::kScheduleKind));
  // Filled with zeros up to the first block, so that the block added at the end lands on the
  // offset given in the directory.
  data.resize(store::kFirstBlockOffset, '\0');
  store::YearDirectory dir;
  // Years are counted from 1900, so 2001 is stored as 101.
  dir.entries[0] = {static_cast<std::int16_t>(year - 1900), store::kFirstBlockOffset};
  std::string day;
  // 96 slots, one for each quarter of an hour; an empty one is just its closing tab.
  for (int s = 0; s < 96; ++s) day += s == slot ? field : std::string("\t");
  // One entry of 17 bytes for each of up to 366 days, 6222 bytes in all.
  std::string block(366 * 17, '\0');
  store::DayEntry e;
  // The day's text comes right after the block, so this offset holds only while the parts are
  // joined in the order of the last line.
  e.dataOffset = store::kFirstBlockOffset + 366 * 17;
  e.dataLength = static_cast<std::int32_t>(day.size());
  // Day 40 has its entry at 40 * 17 = 680 bytes into the block.
  store::EncodeDayEntry(e, reinterpret_cast<unsigned char*>(block.data()) + index * 17);
  // Written into the part of the header that the resize above has already made room for.
  store::EncodeYearDirectory(dir, reinterpret_cast<unsigned char*>(data.data()) + store::kDirectoryOffset);
  return data + block + day;
}

// The system's time zone changes while the calendar is open: with the time change the slot
// engine takes the new zone's rules, so a schedule file of the older form read afterwards (as a
// synchronisation leaves one) has its entries at the local times they were written for.
TEST_F(SchedulePaneWindow, AfterATimeZoneChangeAnOlderScheduleIsReadInTheNewZone) {
  ASSERT_TRUE(MakeCalendar());
  // The zone the fixture started in comes back however the test ends.
  struct ZoneInForce {
    // The zone is set when the object is made and goes back to UTC in its destructor, which also
    // runs when a failed ASSERT leaves the test.
    explicit ZoneInForce(const std::string& folder, const char* zone) : folder(folder) { Use(zone); }
    ~ZoneInForce() { Use("UTC"); }
    void Use(const char* zone) const {
      zn::TimeLibraryConfig config;
      config.systemZone = zone;
      // No such file exists in the folder, so no city data takes part and the system zone alone
      // counts.
      config.cityFile = folder + "/no-cities.dat";
      zn::ConfigureTimeLibrary(config);
    }
    std::string folder;
  } const zone(folder_, "EST5");
  // The library has its new zone already; this message makes the open calendar take it over.
  SendMessageA(calendar_, WM_TIMECHANGE, 0, 0);
  hv::test::PumpUntilIdle();
  // 10 February 2001 (day index 40): an entry from 09:15 to 10:45, slot 37.
  std::string data;
  // Only the data file's name is asked for, so the second name is null.
  store::StoreFileNames(&data, nullptr, base_, store::kScheduleKind);
  // The unnamed stream is closed at the end of this statement, so the whole file is written before
  // the calendar reads it.
  std::ofstream(data, std::ios::binary | std::ios::trunc) << OlderScheduleFile(2001, 40, 37, 9, 15, 10, 45, "Dentist");
  // Closes the stores still open, so the next read opens the file just written.
  store::CloseOpenStores();
  // 10 February is day 31 + 10 = 41 of the year, index 40 counted from 0, as in the file above.
  const TimeValue day = At(2001, 2, 10, 12);
  SendMessageA(calendar_, CalMsgSetDate, 0, day);
  SendMessageA(calendar_, CalMsgSaveReload, 0, day);
  hv::test::PumpUntilIdle();
  // 09:15 is slot 9 * 4 + 1 = 37. Converted by the rules of two different zones, the entry would
  // land in another slot.
  EXPECT_EQ(SlotOf(SchedulePaneDay(), 37)[0].text, "Dentist") << "at 09:15 of the zone now in force";
}

}  // namespace
