// The card and notepad views give the focus and caret back; the printer flag follows the
// desktop profile; the new-client notice shows once.

#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/Menus.h"
#include "frame/NewClientNotice.h"
#include "frame/Views.h"
#include "platform/sys/LastError.h"
#include "platform/sys/Settings.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {


// Switches views, changes settings and plants a registry mark in a started frame, then checks what
// the frame kept or showed. EditIn puts a real edit control into a view's book window and CaretOf
// reads its selection start, so the first test can tell a restored caret from an untouched one.
// Each test calls Start before it uses the frame's windows.
HWND EditIn(HWND parent, int id)
{
    // The text must be longer than the caret position used below: position 9 falls just before
    // "where".
    return CreateWindowExA(0, "Edit", "remember where the caret was", WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// With nothing selected, start and end are equal, so the start alone is the caret: a selection of
// 9 to 9 gives 9.
DWORD CaretOf(HWND edit)
{
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start;
}

TEST_F(FrameTest, CardAndNotepadViewsGiveFocusAndCaretBack)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    const frame::FrameState& f = frame::Frame();
    Command(303);
    ASSERT_TRUE(f.notesBook);
    HWND note = EditIn(f.notesBook, 71);
    ASSERT_TRUE(note);
    SetFocus(note);
    SendMessageA(note, EM_SETSEL, 9, 9);
    Command(300);
    EXPECT_NE(GetFocus(), note);
    SendMessageA(note, EM_SETSEL, 0, 0);  // moved while away
    Command(303);
    EXPECT_EQ(GetFocus(), note);
    EXPECT_EQ(CaretOf(note), 9u);

    Command(302);
    ASSERT_TRUE(f.cardBook);
    HWND card = EditIn(f.cardBook, 72);
    // The second of two edits gets the focus, so a frame that merely picked the book's first child
    // would fail.
    HWND other = EditIn(f.cardBook, 73);
    SetFocus(other);
    Command(301);
    Command(302);
    EXPECT_EQ(GetFocus(), other);
    (void)card;
}

TEST_F(FrameTest, PrinterFlagStaysSetBecauseThePdfPrinterIsAlwaysThere)
{
    WriteProfileStringA("windows", "device", "Office,pdf,");
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_TRUE(frame::Frame().printer);
    WriteProfileStringA("windows", "device", nullptr);
    // Cleared by hand, so only the handling of WM_SETTINGCHANGE can set it again.
    frame::Frame().printer = false;
    SendMessageA(frame::Frame().mainWindow, WM_SETTINGCHANGE, 0, 0);
    EXPECT_TRUE(frame::Frame().printer);  // no desktop printer named: the PDF printer counts
}

TEST_F(FrameTest, NewClientNoticeShowsOnceWithTheClientsName)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    EXPECT_EQ(frame::ShowNewClientNotice(), 0);  // no key: nothing
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Halvern\\Sources", 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char name[] = "Pocket Organiser";
    // The size of the array counts the closing null, which a REG_SZ value should include.
    RegSetValueExA(key, "New Source", 0, REG_SZ, reinterpret_cast<const BYTE*>(name), sizeof name);
    RegCloseKey(key);
    hv::test::ClearMessageBoxes();
    hv::test::ScriptMessageBox(IDOK);
    EXPECT_EQ(frame::ShowNewClientNotice(), 1);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].text,
              "Halvern has detected the installation of a new client. Choose Client | Add in the menu to add "
              "Pocket Organiser to your configuration.");
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].caption, "Halvern");
    EXPECT_EQ(frame::ShowNewClientNotice(), 0);  // the mark is gone
    EXPECT_EQ(hv::test::MessageBoxCalls().size(), 1u);
}

}  // namespace
}  // namespace frametest
