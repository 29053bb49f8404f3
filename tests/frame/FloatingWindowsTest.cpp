// The floating Notepad takes no input while a file box is up, and the print preview hides it
// while the preview is up, showing it again after.
#include <functional>
#include <string>

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesView.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

std::function<void(HWND)> g_whileUp;
int g_ticksLeft = 0;

// Works the modal box that came up (the active window), once; gives up after a number of ticks
// without a box, so that a command that opens none fails the test instead of holding it.
void CALLBACK WhileTheBoxIsUp(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND box = GetActiveWindow();
    if (--g_ticksLeft <= 0) KillTimer(nullptr, id);
    if (!box || box == frame::Frame().mainWindow || !IsWindowVisible(box)) return;
    KillTimer(nullptr, id);
    auto run = std::move(g_whileUp);
    g_whileUp = nullptr;
    if (run) run(box);
}

class FloatingWindows : public FrameTest {
 protected:
    // A stand-in floating Notepad over the main window, shown and taking input.
    HWND ShowNotepad()
    {
        notepad_ = CreateWindowExA(0, "STATIC", "Notepad", WS_CHILD | WS_VISIBLE, 10, 10, 120, 80,
                                   frame::Frame().mainWindow, nullptr, nullptr, nullptr);
        HWND notepad = notepad_;
        frame::Neighbours().windowOf = [notepad](const char* name, HWND) {
            return std::string(name) == "FloatingNotepad" ? notepad : nullptr;
        };
        return notepad_;
    }
    void TearDown() override
    {
        if (notepad_) DestroyWindow(notepad_);
        FrameTest::TearDown();
    }
    HWND notepad_ = nullptr;
};

TEST_F(FloatingWindows, TheNotepadTakesNoInputWhileAFileBoxIsUp)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    HWND notepad = ShowNotepad();
    bool enabledWhileUp = true;
    g_whileUp = [&](HWND box) {
        enabledWhileUp = IsWindowEnabled(notepad) != 0;
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    };
    g_ticksLeft = 200;
    SetTimer(nullptr, 0, 20, WhileTheBoxIsUp);
    Command(102);  // File > Open: the card files' Open box
    EXPECT_FALSE(enabledWhileUp);
    EXPECT_TRUE(IsWindowEnabled(notepad));
}

TEST_F(FloatingWindows, ThePrintPreviewHidesTheNotepadWhileItIsUp)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    SetWindowTextA(notes::GetPageSubjectEdit(), "To print");
    SetWindowTextA(notes::GetPageBodyEdit(), "a line");
    SendMessageA(notes::GetPageSubjectEdit(), EM_SETMODIFY, TRUE, 0);
    SendMessageA(notes::GetPageBodyEdit(), EM_SETMODIFY, TRUE, 0);
    ASSERT_EQ(notes::CommitCurrentPage(), 1);
    notes::TheNotes().book.set.modified = false;  // nothing to save at the close
    HWND notepad = ShowNotepad();
    bool shownWhileUp = true;
    g_whileUp = [&](HWND preview) {
        shownWhileUp = IsWindowVisible(notepad) != 0;
        PostMessageA(preview, WM_COMMAND, IDCANCEL, 0);
    };
    g_ticksLeft = 200;
    SetTimer(nullptr, 0, 20, WhileTheBoxIsUp);
    Command(4007);  // File > Print Preview
    EXPECT_FALSE(shownWhileUp);
    EXPECT_TRUE(IsWindowVisible(notepad));
}

}  // namespace
}  // namespace frametest
