// The first-run wizard: its three pages, the time-zone question and what Finish writes.
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/SetupWizard.h"
#include "frame/StartupSteps.h"
#include "platform/maker/CityRecord.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Runs the first-run wizard as a user would, while the program's start waits on it. Each test
// hands a list of steps to Drive and then calls Start(). The timers fire inside that call, press
// buttons and fill fields in whichever window is active, and note what they see in the test's
// local variables. Assertions come after Start() returns, together with a look at the settings the
// wizard wrote. The fixture marks set-up as not completed before a test, and afterwards clears the
// program table and the time library's configuration.
std::string Setting(unsigned section, unsigned key)
{
    char text[1100] = {};
    IntlReadStringSetting(frame::Frame().resources, section, key, text, sizeof text);
    return text;
}

// The active window is the wizard sheet or a box opened over it, so one driver can serve both
// without knowing which comes next.
HWND SheetShown()
{
    HWND active = GetActiveWindow();
    return active;
}

// Controls such as 1002 to 1004 belong to the page, while the Back, Next, Finish and Cancel
// buttons belong to the sheet. Look up each on the right window.
HWND PageOf(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// A page is recognised by a control it holds: 1002 stands for the owner page and 1004 for the city
// page. Without a current page the answer is false.
bool OnPage(HWND sheet, int control) { return PageOf(sheet) && GetDlgItem(PageOf(sheet), control); }

void Press(HWND sheet, int button) { PropSheet_PressButton(sheet, button); }

// The window is invalidated and painted at once, so the picture shows the state the step has just
// produced and not an earlier paint. An empty result from SavePng leaves shot false.
void Shoot(HWND window, const char* name, bool& shot)
{
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    shot = !hv::test::SavePng(hv::test::GrabWindow(window), name).empty();
}

// Works the open wizard from a timer; each step gets the active window. A step that cannot go on
// records the failure and the last step must have closed every modal window.
void Drive(std::vector<std::function<void(HWND)>> steps)
{
    // A first empty step lets the sheet handle what its pages posted when they were shown.
    steps.insert(steps.begin(), [](HWND) {});
    // The runner sits on the heap because Drive returns before the first timer fires; the timer
    // callbacks share ownership of it.
    auto run = std::make_shared<std::function<void(size_t)>>();
    *run = [steps, run](size_t i) {
        // The next timer is queued after the step returns. A step whose press opens a modal box
        // must therefore not wait for that box, or nobody would be left to answer it.
        steps[i](SheetShown());
        if (i + 1 < steps.size()) QTimer::singleShot(60, [run, i] { (*run)(i + 1); });
    };
    // The empty step runs after about 100 ms and the first real one about 60 ms later.
    QTimer::singleShot(100, [run] { (*run)(0); });
}

// A city of the database in the computer's zone (the tests run in UTC), and one outside it.
struct CityChoice {
    std::string name, region;
};
// Returns the first usable city whose zone does, or does not, match the system's. With no such
// city both strings are empty, which the tests catch by checking the name.
CityChoice CityWhere(bool matching)
{
    for (const zn::CityRecord& c : zn::AllCities()) {
        if (zn::CityDeleted(c.data())) continue;
        const CityChoice choice{zn::CityName(c.data()), zn::CityRegion(c.data())};
        if (frame::CityZoneMatchesSystem(choice.name, choice.region) == matching) return choice;
    }
    return {};
}

// The region is set before the city so that the page can react to it first. CB_SELECTSTRING
// changes a combo box without sending CBN_SELCHANGE, so the notification a user's click would
// cause is sent by hand after each selection. A start index of -1 searches from the top of the
// list.
void Choose(HWND page, const CityChoice& city)
{
    SendDlgItemMessageA(page, 1003, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(city.region.c_str()));
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1003, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 1003)));
    SendDlgItemMessageA(page, 1004, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(city.name.c_str()));
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(1004, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, 1004)));
}

std::string LocalCity()
{
    std::string city;
    zn::ReadProductValue("Main", "LocalCity", city);
    return city;
}

// Text longer than 63 characters is cut to leave room for the terminator.
std::string ComboText(HWND page, int id)
{
    char text[64] = {};
    GetDlgItemTextA(page, id, text, sizeof text);
    return text;
}

class SetupWizardTest : public FrameTest {
 protected:
  void SetUp() override
  {
      FrameTest::SetUp();
      WriteSetting(35, 4514, "0");  // a first run
  }
  void TearDown() override
  {
      // The table set by the time-zone test is static state and must not reach later tests.
      frame::SetDateTimeProgramsForTest({});
      FrameTest::TearDown();
      zn::ConfigureTimeLibrary({});  // the local city chosen here is forgotten

  }
};

