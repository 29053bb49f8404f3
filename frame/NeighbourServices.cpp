#include "frame/NeighbourServices.h"
#include "frame/CompanionPanes.h"
#include "frame/WindowLayout.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <strings.h>

#include "cardfile/CardCommandGate.h"
#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardIo.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardNoteEntries.h"
#include "cardfile/CardServices.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookCommands.h"
#include "cardfile/ui/CardMessageBoxes.h"
#include "cardfile/ui/CardFrameDrops.h"
#include "cardfile/ui/CardfileTabs.h"
#include "cardfile/ui/CardBookFonts.h"
#include "cardfile/ui/CardTextSheets.h"
#include "cardfile/ui/CardUndoCommand.h"
#include "exchange/CalendarWindowServices.h"
#include "exchange/CardBookServices.h"
#include "exchange/UrlText.h"
#include "exchange/dde/CardServerBook.h"
#include "exchange/server/CardServerBus.h"
#include "exchange/server/CardServerDde.h"
#include "exchange/ui/OleStartup.h"
#include "frame/DataFolder.h"
#include "frame/LaunchBarSetup.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "frame/MenuEnabling.h"
#include "frame/BookFontsHost.h"
#include "frame/NotesViewHost.h"
#include "frame/SetupFlags.h"
#include "frame/SyncHost.h"
#include "notes/ui/NotesFileCommands.h"
#include "platform/win/FirstPaint.h"
#include "notes/ui/FloatingNotepad.h"
#include "notes/ui/NoteFontsDialog.h"
#include "notes/ui/NoteLookFor.h"
#include "notes/ui/NotesToolbar.h"
#include "frame/NotesToolsHost.h"
#include "frame/Menus.h"
#include "frame/OrganiserFrame.h"
#include "frame/TabStrip.h"
#include "frame/ViewIds.h"
#include "frame/Views.h"
#include "frame/PaneHeaderMetrics.h"
#include "platform/win/Controls.h"
#include "frame/WorldClockHost.h"
#include "glance/GlancePreferences.h"
#include "glance/GlanceServices.h"
#include "glance/YearPrinting.h"
#include "glance/YearServices.h"
#include "labels/ui/LabelServices.h"
#include "platform/maker/ClockFile.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeLibrary.h"
#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarMessages.h"
#include "calendar/CalendarServices.h"
#include "calendar/CalendarStart.h"
#include "calendar/CalendarState.h"
#include "calendar/CalendarViews.h"
#include "calendar/CalendarWindow.h"
#include "calendar/CalendarWindowLayout.h"
#include "calendar/ListPaneState.h"
#include "print/PrintServices.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/WorldClock.h"
#include "panes/ui/CallsDayListToDoPanes.h"
#include "panes/ui/EntryDialogsStart.h"
#include "panes/ui/NewDayEntries.h"
#include "panes/ui/EventSheet.h"

