#include "frame/Views.h"

#include "frame/CommandRouting.h"
#include "frame/FrameState.h"
#include "frame/MainWindow.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/NewClientNotice.h"
#include "frame/PaneHeaderMetrics.h"
#include "frame/shared/DateHelpers.h"
#include "frame/shared/ui/TextWindows.h"
#include "platform/win/Controls.h"
#include "frame/StatusBar.h"
#include "frame/TabStrip.h"
#include "frame/ViewFocusMemory.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

int View() { return Frame().currentView; }

void Want(Group g)
{
    int& s = Frame().groups[g];
    if (s == 0) s = 1;
}

void Created(Group g) { Frame().groups[g] = 2; }

void Show(HWND w, bool show)
{
    if (w) ShowWindow(w, show ? SW_SHOW : SW_HIDE);
}

void ShowBarsForView(int view)
{
    FrameState& f = Frame();
    if (view == 301 && !f.barsKeptAside) {
        f.barsAside = f.bars;
        f.barsKeptAside = true;
        for (BYTE& b : f.bars) b |= kBarHidden;
    } else if (view != 301 && f.barsKeptAside) {
        f.bars = f.barsAside;
        f.barsKeptAside = false;
    }
    if (f.statusBar) Show(f.statusBar, !(f.bars[kBarStatus] & kBarHidden));
}

// A date of at most 80 characters selected in the focused text; the selection is collapsed to
// its start once read. 0 when there is none or it is no date.
TimeValue TakeSelectedDate()
{
    HWND focus = GetFocus();
    char text[81] = {};
    if (!focus || !GetEditSelection(focus, text, sizeof text)) return 0;
    DWORD start = 0, end = 0;
    SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SendMessageA(focus, EM_SETSEL, start, start);
    return ParseDateText(text, 0);
}

}  // namespace

void EnterViewWindow(HWND w, const RECT& area)
{
    if (!w) return;
    SetWindowPos(w, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_SHOWWINDOW);
    SendMessageA(w, WM_SIZE, 0, MAKELPARAM(area.right - area.left, area.bottom - area.top));
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
}


int CurrentViewId() { return View(); }
bool IsCalendarView() { return View() == 300 || View() == 306; }
bool IsAnyCalendarView() { return IsCalendarView() || (View() >= 307 && View() <= 309); }
bool IsWeekView() { return View() == 307; }
bool IsMonthView() { return View() == 308; }
bool IsYearView() { return View() == 309; }
bool IsWorldClockView() { return View() == 301; }
bool IsCardListView() { return View() == 302; }
bool IsCardOnlyView() { return View() == 311; }
bool IsNotepadView() { return View() == 303; }
bool IsSyncView() { return View() == 304; }
bool IsReservedCalendarView() { return View() == 312; }
bool IsCardfileView(int view) { return view == 302 || view == 311; }

HWND CurrentViewWindow()
{
    const FrameState& f = Frame();
    switch (f.currentView) {
    case 302: return f.cardBook;
    case 300: case 306: return f.calendarWindow;
    case 307: case 308: return f.glanceWindow;
    case 309: return f.yearWindow;
    case 303: return f.notesBook;
    case 301: return f.worldClockHost;
    default: return f.mainWindow;
    }
}

void SetViewWantedFlags(int startView)
{
    FrameState& f = Frame();
    f.groups.fill(0);
    for (Group g : {kGroupMain, kGroupCalendar, kGroupCardBook, kGroupBookClasses, kGroupWorldClock, kGroupDdeClass, kGroupPlugin})
        f.groups[g] = 1;
    if (startView == 304) {
        Want(kGroupSyncHost);
        Want(kGroupSyncTab);
    } else if (startView == 303) {
        Want(kGroupNotepad);
    }
}

