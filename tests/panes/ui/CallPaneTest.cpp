// The calls pane in the calendar window: painting past and done calls, the done cell, the
// keyboard's date and done marks, going to a time of day, and a save that fails.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarState.h"
#include "calendar/CalendarMessages.h"
#include "calendar/ListPaneState.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/PlannerIni.h"
#include "panes/CallOrdering.h"
#include "panes/rules/ScheduleSettings.h"
#include "panes/ui/CallPane.h"
#include "platform/win/TestSupport.h"
#include "tests/panes/ui/DialogTestSupport.h"
#include "store/DayRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreIo.h"
#include "store/StoreKinds.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cerrno>

namespace {

constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;

class CallPaneWindow : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    RegisterCallPaneKind();
  }
  void TearDown() override {
    store::SetStoreWriteFailureForTesting({});
    CalendarTest::TearDown();
  }
  void PutCall(store::DayBlocks& day, int slot, const std::string& text, TimeValue date, bool done) {
    store::CallSlotRecord call;
    store::InitCallRecord(call);
    call.text1 = text;
    call.words[5] = 0x80808080u | (done ? store::kCallDoneFlag : 0u);
    if (date) panes::SetCallDateFromTime(call, date);
    ASSERT_EQ(store::WriteSlotRecord(call, slot, day, kAll), 1);
  }
  void WriteToday(const store::DayBlocks& day) {
    ASSERT_EQ(store::WriteDayRecord(base_, now_, day, true, store::kCallsKind), 1);
  }
  HWND Calls() const { return Pane(store::kCallsKind); }
  int Row(int visibleRow) const {
    return CalendarRowHeight() + 5 + visibleRow * CalendarRowHeight() + CalendarRowHeight() / 2;
  }
  QImage Picture() {
    RedrawWindow(Calls(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    hv::test::PumpUntilIdle();
    return hv::test::GrabWindow(Calls());
  }
};

int CountPixels(const QImage& image, QRect area, const std::function<bool(QColor)>& test) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && test(image.pixelColor(x, y))) ++n;
  return n;
}

bool IsRed(QColor c) { return c.red() > 150 && c.green() < c.red() - 90 && c.blue() < c.red() - 90; }

TEST_F(CallPaneWindow, APastOpenCallIsRedAndADoneCallShowsThePattern) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kCallsKind);
  PutCall(day, 0, "Ring the plumber", now_ - 86400, false);
  PutCall(day, 1, "Thank Ann", now_ - 86400, true);
  PutCall(day, 2, "Book the hall", 0, false);
  WriteToday(day);
  ASSERT_TRUE(MakeCalendar());
  ASSERT_TRUE(Calls());
  // The editor sits on row 0; move it to the empty row 5 so that rows 0-2 are painted.
  hv::test::Click(Calls(), QPoint(60, Row(5)));
  hv::test::PumpUntilIdle();
  const QImage image = Picture();
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(hv::test::SavePng(image, "calls_pane.png").empty());
  const int h = CalendarRowHeight();
  const int top0 = h + 5;
  const QRect row0(0, top0 + 1, image.width() - 20, h - 2);
  const QRect row1(0, top0 + h + 1, image.width() - 20, h - 2);
  const QRect row2(0, top0 + 2 * h + 1, image.width() - 20, h - 2);
  EXPECT_GT(CountPixels(image, row0, IsRed), 10);
  EXPECT_EQ(CountPixels(image, row1, IsRed), 0);  // no date: never red
  EXPECT_EQ(CountPixels(image, row2, IsRed), 0);  // done: never red
  // The done row's text cell carries the pattern: many pixels neither window white nor text.
  auto isPattern = [](QColor c) { return c != QColor(Qt::white) && c.lightness() > 60 && c.lightness() < 220; };
  // Sorted: the dated open call, the undated one, then the done one.
  const QRect text1(2 * h + 120, top0 + 2 * h + 2, 30, h - 4);
  const QRect text2(2 * h + 120, top0 + h + 2, 30, h - 4);
  EXPECT_GT(CountPixels(image, text1, isPattern), 10);
  EXPECT_EQ(CountPixels(image, text2, isPattern), 0);
}

