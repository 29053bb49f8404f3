// The start-up password: its store, the two dialogs and the start-up's use of them.
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>
#include <string>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/SetupWizard.h"
#include "frame/StartupPassword.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Settings.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Exercises the start-up password from its stored form to the dialogs that ask for and change it.
// The dialogs are modal, so a test queues steps with Drive and then makes the call that opens the
// dialog; the steps run inside that call. Tests of the start first store a password in one run,
// stop, switch the lock on and start again. Others work on the running program and read the
// setting back to see what was written.
std::string StoredValue()
{
    HMODULE resources = LoadLibraryA("uitext.dll");
    char text[512] = {};
    IntlReadStringSetting(resources, 29005, 29006, text, sizeof text);
    FreeLibrary(resources);
    return text;
}

class StartupPasswordTest : public FrameTest {
 protected:
  // A program that completed its set-up before, with the start-up lock on.
  void LockOn()
  {
      // Both settings are needed: with set-up not completed, the start asks for no password even
      // when the lock is on.
      WriteSetting(35, 4514, "1");
      WriteSetting(1500, 1562, "1");
  }
  // Writes the password in its earlier encoded form together with its "Set" mark, as the program
  // would find them on its first read.
  void StoreOlderForm(const std::string& value)
  {
      WriteSetting(29005, 29006, value);
      WriteSetting(29005, 29008, "Set");
  }
};

// Works the open dialog from a timer: each step gets the dialog, the last one must close it.
void Drive(std::vector<std::function<void(HWND)>> steps, HWND* seen = nullptr)
{
    // Shared ownership keeps the steps alive after Drive has returned and until the timers have
    // used them.
    auto run = std::make_shared<std::function<void(size_t)>>();
    *run = [steps, run, seen](size_t i) {
        HWND dialog = GetActiveWindow();
        // The first dialog's handle lets a test prove that something was really asked.
        if (seen && i == 0) *seen = dialog;
        steps[i](dialog);
        if (i + 1 < steps.size()) QTimer::singleShot(20, [run, i] { (*run)(i + 1); });
    };
    QTimer::singleShot(50, [run] { (*run)(0); });
}

// Builds a step that enters a password and presses OK. It keeps the pointer and not a copy, so the
// text must outlive the step; string literals do.
std::function<void(HWND)> Type(const char* text)
{
    return [text](HWND dialog) {
        SetDlgItemTextA(dialog, 1001, text);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    };
}

TEST_F(StartupPasswordTest, FourthWrongEntryEndsTheStart)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);  // a password stored in an earlier run
    ASSERT_EQ(frame::StorePassword("Open Sesame"), 1);
    Stop();
    LockOn();
    hv::test::ClearMessageBoxes();
    // The entries are wrong in case, in content, by being empty and by a trailing space, so the
    // comparison has to be exact.
    Drive({Type("open sesame"), Type("x"), Type(""), Type("Open Sesame ")});
    EXPECT_EQ(Start(), frame::StartResult::OrderlyEnd);
    // The fourth entry is reported like the first three before the start ends.
    EXPECT_EQ(hv::test::MessageBoxCalls().size(), 4u);
    for (const auto& box : hv::test::MessageBoxCalls()) EXPECT_EQ(box.text, frame::LoadText(RID_STRING(29001)));
    EXPECT_FALSE(frame::Frame().mainWindow && IsWindow(frame::Frame().mainWindow));  // no main window was made
}

TEST_F(StartupPasswordTest, RightPasswordAfterWrongOnesStarts)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    ASSERT_EQ(frame::StorePassword("Open Sesame"), 1);
    Stop();
    LockOn();
    HWND dialog = nullptr;
    bool shot = false;
    Drive({Type("nope"),
           [&shot](HWND d) {
               InvalidateRect(d, nullptr, TRUE);
               UpdateWindow(d);
               shot = !hv::test::SavePng(hv::test::GrabWindow(d), "startup-password-ask.png").empty();
               // Type returns a step, which is called here at once for the same dialog.
               Type("Open Sesame")(d);
           }},
          &dialog);
    EXPECT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(shot);
    EXPECT_NE(dialog, nullptr);
}

TEST_F(StartupPasswordTest, FirstRunAsksNothing)
{
    WriteSetting(35, 4514, "0");
    WriteSetting(1500, 1562, "1");  // the lock is on, but set-up was never completed
    // A password exists as well, so the missing question can be put down to the unfinished set-up
    // alone.
    StoreOlderForm("097");
    bool wizard = false;
    frame::SetSetupWizardRunner([&wizard](HWND) {
        wizard = true;
        return 0;
    });
    bool asked = false;
    // The look ends with the test: a start that ends before it must not leave it to cancel the
    // next test's dialog.
    QObject lookEnds;
    QTimer::singleShot(200, &lookEnds, [&asked] {
        // Control 1001 is the password field, which tells this dialog from any other active
        // window.
        if (HWND d = GetActiveWindow(); d && GetDlgItem(d, 1001)) {
            asked = true;
            // Cancelling lets a wrongly shown dialog end, so the test fails on the flag instead of
            // waiting.
            SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
        }
    });
    Start();
    // The runner refers to a local variable of this test and must be removed before that goes out
    // of scope.
    frame::SetSetupWizardRunner(nullptr);
    EXPECT_TRUE(wizard);
    EXPECT_FALSE(asked);
}

