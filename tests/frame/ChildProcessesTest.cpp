// Outside programs started by the frame are collected once they finish, and only those.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "FrameTestFixture.h"
#include "frame/ChildProcesses.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "platform/sys/File.h"

// The tests start short-lived programs and wait through /proc until each is a zombie, finished but
// uncollected, so that the collecting step under test has something to find. They then check that
// the process is gone, or, for one spawned directly with posix_spawn, that its exit status is
// still there to wait for.
extern char** environ;

namespace frametest {
namespace {

// 'Z' while the process has finished but nobody collected it, 0 once it is gone.
char ProcessState(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return 0;
    // The program name stands in parentheses and may itself hold spaces or ')', so the last ')' is
    // the one to count from: in "1234 (true) Z 1" it is at 10 and the state at 12.
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

bool WaitUntilZombie(int pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A process already collected reads as 0, never 'Z', so the wait then runs its ten seconds and
    // fails.
    while (ProcessState(pid) != 'Z') {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Signal 0 only tests for existence; a zombie still exists, so ESRCH means it was collected.
bool IsGone(int pid) { return ::kill(pid, 0) == -1 && errno == ESRCH; }

TEST_F(FrameTest, FinishedProgramIsCollectedOnTheClockTick)
{
    if (!sys::FileExists("/bin/true")) GTEST_SKIP() << "no /bin/true here";
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const int pid = frame::StartProgram("/bin/true", {});
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitUntilZombie(pid));
    ASSERT_GE(frame::UncollectedChildCount(), 1);
    SendMessageA(frame::Frame().mainWindow, WM_TIMER, 1, 0);
    EXPECT_TRUE(IsGone(pid)) << "still a zombie after the tick";
    EXPECT_EQ(frame::UncollectedChildCount(), 0);
}

TEST(FrameChildProcesses, NextStartCollectsTheProgramsThatFinished)
{
    if (!sys::FileExists("/bin/true")) GTEST_SKIP() << "no /bin/true here";
    const int first = frame::StartProgram("/bin/true", {});
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntilZombie(first));
    const int second = frame::StartProgram("/bin/true", {});
    ASSERT_GT(second, 0);
    // Checked before any explicit reaping, so only the second start can have collected it.
    EXPECT_TRUE(IsGone(first));
    ASSERT_TRUE(WaitUntilZombie(second));
    EXPECT_GE(frame::ReapFinishedChildren(), 1);
    EXPECT_TRUE(IsGone(second));
}

TEST(FrameChildProcesses, ProgramStartedElsewhereKeepsItsStatusForItsOwnWaiter)
{
    if (!sys::FileExists("/bin/sh")) GTEST_SKIP() << "no /bin/sh here";
    char sh[] = "/bin/sh", dashC[] = "-c", exit7[] = "exit 7";
    char* argv[] = {sh, dashC, exit7, nullptr};
    const int remembered = frame::UncollectedChildCount();  // programs an earlier test started
    pid_t other = -1;
    ASSERT_EQ(posix_spawn(&other, "/bin/sh", nullptr, nullptr, argv, environ), 0);
    ASSERT_TRUE(WaitUntilZombie(other));
    EXPECT_LE(frame::ReapFinishedChildren(), remembered) << "only remembered programs are collected";
    int status = 0;
    // Had the reaping taken this child, waitpid would return -1 here.
    ASSERT_EQ(::waitpid(other, &status, 0), other) << "the status was taken from its waiter";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
}

}  // namespace
}  // namespace frametest
