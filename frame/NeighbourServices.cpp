#include "frame/NeighbourServices.h"

#include <algorithm>
#include <cstring>

#include "cardfile/CardfileSet.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/MenuEnabling.h"
#include "frame/OrganiserFrame.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "frame/PaneHeaderMetrics.h"
#include "platform/win/Controls.h"
#include "frame/WorldClockHost.h"
#include "platform/maker/ClockFile.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/WorldClock.h"

namespace frame {
namespace {

std::string CurrentSetPath()
{
    const card::CardfileSet& set = card::TheCardfileSet();
    if (set.current < 0 || set.current >= static_cast<int>(set.records.size()))
        return {};
    return set.records[static_cast<size_t>(set.current)].path;
}

NeighbourServices Placeholders()
{
    NeighbourServices s;
    s.commitCurrentCard = [] { return 1; };               // no card is being edited
    s.saveEachCardfile = [](int) { return 6; };           // nothing changed: go on
    s.saveCardfileSetList = [] { return card::SaveCardfileSetList(card::TheCardfileSet()); };
    s.cardfilePath = [] { return CurrentSetPath(); };
    s.cardfileReadOnly = [] { return false; };
    // No card book runs yet: working files on disk were left by another run and wait to be
    // offered back, so nothing removes them.
    s.cardBookOwnsWorkingFiles = [] { return false; };
    s.getCardCommandState = [] {  // no card file is loaded: unnamed or named, without cards
        CardCommandState c;
        c.named = !Neighbours().cardfilePath().empty();
        c.clipboardText = IsClipboardFormatAvailable(CF_TEXT) != 0;
        c.selection = FocusHasSelection();
        c.printer = Frame().printer;
        return c;
    };
    s.cardCount = [] { return 1; };                       // the empty placeholder card
    s.searchActive = [] { return false; };
    s.anyCardMarked = [] { return false; };
    s.isCurrentCardMarked = [] { return false; };
    s.setUndoMenuText = [](HMENU menu) {                  // nothing to undo
        EnableMenuItem(menu, 200, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    };
    s.querySaveNotes = [](int answer) { return answer; };  // no notes open: nothing to save
    s.noteCount = [] { return 0; };                       // no notes file is open
    s.shownNoteCount = [] { return 0; };
    s.isBlankPageEmpty = [] { return true; };
    s.noteFolderCount = [] { return 1; };
    s.noteCounter = [] { return 0; };
    s.notesReadOnly = [] { return false; };
    s.notesChanged = [] { return false; };
    s.notesFilePath = [] { return std::string(); };
    s.canUndoFocusedEdit = [] { return false; };
    s.canActOnCurrentPage = [] { return false; };
    s.isCurrentNoteMarked = [] { return false; };
    s.countFlaggedNotes = [](int, int) { return 0; };
    s.getPageSubjectEdit = [] { return HWND{}; };
    s.getPageBodyEdit = [] { return HWND{}; };
    s.isBodyParagraphBulleted = [] { return false; };
    s.closeCalendar = [] { return 1; };                   // nothing to save
    s.closeGlance = [] { return 1; };
    s.writePaneDays = [] { return 1; };                   // no pane holds a changed day
    s.calendarDocName = [] { return std::string(); };     // no calendar file open
    s.markMonthHolidays = [](int, int, int* flags, int count) {  // no holidays are known
        for (int i = 0; flags && i < count; ++i) flags[i] = 0;
        return 0;
    };
    s.loadControlLibrary = [] { return false; };          // the control library is not installed
    s.syncInProgress = [] { return false; };
    s.viewCommand = [](int, UINT, LPARAM) { return 0; };  // the view's own commands do nothing
    s.saveCalendar = [] { return 1; };                    // no calendar file holds changes
    s.serviceCall = [](const char*, LPARAM, int answer) { return answer; };
    s.windowOf = [](const char*, HWND) -> HWND { return nullptr; };
    return s;
}

LRESULT CALLBACK EmptyViewWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        DrawOrganiserFrame(dc, rc, 0);
        PaintViewTabs(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_COMMAND:
        if (LOWORD(wp) == 13054) return Neighbours().saveCalendar();  // the calendar's save
        break;
    case WM_MOUSEMOVE:
        if (FrameMouseMessage(hwnd, msg, lp)) return 0;
        break;
    case WM_LBUTTONUP:
        if (FrameMouseMessage(hwnd, msg, lp)) return 0;
        if (PluginIconClick(POINT{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))})) return 0;
        break;
    case WM_LBUTTONDOWN:
        if (FrameMouseMessage(hwnd, msg, lp)) return 0;
        if (ViewTabsClick(hwnd, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))))
            return 0;
        break;
    case WM_SIZE:
        LayoutViewTabs(hwnd);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

