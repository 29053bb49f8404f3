// The views of the main window: which one is current, the windows each needs (made on first
// use), and the switch from one to another (leave the old view, enter the new one).
#pragma once

#include "frame/ViewIds.h"
#include "platform/win/Windows.h"

namespace frame {

int CurrentViewId();
bool IsCalendarView();      // 300, 306
bool IsAnyCalendarView();   // 300, 306-309
bool IsWeekView();
bool IsMonthView();
bool IsYearView();
bool IsWorldClockView();
bool IsCardListView();
bool IsCardOnlyView();
bool IsNotepadView();
bool IsSyncView();
bool IsReservedCalendarView();
bool IsCardfileView(int view);
// The window a view shows, from the one table of views and their windows: null for a number
// that is no view, or while the view's window is not made. The synchronisation view's is the
// host window of its library.
HWND ViewWindow(int view);
// 1 for the nine views the user can switch to (each has a window in that table).
bool IsSwitchableView(int view);
// The window the current view draws in: the view's own, but the main window for the
// synchronisation view (its page is a child of the main window) and while no view is current.
HWND CurrentViewWindow();
// Puts a view's window on top in the area, sized, repainted and shown.
void EnterViewWindow(HWND window, const RECT& area);

void SetViewWantedFlags(int startView);
void EnsureViewWindows(HWND window, int viewOrCommand);
int CreateViewWindows();
void MarkViewWindowsCreated();
int HandleViewCommand(HWND window, int command, LPARAM lParam);
int SwitchView(int oldView, int newView, LONG date);
int RememberCalendarSubview(int view);
// Writes the calendar panes' days; 0 (after the store's message) when a write failed.
int SavePaneDays();

}  // namespace frame