namespace frame {
namespace {

// The calendar window answers when it exists; a frame without it (its own tests) keeps the least
// behaviour below.
bool HasCalendar() { return Cal().window != nullptr; }

bool CardBookRuns() { return card::CardBookWindow() != nullptr; }

// The card book fills the content area of its view's page.
void PlaceCardBook(HWND page)
{
    HWND book = card::CardBookWindow();
    if (!book || GetParent(book) != page) return;
    RECT content;
    GetFrameContentRect(&content);
    if (IsRectEmpty(&content)) return;
    MoveWindow(book, content.left, content.top, content.right - content.left, content.bottom - content.top, TRUE);
}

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
    // The card book, once it runs, holds the open cardfile; before, nothing is loaded.
    s.commitCurrentCard = [] { return card::CommitCurrentCard(); };
    s.saveEachCardfile = [](int mode) {
        return CardBookRuns() ? card::SaveEachCardfile(card::TheCardfileSet(), card::OpenCardfile(), mode) : 6;
    };
    s.saveCardfileSetList = [] { return card::SaveCardfileSetList(card::TheCardfileSet()); };
    s.cardfilePath = [] { return CardBookRuns() ? card::OpenCardfile().path : CurrentSetPath(); };
    s.cardfileReadOnly = [] { return CardBookRuns() && card::OpenCardfile().readOnly; };
    // Without a card book, working files on disk were left by another run and wait to be
    // offered back, so nothing removes them.
    s.cardBookOwnsWorkingFiles = [] { return CardBookRuns(); };
    s.getCardCommandState = [] {
        CardCommandState c;
        c.named = !Neighbours().cardfilePath().empty();
        c.clipboardText = IsClipboardFormatAvailable(CF_TEXT) != 0;
        c.selection = FocusHasSelection();
        c.printer = Frame().printer;
        if (CardBookRuns()) {
            const card::OpenCardfileState& st = card::OpenCardfile();
            c.fieldNames = !(st.locator.flags & card::kBlockAbsent);
            c.holdsCards = st.hasCards;
            c.modified = st.modified || (st.currentEntry.flags & card::kEntryChanged) ||
                         (card::CardBookBodyEdit() && SendMessageA(card::CardBookBodyEdit(), EM_GETMODIFY, 0, 0));
        }
        return c;
    };
    s.cardCount = [] { return CardBookRuns() ? card::OpenCardfile().CardCount() : 1; };
    s.hasCurrentCard = [] { return CardBookRuns() && card::OpenCardfile().hasCards; };
    s.mergeIntoCurrentCardNote = [](const std::string& entry, std::int32_t date) {
        if (!CardBookRuns() || !card::OpenCardfile().hasCards) return 0;
        card::OpenCardfileState& st = card::OpenCardfile();
        return card::MergeIntoCardNote(st, entry, st.currentCard, date);
    };
    s.searchActive = [] {
        return CardBookRuns() && (card::OpenCardfile().findState == 1 || card::OpenCardfile().findState == 2);
    };
    s.anyCardMarked = [] {
        if (!CardBookRuns()) return false;
        const auto& index = card::OpenCardfile().index;
        return std::any_of(index.begin(), index.end(), [](const card::CardIndexEntry& e) { return (e.flags & card::kEntryMarked) != 0; });
    };
    s.isCurrentCardMarked = [] { return CardBookRuns() && (card::OpenCardfile().currentEntry.flags & card::kEntryMarked); };
    s.setUndoMenuText = [](HMENU menu) {
        if (CardBookRuns()) card::SetCardUndoMenuText(menu);
        else EnableMenuItem(menu, 200, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);  // nothing to undo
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
    InstallNotesServices(s);  // the open notebook answers once its book exists
    s.closeCalendar = [] { return HasCalendar() ? CloseCalendarWindow() : 1; };
    s.closeGlance = [] { return glance::GlanceWindowClose(); };
    s.writePaneDays = [] { return HasCalendar() ? WritePaneDaysNow() : 1; };
    s.calendarDocName = [] {  // an untitled calendar has no name to show
        return HasCalendar() && !TestPlannerOption(0x40) ? CalendarPath() : std::string();
    };
    s.markMonthHolidays = [](int year, int month, int* flags, int count) {
        return MarkMonthHolidays(year, month, flags, count);
    };
    s.loadControlLibrary = [] { return LoadSyncControlLibrary() != 0; };  // only when installed
    s.viewCommand = [](int, UINT, LPARAM) { return 0; };  // the view's own commands do nothing
    s.saveCalendar = [] { return HasCalendar() ? ::SaveCalendarFile(Cal().window) : 1; };
    // The book fonts' boxes are modal: they run from here, where a test's own hook stands in.
    s.serviceCall = [](const char* name, LPARAM arg, int answer) {
        const std::string service = name;
        if (service == "FontCommand") {
            HWND subject = Neighbours().getPageSubjectEdit();
            return card::FontCommand(Frame().mainWindow, static_cast<UINT>(arg), subject && GetFocus() == subject);
        }
        if (service == "ChooseSetupFonts") return card::ChooseSetupFonts(reinterpret_cast<HWND>(arg));
        if (service == "RunLaunchBarSetup") return RunLaunchBarSetupBox();
        if (service == "ShowNoteFontsDialog") return notes::ShowNoteFontsDialog(reinterpret_cast<HWND>(arg));
        if (service == "RunRegisteredProgram") return StartRegisteredProgram(reinterpret_cast<const char*>(arg));
        if (service == "NewNoteFromTemplate") return RunNewNoteFromTemplate(static_cast<int>(arg));
        if (service == "ReloadNotesFile") return notes::ShowNotesSet(reinterpret_cast<const char*>(arg));
        // The calendar's print commands run their modal dialogs from here too.
        if (service == "PrintCalendarView") return print::PrintCalendarView(Frame().mainWindow);
        if (service == "RunCalendarPrint") return print::RunCalendarPrint(Frame().mainWindow);
        if (service == "RunBinderPrint") return print::RunBinderPrint(Frame().mainWindow);
        // The calendar's preferences and its new calls and day-list items from any view.
        if (service == "ShowCalendarPreferences") return HasCalendar() ? ::RunCalendarPreferences(Frame().mainWindow) : 0;
        if (service == "NewCallForDate")
            return HasCalendar() ? panes_ui::NewCallForDate(Frame().mainWindow, static_cast<LONG>(arg)) : 0;
        if (service == "NewDayListItemForDate")
            return HasCalendar() ? panes_ui::NewDayListItemForDate(1, Frame().mainWindow, static_cast<LONG>(arg)) : 0;
        if (service == "EnvelopeLayoutElementCount") return labels::EnvelopeLayoutElementCount();
        if (service == "CopyCardAddress") return labels::CopyCardAddress();
        if (service == "EditCardEnvelopeLayout") return labels::EditCardEnvelopeLayout(reinterpret_cast<HWND>(arg));
        return answer;
    };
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
    case WM_SETFOCUS:
        // The overviews' pages take the keys themselves.
        if (hwnd == Frame().glanceWindow && glance::GlanceWindow()) SetFocus(glance::GlanceWindow());
        else if (hwnd == Frame().yearWindow && glance::YearGlanceWindow()) SetFocus(glance::YearGlanceWindow());
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == 13054) return Neighbours().saveCalendar();  // the calendar's save
        // The glance page's save goes to the glance window; the menu's 14505 never comes here.
        if (LOWORD(wp) == glance::kCmdGlanceSave && hwnd == Frame().glanceWindow && glance::GlanceWindow())
            return SendMessageA(glance::GlanceWindow(), msg, wp, lp);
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
        PlaceCardBook(hwnd);
        PlaceNotesBook(hwnd);
        if (GetDlgItem(hwnd, glance::kGlanceWindowId)) glance::LayoutGlanceWindow();
        if (GetDlgItem(hwnd, glance::kYearWindowId)) glance::LayoutYearGlanceWindow();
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

// The calendar's classes, and the empty page the overviews show until they are built.
BOOL CalendarRegisterClasses(HINSTANCE instance)
{
    return RegisterEmptyViewClass(instance) && RegisterCalendarClasses(instance);
}
BOOL RegisterBookClasses(HINSTANCE instance)
{
    return RegisterEmptyViewClass(instance) && card::RegisterCardBookClasses(instance);
}
// The card server: its window class, what it needs of the frame, and its place on the session bus
// (a missing bus or a name held by another instance leaves only the in-process server).
BOOL RegisterDdeServerClass(HINSTANCE instance)
{
    exch::CardServerBook& book = exch::ServerBook();
    book.mergeIntoCardNote = [](card::OpenCardfileState& st, std::string_view entry, int n, std::int32_t date) {
        // A caller on the bus raises no box: a read-only card file or a note past its limit is
        // answered by naming the card, and the program's window stays free.
        struct QuietCardMessages {
            std::function<int(unsigned, const std::string&)> kept = std::exchange(
                card::Services().showMessage, [](unsigned, const std::string&) { return IDOK; });
            ~QuietCardMessages() { card::Services().showMessage = std::move(kept); }
        } quiet;
        return card::MergeIntoCardNote(st, entry, n, date);
    };
    book.isBusy = [] { HWND main = Frame().mainWindow; return main && !IsWindowEnabled(main); };
    book.showCardView = [] { if (HWND main = Frame().mainWindow) HandleViewCommand(main, kCardListView, 0); };
    book.postCommand = [](unsigned id) { if (HWND main = Frame().mainWindow) PostMessageA(main, WM_COMMAND, id, 0); };
    // What the card book now offers the imports: its repaint and the frame's message box.
    exch::CardBookServices& imports = exch::CardBook();
    imports.refreshCardBook = [] { card::RefreshCardBook(); };
    static constexpr auto kImportBox = [](const std::string& text, UINT icon) {
        MessageBoxA(Frame().mainWindow, text.c_str(), LoadText(RID_STRING(45), 47).c_str(), MB_OK | icon);
    };
    imports.showMessage = [](const std::string& text) { kImportBox(text, MB_ICONERROR); };
    imports.showNotice = [](const std::string& text) { kImportBox(text, MB_ICONINFORMATION); };
    imports.showReport = [](const std::string& text, bool skipped) {
        kImportBox(text, skipped ? MB_ICONERROR : MB_ICONINFORMATION);
    };
    // A calendar import met in the card book shows the calendar it goes into.
    exch::CalendarWindow().prepareImport = [] {
        if (HWND main = Frame().mainWindow; main && !IsAnyCalendarView()) HandleViewCommand(main, kDayView, 0);
        return !CalendarToImportInto().empty();
    };
    return exch::RegisterCardServerClass(instance);
}
// On the bus once the card file set is open, so that no caller meets a program still starting,
// and once the main window is on the screen, so that the user does not wait for the bus; a
// window that does not paint (started minimised) puts it off a second at most.
void StartCardServerOnBus()
{
    constexpr int kLatestMs = 1000;
    hv::CallAfterFirstPaint(Frame().mainWindow, [] { (void)exch::StartCardServerBus(); }, kLatestMs);
}

int CalendarCreateWindows(HINSTANCE instance, LPCSTR name)
{
    FrameState& f = Frame();
    if (CalendarWindowsWanted()) {
        StartCalendarServices();  // before any day is read
        RegisterCallsDayListToDoPanes();
        if (!f.calendarWindow && !CreateCalendarWindowsFor(f.mainWindow, instance, name ? name : "")) return 0;
        StartEntryDialogs();  // the calendar's path is known now: its pick-lists load
    }
    if (!f.calendarWindow) f.calendarWindow = CreateEmptyViewWindow(f.mainWindow, 300);
    if (!f.glanceWindow) f.glanceWindow = CreateEmptyViewWindow(f.mainWindow, 307);
    if (f.glanceWindow) glance::CreateGlanceWindow(f.glanceWindow, instance);
    // The year view's window is made when the year view first opens (ShowYearView): it holds
    // nothing but what it shows.
    if (!f.yearWindow) f.yearWindow = CreateEmptyViewWindow(f.mainWindow, 309);
    return f.calendarWindow && f.glanceWindow && f.yearWindow;
}

// Cards dragged onto the frame's icons: the icons lie in the current view's window.
static void InstallCardFrameDrops()
{
    card::FrameDropHooks& hooks = card::TheFrameDropHooks();
    hooks.hitTest = [](HWND from, POINT p) {
        HWND view = CurrentViewWindow();
        if (!view) return 0;
        MapWindowPoints(from, view, &p, 1);
        return PointOnPluginIcon(p.x, p.y) ? 1 : PointOnDropTarget(p.x, p.y) ? 2 : 0;
    };
    hooks.highlight = [](bool lit) {
        HWND view = CurrentViewWindow();
        if (!view) return;
        HDC dc = GetDC(view);
        if (lit) HighlightDropTarget(dc);
        else ClearDropTargetHighlight(dc);
        ReleaseDC(view, dc);
    };
}

// The card view: the card book inside the page that draws the organiser frame and view tabs.
HWND CreateCardBookWindow(HWND mainWindow)
{
    HWND page = CreateEmptyViewWindow(mainWindow, 302);
    if (!page) return nullptr;
    card::InstallCardMessageBoxes(mainWindow);  // only where the frame has not connected its own
    card::InstallCardfileFileBoxes(mainWindow);
    HWND book = card::CreateCardBook(page, Frame().instance);
    if (!book) {
        DestroyWindow(page);
        return nullptr;
    }
    EnsureBookFonts();
    card::SetCardBodyContextMenu([](HWND body, LPARAM point) { ShowContextMenu(point, body, 0); });
    card::SetCardBodyLinkOpener([](const std::string& word) { OpenUrlInText(word.c_str()); });
    card::SetCardZoomWanted([] { return IsCardAnimationOn(); });
    LoadCardBookLayout();
    CreateCompanionContainer(book, false);
    ShowSavedCompanionPane(book);
    InstallCardFrameDrops();
    ShowWindow(book, SW_SHOW);
    return page;
}
// The card book's divider and split as the window layout kept them, and back for saving.
void LoadCardBookLayout()
{
    card::SetCardBookIndexPercent(LayoutBlock().cardIndexShare);
    card::SetCardBookSplitPercent(LayoutBlock().cardPageShare);
}
void StoreCardBookLayout()
{
    if (!Frame().cardBook) return;
    SaveCardPaneKind();
    if (const int index = card::CardBookIndexPercent()) LayoutBlock().cardIndexShare = index;
    if (const int split = card::CardBookSplitPercent()) LayoutBlock().cardPageShare = split;
}
HWND CreateWorldClockHost(HWND mainWindow)
{
    if (!RegisterWorldClockClass(Frame().instance)) return nullptr;
    return CreateWindowExA(0, kWorldClockClass, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, mainWindow,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kWorldClockHostId)), Frame().instance, nullptr);
}