NeighbourServices& Neighbours()
{
    static NeighbourServices services = Placeholders();
    return services;
}

void ResetNeighbourServices()
{
    Neighbours() = Placeholders();
}

BOOL RegisterEmptyViewClass(HINSTANCE instance)
{
    WNDCLASSA existing{};
    if (GetClassInfoA(instance, kEmptyViewClass, &existing))
        return TRUE;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = EmptyViewWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kEmptyViewClass;
    return RegisterClassA(&wc) != 0;
}

HWND CreateEmptyViewWindow(HWND parent, int view)
{
    RECT rc;
    GetClientRect(parent, &rc);
    HWND page = CreateWindowExA(0, kEmptyViewClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rc.right, rc.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(view)),
                                Frame().instance, nullptr);
    // Hidden until its view is entered, also when the main window is shown later.
    if (page) ShowWindow(page, SW_HIDE);
    return page;
}

BOOL CalendarRegisterClasses(HINSTANCE instance) { return RegisterEmptyViewClass(instance); }
BOOL RegisterBookClasses(HINSTANCE instance) { return RegisterEmptyViewClass(instance); }
BOOL RegisterDdeServerClass(HINSTANCE) { return TRUE; }  // no DDE server yet

int CalendarCreateWindows(HINSTANCE, LPCSTR)
{
    FrameState& f = Frame();
    if (!f.calendarWindow) f.calendarWindow = CreateEmptyViewWindow(f.mainWindow, 300);
    if (!f.glanceWindow) f.glanceWindow = CreateEmptyViewWindow(f.mainWindow, 307);
    if (!f.yearWindow) f.yearWindow = CreateEmptyViewWindow(f.mainWindow, 309);
    return f.calendarWindow && f.glanceWindow && f.yearWindow;
}

HWND CreateCardBookWindow(HWND mainWindow) { return CreateEmptyViewWindow(mainWindow, 302); }
HWND CreateNoteBookWindow(HWND mainWindow) { return CreateEmptyViewWindow(mainWindow, 303); }
HWND CreateWorldClockHost(HWND mainWindow)
{
    if (!RegisterWorldClockClass(Frame().instance)) return nullptr;
    return CreateWindowExA(0, kWorldClockClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, mainWindow,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kWorldClockHostId)), Frame().instance, nullptr);
}

int LoadControlLibrary()
{
    FrameState& f = Frame();
    if (!Neighbours().loadControlLibrary()) return 0;
    f.controlLibraryLoaded = true;
    if (!f.syncHost) f.syncHost = CreateEmptyViewWindow(f.mainWindow, 304);
    return f.syncHost != nullptr;
}

// The card file set's list is read so that the caption and the next save keep the user's set.
int ReopenCurrentCardfile()
{
    card::LoadCardfileSetList(card::TheCardfileSet());
    return 1;
}

void InitOle() {}
void ShutdownOle() {}
void ShutdownBrowserDde() {}