int CreateViewWindows()
{
    FrameState& f = Frame();
    auto wanted = [&](Group g) { return f.groups[g] == 1; };
    bool failed = false;
    if (wanted(kGroupCalendar) && !CalendarCreateWindows(f.instance, "")) failed = true;
    if (wanted(kGroupStatusBar) && !f.statusBar && !(f.statusBar = CreateStatusBar(f.mainWindow, f.instance))) failed = true;
    if (wanted(kGroupNotepad) && !f.notesBook && !(f.notesBook = CreateNoteBookWindow(f.mainWindow))) failed = true;
    if (wanted(kGroupWorldClock) && !f.worldClockHost && !(f.worldClockHost = CreateWorldClockHost(f.mainWindow))) failed = true;
    if (wanted(kGroupSyncHost)) LoadControlLibrary();
    if (wanted(kGroupCardBook) && !f.cardBook) {
        if (!(f.cardBook = CreateCardBookWindow(f.mainWindow)) || !ReopenCurrentCardfile()) failed = true;
    }
    if (failed) ShowMessageFromTable(RID_STRING(49), nullptr, MB_ICONERROR);
    return 0;
}

void EnsureViewWindows(HWND, int v)
{
    FrameState& f = Frame();
    if (f.creating) return;
    SetCursor(f.waitCursor);
    const bool calendarFamily = v == 300 || v == 302 || (v >= 306 && v <= 309) || v == 303 || v == 917;
    if (v == 301) Want(kGroupWorldClock);
    if (v == 303 || v == 917) Want(kGroupNotepad);
    if (calendarFamily) {
        Want(kGroupCalendar);
        Want(kGroupCardBook);
        Want(kGroupBookClasses);
    }
    if (v == 304) {
        Want(kGroupSyncHost);
        Want(kGroupSyncTab);
    }
    if (v == 326 || v == 328 || v == 3001 || v == 3006 || v == 3008 || v == 3009 || v == 3018) Want(kGroupSyncTab);
    if (v == 305) {
        Want(kGroupView305);
        Want(kGroupCalendar);
    }
    if (v == 320) Want(kGroupLaunchBar);
    if (v == 322) Want(kGroupStatusBar);
    if (v == 601 || v == 612) Want(kGroupPlugin);
    if (v == 1003) Want(kGroupCommand1003);
    CreateViewWindows();
    if (calendarFamily) {
        Created(kGroupCalendar);
        Created(kGroupCardBook);
        Created(kGroupBookClasses);
    }
    if (v == 301) Created(kGroupWorldClock);
    if (v == 303 || v == 917) Created(kGroupNotepad);
    if (v == 304) {
        Created(kGroupSyncTab);
        f.groups[kGroupSyncHost] = f.syncHost ? 2 : 0;
    }
    if (v == 305) Created(kGroupView305);
    if (v == 320) Created(kGroupLaunchBar);
    if (v == 322) Created(kGroupStatusBar);
    if (v == 326 || v == 328 || v == 3001 || v == 3006 || v == 3008 || v == 3009 || v == 3018) Created(kGroupSyncTab);
    if (v == 601) Created(kGroupPlugin);
    SetCursor(f.arrowCursor);
}

void MarkViewWindowsCreated()
{
    for (int& s : Frame().groups)
        if (s == 1) s = 2;
}

int RememberCalendarSubview(int view)
{
    FrameState& f = Frame();
    const int v = f.currentView;
    if (v == 300 || v == 306) {
        if (view != 300 && view != 306) f.rememberedSubview = v;
        return view;
    }
    if (v >= 307 && v <= 309) {
        if (view != v) f.rememberedSubview = v;
        return view;
    }
    if (view == 300 && f.rememberedSubview >= 306 && f.rememberedSubview <= 309) return f.rememberedSubview;
    return view;
}

