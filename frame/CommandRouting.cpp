/*
 * Takes the main window's WM_COMMAND messages and finds who handles each one. RouteCommand first
 * filters out commands that are pending, left out, or answered by help or a card file switch, then
 * offers the rest to the frame's own table through AppCommand. A handler's 1 ends the routing; a 0
 * passes the command on to the view that was current when it arrived. Several commands are only
 * translators: they post a second, view-specific command, which comes back through the queue and
 * is routed afresh. The views, windows and bar flags come from the shared frame state.
 */
#include "frame/CommandRouting.h"

#include "calendar/PaneServices.h"
#include "frame/AboutBox.h"
#include "frame/CalendarFileImport.h"
#include "frame/CommandIds.h"
#include "frame/DataFolder.h"
#include "frame/DateTimeStamp.h"
#include "frame/EditCommandTarget.h"
#include "frame/FrameCommandTargets.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/LabelCommand.h"
#include "frame/MainWindow.h"
#include "frame/MainWindowClose.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/NewEntry.h"
#include "frame/PendingCommands.h"
#include "frame/OrganiserFrame.h"
#include "frame/Plugin.h"
#include "frame/SaveAllFiles.h"
#include "frame/SetupFlags.h"
#include "frame/TroubleshooterGuide.h"
#include "frame/Views.h"
#include "print/PrintServices.h"

