// The world clock: the host window, the clock view, its commands and its list in clocks.dat.
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/SetupWizard.h"
#include "frame/Views.h"
#include "frame/WorldClockHost.h"
#include "platform/maker/ClockFile.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/WorldClock.h"
#include "platform/sys/File.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

std::string ClockPath() { return DataFolder() + "clocks.dat"; }

// Each test starts without clocks.dat and with Berlin as the local city, so a list that the
// program makes itself has Berlin in slot 0. The tests rely on this when they use index 0 for the
// home clock.
class WorldClockTest : public FrameTest {
 protected:
  void SetUp() override
  {
      FrameTest::SetUp();
      std::filesystem::remove(ClockPath());
      zn::ConfigureTimeLibrary({});
      ASSERT_EQ(ZnSetLocalCity("Berlin"), 1);
  }
  void TearDown() override
  {
      // The program is stopped before its local city and library settings are reset, also when a
      // test ended early on a failed assertion. Clearing LocalCity keeps a city set in one test
      // from reaching the next.
      Stop();
      zn::WriteProductValue("Main", "LocalCity", "");
      zn::ConfigureTimeLibrary({});
      FrameTest::TearDown();
  }
  void StartInClock()
  {
      ASSERT_EQ(Start(), frame::StartResult::Running);
      Command(301);
      ASSERT_NE(frame::WorldClockView(), nullptr);
  }
};

// Runs `work` on the modal dialog that the command opens.
void WithDialog(std::function<void(HWND)> work)
{
    // The timer must be armed before the command that opens the dialog, because that command does
    // not return until the dialog closes. The dialog's own event loop fires the timer, and by then
    // the dialog is the active window.
    QTimer::singleShot(50, [work] { work(GetActiveWindow()); });
}

// Picks the city found by `search` in the city chooser.
void PickCity(const char* search)
{
    // EN_CHANGE is sent explicitly so that the chooser handles the new search text before IDOK
    // accepts the result. Call this ahead of the command that opens the chooser.
    WithDialog([search](HWND dialog) {
        SetDlgItemTextA(dialog, 6061, search);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(6061, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 6061)));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
}

// Searches the clocks on show, not those in the file, and gives -1 for a city that is absent.
// Callers check the result before casting it to size_t, where -1 would become a huge index.
int IndexOfCity(const std::string& city)
{
    const zn::ClockList& clocks = zn::ShownClocks();
    for (size_t i = 0; i < clocks.size(); ++i)
        if (clocks[i].city == city) return static_cast<int>(i);
    return -1;
}

// Reads the list back from disk, so a test sees what was really saved and not what the view holds
// in memory. A failed read marks the test as failed but still returns the list.
zn::ClockList ReadFile()
{
    zn::ClockList clocks;
    EXPECT_EQ(zn::ReadClockFile(ClockPath(), clocks), zn::ClockFileResult::Ok);
    return clocks;
}

TEST_F(WorldClockTest, MissingListIsMadeWithTheLocalCity)
{
    StartInClock();
    EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(ClockPath())), 1216);
    const zn::ClockList clocks = ReadFile();
    EXPECT_EQ(clocks[0].city, "Berlin");
    EXPECT_TRUE(clocks[0].home);
    // The result is 1 for a list that could be read; the damaged list further down gives 0.
    EXPECT_EQ(frame::ReadClockList(), 1);
    EXPECT_EQ(frame::LocalClockName(), "Berlin");
    // Nothing selected: the name command is greyed, the home city's are not.
    EXPECT_EQ(frame::WorldClockCommandState(), 2);
    zn::SelectClock(0);
    EXPECT_EQ(frame::WorldClockCommandState(), 0);
}

// The first run: the wizard makes its city the local city before the main window exists, and
// the world clock has never written its list.
TEST_F(WorldClockTest, TheCityTheWizardChoseIsNotReportedMissing)
{
    // SetUp chose Berlin, so London in the assertions below can only have come from the runner,
    // which stands in for the wizard's dialog.
    WriteSetting(35, 4514, "0");
    frame::SetSetupWizardRunner([](HWND) {
        EXPECT_EQ(ZnSetLocalCity("London"), 1);
        return 1;
    });
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_FALSE(frame::Frame().localCityNotice);
    const zn::ClockList clocks = ReadFile();
    EXPECT_EQ(clocks[0].city, "London");
    EXPECT_TRUE(clocks[0].home);
    EXPECT_EQ(frame::LocalClockName(), "London");
}

