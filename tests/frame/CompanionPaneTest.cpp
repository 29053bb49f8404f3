// The calendar pane beside the card book and the notebook, in the running program with its
// calendar: the divider under the page opens it, the kind chosen in it is kept per view and with
// the split from one start to the next, and Tab takes the focus through it.
#include <QApplication>

#include "NotebookTestSupport.h"
#include "calendar/CalendarViews.h"
#include "calendar/InformationBox.h"
#include "calendar/PaneContainer.h"
#include "cardfile/ui/BookCompanionArea.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardListSelection.h"
#include "frame/CompanionPanes.h"
#include "frame/WindowLayout.h"
#include "frame/Views.h"
#include "notes/ui/NotesBookWindow.h"
#include "platform/sys/File.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Controls.h"
#include "tests/cardfile/CardTestSupport.h"

namespace frametest {
namespace {

// The focus in an edit with the caret after its text: in the card, Tab there moves the focus
// on (on the card's other lines it goes to the next line).
void FocusAtEnd(HWND edit)
{
    SetFocus(edit);
    const int end = GetWindowTextLengthA(edit);
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
}

class CompanionPane : public FrameTest {
 protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ForgetWindowLayout();
        CalendarWindowsWanted() = true;  // the panes are the calendar's
        cal::SetInformationBoxRunner([](HWND) { return IDOK; });
    }
    void TearDown() override
    {
        FrameTest::TearDown();
        ForgetWindowLayout();  // no later test starts with a pane left open here
        DestroyCalendarWindows();
        cal::SetInformationBoxRunner(nullptr);
        CalendarWindowsWanted() = false;
    }
    // Each test starts as at a first start, with no window layout file.
    static void ForgetWindowLayout()
    {
        HMODULE resources = LoadLibraryA("uitext.dll");
        for (UINT file : {1545u, 1544u}) {
            char name[300] = {};
            if (resources && LoadStringA(resources, file, name, sizeof name) > 0) sys::DeleteFilePath(DataFolder() + name);
        }
        FreeLibrary(resources);
    }
    void Restart()
    {
        Stop();
        DestroyCalendarWindows();
        frame::ResetFrameState();
        ASSERT_EQ(Start(), frame::StartResult::Running);
    }
    static HWND Book() { return card::CardBookWindow(); }
    static HWND Container() { return card::BookPaneWindow(Book()); }
    static RECT InBook(HWND child, HWND book = Book())
    {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, book, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The divider under a book's page pressed and let go at `share` percent of the page's column
    // (which ends where the book's list ends).
    static void DragDividerTo(int share, HWND book = Book(), HWND page = card::CardBookArea(),
                              HWND list = card::CardBookIndexList())
    {
        const RECT upper = InBook(page, book);
        const int columnBottom = InBook(list, book).bottom;
        const QPoint grip((upper.left + upper.right) / 2, upper.bottom + 2);
        const QPoint to(grip.x(), upper.top + (columnBottom - upper.top) * share / 100);
        hv::test::Mouse(book, QEvent::MouseButtonPress, grip);
        hv::test::Mouse(book, QEvent::MouseMove, to);
        hv::test::Mouse(book, QEvent::MouseButtonRelease, to);
        PumpFrame();
    }
    // The pane kind chosen from the container's kind button, as a click on it would.
    static void ChooseKind(UINT kind)
    {
        RECT c{};
        GetClientRect(Container(), &c);
        const QPoint button(c.left + kContainerInset + 40, c.bottom - kContainerInset - 10);
        hv::test::ScriptPopupMenu(kind);
        hv::test::Mouse(Container(), QEvent::MouseButtonPress, button);
        hv::test::Mouse(Container(), QEvent::MouseButtonRelease, button);
        PumpFrame();
    }
    // The container's size button pressed and let go.
    static void ClickSizeButton(HWND container)
    {
        RECT c{};
        GetClientRect(container, &c);
        const QPoint button(c.left + kContainerInset + 9, c.bottom - kContainerInset - 10);
        hv::test::Mouse(container, QEvent::MouseButtonPress, button);
        hv::test::Mouse(container, QEvent::MouseButtonRelease, button);
        PumpFrame();
    }
    static bool Shows(int kind, HWND book = Book())
    {
        HWND pane = PaneWindowOfKind(kind);
        return frame::GetCompanionPaneKind(book) == kind && pane && IsWindowVisible(pane) &&
               GetParent(pane) == card::BookPaneWindow(book);
    }
    static bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }
    static bool HoldsFocus(HWND container)
    {
        HWND focus = GetFocus();
        return focus && (focus == container || IsChild(container, focus));
    }
};

TEST_F(CompanionPane, TheDividerOpensTheCardViewsCalendarPaneWhoseKindAndSplitAreKept)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    ASSERT_NE(Container(), nullptr) << "the card book has no companion container";
    EXPECT_FALSE(IsWindowVisible(Container())) << "closed at a first start: the card takes its column";
    DragDividerTo(55);
    ASSERT_TRUE(IsWindowVisible(Container()));
    const RECT card = InBook(card::CardBookArea()), pane = InBook(Container());
    EXPECT_GT(pane.bottom - pane.top, 40);
    EXPECT_GT(pane.top, card.bottom) << "the pane sits under the card";
    EXPECT_TRUE(Shows(kCompanionToDo)) << "the card book's pane starts as the to-do list";
    ChooseKind(kCompanionSchedule);
    EXPECT_TRUE(Shows(kCompanionSchedule));
    hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "card_view_calendar_pane.png");

    // The notebook keeps a kind of its own; back in the cards, the schedule is there again.
    Command(303);
    EXPECT_EQ(frame::GetCompanionPaneKind(notes::NoteBookWindow()), kCompanionBookList);
    Command(302);
    EXPECT_TRUE(Shows(kCompanionSchedule));

    // The next start shows the card view's pane as it was left.
    const int height = pane.bottom - pane.top;
    Restart();
    EXPECT_EQ(frame::GetSavedCardPaneKind(), kCompanionSchedule);
    Command(302);
    ASSERT_TRUE(IsWindowVisible(Container()));
    EXPECT_TRUE(Shows(kCompanionSchedule));
    const RECT again = InBook(Container());
    EXPECT_EQ(again.bottom - again.top, height);

    // Dragged down to the end, the pane closes, and stays closed at the next start.
    DragDividerTo(100);
    EXPECT_FALSE(IsWindowVisible(Container()));
    EXPECT_TRUE(card::IsCompanionPaneHidden(Book()));
    Restart();
    Command(302);
    EXPECT_FALSE(IsWindowVisible(Container()));
}

