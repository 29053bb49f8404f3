// The frame's own targets of routed commands: Save All, Cut/Copy/Paste to the plain note edits,
// the date and time stamp, the focus moves, the toolbars, the panes' commit and the clipboard walk.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FrameTestFixture.h"
#include "calendar/PaneServices.h"
#include "cardfile/CardfileSet.h"
#include "frame/DateTimeStamp.h"
#include "frame/EditCommandTarget.h"
#include "frame/FrameCommandTargets.h"
#include "frame/FrameState.h"
#include "frame/MainWindowClose.h"
#include "frame/NeighbourServices.h"
#include "frame/TroubleshooterGuide.h"
#include "frame/Views.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/KTime.h"
#include "platform/win/Controls.h"
#include "platform/win/TestSupport.h"

namespace frametest {
namespace {


// Sends routed command numbers through the running frame and checks what comes out at its edges.
// Hooks set in `frame::Neighbours()` append text to one shared list, while probe windows standing
// for panes and toolbars append the messages they receive to a second one. A test switches to a
// view, installs its hooks, empties the list it is about to read, sends the command and compares
// the entries in order. Both lists outlive a single test, so stale entries would break the next
// comparison. Tests that install hooks reset them before they destroy the windows those hooks hand
// out.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Records the named services (queries keep their placeholder answers) and the views' commands.
void RecordServices()
{
    Calls().clear();
    frame::Neighbours().serviceCall = [](const char* service, LPARAM arg, int answer) {
        const std::string name = service;
        // The three queries are answered like the rest but left out of the list, so expected lists
        // hold actions only. A zero argument leaves the bare name, as in "CheckEmptyFolderPage";
        // any other is added after a space, as in "InvalidateBookListArea" followed by the book's
        // handle in decimal.
        if (name != "CardCommandAllowed" && name != "CalendarCurrentDate" && name != "PaneGetValue")
            Calls().push_back(name + (arg ? " " + std::to_string(arg) : ""));
        return answer;
    };
    // An entry reads view, colon, command: "303:150" is command 150 offered to view 303.
    frame::Neighbours().viewCommand = [](int view, UINT command, LPARAM) {
        Calls().push_back(std::to_string(view) + ":" + std::to_string(command));
        return 1;
    };
}

// A window that stands for a pane or a toolbar of a missing subsystem: it records the
// messages the frame sends it and answers WM_COMMAND with its window word.
struct ProbeMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
};
// Neither `RecordServices` nor `MakeProbe` empties this log. A test clears it right before the
// step whose messages it counts.
std::vector<ProbeMessage>& ProbeLog()
{
    static std::vector<ProbeMessage> log;
    return log;
}

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Messages for creation, showing and focus lie below `WM_USER` and go to the default
    // procedure, so they never reach the log. `WM_COMMAND` lies below it too and therefore needs
    // its own test.
    if (msg == WM_COMMAND || msg >= WM_USER) {
        ProbeLog().push_back({hwnd, msg, wp});
        return GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The answer lives in the window's user data and is read at each message, so a test can change it
// later with `SetWindowLongPtrA`. The probe is a hidden child of the main window, which is why
// `Start()` has to come first. The window class is registered on the first call only; later calls
// find it.
HWND MakeProbe(LRESULT answer)
{
    WNDCLASSA wc{};
    if (!GetClassInfoA(frame::Frame().instance, "RoutingProbe", &wc)) {
        wc.lpfnWndProc = ProbeProc;
        wc.hInstance = frame::Frame().instance;
        wc.lpszClassName = "RoutingProbe";
        RegisterClassA(&wc);
    }
    HWND probe = CreateWindowExA(0, "RoutingProbe", "", WS_CHILD, 0, 0, 10, 10, frame::Frame().mainWindow, nullptr,
                                 frame::Frame().instance, nullptr);
    SetWindowLongPtrA(probe, GWLP_USERDATA, answer);
    return probe;
}

// An edit inside a probe of its own, so that its notifications stay out of the routing.
HWND MakeEdit(const char* text)
{
    // The caller gets the edit, not the holder, and cleans up with
    // `DestroyWindow(GetParent(edit))`, which takes the edit along. The holder must be shown
    // because a child of a hidden window is not visible, whatever its own style says.
    HWND holder = MakeProbe(0);
    ShowWindow(holder, SW_SHOW);
    return CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE, 0, 0, 200, 20, holder, nullptr,
                           frame::Frame().instance, nullptr);
}

// Text beyond 255 characters is cut off; the texts used here are far shorter.
std::string TextOf(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

TEST_F(FrameTest, SaveAllSavesEveryBookQuietlyThenTheCalendar)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(303);
    ASSERT_NE(frame::Frame().cardBook, nullptr);
    card::CardfileSet& set = card::TheCardfileSet();
    // A copy of the shared set's records, put back at the end so that later tests do not see the
    // single made-up one.
    const std::vector<card::CardfileSetRecord> kept = set.records;
    set.records.assign(1, card::CardfileSetRecord{0, DataFolder() + "friends.crd", std::nullopt});  // no untitled one
    RecordServices();
    // The three save hooks note whether quiet saving is on at the moment they are called, which
    // cannot be seen once the command has returned.
    frame::Neighbours().saveEachCardfile = [](int mode) {
        Calls().push_back("cards " + std::to_string(mode) + (frame::QuietSaving() ? " quiet" : ""));
        return 9;
    };
    frame::Neighbours().querySaveNotes = [](int answer) {
        Calls().push_back("notes " + std::to_string(answer) + (frame::QuietSaving() ? " quiet" : ""));
        return answer;
    };
    frame::Neighbours().saveCalendar = [] {
        Calls().push_back(std::string("calendar") + (frame::QuietSaving() ? " quiet" : ""));
        return 1;
    };
    Command(150);
    // The order is the point: the view is offered the command first, then come card files, notes
    // and calendar, and the folder check last. Quiet saving covers the first two saves and is
    // already off when the calendar is saved.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"303:150", "cards 9 quiet", "notes 9 quiet", "calendar",
                                                 "CheckEmptyFolderPage"}));
    EXPECT_FALSE(frame::QuietSaving());
    EXPECT_EQ(frame::Frame().answerInEffect, 0);  // yes to all ends with this Save All

    // A refused card file save stops before the calendar; the answer does not linger.
    Calls().clear();
    // The answer 2 in place of 9 is the refusal. The notes hook is still installed, so its absence
    // from the list shows that the notes are not asked either.
    frame::Neighbours().saveEachCardfile = [](int) { Calls().push_back("cards"); return 2; };
    Command(150);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"303:150", "cards"}));
    EXPECT_FALSE(frame::QuietSaving());

    // A refused calendar save stops before the notes' folder check.
    Calls().clear();
    // This hook records nothing, so no "cards" entry is expected below. The notes hook from the
    // first part is still in force.
    frame::Neighbours().saveEachCardfile = [](int) { return 9; };
    frame::Neighbours().saveCalendar = [] { Calls().push_back("calendar"); return 0; };
    Command(150);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"303:150", "notes 9 quiet", "calendar"}));
    EXPECT_EQ(frame::Frame().answerInEffect, 0);
    // Reached even when a check above fails, because only `EXPECT` macros follow the copy. An
    // `ASSERT` there would return early and leave the test record in the set.
    set.records = kept;
    frame::ResetNeighbourServices();
}

