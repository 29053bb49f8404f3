// The calendar after the program was killed: the next start opens an untitled calendar again
// with the entries its store files hold, instead of making a new untitled calendar beside it, and
// an entry committed on the day shown is among them without the calendar moving to another day.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/InformationBox.h"
#include "calendar/ListPaneState.h"
#include "calendar/CalendarMessages.h"
#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/MainWindowClose.h"
#include "frame/NeighbourServices.h"
#include "frame/SingleInstance.h"
#include "frame/Views.h"
#include "frame/WinMain.h"
#include "panes/rules/ScheduleLayout.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/ui/SchedulePane.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"
#include "store/DayRecord.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "tests/support/UserFolders.h"

namespace {

namespace fs = std::filesystem;

class UntitledRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hv-calrecover-XXXXXX";
    root_ = ::mkdtemp(pattern);
    halvern_test::PointUserFoldersInto(root_);
    ::setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
    ::setenv("TZ", "UTC", 1);
    data_ = root_ + "/data/";
    fs::create_directories(data_);
    hv::test::Init();
    hv::test::EnableTestMode();
    hv::test::ClearMessageBoxes();
    cal::SetInformationBoxRunner([](HWND) { return IDOK; });
    sys::ReloadSettingsForTest();
    HMODULE resources = LoadLibraryA("uitext.dll");
    ASSERT_NE(resources, nullptr);
    IntlWriteStringSetting(resources, 35, 1339, data_.c_str());
    IntlWriteStringSetting(resources, 35, 4514, "1");  // set-up completed: no first-run wizard
    IntlWriteStringSetting(resources, 1500, 1563, "1");  // the close asks before saving
    FreeLibrary(resources);
  }
  void TearDown() override {
    Stop(IDNO);
    cal::SetInformationBoxRunner(nullptr);
    frame::ResetFrameState();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  void Start() {
    frame::ResetFrameState();
    frame::ResetNeighbourServices();
    frame::ForgetDataFolder();
    CalendarWindowsWanted() = true;
    ASSERT_EQ(frame::StartUp(nullptr, nullptr, "", 1), frame::StartResult::Running);
    hv::test::PumpUntilIdle();
    ASSERT_TRUE(frame::IsCalendarView());
    ASSERT_NE(Schedule(), nullptr);
  }
  // The start after a kill. The killed run's untitled card file left its own working file and
  // recovery list, whose question would stop the start; these tests follow the calendar, so the
  // card file's leftovers go.
  void StartAfterKill() {
    fs::remove(data_ + "cardrecv.dat");
    fs::remove(data_ + "Untitled.hcw");
    Start();
  }
  // The program's own close, the calendar's question answered with `answer`.
  void Stop(int answer) {
    frame::FrameState& f = frame::Frame();
    if (f.mainWindow && IsWindow(f.mainWindow)) {
      frame::Frame().answerInEffect = 0;
      const UINT_PTR timer = AnswerQuestionWith(answer);
      frame::MainWindowClose(f.mainWindow, frame::kCloseReasonClose);
      hv::test::PumpUntilIdle();
      KillTimer(nullptr, timer);  // when nothing was asked
    }
    if (f.mainWindow && IsWindow(f.mainWindow)) DestroyWindow(f.mainWindow);
    if (f.resources) frame::ShutDown(0);
    frame::ReleaseSingleInstance();
    DestroyCalendarWindows();
    hv::test::PumpUntilIdle();
  }
  // What a killed process leaves: the files as they are on disk now. The program then closes
  // (so that the next start in this process begins clean) and the files are put back.
  void Kill() {
    const fs::path saved = root_ + "/killed";
    fs::remove_all(saved);
    fs::create_directories(saved);
    fs::copy(data_, saved / "data", fs::copy_options::recursive);
    fs::copy_file(sys::SettingsFilePath(), saved / "settings.ini");
    Stop(IDNO);
    sys::ReloadSettingsForTest();
    fs::remove_all(data_);
    fs::copy(saved / "data", data_, fs::copy_options::recursive);
    fs::copy_file(saved / "settings.ini", sys::SettingsFilePath(), fs::copy_options::overwrite_existing);
    sys::ReloadSettingsForTest();
    fs::remove_all(saved);
  }
  // The next question box (dialog 1040) is answered with `answer`.
  static UINT_PTR AnswerQuestionWith(int answer) {
    static int pending = 0;
    pending = answer;
    return SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND box = GetActiveWindow();
      if (!box || box == frame::Frame().mainWindow) return;
      KillTimer(nullptr, id);
      ++Asked();
      EndDialog(box, pending);
    });
  }
  static int& Asked() {
    static int n = 0;
    return n;
  }
  static void Remember(const std::string& path) {
    IntlWriteNamedString("Calendar", "UntitledCalendar", path.c_str());
  }
  // Any file of the calendar: its settings file or one of its stores' files.
  static bool FilesOf(const std::string& base) {
    return sys::FileExists(cal::PlannerIniPath(base)) || cal::CalendarFilesExist(base, base.find_last_of('/') + 1);
  }

  static HWND Schedule() { return CalendarPaneOf(store::kScheduleKind); }
  static HWND Editor() { return reinterpret_cast<HWND>(PaneGetValue(Schedule(), kSelEditor)); }
  // Types the text on the line of the quarter-hour slot and commits it.
  void EnterAt(int slot, const QString& text) {
    TypeAt(slot, text);
    const int current = static_cast<short>(LOWORD(PaneGetValue(Schedule(), kSelCurrent)));
    ASSERT_EQ(SendMessageA(Schedule(), CalMsgCommitRow, static_cast<WPARAM>(current), 0), 1);
    hv::test::PumpUntilIdle();
  }
  // Types the text on the line of the slot and leaves it in the editor, not committed.
  void TypeAt(int slot, const QString& text) {
    SendMessageA(Schedule(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    hv::test::PumpUntilIdle();
    const int top = static_cast<int>(PaneGetValue(Schedule(), kSelFirstVisible));
    const int rowsTop = static_cast<int>(PaneGetValue(Schedule(), kSelRowsTop));
    const int row = FindLineOfSlot(SchedulePaneLayout(), slot) - top;
    const int h = CalendarRowHeight();
    hv::test::Click(Schedule(), QPoint(200, rowsTop + row * h + h / 2));
    hv::test::PumpUntilIdle();
    hv::test::TypeText(Editor(), text);
    hv::test::PumpUntilIdle();
  }
  // The calendar's one-second clock, once.
  static void Tick() {
    SendMessageA(Cal().window, WM_TIMER, kClockTimer, 0);
    hv::test::PumpUntilIdle();
  }
  // The size of the schedule's journal: reading a day back would go through the slot engine,
  // which answers from its own memory, so the files are watched instead.
  static std::int64_t JournalSize(const std::string& base) {
    std::string journal;
    if (!store::StoreFileNames(nullptr, &journal, base, store::kScheduleKind)) return -1;
    std::error_code ec;
    const auto size = fs::file_size(journal, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
  }
  // Closes the program, answering Yes to the question and giving the save box the name.
  void SaveAtTheCloseAs(const std::string& name) {
    static std::string named;
    named = name;
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      HWND box = GetActiveWindow();
      if (!box || box == frame::Frame().mainWindow) return;
      if (GetDlgItem(box, 1152)) {
        KillTimer(nullptr, id);
        SetDlgItemTextA(box, 1152, named.c_str());
        SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      } else {
        EndDialog(box, IDYES);
      }
    });
    frame::Frame().answerInEffect = 0;
    frame::MainWindowClose(frame::Frame().mainWindow, frame::kCloseReasonClose);
    hv::test::PumpUntilIdle();
    Stop(IDNO);
  }
  static std::string TextAt(const store::DayBlocks& day, int slot) {
    store::DayBlocks copy = day;
    ScheduleSlotEntries entries;
    if (ReadScheduleSlot(entries, slot, copy, kScheduleAllParts) < 0) return {};
    return entries[0].text;
  }

  std::string root_, data_;
};

