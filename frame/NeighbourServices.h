// The services the frame calls in the subsystems that are not built yet: the calendar window,
// the calendar panes, the notebook, printing, the overviews, data exchange, the synchronisation
// control library. Each does the least that keeps the frame honest:
// a view whose subsystem is missing shows an empty organiser page, a close finds nothing to
// save, a command of a missing subsystem does nothing. The card file steps use the card file
// storage. Every service is a replaceable hook, so that the subsystem's own code (and tests)
// can plug in its real behaviour; ResetNeighbourServices puts the placeholders back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace frame {

// What the card file reports for enabling its menus.
struct CardCommandState {
  bool named = false;          // the card file has a name
  bool fieldNames = false;     // it has field names
  bool holdsCards = false;     // it holds more than its empty placeholder card
  bool modified = false;
  bool clipboardText = false;  // the clipboard holds text
  bool selection = false;      // the focus holds a non-empty selection
  bool printer = false;
};

struct NeighbourServices {
  // Cardfile: commit the card being edited (0 refuses), save each changed card file with the
  // answer mode (0 ask, 9 save all; returns the last answer: 0 or 2 stop), the card file set's
  // list (0 refused), the card file shown in the caption and whether it is read-only.
  std::function<int()> commitCurrentCard;
  std::function<int(int mode)> saveEachCardfile;
  std::function<int()> saveCardfileSetList;
  std::function<std::string()> cardfilePath;
  std::function<bool()> cardfileReadOnly;
  // Whether this run's card book wrote the card working files and offered earlier ones back at
  // start; only then may the close remove them and the recovery list.
  std::function<bool()> cardBookOwnsWorkingFiles;
  // The card file's state for its menus: the flags, the card count, an active search, marks,
  // and the Undo item's text and state.
  std::function<CardCommandState()> getCardCommandState;
  std::function<int()> cardCount;
  // A dated line into the current card's note (the timed-entry dialog's card-note line): 1
  // merged, else refused (the card file told the user); whether there is a card to take it.
  std::function<int(const std::string& entry, std::int32_t date)> mergeIntoCurrentCardNote;
  std::function<bool()> hasCurrentCard;
  std::function<bool()> searchActive;
  std::function<bool()> anyCardMarked;
  std::function<bool()> isCurrentCardMarked;
  std::function<void(HMENU menu)> setUndoMenuText;
  // Notes: the save question with the answer in effect (0 or 2 stop).
  std::function<int(int answer)> querySaveNotes;
  // The notes' state for the notepad menu and the notes' context menus.
  std::function<int()> noteCount;
  std::function<int()> shownNoteCount;
  std::function<bool()> isBlankPageEmpty;
  std::function<int()> noteFolderCount;
  std::function<int()> noteCounter;
  std::function<bool()> notesReadOnly;
  std::function<bool()> notesChanged;
  std::function<std::string()> notesFilePath;  // empty while the notes file is unnamed
  std::function<bool()> canUndoFocusedEdit;
  std::function<bool()> canActOnCurrentPage;
  std::function<bool()> isCurrentNoteMarked;
  std::function<int(int flagSelector, int rangeSelector)> countFlaggedNotes;
  std::function<HWND()> getPageSubjectEdit;
  std::function<HWND()> getPageBodyEdit;
  std::function<bool()> isBodyParagraphBulleted;
  // Calendar window and overviews: their close (0 refuses), the write of the panes' days before a
  // view is left (1 done, or a store result code -1, -2, -99), the calendar file's name.
  std::function<int()> closeCalendar;
  std::function<int()> closeGlance;
  std::function<int()> writePaneDays;
  std::function<std::string()> calendarDocName;
  // Holidays: sets flags[d] for every day d of the month (years since 1900, month 0-11) that has
  // a visible holiday, d below count; returns how many were marked.
  std::function<int(int year, int month, int* flags, int count)> markMonthHolidays;
  // Synchronisation control library: loaded (with its host window) or not.
  std::function<bool()> loadControlLibrary;
  // A command of a subsystem's own: returns 1 when it took it.
  std::function<int(int view, UINT command, LPARAM lParam)> viewCommand;
  // The calendar's save of its file (command 13054 to the calendar window): 0 refused.
  std::function<int()> saveCalendar;
  // Every named service below without a hook of its own: its name, its argument and what the
  // placeholder answers; returns the answer to use.
  std::function<int(const char* service, LPARAM arg, int answer)> serviceCall;
  // The windows of the missing subsystems that the frame addresses (null: none exists). `owner`
  // picks the book for a book's own windows.
  std::function<HWND(const char* window, HWND owner)> windowOf;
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
void StartCardServerOnBus();
int CalendarCreateWindows(HINSTANCE instance, LPCSTR name);
HWND CreateCardBookWindow(HWND mainWindow);
// The card book's divider and split from the window layout when the book is made, and back into
// it before the layout is saved.
void LoadCardBookLayout();
void StoreCardBookLayout();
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
// The synchronisation control library's message entry (28: is a synchronisation running);
// 0 without the library (frame/SyncHost).
LRESULT HalvernWindowMessage(int code, WPARAM wParam, LPARAM lParam);
// The calendar's view mode (0x1000 day, 0x3000 week, 0x4000 month, 0x5000 year) and bold font.
int GetCalendarViewCode();
HFONT CalendarBoldFont();
// The calendar's own menu items of the day, week, month and year menus, before they open.
void UpdateCalendarMenu(HMENU menu);
// Drawing objects the calendar and the books made for the run, deleted with the main window.
void DeleteCalendarGdiObjects();
void DeleteBookGdiObjects();
// After a settings change: the calls and day-list panes and the notes pages lay themselves out
// again, the notes page repaints its header.
void RelayoutCallPane();
void RelayoutDayListPane();
void RelayoutNotesPageEditors();
void RepaintPageHeader(HWND notesBook);
// The world clock's list of clocks: 1 when it was read and names a local clock; the display name
// of the clock marked as local ("" without a list).
int ReadClockList();
std::string LocalClockName();
// The notes toolbar's tool-tip texts, and the card book's menu tool button after a menu closes.
void FillToolTipText(LPARAM request);
LRESULT ReleaseMenuToolButton(HWND window, WPARAM wParam, LPARAM lParam);
// The card file's DDE server and the browser link: the main window's conversation messages.
void DdeAnswerInitiate(WPARAM wParam, LPARAM lParam);
void AnswerBrowserAck(HWND window, WPARAM wParam, LPARAM lParam);
void DdeNotifyAdvises(WPARAM wParam, LPARAM lParam);
void DdeTerminateAll();
// The web or mail address at the caret: into out (room bytes with the terminator); its length.
int ExtractUrlAtCaret(char* out, int room);
// The calendar's own message box (a text with one insert) and its save of the calendar file;
// SaveCalendarFile gives 1 when the file was saved.
int CalMessageBox(UINT textId, const char* insert, UINT style);
int SaveCalendarFile();
// The calendar's views: shown in the view area at a date (0: the calendar's own date), left
// before another view comes; the day the panes hold; a day view sent to a date.
void ShowDayView(const RECT& area, TimeValue date);
void ShowWeekView(const RECT& area, TimeValue date);
void ShowMonthView(const RECT& area, TimeValue date);
void ShowYearView(const RECT& area, TimeValue date);
void LeaveDayView();
void LeaveGlanceView();
void LeaveYearView();
TimeValue PanesDate();
void SendDateRefresh(TimeValue date);
// The exit's saves of the books: the card book's list share (-1: no card book to ask), the
// notes' recent-files list, the fonts file, and the current card file's working file touched.
int CardBookListValue();
void SaveRecentNotesFiles();
void SaveFontsFile();
void TouchWorkingFile(const std::string& cardfilePath);
// The card index's letters, set up once at start-up.
void InitIndexTabLetters();
// A book's split between its index and its page, in percent.
int GetBookSplitPercent(HWND book);
void SetBookSplitPercent(HWND book, int percent);
// The set-up dialog's neighbours: the calendar preferences of a view (300, 307, 308, 309), the
// font choice of the card and note fonts, the current card drawn again, the glance window laid
// out again after its preferences changed. The first two give 0 when nothing changed.
int RunCalendarPreferences(HWND owner, int view);
int ChooseSetupFonts(HWND owner);
void RedrawCurrentCard();
void LayoutGlanceWindow();

// Cardfile: the gate of the card commands, the card file menu's entries (2550 on) and the
// commands of the Edit and font menus.
int CardCommandAllowed(UINT command);
int SwitchCardfileByMenuId(UINT command);
int SwitchToCardfile(int index);
int UndoCardAction();
int CutOrCopyCommand(UINT command);
int PasteCommand();
int FontCommand(UINT command);
void RefreshCardfileTabs(int current);
void InvalidateBookListArea(HWND book);
HWND CardBodyEdit();
HWND QuickIndexEdit();
HWND CompanionNoteEdit();
// Labels and envelopes.
int EnvelopeLayoutElementCount();
int CopyCardAddress();
int EditCardEnvelopeLayout(HWND window);
// Notes: the books' full-page layout and toolbars, the floating Notepad window, the notes'
// own dialogs and commands.
int IsBookFullPageView(HWND book);
int ToggleBookFullPage(HWND book);
int ToggleBookToolbar(HWND book);
HWND BookToolbar(HWND book);
HWND NotesLookUpEdit();
HWND FloatingNotepadWindow();
int ShowNoteFontsDialog(HWND mainWindow);
int RunRegisteredProgram(const char* text);
int NewNoteFromTemplate(int ask);
int DoEditClipboardCommand(UINT command);
void CheckEmptyFolderPage();
// Calendar window and panes: the file check, the toolbar, the panes that commit their edits,
// the calendar's current date, and the new entries made from other views.
int CheckCalendarFile(HWND owner);
HWND CalendarToolbar();
int CalendarToolbarShown();
void ShowCalendarToolbar(int show);
HWND CalendarPane(const char* pane);  // "Schedule", "Calls", "DayList"
int PaneGetValue(HWND pane, int selector);
void ClearPendingEditMark();
std::string CalendarDataPath();
LONG CalendarCurrentDate();
void RefreshCalendarDateFields();
int NewCallForDate(HWND owner, LONG date);
int NewEventSheet(LONG date);
int NewDayListItemForDate(int mode, HWND owner, LONG date);
void RefreshForNewEntry(int kind, LONG date);
// Overviews.
int ShowCalendarPreferences(HWND mainWindow);
// Data exchange: the browser link.
int OpenUrlInBrowser(const char* url);
// The time library's world-clock boxes of the main menu: the home city's time, the time zones,
// and the world clock's own box (opened only while the calendar's schedule exists).
void ShowHomeCityTime();
void ShowTimeZones();
void ShowWorldClockBox();
// The launch list's set-up.
int RunLaunchBarSetup();

}  // namespace frame
