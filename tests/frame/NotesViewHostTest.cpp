// The notes view inside the frame: the notes book fills the view's content area, the menu's
// notes commands reach it, and the File menu lists the recent notes files.
#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/TabStrip.h"
#include "frame/NotesViewHost.h"
#include "frame/SetupFlags.h"
#include "frame/WindowLayout.h"
#include "cardfile/ui/BookNotesHooks.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NoteSearchDialog.h"
#include "notes/ui/NotePageCommands.h"
#include "frame/NeighbourServices.h"
#include "notes/ui/NotepadCommands.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "notes/NotesFileName.h"
#include "notes/NotesStrings.h"
#include "platform/win/RichEdit.h"
#include "platform/win/TestSupport.h"

#include <filesystem>

namespace frametest {
namespace {

// Starts the whole program for each test, switches to the notes view with command 303, and then
// checks the notebook's state against what the frame's menus, layout and search hooks report. Text
// is put straight into the page's two edit fields, and menu command numbers then store or save it.
// The questions the notebook would put to a person are answered by the callbacks in
// TheNotes().ask, which are shared state: they must be set before the command or Stop() that asks.
// A callback that refers to a test's local variable must be replaced before that variable goes.
std::string ItemText(HMENU menu, UINT id)
{
    // Zeroed so that an item missing from the menu gives an empty string. The buffer holds 127
    // characters and the terminator, so longer item text is cut.
    char text[128] = {};
    GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST_F(FrameTest, TheNotepadViewShowsTheNotesBookInItsContentArea)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    hv::test::PumpUntilIdle();
    HWND book = notes::NoteBookWindow();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(GetParent(book), frame::Frame().notesBook);
    EXPECT_TRUE(IsWindowVisible(book));
    RECT content{}, placed{};
    frame::GetFrameContentRect(&content);
    GetWindowRect(book, &placed);
    // Only the sizes are compared, because GetWindowRect answers in screen coordinates.
    EXPECT_EQ(placed.right - placed.left, content.right - content.left);
    EXPECT_EQ(placed.bottom - placed.top, content.bottom - content.top);

    // Type a page, then New Page from the menu stores it and shows a blank one.
    HWND subject = notes::GetPageSubjectEdit(), body = notes::GetPageBodyEdit();
    SetWindowTextA(subject, "From the menu");
    SetWindowTextA(body, "typed in the frame");
    Command(4108);
    EXPECT_EQ(notes::TheNotes().book.set.entries.size(), 1u);
    EXPECT_TRUE(notes::TheNotes().book.blankPagePending);
    EXPECT_EQ(notes::EditorPlainText(subject), "");
    HMENU bar = GetMenu(frame::Frame().mainWindow);
    EXPECT_EQ(ItemText(bar, 4133), "&Bold\tCtrl+B");
    EXPECT_EQ(ItemText(bar, 4117), "&Sort Notes...");
    hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "notes_view.png");
    // The close saves the changed untitled notebook: under the name the Save As box gives.
    const std::string name = DataFolder() + "closing.hnf";
    // The name is captured by value, since the callback stays installed after this test's locals
    // are gone.
    notes::TheNotes().ask.saveName = [name](const std::string&) { return name; };
    Stop();
    EXPECT_TRUE(std::filesystem::exists(name));
}

// The notes book takes its list share from the window layout when it is made, and a moved
// divider goes back into the layout at close.
TEST_F(FrameTest, TheNotesBookKeepsItsListShareInTheWindowLayout)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // Has to be set before command 303, which makes the book; a later change would not show in
    // NotesBookIndexPercent().
    frame::LayoutBlock().notesIndexShare = 30;
    Command(303);
    hv::test::PumpUntilIdle();
    ASSERT_NE(notes::NoteBookWindow(), nullptr);
    EXPECT_EQ(notes::NotesBookIndexPercent(), 30);
    // The 0 stands for a page share that is not set, so storing the layout writes 55 for the list
    // and leaves the page's 99 alone.
    notes::SetNotesBookShares(55, 0);
    frame::StoreNotepadLayout();
    EXPECT_EQ(frame::LayoutBlock().notesIndexShare, 55);
    EXPECT_EQ(frame::LayoutBlock().notesPageShare, 99) << "a share never set stays as it was";
}

TEST_F(FrameTest, SaveAsPutsTheSetIntoTheRecentFilesOfTheFileMenu)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    const std::string name = DataFolder() + "diary.hnf";
    notes::TheNotes().ask.saveName = [name](const std::string&) { return name; };
    SetWindowTextA(notes::GetPageSubjectEdit(), "Monday");
    Command(4003);
    notes::TheNotes().ask.saveName = nullptr;
    EXPECT_EQ(notes::TheNotes().book.set.name, name);
    HMENU file = GetSubMenu(GetMenu(frame::Frame().mainWindow), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(ItemText(file, 114).find("diary.hnf"), std::string::npos);
    // GetMenuState gives -1 for a missing item, and that has the MF_GRAYED bit too, so it is the
    // text check above that proves item 114 is there.
    EXPECT_NE(GetMenuState(file, 114, MF_BYCOMMAND) & MF_GRAYED, 0u);  // the open set
}

