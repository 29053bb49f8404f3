// Opening, closing and saving calendars with the four real panes: no row of one calendar ever
// reaches another, what the user typed is asked about, and a save that left a row unsaved says so.
#include "tests/calendar/CalendarTestSupport.h"

#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/ListPaneState.h"
#include "calendar/rules/CalendarSettings.h"
#include "calendar/rules/PlannerIni.h"
#include "panes/ui/CallPane.h"
#include "panes/ui/DayListPane.h"
#include "panes/ui/SchedulePane.h"
#include "panes/ui/ToDoPane.h"
#include "frame/FrameState.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/TestSupport.h"
#include "store/DayRecord.h"
#include "store/SlotRecordText.h"
#include "store/StoreFile.h"
#include "store/StoreHooks.h"
#include "store/StoreIo.h"
#include "store/StoreKinds.h"
#include "store/StoreSave.h"

#include <cerrno>
#include <filesystem>
#include <functional>
#include <utility>

namespace {

constexpr int kAll = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
constexpr int kFileNameField = 1152;

class PanesCalendarSwitch : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    CalendarTest::SetUp();
    caltest::UseFolderAsDataFolder(folder_);
    RegisterSchedulePaneKind();
    RegisterCallPaneKind();
    RegisterDayListPaneKind();
    RegisterToDoPaneKind();
    other_ = folder_ + "/Other";
  }

  std::int32_t Key(int kind) const { return kind == store::kToDoKind ? store::ToDoKey(110, 0) : now_; }

  // One row (slot 0) of a list store's day or to-do list: written into the journal, and saved
  // into the data file with `save`.
  void Put(const std::string& base, int kind, const std::string& text, bool save) {
    store::DayBlocks day;
    store::ClearDayRecord(day, kind);
    if (kind == store::kCallsKind) {
      store::CallSlotRecord call;
      store::InitCallRecord(call);
      call.text1 = text;
      ASSERT_EQ(store::WriteSlotRecord(call, 0, day, kAll), 1);
    } else {
      store::CalItem item;
      store::InitCalItem(item);
      item.text1 = text;
      ASSERT_EQ(store::PutCalItem(item, 0, day, kAll, true), 1);
    }
    ASSERT_EQ(store::WriteDayRecord(base, Key(kind), day, true, kind), 1);
    if (save) {
      ASSERT_EQ(store::SaveStoreFiles(base, base, kind), 1);
    }
  }
  void PutAll(const std::string& base, const std::string& prefix, bool save) {
    for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind})
      Put(base, kind, prefix + " " + std::to_string(kind), save);
  }
  // Slot 0 as the store has it: the saved file's, or with the journal's pending records.
  std::string Get(const std::string& base, int kind, bool pending) {
    // Reading another calendar's store must not mark the open one's panes.
    auto kept = std::exchange(store::CurrentStoreHooks().markPaneModified, nullptr);
    store::DayBlocks day;
    store::ReadDayRecord(base, Key(kind), day, kind, true, pending);
    store::CurrentStoreHooks().markPaneModified = kept;
    if (kind == store::kCallsKind) {
      store::CallSlotRecord call;
      store::ReadSlotRecord(call, 0, day, kAll);
      return call.text1;
    }
    store::CalItem item;
    store::GetCalItem(item, 0, day, kAll);
    return item.text1;
  }

  HWND EditorOf(int kind) const { return reinterpret_cast<HWND>(PaneGetValue(Pane(kind), kSelEditor)); }
  void TypeToDo(const std::string& text) {
    HWND editor = EditorOf(store::kToDoKind);
    SetFocus(editor);
    SendMessageA(editor, EM_SETSEL, 0, -1);
    hv::test::TypeText(editor, QString::fromStdString(text));
    hv::test::PumpUntilIdle();
  }
  void Tick() {
    SendMessageA(calendar_, WM_TIMER, kClockTimer, 0);
    hv::test::PumpUntilIdle();
  }

  // File > Open through the calendar's command and its dialog; `answer` scripts the question
  // about unsaved changes (0: none expected).
  LRESULT OpenByDialog(const std::string& path, int answer = 0) {
    if (answer) hv::test::ScriptMessageBox(answer);
    LRESULT opened = -1;
    caltest::WithDialog(
        [path](HWND dialog) {
          SetDlgItemTextA(dialog, kFileNameField, path.c_str());
          SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        },
        [&] { opened = SendMessageA(calendar_, WM_COMMAND, kCmdOpenCalendar, 0); });
    hv::test::PumpUntilIdle();
    return opened;
  }
  LRESULT OpenByPath(const std::string& path) {
    const LRESULT opened = SendMessageA(calendar_, WM_COMMAND, kCmdOpenCalendar, reinterpret_cast<LPARAM>(path.c_str()));
    hv::test::PumpUntilIdle();
    return opened;
  }
  static int Questions() {
    int n = 0;
    for (const hv::test::MessageBoxCall& call : hv::test::MessageBoxCalls()) n += (call.type & MB_ICONQUESTION) ? 1 : 0;
    return n;
  }
  std::string ToDoShown() const {
    store::CalItem item;
    store::GetCalItem(item, 0, ToDoPaneLists()[0], kAll);
    return item.text1;
  }

  // The calls pane's row as the pane holds it.
  static std::string CallShown(int row) {
    store::CallSlotRecord call;
    store::ReadSlotRecord(call, row, CallPaneDay(), kAll);
    return call.text1;
  }
  // Types a call into the calls pane's row 1 and commits it.
  void TypeCall(const std::string& text) {
    HWND calls = Pane(store::kCallsKind);
    PaneSetValue(calls, MAKELONG(1, 2), kSelCurrent);
    SendMessageA(calls, CalMsgEditRow, 1, 0);
    HWND editor = EditorOf(store::kCallsKind);
    SetFocus(editor);
    hv::test::TypeText(editor, QString::fromStdString(text));
    hv::test::PumpUntilIdle();
    SendMessageA(calls, CalMsgCommitRow, 1, 0);
  }

  std::string other_;
};

