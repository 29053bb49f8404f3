// The keys of a note's body as a person strikes them in the running program: Tab types a tab
// (the ruler's stops line the columns up), Ctrl+B, Ctrl+I and Ctrl+U format the selection,
// Ctrl+Shift+End selects to the end, and a letter typed while a menu is open stays out of it.
#include <QApplication>
#include <QMenu>

#include <tuple>

#include "NotebookTestSupport.h"
#include "platform/win/RichEdit.h"

namespace frametest {
namespace {

HWND Body() { return notes::GetPageBodyEdit(); }
std::string BodyText() { return notes::EditorPlainText(Body()); }

CHARRANGE Selection()
{
    CHARRANGE r{};
    SendMessageA(Body(), EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

DWORD SelectionEffects()
{
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    SendMessageA(Body(), EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE);
}

TEST_F(FrameTest, TabInANoteBodyTypesATabThatLinesColumnsUp)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    notes::TheNotes().ask.saveName = [](const std::string&) { return DataFolder() + "columns.hnf"; };
    SetFocus(notes::GetPageSubjectEdit());
    Type("Phone list");
    SetFocus(Body());
    const std::vector<std::pair<QString, QString>> rows{{"Name", "Phone"}, {"Ann", "555 0101"}, {"Bartholomew", "555 0199"}};
    for (const auto& [name, phone] : rows) {
        Type(name);
        Press(Qt::Key_Tab, Qt::NoModifier, "\t");
        Type(phone);
        Press(Qt::Key_Return, Qt::NoModifier, "\r");
    }
    EXPECT_EQ(GetFocus(), Body()) << "Tab stays in the body";
    EXPECT_EQ(BodyText(), "Name\tPhone\r\nAnn\t555 0101\r\nBartholomew\t555 0199\r\n");
    hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "note_tab_columns.png");
    // Ctrl+Tab still moves on to the next pane and types nothing.
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(GetFocus(), Body());
    EXPECT_EQ(BodyText(), "Name\tPhone\r\nAnn\t555 0101\r\nBartholomew\t555 0199\r\n");
}

TEST_F(FrameTest, CtrlLettersFormatTheBodysSelectionAndCtrlShiftEndSelectsToTheEnd)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    TypeNotes({{"First", "one"}, {"Second", "two"}, {"Third", "three"}}, DataFolder() + "formats.hnf");
    // The second note, chosen in the list, then the caret to the start of its body.
    ClickNoteRow(NoteRowOf("Second"));
    ASSERT_EQ(BodyText(), "two");
    const int current = CurrentNote();
    SetFocus(Body());
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(CurrentNote(), current) << "Ctrl+Shift+End stepped to another note";
    EXPECT_EQ(Selection().cpMin, 0);
    EXPECT_EQ(Selection().cpMax, 3);
    struct Case {
        int key;
        DWORD effect;
    };
    for (const Case& c : {Case{Qt::Key_B, CFE_BOLD}, Case{Qt::Key_I, CFE_ITALIC}, Case{Qt::Key_U, CFE_UNDERLINE}}) {
        Press(c.key, Qt::ControlModifier);
        EXPECT_TRUE(SelectionEffects() & c.effect) << c.effect;
    }
    EXPECT_EQ(SelectionEffects(), static_cast<DWORD>(CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE));
    Press(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(SelectionEffects(), static_cast<DWORD>(CFE_ITALIC | CFE_UNDERLINE)) << "a second Ctrl+B takes bold off";
    EXPECT_EQ(BodyText(), "two") << "no letter typed";
}

TEST_F(FrameTest, ALetterTypedWhileTheEditMenuIsOpenDoesNotLandInTheNote)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    notes::TheNotes().ask.saveName = [](const std::string&) { return DataFolder() + "menu.hnf"; };
    SetFocus(Body());
    Type("kept");
    // The Edit and the Tools menus: Alt with the mnemonic and q struck together, both waiting in
    // the queue when the menu opens.
    for (const auto& [mnemonic, letter, title] :
         {std::tuple{Qt::Key_E, "e", "&Edit"}, std::tuple{Qt::Key_T, "t", "&Tools"}}) {
        SCOPED_TRACE(title);
        hv::test::Key(Body(), mnemonic, Qt::AltModifier, letter);
        hv::test::Key(Body(), Qt::Key_Q, Qt::NoModifier, "q");
        PumpFrame();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "Alt+" << letter << " opened no menu";
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->title(), QString(title));
        EXPECT_EQ(BodyText(), "kept");
        Press(Qt::Key_Escape);
        if (QWidget* still = QApplication::activePopupWidget()) still->close();
        PumpFrame();
        SetFocus(Body());
    }
    Type("!");
    EXPECT_EQ(BodyText(), "kept!") << "typing goes on once the menu is closed";
}

}  // namespace
}  // namespace frametest
