// The notes view inside the frame: the notes book fills the view's content area, the menu's
// notes commands reach it, and the File menu lists the recent notes files.
#include "FrameTestFixture.h"
#include "frame/FrameState.h"
#include "frame/TabStrip.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotesBookWindow.h"
#include "notes/ui/NotesView.h"
#include "platform/win/RichEdit.h"
#include "platform/win/TestSupport.h"

#include <filesystem>

namespace frametest {
namespace {

std::string ItemText(HMENU menu, UINT id)
{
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
    EXPECT_EQ(ItemText(bar, 4133), "&Bold");
    EXPECT_EQ(ItemText(bar, 4117), "&Sort Notes...");
    hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "notes_view.png");
    // The close saves the changed untitled notebook: under the name the Save As box gives.
    const std::string name = DataFolder() + "closing.hnf";
    notes::TheNotes().ask.saveName = [name](const std::string&) { return name; };
    Stop();
    EXPECT_TRUE(std::filesystem::exists(name));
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
    EXPECT_NE(GetMenuState(file, 114, MF_BYCOMMAND) & MF_GRAYED, 0u);  // the open set
}

}  // namespace
}  // namespace frametest
