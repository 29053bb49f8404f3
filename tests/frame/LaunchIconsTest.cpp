// The launch list's icons: where a command's icons come from, the icon chooser, and the icon an
// entry keeps when the set-up's OK writes the list.
#include <QImage>
#include <QTimer>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/LaunchBarSetup.h"
#include "frame/LaunchIcons.h"
#include "frame/LaunchList.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Runs the steps one by one while a modal box is open, each on the window active at that time. The
// waits give a box time to open or close between two steps.
void Drive(std::vector<std::function<void(HWND)>> steps)
{
    auto run = std::make_shared<std::function<void(size_t)>>();
    *run = [steps, run](size_t i) {
        steps[i](GetActiveWindow());
        if (i + 1 < steps.size()) QTimer::singleShot(60, [run, i] { (*run)(i + 1); });
    };
    QTimer::singleShot(80, [run] { (*run)(0); });
}

void Click(HWND box, int id) { SendMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id))); }

class FrameLaunchIcons : public FrameTest {
 protected:
  // Builds a small data folder with one desktop entry and one icon, so that the results do not
  // depend on what the machine has installed. The search path is changed before Start, so the
  // frame sees only this folder from the beginning.
  void SetUp() override
  {
      FrameTest::SetUp();
      root_ = TempRoot() + "/launch-icons";
      // Leftovers of an earlier run would count as installed entries, so the folder starts empty.
      std::filesystem::remove_all(root_);
      std::filesystem::create_directories(root_ + "/bin");
      if (const char* dirs = std::getenv("XDG_DATA_DIRS")) savedDirs_ = dirs;
      setenv("XDG_DATA_DIRS", (root_ + "/system").c_str(), 1);  // no desktop entries of the machine
      // A program with a desktop entry and an icon of its own.
      tool_ = root_ + "/bin/halvern-test-tool";
      // The temporary stream closes at the end of the statement, so the file is there when the
      // next line makes it executable.
      std::ofstream(tool_) << "#!/bin/sh\n";
      std::filesystem::permissions(tool_, std::filesystem::perms::owner_all);
      std::filesystem::create_directories(root_ + "/system/applications");
      std::filesystem::create_directories(root_ + "/system/icons/hicolor/32x32/apps");
      QImage icon(32, 32, QImage::Format_ARGB32);
      icon.fill(Qt::darkGreen);
      icon.save(QString::fromStdString(root_ + "/system/icons/hicolor/32x32/apps/halvern-test-tool.png"), "PNG");
      // Exec ties the entry to the tool by its full path. Icon gives only a bare name, which is
      // looked up in the hicolor theme folder where the picture was saved above.
      std::ofstream(root_ + "/system/applications/tool.desktop")
          << "[Desktop Entry]\nExec=" << tool_ << "\nIcon=halvern-test-tool\n";
      ASSERT_EQ(Start(), frame::StartResult::Running);
      hv::test::ClearMessageBoxes();
  }
  void TearDown() override
  {
      // An empty saved value stands for a variable that was not set. Setting it to an empty string
      // instead would leave a variable that was not there before.
      if (savedDirs_.empty()) unsetenv("XDG_DATA_DIRS");
      else setenv("XDG_DATA_DIRS", savedDirs_.c_str(), 1);
      FrameTest::TearDown();
  }
  std::string root_, tool_, savedDirs_;
};

TEST_F(FrameLaunchIcons, AProgramShowsItsDesktopEntrysIconElseTheShippedStrip)
{
    // The arguments are cut off before the lookup. The source is the program itself, not the
    // picture file, and its one icon is the one from the desktop entry.
    EXPECT_TRUE(sys::SamePath(frame::LaunchIconSource(tool_ + " --new"), tool_)) << frame::LaunchIconSource(tool_);
    EXPECT_EQ(frame::LaunchIconCount(tool_), 1);
    const std::string shipped = frame::DefaultLaunchIconFile();
    EXPECT_EQ(shipped, sys::JoinPath(sys::InstallFolder(), frame::LoadText(RID_STRING(1112))));
    EXPECT_EQ(frame::LaunchIconSource("/bin/sh -c x"), shipped) << "a program without a desktop entry";
    EXPECT_EQ(frame::LaunchIconCount(shipped), 8);
    // A command that cannot be found gets the shipped strip as well, so there is a source for it
    // too.
    EXPECT_EQ(frame::LaunchIconSource("/bin/no-such-program"), shipped);
}