TEST_F(CompanionPane, TabTakesTheFocusThroughTheOpenPane)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    HWND body = card::CardBookBodyEdit(), lookup = card::CardBookLookupEdit();
    FocusAtEnd(body);
    Press(Qt::Key_Tab, Qt::NoModifier, "\t");
    EXPECT_EQ(GetFocus(), lookup) << "with the pane closed Tab goes from the card to the look-up box";
    DragDividerTo(55);
    ASSERT_TRUE(IsWindowVisible(Container()));
    FocusAtEnd(body);
    Press(Qt::Key_Tab, Qt::NoModifier, "\t");
    HWND focus = GetFocus();
    EXPECT_TRUE(focus == Container() || IsChild(Container(), focus)) << "Tab from the card skipped the pane";
    SetFocus(lookup);
    Press(Qt::Key_Tab, Qt::ShiftModifier);
    focus = GetFocus();
    EXPECT_TRUE(focus == Container() || IsChild(Container(), focus)) << "Shift+Tab from the look-up box skipped the pane";
    // In the notebook the pane follows the body on Ctrl+Tab.
    Command(303);
    HWND notesBook = notes::NoteBookWindow();
    DragDividerTo(50, notesBook, notes::TheNotes().pageWindow, notes::TheNotes().list);
    HWND notesPane = card::BookPaneWindow(notesBook);
    ASSERT_TRUE(IsWindowVisible(notesPane));
    notes::TheNotes().ask.saveName = [](const std::string&) { return DataFolder() + "pane.hnf"; };
    SetFocus(notes::GetPageBodyEdit());
    Press(Qt::Key_Tab, Qt::ControlModifier);
    focus = GetFocus();
    EXPECT_TRUE(focus == notesPane || IsChild(notesPane, focus)) << "Ctrl+Tab from the note skipped the pane";
}