// B was left with unsaved records (a killed run); opening it from A must show B's own, and
// every pane's rows of A stay A's.
TEST_F(PanesCalendarSwitch, OpeningACalendarWithUnsavedRecordsShowsItsOwnAndWritesNothingOfTheOther) {
  PutAll(base_, "A", true);
  PutAll(other_, "B saved", true);
  PutAll(other_, "B unsaved", false);
  ASSERT_TRUE(MakeCalendar());
  ASSERT_EQ(ToDoShown(), "A 13004");
  EXPECT_EQ(OpenByDialog(other_), 1);
  ASSERT_EQ(CalendarPath(), other_);
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(Get(other_, kind, true), "B unsaved " + std::to_string(kind));
    EXPECT_EQ(Get(other_, kind, false), "B saved " + std::to_string(kind));
    EXPECT_EQ(Get(base_, kind, true), "A " + std::to_string(kind));
  }
  EXPECT_EQ(ToDoShown(), "B unsaved 13004");
  EXPECT_NE(TestPlannerOption(cal::kOptChanged), 0u) << "B's unsaved records are changes to save";
}

// A to-do committed in A just before File > Open: the question comes, Yes saves it into A, and
// B keeps its lists.
TEST_F(PanesCalendarSwitch, AToDoCommittedBeforeAnOpenIsAskedAboutAndSavedIntoItsOwnCalendar) {
  PutAll(base_, "A", true);
  PutAll(other_, "B", true);
  ASSERT_TRUE(MakeCalendar());
  TypeToDo("A edited");
  SetFocus(calendar_);  // the editor loses the focus: the row is committed
  Tick();
  EXPECT_EQ(Get(base_, store::kToDoKind, true), "A edited") << "committed rows reach the journal";
  EXPECT_EQ(OpenByDialog(other_, IDYES), 1);
  EXPECT_EQ(Questions(), 1) << "the question was asked";
  EXPECT_EQ(Get(base_, store::kToDoKind, false), "A edited");
  EXPECT_EQ(Get(other_, store::kToDoKind, true), "B 13004");
  EXPECT_EQ(ToDoShown(), "B 13004");
}

// The synchronisation hand-off reads the open calendar again by its own path; the calendar
// holds records not saved yet.
TEST_F(PanesCalendarSwitch, ReadingTheOpenCalendarAgainByItsPathKeepsEveryRow) {
  PutAll(base_, "A saved", true);
  PutAll(base_, "A", false);
  ASSERT_TRUE(MakeCalendar());
  EXPECT_EQ(OpenByPath(base_), 1);
  for (int kind : {store::kCallsKind, store::kDayListKind, store::kToDoKind}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(Get(base_, kind, true), "A " + std::to_string(kind));
  }
  EXPECT_EQ(ToDoShown(), "A 13004");
}

