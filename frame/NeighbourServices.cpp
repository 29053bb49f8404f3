#include "frame/NeighbourServices.h"

#include "cardfile/CardfileSet.h"
#include "frame/FrameState.h"
#include "frame/OrganiserFrame.h"
#include "frame/TabStrip.h"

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
    s.querySaveNotes = [](int answer) { return answer; };  // no notes open: nothing to save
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
HWND CreateWorldClockHost(HWND mainWindow) { return CreateEmptyViewWindow(mainWindow, 1111); }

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
int WorldClockCommand(HWND, UINT command, LPARAM lp) { return Neighbours().viewCommand(301, command, lp); }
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
void DeleteCalendarGdiObjects() {}
void DeleteBookGdiObjects() {}
void RelayoutCallPane() {}
void RelayoutDayListPane() {}
void RelayoutNotesPageEditors() {}
void RepaintPageHeader(HWND) {}
int ReadClockList() { return 0; }  // no world-clock list is read yet
void FillToolTipText(LPARAM) {}
LRESULT ReleaseMenuToolButton(HWND, WPARAM, LPARAM) { return 0; }
void DdeAnswerInitiate(WPARAM, LPARAM) {}  // no DDE server answers yet
void AnswerBrowserAck(HWND, WPARAM, LPARAM) {}
void DdeNotifyAdvises(WPARAM, LPARAM) {}
void DdeTerminateAll() {}
int GetBookSplitPercent(HWND) { return 0; }  // 0: the books' default split
void SetBookSplitPercent(HWND, int) {}
int RunCalendarPreferences(HWND, int) { return 0; }  // no calendar preferences yet: nothing changes
int ChooseSetupFonts(HWND) { return 0; }            // the books have no fonts to choose yet
void RedrawCurrentCard() {}                         // the card page is empty
void LayoutGlanceWindow() {}

}  // namespace frame
