/*
 * Switches the main window between its views and makes the windows they need on demand. Each
 * window group in the frame state has a number: 0 not wanted, 1 wanted, 2 made. EnsureViewWindows
 * raises the groups that a view or command needs, CreateViewWindows acts on those at 1, and they
 * are then set to 2. HandleViewCommand turns a command into a target view, and SwitchView leaves
 * the old view, records the new number and shows the new window, in that order.
 */
#include "frame/Views.h"
#include "frame/SyncHost.h"

#include "calendar/PaneContainer.h"

#include "frame/CommandIds.h"
#include "frame/CompanionPanes.h"
#include "frame/CommandRouting.h"
#include "frame/FrameState.h"
#include "frame/MainWindow.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/NotesViewHost.h"
#include "frame/NewClientNotice.h"
#include "frame/PaneHeaderMetrics.h"
#include "frame/shared/DateHelpers.h"
#include "frame/shared/ui/TextWindows.h"
#include "platform/win/Controls.h"
#include "frame/StatusBar.h"
#include "frame/TabStrip.h"
#include "frame/ViewFocusMemory.h"
#include "platform/sys/ResourceIds.h"
#include "print/Preview.h"

namespace frame {
namespace {

int View() { return Frame().currentView; }

// Raises 0 to 1 only: a group already at 2 stays there, so its windows are not made a second time.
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

// Entering the world clock puts the bar flags aside and hides every bar; the next other view
// brings the flags back. barsKeptAside guards the copy: without it a second entry would save the
// hidden flags over the real ones.
void ShowBarsForView(int view)
{
    FrameState& f = Frame();
    if (view == kWorldClockView && !f.barsKeptAside) {
        f.barsAside = f.bars;
        f.barsKeptAside = true;
        for (BYTE& b : f.bars) b |= kBarHidden;
    } else if (view != kWorldClockView && f.barsKeptAside) {
        f.bars = f.barsAside;
        f.barsKeptAside = false;
    }
    // Runs on every call, so the status bar follows its flag even when nothing was swapped above.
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
    RECT before{};
    GetClientRect(w, &before);
    SetWindowPos(w, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top, SWP_SHOWWINDOW);
    // A view that kept its size is told it again, so that it lays itself out on entry; one that
    // was resized was told by the move and is not laid out twice.
    RECT after{};
    GetClientRect(w, &after);
    if (EqualRect(&before, &after)) SendMessageA(w, WM_SIZE, 0, MAKELPARAM(area.right - area.left, area.bottom - area.top));
    InvalidateRect(w, nullptr, FALSE);
    // Paints at once instead of when the message queue runs empty.
    UpdateWindow(w);
}


int CurrentViewId() { return View(); }
bool IsCalendarView() { return View() == kDayView || View() == kDaySubview; }
bool IsAnyCalendarView() { return IsCalendarView() || (View() >= kWeekView && View() <= kYearView); }
bool IsWeekView() { return View() == kWeekView; }
bool IsMonthView() { return View() == kMonthView; }
bool IsYearView() { return View() == kYearView; }
bool IsWorldClockView() { return View() == kWorldClockView; }
bool IsCardListView() { return View() == kCardListView; }
bool IsCardOnlyView() { return View() == kCardOnlyView; }
bool IsNotepadView() { return View() == kNotepadView; }
bool IsSyncView() { return View() == kSyncView; }
bool IsReservedCalendarView() { return View() == kReservedCalendarView; }
bool IsCardfileView(int view) { return view == kCardListView || view == kCardOnlyView; }

namespace {

// Pairs a view with the FrameState member that holds its window. The table can stay constant
// because the handle itself is read at each lookup, after the window may have been made or
// replaced.
struct ViewWindowEntry {
    ViewId view;
    HWND FrameState::*window;
};

// Each view and the window it shows; the day views share the calendar window, the week and
// month views the glance window.
constexpr ViewWindowEntry kViewWindows[] = {
    {kDayView, &FrameState::calendarWindow},  {kDaySubview, &FrameState::calendarWindow},
    {kWeekView, &FrameState::glanceWindow},   {kMonthView, &FrameState::glanceWindow},
    {kYearView, &FrameState::yearWindow},     {kWorldClockView, &FrameState::worldClockHost},
    {kCardListView, &FrameState::cardBook},   {kNotepadView, &FrameState::notesBook},
    {kSyncView, &FrameState::syncHost},
};

// Null for numbers without a row, such as 0, 305, 311 and 312; IsSwitchableView rests on this.
const ViewWindowEntry* FindViewWindow(int view)
{
    for (const ViewWindowEntry& e : kViewWindows)
        if (e.view == view) return &e;
    return nullptr;
}

}  // namespace

HWND ViewWindow(int view)
{
    const ViewWindowEntry* e = FindViewWindow(view);
    return e ? Frame().*(e->window) : nullptr;
}

bool IsSwitchableView(int view) { return FindViewWindow(view) != nullptr; }

HWND CurrentViewWindow()
{
    const FrameState& f = Frame();
    if (f.currentView == kSyncView || !IsSwitchableView(f.currentView)) return f.mainWindow;
    return ViewWindow(f.currentView);
}

// Starts all groups over: everything to 0, then the basic set to 1, plus the groups of the
// synchronisation or notepad view when the program opens in it. Otherwise the notepad stays at 0
// until EnsureViewWindows asks for it.
void SetViewWantedFlags(int startView)
{
    FrameState& f = Frame();
    f.groups.fill(0);
    for (Group g : {kGroupMain, kGroupCalendar, kGroupCardBook, kGroupBookClasses, kGroupWorldClock, kGroupDdeClass, kGroupPlugin})
        f.groups[g] = 1;
    if (startView == kSyncView) {
        Want(kGroupSyncHost);
        Want(kGroupSyncTab);
    } else if (startView == kNotepadView) {
        Want(kGroupNotepad);
    }
}

// Makes what is at 1 and has no window yet. A failure does not stop the remaining windows; it is
// noted and reported by one message at the end. The result is 0 either way, and the group numbers
// are left for the caller to raise.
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
    if (wanted(kGroupPreviewClass)) print::RegisterPreviewClass(f.instance);
    if (wanted(kGroupCardBook) && !f.cardBook) {
        // The card file is reopened only along with a newly made book; when the book window fails,
        // the reopening is skipped.
        if (!(f.cardBook = CreateCardBookWindow(f.mainWindow)) || !ReopenCurrentCardfile()) failed = true;
    }
    if (failed) ShowMessageFromTable(RID_STRING(49), nullptr, MB_ICONERROR);
    return 0;
}

void EnsureViewWindows(HWND, int v)
{
    FrameState& f = Frame();
    // During start-up CreateMainWindow makes the wanted windows itself and clears this flag when
    // it is done.
    if (f.creating) return;
    SetCursor(f.waitCursor);
    const bool notepad = v == kNotepadView || v == kCmdNewNoteFromTemplate;
    // The card list and the notepad belong here too: calendar and card book are made together,
    // whichever is asked for first. View 303, for example, wants the notepad, the calendar, the
    // card book and the book classes.
    const bool calendarFamily = v == kDayView || v == kCardListView || (v >= kDaySubview && v <= kYearView) || notepad;
    if (v == kWorldClockView) Want(kGroupWorldClock);
    if (notepad) Want(kGroupNotepad);
    if (calendarFamily) {
        Want(kGroupCalendar);
        Want(kGroupCardBook);
        Want(kGroupBookClasses);
    }
    if (v == kSyncView) {
        Want(kGroupSyncHost);
        Want(kGroupSyncTab);
    }
    const bool syncTab = v == kCmdCalendarTab || v == 328 || v == 3001 || v == 3006 || v == 3008 || v == 3009 || v == 3018;
    if (syncTab) Want(kGroupSyncTab);
    if (v == kReservedView305) {
        Want(kGroupView305);
        Want(kGroupCalendar);
    }
    if (v == kCmdLaunchBar) Want(kGroupLaunchBar);
    if (v == kCmdStatusBar) Want(kGroupStatusBar);
    if (v == 601 || v == 612) Want(kGroupPlugin);
    if (v == 1003) Want(kGroupCommand1003);
    CreateViewWindows();
    if (calendarFamily) {
        Created(kGroupCalendar);
        Created(kGroupCardBook);
        Created(kGroupBookClasses);
    }
    if (v == kWorldClockView) Created(kGroupWorldClock);
    if (notepad) Created(kGroupNotepad);
    if (v == kSyncView) {
        Created(kGroupSyncTab);
        // Without a host window the group drops back to 0, so that the next request for the view
        // raises it to 1 and tries the library again.
        f.groups[kGroupSyncHost] = f.syncHost ? 2 : 0;
    }
    if (v == kReservedView305) Created(kGroupView305);
    if (v == kCmdLaunchBar) Created(kGroupLaunchBar);
    if (v == kCmdStatusBar) Created(kGroupStatusBar);
    if (syncTab) Created(kGroupSyncTab);
    if (v == 601) Created(kGroupPlugin);
    SetCursor(f.arrowCursor);
}

// For the end of start-up: what was wanted now counts as made, while groups at 0 can still be
// wanted later.
void MarkViewWindowsCreated()
{
    for (int& s : Frame().groups)
        if (s == 1) s = 2;
}

// Returns the view to switch to and notes the calendar sub-view being left. Leaving the week (307)
// for the cards (302) stores 307, and a later 300 from the cards returns 307. Inside the calendar
// 300 is taken as it is, so the Day tab pressed in the week view opens the day.
int RememberCalendarSubview(int view)
{
    FrameState& f = Frame();
    const int v = f.currentView;
    if (v == kDayView || v == kDaySubview) {
        if (view != kDayView && view != kDaySubview) f.rememberedSubview = v;
        return view;
    }
    if (v >= kWeekView && v <= kYearView) {
        if (view != v) f.rememberedSubview = v;
        return view;
    }
    // A remembered 300 lies outside this range, but the line below then returns 300 all the same.
    if (view == kDayView && f.rememberedSubview >= kDaySubview && f.rememberedSubview <= kYearView) return f.rememberedSubview;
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
    // 305 falls between the two ranges, so it is not switched to from here.
    if ((command >= kDayView && command <= kSyncView) || (command >= kDaySubview && command <= kYearView) || command == kCardOnlyView) {
        if (!ModalFlag()) {
            LONG date = static_cast<LONG>(lParam);
            // 9999 is passed on as 0, which SwitchView treats as no date given.
            if (date == 9999) date = 0;
            return SwitchView(f.currentView, RememberCalendarSubview(command), date);
        }
        // While the modal flag is set the view stays; the focus goes back to the window that was
        // remembered, if it still exists.
        if (f.rememberedFocus && IsWindow(f.rememberedFocus)) SetFocus(f.rememberedFocus);
        return 1;
    }
    if (command == kCmdCalendarTab) {
        HandleCalendarTabCommand(window, lParam);
        return 1;
    }
    return 1;
}

// Only negative results are failures. -99 and -1 have texts of their own, and every other negative
// number gets the third; the calendar document's name is inserted in the message.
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

// The old view saves its cards and days before it is hidden and before currentView changes, so a
// refused or failed save returns with both the window and the number still those of the old view.
// A date of 0 means that none was asked for.
int SwitchView(int oldView, int newView, LONG date)
{
    FrameState& f = Frame();
    if (HalvernWindowMessage(28, 0, 0)) return 0;  // a synchronisation runs
    // Choosing the current view again has an effect only in the day views, 300 and 306.
    if (oldView == newView) {
        if (oldView != kDayView && oldView != kDaySubview) return 0;
        // A date selected in a text opens that day; otherwise today.
        if (const TimeValue selected = TakeSelectedDate()) {
            SendDateRefresh(selected);
            return 1;
        }
        PostMessageA(f.mainWindow, WM_COMMAND, kCmdGoToToday, 0);
        return 1;
    }
    // Leave the old view; a refusal keeps it.
    switch (oldView) {
    case kDayView: case kDaySubview:
        if (!Neighbours().commitCurrentCard()) return 0;
        if (!SavePaneDays()) return 0;
        LeaveDayView();
        break;
    case kWorldClockView:
        Show(f.worldClockHost, false);
        break;
    case kCardListView:
        // Taken while the focus is still inside the card book; reading the selected date on the
        // next line depends on the same focus.
        RememberViewFocus(kCardListView);
        // A date selected on a card replaces the one passed in, so a calendar view entered next
        // opens on that day.
        if (const TimeValue selected = TakeSelectedDate()) date = selected;
        if (!Neighbours().commitCurrentCard()) return 1;
        if (!SavePaneDays()) return 1;
        SaveCardPaneKind();
        Show(f.cardBook, false);
        break;
    case kNotepadView:
        RememberViewFocus(kNotepadView);
        if (!SavePaneDays()) return 1;
        SaveNotepadPaneKind();
        CloseNotesTools();
        Show(f.notesBook, false);
        break;
    case kSyncView:
        Show(f.syncHost, false);
        ShowSyncToolbar(false);
        break;
    case kWeekView: case kMonthView:
        // The overviews move the calendar's date: the next view goes on from the day they show.
        if (!date) date = CalendarCurrentDate();
        LeaveGlanceView();
        break;
    case kYearView:
        // As with the week and month, a date passed in wins over the one shown.
        if (!date) date = CalendarCurrentDate();
        LeaveYearView();
        break;
    default:
        break;
    }
    // CurrentViewWindow further down reads this number, so it has to be set before the focus is
    // given.
    f.currentView = newView;
    // 305, 310 and 312 leave the bars as they are.
    if (newView != kReservedView305 && newView != 310 && newView != kReservedCalendarView) ShowBarsForView(newView);
    SelectCalendarTab(newView);
    SetViewMenu(newView);
    // The view's area once its menu bar is in place: the first view is laid out once.
    RECT area;
    GetViewAreaRect(&area);
    switch (newView) {
    case kDayView: case kDaySubview: ShowDayView(area, date); break;
    case kWorldClockView: {
        // The world clock covers the whole client area: its view hides the bars.
        RECT all;
        GetClientRect(f.mainWindow, &all);
        EnterViewWindow(f.worldClockHost, all);
        break;
    }
    case kCardListView: case kNotepadView: EnterViewWindow(ViewWindow(newView), area); break;
    case kSyncView:
        // Does nothing while there is no host window; the library's own entry steps below run only
        // when it is loaded.
        EnterViewWindow(f.syncHost, area);
        if (f.controlLibraryLoaded) {
            EnterSyncView();
            ShowNewClientNotice();
        }
        break;
    case kWeekView: ShowWeekView(area, date); break;
    case kMonthView: ShowMonthView(area, date); break;
    case kYearView: ShowYearView(area, date); break;
    default: break;
    }
    AttachCalendarPanesForView(newView);
    if (newView == kCardListView || newView == kNotepadView) CompanionPaneKind(ViewWindow(newView));
    // A focus kept on leaving wins; failing that, the view's own window gets it. The
    // synchronisation view reports the main window here and is therefore left alone.
    if (HWND w = CurrentViewWindow(); w && w != f.mainWindow && !RestoreViewFocus(newView)) SetFocus(w);
    SetMenuHelpTable();
    LoadViewAccelerators(newView);
    UpdateMainCaption();
    return 1;
}

}  // namespace frame