int LoadControlLibrary() { return Neighbours().loadControlLibrary() && Frame().syncHost ? 1 : 0; }

// The card file set's list is read so that the caption and the next save keep the user's set.
// Unsaved changes of an earlier run are offered back first; then the command line's cardfile,
// else the set's current one.
int ReopenCurrentCardfile()
{
    card::CardfileSet& set = card::TheCardfileSet();
    card::LoadCardfileSetList(set);
    if (!CardBookRuns()) return 1;
    const int ok = card::OpenCardfileSetAtStart(set, card::OpenCardfile(), Frame().commandLineCardfile);
    card::RefreshCardBook();
    return ok;
}

void InitOle() { exch::InitOle(GetInstallDir()); }
void ShutdownOle() { exch::ShutdownOle(); }
// No conversation with a browser is kept: addresses open through the desktop's handler, which
// tells no program its pages, so there is nothing to end.
void ShutdownBrowserDde() {}

int TranslateDayViewCommand(HWND, UINT command, LPARAM lp)
{
    return (HasCalendar() && TranslateDayCommand(command, lp)) || Neighbours().viewCommand(300, command, lp);
}
// The overviews' menu commands: their print layouts and the day commands go to the week and
// month page or the year view, the calendar's file and entry commands to the calendar window.
namespace {
int Service(const char* name, LPARAM arg, int answer);

HWND OverviewWindow(int view)
{
    return view == 309 ? glance::YearGlanceWindow() : glance::GlanceWindow();
}

// Go To Date: the chosen day becomes the calendar's, and the day view opens on it.
void GoToDateFromOverview()
{
    HWND calendar = Cal().window;
    const TimeValue date = RunGoToDateDialog(Frame().mainWindow, Cal().currentDate);
    if (!date) return;
    SendMessageA(calendar, CalMsgSetDate, 0, date);
    PostMessageA(calendar, CalMsgSaveReload, 0, date);
    PostMessageA(Frame().mainWindow, WM_COMMAND, 300, 0);
}

// The print layouts of the week (2020 one week, 2021 two weeks, 2022 six weeks) and month
// (2023) menus, and the generic print (2006) of each: the glance layout code, 0 for none.
int GlanceLayoutOf(int view, UINT command)
{
    switch (command) {
    case 2006: return view == 307 ? 14504 : 14505;
    case 2020: return view == 307 ? 14504 : 0;
    case 2021: return view == 307 ? 14506 : 0;
    case 2022: return view == 307 ? 14507 : 0;
    case 2023: return view == 308 ? 14505 : 0;
    default: return 0;
    }
}

int OverviewCommand(int view, UINT command, LPARAM lp)
{
    // A stand-in of the tests answers first.
    if (Neighbours().viewCommand(view, command, lp)) return 1;
    const bool glancePage = view == 307 || view == 308;
    HWND page = OverviewWindow(view);
    switch (command) {
    case 14504: case 14505: case 14506: case 14507:  // the glance page layouts
        if (!glancePage) return 0;
        glance::PrintGlanceLayout(Frame().mainWindow, static_cast<int>(command));
        return 1;
    case 2006: case 2020: case 2021: case 2022: case 2023:
        if (!glancePage || !GlanceLayoutOf(view, command)) return 0;
        if (page) SendMessageA(page, WM_COMMAND, 14503, GlanceLayoutOf(view, command));
        return 1;
    case 2024: case 2025: case 2026:  // the year view's three print styles
        if (view != 309) return 0;
        glance::RunYearStylePrint(Frame().mainWindow, command == 2024   ? glance::StyleIndex::YearGrid
                                                      : command == 2025 ? glance::StyleIndex::YearCalendars
                                                                        : glance::StyleIndex::YearSummary);
        return 1;
    case 2028: case 2029:  // ring-binder spreads, the calendar print command
        if (!glancePage) return 0;
        Service(command == 2028 ? "RunBinderPrint" : "RunCalendarPrint", 0, 0);
        return 1;
    case 2106:  // Go To > Today: the day view on today
        if (glance::GlanceWindow()) SendMessageA(glance::GlanceWindow(), WM_COMMAND, 14506, lp);
        return 1;
    case 2113:
        if (HasCalendar()) GoToDateFromOverview();
        return 1;
    case 2210:
        if (page) SendMessageA(page, WM_COMMAND, 14502, lp);
        return 1;
    case 2502:
        if (view != 308 || !HasCalendar()) return 0;
        return TranslateDayCommand(command, lp);
    case 2001: case 2002: case 2004: case 2005: case 2201: case 2202: case 2203: case 2207:
        return HasCalendar() ? TranslateDayCommand(command, lp) : 0;
    case 2206:
        if (!HasCalendar()) return 0;
        TranslateDayCommand(command, lp);
        if (view == 309 && page) InvalidateRect(page, nullptr, FALSE);
        return 1;
    default:
        if (command >= 40001 && command <= 40007 && glancePage && page) {
            SendMessageA(page, WM_COMMAND, command, lp);
            return 1;
        }
        return 0;
    }
}
}  // namespace
int TranslateWeekViewCommand(HWND, UINT command, LPARAM lp) { return OverviewCommand(307, command, lp); }
int TranslateMonthViewCommand(HWND, UINT command, LPARAM lp) { return OverviewCommand(308, command, lp); }
int TranslateYearViewCommand(HWND, UINT command, LPARAM lp) { return OverviewCommand(309, command, lp); }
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
int PrintCalendarView(HWND) { return Service("PrintCalendarView", 0, 0); }
int CardfileViewCommand(UINT command, LPARAM lp)
{
    if (Neighbours().viewCommand(302, command, lp)) return 1;  // a stand-in took it
    if (!CardBookRuns()) return 0;
    if (!card::CardFeatureCommand(Frame().mainWindow, command, lp) &&
        !card::CardBookCommand(Frame().mainWindow, command, lp))
        return 0;
    UpdateMainCaption();
    return 1;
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

HFONT CalendarBoldFont() { return CalendarFrameFont(); }
void UpdateCalendarMenu(HMENU menu) { UpdateCalendarMenuItems(menu); }
void DeleteCalendarGdiObjects() { DestroyCalendarGdiObjects(); }
void DeleteBookGdiObjects() { card::DeleteCardBookGdiObjects(); }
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
    zn::ClockFileResult read = zn::ReadClockFile(zn::ClockFilePath(), clocks);
    // No list yet, but a local city (the first-run wizard has just chosen it): the list is made
    // now as the world clock makes it on its first reading, with that city as its local clock,
    // so that the check does not report a city the user has just chosen as missing.
    if (read == zn::ClockFileResult::Missing && ZnGetLocalCity(nullptr)) {
        zn::ClockList first{};
        first[0] = zn::LocalCityClock();
        if (first[0].Used() && zn::WriteClockFile(zn::ClockFilePath(), first)) {
            clocks = first;
            read = zn::ClockFileResult::Ok;
        }
    }
    if (read != zn::ClockFileResult::Ok) return 0;
    for (const zn::Clock& c : clocks)
        if (c.Used() && c.home && c.extra == 0) {
            LocalClock() = c.ShownName();
            return 1;
        }
    return 0;
}
// With no clock marked local the calendar keeps the time library's local city, or the system's
// zone when no city of the database lies in it: the notice names what is used.
std::string LocalClockName()
{
    if (!LocalClock().empty()) return LocalClock();
    const std::string city = zn::LocalCityClock().ShownName();
    return city.empty() ? zn::ReadSystemZone().name : city;
}
void FillToolTipText(LPARAM request)
{
    const int view = CurrentViewId();
    HWND book = view == kNotepadView ? Frame().notesBook : Frame().cardBook;
    notes::FillToolTipText(request, view, (view == kNotepadView || view == kCardListView) && IsBookFullPageView(book));
}
// The toolbars' menu buttons are not left pressed while their menu is up (the menu runs inside the
// button's command and the button springs back), so no button is held for the menu's close.
LRESULT ReleaseMenuToolButton(HWND, WPARAM, LPARAM) { return 0; }
void DdeAnswerInitiate(WPARAM wParam, LPARAM lParam)
{
    exch::CardServerAnswerInitiate(Frame().mainWindow, reinterpret_cast<HWND>(wParam), lParam);
}
// No browser takes part in a window-message conversation here (see ShutdownBrowserDde).
void AnswerBrowserAck(HWND, WPARAM, LPARAM) {}
void DdeNotifyAdvises(WPARAM, LPARAM lParam)
{
    if (lParam) exch::CardServerNotify(*reinterpret_cast<const card::CardChangeNotice*>(lParam));
}
void DdeTerminateAll()
{
    exch::CardServerTerminateAll();
    exch::StopCardServerBus();
}
// The address to open: from the focused edit when its text holds one, else from the current
// card's body; its selection when there is one, else the word around the first address prefix.
int ExtractUrlAtCaret(char* out, int room)
{
    if (!out || room < 1) return 0;
    out[0] = '\0';
    auto read = [](HWND w, std::string& text, DWORD& start, DWORD& end) {
        const int length = GetWindowTextLengthA(w);
        text.assign(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
        GetWindowTextA(w, text.data(), static_cast<int>(text.size()));
        text.resize(std::strlen(text.c_str()));
        start = end = 0;
        SendMessageA(w, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    };
    auto isEdit = [](HWND w) {
        char name[64] = {};
        GetClassNameA(w, name, sizeof name);
        return strcasecmp(name, WC_EDIT) == 0 || strncasecmp(name, "RichEdit", 8) == 0;
    };
    std::string text;
    DWORD start = 0, end = 0;
    HWND focus = GetFocus();
    if (focus && isEdit(focus)) read(focus, text, start, end);
    if (!focus || !isEdit(focus) || exch::FirstUrlPrefixPos(text).at == std::string_view::npos) {
        text.clear();
        start = end = 0;
        if (HWND body = CardBodyEdit()) read(body, text, start, end);
    }
    const std::string url = exch::ExtractUrlFromText(text, start, end);
    const size_t n = std::min(url.size(), static_cast<size_t>(room - 1));
    std::memcpy(out, url.data(), n);
    out[n] = '\0';
    return static_cast<int>(n);
}

int CalMessageBox(UINT textId, const char* insert, UINT style) { return ::CalMessageBox(nullptr, textId, insert, style); }
int SaveCalendarFile() { return HasCalendar() ? ::SaveCalendarFile(Cal().window) : 0; }

void InitIndexTabLetters() { card::InitIndexLetters(); }
// The card book's split between index and page is read before a relayout and set back after it;
// the notes book lays itself out from the shares it keeps, so a relayout leaves them as they were.
int GetBookSplitPercent(HWND book) { return book && book == Frame().cardBook ? card::CardBookSplitPercent() : 0; }
void SetBookSplitPercent(HWND book, int percent)
{
    if (book && book == Frame().cardBook) card::SetCardBookSplitPercent(percent);
}
void RedrawCurrentCard() { card::RedrawCurrentCard(); }
void LayoutGlanceWindow() { glance::LayoutGlanceWindow(); }

namespace {
// A service of a missing subsystem: `answer` is what it does without its subsystem.
int Service(const char* name, LPARAM arg, int answer) { return Neighbours().serviceCall(name, arg, answer); }

LPARAM ArgOf(HWND window) { return reinterpret_cast<LPARAM>(window); }
}  // namespace

// The day views are the calendar window's; the overviews take the calendar's current date (or the
// date given) and its view mode, with the header metrics set as the calendar sets them.
void ShowDayView(const RECT& area, TimeValue date)
{
    if (!HasCalendar()) Service("ShowDayView", date, 0);
    EnterViewWindow(Frame().calendarWindow, area);
    if (HasCalendar()) EnterDayView(area, date);
}
void ShowWeekView(const RECT& area, TimeValue date)
{
    Service("ShowWeekView", date, 0);
    SetPaneHeaderMetrics();
    glance::SetGlanceView(14502, date);
    EnterViewWindow(Frame().glanceWindow, area);
    glance::LayoutGlanceWindow();
}
void ShowMonthView(const RECT& area, TimeValue date)
{
    Service("ShowMonthView", date, 0);
    SetPaneHeaderMetrics();
    glance::SetGlanceView(14503, date);
    EnterViewWindow(Frame().glanceWindow, area);
    glance::LayoutGlanceWindow();
}
void ShowYearView(const RECT& area, TimeValue date)
{
    Service("ShowYearView", date, 0);
    SetPaneHeaderMetrics();
    if (Frame().yearWindow) glance::CreateYearGlanceWindow(Frame().yearWindow, Frame().instance);
    glance::SetYearGlanceDate(date);
    EnterViewWindow(Frame().yearWindow, area);
    glance::LayoutYearGlanceWindow();
}
void LeaveDayView()
{
    if (HasCalendar()) LeaveDayViewNow();
    else ShowWindow(Frame().calendarWindow, SW_HIDE);
}
void LeaveGlanceView()
{
    ShowWindow(Frame().glanceWindow, SW_HIDE);
    LeaveOverviewNow();
}
void LeaveYearView()
{
    ShowWindow(Frame().yearWindow, SW_HIDE);
    LeaveOverviewNow();
}
TimeValue PanesDate() { return HasCalendar() ? Cal().loadedDate : Service("PanesDate", 0, 0); }
void SendDateRefresh(TimeValue date)
{
    if (HasCalendar()) SendDateRefreshTo(Frame().calendarWindow, date);
    else Service("SendDateRefresh", date, 0);
}

// The card's label column width; without a card book the stored one stays.
int CardBookListValue() { return Service("CardBookListValue", 0, Frame().cardBook ? card::CardBookLabelWidth() : -1); }
void SaveFontsFile() { Service("SaveFontsFile", 0, card::SaveFontsFile()); }
// The exit step is named without any work of its own: the card file's working file needs nothing
// here, and DeleteWorkingFiles removes it after the card files were saved or declined.
void TouchWorkingFile(const std::string&) { Service("TouchWorkingFile", 0, 0); }

// The card file's state decides (a refusal beeps); a stand-in subsystem may still answer.
int CardCommandAllowed(UINT command)
{
    // A command the table does not name is allowed without gathering the facts: asking the
    // desktop's clipboard for its formats costs more than many commands themselves.
    int allowed = 1;
    if (card::IsCardCommandGated(command)) {
        const CardCommandState s = Neighbours().getCardCommandState();
        card::CardCommandState state;
        state.hasName = s.named;
        state.hasFieldNames = s.fieldNames;
        state.hasCards = s.holdsCards;
        state.modified = s.modified;
        state.clipboardText = s.clipboardText;
        state.selection = s.selection;
        state.printer = s.printer;
        state.findActive = Neighbours().searchActive();
        allowed = card::CardCommandAllowedIn(state, command) ? 1 : 0;
    }
    const int answer = Service("CardCommandAllowed", command, allowed);
    if (!answer) MessageBeep(0);
    return answer;
}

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

int SwitchToCardfile(int index)
{
    const int answer = Service("SwitchToCardfile", index, CardBookRuns() ? card::SwitchCardfileTab(index) : 0);
    if (answer) UpdateMainCaption();
    return answer;
}
int UndoCardAction() { return Service("UndoCardAction", 0, CardBookRuns() ? card::UndoCardCommand() : 0); }
// The card views' clipboard commands work on the focused control of the card book.
static bool InCardBookView() { return CardBookRuns() && IsCardfileView(CurrentViewId()); }
int CutOrCopyCommand(UINT command)
{
    return Service("CutOrCopyCommand", command, InCardBookView() ? card::CardBookCommand(Frame().mainWindow, command, 0) : 0);
}
int PasteCommand()
{
    return Service("PasteCommand", 0, InCardBookView() ? card::CardBookCommand(Frame().mainWindow, 204, 0) : 0);
}
int FontCommand(UINT command) { return Service("FontCommand", command, 0); }
void RefreshCardfileTabs(int current)
{
    if (CardBookRuns()) card::RefreshCardfileTabs(current);
    Service("RefreshCardfileTabs", current, 0);
}
void InvalidateBookListArea(HWND book)
{
    if (CardBookRuns() && book && book == Frame().cardBook) card::RefreshCardBook();
    Service("InvalidateBookListArea", ArgOf(book), 0);
}
HWND CardBodyEdit()
{
    if (HWND standIn = Neighbours().windowOf("CardBodyEdit", nullptr)) return standIn;
    return card::CardBookBodyEdit();
}
HWND QuickIndexEdit()
{
    if (HWND standIn = Neighbours().windowOf("QuickIndexEdit", nullptr)) return standIn;
    return card::CardBookLookupEdit();
}
// The card book shows the calendar's panes beside the card, not a note edit of its own: only a
// stand-in of the tests answers here.
HWND CompanionNoteEdit() { return Neighbours().windowOf("CompanionNoteEdit", nullptr); }

int EnvelopeLayoutElementCount() { return Service("EnvelopeLayoutElementCount", 0, 0); }
int CopyCardAddress() { return Service("CopyCardAddress", 0, 0); }
int EditCardEnvelopeLayout(HWND window) { return Service("EditCardEnvelopeLayout", ArgOf(window), 0); }

// The card book's full page is its own; the notebook's comes with the notebook.
static bool IsCardBook(HWND book) { return CardBookRuns() && book && book == Frame().cardBook; }
static bool IsNotesBook(HWND book) { return book && book == Frame().notesBook && notes::NotesToolbar(); }
int IsBookFullPageView(HWND book)
{
    const bool full = IsCardBook(book) ? card::CardBookFullPage() : IsNotesBook(book) && notes::IsNotesFullPage();
    return Service("IsBookFullPageView", ArgOf(book), full ? 1 : 0);
}
int ToggleBookFullPage(HWND book)
{
    int toggled = 0;
    if (IsCardBook(book)) {
        card::SetCardBookFullPage(!card::CardBookFullPage());
        toggled = 1;
    } else if (IsNotesBook(book)) {
        notes::SetNotesFullPage(!notes::IsNotesFullPage());
        toggled = 1;
    }
    return Service("ToggleBookFullPage", ArgOf(book), toggled);
}
int ToggleBookToolbar(HWND book)
{
    int toggled = 0;
    if (IsCardBook(book)) {
        card::ShowCardBookToolbar(!card::CardBookToolbarShown());
        toggled = 1;
    } else if (IsNotesBook(book)) {
        notes::ShowNotesToolbar(!notes::IsNotesToolbarShown());
        toggled = 1;
    }
    return Service("ToggleBookToolbar", ArgOf(book), toggled);
}
HWND BookToolbar(HWND book)
{
    if (HWND standIn = Neighbours().windowOf("BookToolbar", book)) return standIn;
    return IsCardBook(book) ? card::CardBookToolbar() : IsNotesBook(book) ? notes::NotesToolbar() : nullptr;
}
HWND NotesLookUpEdit()
{
    if (HWND standIn = Neighbours().windowOf("NotesLookUpEdit", nullptr)) return standIn;
    return notes::NoteLookForEdit();
}
HWND FloatingNotepadWindow()
{
    if (HWND standIn = Neighbours().windowOf("FloatingNotepad", nullptr)) return standIn;
    return notes::FloatingNotepadWindow();
}
int ShowNoteFontsDialog(HWND mainWindow) { return Service("ShowNoteFontsDialog", ArgOf(mainWindow), 1); }
int RunRegisteredProgram(const char* text) { return Service("RunRegisteredProgram", reinterpret_cast<LPARAM>(text), 0); }
int NewNoteFromTemplate(int ask) { return Service("NewNoteFromTemplate", ask, 0); }

int CheckCalendarFile(HWND owner)
{
    return HasCalendar() ? CheckCalendarFileDialog(owner) : Service("CheckCalendarFile", ArgOf(owner), 0);
}
HWND CalendarToolbar() { return HasCalendar() ? Cal().toolbar : Neighbours().windowOf("CalendarToolbar", nullptr); }
int CalendarToolbarShown()
{
    return HasCalendar() ? (CalLayout().toolbarShown ? 1 : 0) : Service("CalendarToolbarShown", 0, 0);
}
void ShowCalendarToolbar(int show)
{
    if (HasCalendar()) ShowCalendarToolbarFlag(show != 0);
    else Service("ShowCalendarToolbar", show, 0);
}
HWND CalendarPane(const char* pane)
{
    if (!HasCalendar()) return Neighbours().windowOf(pane, nullptr);
    const std::string name = pane ? pane : "";
    return name == "Schedule" ? CalendarPaneOf(13001) : name == "Calls" ? CalendarPaneOf(13002)
         : name == "DayList"  ? CalendarPaneOf(13003) : nullptr;
}
int PaneGetValue(HWND pane, int selector)
{
    if (!HasCalendar()) return Service("PaneGetValue", selector, 0xFFFF);
    return static_cast<int>(::PaneGetValue(pane, selector));
}
// The calendar keeps no pending-edit mark: each pane commits its own editor on the save command
// (13054) that follows this step.
void ClearPendingEditMark() { Service("ClearPendingEditMark", 0, 0); }
std::string CalendarDataPath() { return CalendarPath(); }
LONG CalendarCurrentDate()
{
    return HasCalendar() ? Cal().currentDate : Service("CalendarCurrentDate", 0, CurrentTimeValue(nullptr));
}
// The calendar keeps its dates as time values only; after the world clock's box its time-change
// handling reads the panes' day again for the date it holds, so no broken-down copy is kept here.
void RefreshCalendarDateFields() { Service("RefreshCalendarDateFields", 0, 0); }
int NewCallForDate(HWND, LONG date) { return Service("NewCallForDate", date, 0); }
int NewEventSheet(LONG date)
{
    // A recorder standing in for the calendar answers first; otherwise the sheet opens.
    constexpr int kNotAnswered = -0x7fff;
    const int answer = Service("NewEventSheet", date, kNotAnswered);
    return answer != kNotAnswered ? answer : panes_ui::NewEventSheet(Frame().mainWindow, date);
}
int NewDayListItemForDate(int, HWND, LONG date) { return Service("NewDayListItemForDate", date, 0); }
// A new entry's maker shows it itself: the call and day-list writers read their pane's day again
// and repaint it, the event sheet reloads the schedule, and the command repaints the overview.
void RefreshForNewEntry(int kind, LONG) { Service("RefreshForNewEntry", kind, 0); }

int ShowCalendarPreferences(HWND mainWindow) { return Service("ShowCalendarPreferences", ArgOf(mainWindow), 0); }

// The browser is the desktop's: the address given, or the one at the caret, handed on as every
// link of the program is (only addresses that are safe to open).
int OpenUrlInBrowser(const char* url) { return OpenUrlInText(url); }

void ShowHomeCityTime() { ZnCommand721(); }
void ShowTimeZones() { ZnCommand743(); }
void ShowWorldClockBox() { ZnCommand6049(); }

// The day views' preferences are the calendar's, the week and month views' and the year view's
// their own pages; a stand-in of the tests answers first.
int RunCalendarPreferences(HWND owner, int view)
{
    if (view == 307 || view == 308) {
        // A stand-in of the tests answers first; without one the glance pages run.
        const int standIn = Service("RunCalendarPreferences", view, -1);
        return standIn >= 0 ? standIn : glance::RunGlancePreferences(owner, view);
    }
    if (view == 309) {
        const int standIn = Service("RunCalendarPreferences", view, -1);
        return standIn >= 0 ? standIn : glance::RunYearPreferences(owner);
    }
    if (!HasCalendar() || (view != kDayView && view != kDaySubview)) return Service("RunCalendarPreferences", view, 0);
    return ::RunCalendarPreferences(owner);
}
int ChooseSetupFonts(HWND owner) { return Service("ChooseSetupFonts", ArgOf(owner), 0); }

int RunLaunchBarSetup() { return Service("RunLaunchBarSetup", 0, 0); }

}  // namespace frame
