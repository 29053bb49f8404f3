// Start-up order, the clock check, the resource library, one copy per user, the start view.
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "FrameTestFixture.h"
#include "platform/sys/CodePage.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/SetupWizard.h"
#include "frame/SingleInstance.h"
#include "frame/Views.h"
#include "frame/shared/TextMessages.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Clock.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/KeptMemory.h"
#include "platform/sys/Settings.h"
#include "platform/win/TestSupport.h"

// Checks how a start decides to run, end quietly or hand over to a running copy, and what it
// leaves behind. Most cases start the program inside the test process; the single-copy and
// resource-library cases also launch the built program with a changed copy of this environment.
// Both processes then meet at the same instance socket, so the test must keep pumping messages
// while the other copy runs. Later tests cover the start view, the command line, the data-folder
// question and the memory kept during a start.
extern char** environ;

namespace frametest {
namespace {

// A date for the clock and whether a start on that day is expected to carry on.
struct ClockCase {
  int year, month, day;
  bool runs;
};

class ClockTest : public FrameTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, YearsFrom1930To1979EndSilentlyBeforeAnyWindow)
{
    const ClockCase c = GetParam();
    // Adding 43200 seconds moves the time to noon UTC, so a zone less than twelve hours away still
    // sees the same date.
    sys::SetClockOverride(UtcSeconds(c.year, c.month, c.day) + 12 * 3600);
    const frame::StartResult r = Start();
    if (c.runs) {
        EXPECT_EQ(r, frame::StartResult::Running);
        ASSERT_TRUE(IsWindow(frame::Frame().mainWindow));
    } else {
        EXPECT_EQ(r, frame::StartResult::SilentEnd);
        EXPECT_EQ(frame::Frame().mainWindow, nullptr);
        EXPECT_TRUE(hv::test::MessageBoxCalls().empty());
        // Nothing claimed the single-copy socket either.
        EXPECT_FALSE(sys::PathExists(frame::InstanceSocketPath()));
    }
}

// The cases sit on both edges of the refused range: 1930-01-01 and 1979-12-31 end the start, while
// the days just outside, 1929-12-31 and 1980-01-01, run.
INSTANTIATE_TEST_SUITE_P(Years, ClockTest,
                         ::testing::Values(ClockCase{1975, 6, 15, false}, ClockCase{1930, 1, 1, false},
                                           ClockCase{1979, 12, 31, false}, ClockCase{1980, 1, 1, true},
                                           ClockCase{1929, 12, 31, true}));

// Runs the built program as another copy with the test's environment plus `extra`.
int RunOtherCopy(const std::vector<std::string>& extra, double* seconds)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // Names are compared up to and including the equals sign. For HALVERN_INSTALL_DIR= that is
        // 20 characters, so a variable whose name merely begins the same way is not dropped.
        for (const std::string& x : extra) replaced |= entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    // The other copy gets Qt's offscreen platform, so it needs no display.
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    // The pointers refer into the strings of env, so env must not change from here until the
    // spawn. The null entry after them ends the list.
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string program = std::string(HALVERN_BIN_DIR) + "/halvern";
    char* argv[] = {program.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    // Negative results belong to the helper: -1 for a failed spawn, -2 for an end by signal and -3
    // for a copy that had to be killed.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    int status = 0;
    // Keep this copy's socket served while the other one asks.
    for (int i = 0; i < 500; ++i) {
        hv::test::PumpUntilIdle();
        // WNOHANG makes this a poll, so the loop returns to pumping instead of blocking until the
        // child ends.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reached after 500 rounds of 20 ms, at least 10 seconds. The second waitpid collects the
    // killed child so that no zombie remains.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -3;  // it did not end: it would have shown a window
}

TEST_F(FrameTest, MissingResourceLibraryEndsSilently)
{
    const std::string empty = TempRoot() + "/no-install";
    sys::CreateFolderTree(empty, 0700);
    double seconds = 0;
    // Zero means the copy ended by itself with success. Had it stopped at a message box or window,
    // the result would be -3.
    EXPECT_EQ(RunOtherCopy({"HALVERN_INSTALL_DIR=" + empty}, &seconds), 0);
    EXPECT_FALSE(sys::PathExists(frame::InstanceSocketPath()));
}

TEST_F(FrameTest, SecondCopyRestoresTheFirstAndShowsNothing)
{
    // A socket file left by a crashed copy is cleaned up by the first start.
    sys::ReplaceFileAtomically(frame::InstanceSocketPath(), "stale");
    // The start must succeed although an ordinary file occupies the socket's path.
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    ShowWindow(main, SW_MINIMIZE);
    hv::test::PumpUntilIdle();
    ASSERT_TRUE(IsIconic(main));
    double seconds = 0;
    EXPECT_EQ(RunOtherCopy({}, &seconds), 0);
    // The other copy may exit before this one has handled its request, so pumping goes on for up
    // to about 10 seconds.
    for (int i = 0; i < 1000 && IsIconic(main); ++i) {
        hv::test::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(IsWindow(main));
}

TEST_F(FrameTest, RestoreRequestSentAMomentAfterConnectingStillRestores)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    ShowWindow(main, SW_MINIMIZE);
    hv::test::PumpUntilIdle();
    ASSERT_TRUE(IsIconic(main));
    // A second copy slowed down between its connect and its request (a busy machine).
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = frame::InstanceSocketPath();
    // Strictly less leaves room for the terminating zero that the memcpy below copies as well.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // The kernel completes the connection while the server has yet to accept it, so no pumping is
    // needed here.
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The delay runs on its own thread because this one must keep serving the socket, which lets
    // the first copy see a connection with no data yet.
    std::thread late([s] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        // The eight bytes are the word and its line feed, without a terminating zero. MSG_NOSIGNAL
        // turns a closed connection into an error instead of a SIGPIPE that would end the test
        // program.
        send(s, "restore\n", 8, MSG_NOSIGNAL);
    });
    for (int i = 0; i < 1000 && IsIconic(main); ++i) {
        hv::test::PumpUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The thread still uses the descriptor, so it is joined before the close. Destroying an
    // unjoined std::thread would terminate the program.
    late.join();
    close(s);
    EXPECT_FALSE(IsIconic(main)) << "the request was dropped";
}

TEST_F(FrameTest, SharedHelpersReportThroughTheFramesMessageBoxes)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    hv::test::ClearMessageBoxes();
    // One answer is queued for each of the two reports below.
    hv::test::ScriptMessageBox(IDOK);
    hv::test::ScriptMessageBox(IDOK);
    zn::ReportMissingCityFile(TempRoot() + "/gone/cityinfo.dat");
    ShowTextMessage(kTextOutOfMemoryMessage, kTextIconError);
    const auto& boxes = hv::test::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("cityinfo.dat"), std::string::npos);
    EXPECT_FALSE(boxes[1].text.empty());
}