int TranslateDayViewCommand(HWND, UINT command, LPARAM lp) { return Neighbours().viewCommand(300, command, lp); }
int TranslateWeekViewCommand(HWND, UINT command, LPARAM lp) { return Neighbours().viewCommand(307, command, lp); }
int TranslateMonthViewCommand(HWND, UINT command, LPARAM lp) { return Neighbours().viewCommand(308, command, lp); }
int TranslateYearViewCommand(HWND, UINT command, LPARAM lp) { return Neighbours().viewCommand(309, command, lp); }
int NotepadCommand(HWND, UINT command, LPARAM lp) { return Neighbours().viewCommand(303, command, lp); }
int ControlLibraryCommand(HWND, UINT command, LPARAM lp) { return Neighbours().viewCommand(304, command, lp); }
int WorldClockCommand(HWND, UINT command, LPARAM)
{
    switch (command) {
    case 6050: ZnCommand6050(); break;
    case 6052: ZnCommand6052(); break;
    case 6053: ZnSelectHomeCity(nullptr); break;
    case 6054: ZnCommand6054(); break;
    case 6055: ZnCommand6055(); break;
    case 6056: ZnCommand6056(); break;
    default: break;
    }
    return 1;
}
int PrintCalendarView(HWND) { return Neighbours().viewCommand(300, 2027, 0); }
int CardfileViewCommand(UINT command, LPARAM lp) { return Neighbours().viewCommand(302, command, lp); }

LRESULT HalvernWindowMessage(int code, WPARAM, LPARAM)
{
    if (!Frame().controlLibraryLoaded) return 0;
    return code == 28 && Neighbours().syncInProgress() ? 1 : 0;
}

// The mode the calendar takes when its view is entered.
int GetCalendarViewCode()
{
    switch (Frame().currentView) {
    case 300: case 306: return 0x1000;
    case 307: return 0x3000;
    case 308: return 0x4000;
    case 309: return 0x5000;
    default: return 0;
    }
}

HFONT CalendarBoldFont() { return nullptr; }  // the calendar has made no fonts
void UpdateCalendarMenu(HMENU) {}  // the calendar window is missing: its items stay as loaded
void DeleteCalendarGdiObjects() {}
void DeleteBookGdiObjects() {}
void RelayoutCallPane() {}
void RelayoutDayListPane() {}
void RelayoutNotesPageEditors() {}
void RepaintPageHeader(HWND) {}
namespace {
std::string& LocalClock()
{
    static std::string name;
    return name;
}
}  // namespace

