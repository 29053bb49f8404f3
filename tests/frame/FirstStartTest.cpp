// The first start asks for the data folder before anything is written there: the city file goes
// into the folder the user chose, after the answer; Cancel leaves no file behind. The dialog's
// Browse button fills the box from the folder picker.
#include <filesystem>
#include <string>

#include "FrameTestFixture.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/SetupWizard.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/File.h"
#include "platform/sys/Settings.h"
#include "platform/win/CommDlg.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

bool g_cancel = false;
std::string g_picked;
std::string g_shownAfterBrowse;

// The picker shows the dialog's title line (control 14146); the test chooses g_picked in it.
BOOL CALLBACK FindPicker(HWND window, LPARAM found)
{
    if (!GetDlgItem(window, 14146)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK WorkPicker(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND picker = nullptr;
    EnumWindows(FindPicker, reinterpret_cast<LPARAM>(&picker));
    if (!picker) return;
    KillTimer(nullptr, id);
    SendMessageA(picker, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(g_picked.c_str()));
    PostMessageA(picker, WM_COMMAND, IDOK, 0);
}

std::string g_pickerOpenedIn;

// Notes the folder the picker opened in (its current-folder line, control 1088) and cancels it.
void CALLBACK NotePickerFolder(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND picker = nullptr;
    EnumWindows(FindPicker, reinterpret_cast<LPARAM>(&picker));
    if (!picker) return;
    KillTimer(nullptr, id);
    char shown[600] = {};
    GetDlgItemTextA(picker, 1088, shown, sizeof shown);
    g_pickerOpenedIn = shown;
    PostMessageA(picker, WM_COMMAND, IDCANCEL, 0);
}

// Browses from the data-folder dialog, then cancels the dialog.
void CALLBACK BrowseThenCancel(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", nullptr);
    if (!dialog) return;
    KillTimer(nullptr, id);
    SetTimer(nullptr, 0, 20, NotePickerFolder);
    SendMessageA(dialog, WM_COMMAND, frame::kDataFolderBrowseButton, 0);
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

void CALLBACK AnswerDataFolderDialog(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = FindWindowA("#32770", nullptr);
    if (!dialog) return;
    KillTimer(nullptr, id);
    if (g_cancel) {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    SetTimer(nullptr, 0, 20, WorkPicker);
    SendMessageA(dialog, WM_COMMAND, frame::kDataFolderBrowseButton, 0);
    char shown[300] = {};
    GetDlgItemTextA(dialog, 11, shown, sizeof shown);
    g_shownAfterBrowse = shown;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
}

class FirstStart : public FrameTest {
 protected:
  void SetUp() override
  {
      FrameTest::SetUp();
      // No data folder chosen yet, no city file anywhere in the user's folders, and a time
      // library that has read nothing.
      sys::DeleteFilePath(sys::SettingsFilePath());
      sys::ReloadSettingsForTest();
      sys::DeleteFilePath(DataFolder() + "cityinfo.dat");
      zn::ConfigureTimeLibrary(zn::TimeLibraryConfig{});
      // A fresh profile runs the first-run wizard after the data folder: closed unfinished here.
      frame::SetSetupWizardRunner([](HWND) { return 0; });
  }
};

TEST_F(FirstStart, CancelLeavesNoCityFileBehind)
{
    g_cancel = true;
    SetTimer(nullptr, 0, 20, AnswerDataFolderDialog);
    EXPECT_EQ(Start(), frame::StartResult::SilentEnd);
    EXPECT_FALSE(sys::FileExists(DataFolder() + "cityinfo.dat"));
}

// Browse opens in the proposed folder, or where it would be made when it is not there yet,
// not in whatever folder the program was started from.
TEST_F(FirstStart, BrowseOpensInTheProposedFolderOrTheFolderAboveIt)
{
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "proposed folder exists" : "proposed folder not made yet");
        std::error_code ignored;
        std::filesystem::remove_all(DataFolder(), ignored);
        if (made) sys::CreateFolderTree(DataFolder(), 0700);
        g_pickerOpenedIn.clear();
        SetTimer(nullptr, 0, 20, BrowseThenCancel);
        EXPECT_EQ(Start(), frame::StartResult::SilentEnd);
        const std::string expected = made ? DataFolder().substr(0, DataFolder().size() - 1) : TempRoot() + "/data";
        EXPECT_EQ(g_pickerOpenedIn, expected);
    }
}

TEST_F(FirstStart, TheCityFileGoesIntoTheFolderChosenWithBrowse)
{
    g_cancel = false;
    g_picked = TempRoot() + "/Picked Folder";
    sys::CreateFolderTree(g_picked, 0700);
    sys::DeleteFilePath(g_picked + "/cityinfo.dat");
    SetTimer(nullptr, 0, 20, AnswerDataFolderDialog);
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(g_shownAfterBrowse, g_picked + "/");
    EXPECT_EQ(frame::GetDataFolder(), g_picked + "/");
    EXPECT_TRUE(sys::FileExists(g_picked + "/cityinfo.dat"));
    EXPECT_FALSE(sys::FileExists(DataFolder() + "cityinfo.dat")) << "the proposed folder was not chosen";
}

}  // namespace
}  // namespace frametest