// Edit a to-do in B, open A and decline B's changes, later open B again: the declined edit is
// gone from B and never reaches A.
TEST_F(PanesCalendarSwitch, DeclinedToDoChangesAreDroppedAndNeverReachTheNextCalendar) {
  PutAll(base_, "B", true);  // the calendar open first is B here
  PutAll(other_, "A", true);
  ASSERT_TRUE(MakeCalendar());
  TypeToDo("B declined");
  SetFocus(calendar_);
  Tick();
  ASSERT_EQ(Get(base_, store::kToDoKind, true), "B declined");
  EXPECT_EQ(OpenByDialog(other_, IDNO), 1);
  EXPECT_EQ(ToDoShown(), "A 13004");
  EXPECT_EQ(OpenByDialog(base_), 1);
  EXPECT_EQ(ToDoShown(), "B 13004");
  EXPECT_EQ(Get(base_, store::kToDoKind, true), "B 13004");
  EXPECT_EQ(Get(other_, store::kToDoKind, true), "A 13004");
}

// Text typed into the to-do editor, not committed: closing the calendar and opening another
// both ask, and Yes saves it.
TEST_F(PanesCalendarSwitch, TextTypedInTheToDoEditorIsAskedAboutAtCloseAndAtOpen) {
  for (const bool byClose : {true, false}) {
    SCOPED_TRACE(byClose ? "close" : "open");
    PutAll(base_, "A", true);
    PutAll(other_, "B", true);
    ASSERT_TRUE(MakeCalendar());
    TypeToDo("Typed only");
    if (byClose) {
      LRESULT closed = -1;
      caltest::WithDialog([](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDYES, 0); },
                          [&] { closed = SendMessageA(calendar_, WM_CLOSE, 0, 0); });
      EXPECT_EQ(closed, 1);
    } else {
      EXPECT_EQ(OpenByDialog(other_, IDYES), 1);
      EXPECT_EQ(Questions(), 1) << "the question was asked";
    }
    EXPECT_EQ(Get(base_, store::kToDoKind, false), "Typed only");
    DestroyCalendarWindows();
    calendar_ = nullptr;
    hv::test::ClearMessageBoxes();
  }
}

// The to-do row the save cannot commit: the calendar's Save answers 0 and the calendar stays
// changed, while the other rows are written.
TEST_F(PanesCalendarSwitch, ASaveThatCannotCommitTheToDoRowReportsFailure) {
  PutAll(base_, "A", true);
  ASSERT_TRUE(MakeCalendar());
  SetPlannerOption(cal::kOptChanged, 1);
  HWND todo = Pane(store::kToDoKind);
  TypeToDo("Cannot go");
  // The editor's row lies past the year's last list (a row the commit refuses).
  PaneSetValue(todo, 479, kSelFirstVisible);
  PaneSetValue(todo, MAKELONG(5, 2), kSelCurrent);
  EXPECT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 0);
  EXPECT_NE(TestPlannerOption(cal::kOptChanged), 0u);
  EXPECT_EQ(GetWindowTextLengthA(EditorOf(store::kToDoKind)), 9) << "the editor keeps its text";
}

// Store files the tests make unreadable: the store's look at them fails as a file the user may not
// read does; put back when the test ends, however it ends.
struct UnreadableFiles {
  explicit UnreadableFiles(std::function<int(const std::string&)> fail) {
    store::SetStoreStatFailureForTesting(std::move(fail));
  }
  ~UnreadableFiles() { store::SetStoreStatFailureForTesting({}); }
};

// Answers the calendar's file boxes in turn: the first takes `name` and OK, any later one is
// cancelled. The timer ends with the object.
struct FileBoxAnswers {
  explicit FileBoxAnswers(std::string name) {
    Name() = std::move(name);
    Answered() = 0;
    timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
      HWND dialog = FindWindowA("#32770", nullptr);
      static HWND last = nullptr;
      if (!dialog || !IsWindowVisible(dialog) || dialog == last) return;
      last = dialog;
      if (++Answered() == 1) {
        SetDlgItemTextA(dialog, kFileNameField, Name().c_str());
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      } else {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      }
    });
  }
  ~FileBoxAnswers() { KillTimer(nullptr, timer); }
  static std::string& Name() {
    static std::string name;
    return name;
  }
  static int& Answered() {
    static int n = 0;
    return n;
  }
  UINT_PTR timer = 0;
};