TEST_F(FrameTest, TheSearchHitsReachTheBooksListAndTheMenuCounter)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    // The search session is shared by the whole program, so it is emptied here and again before
    // the close.
    notes::TheNoteSearch() = notes::NoteSearchSession{};
    std::vector<std::string> messages;
    notes::TheNotes().ask.message = [&messages](const std::string& text, UINT) {
        messages.push_back(text);
        return IDOK;
    };
    for (const char* subject : {"Apples", "Pears", "Plums"}) {
        if (!notes::TheNotes().book.blankPagePending) notes::NewNotePage();
        SetWindowTextA(notes::GetPageSubjectEdit(), subject);
        SetWindowTextA(notes::GetPageBodyEdit(), "fruit");
        // Marks both fields as edited, as typing would, since their text was set from code.
        SendMessageA(notes::GetPageSubjectEdit(), EM_SETMODIFY, TRUE, 0);
        SendMessageA(notes::GetPageBodyEdit(), EM_SETMODIFY, TRUE, 0);
        ASSERT_EQ(notes::CommitCurrentPage(), 1);
    }
    ASSERT_EQ(notes::TheNotes().book.set.entries.size(), 3u);
    notes::NoteSearchSession& s = notes::TheNoteSearch();
    // All three subjects contain the letter, but Pears and Plums only as a capital, so the count
    // of 3 also shows that case is ignored.
    s.request.subjectText = "p";
    s.request.flags = notes::kScopeOnOrAfter | notes::kSearchAllFolders;
    s.haveRequest = true;
    // A failed search prints the last message the notebook tried to show; the empty() test keeps
    // back() from being called on an empty vector.
    ASSERT_EQ(notes::RunNoteSearch(false), 1) << (messages.empty() ? "" : messages.back());
    card::BookNotesHooks& h = card::NotesHooks();
    ASSERT_EQ(h.hitCount(), 3);
    EXPECT_EQ(h.noteSubject(h.hitNote(1)), "Pears");
    EXPECT_EQ(h.noteFolderName(h.hitNote(1)), "General");
    // Hits count from 0, so with three of them 2 is the last index and 3 gives -1.
    EXPECT_EQ(h.hitNote(3), -1);
    EXPECT_EQ(frame::Neighbours().noteCounter(), 3);
    EXPECT_EQ(h.selectNoteListRow(nullptr, 2, 1), 1);
    EXPECT_EQ(notes::TheNotes().book.currentNote, h.hitNote(2));
    EXPECT_EQ(notes::EditorPlainText(notes::GetPageSubjectEdit()), "Plums");
    notes::TheNoteSearch() = notes::NoteSearchSession{};
    // Dropped before the close because the callback refers to the local messages vector.
    notes::TheNotes().ask.message = nullptr;
    const std::string name = DataFolder() + "fruit.hnf";
    notes::TheNotes().ask.saveName = [name](const std::string&) { return name; };
    Stop();
}

// Types a page into the notes book and stores it as the menu's New Page does.
void TypeNote(const char* subject, const char* body)
{
    // The command 4108 that ends this function leaves a blank page pending, so a second call in a
    // row types into that page instead of asking for another.
    if (!notes::TheNotes().book.blankPagePending) Command(4108);
    SetWindowTextA(notes::GetPageSubjectEdit(), subject);
    SetWindowTextA(notes::GetPageBodyEdit(), body);
    SendMessageA(notes::GetPageSubjectEdit(), EM_SETMODIFY, TRUE, 0);
    SendMessageA(notes::GetPageBodyEdit(), EM_SETMODIFY, TRUE, 0);
    Command(4108);
}

// Reads the set's entries in their stored order, not the list window, so an empty result means a
// set without notes.
std::vector<std::string> ShownSubjects()
{
    std::vector<std::string> out;
    for (const auto& e : notes::TheNotes().book.set.entries) out.push_back(notes::CachedSubjectOf(e));
    return out;
}

// With "ask before saving" on, No for the notes at the program's close lets their unsaved work
// go: the next start shows the notes as they were saved, for a named set and the untitled one.
TEST_F(FrameTest, NotesDeclinedAtTheCloseDoNotComeBackAtTheNextStart)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named ? "named set" : "untitled set");
        ASSERT_EQ(Start(), frame::StartResult::Running);
        // The flag is added to those already set, so the other setup choices stay as they are.
        frame::SetApplicationSetupFlags(frame::ApplicationSetupFlags() | 0x10);  // ask before saving
        ASSERT_TRUE(frame::AskBeforeSavingOnClose());
        Command(303);
        if (named) {
            const std::string name = DataFolder() + "declined.hnf";
            notes::TheNotes().ask.saveName = [name](const std::string&) { return name; };
            TypeNote("Kept", "saved before the close");
            Command(4004);
            ASSERT_EQ(notes::TheNotes().book.set.name, name);
        } else {
            // The named pass leaves declined.hnf as the set that a start brings back, so a new set
            // is needed to get one without a name.
            Command(4000);
            ASSERT_TRUE(notes::TheNotes().book.set.name.empty());
        }
        TypeNote("Declined", "typed, then not wanted");
        // Worked out before the close, while the set's name is still at hand. The file's presence
        // shows that the unsaved note is already on disk, so answering No has something to remove.
        const std::string working = notes::MakeNotesFileName(notes::TheNotes().book.set.name, notes::kExtWorkingRecords);
        ASSERT_TRUE(std::filesystem::exists(working));
        int asked = 0;
        notes::TheNotes().ask.message = [&asked](const std::string&, UINT) {
            ++asked;
            return IDNO;
        };
        Stop();
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(std::filesystem::exists(working));

        ASSERT_EQ(Start(), frame::StartResult::Running);
        Command(303);
        // In the named pass Kept was saved by command 4004 before Declined was typed, so it alone
        // returns; the untitled set was never saved and comes back empty.
        EXPECT_EQ(ShownSubjects(), named ? std::vector<std::string>{"Kept"} : std::vector<std::string>{});
        EXPECT_FALSE(notes::TheNotes().book.set.modified);
        // Replaces the callback that refers to this pass's asked counter before the counter goes
        // out of scope.
        notes::TheNotes().ask.message = [](const std::string&, UINT) { return IDNO; };
        Stop();
    }
    notes::TheNotes().ask.message = nullptr;
}

}  // namespace
}  // namespace frametest