namespace frame {
namespace {

bool InRange(UINT c, UINT a, UINT b) { return c >= a && c <= b; }

// The gaps are deliberate borders: 2106 and 2107, go to today and find in the calendar, are not
// edit commands and must not be offered to the focused control.
bool IsEditCommand(UINT c) { return InRange(c, 2101, 2105) || InRange(c, 2108, 2111) || c == 2115; }

}  // namespace

// Gives the resource number of the view's accelerator table; views that return the same number
// share one table. 0 means the view has none of its own, and LoadViewAccelerators then leaves the
// table of the earlier view in force.
int ViewAcceleratorTable(int view)
{
    switch (view) {
    case kCardListView: case kCardOnlyView: return 1;
    case kDayView: case kDaySubview: case kWeekView: case kMonthView: case kYearView: return 2;
    case kWorldClockView: case kSyncView: return 7;
    case kNotepadView: return 5;
    default: return 0;
    }
}

int LoadViewAccelerators(int view)
{
    FrameState& f = Frame();
    const int table = ViewAcceleratorTable(view);
    if (table && table != f.acceleratorTable) {
        // The handle and its number change together and only on success. After a failed load the
        // old keys go on working, and the next switch to such a view tries again because the
        // number still differs.
        if (HACCEL a = LoadAcceleratorsA(f.resources, MAKEINTRESOURCEA(table))) {
            f.accelerators = a;
            f.acceleratorTable = table;
        }
    }
    return 1;
}

// Turns a general File command into the current view's own one. The column picks the same action
// from each view's list: Save is column 1, so it becomes 104 in a card view, 2004 in the month
// view and 4004 in the notepad. A command without a column, or a view without a list, gives 0 and
// posts nothing.
int TranslateFileCommand(UINT command)
{
    const int v = CurrentViewId();
    int target = 0;
    const int column = command == kCmdFileOpen     ? 0
                       : command == kCmdFileSave   ? 1
                       : command == kCmdFileSaveAs ? 2
                       : command == kCmdFilePrint  ? 3
                       : command == kCmdFileNew    ? 4
                                                   : -1;
    if (column < 0) return 0;
    static const int card[] = {102, 104, 105, 110, 101};
    // Print is the view's Print command, the menu item that names Ctrl+P.
    static const int calendar[] = {2002, 2004, 2005, 2027, 2001};
    // The order is that of the columns, not of the numbers: here Save is 4004 and Save As is 4003.
    static const int notes[] = {4001, 4004, 4003, 4005, 4000};
    if (IsCardfileView(v)) target = card[column];
    else if (IsAnyCalendarView() || v == kReservedCalendarView) target = (column == 3 && v == kYearView) ? 2024 : calendar[column];
    else if (v == kNotepadView) target = notes[column];
    // A target that is already pending is not posted a second time.
    if (!target || IsCommandPending(static_cast<UINT>(target))) return 0;
    return PostMessageA(Frame().mainWindow, WM_COMMAND, static_cast<WPARAM>(target), 0);
}

// Flips the status bar, taking the menu's check mark as its present state. The mark, the hidden
// bit and the window have to change together, or the next toggle would start from the wrong state.
int ToggleBarWindow(UINT command)
{
    FrameState& f = Frame();
    if (command != kCmdStatusBar) return 0;  // the launch bar has no window
    HMENU menu = GetMenu(f.mainWindow);
    const bool checked = menu && (GetMenuState(menu, kCmdStatusBar, MF_BYCOMMAND) & MF_CHECKED);
    // While the bars are kept aside, the set-aside copy takes the change instead of the live
    // flags. Only the hidden bit is touched; the other bits of the byte stay.
    BYTE& flags = f.barsKeptAside ? f.barsAside[kBarStatus] : f.bars[kBarStatus];
    if (checked) {
        CheckMenuItem(menu, kCmdStatusBar, MF_BYCOMMAND | MF_UNCHECKED);
        flags |= kBarHidden;
        if (f.statusBar) ShowWindow(f.statusBar, SW_HIDE);
    } else {
        CheckMenuItem(menu, kCmdStatusBar, MF_BYCOMMAND | MF_CHECKED);
        flags &= static_cast<BYTE>(~kBarHidden);
        if (f.statusBar) ShowWindow(f.statusBar, SW_SHOW);
    }
    if (f.statusBar) UpdateWindow(f.statusBar);
    // The bar's strip has been freed or taken, so the main window is laid out again at its full
    // client size. A client rectangle starts at 0, 0, which makes right and bottom the width and
    // height.
    RECT rc;
    GetClientRect(f.mainWindow, &rc);
    LayoutMainWindow(f.mainWindow, rc.right, rc.bottom, 0);
    if (f.calendarWindow) InvalidateRect(f.calendarWindow, nullptr, TRUE);
    return 1;
}

// Find means a different command in the card list, the calendar and the notepad. Other views, the
// card-only view among them, get nothing posted, yet the result is still 1, so the general command
// goes no further.
int PostViewAction()
{
    const int v = CurrentViewId();
    const UINT command = v == kCardListView ? UINT{kCmdFindCard}
                         : IsCalendarView() ? UINT{kCmdFindInCalendar}
                         : v == kNotepadView ? UINT{kCmdFindInNotes}
                                             : 0u;
    if (command) PostMessageA(Frame().mainWindow, WM_COMMAND, command, 0);
    return 1;
}

// Inside the calendar the tab goes to today; from elsewhere it opens the day view, whose view
// number serves as the command.
void HandleCalendarTabCommand(HWND, LPARAM lParam)
{
    if (IsCalendarView()) PostMessageA(Frame().mainWindow, WM_COMMAND, kCmdGoToToday, 0);
    else PostMessageA(Frame().mainWindow, WM_COMMAND, kDayView, lParam);
}

namespace {

bool InCardView() { return IsCardfileView(CurrentViewId()); }

// The time library's world-clock box, with the schedule's edited row committed first and the
// calendar's date fields brought up to date.
void OpenWorldClockBox()
{
    HWND schedule = CalendarPane("Schedule");
    // The row is sent before the date fields are refreshed and the box opens. Without a schedule
    // pane the fields are still refreshed, but no box appears.
    if (schedule) SendMessageA(schedule, 1427, static_cast<WPARAM>(frame::PaneGetValue(schedule, kPaneCurrentRow)), 0);
    RefreshCalendarDateFields();
    const int suspended = SuspendFloatingWindows();
    if (schedule) ShowWorldClockBox();
    ResumeFloatingWindows(suspended);
}

// The frame's handlers: 1 when the command was handled, 0 to pass it on to the current view.
using CommandHandler = int (*)(HWND window, UINT command, LPARAM lParam);

// Outside the card views the 0 hands the command on, so the current view can still use the number.
int CardViewCommand(HWND, UINT command, LPARAM lParam)
{
    if (!InCardView()) return 0;
    CardfileViewCommand(command, lParam);
    return 1;
}

int SaveCardfileCommand(HWND, UINT command, LPARAM lParam)
{
    if (!InCardView()) return 0;
    // A read-only card file refuses only Save, with a beep; Save As goes through, as it writes
    // elsewhere.
    if (command == kCmdSaveCardfile && Neighbours().cardfileReadOnly()) MessageBeep(0);
    else CardfileViewCommand(command, lParam);
    return 1;
}

int LabelCommand(HWND, UINT command, LPARAM)
{
    return RunLabelCommand(command);
}

int CardDialogCommand(HWND, UINT command, LPARAM lParam)
{
    CardfileViewCommand(command, lParam);
    return 1;
}

int CopyAddressCommand(HWND window, UINT, LPARAM)
{
    if (!InCardView()) return 0;
    // Without any element in the envelope layout there is no form to copy the address in, so the
    // layout editor opens instead and nothing is copied this time.
    if (EnvelopeLayoutElementCount()) CopyCardAddress();
    else EditCardEnvelopeLayout(window);
    return 1;
}

int ViewCommand(HWND window, UINT command, LPARAM lParam)
{
    // The windows of the target view have to exist before the switch. The synchronisation view
    // also needs its host; without one the command ends here as handled and the current view
    // stays.
    EnsureViewWindows(window, static_cast<int>(command));
    if (command == kSyncView && !Frame().syncHost) return 1;
    return HandleViewCommand(window, static_cast<int>(command), lParam);
}

int BarCommand(HWND window, UINT command, LPARAM)
{
    EnsureViewWindows(window, static_cast<int>(command));
    ToggleBarWindow(command);
    return 1;
}

// Full page and back: the card list's pair, the notepad's pair, and the toggle of either book.
int FullPageCommand(HWND, UINT command, LPARAM)
{
    FrameState& f = Frame();
    const int v = CurrentViewId();
    if (command == kCmdToggleFullPage) {
        if (v == kNotepadView) ToggleBookFullPage(f.notesBook);
        else if (v == kCardListView) ToggleBookFullPage(f.cardBook);
        return 1;
    }
    // The four one-way commands differ in two ways, which book and which direction, and both are
    // read from the command number.
    const bool notes = command == kCmdNotepadNormalPage || command == kCmdNotepadFullPage;
    const bool toNormal = command == kCmdCardListNormalPage || command == kCmdNotepadNormalPage;
    HWND book = notes ? f.notesBook : f.cardBook;
    // The book can only toggle, so it does so just when its state is the opposite of the one asked
    // for. Full page asked for on a full page gives true == false and changes nothing; normal page
    // there gives true == true and toggles. The command also counts only in the book's own view.
    if (v == (notes ? kNotepadView : kCardListView) && (IsBookFullPageView(book) != 0) == toNormal) ToggleBookFullPage(book);
    return 1;
}

int HelpMenuBoxCommand(HWND window, UINT, LPARAM)
{
    // The count returned here goes back to ResumeFloatingWindows once the box has closed, so the
    // two calls must stay paired.
    const int suspended = SuspendFloatingWindows();
    DlgHelpMenuBox(window);
    ResumeFloatingWindows(suspended);
    return 1;
}

int NewNoteCommand(HWND, UINT command, LPARAM)
{
    // A new note can be asked for from any view, so the notepad's windows are made first.
    EnsureViewWindows(Frame().mainWindow, kNotepadView);
    NewNoteFromTemplate(command == kCmdNewNoteFromTemplate ? 1 : 0);
    return 1;
}

int ExitCommand(HWND, UINT, LPARAM)
{
    // While a synchronisation runs the command is swallowed: the program stays open, and the 1
    // keeps the view from seeing it.
    if (!HalvernWindowMessage(28, 0, 0)) MainWindowClose(Frame().mainWindow, 16);  // 28: a synchronisation runs
    return 1;
}

int HelpCommand(HWND, UINT command, LPARAM lParam)
{
    HelpMenuCommand(command, lParam);
    return 1;
}

int FileMenuCommand(HWND, UINT command, LPARAM)
{
    // The result is dropped on purpose of the table's rule: even when nothing was posted, the
    // general File command counts as handled and does not reach the view.
    TranslateFileCommand(command);
    return 1;
}

int FontMenuCommand(HWND, UINT command, LPARAM)
{
    FontCommand(command);
    return 1;
}

int ToolbarCommand(HWND, UINT, LPARAM)
{
    FrameState& f = Frame();
    const int v = CurrentViewId();
    if (v == kNotepadView) ToggleBookToolbar(f.notesBook);
    else if (v == kCardListView) ToggleBookToolbar(f.cardBook);
    else if (IsCalendarView()) ToggleCalendarToolbar();
    return 1;
}

// A command the frame runs the same way in every view, with nothing to pass on.
template <void (*Run)()>
int Always(HWND, UINT, LPARAM)
{
    Run();
    return 1;
}

// One row of the table: both ends of the range belong to it, and a single command has first equal
// to last. The first matching row wins, so a new range must not cover numbers that a later row
// handles.
struct AppCommandEntry {
    UINT first;
    UINT last;
    CommandHandler run;
};

// What the frame does with each of its commands; a command outside the table is the view's.
const AppCommandEntry kAppCommands[] = {
    {kCmdAppendCardfile, kCmdCloseCardfiles, CardViewCommand},
    {kCmdSaveCardfile, kCmdSaveCardfileAs, SaveCardfileCommand},
    {kCmdLabels, kCmdAddressList, LabelCommand},
    {kCmdPrintCards, kCmdPrintCards, Always<[] { print::PrintCards(nullptr, nullptr); }>},
    {kCmdPrinterSetup, kCmdPrinterSetup, Always<[] { print::ChoosePrinter(Frame().mainWindow); }>},
    {kCmdImportCards, kCmdExportCards, CardDialogCommand},
    {kCmdCloseCurrentCardfile, kCmdCloseCurrentCardfile, CardViewCommand},
    {kCmdReloadCardfileFrom, kCmdReloadCardfileFrom, CardViewCommand},
    {kCmdSaveAllFiles, kCmdSaveAllFiles, Always<[] { SaveAllFiles(); UpdateMainCaption(); }>},
    {kCmdSaveEachCardfile, kCmdSaveEachCardfile, Always<[] { Neighbours().saveEachCardfile(9); }>},
    {kCmdUndo, kCmdUndo, Always<[] { UndoCardAction(); }>},
    {kCmdCut, kCmdCopy, [](HWND, UINT command, LPARAM) { return CutOrCopyCommand(command), 1; }},
    {kCmdCopyAddress, kCmdCopyAddress, CopyAddressCommand},
    {kCmdPaste, kCmdPaste, Always<[] { PasteCommand(); }>},
    {kCmdEnvelopeLayout, kCmdEnvelopeLayout, [](HWND window, UINT, LPARAM) { return EditCardEnvelopeLayout(window), 1; }},
    {kDayView, kSyncView, ViewCommand},
    {kDaySubview, kYearView, ViewCommand},
    {kCmdCalendarTab, kCmdCalendarTab, ViewCommand},
    {kCmdLaunchBar, kCmdLaunchBar, BarCommand},
    {kCmdStatusBar, kCmdStatusBar, BarCommand},
    {kCmdFind, kCmdFind, [](HWND, UINT, LPARAM) { return PostViewAction(); }},
    {kCmdCardListNormalPage, kCmdCardListFullPage, FullPageCommand},
    {kCmdToggleFullPage, kCmdNotepadFullPage, FullPageCommand},
    {kPluginCommand, kPluginCommand, Always<[] { if (PluginObject()) HVPlugin_SendCommand(PluginObject(), 1, 0, 0); }>},
    {kCmdLaunchBarSetup, kCmdLaunchBarSetup, Always<[] { RunLaunchBarSetup(); }>},
    {kCmdStartCompanion, kCmdStartCompanion, Always<[] { LaunchCompanion(); }>},
    {kCmdToolbarSetup, kCmdToolbarSetup, Always<[] { RefreshBookToolbar(); }>},
    {kCmdApplicationSetup, kCmdApplicationSetup, Always<[] { RunApplicationSetup(); }>},
    {kCmdNoteFonts, kCmdNoteFonts, Always<[] { ShowNoteFontsDialog(Frame().mainWindow); }>},
    {kCmdHomeCityTime, kCmdHomeCityTime, Always<ShowHomeCityTime>},
    {kCmdOpenLinkInText, kCmdOpenLinkInText, Always<[] { OpenUrlInText(nullptr); }>},
    {kCmdTimeZones, kCmdTimeZones, Always<ShowTimeZones>},
    {kCmdRunRegisteredProgram, kCmdRunRegisteredProgram, Always<[] { RunRegisteredProgram(nullptr); }>},
    {kCmdHelpContents, kCmdHelpContents, HelpCommand},
    {kCmdHelpSearch, kCmdHelpSearch, HelpCommand},
    {kCmdHelpOnTopic, kCmdHelpOnTopic, HelpCommand},
    {kCmdHelpMode, kCmdHelpMode, HelpCommand},
    {kCmdEndHelpMode, kCmdEndHelpMode, HelpCommand},
    {kCmdHelpMenuBox, kCmdHelpMenuBox, HelpMenuBoxCommand},
    {kCmdTroubleshootingGuide, kCmdTroubleshootingGuide, Always<[] { OpenTroubleshooterGuide(); }>},
    {kCmdFileOpen, kCmdFilePrint, FileMenuCommand},
    {kCmdFileNew, kCmdFileNew, FileMenuCommand},
    {kCmdFocusCardBody, kCmdFocusIndex, [](HWND, UINT command, LPARAM) { return FocusCardOrIndexEdit(command); }},
    {kCmdCardFont, kCmdCardFont, FontMenuCommand},
    {kCmdPageFont, kCmdPageFont, FontMenuCommand},
    {kCmdNewNoteFromTemplate, kCmdNewNoteFromTemplate, NewNoteCommand},
    {kCmdNewNote, kCmdNewNote, NewNoteCommand},
    {kCmdExit, kCmdExit, ExitCommand},
    {kCmdNewEvent, kCmdNewCall, [](HWND, UINT command, LPARAM) { return NewEntryFromCommand(command, 0), 1; }},
    {kCmdCheckCalendarFile, kCmdCheckCalendarFile, Always<[] { CheckCalendarFile(Frame().mainWindow); }>},
    {kCmdCalendarPreferences, kCmdCalendarPreferences, Always<[] { ShowCalendarPreferences(Frame().mainWindow); }>},
    {kCmdFirstImportConverter, kCmdLastImportConverter, [](HWND, UINT command, LPARAM) { return RunImportConverter(command), 1; }},
    {kCmdImportCalendarFile, kCmdImportCalendarFile, Always<[] { ImportCalendarFile(Frame().mainWindow); }>},
    {kCmdNotepadCut, kCmdNotepadPaste, [](HWND, UINT command, LPARAM) { return DoEditClipboardCommand(command), 1; }},
    {kCmdInsertDate, kCmdInsertTime, [](HWND, UINT command, LPARAM) { return InsertDateTimeCommand(GetFocus(), command), 1; }},
    {kCmdToggleToolbar, kCmdToggleToolbar, ToolbarCommand},
    {kCmdWorldClockBox, kCmdWorldClockBox, Always<OpenWorldClockBox>},
    {kCmdWalkClipboardFormats, kCmdWalkClipboardFormats, Always<[] { WalkClipboardFormats(); }>},
    {kCmdOpenUrlInBrowser, kCmdOpenUrlInBrowser, Always<[] { OpenUrlInBrowser(nullptr); }>},
};

}  // namespace

int AppCommand(HWND window, UINT command, LPARAM lParam)
{
    // This check comes before the table, and its 1 also stops RouteCommand, so a refused command
    // reaches neither a handler nor the view.
    if (!CardCommandAllowed(command)) return 1;  // refused in the card file's present state (it beeped)
    for (const AppCommandEntry& entry : kAppCommands)
        if (InRange(command, entry.first, entry.last)) return entry.run(window, command, lParam);
    return 0;
}

int CardfileCommand(UINT command, LPARAM lParam)
{
    // 401 and 403 work from any view; other card commands beep outside the card views and return
    // 0.
    if (!IsCardfileView(CurrentViewId()) && command != 401 && command != 403) {
        MessageBeep(0);
        return 0;
    }
    // The read-only test comes second and also holds for 403 from another view: it passes the
    // first test, then is refused here with a beep.
    if ((InRange(command, 403, 408) || command == 412) && Neighbours().cardfileReadOnly()) {
        MessageBeep(0);
        return 1;
    }
    return CardfileViewCommand(command, lParam);
}

void RouteCommand(HWND window, WPARAM wParam, LPARAM lParam)
{
    UINT command = LOWORD(wParam);
    if (HIWORD(wParam) == 1) lParam = LOWORD(lParam);  // from an accelerator
    // Only accelerators are dropped while their command is pending; a menu choice or a posted
    // command has 0 in the high word and passes.
    if (HIWORD(wParam) == 1 && IsCommandPending(command)) return;
    if (IsCommandLeftOut(command)) return;  // built for no view
    if (HelpForCommand(command)) return;               // help mode: the command's help instead
    if (SwitchCardfileByMenuId(command)) return;
    // The view is read once, before any handler can switch it, so the branches below go by the
    // view the command was meant for.
    const int v = CurrentViewId();
    // The focused control gets an edit command first. If it does not take it, the day view's
    // translator is tried outside the calendar views; inside them the view branches below do that
    // work. The routing goes on in either case.
    if (IsEditCommand(command) && !SendEditCommandToFocus(command) && !IsCalendarView())
        TranslateDayViewCommand(window, command, lParam);
    if (v == kNotepadView || InRange(command, 4100, kCmdNotepadPaste)) NotepadCommand(window, command, lParam);
    // This must come before AppCommand, whose table knows only the calendar preferences: in the
    // year view 2210 becomes 2507 and is handled there, while in other views 2210 stays as it is.
    if (v == kYearView && command == kCmdViewPreferences) command = kCmdCalendarPreferences;
    if (AppCommand(window, command, lParam)) return;
    // 401 and 403 go to the card file from whichever view is open, matching the exception in
    // CardfileCommand.
    if (IsCardfileView(v) || command == 403 || command == 401) {
        CardfileCommand(command, lParam);
    } else if (v == kDayView || v == kDaySubview) {
        if (command == kCmdPrintCalendar) {
            CommitAllPanes();  // the print runs whatever the panes answered
            PrintCalendarView(window);
        }
        else TranslateDayViewCommand(window, command, lParam);
    } else if (v == kWeekView || v == kMonthView) {
        // Printing is taken out before the translators in both views, and unlike the day view it
        // commits no panes first.
        if (command == kCmdPrintCalendar) PrintCalendarView(window);
        else if (v == kWeekView) TranslateWeekViewCommand(window, command, lParam);
        else TranslateMonthViewCommand(window, command, lParam);
    } else if (v == kYearView) {
        TranslateYearViewCommand(window, command, lParam);
    } else if (v == kSyncView) {
        ControlLibraryCommand(window, command, lParam);
    } else if (v == kWorldClockView) {
        WorldClockCommand(window, command, lParam);
    }
    // The view's branch has already run at this point, so the caption is rebuilt after the
    // calendar file command and not before it.
    const bool calendarFile = command == kCmdNewCalendar || command == kCmdOpenCalendar || command == kCmdSaveCalendar ||
                              command == kCmdSaveCalendarAs;
    if ((IsAnyCalendarView() || v == kReservedCalendarView) && calendarFile)
        UpdateMainCaption();
}

}  // namespace frame