TEST_F(SetupWizardTest, ThreePagesTakeTheOwnerAndCityAndFinishMarksSetUpCompleted)
{
    WriteSetting(3009, 3010, "Ann Example");  // details of an earlier, unfinished set-up
    WriteSetting(3009, 4511, "Dr.");
    // The steps write to these locals by reference. That is sound because they run while Start()
    // is still on the stack of this same test.
    CityChoice home;
    std::string shownName, firstRegion;
    bool nextEnabled = false, backEnabled = false;
    bool cancelRefused = false, shot1 = false, shot2 = false, shot3 = false, nextOnly = false;
    HelpPages help;
    Drive({[&](HWND sheet) {
               shownName = [&] {
                   char t[300] = {};
                   GetDlgItemTextA(PageOf(sheet), 1002, t, sizeof t);
                   return std::string(t);
               }();
               // The two button states are also kept apart so that a failure message can tell
               // which one was wrong.
               nextEnabled = IsWindowEnabled(GetDlgItem(sheet, ID_WIZNEXT));
               backEnabled = IsWindowEnabled(GetDlgItem(sheet, ID_WIZBACK));
               nextOnly = IsWindowEnabled(GetDlgItem(sheet, ID_WIZNEXT)) && !IsWindowEnabled(GetDlgItem(sheet, ID_WIZBACK));
               // The command goes straight to the sheet, and the help request is checked after the
               // start through the help object.
               SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDHELP, BN_CLICKED), 0);
               SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // refused
               cancelRefused = IsWindow(sheet) && OnPage(sheet, 1002) && !IsWindowEnabled(GetDlgItem(sheet, IDCANCEL));
               Shoot(sheet, "setup-wizard-owner.png", shot1);
               SetDlgItemTextA(PageOf(sheet), 1003, "");  // no company
               Press(sheet, PSBTN_NEXT);
           },
           [&](HWND sheet) {
               // Read before Choose changes the combo box, since this is the selection the page
               // opened with.
               firstRegion = ComboText(PageOf(sheet), 1003);
               home = CityWhere(true);
               Choose(PageOf(sheet), home);
               Shoot(sheet, "setup-wizard-city.png", shot2);
               Press(sheet, PSBTN_NEXT);  // the zones match: on at once
           },
           [&](HWND sheet) {
               Shoot(sheet, "setup-wizard-finish.png", shot3);
               // Finish closes the sheet, which lets the waiting Start() go on.
               Press(sheet, PSBTN_FINISH);
           }});
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // An empty name means that no city matched or that the step never ran; the later comparison
    // with the stored city would then prove nothing.
    ASSERT_FALSE(home.name.empty());
    EXPECT_EQ(shownName, "Ann Example");
    EXPECT_TRUE(nextOnly) << nextEnabled << backEnabled;
    EXPECT_TRUE(cancelRefused);
    EXPECT_TRUE(shot1 && shot2 && shot3);
    EXPECT_EQ(firstRegion, frame::LoadText(RID_STRING(4512)));  // no local city yet
    ASSERT_FALSE(help.opened().empty());
    EXPECT_NE(help.opened()[0].find("topic-2240"), std::string::npos);
    EXPECT_EQ(frame::IsSetupCompleted(), 1);
    EXPECT_EQ(Setting(3009, 3010), "Ann Example");
    EXPECT_EQ(Setting(3009, 3011), "");
    EXPECT_EQ(Setting(3009, 4511), "Dr.");  // kept as it was
    // Only details that are not empty are followed by the separator.
    EXPECT_EQ(Setting(4402, 4446), "Ann Example\r\nDr.\r\n");
    EXPECT_EQ(LocalCity(), home.name);
    // Completed: the wizard is never shown again.
    EXPECT_EQ(frame::RunSetupWizard(nullptr), 1);
}

// The last page has nothing to type in; Enter still finishes.
TEST_F(SetupWizardTest, EnterOnTheLastPageFinishes)
{
    // The sheet is remembered because the last step may find another window active once the wizard
    // has closed.
    HWND wizard = nullptr;
    bool leftOpen = false;
    Drive({[&](HWND sheet) { Press(sheet, PSBTN_NEXT); },
           [&](HWND sheet) {
               Choose(PageOf(sheet), CityWhere(true));
               Press(sheet, PSBTN_NEXT);
           },
           [&](HWND sheet) {
               wizard = sheet;
               // The key goes to whatever has the focus, so the test covers the keyboard route and
               // not a direct press of Finish.
               hv::test::KeyAtFocus(Qt::Key_Return, Qt::NoModifier, "\r");
           },
           [&](HWND) {
               leftOpen = IsWindow(wizard) && IsWindowVisible(wizard);
               // If Enter failed, this press still ends the wizard, so the test reports a failure
               // instead of hanging in Start().
               if (leftOpen) Press(wizard, PSBTN_FINISH);
           }});
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_FALSE(leftOpen) << "Enter did not finish the wizard";
    EXPECT_EQ(frame::IsSetupCompleted(), 1);
}