// The editor shows its call as the rows do: red for a past open call, on the done pattern for a
// done one; and the icon cell of the editor's row follows what is typed before any commit.
TEST_F(CallPaneWindow, TheEditorColoursItsCallAndTheIconFollowsTyping) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kCallsKind);
  PutCall(day, 0, "Ring the plumber", now_ - 86400, false);
  PutCall(day, 1, "Thank Ann", now_ - 86400, true);
  WriteToday(day);
  ASSERT_TRUE(MakeCalendar());
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(Calls(), kSelEditor));
  auto editorPicture = [&] {
    RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    hv::test::PumpUntilIdle();
    return hv::test::GrabWindow(editor);
  };
  auto isPattern = [](QColor c) { return c != QColor(Qt::white) && c.lightness() > 60 && c.lightness() < 220; };
  QImage shown = editorPicture();
  const QRect all(0, 0, shown.width(), shown.height());
  EXPECT_GT(CountPixels(shown, all, IsRed), 10) << "the past open call";
  hv::test::Click(Calls(), QPoint(60, Row(1)));
  hv::test::PumpUntilIdle();
  shown = editorPicture();
  EXPECT_EQ(CountPixels(shown, all, IsRed), 0) << "the done call";
  EXPECT_GT(CountPixels(shown, QRect(shown.width() - 40, 2, 30, shown.height() - 4), isPattern), 10);

  hv::test::Click(Calls(), QPoint(60, Row(3)));
  hv::test::PumpUntilIdle();
  const cal::PaneColumn icon = PaneGridOf(Calls()).columns[kCallIconColumn];
  const QRect iconCell(icon.left + 2, Row(3) - CalendarRowHeight() / 2 + 2, icon.width - 4, CalendarRowHeight() - 4);
  auto notWhite = [](QColor c) { return c != QColor(Qt::white); };
  EXPECT_EQ(CountPixels(hv::test::GrabWindow(Calls()), iconCell, notWhite), 0) << "an empty row has no icon";
  hv::test::TypeText(editor, "Ring Bo");
  hv::test::PumpUntilIdle();
  EXPECT_GT(CountPixels(hv::test::GrabWindow(Calls()), iconCell, notWhite), 5) << "typing shows the icon";
}

TEST_F(CallPaneWindow, TheDoneCellOfAnEmptyOpenRowBeepsAndAFilledRowToggles) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kCallsKind);
  PutCall(day, 0, "Ring Bob", 0, false);
  WriteToday(day);
  ASSERT_TRUE(MakeCalendar());
  const int beeps = hv::test::BeepCount();
  hv::test::Click(Calls(), QPoint(4, Row(3)));
  hv::test::PumpUntilIdle();
  EXPECT_EQ(hv::test::BeepCount(), beeps + 1);
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, 3, CallPaneDay(), kAll);
  EXPECT_TRUE(call.text1.empty());
  hv::test::Click(Calls(), QPoint(4, Row(0)));
  hv::test::PumpUntilIdle();
  store::ReadSlotRecord(call, 0, CallPaneDay(), kAll);
  EXPECT_EQ(call.text1, "Ring Bob");
  EXPECT_TRUE(panes::CallIsDone(call));
  EXPECT_TRUE(PaneIsModified(Calls()));
}

TEST_F(CallPaneWindow, CtrlAltUDatesTheRowTodayAndCtrlAltCMarksItDone) {
  store::DayBlocks day;
  store::ClearDayRecord(day, store::kCallsKind);
  PutCall(day, 0, "Ring Carl", 0, false);
  WriteToday(day);
  ASSERT_TRUE(MakeCalendar());
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(Calls(), kSelEditor));
  hv::test::Key(editor, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  ASSERT_TRUE(panes::CallHasDate(CurrentCall()));
  EXPECT_EQ(cal::CompareDates(panes::CallDateAsTime(CurrentCall()), now_), 0);
  hv::test::Key(editor, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  hv::test::PumpUntilIdle();
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, 0, CallPaneDay(), kAll);
  EXPECT_TRUE(panes::CallIsDone(call));
  EXPECT_TRUE(panes::CallHasDate(call));
}

TEST_F(CallPaneWindow, GoingToTenToMidnightWithTenRowsShowsTheLastTenSlots) {
  ASSERT_TRUE(MakeCalendar());
  const int h = CalendarRowHeight();
  RECT rc;
  GetClientRect(Calls(), &rc);
  SetWindowPos(Calls(), nullptr, 0, 0, rc.right, h + 5 + 10 * h + 2, SWP_NOMOVE | SWP_NOZORDER);
  hv::test::PumpUntilIdle();
  ListPaneState s{};
  ReadPaneState(Calls(), s);
  ASSERT_EQ(s.visibleRows, 10);
  SendMessageA(Calls(), CalMsgGoToDay, store::kCallsKind, At(2010, 6, 15, 23, 50));
  ReadPaneState(Calls(), s);
  EXPECT_EQ(s.firstVisible, 86);
  EXPECT_EQ(s.currentRow, 9);
}

