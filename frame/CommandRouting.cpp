#include "frame/CommandRouting.h"

#include "frame/AboutBox.h"
#include "frame/DataFolder.h"
#include "frame/DateTimeStamp.h"
#include "frame/EditCommandTarget.h"
#include "frame/FrameCommandTargets.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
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

namespace frame {
namespace {

bool InRange(UINT c, UINT a, UINT b) { return c >= a && c <= b; }

bool IsEditCommand(UINT c) { return InRange(c, 2101, 2105) || InRange(c, 2108, 2111) || c == 2115; }

}  // namespace

int ViewAcceleratorTable(int view)
{
    switch (view) {
    case 302: case 311: return 1;
    case 300: case 306: case 307: case 308: case 309: return 2;
    case 301: case 304: return 7;
    case 303: return 5;
    default: return 0;
    }
}

int LoadViewAccelerators(int view)
{
    FrameState& f = Frame();
    const int table = ViewAcceleratorTable(view);
    if (table && table != f.acceleratorTable) {
        if (HACCEL a = LoadAcceleratorsA(f.resources, MAKEINTRESOURCEA(table))) {
            f.accelerators = a;
            f.acceleratorTable = table;
        }
    }
    return 1;
}

int TranslateFileCommand(UINT command)
{
    const int v = CurrentViewId();
    int target = 0;
    const int column = command == 901 ? 0 : command == 902 ? 1 : command == 903 ? 2 : command == 904 ? 3 : command == 909 ? 4 : -1;
    if (column < 0) return 0;
    static const int card[] = {102, 104, 105, 110, 101};
    static const int calendar[] = {2002, 2004, 2005, 2006, 2001};
    static const int notes[] = {4001, 4004, 4003, 4005, 4000};
    if (IsCardfileView(v)) target = card[column];
    else if (IsAnyCalendarView() || v == 312) target = (column == 3 && v == 309) ? 2024 : calendar[column];
    else if (v == 303) target = notes[column];
    if (!target || IsCommandPending(static_cast<UINT>(target))) return 0;
    return PostMessageA(Frame().mainWindow, WM_COMMAND, static_cast<WPARAM>(target), 0);
}

int ToggleBarWindow(UINT command)
{
    FrameState& f = Frame();
    if (command != 322) return 0;  // the launch bar has no window
    HMENU menu = GetMenu(f.mainWindow);
    const bool checked = menu && (GetMenuState(menu, 322, MF_BYCOMMAND) & MF_CHECKED);
    BYTE& flags = f.barsKeptAside ? f.barsAside[kBarStatus] : f.bars[kBarStatus];
    if (checked) {
        CheckMenuItem(menu, 322, MF_BYCOMMAND | MF_UNCHECKED);
        flags |= kBarHidden;
        if (f.statusBar) ShowWindow(f.statusBar, SW_HIDE);
    } else {
        CheckMenuItem(menu, 322, MF_BYCOMMAND | MF_CHECKED);
        flags &= static_cast<BYTE>(~kBarHidden);
        if (f.statusBar) ShowWindow(f.statusBar, SW_SHOW);
    }
    if (f.statusBar) UpdateWindow(f.statusBar);
    RECT rc;
    GetClientRect(f.mainWindow, &rc);
    LayoutMainWindow(f.mainWindow, rc.right, rc.bottom, 0);
    if (f.calendarWindow) InvalidateRect(f.calendarWindow, nullptr, TRUE);
    return 1;
}

int PostViewAction()
{
    const int v = CurrentViewId();
    const UINT command = v == 302 ? 501 : IsCalendarView() ? 2107 : v == 303 ? 4104 : 0;
    if (command) PostMessageA(Frame().mainWindow, WM_COMMAND, command, 0);
    return 1;
}

void HandleCalendarTabCommand(HWND, LPARAM lParam)
{
    if (IsCalendarView()) PostMessageA(Frame().mainWindow, WM_COMMAND, 2106, 0);
    else PostMessageA(Frame().mainWindow, WM_COMMAND, 300, lParam);
}

namespace {

// Command 6049 of the time library, with the schedule's edited row committed first
// and the calendar's date fields brought up to date.
void RunTimeCommand6049()
{
    HWND schedule = CalendarPane("Schedule");
    if (schedule) SendMessageA(schedule, 1427, static_cast<WPARAM>(PaneGetValue(schedule, 7)), 0);
    RefreshCalendarDateFields();
    const int suspended = SuspendFloatingWindows();
    if (schedule) ZnCommand6049();
    ResumeFloatingWindows(suspended);
}

}  // namespace

int AppCommand(HWND window, UINT command, LPARAM lParam)
{
    FrameState& f = Frame();
    const int v = CurrentViewId();
    const bool cards = IsCardfileView(v);
    if (!CardCommandAllowed(command)) return 1;  // refused in the card file's present state (it beeped)
    if (InRange(command, 107, 109)) {
        if (cards) MessageBeep(0);  // labels need cards, and the card book holds none yet
        return 1;
    }
    switch (command) {
    case 100: case 101: case 102: case 103: case 120: case 419:
        return cards ? CardfileViewCommand(command, lParam), 1 : 0;
    case 104:
        if (!cards) return 0;
        if (Neighbours().cardfileReadOnly()) MessageBeep(0);
        else CardfileViewCommand(command, lParam);
        return 1;
    case 105:
        if (cards) CardfileViewCommand(command, lParam);
        return cards ? 1 : 0;
    case 110: case 111: case 112: case 113:
        CardfileViewCommand(command, lParam);
        return 1;
    case 150:
        SaveAllFiles();
        UpdateMainCaption();
        return 1;
    case 151:
        Neighbours().saveEachCardfile(9);
        return 1;
    case 200:
        UndoCardAction();
        return 1;
    case 201: case 202:
        CutOrCopyCommand(command);
        return 1;
    case 203:
        if (!cards) return 0;
        if (EnvelopeLayoutElementCount()) CopyCardAddress();
        else EditCardEnvelopeLayout(window);
        return 1;
    case 204:
        PasteCommand();
        return 1;
    case 211:
        EditCardEnvelopeLayout(window);
        return 1;
    case 300: case 301: case 302: case 303: case 304: case 306: case 307: case 308: case 309: case 326:
        EnsureViewWindows(window, static_cast<int>(command));
        if (command == 304 && !f.syncHost) return 1;
        return HandleViewCommand(window, static_cast<int>(command), lParam);
    case 320: case 322:
        EnsureViewWindows(window, static_cast<int>(command));
        ToggleBarWindow(command);
        return 1;
    case 329:
        return PostViewAction();
    case 331: case 332:  // the card list: 331 leaves the full page, 332 enters it
        if (v == 302 && (IsBookFullPageView(f.cardBook) != 0) == (command == 331)) ToggleBookFullPage(f.cardBook);
        return 1;
    case 335:
        if (v == 303) ToggleBookFullPage(f.notesBook);
        else if (v == 302) ToggleBookFullPage(f.cardBook);
        return 1;
    case 336: case 337:
        if (v == 303 && (IsBookFullPageView(f.notesBook) != 0) == (command == 336)) ToggleBookFullPage(f.notesBook);
        return 1;
    case kPluginCommand:
        if (PluginObject()) OBPlugin_SendCommand(PluginObject(), 1, 0, 0);
        return 1;
    case 701:
        RunLaunchBarSetup();
        return 1;
    case 702:
        LaunchCompanion();
        return 1;
    case 703:
        RefreshBookToolbar();
        return 1;
    case 704:
        RunApplicationSetup();
        return 1;
    case 713:
        ShowNoteFontsDialog(f.mainWindow);
        return 1;
    case 721:
        ZnCommand721();
        return 1;
    case 732:
        OpenUrlInText(nullptr);
        return 1;
    case 743:
        ZnCommand743();
        return 1;
    case 752:
        RunRegisteredProgram(nullptr);
        return 1;
    case 801: case 806: case 888: case 900: case 908:
        HelpMenuCommand(command, lParam);
        return 1;
    case 805: {
        const int suspended = SuspendFloatingWindows();
        DlgHelpMenuBox(window);
        ResumeFloatingWindows(suspended);
        return 1;
    }
    case 812:
        OpenTroubleshooterGuide();
        return 1;
    case 901: case 902: case 903: case 904: case 909:
        TranslateFileCommand(command);
        return 1;
    case 905: case 906: case 907:
        return FocusCardOrIndexEdit(command);
    case 911: case 913:
        FontCommand(command);
        return 1;
    case 917: case 919:
        EnsureViewWindows(f.mainWindow, 303);
        NewNoteFromTemplate(command == 917 ? 1 : 0);
        return 1;
    case 999:
        if (!HalvernWindowMessage(28, 0, 0)) MainWindowClose(f.mainWindow, 16);
        return 1;
    case 1020: case 1021: case 1022: case 1023:
        NewEntryFromCommand(command, 0);
        return 1;
    case 2030:
        CheckCalendarFile(f.mainWindow);
        return 1;
    case 2507:
        ShowCalendarPreferences(f.mainWindow);
        return 1;
    case 2528: case 2529: case 2530: case 2531:
        RunImportConverter(command);
        return 1;
    case 4101: case 4102: case 4103:
        DoEditClipboardCommand(command);
        return 1;
    case 4118: case 4119:
        InsertDateTimeCommand(GetFocus(), command);
        return 1;
    case 4147:
        if (v == 303) ToggleBookToolbar(f.notesBook);
        else if (v == 302) ToggleBookToolbar(f.cardBook);
        else if (IsCalendarView()) ToggleCalendarToolbar();
        return 1;
    case 6049:
        RunTimeCommand6049();
        return 1;
    case 12345:
        WalkClipboardFormats();
        return 1;
    case 22221:
        OpenUrlInBrowser(nullptr);
        return 1;
    case 22223:
        SetBrowserUrlEcho(1);
        return 1;
    default:
        return 0;
    }
}

int CardfileCommand(UINT command, LPARAM lParam)
{
    if (!IsCardfileView(CurrentViewId()) && command != 401 && command != 403) {
        MessageBeep(0);
        return 0;
    }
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
    if (HIWORD(wParam) == 1 && IsCommandPending(command)) return;
    if (HelpForCommand(command)) return;               // help mode: the command's help instead
    if (SwitchCardfileByMenuId(command)) return;
    const int v = CurrentViewId();
    if (IsEditCommand(command) && !SendEditCommandToFocus(command) && !IsCalendarView())
        TranslateDayViewCommand(window, command, lParam);
    if (v == 303 || InRange(command, 4100, 4103)) NotepadCommand(window, command, lParam);
    if (v == 309 && command == 2210) command = 2507;
    if (AppCommand(window, command, lParam)) return;
    if (IsCardfileView(v) || command == 403 || command == 401) {
        CardfileCommand(command, lParam);
    } else if (v == 300 || v == 306) {
        if (command == 2027) {
            CommitAllPanes();  // the print runs whatever the panes answered
            PrintCalendarView(window);
        }
        else TranslateDayViewCommand(window, command, lParam);
    } else if (v == 307 || v == 308) {
        if (command == 2027) PrintCalendarView(window);
        else if (v == 307) TranslateWeekViewCommand(window, command, lParam);
        else TranslateMonthViewCommand(window, command, lParam);
    } else if (v == 309) {
        TranslateYearViewCommand(window, command, lParam);
    } else if (v == 304) {
        ControlLibraryCommand(window, command, lParam);
    } else if (v == 301) {
        WorldClockCommand(window, command, lParam);
    }
    if ((IsAnyCalendarView() || v == 312) && (command == 2001 || command == 2002 || command == 2004 || command == 2005))
        UpdateMainCaption();
}

}  // namespace frame
