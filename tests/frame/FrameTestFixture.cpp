#include "FrameTestFixture.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "calendar/CalendarViews.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "frame/DataFolder.h"
#include "frame/DesktopOpener.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MainWindowClose.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/PendingCommands.h"
#include "frame/SetupWizard.h"
#include "frame/SingleInstance.h"
#include "frame/WindowLayout.h"
#include "platform/maker/IntlLibrary.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Clock.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Settings.h"
#include "platform/win/TestSupport.h"

namespace frametest {

namespace {

constexpr const char* kUserFolders[] = {"/home", "/config", "/data", "/runtime", "/cache"};

// Empties the user's folders, as on a machine the program has never run on.
void MakeUserFoldersAnew(const std::string& root)
{
    for (const char* sub : kUserFolders) {
        std::error_code ignored;
        std::filesystem::remove_all(root + sub, ignored);
        sys::CreateFolderTree(root + sub, 0700);
    }
    sys::CreateFolderTree(root + "/data/Halvern", 0700);
}

}  // namespace

const std::string& TempRoot()
{
    static const std::string root = [] {
        char pattern[] = "/tmp/halvern-frame-XXXXXX";
        std::string r = mkdtemp(pattern);
        MakeUserFoldersAnew(r);
        setenv("HOME", (r + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (r + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (r + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (r + "/runtime").c_str(), 1);
        setenv("XDG_CACHE_HOME", (r + "/cache").c_str(), 1);
        setenv("HALVERN_INSTALL_DIR", HALVERN_BIN_DIR, 1);
        setenv("TZ", "UTC", 1);
        static char removeAtExit[256];
        std::snprintf(removeAtExit, sizeof removeAtExit, "%s", r.c_str());
        std::atexit([] { std::error_code ignored; std::filesystem::remove_all(removeAtExit, ignored); });
        return r;
    }();
    return root;
}

std::string DataFolder() { return TempRoot() + "/data/Halvern/"; }

long long UtcSeconds(int year, int month, int day)
{
    // Days from civil (proleptic Gregorian).
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yoe = year - era * 400;
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return (era * 146097 + doe - 719468) * 86400;
}

void Command(UINT command, LPARAM lParam)
{
    SendMessageA(frame::Frame().mainWindow, WM_COMMAND, command, lParam);
    hv::test::PumpUntilIdle();
}

HelpPages::HelpPages()
{
    frame::SetUrlOpener([this](const std::string& url) {
        opened_.push_back(url);
        return true;
    });
}

HelpPages::~HelpPages() { frame::SetUrlOpener(nullptr); }

void FrameTest::SetUp()
{
    // Each test starts as a first process would, whatever ran before it: empty folders, no card
    // file or window layout left in memory.
    MakeUserFoldersAnew(TempRoot());
    frame::LayoutBlock() = {};
    card::InitCardFileState(card::OpenCardfile());
    hv::test::Init();
    hv::test::EnableTestMode();
    hv::test::ClearMessageBoxes();
    sys::SetClockOverride(UtcSeconds(2026, 3, 2) + 36000);
    frame::ResetFrameState();
    frame::ResetNeighbourServices();
    // The frame's routing is tested against its recording neighbours; the calendar window's own
    // start is tested with the calendar.
    CalendarWindowsWanted() = false;
    frame::ForgetDataFolder();
    card::TheCardfileSet() = card::CardfileSet{};
    // A fresh settings file holding only the data folder, as after the first start's question.
    sys::DeleteFilePath(sys::SettingsFilePath());
    sys::ReloadSettingsForTest();
    WriteSetting(35, 1339, DataFolder());
    // Set-up was completed, as for a returning user, so that the first-run wizard (modal) shows
    // only in the tests of the first run, which write 0 here.
    WriteSetting(35, 4514, "1");
}

void FrameTest::WriteSetting(unsigned section, unsigned key, const std::string& value)
{
    HMODULE resources = LoadLibraryA("uitext.dll");
    ASSERT_NE(resources, nullptr);
    IntlWriteStringSetting(resources, section, key, value.c_str());
    FreeLibrary(resources);
}

frame::StartResult FrameTest::Start(const char* commandLine)
{
    const frame::StartResult r = frame::StartUp(nullptr, nullptr, commandLine, 1);
    running_ = r == frame::StartResult::Running;
    if (running_) hv::test::PumpUntilIdle();
    return r;
}

void FrameTest::Stop()
{
    frame::FrameState& f = frame::Frame();
    if (running_ && f.mainWindow && IsWindow(f.mainWindow)) {
        frame::ResetNeighbourServices();
        frame::MainWindowClose(f.mainWindow, frame::kCloseReasonClose);
        hv::test::PumpUntilIdle();
    }
    if (f.mainWindow && IsWindow(f.mainWindow)) DestroyWindow(f.mainWindow);
    if (running_ || f.resources) frame::ShutDown(0);
    running_ = false;
    frame::ReleaseSingleInstance();
}

void FrameTest::TearDown()
{
    Stop();
    hv::test::KillThreadTimers();
    frame::LiftPendingCommands(false);
    frame::SetSetupWizardRunner(nullptr);
    sys::SetClockOverride(std::nullopt);
    frame::ResetFrameState();
    frame::ResetNeighbourServices();
}

}  // namespace frametest