TEST_F(SetupWizardTest, AnotherZoneAsksOnceThenWarnsAndBackAsksAgain)
{
    // This text differs from anything the wizard would build, so finding it unchanged at the end
    // shows that Finish did not overwrite it.
    WriteSetting(4402, 4446, "Kept\r\n");
    const std::string folder = TempRoot() + "/datetime-settings";
    std::filesystem::create_directories(folder);
    const std::string script = folder + "/record.sh", record = folder + "/started.txt";
    // The record's existence is the later sign that the script ran, so one from an earlier run has
    // to go first.
    std::filesystem::remove(record);
    {
        // The inner block closes the stream, so the whole script is on disk before anything can
        // start it.
        std::ofstream out(script);
        out << "#!/bin/sh\necho \"$@\" > '" << record << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Lines separate programs and tabs separate a program from its arguments. The first path does
    // not exist and must be passed over; the second gets two arguments, the last containing a
    // space.
    frame::SetDateTimeProgramsForTest("/nonexistent/settings\tx\n" + script + "\t--zone\ttime zone\n");
    hv::test::ClearMessageBoxes();
    CityChoice away;
    std::string question;
    bool stayedAfterNo = false, warnedThenOn = false, backOnCity = false, askedAgain = false, onFinish = false;
    bool shot = false;
    Drive({[&](HWND sheet) { Press(sheet, PSBTN_NEXT); },
           [&](HWND sheet) {
               away = CityWhere(false);
               Choose(PageOf(sheet), away);
               Press(sheet, PSBTN_NEXT);
           },
           [&](HWND box) {  // the time-zone question
               char text[600] = {};
               GetDlgItemTextA(box, 9969, text, sizeof text);
               question = text;
               Shoot(box, "setup-wizard-time-zone.png", shot);
               // Posting lets this step return and queue its successor before the box handles No.
               PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
           },
           [&](HWND sheet) {
               // The first No keeps the wizard on the city page without a warning.
               stayedAfterNo = OnPage(sheet, 1004) && hv::test::MessageBoxCalls().empty();
               Press(sheet, PSBTN_NEXT);  // declined before: a warning, then on
           },
           [&](HWND sheet) {
               // The second Next shows one message box and leaves the city page without repeating
               // the question.
               warnedThenOn = !OnPage(sheet, 1004) && hv::test::MessageBoxCalls().size() == 1;
               Press(sheet, PSBTN_BACK);
           },
           [&](HWND sheet) {
               backOnCity = OnPage(sheet, 1004);
               Press(sheet, PSBTN_NEXT);  // asked again
           },
           [&](HWND box) {
               // Control 9969 holds the question's text, so its presence shows that going Back
               // made the wizard ask again.
               askedAgain = GetDlgItem(box, 9969) != nullptr;
               PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
           },
           [&](HWND sheet) {
               onFinish = !OnPage(sheet, 1004) && IsWindowVisible(GetDlgItem(sheet, ID_WIZFINISH));
               Press(sheet, PSBTN_FINISH);
           }});
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_FALSE(away.name.empty());
    EXPECT_NE(question.find("UTC"), std::string::npos) << question;
    EXPECT_TRUE(shot);
    EXPECT_TRUE(stayedAfterNo);
    EXPECT_TRUE(warnedThenOn);
    // The count is still one at the end, so the second question and its Yes added no further
    // warning.
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(frame::LoadText(RID_STRING(45))), std::string::npos);
    EXPECT_TRUE(backOnCity);
    EXPECT_TRUE(askedAgain);
    EXPECT_TRUE(onFinish);
    // Yes started the first settings program present, with its arguments, without waiting.
    for (int i = 0; i < 1500 && !std::filesystem::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The wait above lasts at most about 30 seconds, 1500 rounds of 20 ms, because the program
    // runs on its own.
    std::string started;
    std::getline(std::ifstream(record), started);
    EXPECT_EQ(started, "--zone time zone");
    // The chosen city is stored even though its zone differs from the computer's.
    EXPECT_EQ(LocalCity(), away.name);
    EXPECT_EQ(Setting(4402, 4446), "Kept\r\n");  // an owner's text already there stays
    EXPECT_EQ(frame::IsSetupCompleted(), 1);
}

TEST(FrameSetupWizard, DateTimeProgramTablesTakeAbsolutePathsWithTheirArguments)
{
    const auto programs = frame::ParseDateTimePrograms("/usr/bin/a\tone\ttwo words\nrelative\tx\n\n/usr/bin/b");
    // Of the four lines, the relative path and the blank line are dropped. The last one counts
    // although no line break follows it.
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].path, "/usr/bin/a");
    EXPECT_EQ(programs[0].arguments, (std::vector<std::string>{"one", "two words"}));
    EXPECT_EQ(programs[1].path, "/usr/bin/b");
    EXPECT_TRUE(programs[1].arguments.empty());
    EXPECT_EQ(frame::OwnerDetailsText({"", "", ""}, "\r\n"), "");
    // The empty middle field leaves no blank line, and the separator also follows the last field.
    EXPECT_EQ(frame::OwnerDetailsText({"A", "", "C"}, "\r\n"), "A\r\nC\r\n");
}

}  // namespace
}  // namespace frametest