TEST_F(WorldClockTest, WithoutAListOrALocalCityTheNoticeStaysAndNoListIsMade)
{
    // Takes back the city that SetUp chose, leaving the start with neither a list nor a city to
    // build one from.
    zn::WriteProductValue("Main", "LocalCity", "");
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(frame::Frame().localCityNotice);
    EXPECT_FALSE(sys::FileExists(ClockPath()));
}

TEST_F(WorldClockTest, AddedRenamedAndRemovedCitiesSurviveARestart)
{
    StartInClock();
    PickCity("tokyo");
    Command(6050);
    const int tokyo = IndexOfCity("Tokyo");
    ASSERT_GE(tokyo, 0);
    EXPECT_EQ(zn::SelectedClock(), tokyo);
    // 10:00 UTC on 2 March: 11:00 in Berlin (home), 19:00 in Tokyo, 8 hours ahead.
    const zn::ClockReading r = zn::ReadClock(zn::ShownClocks()[static_cast<size_t>(tokyo)], CurrentTimeValue(nullptr));
    EXPECT_EQ(r.hour, 19);
    EXPECT_FALSE(r.daytime);
    EXPECT_EQ(zn::OffsetText(r), "+8:00");
    // The city stays "Tokyo" and only the shown name changes, which is why IndexOfCity still finds
    // the clock after the restart while ShownName gives the new text.
    WithDialog([](HWND dialog) {
        SetDlgItemTextA(dialog, 6066, "Head office");
        CheckDlgButton(dialog, 6067, BST_CHECKED);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    Command(6054);
    PickCity("sydney");
    Command(6050);
    ASSERT_GE(IndexOfCity("Sydney"), 0);
    // Command 6052 removes the selected clock, so Sydney has to be selected first.
    zn::SelectClock(IndexOfCity("Sydney"));
    Command(6052);
    Stop();

    // The second start has only the file to go by, so the checks after it prove that the addition,
    // the new name and the removal were all saved.
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::ReadClockList(), 1);
    Command(301);
    // Tokyo must also come back in the same slot, not merely be somewhere in the list.
    ASSERT_EQ(IndexOfCity("Tokyo"), tokyo);
    EXPECT_EQ(zn::ShownClocks()[static_cast<size_t>(tokyo)].ShownName(), "Head office");
    EXPECT_EQ(IndexOfCity("Sydney"), -1);
    EXPECT_EQ(IndexOfCity("Berlin"), 0);
}

TEST_F(WorldClockTest, CancelledChooserAndRefusedRemovalChangeNothing)
{
    StartInClock();
    // The encoded list serves as a snapshot: comparing it after each refused action covers all the
    // encoded slots at once.
    const std::string before = zn::EncodeClockFile(ReadFile());
    WithDialog([](HWND dialog) { SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0); });
    Command(6050);
    zn::SelectClock(0);  // the home clock
    // Earlier boxes are dropped so that the count of one belongs to the next command alone.
    hv::test::ClearMessageBoxes();
    Command(6052);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("home city"), std::string::npos);
    EXPECT_EQ(zn::EncodeClockFile(ReadFile()), before);
    // The same city twice is refused.
    PickCity("berlin");
    hv::test::ClearMessageBoxes();
    Command(6050);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("Berlin is already shown"), std::string::npos);
    EXPECT_EQ(zn::EncodeClockFile(ReadFile()), before);
}