int HandleViewCommand(HWND window, int command, LPARAM lParam)
{
    FrameState& f = Frame();
    if (!f.creating) {
        RECT rc;
        GetClientRect(f.mainWindow, &rc);
        LayoutMainWindow(f.mainWindow, rc.right, rc.bottom, 0);
    }
    if ((command >= 300 && command <= 304) || (command >= 306 && command <= 309) || command == 311) {
        if (!ModalFlag()) {
            LONG date = static_cast<LONG>(lParam);
            if (date == 9999) date = 0;
            return SwitchView(f.currentView, RememberCalendarSubview(command), date);
        }
        if (f.rememberedFocus && IsWindow(f.rememberedFocus)) SetFocus(f.rememberedFocus);
        return 1;
    }
    if (command == 326) {
        HandleCalendarTabCommand(window, lParam);
        return 1;
    }
    return 1;
}

int SavePaneDays()
{
    const int result = Neighbours().writePaneDays();
    if (result >= 0) return 1;
    // The store's messages: memory, file, disk space.
    const UINT text = result == -99 ? RID_STRING(13627) : result == -1 ? RID_STRING(13603) : RID_STRING(13604);
    const std::string file = Neighbours().calendarDocName();
    ShowMessageFromTable(text, file.c_str(), MB_ICONERROR);
    return 0;
}

int SwitchView(int oldView, int newView, LONG date)
{
    FrameState& f = Frame();
    if (HalvernWindowMessage(28, 0, 0)) return 0;  // a synchronisation runs
    if (oldView == newView) {
        if (oldView != 300 && oldView != 306) return 0;
        // A date selected in a text opens that day; otherwise today.
        if (const TimeValue selected = TakeSelectedDate()) {
            SendDateRefresh(selected);
            return 1;
        }
        PostMessageA(f.mainWindow, WM_COMMAND, 2106, 0);
        return 1;
    }
    // Leave the old view; a refusal keeps it.
    switch (oldView) {
    case 300: case 306:
        if (!Neighbours().commitCurrentCard()) return 0;
        if (!SavePaneDays()) return 0;
        LeaveDayView();
        break;
    case 301:
        Show(f.worldClockHost, false);
        break;
    case 302:
        RememberViewFocus(302);
        if (const TimeValue selected = TakeSelectedDate()) date = selected;
        if (!Neighbours().commitCurrentCard()) return 1;
        if (!SavePaneDays()) return 1;
        Show(f.cardBook, false);
        break;
    case 303:
        RememberViewFocus(303);
        if (!SavePaneDays()) return 1;
        Show(f.notesBook, false);
        break;
    case 304:
        Show(f.syncHost, false);
        break;
    case 307: case 308:
        if (!date) date = PanesDate();
        LeaveGlanceView();
        break;
    case 309:
        if (!date) date = PanesDate();
        LeaveYearView();
        break;
    default:
        break;
    }
    f.currentView = newView;
    if (newView != 305 && newView != 310 && newView != 312) ShowBarsForView(newView);
    RECT area;
    GetViewAreaRect(&area);
    SelectCalendarTab(newView);
    SetViewMenu(newView);
    switch (newView) {
    case 300: case 306: ShowDayView(area, date); break;
    case 301: {
        // The world clock covers the whole client area: its view hides the bars.
        RECT all;
        GetClientRect(f.mainWindow, &all);
        EnterViewWindow(f.worldClockHost, all);
        break;
    }
    case 302: EnterViewWindow(f.cardBook, area); break;
    case 303: EnterViewWindow(f.notesBook, area); break;
    case 304:
        EnterViewWindow(f.syncHost, area);
        if (f.controlLibraryLoaded) ShowNewClientNotice();
        break;
    case 307: ShowWeekView(area, date); break;
    case 308: ShowMonthView(area, date); break;
    case 309: ShowYearView(area, date); break;
    default: break;
    }
    if (HWND w = CurrentViewWindow(); w && w != f.mainWindow && !RestoreViewFocus(newView)) SetFocus(w);
    SetMenuHelpTable();
    LoadViewAccelerators(newView);
    UpdateMainCaption();
    return 1;
}

}  // namespace frame