TEST_F(UntitledRecovery, AnEntryOfTheUntitledCalendarComesBackAfterAKill) {
  Start();
  const std::string path = CalendarPath();
  ASSERT_EQ(sys::FileNamePart(path).substr(0, 1), "~");
  const TimeValue day = Cal().currentDate;
  EnterAt(40, "Dentist at ten");
  // The day reaches the store's journal when the calendar moves on to another day.
  SendDateRefreshTo(Cal().window, day + 86400);
  hv::test::PumpUntilIdle();
  store::DayBlocks onDisk;
  store::ReadDayRecord(path, static_cast<std::int32_t>(day), onDisk, store::kScheduleKind, true, true);
  EXPECT_EQ(TextAt(onDisk, 40), "Dentist at ten") << "the committed entry is in the store files";

  Kill();
  StartAfterKill();
  EXPECT_EQ(CalendarPath(), path) << "the untitled calendar is opened again";
  EXPECT_NE(TestPlannerOption(0x40), 0u) << "still untitled";
  EXPECT_NE(TestPlannerOption(0x2), 0u) << "changed: the close asks to save it";
  SendDateRefreshTo(Cal().window, day);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(TextAt(SchedulePaneDay(), 40), "Dentist at ten") << "read from the store's journal";

  // Closed now and answered No: its files go as for any untitled calendar, and it is forgotten.
  Asked() = 0;
  Stop(IDNO);
  EXPECT_EQ(Asked(), 1) << "the close asked";
  EXPECT_FALSE(FilesOf(path));
  Start();
  SendDateRefreshTo(Cal().window, day);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(TestPlannerOption(0x2), 0u) << "a new calendar, with no changes";
  EXPECT_EQ(TextAt(SchedulePaneDay(), 40), "");
}