TEST_F(FrameTest, SaveAllRenamesTheUntitledCardFilesTab)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    card::CardfileSet& set = card::TheCardfileSet();
    const std::vector<card::CardfileSetRecord> kept = set.records;
    set.records.resize(1);
    set.records[0].flags = card::kSetRecordUntitled;
    // After the resize only index 0 is sure to exist, so the current index is set to it.
    set.current = 0;
    RecordServices();
    Command(150);
    const std::string book = std::to_string(reinterpret_cast<LPARAM>(frame::Frame().cardBook));
    // Unlike the run from view 303, neither a view entry nor "CheckEmptyFolderPage" is expected
    // here.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"RefreshCardfileTabs", "InvalidateBookListArea " + book}));
    // Without an untitled card file the tabs stay as they are.
    set.records[0].flags = 0;
    Calls().clear();
    Command(150);
    EXPECT_TRUE(Calls().empty());
    set.records = kept;
    frame::ResetNeighbourServices();
}

struct EditCase {
  int view;
  bool target;        // the focused edit is the companion note edit
  // Character offsets, the end not included: 6 to 11 picks "world" out of "hello world". Equal
  // values mean an empty selection.
  int selStart, selEnd;
  UINT command;
  // The clipboard holds "before" ahead of each command, so that value here means nothing was
  // copied or cut.
  std::string clipboardAfter;
  std::string textAfter;
  std::vector<std::string> taken;  // the handlers that then took the command
};