// A calendar whose calls journal cannot be read is not opened, by the file box or by its path:
// the user is told, and the panes stay on the calendar open now, whose rows they write.
TEST_F(PanesCalendarSwitch, AnOpenThatCannotReadAStoreSaysSoAndKeepsThePanesOnTheOpenCalendar) {
  PutAll(base_, "A", true);
  PutAll(other_, "B", false);
  ASSERT_TRUE(MakeCalendar());
  static std::string unreadable;
  unreadable = other_ + "CALL.HVJ";
  const UnreadableFiles files([](const std::string& name) { return name == unreadable ? EACCES : 0; });
  const std::string fileError = frame::LoadText(RID_STRING(13604));
  {
    // The file box: the calendar is refused with the message, the box comes again and is cancelled.
    const FileBoxAnswers answers(other_);
    hv::test::ClearMessageBoxes();
    hv::test::ScriptMessageBox(IDOK);
    EXPECT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdOpenCalendar, 0), 0);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(FileBoxAnswers::Answered(), 2);
  }
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, fileError);
  EXPECT_EQ(CalendarPath(), base_);
  // By its path (as a synchronisation reopens the data): the same.
  hv::test::ClearMessageBoxes();
  hv::test::ScriptMessageBox(IDOK);
  EXPECT_EQ(OpenByPath(other_), 0);
  ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, fileError);
  EXPECT_EQ(CalendarPath(), base_);
  EXPECT_EQ(CallShown(0), "A 13002") << "the panes kept the open calendar's rows";
  // A row typed now is written and saved into the open calendar.
  TypeCall("Typed after");
  ASSERT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 1);
  store::DayBlocks day;
  ASSERT_EQ(store::ReadDayRecord(base_, now_, day, store::kCallsKind, true, false), 1);
  store::CallSlotRecord saved;
  store::ReadSlotRecord(saved, 1, day, kAll);
  EXPECT_EQ(saved.text1, "Typed after");
}

// A pane whose read of the new calendar fails after it let go of the old one's rows is read-only:
// its editor takes no typing, and a save does not report its changes written.
TEST_F(PanesCalendarSwitch, APaneThatCouldNotReadTheNewCalendarTakesNoTypingAndASaveSaysSo) {
  PutAll(base_, "A", true);
  PutAll(other_, "B", true);
  ASSERT_TRUE(MakeCalendar());
  // The calls data file of B can be looked at once (the open's check), not when it is read.
  static std::string watched;
  static int looks = 0;
  watched = other_ + "CALL.HVW";
  looks = 0;
  {
    const UnreadableFiles files([](const std::string& name) { return name == watched && ++looks > 1 ? EACCES : 0; });
    hv::test::ClearMessageBoxes();
    hv::test::ScriptMessageBox(IDOK);
    OpenByPath(other_);
  }
  EXPECT_GE(hv::test::MessageBoxCalls().size(), 1u) << "the failed read said so";
  HWND editor = EditorOf(store::kCallsKind);
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(IsWindowEnabled(editor)) << "the calls pane is read-only";
  EXPECT_TRUE(IsWindowEnabled(EditorOf(store::kDayListKind))) << "the panes that read their day take typing";
  // A change that reached the pane all the same: the save says it cannot be written.
  PaneSetValue(Pane(store::kCallsKind), 1, kSelModified);
  hv::test::ClearMessageBoxes();
  hv::test::ScriptMessageBox(IDOK);
  hv::test::ScriptMessageBox(IDOK);
  EXPECT_EQ(SendMessageA(calendar_, WM_COMMAND, kCmdSavePaneDay, 0), 0);
  EXPECT_GE(hv::test::MessageBoxCalls().size(), 1u);
  // The next day read makes it a pane of the calendar again.
  PaneSetValue(Pane(store::kCallsKind), 0, kSelModified);
  EXPECT_EQ(SendMessageA(Pane(store::kCallsKind), CalMsgSaveReload, 0, now_), 1);
  EXPECT_TRUE(IsWindowEnabled(editor));
  EXPECT_EQ(CallShown(0), "B 13002");
}

}  // namespace
