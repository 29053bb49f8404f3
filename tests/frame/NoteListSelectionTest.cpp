// Several notes chosen in the notes list with Ctrl and Shift clicks, in the running program:
// the print, delete, copy and move boxes offer "the selected notes" and act on exactly them, a
// drag takes them all onto a folder tab, and once the index moves them the choice is over.
#include <QDir>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <deque>
#include <functional>

#include "NotebookTestSupport.h"
#include "notes/NoteIndexOrder.h"
#include "notes/ui/NoteListSelection.h"
#include "notes/ui/NotesBookWindow.h"
#include "frame/OrganiserFrame.h"
#include "frame/Views.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Printers.h"

namespace frametest {
namespace {

const std::vector<std::pair<QString, QString>> kFiveNotes{
    {"Alpha", "alpha body"}, {"Bravo", "bravo body"}, {"Charlie", "charlie body"}, {"Delta", "delta body"}, {"Echo", "echo body"}};

class NoteListSelection : public FrameTest {
 protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(Start(), frame::StartResult::Running);
        TypeNotes(kFiveNotes, DataFolder() + "selection.hnf");
    }
    // Bravo clicked, Delta Shift-clicked (Bravo to Delta), then Echo added and Charlie taken
    // out with Ctrl: Bravo, Delta and Echo are chosen.
    void ChooseBravoDeltaEcho()
    {
        ClickNoteRow(NoteRowOf("Bravo"));
        ClickNoteRow(NoteRowOf("Delta"), Qt::ShiftModifier);
        ClickNoteRow(NoteRowOf("Echo"), Qt::ControlModifier);
        ClickNoteRow(NoteRowOf("Charlie"), Qt::ControlModifier);
    }
    static std::vector<std::string> Subjects(const std::vector<int>& positions)
    {
        std::vector<std::string> out;
        for (int p : positions) out.push_back(notes::CachedSubjectOf(notes::TheNotes().book.set.entries[static_cast<size_t>(p)]));
        return out;
    }
    static std::vector<std::string> FolderSubjects(const std::string& folder)
    {
        std::vector<std::string> out;
        const notes::NotesSet& set = notes::TheNotes().book.set;
        for (const notes::NoteFolderEntry& f : set.folders) {
            if (f.name != folder) continue;
            for (const notes::NoteIndexEntry& e : set.entries)
                if (e.folderId == f.id) out.push_back(notes::CachedSubjectOf(e));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Whether a box's scope button can be chosen, read while the box is up; the box is cancelled.
    static bool OffersScope(UINT command, int button)
    {
        bool enabled = false;
        WithNextDialog(
            [&](HWND box) {
                enabled = IsWindowEnabled(GetDlgItem(box, button));
                SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
            },
            [command] { Command(command); });
        return enabled;
    }
    QColor rowColourBefore_;  // a chosen row's colour
    void AddFolder(const char* name)
    {
        WithNextDialog(
            [name](HWND box) {
                SetDlgItemTextA(box, 11, name);
                SendMessageA(box, WM_COMMAND, MAKEWPARAM(11, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(box, 11)));
                SendMessageA(box, WM_COMMAND, 302, 0);
                SendMessageA(box, WM_COMMAND, IDOK, 0);
            },
            [] { Command(4050); });
    }
};

TEST_F(NoteListSelection, CtrlAndShiftClicksChooseNotesThatThePrintBoxOffersAndPrints)
{
    EXPECT_FALSE(OffersScope(4005, 352)) << "nothing chosen yet";
    ChooseBravoDeltaEcho();
    EXPECT_EQ(Subjects(notes::SelectedNoteRows()), (std::vector<std::string>{"Bravo", "Delta", "Echo"}));
    // The chosen rows are drawn as chosen, the others are not.
    const QImage list = hv::test::GrabClient(notes::TheNotes().list);
    const auto rowColour = [&list](const char* subject) {
        return list.pixelColor(list.width() - 4, NoteRowOf(subject) * notes::NoteListRowHeight() + notes::NoteListRowHeight() / 2);
    };
    EXPECT_EQ(rowColour("Delta"), rowColour("Echo"));
    EXPECT_NE(rowColour("Delta"), rowColour("Charlie"));
    EXPECT_NE(rowColour("Delta"), rowColour("Alpha"));

    const std::string pdfs = DataFolder() + "selection-prints";
    QDir().mkpath(QString::fromStdString(pdfs));
    hv::HideDesktopPrinters(true);
    hv::SetPdfPrinterFolder(pdfs);
    bool offered = false;
    WithNextDialog(
        [&offered](HWND box) {
            offered = IsWindowEnabled(GetDlgItem(box, 352));
            SendMessageA(box, WM_COMMAND, 352, 0);
            PumpFrame();
            // For people: the notebook with its three chosen rows and the print box over it.
            QImage shot = hv::test::GrabWindow(frame::Frame().mainWindow);
            RECT main{}, placed{};
            GetWindowRect(frame::Frame().mainWindow, &main);
            GetWindowRect(box, &placed);
            QPainter painter(&shot);
            painter.drawImage(QPoint(placed.left - main.left, placed.top - main.top), hv::test::GrabWindow(box));
            painter.end();
            hv::test::SavePng(shot, "notes_selected_rows_print_box.png");
            SendMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { Command(4005); });
    hv::HideDesktopPrinters(false);
    hv::SetPdfPrinterFolder({});
    EXPECT_TRUE(offered);
    const QStringList printed = QDir(QString::fromStdString(pdfs)).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(printed.size(), 1);
    QPdfDocument doc;
    ASSERT_EQ(doc.load(QString::fromStdString(pdfs) + "/" + printed.first()), QPdfDocument::Error::None);
    QString text;
    for (int page = 0; page < doc.pageCount(); ++page) text += doc.getAllText(page).text();
    for (const char* body : {"bravo body", "delta body", "echo body"}) EXPECT_TRUE(text.contains(body)) << body;
    for (const char* body : {"alpha body", "charlie body"}) EXPECT_FALSE(text.contains(body)) << body;
}

TEST_F(NoteListSelection, TheCopyBoxCopiesTheChosenNotesIntoANewNotebook)
{
    // The box first asks about saving the notebook shown: not now.
    notes::TheNotes().ask.message = [](const std::string&, UINT) { return IDNO; };
    EXPECT_FALSE(OffersScope(4174, 452));
    ChooseBravoDeltaEcho();
    EXPECT_TRUE(OffersScope(4174, 452));
    ASSERT_EQ(notes::SelectedNoteRows().size(), 3u) << "a cancelled box keeps the choice";
    WithNextDialog(
        [](HWND box) {
            SendMessageA(box, WM_COMMAND, 452, 0);
            SendMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { Command(4174); });
    notes::TheNotes().ask.message = nullptr;
    EXPECT_EQ(FolderSubjects("General"), (std::vector<std::string>{"Bravo", "Delta", "Echo"}));
    EXPECT_TRUE(notes::SelectedNoteRows().empty()) << "the chosen notes belong to the other notebook";
}

TEST_F(NoteListSelection, TheDeleteBoxDeletesTheChosenNotes)
{
    EXPECT_FALSE(OffersScope(4109, 352));
    ChooseBravoDeltaEcho();
    WithNextDialog(
        [](HWND box) {
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(box, 352)));
            SendDlgItemMessageA(box, 352, BM_CLICK, 0, 0);
            CheckDlgButton(box, 376, BST_UNCHECKED);  // no question for each
            SendMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { Command(4109); });
    EXPECT_EQ(FolderSubjects("General"), (std::vector<std::string>{"Alpha", "Charlie"}));
    EXPECT_TRUE(notes::SelectedNoteRows().empty());
}

TEST_F(NoteListSelection, ADragTakesTheChosenNotesOntoAFolderTab)
{
    AddFolder("Work");
    Command(4107, 0);  // back to General
    ChooseBravoDeltaEcho();
    // Pressed on a chosen note, dragged onto the Work tab and let go there.
    HWND list = notes::TheNotes().list;
    const int row = NoteRowOf("Delta");
    const QPoint from(40, row * notes::NoteListRowHeight() + 3);
    RECT tab = notes::FolderTabRect(1);
    POINT onTab{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    MapWindowPoints(notes::TheNotes().tabs, list, &onTab, 1);
    hv::test::Mouse(list, QEvent::MouseButtonPress, from);
    hv::test::Mouse(list, QEvent::MouseMove, QPoint(onTab.x, onTab.y));
    hv::test::Mouse(list, QEvent::MouseButtonRelease, QPoint(onTab.x, onTab.y));
    PumpFrame();
    EXPECT_EQ(FolderSubjects("Work"), (std::vector<std::string>{"Bravo", "Delta", "Echo"}));
    EXPECT_EQ(FolderSubjects("General"), (std::vector<std::string>{"Alpha", "Charlie"}));
    EXPECT_TRUE(notes::SelectedNoteRows().empty());
    // In Work now: two chosen notes copied back with Ctrl held at the release.
    Command(4107, 1);
    ClickNoteRow(NoteRowOf("Bravo"), Qt::ControlModifier);
    ClickNoteRow(NoteRowOf("Echo"), Qt::ControlModifier);
    RECT general = notes::FolderTabRect(0);
    POINT onGeneral{(general.left + general.right) / 2, (general.top + general.bottom) / 2};
    MapWindowPoints(notes::TheNotes().tabs, list, &onGeneral, 1);
    const QPoint at(40, NoteRowOf("Bravo") * notes::NoteListRowHeight() + 3);
    hv::test::Mouse(list, QEvent::MouseButtonPress, at);
    hv::test::Mouse(list, QEvent::MouseMove, QPoint(onGeneral.x, onGeneral.y), Qt::LeftButton, Qt::ControlModifier);
    hv::test::Mouse(list, QEvent::MouseButtonRelease, QPoint(onGeneral.x, onGeneral.y), Qt::LeftButton, Qt::ControlModifier);
    Press(Qt::Key_Control);  // Ctrl let go
    EXPECT_EQ(FolderSubjects("General"), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Echo"}));
    EXPECT_EQ(FolderSubjects("Work"), (std::vector<std::string>{"Bravo", "Delta", "Echo"}));
}

TEST_F(NoteListSelection, TheMoveBoxStartsOnTheChosenNotes)
{
    AddFolder("Archive");
    Command(4107, 0);
    ChooseBravoDeltaEcho();
    bool preset = false;
    WithNextDialog(
        [&preset](HWND box) {
            preset = IsDlgButtonChecked(box, 352) == BST_CHECKED;
            const LRESULT archive = SendDlgItemMessageA(box, 12, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>("Archive"));
            SendDlgItemMessageA(box, 12, LB_SETCURSEL, static_cast<WPARAM>(archive), 0);
            SendMessageA(box, WM_COMMAND, IDOK, 0);
        },
        [] { Command(4113); });
    EXPECT_TRUE(preset);
    EXPECT_EQ(FolderSubjects("Archive"), (std::vector<std::string>{"Bravo", "Delta", "Echo"}));
    EXPECT_EQ(FolderSubjects("General"), (std::vector<std::string>{"Alpha", "Charlie"}));
}

// The notes chosen are known by what they are: once the index puts other notes in their rows
// (here a sort in the other direction), nothing is offered as chosen any more.
TEST_F(NoteListSelection, AChoiceTheIndexMovedIsOver)
{
    ChooseBravoDeltaEcho();
    {
        const QImage before = hv::test::GrabClient(notes::TheNotes().list);
        rowColourBefore_ = before.pixelColor(before.width() - 4, NoteRowOf("Echo") * notes::NoteListRowHeight() + 3);
    }
    notes::TheNotes().ask.sortFlags = [](std::uint8_t) { return notes::kSortBySubject; };  // descending
    Command(4117);
    notes::TheNotes().ask.sortFlags = nullptr;
    EXPECT_FALSE(OffersScope(4109, 352));
    EXPECT_TRUE(notes::SelectedNoteRows().empty());
    // Nothing is drawn as chosen either.
    const QImage list = hv::test::GrabClient(notes::TheNotes().list);
    const auto rowColour = [&list](const char* subject) {
        return list.pixelColor(list.width() - 4, NoteRowOf(subject) * notes::NoteListRowHeight() + notes::NoteListRowHeight() / 2);
    };
    const QColor chosen = rowColourBefore_;
    for (const auto& [subject, body] : kFiveNotes)
        EXPECT_NE(rowColour(subject.toStdString().c_str()), chosen) << subject.toStdString();
}

// Answers each question box that comes up while `action` runs with the next of `answers`.
std::deque<int>& PendingAnswers()
{
    static std::deque<int> answers;
    return answers;
}
void CALLBACK AnswerQuestion(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindWindowA("#32770", nullptr);
    if (!box || !IsWindowVisible(box) || PendingAnswers().empty()) return;
    const int answer = PendingAnswers().front();
    PendingAnswers().pop_front();
    SendMessageA(box, WM_COMMAND, static_cast<WPARAM>(answer), 0);
}
void AnsweringEach(std::deque<int> answers, const std::function<void()>& action)
{
    PendingAnswers() = std::move(answers);
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerQuestion);
    action();
    KillTimer(nullptr, timer);
    PendingAnswers().clear();
}

// Notes dragged from the list onto the frame's drop icon light it while they are over it and
// are deleted after their questions: the current note after one, the chosen notes each after
// its own (No keeps the note).
TEST_F(NoteListSelection, NotesDroppedOnTheDropIconAreDeleted)
{
    HWND view = frame::CurrentViewWindow(), list = notes::TheNotes().list;
    RECT client{};
    GetClientRect(view, &client);
    const POINT icon{frame::FrameButtonRects()[0].left + 12, client.bottom - 30};
    ASSERT_TRUE(frame::PointOnDropTarget(icon.x, icon.y));
    const auto iconColour = [&] { return hv::test::GrabClient(view).pixelColor(icon.x, icon.y); };
    const QColor plain = iconColour();
    POINT over = icon;
    MapWindowPoints(view, list, &over, 1);
    const auto dragOntoIcon = [&](const char* subject) {
        hv::test::Mouse(list, QEvent::MouseButtonPress, QPoint(40, NoteRowOf(subject) * notes::NoteListRowHeight() + 3));
        hv::test::Mouse(list, QEvent::MouseMove, QPoint(over.x, over.y));
        PumpFrame();
        EXPECT_NE(iconColour(), plain) << "lit while the notes are over it";
        hv::test::Mouse(list, QEvent::MouseButtonRelease, QPoint(over.x, over.y));
        PumpFrame();
        EXPECT_EQ(iconColour(), plain) << "plain again after the drop";
    };
    hv::test::ScriptMessageBox(IDYES);
    dragOntoIcon("Bravo");
    EXPECT_EQ(FolderSubjects("General"), (std::vector<std::string>{"Alpha", "Charlie", "Delta", "Echo"}));
    ClickNoteRow(NoteRowOf("Charlie"), Qt::ControlModifier);
    ClickNoteRow(NoteRowOf("Echo"), Qt::ControlModifier);
    AnsweringEach({IDYES, IDNO}, [&] { dragOntoIcon("Echo"); });
    EXPECT_EQ(FolderSubjects("General"), (std::vector<std::string>{"Alpha", "Delta", "Echo"}));
}

}  // namespace
}  // namespace frametest
