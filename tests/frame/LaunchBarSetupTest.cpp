// The launch-list set-up box: adding, refusing, removing, rearranging, and what OK and Cancel
// leave in the list file.
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/LaunchBarSetup.h"
#include "frame/LaunchList.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Queues the steps before the box is opened, because the call that shows it returns only after it
// closes. The timers then fire in the box's own message loop, and each step gets the window that
// is active at that moment. At least one step is needed.
void Drive(std::vector<std::function<void(HWND)>> steps)
{
    auto run = std::make_shared<std::function<void(size_t)>>();
    *run = [steps, run](size_t i) {
        steps[i](GetActiveWindow());
        // The next step is timed only after this one returns. A step that opens a second box must
        // therefore post its command: if it sent it, the step would wait inside that box and
        // nothing would come to close it.
        if (i + 1 < steps.size()) QTimer::singleShot(40, [run, i] { (*run)(i + 1); });
    };
    QTimer::singleShot(80, [run] { (*run)(0); });
}

// Sends the command straight to the box, so its handler has finished when Click returns and the
// result can be read on the next line. The button itself is bypassed, and with it its enabled
// state.
void Click(HWND box, int id) { SendMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id))); }

std::vector<std::string> Listed(HWND box, int id = 1015)
{
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessageA(box, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[300] = {};
        SendDlgItemMessageA(box, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

// Returns the file with its zero padding, so comparing two results covers every byte.
std::string FileBytes()
{
    std::string bytes;
    sys::ReadWholeFile(frame::LaunchListPath(), bytes, 20000);
    return bytes;
}

class LaunchBarSetupTest : public FrameTest {
 protected:
  void SetUp() override
  {
      FrameTest::SetUp();
      ASSERT_EQ(Start(), frame::StartResult::Running);
      // A program removed from the disk since: dropped, the next entry keeping its icon.
      std::string list = "/bin/sh\r0\n/bin/no-such-program\r3\n/bin/cat\r5\n";
      // The list file has a fixed size, with zeros after the last entry. Each entry is the
      // command, a carriage return, the icon number and a line feed.
      list.resize(frame::kLaunchListBytes, '\0');
      ASSERT_TRUE(sys::ReplaceFileAtomically(frame::LaunchListPath(), list));
      // Taken after the write, so it still holds the entry for the missing program.
      before_ = FileBytes();
      hv::test::ClearMessageBoxes();
  }
  std::string before_;
};

// The first step tries three additions, of which only the last is taken, and the second removes an
// entry and presses OK. Both write into locals of the test, which stay valid because
// RunLaunchBarSetup returns only after the box has closed.
TEST_F(LaunchBarSetupTest, AddRefusesADuplicateByCaseAndOkWritesTheEditedList)
{
    std::vector<std::string> opened, afterAdd;
    bool shot = false;
    Drive({[&](HWND box) {
               opened = Listed(box);
               SetDlgItemTextA(box, 1152, "/BIN/SH");
               Click(box, 308);  // refused: 1405
               SetDlgItemTextA(box, 1152, "/bin/no-such-program");
               Click(box, 308);  // cannot be resolved: 1113
               // Listed as "/bin/ls -l": lower case, and one space before the argument.
               SetDlgItemTextA(box, 1152, "/bin/LS   -l");
               Click(box, 308);
               afterAdd = Listed(box);
               InvalidateRect(box, nullptr, TRUE);
               UpdateWindow(box);
               shot = !hv::test::SavePng(hv::test::GrabWindow(box), "launch-list-setup.png").empty();
           },
           [&](HWND box) {
               SendDlgItemMessageA(box, 1015, LB_SETCURSEL, 0, 0);
               Click(box, 310);  // /bin/sh goes
               // Setting the selection by message does not move the focus, so the box is told of
               // the change by hand before OK.
               SendMessageA(box, WM_COMMAND, MAKEWPARAM(1015, LBN_SETFOCUS), 0);
               Click(box, IDOK);
           }});
    frame::RunLaunchBarSetup();
    EXPECT_EQ(opened, (std::vector<std::string>{"/bin/sh", "/bin/cat"}));
    EXPECT_EQ(afterAdd, (std::vector<std::string>{"/bin/sh", "/bin/cat", "/bin/ls -l"}));
    EXPECT_TRUE(shot);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 2u);
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].text, frame::LoadText(RID_STRING(1405)));
    EXPECT_EQ(hv::test::MessageBoxCalls()[1].text, frame::LoadText(RID_STRING(1113)));
    const std::string bytes = FileBytes();
    EXPECT_EQ(bytes.size(), frame::kLaunchListBytes);
    // /bin/cat was third in the file and is first now, yet keeps icon 5. The new entry starts with
    // icon 0.
    EXPECT_EQ(frame::ParseLaunchList(bytes),
              (std::vector<frame::LaunchEntry>{{"/bin/cat", 5}, {"/bin/ls -l", 0}}));
}

