// The companion pane container: a host beside the card book and the notebook that shows one
// calendar pane at a time over a strip of controls (size button, pane-kind button, column
// button, date picker). The calendar panes are single windows that move into the container of
// the view shown.
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

// Pane kinds, also the commands that make a container show them.
inline constexpr int kCompanionSchedule = 1000;
inline constexpr int kCompanionCalls = 1001;
inline constexpr int kCompanionDayList = 1002;
inline constexpr int kCompanionToDo = 1003;
inline constexpr int kCompanionBookList = 1004;
inline constexpr int kContainerRestoreSize = 1010;
inline constexpr int kContainerDropCard = 9999;
// Creation flags (the low bits of the container's style): the panes it needs.
inline constexpr DWORD kContainerWantsSchedule = 0x1, kContainerWantsCalls = 0x2, kContainerWantsDayList = 0x4,
                       kContainerWantsToDo = 0x8, kContainerWantsBookList = 0x10;
// The strip's height: it keeps the strip's 18-pixel buttons clear of the pane.
inline constexpr int kContainerStripHeight = 20;
inline constexpr int kContainerInset = 4;

ATOM RegisterPaneContainerClass(HINSTANCE instance);
LRESULT CALLBACK ContainerWndProc(HWND container, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ContainerCBWndSubProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Makes a container in `host` with the creation flags.
HWND CreatePaneContainer(HWND host, DWORD flags, HINSTANCE instance);

// The pane window of a kind (null for other values) and the kind shown by a container (0 none).
HWND PaneWindowOfKind(int kind);
int ContainerKindShown(HWND container);
int ContainerShowsPane(HWND container, int kind);
HWND ContainerListWindow(HWND container);
HWND ContainerColumnListWindow(HWND container);
TimeValue ContainerDate(HWND container);
void SetContainerKindSelection(HWND container, int index);
// The container of the current view (the card book's or the notebook's); null in the calendar
// views. IsPaneContainer: the window is one of the two.
HWND CurrentPaneContainer();
int IsPaneContainer(HWND window);

// The card files of the set as menu items 2550 on (at most 30), named by their files; the count.
int AppendCardfileMenuItems(HMENU menu);
// The width the day-list or to-do pane needs beside the strip's controls (the scroll bar and
// its last column); 0 for other panes or a pane without columns.
int PaneColumnsWidth(HWND pane);
// The name (string id) of the column the shown day list or to-do list shows beside its text;
// -1 when the container shows neither.
int ContainerColumnNameId(HWND container);
// The day list's column chosen in the day view (index 0-5 from 13050): the column lists of the
// card book's and the notebook's containers that show the day list follow, except the one in
// the window's own book.
void SyncDayListColumnChoice(HWND window, int index);

// Names of the kinds: 0 for a name of no kind (the output unchanged).
int PaneKindFromName(int* kind, const std::string& name);
int PaneKindNameId(int kind);
// The kind kept for the calendar window, read from the calendar's settings (1004 when missing).
int LoadContainerPaneKinds(const std::string& basePath);
int CalendarContainerKind();

// The panes move into the host of the view shown: the calendar window takes the schedule, calls
// and day-list panes back; a container takes all of them, hidden. The pane-kind menu is rebuilt
// for the host.
void AttachPanesToHost(HWND container, HWND host);
// The frame's view switch: the panes go to the calendar window or to the view's container.
void AttachCalendarPanesForView(int view);
// A date from the container's picker: the calendar moves to its day when it is another day.
int GoToCalendarDate(TimeValue previous, TimeValue date);
// The items of the pane-kind menu as built for the last host (tests).
HMENU ContainerKindMenu();

// A card dropped on a pane (command 9999 handled by the pane): the row written, or -1.
int DropCardTextOnPane(HWND pane, int x, int y, const std::string& text);