TEST_F(CallPaneWindow, ASaveThatFailsKeepsTheLoadedDayAndAnswersZero) {
  ASSERT_TRUE(MakeCalendar());
  hv::test::TypeText(reinterpret_cast<HWND>(PaneGetValue(Calls(), kSelEditor)), "Unsaved call");
  hv::test::PumpUntilIdle();
  const TimeValue shown = Cal().currentDate;
  Cal().currentDate = shown + 86400;  // the calendar moved on to the next day
  store::SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  hv::test::ScriptMessageBox(IDOK);
  EXPECT_EQ(SendMessageA(Calls(), CalMsgSaveReload, 0, 0), 0);
  store::SetStoreWriteFailureForTesting({});
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, 0, CallPaneDay(), kAll);
  EXPECT_EQ(call.text1, "Unsaved call");
  EXPECT_TRUE(PaneIsModified(Calls()));
}

// A committed call reaches the store's journal with the calendar's next second, with no move to
// another day; a write that fails tells the user once, not once a second, and keeps the call.
TEST_F(CallPaneWindow, TheClockWritesACommittedCallToTheJournalAndRetriesAFailedWriteTellingOnce) {
  ASSERT_TRUE(MakeCalendar());
  const auto tick = [] {
    SendMessageA(Cal().window, WM_TIMER, kClockTimer, 0);
    hv::test::PumpUntilIdle();
  };
  const auto stored = [&](int slot) {
    store::DayBlocks day;
    store::ReadDayRecord(CalendarPath(), static_cast<std::int32_t>(Cal().loadedDate), day, store::kCallsKind, true,
                         true);
    store::CallSlotRecord call;
    store::ReadSlotRecord(call, slot, day, kAll);
    return call.text1;
  };
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(Calls(), kSelEditor));
  hv::test::TypeText(editor, "Ring Dora");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(Calls(), CalMsgCommitRow, 0, 0), 1);
  EXPECT_EQ(stored(0), "");
  // The next call is being typed when the clock comes: the committed one is written all the same
  // (a program killed now keeps it), the typing stays in the editor.
  hv::test::Click(Calls(), QPoint(60, Row(1)));
  hv::test::PumpUntilIdle();
  hv::test::TypeText(editor, "Ring Emil");
  hv::test::PumpUntilIdle();
  tick();
  EXPECT_EQ(stored(0), "Ring Dora");
  EXPECT_EQ(stored(1), "");
  EXPECT_NE(SendMessageA(editor, EM_GETMODIFY, 0, 0), 0);
  EXPECT_NE(TestPlannerOption(2), 0u) << "the calendar still has changes to save";

  ASSERT_EQ(SendMessageA(Calls(), CalMsgCommitRow, 1, 0), 1);
  store::SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  hv::test::ClearMessageBoxes();
  tick();
  tick();
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u) << "one message for the failed write";
  EXPECT_EQ(stored(1), "");
  EXPECT_TRUE(PaneIsModified(Calls()));
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, 1, CallPaneDay(), kAll);
  EXPECT_EQ(call.text1, "Ring Emil") << "the call stays in the pane";
  // The disk takes writes again: the next tick writes the call, with no further message.
  store::SetStoreWriteFailureForTesting({});
  tick();
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(stored(1), "Ring Emil") << "retried at the next tick";
  EXPECT_FALSE(PaneIsModified(Calls()));
  // A later failure is a new one: told once again.
  hv::test::Click(Calls(), QPoint(60, Row(2)));
  hv::test::PumpUntilIdle();
  hv::test::TypeText(editor, "Ring Fritz");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(Calls(), CalMsgCommitRow, 2, 0), 1);
  store::SetStoreWriteFailureForTesting([](std::size_t) { return EIO; });
  tick();
  tick();
  EXPECT_EQ(hv::test::MessageBoxCalls().size(), 2u);
  store::SetStoreWriteFailureForTesting({});
  tick();
  EXPECT_EQ(stored(2), "Ring Fritz");
}