TEST_F(LaunchBarSetupTest, CancelAfterChangesLeavesTheFileAsItWas)
{
    Drive({[](HWND box) {
               SetDlgItemTextA(box, 1152, "/bin/ls");
               Click(box, 308);
               SendDlgItemMessageA(box, 1015, LB_SETCURSEL, 0, 0);
               Click(box, 310);
           },
           [](HWND box) { Click(box, IDCANCEL); }});
    frame::RunLaunchBarSetup();
    // Adding and removing touch only the box's own list. The entry for the missing program is
    // still in the file too, so opening the box does not rewrite it.
    EXPECT_EQ(FileBytes(), before_);
}

TEST_F(LaunchBarSetupTest, RearrangingMovesEntriesWithTheirIcons)
{
    bool beeped = false;
    Drive({[](HWND box) {
               SendDlgItemMessageA(box, 1015, LB_SETCURSEL, 1, 0);  // /bin/cat
               // Posted, not sent, so that this step ends and the next one can run in the
               // rearranging box. The third step is back in the first box.
               PostMessageA(box, WM_COMMAND, MAKEWPARAM(1023, BN_CLICKED), 0);
           },
           [&](HWND rearrange) {
               Click(rearrange, 1021);  // up: first now
               const int beeps = hv::test::BeepCount();
               // A move past the top only beeps and leaves the order alone.
               Click(rearrange, 1021);  // already at the top
               beeped = hv::test::BeepCount() == beeps + 1;
               Click(rearrange, IDOK);
           },
           [](HWND box) {
               SendMessageA(box, WM_COMMAND, MAKEWPARAM(1015, LBN_SETFOCUS), 0);
               Click(box, IDOK);
           }});
    frame::RunLaunchBarSetup();
    EXPECT_TRUE(beeped);
    EXPECT_EQ(frame::ParseLaunchList(FileBytes()), (std::vector<frame::LaunchEntry>{{"/bin/cat", 5}, {"/bin/sh", 0}}));
}

// Resolving lowers the case of the whole command and drops the spaces between program and
// arguments. Spaces inside the arguments stay: "/bin/sh   -c  X" gives "-c  x".
TEST_F(LaunchBarSetupTest, CommandsResolveToProgramsAndArguments)
{
    struct Case {
      std::string text;
      int result;
      std::string program, arguments;
      bool hasArguments;
    } cases[] = {
        {"/BIN/SH", 0, "/bin/sh", "", false},
        {"/bin/sh   -c  X", 0, "/bin/sh", "-c  x", true},
        {"/bin/no-such-program -x", -1, "", "", false},
    };
    for (Case& c : cases) {
        std::string program, arguments;
        bool hasArguments = false;
        std::string text = c.text;
        EXPECT_EQ(frame::ResolveLaunchCommand(text, program, arguments, hasArguments), c.result) << c.text;
        if (c.result != 0) continue;
        EXPECT_EQ(program, c.program) << c.text;
        EXPECT_EQ(arguments, c.arguments) << c.text;
        EXPECT_EQ(hasArguments, c.hasArguments) << c.text;
    }
    // Only the first word counts here: no extension or .sh in any case passes as a program, .txt
    // does not.
    EXPECT_EQ(frame::IsProgramFileName("editor --new"), 1);
    EXPECT_EQ(frame::IsProgramFileName("Start.SH x"), 1);
    EXPECT_EQ(frame::IsProgramFileName("notes.txt"), 0);
    EXPECT_EQ(frame::LaunchEntryText("/BIN/SH -C X", "/bin/sh", "-c x", true, true), "/bin/sh -c x");
    // With the last flag false the program is just what opens the document, so the entry keeps the
    // document's name alone.
    EXPECT_EQ(frame::LaunchEntryText("Notes.TXT", "/usr/bin/xdg-open", "notes.txt", true, false), "notes.txt");
}

}  // namespace
}  // namespace frametest