TEST_F(FrameTest, CutCopyPasteGoToTheNoteEditsAndRoutingGoesOn)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // By their effects 2102 cuts, 2103 copies and 2104 pastes. In view 302, when the note edit
    // handles the command, "300" drops out of the list but "302" is still offered it. With an
    // empty selection or a foreign edit, "300" comes first and then "302".
    const EditCase cases[] = {
        {302, true, 0, 5, 2103, "hello", "hello world", {"302:2103"}},
        {302, true, 3, 3, 2103, "before", "hello world", {"300:2103", "302:2103"}},  // empty selection
        {302, false, 0, 5, 2103, "before", "hello world", {"300:2103", "302:2103"}},  // not a note edit
        {306, true, 0, 5, 2103, "hello", "hello world", {"300:2103"}},  // the day view's own step still runs
        {302, true, 6, 11, 2102, "world", "hello ", {"302:2102"}},
        {302, true, 0, 5, 2104, "before", "before world", {"302:2104"}},
        {302, true, 0, 5, 2101, "before", "hello world", {"300:2101", "302:2101"}},  // undo is not sent
    };
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (const EditCase& c : cases) {
        Command(static_cast<UINT>(c.view));
        ASSERT_EQ(frame::CurrentViewId(), c.view);
        HWND edit = MakeEdit("hello world");
        // Installed after the view switch, so that only the edit command itself is recorded.
        RecordServices();
        if (c.target)
            frame::Neighbours().windowOf = [edit](const char* name, HWND) {
                return std::string(name) == "CompanionNoteEdit" ? edit : nullptr;
            };
        clipboard->setText("before");
        SetFocus(edit);
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
        // Both conditions must hold: the second row has the right edit but offsets 3 and 3, the
        // third has a selection in the wrong edit, and both expect 0.
        EXPECT_EQ(frame::HasEditCommandSelection(edit), c.target && c.selStart != c.selEnd ? 1 : 0);
        Command(c.command);
        EXPECT_EQ(clipboard->text().toStdString(), c.clipboardAfter) << c.view << "/" << c.command;
        EXPECT_EQ(TextOf(edit), c.textAfter) << c.view << "/" << c.command;
        EXPECT_EQ(Calls(), c.taken) << c.view << "/" << c.command;
        // Has to happen in every round. The third row follows one that names its edit as the
        // companion note edit, and must run without that hook.
        frame::ResetNeighbourServices();
        DestroyWindow(GetParent(edit));
    }
}

TEST_F(FrameTest, FloatingNotepadEditsTakeEditCommandsToo)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND notepad = MakeProbe(0);
    // Same class and text as the edit outside; only the parent differs, so the parent is what
    // decides the answer.
    HWND inside = CreateWindowExA(0, "EDIT", "abc", WS_CHILD, 0, 0, 50, 20, notepad, nullptr, frame::Frame().instance,
                                  nullptr);
    HWND outside = MakeEdit("abc");
    frame::Neighbours().windowOf = [notepad](const char* name, HWND) {
        return std::string(name) == "FloatingNotepad" ? notepad : nullptr;
    };
    EXPECT_EQ(frame::IsEditCommandTarget(inside), 1);
    EXPECT_EQ(frame::IsEditCommandTarget(outside), 0);
    EXPECT_EQ(frame::IsEditCommandTarget(nullptr), 0);
    frame::ResetNeighbourServices();
    EXPECT_EQ(frame::IsEditCommandTarget(inside), 0);  // no floating Notepad window
    DestroyWindow(GetParent(outside));
    DestroyWindow(notepad);
}