TEST_F(UntitledRecovery, AnUntitledCalendarClosedNormallyIsNotOpenedAgain) {
  Start();
  const std::string first = CalendarPath();
  const TimeValue day = Cal().currentDate;
  EnterAt(40, "Dentist at ten");
  SendDateRefreshTo(Cal().window, day + 86400);
  hv::test::PumpUntilIdle();
  Stop(IDNO);
  EXPECT_FALSE(FilesOf(first)) << "answered No: its files are deleted";
  Start();
  const std::string second = CalendarPath();
  EXPECT_EQ(TestPlannerOption(0x2), 0u) << "a new calendar has no changes";
  SendDateRefreshTo(Cal().window, day);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(TextAt(SchedulePaneDay(), 40), "");
  // Closed without changes: deleted as well, and the next start makes another.
  Stop(IDNO);
  EXPECT_FALSE(FilesOf(second));
}

TEST_F(UntitledRecovery, AnUntitledCalendarSavedUnderANameAtTheCloseIsTheNextStartsCalendar) {
  Start();
  const std::string untitled = CalendarPath();
  const TimeValue day = Cal().currentDate;
  EnterAt(40, "Dentist at ten");
  const std::string named = data_ + "Plans";
  SaveAtTheCloseAs(named);
  EXPECT_FALSE(FilesOf(untitled));
  ASSERT_TRUE(FilesOf(named));
  Start();
  EXPECT_EQ(CalendarPath(), named) << "the saved calendar is the default one";
  EXPECT_EQ(TestPlannerOption(0x40), 0u);
  SendDateRefreshTo(Cal().window, day);
  hv::test::PumpUntilIdle();
  EXPECT_EQ(TextAt(SchedulePaneDay(), 40), "Dentist at ten");
}