TEST_F(StartupPasswordTest, OlderFormIsReplacedByTheHashWhenFirstRead)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    struct Case {
      std::string stored, password;
    } cases[] = {
        {"083101099", "Sec"},          // three-character groups
        {"065-01-10066", "A\xFF\xF6" "B"},  // negative groups
        {"-100065-128", "\x9C" "A\x80"},   // four-character groups
    };
    // Groups are decimal values of signed bytes. 083, 101 and 099 give S, e and c; -01 and -10
    // give the bytes 0xFF and 0xF6; -100 and -128 give 0x9C and 0x80, with a fourth character for
    // the sign.
    for (const Case& c : cases) {
        StoreOlderForm(c.stored);
        // This call is the first read and makes the replacement, so the stored value is fetched
        // after it.
        EXPECT_EQ(frame::IsStartupPasswordSet(), 1);
        const std::string value = StoredValue();
        EXPECT_TRUE(sys::IsPasswordHash(value)) << c.stored;  // no clear form is left on disk
        EXPECT_EQ(frame::CheckPassword(c.password), 1) << c.stored;
        EXPECT_EQ(frame::CheckPassword("x" + c.password), 0) << c.stored;
    }
    EXPECT_EQ(frame::CheckPassword("sec"), 0);
    std::string read;
    EXPECT_FALSE(frame::ReadOlderPasswordForm("12", read));
    EXPECT_FALSE(frame::ReadOlderPasswordForm("abc", read));
    // The lowest signed byte is -128, so -129 is refused, as are a group that is too short and one
    // without digits.
    EXPECT_FALSE(frame::ReadOlderPasswordForm("-129", read));
}

TEST_F(StartupPasswordTest, SettingAPasswordChecksTheOldOneAndTheConfirmation)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND main = frame::Frame().mainWindow;
    bool oldDisabled = false;
    bool shot = false;
    hv::test::ClearMessageBoxes();
    Drive({[&](HWND d) {
               // With no password set there is no old one to check, so its field is disabled.
               oldDisabled = !IsWindowEnabled(GetDlgItem(d, 1004));
               InvalidateRect(d, nullptr, TRUE);
               UpdateWindow(d);
               shot = !hv::test::SavePng(hv::test::GrabWindow(d), "startup-password-set.png").empty();
               SetDlgItemTextA(d, 1002, "Alpha");
               SetDlgItemTextA(d, 1003, "alpha");
               SendMessageA(d, WM_COMMAND, IDOK, 0);  // differs: stays
           },
           [](HWND d) {
               // The new password typed in the first step is still in field 1002; the confirmation
               // alone is corrected.
               SetDlgItemTextA(d, 1003, "Alpha");
               SendMessageA(d, WM_COMMAND, IDOK, 0);
           }});
    EXPECT_EQ(frame::SetStartupPasswordDialog(main), 1);
    EXPECT_TRUE(oldDisabled);
    EXPECT_TRUE(shot);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, frame::LoadText(RID_STRING(29003)));
    EXPECT_EQ(frame::IsStartupPasswordSet(), 1);
    EXPECT_EQ(frame::CheckPassword("Alpha"), 1);
    const std::string first = StoredValue();

    // A wrong old password stays; the right one lets an empty password remove the lock.
    hv::test::ClearMessageBoxes();
    // The new password and its confirmation stay empty in both steps. The first is stopped by the
    // old password's case, and the second removes the password.
    Drive({[](HWND d) {
               SetDlgItemTextA(d, 1004, "alpha");
               SendMessageA(d, WM_COMMAND, IDOK, 0);
           },
           [](HWND d) {
               SetDlgItemTextA(d, 1004, "Alpha");
               SendMessageA(d, WM_COMMAND, IDOK, 0);
           }});
    EXPECT_EQ(frame::SetStartupPasswordDialog(main), 1);
    EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(frame::IsStartupPasswordSet(), 0);
    EXPECT_NE(StoredValue(), first);

    // Two stores of one password differ.
    ASSERT_EQ(frame::StorePassword("Alpha"), 1);
    // The same password gives a different stored value each time, so a password must be tested
    // with CheckPassword and not by comparing stored strings.
    EXPECT_NE(StoredValue(), first);
    EXPECT_EQ(frame::CheckPassword("Alpha"), 1);
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

TEST_F(StartupPasswordTest, PasswordThatCannotBeSavedIsReportedAndChangesNothing)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // The settings file cannot be replaced: a folder stands in its place.
    const std::string path = sys::SettingsFilePath();
    // Pending changes are written out first, so the failed save below concerns the new password
    // and nothing older.
    sys::FlushSettings();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    hv::test::ClearMessageBoxes();
    bool stayed = false;
    Drive({[](HWND d) {
               SetDlgItemTextA(d, 1002, "Alpha");
               SetDlgItemTextA(d, 1003, "Alpha");
               SendMessageA(d, WM_COMMAND, IDOK, 0);
           },
           [&stayed](HWND d) {
               // After the failed save the dialog must still be open, so the user can try again or
               // cancel.
               stayed = IsWindow(d) && GetDlgItem(d, 1002) != nullptr;
               SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
           }});
    // Cancelling after the failure returns 0, the opposite of a completed change.
    EXPECT_EQ(frame::SetStartupPasswordDialog(frame::Frame().mainWindow), 0);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, frame::LoadText(RID_STRING(29012)));
    EXPECT_EQ(frame::IsStartupPasswordSet(), 0);
    // The value in memory must be empty too; otherwise a later save could bring in a password the
    // user was told had not been stored.
    EXPECT_EQ(StoredValue(), "");
    // The folder is removed so that the settings file can be written at its path again.
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace frametest