TEST_F(FrameTest, DateAndTimeStampsGoIntoTheFocusedEdit)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    Command(302);
    char date[INTL_DATE_TEXT_MAX] = {}, time[INTL_DATE_TEXT_MAX] = {};
    IntlFormatDateTime(date, CurrentTimeValue(nullptr), INTL_STYLE_SHORT_DATE);
    IntlFormatDateTime(time, CurrentTimeValue(nullptr), INTL_STYLE_TIME_HM);
    HWND edit = MakeEdit("");
    SetFocus(edit);
    Command(4118);
    EXPECT_EQ(TextOf(edit), std::string(date) + ": ");
    // `GetKeyState` returns a negative number while a key is down, so zero or more means released.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);  // Ctrl is not left down
    // A Ctrl held for the accelerator stays held.
    BYTE keys[256] = {};
    // `SetKeyboardState` replaces the whole table, so the current one is read first and only the
    // Ctrl entry changed. The high bit, 0x80, marks a key as down.
    GetKeyboardState(keys);
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    Command(4119);
    EXPECT_EQ(TextOf(edit), std::string(date) + ": " + time + ": ");
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    // Typed: Ctrl with the date letter (D, the fourth letter from A); other letters do nothing.
    EXPECT_EQ(frame::InsertDateTimeText(edit, 4), 1);
    EXPECT_EQ(frame::InsertDateTimeText(edit, 5), 0);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(frame::InsertDateTimeText(edit, 4), 0);  // without Ctrl
    // Three stamps in all: two from the commands and one from the single typed call that returned
    // 1.
    EXPECT_EQ(TextOf(edit), std::string(date) + ": " + time + ": " + date + ": ");
    // Not an edit: nothing.
    HWND probe = MakeProbe(0);
    SetFocus(probe);
    // Cleared after the focus change, because the edit losing the focus may notify its holder,
    // which is a probe too.
    ProbeLog().clear();
    Command(4118);
    EXPECT_TRUE(ProbeLog().empty());
    DestroyWindow(probe);
    DestroyWindow(GetParent(edit));
}

TEST_F(FrameTest, GoToCommandsMoveTheFocusInTheirView)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND body = MakeEdit("body"), index = MakeEdit("index"), lookUp = MakeEdit("look-up"), other = MakeEdit("x");
    frame::Neighbours().windowOf = [=](const char* name, HWND) -> HWND {
        const std::string n = name;
        // `other` is never handed out, so focus that remains there shows that the command moved
        // nothing.
        return n == "CardBodyEdit" ? body : n == "QuickIndexEdit" ? index : n == "NotesLookUpEdit" ? lookUp : nullptr;
    };
    // Command 907 depends on the view: the index in 302, the look-up box in 303, and no move in
    // 307.
    const struct {
      int view;
      UINT command;
      HWND focus;
    } cases[] = {{302, 905, body}, {302, 907, index}, {303, 907, lookUp}, {307, 907, other}, {302, 906, other}};
    for (const auto& c : cases) {
        Command(static_cast<UINT>(c.view));
        SetFocus(other);
        Command(c.command);
        EXPECT_EQ(GetFocus(), c.focus) << c.view << "/" << c.command;
    }
    frame::ResetNeighbourServices();
    for (HWND w : {body, index, lookUp, other}) DestroyWindow(GetParent(w));
}

TEST_F(FrameTest, ToolbarCustomisationGoesToTheToolbarOfTheView)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    HWND notes = MakeProbe(0), cards = MakeProbe(0), calendar = MakeProbe(0);
    frame::Neighbours().windowOf = [=](const char* name, HWND owner) -> HWND {
        const std::string n = name;
        // Both books ask under the same name, so the owner window is what tells their toolbars
        // apart.
        if (n == "BookToolbar") return owner == frame::Frame().notesBook ? notes : owner == frame::Frame().cardBook ? cards : nullptr;
        return n == "CalendarToolbar" ? calendar : nullptr;
    };
    const struct {
      int view;
      HWND toolbar;
    } cases[] = {{303, notes}, {302, cards}, {307, calendar}};
    for (const auto& c : cases) {
        Command(static_cast<UINT>(c.view));
        // Cleared after the view switch, so the single message counted below comes from command
        // 703.
        ProbeLog().clear();
        Command(703);
        ASSERT_EQ(ProbeLog().size(), 1u) << c.view;
        EXPECT_EQ(ProbeLog()[0].window, c.toolbar) << c.view;
        EXPECT_EQ(ProbeLog()[0].message, 1051u);
    }
    frame::ResetNeighbourServices();
    for (HWND w : {notes, cards, calendar}) DestroyWindow(w);
}

