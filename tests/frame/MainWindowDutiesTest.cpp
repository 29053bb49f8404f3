// What the main window and its loop do for the rest of the program: keys a note box keeps, the
// quick index's list closed on a maximise, the client area's outline, the open notes' working
// files removed at a clean exit (a damaged set's kept) and the visible-holiday list let go.
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <strings.h>

#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "calendar/files/Holidays.h"
#include "cardfile/ui/CardBook.h"
#include "frame/FrameState.h"
#include "frame/MainWindow.h"
#include "frame/SetupFlags.h"
#include "frame/WinMain.h"
#include "notes/NotesFileName.h"
#include "notes/NotesSave.h"
#include "notes/NotesSet.h"
#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotePageCommands.h"
#include "notes/ui/NoteReplaceDialog.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotesSettings.h"
#include "notes/ui/NotesView.h"
#include "notes/ui/NotepadCommands.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {

// Every WM_COMMAND the main window gets.
WNDPROC g_mainProc = nullptr;
std::vector<UINT> g_commands;

LRESULT CALLBACK RecordCommands(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_COMMAND) g_commands.push_back(LOWORD(wp));
    return CallWindowProcA(g_mainProc, hwnd, msg, wp, lp);
}

// A note typed into the notepad's page and stored.
void StoreANote(const char* subject)
{
    if (!notes::TheNotes().book.blankPagePending) notes::NewNotePage();
    SetWindowTextA(notes::GetPageSubjectEdit(), subject);
    SetWindowTextA(notes::GetPageBodyEdit(), "text");
    SendMessageA(notes::GetPageSubjectEdit(), EM_SETMODIFY, TRUE, 0);
    SendMessageA(notes::GetPageBodyEdit(), EM_SETMODIFY, TRUE, 0);
    ASSERT_EQ(notes::CommitCurrentPage(), 1);
}

// The close asks before saving each changed file and the answer is No, for one test.
class AskedClose {
 public:
    AskedClose() : flags_(frame::ApplicationSetupFlags())
    {
        frame::SetApplicationSetupFlags(flags_ | 0x10);
        notes::TheNotes().ask.message = [](const std::string&, UINT) { return IDNO; };
    }
    ~AskedClose()
    {
        frame::SetApplicationSetupFlags(flags_);
        notes::TheNotes().ask.message = nullptr;
    }
    AskedClose(const AskedClose&) = delete;
    AskedClose& operator=(const AskedClose&) = delete;

 private:
    DWORD flags_;
};

TEST_F(FrameTest, CtrlVInANoteBoxPastesThereAndNotIntoTheNotesPage)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    StoreANote("Plums");
    Command(4104);  // Edit > Find: the Find Notes box, modeless
    HWND box = notes::TheNoteSearch().dialog;
    ASSERT_TRUE(box && IsWindow(box));
    HWND edit = nullptr;
    for (HWND c = GetWindow(box, GW_CHILD); c && !edit; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[32] = {};
        GetClassNameA(c, name, sizeof name);
        if (strcasecmp(name, "Edit") == 0) edit = c;
    }
    ASSERT_NE(edit, nullptr);
    QGuiApplication::clipboard()->setText("pasted");  // the page's Paste would be offered
    HWND main = frame::Frame().mainWindow;
    g_commands.clear();
    g_mainProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordCommands)));
    BYTE keys[256] = {};
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    PostMessageA(edit, WM_KEYDOWN, 'V', 0x002F0001);
    PostQuitMessage(0);
    frame::RunMessageLoop();  // the program's own loop, up to the quit
    const BYTE none[256] = {};
    SetKeyboardState(none);
    SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
    for (UINT c : g_commands) EXPECT_NE(c, 4103u) << "the notes page's Paste ran for a key of the box";
    notes::CloseNoteTools();
    const AskedClose asked;  // the typed note is not kept
    Stop();
}

TEST_F(FrameTest, AMaximiseClosesTheQuickIndexsOpenList)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    HWND combo = card::CardBookLookupCombo();
    ASSERT_NE(combo, nullptr);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    hv::test::PumpUntilIdle();
    ASSERT_NE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
    SendMessageA(frame::Frame().mainWindow, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    hv::test::PumpUntilIdle();
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), 0);
}