TEST_F(UntitledRecovery, OnlyAnUntitledNameOfTheDataFolderIsOpenedAgain) {
  // A titled calendar of the data folder, and an untitled one in another folder, both with files.
  const std::string titled = data_ + "Plans";
  const std::string elsewhere = root_ + "/other/~123";
  fs::create_directories(root_ + "/other");
  for (const std::string& base : {titled, elsewhere}) {
    ASSERT_TRUE(sys::ReplaceFileAtomically(cal::PlannerIniPath(base), ""));
    Remember(base);
    Start();
    EXPECT_NE(CalendarPath(), base);
    EXPECT_EQ(sys::FileNamePart(CalendarPath()).substr(0, 1), "~");
    EXPECT_EQ(sys::ParentFolder(CalendarPath()) + "/", data_);
    EXPECT_EQ(TestPlannerOption(0x2), 0u);
    Stop(IDNO);
    EXPECT_TRUE(FilesOf(base)) << base << " was left alone";
  }
}

// A committed entry of the day shown reaches the store's journal with the next second of the
// clock, with no move to another day, also while the next entry is being typed: a kill right
// after it loses nothing committed, for an untitled and for a titled calendar. Text still being
// typed is not written, and nothing is saved into the calendar's file: the calendar keeps its
// changes to save.
TEST_F(UntitledRecovery, AnEntryCommittedOnTheDayShownSurvivesAKill) {
  for (const bool titled : {false, true}) {
    SCOPED_TRACE(titled ? "titled" : "untitled");
    Start();
    if (titled) {
      EnterAt(60, "Saved with the file");  // a calendar without changes is not asked about
      SaveAtTheCloseAs(data_ + "Plans");
      Start();
      ASSERT_EQ(CalendarPath(), data_ + "Plans");
      ASSERT_EQ(TestPlannerOption(0x2), 0u);
    }
    const std::string path = CalendarPath();
    const TimeValue day = Cal().loadedDate;

    EnterAt(40, "Dentist at ten");
    TypeAt(48, "Half typed");
    const std::int64_t before = JournalSize(path);
    Tick();
    EXPECT_GT(JournalSize(path), before) << "the committed entry is written while the next is typed";
    EXPECT_NE(SendMessageA(Editor(), EM_GETMODIFY, 0, 0), 0) << "the typing stays in the editor";
    Kill();
    StartAfterKill();
    EXPECT_EQ(TextAt(SchedulePaneDay(), 40), "Dentist at ten") << "killed while the next entry was typed";
    EXPECT_EQ(TextAt(SchedulePaneDay(), 48), "") << "what was only typed is not written";

    TypeAt(48, "Half typed");
    const std::int64_t committed = JournalSize(path);
    const int current = static_cast<short>(LOWORD(PaneGetValue(Schedule(), kSelCurrent)));
    ASSERT_EQ(SendMessageA(Schedule(), CalMsgCommitRow, static_cast<WPARAM>(current), 0), 1);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(JournalSize(path), committed) << "the commit alone keeps the day in the pane";
    const DWORD undo = Cal().paneUndoState;
    Tick();
    EXPECT_EQ(Cal().paneUndoState, undo) << "the write leaves the undo state alone";
    EXPECT_GT(JournalSize(path), committed) << "the clock wrote the day to the journal";
    const std::int64_t written = JournalSize(path);
    Tick();
    EXPECT_EQ(JournalSize(path), written) << "a day written once is not written again";
    EXPECT_EQ(cal::CompareDates(Cal().loadedDate, day), 0) << "on the same day";
    EXPECT_NE(TestPlannerOption(0x2), 0u) << "the calendar still has changes to save";

    Kill();
    StartAfterKill();
    EXPECT_EQ(CalendarPath(), path);
    EXPECT_EQ(cal::CompareDates(Cal().loadedDate, day), 0) << "the same day is shown";
    EXPECT_EQ(TextAt(SchedulePaneDay(), 40), "Dentist at ten") << "read from the store's journal";
    EXPECT_EQ(TextAt(SchedulePaneDay(), 48), "Half typed");
    EXPECT_NE(TestPlannerOption(0x2), 0u) << "still changed: the close asks to save it";
    Stop(IDNO);
  }
}

}  // namespace