TEST_F(WorldClockTest, EightClocksFillTheViewAndANinthIsRefused)
{
    zn::ClockList full;
    const char* cities[][2] = {{"Berlin", "Germany"}, {"Tokyo", "Japan"}, {"Dhaka", "Bangladesh"}, {"Nauru", "Nauru"},
                               {"Mendoza", "Argentina"}, {"Jerusalem", "Israel"}, {"Madeira", "Portugal"}, {"Tomsk", "Russia"}};
    // Fills each slot of the list, with the first clock as home. The table above needs as many
    // rows as the list has slots, since the loop runs to the size of the list.
    for (size_t i = 0; i < full.size(); ++i) full[i] = zn::Clock{cities[i][0], cities[i][1], "", false, i == 0, 0};
    ASSERT_TRUE(zn::WriteClockFile(ClockPath(), full));
    StartInClock();
    hv::test::ClearMessageBoxes();
    Command(6050);  // no chooser: the set is full
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("eight"), std::string::npos);
    // The clock tick repaints the view; a picture for a person to look at.
    SendMessageA(frame::Frame().mainWindow, WM_TIMER, 1, 0);
    // Pending repaints are finished before the window is grabbed; otherwise the picture could show
    // the state before the tick.
    hv::test::PumpUntilIdle();
    const QImage picture = hv::test::GrabWindow(frame::Frame().mainWindow);
    EXPECT_FALSE(picture.isNull());
    EXPECT_FALSE(hv::test::SavePng(picture, "world-clock.png").empty());
}

TEST_F(WorldClockTest, DamagedListIsRefusedAndKept)
{
    {
        // The inner block closes the stream, so all 300 bytes are on disk before the program
        // starts and reads them.
        std::ofstream out(ClockPath(), std::ios::binary);
        out << std::string(300, 'x');
    }
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::ReadClockList(), 0);
    EXPECT_TRUE(frame::Frame().localCityNotice);
    hv::test::ClearMessageBoxes();
    Command(301);
    SendMessageA(frame::WorldClockView(), 2359, 0, 0);  // read again: refused again
    ASSERT_FALSE(hv::test::MessageBoxCalls().empty());
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find("damaged"), std::string::npos);
    // The size is still 300, so showing the local city as a substitute did not overwrite the
    // damaged file.
    EXPECT_EQ(static_cast<long long>(std::filesystem::file_size(ClockPath())), 300);
    EXPECT_EQ(IndexOfCity("Berlin"), 0);  // shown from the local city meanwhile
}

TEST_F(WorldClockTest, NewHomeCityIsTheLocalCityAndNoticedOutsideTheCalendar)
{
    StartInClock();
    // Cleared first, so that the true value expected below must come from the change of home city.
    frame::Frame().localCityNotice = false;
    PickCity("tokyo");
    Command(6053);
    // The record begins with the city name as zero-terminated text, which lets the start of the
    // buffer be compared as a string.
    BYTE record[196] = {};
    ASSERT_EQ(ZnGetLocalCity(record), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(record), "Tokyo");
    const zn::ClockList clocks = ReadFile();
    const int tokyo = IndexOfCity("Tokyo");
    ASSERT_GE(tokyo, 0);
    EXPECT_TRUE(clocks[static_cast<size_t>(tokyo)].home);
    // The home mark has to leave Berlin as well as reach Tokyo, or the list would hold two home
    // clocks.
    EXPECT_FALSE(clocks[0].home);
    EXPECT_TRUE(frame::Frame().localCityNotice);
    EXPECT_EQ(frame::ReadClockList(), 1);
    EXPECT_EQ(frame::LocalClockName(), "Tokyo");
}

TEST_F(WorldClockTest, HomeCityTimeAndTimeZonesBoxesNameTheClocks)
{
    // Slots 1 and 2 stay empty, so the boxes must also find a clock that comes after a gap.
    zn::ClockList clocks;
    clocks[0] = zn::Clock{"Berlin", "Germany", "", false, true, 0};
    clocks[3] = zn::Clock{"Tokyo", "Japan", "", false, false, 0};
    ASSERT_TRUE(zn::WriteClockFile(ClockPath(), clocks));
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    hv::test::ClearMessageBoxes();
    Command(721);
    Command(743);
    const auto& boxes = hv::test::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Home City Time");
    EXPECT_NE(boxes[0].text.find("Berlin, Germany"), std::string::npos);
    EXPECT_EQ(boxes[1].caption, "Time Zones");
    EXPECT_NE(boxes[1].text.find("Tokyo, Japan"), std::string::npos);
    // The offset is counted from the home city: Berlin is at UTC+1 in winter and Tokyo at UTC+9,
    // which gives +8:00.
    EXPECT_NE(boxes[1].text.find("+8:00"), std::string::npos);
}

}  // namespace
}  // namespace frametest