// Each book's full page hides its open pane and gives it back as it was; the size button gives
// the pane its stored split and never closes it; a pane closed by the divider lets the focus go.
TEST_F(CompanionPane, TheFullPageHidesTheOpenPaneAndTheSizeButtonNeverClosesIt)
{
    // A few cards, so that the notebook's card-name pane has names to show.
    cardtest::Fixture f;
    f.fieldNames = "Name\r\nPhone\r\n";
    for (const char* name : {"Adams", "Baker", "Clark"})
        f.cards.push_back({std::string(name) + "\r\n555\r\n", "", {}, 0, 1600000000, name});
    const std::string folder = DataFolder() + "pane-cards";
    sys::CreateFolderTree(folder, 0700);
    const std::string path = folder + "/people.hcf";
    cardtest::WriteBytes(path, cardtest::BuildCardFile(f));
    ASSERT_EQ(Start(path.c_str()), frame::StartResult::Running);
    struct BookCase {
        int view, fullPage, normalPage;
        HWND (*book)();
        HWND (*page)();
        HWND (*list)();
        int kind;  // the kind a first start shows
        HWND (*body)();
        Qt::KeyboardModifiers tabModifiers;  // the key that moves the focus on from the body
        HWND (*closedFocus)();  // where the focus goes when the pane holding it closes
    };
    const BookCase cases[] = {
        {302, 332, 331, card::CardBookWindow, card::CardBookArea, card::CardBookIndexList, kCompanionToDo,
         card::CardBookBodyEdit, Qt::NoModifier, card::CardBookLookupEdit},
        {303, 337, 336, notes::NoteBookWindow, [] { return notes::TheNotes().pageWindow; },
         [] { return notes::TheNotes().list; }, kCompanionBookList, notes::GetPageBodyEdit, Qt::ControlModifier,
         [] { return notes::TheNotes().page.subject; }},
    };
    notes::TheNotes().ask.saveName = [](const std::string&) { return DataFolder() + "pane.hnf"; };
    for (const BookCase& c : cases) {
        SCOPED_TRACE(c.view);
        Command(c.view);
        HWND book = c.book();
        DragDividerTo(55, book, c.page(), c.list());
        HWND container = card::BookPaneWindow(book);
        ASSERT_TRUE(container && IsWindowVisible(container));
        EXPECT_TRUE(Shows(c.kind, book));
        const RECT open = InBook(container, book);
        if (c.view == 303) hv::test::SavePng(hv::test::GrabWindow(frame::Frame().mainWindow), "notes_view_calendar_pane.png");

        Command(c.fullPage);
        EXPECT_FALSE(IsWindowVisible(container)) << "the full page leaves the pane on the screen";
        FocusAtEnd(c.body());
        Press(Qt::Key_Tab, c.tabModifiers, c.tabModifiers ? QString() : QString("\t"));
        EXPECT_FALSE(HoldsFocus(container)) << "the hidden pane took the focus's turn";
        Command(c.normalPage);
        ASSERT_TRUE(IsWindowVisible(container)) << "the normal page did not give the pane back";
        EXPECT_TRUE(SameRect(open, InBook(container, book)));

        for (int press = 0; press < 2; ++press) {
            ClickSizeButton(container);
            EXPECT_TRUE(IsWindowVisible(container)) << "press " << press;
            EXPECT_TRUE(SameRect(open, InBook(container, book))) << "press " << press;
        }

        SetFocus(container);
        ASSERT_TRUE(HoldsFocus(container));
        DragDividerTo(100, book, c.page(), c.list());
        EXPECT_FALSE(IsWindowVisible(container));
        EXPECT_FALSE(HoldsFocus(container)) << "the focus stayed in the closed pane";
        EXPECT_EQ(GetFocus(), c.closedFocus()) << "the focus did not go to the book's first stop";
    }
}

}  // namespace
}  // namespace frametest