TEST_F(CallPaneWindow, NewCallsTakeTheDefaultFlagsReadAtCreationAndAgainOnReopen) {
  const std::string ini = cal::PlannerIniPath(base_);
  ASSERT_TRUE(cal::IniWriteStringById(ini, 13855, 13952, "0X5"));
  ASSERT_TRUE(MakeCalendar());
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(Calls(), kSelEditor));
  hv::test::TypeText(editor, "First call");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(Calls(), CalMsgCommitRow, 0, 0), 1);
  store::CallSlotRecord call;
  store::ReadSlotRecord(call, 0, CallPaneDay(), kAll);
  EXPECT_EQ(call.words[5], 0x5u);

  // The settings change while the calendar is open; opening it again reads them again.
  ASSERT_TRUE(cal::IniWriteStringById(ini, 13855, 13952, "0X2"));
  const std::string path = CalendarPath();
  EXPECT_EQ(SendMessageA(Calls(), WM_COMMAND, kCmdOpenCalendar, reinterpret_cast<LPARAM>(path.c_str())), 1);
  hv::test::PumpUntilIdle();
  hv::test::Click(Calls(), QPoint(60, Row(1)));
  hv::test::PumpUntilIdle();
  hv::test::TypeText(editor, "Second call");
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(Calls(), CalMsgCommitRow, 1, 0), 1);
  store::ReadSlotRecord(call, 0, CallPaneDay(), kAll);
  EXPECT_EQ(call.text1, "First call");
  EXPECT_EQ(call.words[5], 0x5u) << "a stored call keeps its flags";
  store::ReadSlotRecord(call, 1, CallPaneDay(), kAll);
  EXPECT_EQ(call.text1, "Second call");
  EXPECT_EQ(call.words[5], 0x2u);
}

TEST_F(CallPaneWindow, DefaultFlagsSetInTheCallDialogAreSavedWithTheCalendarSettings) {
  ASSERT_TRUE(MakeCalendar());
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(Calls(), kSelEditor));
  hv::test::TypeText(editor, "Ring Dora");
  hv::test::PumpUntilIdle();
  caltest::WithDialog(
      [&](HWND dialog) {
        dialogtest::Tick(dialog, 1001, true);  // the mark
        hv::test::ScriptMessageBox(IDYES);  // "make these the default?"
        dialogtest::Press(dialog, 1007);
        dialogtest::Press(dialog, IDCANCEL);
      },
      [&] { SendMessageA(Calls(), WM_KEYDOWN, VK_RETURN, 0); });  // the dialog of the current call
  const std::string ini = cal::PlannerIniPath(base_);
  ASSERT_TRUE(cal::SaveCalendarSettings(ini, Cal().file));
  char text[64] = {0};
  cal::IniReadStringById(ini, 13855, 13952, text, sizeof text, -1);
  const std::uint32_t saved = ParseDefaultFlagsText(text);
  EXPECT_NE(saved & panes::kCallMarkFlag, 0u) << text;
  EXPECT_EQ(saved & store::kCallDoneFlag, 0u);
}

}  // namespace

namespace {

// What the user types or pastes into a call comes back from the calendar's file byte for byte:
// tildes, separators the store uses, line breaks and characters of any length, and a visit to the
// row that changes nothing changes nothing.
TEST_F(CallPaneWindow, TypedAndPastedTextsComeBackFromTheFileByteForByte) {
  struct Case {
    QString text;
    bool paste;
  };
  const Case cases[] = {
      {"https://example.edu/~smith/", false},
      {QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC ~"), false},
      {QString::fromUtf8("tab\there\x7F" "del ~~ \x10 \xF0\x9F\x98\x80"), true},
  };
  ASSERT_TRUE(MakeCalendar());
  HWND editor = reinterpret_cast<HWND>(PaneGetValue(Calls(), kSelEditor));
  for (int row = 0; row < 3; ++row) {
    hv::test::Click(Calls(), QPoint(60, Row(row)));
    hv::test::PumpUntilIdle();
    const Case& c = cases[row];
    if (c.paste) {
      QGuiApplication::clipboard()->setText(c.text);
      SendMessageA(editor, WM_PASTE, 0, 0);
    } else {
      hv::test::TypeText(editor, c.text);
    }
    hv::test::PumpUntilIdle();
    ASSERT_EQ(SendMessageA(Calls(), CalMsgCommitRow, row, 0), 1);
  }
  // Back on the first row and off it again, unchanged.
  hv::test::Click(Calls(), QPoint(60, Row(0)));
  hv::test::Click(Calls(), QPoint(60, Row(4)));
  hv::test::PumpUntilIdle();
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 1);
  store::DayBlocks day;
  ASSERT_EQ(store::ReadDayRecord(base_, now_, day, store::kCallsKind, true, false), 1);
  for (int row = 0; row < 3; ++row) {
    store::CallSlotRecord call;
    store::ReadSlotRecord(call, row, day, kAll);
    EXPECT_EQ(call.text1, cases[row].text.toStdString()) << row;
  }
}

}  // namespace
