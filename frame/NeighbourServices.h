// The services the frame calls in the subsystems that are not built yet: the calendar window,
// the calendar panes, the notebook, printing, the overviews, data exchange, the synchronisation
// control library and the world-clock host. Each does the least that keeps the frame honest:
// a view whose subsystem is missing shows an empty organiser page, a close finds nothing to
// save, a command of a missing subsystem does nothing. The card file steps use the card file
// storage. Every service is a replaceable hook, so that the subsystem's own code (and tests)
// can plug in its real behaviour; ResetNeighbourServices puts the placeholders back.
#pragma once

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace frame {

struct NeighbourServices {
  // Cardfile: commit the card being edited (0 refuses), save each changed card file with the
  // answer mode (0 ask, 9 save all; returns the last answer: 0 or 2 stop), the card file set's
  // list (0 refused), the card file shown in the caption and whether it is read-only.
  std::function<int()> commitCurrentCard;
  std::function<int(int mode)> saveEachCardfile;
  std::function<int()> saveCardfileSetList;
  std::function<std::string()> cardfilePath;
  std::function<bool()> cardfileReadOnly;
  // Notes: the save question with the answer in effect (0 or 2 stop).
  std::function<int(int answer)> querySaveNotes;
  // Calendar window and overviews: their close (0 refuses), the write of the panes' days before a
  // view is left (1 done, or a store result code -1, -2, -99), the calendar file's name.
  std::function<int()> closeCalendar;
  std::function<int()> closeGlance;
  std::function<int()> writePaneDays;
  std::function<std::string()> calendarDocName;
  // Holidays: sets flags[d] for every day d of the month (years since 1900, month 0-11) that has
  // a visible holiday, d below count; returns how many were marked.
  std::function<int(int year, int month, int* flags, int count)> markMonthHolidays;
  // Synchronisation control library: loaded or not, and whether a synchronisation runs.
  std::function<bool()> loadControlLibrary;
  std::function<bool()> syncInProgress;
  // A command of a subsystem's own: returns 1 when it took it.
  std::function<int(int view, UINT command, LPARAM lParam)> viewCommand;
};

NeighbourServices& Neighbours();
void ResetNeighbourServices();

// The page a view shows while its subsystem is missing: the organiser frame with the view's
// tabs and an empty content area.
inline constexpr const char* kEmptyViewClass = "HalvernEmptyView";
BOOL RegisterEmptyViewClass(HINSTANCE instance);
HWND CreateEmptyViewWindow(HWND parent, int view);

// Named entry points of the neighbour subsystems, as the frame calls them.
BOOL CalendarRegisterClasses(HINSTANCE instance);
BOOL RegisterBookClasses(HINSTANCE instance);
BOOL RegisterDdeServerClass(HINSTANCE instance);
int CalendarCreateWindows(HINSTANCE instance, LPCSTR name);
HWND CreateCardBookWindow(HWND mainWindow);
HWND CreateNoteBookWindow(HWND mainWindow);
HWND CreateWorldClockHost(HWND mainWindow);
int LoadControlLibrary();
int ReopenCurrentCardfile();
void InitOle();
void ShutdownOle();
void ShutdownBrowserDde();
int TranslateDayViewCommand(HWND window, UINT command, LPARAM lParam);
int TranslateWeekViewCommand(HWND window, UINT command, LPARAM lParam);
int TranslateMonthViewCommand(HWND window, UINT command, LPARAM lParam);
int TranslateYearViewCommand(HWND window, UINT command, LPARAM lParam);
int NotepadCommand(HWND window, UINT command, LPARAM lParam);
int ControlLibraryCommand(HWND window, UINT command, LPARAM lParam);
int WorldClockCommand(HWND window, UINT command, LPARAM lParam);
int PrintCalendarView(HWND window);
int CardfileViewCommand(UINT command, LPARAM lParam);
// The synchronisation control library's message entry (28: is a synchronisation running).
LRESULT HalvernWindowMessage(int code, WPARAM wParam, LPARAM lParam);
// The calendar's view mode (0x1000 day, 0x3000 week, 0x4000 month, 0x5000 year) and bold font.
int GetCalendarViewCode();
HFONT CalendarBoldFont();
// Drawing objects the calendar and the books made for the run, deleted with the main window.
void DeleteCalendarGdiObjects();
void DeleteBookGdiObjects();
// After a settings change: the calls and day-list panes and the notes pages lay themselves out
// again, the notes page repaints its header.
void RelayoutCallPane();
void RelayoutDayListPane();
void RelayoutNotesPageEditors();
void RepaintPageHeader(HWND notesBook);
// The world clock's list of clocks: 1 when it was read and names a local clock.
int ReadClockList();
// The notes toolbar's tool-tip texts, and the card book's menu tool button after a menu closes.
void FillToolTipText(LPARAM request);
LRESULT ReleaseMenuToolButton(HWND window, WPARAM wParam, LPARAM lParam);
// The card file's DDE server and the browser link: the main window's conversation messages.
void DdeAnswerInitiate(WPARAM wParam, LPARAM lParam);
void AnswerBrowserAck(HWND window, WPARAM wParam, LPARAM lParam);
void DdeNotifyAdvises(WPARAM wParam, LPARAM lParam);
void DdeTerminateAll();
// A book's split between its index and its page, in percent.
int GetBookSplitPercent(HWND book);
void SetBookSplitPercent(HWND book, int percent);
// The set-up dialog's neighbours: the calendar preferences of a view (300, 307, 308, 309), the
// font choice of the card and note fonts, the current card drawn again, the glance window laid
// out again after its preferences changed.
int RunCalendarPreferences(HWND owner, int view);
int ChooseSetupFonts(HWND owner);
void RedrawCurrentCard();
void LayoutGlanceWindow();

}  // namespace frame