TEST_F(FrameLaunchIcons, TheChooserOffersTheShippedIconsToAProgramWithoutItsOwn)
{
    // The chooser returns an icon number or -1, so -2 shows that a result was not set.
    int picked = -2, cancelled = -2, declined = -2, count = 0, selected = -1;
    std::string file;
    bool shot = false;
    hv::test::ScriptMessageBox(IDOK);  // take Halvern Desktop's icons
    Drive({[&](HWND chooser) {
               count = static_cast<int>(SendDlgItemMessageA(chooser, 1014, LB_GETCOUNT, 0, 0));
               selected = static_cast<int>(SendDlgItemMessageA(chooser, 1014, LB_GETCURSEL, 0, 0));
               char text[300] = {};
               GetDlgItemTextA(chooser, 1013, text, sizeof text);
               file = text;
               SendDlgItemMessageA(chooser, 1014, LB_SETCURSEL, 5, 0);
               InvalidateRect(chooser, nullptr, TRUE);
               UpdateWindow(chooser);
               shot = !hv::test::SavePng(hv::test::GrabWindow(chooser), "dlg_change_icon.png").empty();
               Click(chooser, IDOK);
           }});
    // The proposed icon 20 is past the end. The strip has 8 icons, numbered 0 to 7, so the chooser
    // opens with 7 selected, and the 5 set in the step is what comes back.
    picked = frame::RunChangeIconBox(frame::Frame().mainWindow, "/bin/sh", 20);
    EXPECT_EQ(picked, 5);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(selected, 7) << "the proposed icon, cut to the icons there are";
    EXPECT_EQ(file, frame::DefaultLaunchIconFile());
    EXPECT_TRUE(shot);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, frame::LoadText(RID_STRING(1105), 512));
    // A program with its own icon: no question; Cancel gives -1.
    Drive({[&](HWND chooser) { Click(chooser, IDCANCEL); }});
    cancelled = frame::RunChangeIconBox(frame::Frame().mainWindow, tool_, 0);
    EXPECT_EQ(cancelled, -1);
    // Still the one question from /bin/sh: a program with an icon of its own goes straight to the
    // chooser.
    EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    // Declining the shipped icons ends at once.
    hv::test::ScriptMessageBox(IDCANCEL);
    // No steps are queued here, because the chooser must not open. If it did, nothing would close
    // it.
    declined = frame::RunChangeIconBox(frame::Frame().mainWindow, "/bin/sh", 0);
    EXPECT_EQ(declined, -1);
}

// Follows an icon all the way: chosen in the chooser, held by the set-up box and written to the
// file by OK. The second entry is there to show that only the selected one changes.
TEST_F(FrameLaunchIcons, AnEntryKeepsTheIconChosenForItWhenTheListIsSaved)
{
    std::string list = "/bin/sh\r0\n" + tool_ + "\r0\n";
    list.resize(frame::kLaunchListBytes, '\0');
    ASSERT_TRUE(sys::ReplaceFileAtomically(frame::LaunchListPath(), list));
    bool changeEnabled = false;
    // Answers the question that comes before the chooser, since /bin/sh has no icon of its own.
    hv::test::ScriptMessageBox(IDOK);
    Drive({[&](HWND box) {
               EXPECT_FALSE(IsWindowEnabled(GetDlgItem(box, 1004))) << "nothing chosen yet";
               SendDlgItemMessageA(box, 1015, LB_SETCURSEL, 0, 0);  // /bin/sh
               // LB_SETCURSEL does not notify the parent, so the change of selection is reported
               // by hand. The box then enables the button for changing the icon.
               SendMessageA(box, WM_COMMAND, MAKEWPARAM(1015, LBN_SELCHANGE), 0);
               SendMessageA(box, WM_COMMAND, MAKEWPARAM(1015, LBN_SETFOCUS), 0);
               changeEnabled = IsWindowEnabled(GetDlgItem(box, 1004));
               // Posted so that this step returns before the chooser opens, which lets the next
               // step run inside it.
               PostMessageA(box, WM_COMMAND, MAKEWPARAM(1004, BN_CLICKED), 0);
           },
           [](HWND chooser) {
               SendDlgItemMessageA(chooser, 1014, LB_SETCURSEL, 6, 0);
               Click(chooser, IDOK);
           },
           [](HWND box) {
               SendMessageA(box, WM_COMMAND, MAKEWPARAM(1015, LBN_SETFOCUS), 0);
               Click(box, IDOK);
           }});
    frame::RunLaunchBarSetup();
    EXPECT_TRUE(changeEnabled);
    std::string bytes;
    ASSERT_TRUE(sys::ReadWholeFile(frame::LaunchListPath(), bytes));
    std::string listedTool = tool_;  // entries are kept in lower case
    // The cast to unsigned char is needed because tolower is not defined for negative values,
    // which bytes above 127 in a path can give.
    for (char& c : listedTool) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // /bin/sh now has the chosen icon 6, and the tool keeps its 0.
    EXPECT_EQ(frame::ParseLaunchList(bytes), (std::vector<frame::LaunchEntry>{{"/bin/sh", 6}, {listedTool, 0}}));
}

}  // namespace
}  // namespace frametest