TEST_F(FrameTest, StartViewOfSyncWithoutItsLibraryStartsInTheCalendar)
{
    // View 304 is stored, but its group cannot be created here, so the start falls back to view
    // 300 and the group's handle stays 0.
    WriteSetting(1500, 1507, "304");
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::CurrentViewId(), 300);
    EXPECT_EQ(frame::Frame().groups[frame::kGroupSyncHost], 0);
}

TEST_F(FrameTest, StoredStartViewIsShownAndUnknownOnesStartInTheDayView)
{
    for (const auto& [stored, expected] : std::vector<std::pair<std::string, int>>{{"303", 303}, {"311", 300}, {"302", 302}}) {
        // Each round sets the fixture up again and ends with Stop(), so no stored view or running
        // program carries over to the next.
        SetUp();
        WriteSetting(1500, 1507, stored);
        ASSERT_EQ(Start(), frame::StartResult::Running);
        EXPECT_EQ(frame::CurrentViewId(), expected) << stored;
        Stop();
    }
}

TEST(CommandLine, CardfileNameEndsAtCommaAndBar)
{
    // The bar cuts the text to "  cards.crd,extra"; the name then loses its leading spaces and
    // everything from the comma on.
    EXPECT_EQ(frame::CardfileNameFromCommandLine(frame::CutCommandLineAtBar("  cards.crd,extra|more")), "cards.crd");
    EXPECT_EQ(frame::CardfileNameFromCommandLine(frame::CutCommandLineAtBar("a|b,c")), "a");
    // In the Japanese edition a bar byte inside a character does not cut the name.
    ASSERT_TRUE(sys::SetActiveCodePage(932));
    // 0x7C is the bar's code, but after the lead byte 0x83 it is the second half of a character.
    // The real bar after .crd is the one that cuts.
    EXPECT_EQ(frame::CutCommandLineAtBar("\x83\x7C.crd|x"), "\x83\x7C.crd");
    // The code page is global, so UTF-8 is put back before the remaining checks.
    ASSERT_TRUE(sys::SetActiveCodePage(65001));
    // A line of 400 characters is limited to 260.
    EXPECT_EQ(frame::CutCommandLineAtBar(std::string(400, 'a')).size(), 260u);
    EXPECT_EQ(frame::CardfileNameFromCommandLine(""), "");
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

// Keeps the folder the dialog proposed, not the one typed in. It is global because a timer
// procedure receives no pointer of the caller's.
std::string g_chosenFolder;
bool g_cancel = false;

// Answers the data-folder dialog as a person would: types a folder and presses OK, or cancels.
void CALLBACK AnswerDataFolderDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", nullptr);
    // The timer keeps firing until the dialog exists.
    if (!dialog) return;
    // Stopped before answering, so a later dialog is not answered by mistake.
    KillTimer(nullptr, id);
    char proposed[300] = {};
    GetDlgItemTextA(dialog, 11, proposed, sizeof proposed);
    g_chosenFolder = proposed;  // what the dialog proposed
    if (g_cancel) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    const std::string folder = TempRoot() + "/chosen/Halvern";
    SetDlgItemTextA(dialog, 11, folder.c_str());
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

TEST_F(FrameTest, FirstStartProposesTheDefaultDataFolderAndKeepsTheChoice)
{
    sys::DeleteFilePath(sys::SettingsFilePath());
    // Deleting the file is not enough, since the settings are also held in memory; the reload
    // drops those values too.
    sys::ReloadSettingsForTest();
    g_cancel = false;
    bool wizard = false;
    frame::SetSetupWizardRunner([&wizard](HWND) {  // a fresh profile: the wizard follows the folder
        wizard = true;
        return 0;
    });
    // Set before Start(), which does not return while the dialog is open; the dialog's own message
    // loop delivers the timer.
    SetTimer(nullptr, 0, 20, AnswerDataFolderDialog);
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(wizard);
    EXPECT_EQ(g_chosenFolder, DataFolder());
    // The stored folder gains a closing slash that the typed one lacked.
    EXPECT_EQ(frame::GetDataFolder(), TempRoot() + "/chosen/Halvern/");
    EXPECT_TRUE(sys::FolderExists(TempRoot() + "/chosen/Halvern"));
}

TEST_F(FrameTest, CancelledDataFolderQuestionEndsBeforeAnyWindow)
{
    sys::DeleteFilePath(sys::SettingsFilePath());
    sys::ReloadSettingsForTest();
    // The flag is global and survives from test to test, so each test that uses the timer sets it
    // first.
    g_cancel = true;
    SetTimer(nullptr, 0, 20, AnswerDataFolderDialog);
    EXPECT_EQ(Start(), frame::StartResult::SilentEnd);
    EXPECT_EQ(frame::Frame().mainWindow, nullptr);
    EXPECT_FALSE(sys::MemoryKept()) << "a start that ends keeps no memory aside";
}

// Windows built and laid out again while the program starts reuse the memory freed on the way;
// from the main window's first clock tick on, freed memory goes back to the system as usual.
TEST_F(FrameTest, StartUpKeepsFreedMemoryUntilTheFirstClockTick)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(sys::MemoryKept());
    // Timer 1 is the main window's clock. Sending its message avoids waiting for a real tick.
    SendMessageA(frame::Frame().mainWindow, WM_TIMER, 1, 0);
    EXPECT_FALSE(sys::MemoryKept());
}

}  // namespace
}  // namespace frametest