TEST_F(FrameTest, PanesCommitInOrderUntilOneRefuses)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    // An answer of 1 lets the commit go on to the next pane; 0 stops it.
    HWND calls = MakeProbe(1), schedule = MakeProbe(1), dayList = MakeProbe(1);
    frame::Neighbours().windowOf = [=](const char* name, HWND) -> HWND {
        const std::string n = name;
        return n == "Calls" ? calls : n == "Schedule" ? schedule : n == "DayList" ? dayList : nullptr;
    };
    ProbeLog().clear();
    EXPECT_EQ(frame::CommitAllPanes(), 1);
    ASSERT_EQ(ProbeLog().size(), 3u);
    EXPECT_EQ(ProbeLog()[0].window, calls);
    EXPECT_EQ(ProbeLog()[1].window, schedule);
    EXPECT_EQ(ProbeLog()[2].window, dayList);
    EXPECT_EQ(ProbeLog()[2].wParam, 13054u);
    SetWindowLongPtrA(schedule, GWLP_USERDATA, 0);  // the schedule keeps its entry
    ProbeLog().clear();
    EXPECT_EQ(frame::CommitAllPanes(), 0);
    // Calls and schedule were asked; the refusal by the schedule kept the day list from being
    // asked.
    EXPECT_EQ(ProbeLog().size(), 2u);
    // Printing a day view prints whatever the panes answered.
    Command(306);
    RecordServices();
    frame::Neighbours().windowOf = [=](const char* name, HWND) -> HWND {
        const std::string n = name;
        return n == "Calls" ? calls : n == "Schedule" ? schedule : n == "DayList" ? dayList : nullptr;
    };
    // The schedule still answers 0 from the step above, so this prints despite a refusal.
    Command(2027);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ClearPendingEditMark", "PrintCalendarView"}));  // then the print command
    // Command 6049 commits the schedule's edited row, then runs the time library's command.
    frame::Neighbours().serviceCall = [](const char* service, LPARAM arg, int answer) {
        const std::string name = service;
        if (name == "PaneGetValue") return arg == kPaneCurrentRow ? 5 : answer;
        if (name != "CardCommandAllowed") Calls().push_back(name);
        return answer;
    };
    Calls().clear();
    ProbeLog().clear();
    hv::test::ClearMessageBoxes();
    Command(6049);
    ASSERT_EQ(hv::test::MessageBoxCalls().size(), 1u);  // the world clock's box
    EXPECT_EQ(hv::test::MessageBoxCalls()[0].caption, "World Clock");
    ASSERT_EQ(ProbeLog().size(), 1u);
    EXPECT_EQ(ProbeLog()[0].window, schedule);
    EXPECT_EQ(ProbeLog()[0].message, 1427u);
    EXPECT_EQ(ProbeLog()[0].wParam, 5u);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"RefreshCalendarDateFields"}));
    frame::ResetNeighbourServices();
    for (HWND w : {calls, schedule, dayList}) DestroyWindow(w);
}

TEST_F(FrameTest, ClipboardWalkReadsEveryFormatAndChangesNothing)
{
    ASSERT_EQ(Start(), frame::StartResult::Running);
    auto data = std::make_unique<QMimeData>();
    data->setText("plain");
    data->setHtml("<b>rich</b>");
    // `release()` gives up the pointer; otherwise the object would be deleted twice.
    QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it now
    // The list is held by value, so it can still be compared after the command has run.
    const QStringList before = QGuiApplication::clipboard()->mimeData()->formats();
    EXPECT_EQ(frame::WalkClipboardFormats(), before.size());
    EXPECT_GE(before.size(), 2);
    // Formats and text are both compared afterwards, so the command may read the clipboard but not
    // replace its content.
    Command(12345);
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "plain");
}

// A plain `TEST`: the path and the opening are checked without starting the frame.
TEST(TroubleshooterGuide, LiesInTheInstallFolder)
{
    const char* old = std::getenv("HALVERN_INSTALL_DIR");
    // Copied before `setenv`, which may invalidate the pointer from `getenv`. Afterwards `old`
    // only tells whether the variable was set at all.
    const std::string kept = old ? old : "";
    setenv("HALVERN_INSTALL_DIR", "/opt/halvern", 1);
    // A page of the program's own help.
    EXPECT_EQ(frame::TroubleshooterGuidePath(), "/opt/halvern/help/troubleshooting.html");
    // Handed to the desktop as a file address.
    const HelpPages pages;
    // `pages` is created before this call so that it is there to record the address being opened.
    EXPECT_EQ(frame::OpenTroubleshooterGuide(), 1);
    EXPECT_EQ(pages.opened(), std::vector<std::string>{"file:///opt/halvern/help/troubleshooting.html"});
    // A variable that was not set before is removed rather than left empty, since the two are
    // different states.
    if (old) setenv("HALVERN_INSTALL_DIR", kept.c_str(), 1);
    else unsetenv("HALVERN_INSTALL_DIR");
}

}  // namespace
}  // namespace frametest