// The list as the main window finds it at creation: 1 when it is whole and marks a local clock.
int ReadClockList()
{
    LocalClock().clear();
    zn::ClockList clocks;
    if (zn::ReadClockFile(zn::ClockFilePath(), clocks) != zn::ClockFileResult::Ok) return 0;
    for (const zn::Clock& c : clocks)
        if (c.Used() && c.home && c.extra == 0) {
            LocalClock() = c.ShownName();
            return 1;
        }
    return 0;
}
std::string LocalClockName() { return LocalClock(); }
void FillToolTipText(LPARAM) {}
LRESULT ReleaseMenuToolButton(HWND, WPARAM, LPARAM) { return 0; }
void DdeAnswerInitiate(WPARAM, LPARAM) {}  // no DDE server answers yet
void AnswerBrowserAck(HWND, WPARAM, LPARAM) {}
void DdeNotifyAdvises(WPARAM, LPARAM) {}
void DdeTerminateAll() {}
// Until the data exchange takes the address around the caret (and from the card text): the
// focused edit's selection, else its whole text, for the frame to look for an address in.
int ExtractUrlAtCaret(char* out, int room)
{
    if (!out || room < 1) return 0;
    out[0] = '\0';
    HWND focus = GetFocus();
    if (!focus) return 0;
    const int length = GetWindowTextLengthA(focus);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    GetWindowTextA(focus, text.data(), static_cast<int>(text.size()));
    text.resize(std::strlen(text.c_str()));
    DWORD start = 0, end = 0;
    SendMessageA(focus, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (end > start && end <= text.size()) text = text.substr(start, end - start);
    const size_t n = std::min(text.size(), static_cast<size_t>(room - 1));
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

int CalMessageBox(UINT textId, const char* insert, UINT style) { return ShowMessageFromTable(textId, insert, style); }
int SaveCalendarFile() { return 0; }  // no calendar window holds a calendar to save

void DrawFrameEdges(HDC, const RECT&, HPEN, HPEN) {}  // the card book has made no pens
void InitIndexTabLetters() {}  // no card index is shown yet
int GetBookSplitPercent(HWND) { return 0; }  // 0: the books' default split
void SetBookSplitPercent(HWND, int) {}
void RedrawCurrentCard() {}                         // the card page is empty
void LayoutGlanceWindow() {}

namespace {
// A service of a missing subsystem: `answer` is what it does without its subsystem.
int Service(const char* name, LPARAM arg, int answer) { return Neighbours().serviceCall(name, arg, answer); }

LPARAM ArgOf(HWND window) { return reinterpret_cast<LPARAM>(window); }
}  // namespace

// Until the calendar shows its views, the empty pages stand in for them; the overviews' header
// metrics are set as the calendar sets them. The date reaches nobody yet.
void ShowDayView(const RECT& area, TimeValue date)
{
    Service("ShowDayView", date, 0);
    EnterViewWindow(Frame().calendarWindow, area);
}
void ShowWeekView(const RECT& area, TimeValue date)
{
    Service("ShowWeekView", date, 0);
    SetPaneHeaderMetrics();
    EnterViewWindow(Frame().glanceWindow, area);
}
void ShowMonthView(const RECT& area, TimeValue date)
{
    Service("ShowMonthView", date, 0);
    SetPaneHeaderMetrics();
    EnterViewWindow(Frame().glanceWindow, area);
}
void ShowYearView(const RECT& area, TimeValue date)
{
    Service("ShowYearView", date, 0);
    SetPaneHeaderMetrics();
    EnterViewWindow(Frame().yearWindow, area);
}
void LeaveDayView() { ShowWindow(Frame().calendarWindow, SW_HIDE); }
void LeaveGlanceView() { ShowWindow(Frame().glanceWindow, SW_HIDE); }
void LeaveYearView() { ShowWindow(Frame().yearWindow, SW_HIDE); }
TimeValue PanesDate() { return Service("PanesDate", 0, 0); }  // the panes hold no day
void SendDateRefresh(TimeValue date) { Service("SendDateRefresh", date, 0); }

int CardBookListValue() { return Service("CardBookListValue", 0, -1); }  // no card book: the share stays
void SaveRecentNotesFiles() { Service("SaveRecentNotesFiles", 0, 0); }
void SaveFontsFile() { Service("SaveFontsFile", 0, 0); }
void TouchWorkingFile(const std::string&) { Service("TouchWorkingFile", 0, 0); }

int CardCommandAllowed(UINT command) { return Service("CardCommandAllowed", command, 1); }  // no state refuses

// The menu's entries stand for the card files of the set in order; an entry past the set's
// end is no card file entry.
int SwitchCardfileByMenuId(UINT command)
{
    const card::CardfileSet& set = card::TheCardfileSet();
    const int index = static_cast<int>(command) - 2550;
    if (command < 2550 || command > 2579 || index >= static_cast<int>(set.records.size())) return 0;
    SwitchToCardfile(index);
    return 1;
}

int SwitchToCardfile(int index) { return Service("SwitchToCardfile", index, 0); }
int UndoCardAction() { return Service("UndoCardAction", 0, 0); }
int CutOrCopyCommand(UINT command) { return Service("CutOrCopyCommand", command, 0); }
int PasteCommand() { return Service("PasteCommand", 0, 0); }
int FontCommand(UINT command) { return Service("FontCommand", command, 0); }
void RefreshCardfileTabs(int current) { Service("RefreshCardfileTabs", current, 0); }
void InvalidateBookListArea(HWND book) { Service("InvalidateBookListArea", ArgOf(book), 0); }
HWND CardBodyEdit() { return Neighbours().windowOf("CardBodyEdit", nullptr); }
HWND QuickIndexEdit() { return Neighbours().windowOf("QuickIndexEdit", nullptr); }
HWND CompanionNoteEdit() { return Neighbours().windowOf("CompanionNoteEdit", nullptr); }

int EnvelopeLayoutElementCount() { return Service("EnvelopeLayoutElementCount", 0, 0); }
int CopyCardAddress() { return Service("CopyCardAddress", 0, 0); }
int EditCardEnvelopeLayout(HWND window) { return Service("EditCardEnvelopeLayout", ArgOf(window), 0); }

int IsBookFullPageView(HWND book) { return Service("IsBookFullPageView", ArgOf(book), 0); }
int ToggleBookFullPage(HWND book) { return Service("ToggleBookFullPage", ArgOf(book), 0); }
int ToggleBookToolbar(HWND book) { return Service("ToggleBookToolbar", ArgOf(book), 0); }
HWND BookToolbar(HWND book) { return Neighbours().windowOf("BookToolbar", book); }
HWND NotesLookUpEdit() { return Neighbours().windowOf("NotesLookUpEdit", nullptr); }
HWND FloatingNotepadWindow() { return Neighbours().windowOf("FloatingNotepad", nullptr); }
int ShowNoteFontsDialog(HWND mainWindow) { return Service("ShowNoteFontsDialog", ArgOf(mainWindow), 0); }
int RunRegisteredProgram(const char* text) { return Service("RunRegisteredProgram", reinterpret_cast<LPARAM>(text), 0); }
int NewNoteFromTemplate(int ask) { return Service("NewNoteFromTemplate", ask, 0); }
int DoEditClipboardCommand(UINT command) { return Service("DoEditClipboardCommand", command, 0); }
void CheckEmptyFolderPage() { Service("CheckEmptyFolderPage", 0, 0); }

int CheckCalendarFile(HWND owner) { return Service("CheckCalendarFile", ArgOf(owner), 0); }
HWND CalendarToolbar() { return Neighbours().windowOf("CalendarToolbar", nullptr); }
int CalendarToolbarShown() { return Service("CalendarToolbarShown", 0, 0); }
void ShowCalendarToolbar(int show) { Service("ShowCalendarToolbar", show, 0); }
HWND CalendarPane(const char* pane) { return Neighbours().windowOf(pane, nullptr); }
int PaneGetValue(HWND pane, int selector)
{
    (void)pane;
    return Service("PaneGetValue", selector, 0xFFFF);  // no window has a pane state yet
}
void ClearPendingEditMark() { Service("ClearPendingEditMark", 0, 0); }
std::string CalendarDataPath() { return {}; }  // no calendar file open
// Without its file the calendar would open on today.
LONG CalendarCurrentDate() { return Service("CalendarCurrentDate", 0, CurrentTimeValue(nullptr)); }
void RefreshCalendarDateFields() { Service("RefreshCalendarDateFields", 0, 0); }
int NewCallForDate(HWND, LONG date) { return Service("NewCallForDate", date, 0); }
int NewEventSheet(LONG date) { return Service("NewEventSheet", date, 0); }
int NewDayListItemForDate(int, HWND, LONG date) { return Service("NewDayListItemForDate", date, 0); }
void RefreshForNewEntry(int kind, LONG) { Service("RefreshForNewEntry", kind, 0); }

int ShowCalendarPreferences(HWND mainWindow) { return Service("ShowCalendarPreferences", ArgOf(mainWindow), 0); }

int OpenUrlInBrowser(const char* url) { return Service("OpenUrlInBrowser", reinterpret_cast<LPARAM>(url), 0); }
int SetBrowserUrlEcho(int on) { return Service("SetBrowserUrlEcho", on, 0); }

void ShowHomeCityTime() { ZnCommand721(); }
void ShowTimeZones() { ZnCommand743(); }
void ShowWorldClockBox() { ZnCommand6049(); }

// No calendar preferences and no book fonts to choose yet: nothing changes.
int RunCalendarPreferences(HWND, int view) { return Service("RunCalendarPreferences", view, 0); }
int ChooseSetupFonts(HWND owner) { return Service("ChooseSetupFonts", ArgOf(owner), 0); }

int DlgHelpMenuBox(HWND owner) { return Service("DlgHelpMenuBox", ArgOf(owner), 0); }
int RunLaunchBarSetup() { return Service("RunLaunchBarSetup", 0, 0); }

}  // namespace frame
