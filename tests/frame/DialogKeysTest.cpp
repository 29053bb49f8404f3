// Enter and Escape in the program's dialogs, opened as the user opens them (a toolbar button's
// click) and pressed as the desktop delivers keys: to the widget that holds the keyboard focus.
// Escape cancels and closes; Enter presses the dialog's default button.
#include <QApplication>
#include <QWidget>

#include <chrono>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "NotebookTestSupport.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/InformationBox.h"
#include "frame/FrameState.h"
#include "notes/ui/NoteCardMerge.h"
#include "notes/ui/NotesView.h"
#include "platform/win/Controls.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

struct KeyRun {
    int key = 0;
    int ticks = 0;
    HWND dialog = nullptr;
    int defaultId = 0;
    bool defaultEnabled = false;  // a greyed default button (nothing to take yet) ignores Enter
    std::vector<int> commands;  // the buttons' commands the dialog received
    bool closed = false;  // by the key, not by the test's time-out
};
KeyRun* g_run = nullptr;
DLGPROC g_inner = nullptr;

// Records the dialog's commands; the default button's own action (a search, a print run) is not
// this test's business, so Enter's command ends the dialog in its place.
INT_PTR CALLBACK Spy(HWND d, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_COMMAND && HIWORD(w) == BN_CLICKED && g_run) {
        g_run->commands.push_back(LOWORD(w));
        if (g_run->key == Qt::Key_Return && LOWORD(w) == g_run->defaultId) {
            EndDialog(d, IDCANCEL);
            return TRUE;
        }
    }
    return g_inner(d, m, w, l);
}

HWND DialogUp()
{
    HWND active = GetActiveWindow();
    char cls[32] = {};
    if (!active || !GetClassNameA(active, cls, sizeof cls) || std::string(cls) != "#32770") return nullptr;
    return IsWindowVisible(active) ? active : nullptr;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_run) return;
    KeyRun& r = *g_run;
    if (!r.dialog) {
        r.dialog = DialogUp();
        if (!r.dialog) return;
        const LRESULT def = SendMessageA(r.dialog, DM_GETDEFID, 0, 0);
        r.defaultId = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        r.defaultEnabled = IsWindowEnabled(GetDlgItem(r.dialog, r.defaultId)) != FALSE;
        g_inner = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(r.dialog, DWLP_DLGPROC));
        SetWindowLongPtrA(r.dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(Spy));
        hv::test::KeyAtFocus(r.key, Qt::NoModifier, r.key == Qt::Key_Return ? "\r" : "\x1b");
        return;
    }
    if (!IsWindow(r.dialog) || !IsWindowVisible(r.dialog)) {
        r.closed = true;
        return;
    }
    if (++r.ticks == 30) EndDialog(r.dialog, IDCANCEL);  // the key did nothing
}

// Clicks the toolbar button of `command` (or, without a toolbar, chooses the menu command) and
// presses `key` in the dialog it opens.
KeyRun PressInDialogOf(HWND toolbar, UINT command, int key)
{
    KeyRun run;
    run.key = key;
    RECT button{};
    if (toolbar) {
        const LRESULT index = SendMessageA(toolbar, TB_COMMANDTOINDEX, command, 0);
        EXPECT_GE(index, 0) << "no button for " << command;
        if (index < 0 || !SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
            return run;
    }
    g_run = &run;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, Tick);
    if (toolbar) hv::test::Click(toolbar, QPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2));
    else PostMessageA(frame::Frame().mainWindow, WM_COMMAND, command, 0);
    hv::test::PumpUntilIdle();
    // Until the dialog is gone, by the key or by the time-out.
    for (int i = 0; i < 1000 && run.ticks < 30 && !run.closed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        hv::test::PumpUntilIdle();
    }
    KillTimer(nullptr, timer);
    g_run = nullptr;
    return run;
}

class DialogKeys : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        CalendarWindowsWanted() = true;
        cal::SetInformationBoxRunner([](HWND) { return IDOK; });
        ASSERT_EQ(Start(), frame::StartResult::Running);
    }
    void TearDown() override
    {
        Stop();
        DestroyCalendarWindows();
        cal::SetInformationBoxRunner(nullptr);
        FrameTest::TearDown();
    }
};

TEST_F(DialogKeys, EscapeCancelsAndEnterPressesTheDefaultButtonInDialogsOpenedAsTheUserOpensThem)
{
    struct Case {
        const char* name;
        UINT view;      // the view whose toolbar holds the button
        UINT command;
        int toolbar;    // 1 the calendar's, 0 none: the menu command
    };
    const Case cases[] = {
        {"Search", 300, 13070, 1},
        {"Dated Periods", 300, 13088, 1},
        {"pocket planner print", 300, 2006, 1},
        {"Card Format", 302, 402, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command(c.view);
        HWND toolbar = c.toolbar ? Cal().toolbar : nullptr;
        if (toolbar) {
            ASSERT_TRUE(IsWindowVisible(toolbar));
        }
        const KeyRun escape = PressInDialogOf(toolbar, c.command, Qt::Key_Escape);
        ASSERT_NE(escape.dialog, nullptr) << "the button opened no dialog";
        EXPECT_EQ(escape.commands, std::vector<int>{IDCANCEL});
        EXPECT_TRUE(escape.closed);
        const KeyRun enter = PressInDialogOf(toolbar, c.command, Qt::Key_Return);
        ASSERT_NE(enter.dialog, nullptr);
        EXPECT_EQ(enter.commands, enter.defaultEnabled ? std::vector<int>{enter.defaultId} : std::vector<int>{});
        EXPECT_EQ(enter.closed, enter.defaultEnabled);
    }
}

}  // namespace
}  // namespace frametest

namespace frametest {
namespace {

std::string WindowText(HWND hwnd)
{
    std::string text(static_cast<size_t>(GetWindowTextLengthA(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The notes' Insert Field box stays open beside the page, and its keys are its own (through the
// program's loop): Escape closes it from whichever of its controls has the focus, and Enter never
// reaches the note.
TEST_F(DialogKeys, EscapeClosesTheInsertFieldBox)
{
    Command(303);
    for (int control : {324, static_cast<int>(IDOK)}) {
        SCOPED_TRACE(control);
        Command(4114);
        HWND box = notes::InsertFieldDialog();
        ASSERT_NE(box, nullptr);
        SetFocus(GetDlgItem(box, control));
        PumpFrame();
        const std::string before = WindowText(notes::TheNotes().page.body);
        hv::test::KeyAtFocus(Qt::Key_Return, Qt::NoModifier, "\r");
        PumpFrame();
        EXPECT_EQ(WindowText(notes::TheNotes().page.body), before);
        hv::test::KeyAtFocus(Qt::Key_Escape, Qt::NoModifier, "\x1b");
        PumpFrame();
        EXPECT_EQ(notes::InsertFieldDialog(), nullptr);
        EXPECT_FALSE(IsWindow(box));
    }
}

}  // namespace
}  // namespace frametest