TEST_F(FrameTest, TheClientAreaHasASunkenOutlineWhereNoViewCoversIt)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    frame::FrameState& f = frame::Frame();
    // The launch bar counts as shown and docked left: its room is the main window's own.
    f.bars[frame::kBarLaunch] = 0x01;
    RECT client;
    GetClientRect(f.mainWindow, &client);
    frame::LayoutMainWindow(f.mainWindow, client.right, client.bottom, 0);
    InvalidateRect(f.mainWindow, nullptr, TRUE);
    UpdateWindow(f.mainWindow);
    const QImage picture = hv::test::GrabClient(f.mainWindow);
    const QRgb shadow = QColor(GetRValue(GetSysColor(COLOR_BTNSHADOW)), GetGValue(GetSysColor(COLOR_BTNSHADOW)),
                               GetBValue(GetSysColor(COLOR_BTNSHADOW))).rgb();
    EXPECT_EQ(picture.pixel(0, client.bottom / 2), shadow) << "the left edge";
    EXPECT_EQ(picture.pixel(20, 0), shadow) << "the top edge";
}

TEST_F(FrameTest, AtACleanExitTheUntitledNotesDeclinedLeaveNoWorkingFiles)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    StoreANote("Shopping");
    const std::string working = notes::MakeNotesFileName("", notes::kExtWorkingRecords);
    ASSERT_TRUE(sys::FileExists(working)) << "the typed note waits in the working records";
    const AskedClose asked;
    Stop();
    EXPECT_FALSE(sys::FileExists(working));
}

// A damaged untitled set opens read-only without taking in the unsaved notes that a killed run
// left in its working records: the exit keeps them for an open that finds the set mended.
TEST_F(FrameTest, AtTheExitADamagedUntitledNotesSetKeepsAKilledRunsUnsavedNotes)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    Stop();
    notes::NotesSet set = notes::NewNotesSet();
    for (const char* subject : {"Saved", "Unsaved"}) {
        notes::NoteIndexEntry e;
        e.identity = notes::NewNoteIdentity();
        set.entries.push_back(e);
        ASSERT_TRUE(notes::WriteNoteRecord(set, set.entries.size() - 1, subject, "text", 1000));
        if (set.entries.size() == 1) {
            ASSERT_TRUE(notes::SaveNotesFile(set, "").ok);
        }
    }
    const std::string index = notes::MakeNotesFileName("", notes::kExtIndex);
    const std::string working = notes::MakeNotesFileName("", notes::kExtWorkingRecords);
    ASSERT_TRUE(sys::ReplaceFileAtomically(index, ""));  // cut to nothing beside the saved notes
    std::string unsaved;
    ASSERT_TRUE(sys::ReadWholeFile(working, unsaved));

    notes::RememberNotesFile("");  // the untitled notes open with the notes page
    // The notes page may be made at the start: it starts without message hooks, so the damage
    // message shows as a message box.
    hv::test::ClearMessageBoxes();
    hv::test::ScriptMessageBox(IDOK);
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);
    EXPECT_NE(hv::test::MessageBoxCalls()[0].text.find(index), std::string::npos) << hv::test::MessageBoxCalls()[0].text;
    ASSERT_TRUE(notes::TheNotes().book.set.readOnly);
    Stop();
    std::string kept;
    EXPECT_TRUE(sys::ReadWholeFile(working, kept));
    EXPECT_EQ(kept, unsaved);
    notes::DeleteWorkingFiles("");
    for (unsigned ext : {notes::kExtFolderList, notes::kExtIndex, notes::kExtRecords})
        sys::DeleteFilePath(notes::MakeNotesFileName("", ext));
}

TEST_F(FrameTest, TheVisibleHolidayListGoesAtTheEnd)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    calfiles::SetVisibleHolidays("New Year\r\n");
    ASSERT_TRUE(calfiles::HasVisibleHolidays());
    Stop();
    EXPECT_FALSE(calfiles::HasVisibleHolidays());
}

}  // namespace
}  // namespace frametest
