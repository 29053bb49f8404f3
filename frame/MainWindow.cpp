#include "frame/MainWindow.h"
#include "frame/SyncHandOff.h"
#include "frame/WorldClockHost.h"

#include "frame/AppPalette.h"
#include "frame/SplashBox.h"
#include "frame/ChildProcesses.h"
#include "frame/ClockFace.h"
#include "frame/CommandRouting.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MainWindowClose.h"
#include "frame/Menus.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/PrinterFlag.h"
#include "frame/TabStrip.h"
#include "frame/Views.h"
#include "frame/WinMain.h"
#include "print/PrintJob.h"
#include "cardfile/WorkingFile.h"
#include "cardfile/ui/CardBook.h"
#include "frame/SyncHost.h"
#include "frame/shared/ui/SolidLine.h"
#include "frame/NotesViewHost.h"
#include "frame/shared/DateHelpers.h"
#include "platform/maker/IntlLibrary.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/ui/DateControls.h"
#include "platform/win/CommCtrl.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "store/StoreFlush.h"

namespace frame {
namespace {

constexpr int kStatusHeight = 23;
constexpr UINT kCardChangedMessage = 5914;

void MoveView(HWND w, const RECT& area, bool repaint)
{
    if (w) MoveWindow(w, area.left, area.top, area.right - area.left, area.bottom - area.top, repaint);
}

}  // namespace

void GetViewAreaInsets(int* left, int* top, int* width, int* height)
{
    const struct { Bar bar; int thickness; } bars[] = {{kBarLaunch, 40}, {kBar321, 30}};
    for (const auto& b : bars) {
        const BYTE flags = BarFlags(b.bar);
        if (flags & kBarHidden) continue;
        if (flags & 0x1) *left += b.thickness;
        else if (flags & 0x4) *top += b.thickness;
        if (flags & (0x1 | 0x2)) *width -= b.thickness;
        else if (flags & (0x4 | 0x8)) *height -= b.thickness;
    }
    if (!(BarFlags(kBarStatus) & kBarHidden)) *height -= kStatusHeight;
}

void GetViewAreaRect(RECT* out)
{
    RECT rc{};
    if (Frame().mainWindow) GetClientRect(Frame().mainWindow, &rc);
    int left = 0, top = 0, width = rc.right, height = rc.bottom;
    GetViewAreaInsets(&left, &top, &width, &height);
    *out = RECT{left, top, left + width, top + height};
}

void LayoutMainWindow(HWND, int width, int height, int sizeFlag)
{
    FrameState& f = Frame();
    // The world clock covers the whole client area (its view hides the bars).
    if (f.worldClockHost) MoveWindow(f.worldClockHost, 0, 0, width, height, FALSE);
    int left = 0, top = 0, w = width, h = height;
    GetViewAreaInsets(&left, &top, &w, &h);
    const RECT area{left, top, left + w, top + h};
    // Only the current calendar view's window is moved, and only while it is on the screen: the
    // first view, entered before the window is shown, gets the area from its entry.
    if (IsAnyCalendarView()) {
        HWND view = CurrentViewWindow();
        if (view && IsWindowVisible(view)) MoveView(view, area, true);
    }
    if (f.syncHost) MoveView(f.syncHost, area, false);
    // The books: told their new size, or moved; only the current one repaints.
    for (const int view : {kCardListView, kNotepadView}) {
        const HWND book = ViewWindow(view);
        if (!book) continue;
        const bool current = f.currentView == view;
        if (sizeFlag) {
            SendMessageA(book, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w, h));
            if (current) {
                InvalidateRect(book, nullptr, TRUE);
                UpdateWindow(book);
            }
        } else {
            MoveView(book, area, current);
        }
    }
    if (f.statusBar) MoveWindow(f.statusBar, 0, height - kStatusHeight, width, kStatusHeight, IsStatusBarShown());
}

namespace {

void Refresh(HWND w)
{
    if (!w) return;
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
}

// The current view paints again with the new settings; false when no view is current yet.
// The books' pages draw themselves: only the frame's clock (and the notepad's page header)
// paint again.
bool RepaintCurrentView()
{
    FrameState& f = Frame();
    const int view = f.currentView;
    if (!IsSwitchableView(view)) {
        RedrawClockFace();
        return false;
    }
    switch (view) {
    case kNotepadView:
        RedrawClockFace();
        RepaintPageHeader(f.notesBook);
        break;
    case kCardListView:
        RedrawClockFace();
        break;
    case kSyncView:
        if (f.syncHost) SendMessageA(f.syncHost, WM_WININICHANGE, 0, 0);
        Refresh(f.mainWindow);
        break;
    default:
        Refresh(ViewWindow(view));
        break;
    }
    return true;
}

// A new scroll-bar width changes the books' inner layout: both are laid out again (made first
// when they were never opened), keeping the split between index and page the user chose.
void RelayoutForScrollBarWidth()
{
    FrameState& f = Frame();
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    if (width == f.scrollBarWidth) return;
    EnsureViewWindows(f.mainWindow, kCardListView);
    EnsureViewWindows(f.mainWindow, kNotepadView);
    const int cardSplit = GetBookSplitPercent(f.cardBook);
    const int notesSplit = GetBookSplitPercent(f.notesBook);
    f.scrollBarWidth = width;
    RECT rc;
    GetClientRect(f.mainWindow, &rc);
    LayoutMainWindow(f.mainWindow, rc.right, rc.bottom, 1);
    SetBookSplitPercent(f.cardBook, cardSplit);
    SetBookSplitPercent(f.notesBook, notesSplit);
    Refresh(f.mainWindow);
}

}  // namespace

void OnSettingChange()
{
    FrameState& f = Frame();
    DateControlsSettingsChanged();
    IntlSettingsChanged();
    f.printer = ReadPrinterFlag();
    if (!f.mainWindow) return;
    EnableFilePrintItems(f.printer);
    if (RepaintCurrentView()) RelayoutForScrollBarWidth();
}

void DeleteTemporaryFiles()
{
    // The untitled card file's working file: whatever it held was saved or declined at the close.
    if (Neighbours().cardBookOwnsWorkingFiles()) {
        const std::string working = card::WorkingFilePath("");
        if (!working.empty() && card::FileOnSearchPath(working)) sys::DeleteFilePath(working);
    }
    // The open notes' working files: the close asked whether to keep them. Those of any other set
    // may hold the unsaved notes of a run that was killed, and so may those of a damaged set opened
    // read-only; they stay for the next open.
    CloseNotesFiles();
}

// A maximise or restore closes the quick index's open list, which would stay where the window was.
void CloseQuickIndexList()
{
    HWND combo = card::CardBookLookupCombo();
    if (combo && IsWindow(combo) && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// The synchronisation toolbar's background is the frame's colour, under the application palette.
LRESULT EraseSyncToolbar(const NMCUSTOMDRAW& draw)
{
    HPALETTE old = AppPalette() ? SelectPalette(draw.hdc, AppPalette(), TRUE) : nullptr;
    if (old) RealizePalette(draw.hdc);
    FillRect(draw.hdc, &draw.rc, FrameBrush());
    if (old) SelectPalette(draw.hdc, old, TRUE);
    return CDRF_SKIPDEFAULT;
}

void ShortenMinimizedCaption(HWND window)
{
    char text[260] = {};
    GetWindowTextA(window, text, sizeof text);
    std::string caption = text;
    const size_t dash = caption.find('-');
    if (dash == std::string::npos) return;
    size_t rest = dash + 1;
    while (rest < caption.size() && caption[rest] == ' ') ++rest;
    if (rest < caption.size() && caption[rest] == '(') return;
    caption = caption.substr(0, rest) + sys::FileNamePart(caption.substr(rest));
    SetWindowTextA(window, caption.c_str());
}

LRESULT CALLBACK CardfileWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FrameState& f = Frame();
    if (message != 0 && f.helpMessage && message == f.helpMessage) {
        CommonDialogHelp(static_cast<UINT>(wParam));  // a common dialog's help button
        return 0;
    }
    if (message != 0 && f.syncMessage && message == f.syncMessage) return SyncPermissionStep(wParam);
    switch (message) {
    case WM_CREATE:
        OnSettingChange();
        f.mainWindow = window;
        DateOrderSettings();
        UpdateMainCaption();
        IntlSettingsChanged();
        InitClockTime();
        IntlWriteIntSetting(f.resources, 35, 29258, 50);
        f.localCityNotice = ReadClockList() != 1;
        AppPalette();
        return 0;
    case WM_DESTROY:
        DeleteAppPalette();
        for (HFONT* font : {&f.textFont, &f.controlFont, &f.tabFont}) {
            if (*font) DeleteObject(*font);
            *font = nullptr;
        }
        DeleteBookGdiObjects();
        DeleteCalendarGdiObjects();
        print::ReleaseSharedPrinterInfoDC();
        DdeTerminateAll();
        DeleteTemporaryFiles();
        PostQuitMessage(0);
        return 0;
    case WM_SIZE: {
        if (wParam == SIZE_MINIMIZED) {
            CloseSplashBox();
            const LRESULT r = DefWindowProcA(window, message, wParam, lParam);
            ShortenMinimizedCaption(window);
            return r;
        }
        UpdateMainCaption();
        LayoutMainWindow(window, LOWORD(lParam), HIWORD(lParam), 0);
        return 0;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) f.rememberedFocus = GetFocus();
        break;
    case WM_SETFOCUS:
        if (f.rememberedFocus && IsWindow(f.rememberedFocus) && f.rememberedFocus != window) {
            SetFocus(f.rememberedFocus);
            f.rememberedFocus = nullptr;
        } else if (HWND w = CurrentViewWindow(); w && w != window) {
            SetFocus(w);
        }
        return 0;
    case WM_PAINT: {
        CloseSplashBox();  // the window is there to look at
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (f.worldClockHost && f.currentView == kWorldClockView && !IsIconic(window)) ShowWindow(f.worldClockHost, SW_SHOW);
        if (f.currentView == kCardListView && f.cardBook) {
            ShowWindow(f.cardBook, SW_SHOW);
            UpdateWindow(f.cardBook);
        } else if (f.currentView == kSyncView || !CurrentViewWindow() || CurrentViewWindow() == window) {
            // The synchronisation view (and the moment before the first view) is the main
            // window's own page.
            HPALETTE old = AppPalette() ? SelectPalette(dc, AppPalette(), TRUE) : nullptr;
            RECT area;
            GetViewAreaRect(&area);
            DrawOrganiserFrame(dc, area, f.currentView == kSyncView ? 1 : 0);
            if (old) SelectPalette(dc, old, TRUE);
        }
        if (f.statusBar) {
            ShowWindow(f.statusBar, IsStatusBarShown() ? SW_SHOW : SW_HIDE);
            UpdateWindow(f.statusBar);
        }
        if (f.currentView != kSyncView) {
            // The client area's outline, sunken: shadow on the left and top, highlight on the right
            // and bottom.
            RECT client;
            GetClientRect(window, &client);
            DrawFrameEdges(dc, client, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE:
        if (HalvernWindowMessage(28, 0, 0)) return 0;
        MainWindowClose(window, 16);
        return 0;
    case WM_QUERYENDSESSION:
        if (!MainWindowClose(window, 17)) return 0;
        break;
    case WM_ERASEBKGND: case 1256: case 1257: case 1259: case 1269: case 1271: case 1285: case 5912:
        return 0;
    case WM_RENDERFORMAT: case WM_RENDERALLFORMATS: case WM_DESTROYCLIPBOARD:
        // The calendar's private clipboard format is rendered by the calendar window.
        if (f.calendarWindow) SendMessageA(f.calendarWindow, message, wParam, lParam);
        return 0;
    case WM_ACTIVATEAPP:
        f.appActive = wParam != 0;
        if (wParam) {
            RECT client;
            GetClientRect(window, &client);
            if (!IsRectEmpty(&client)) CloseSplashBox();
        }
        if (!wParam) {
            f.rememberedFocus = GetFocus();
            f.palettePending = true;
        }
        break;
    case WM_QUERYNEWPALETTE: {
        if (f.paletteReleased) break;
        HWND target = CurrentViewWindow() ? CurrentViewWindow() : window;
        return static_cast<LRESULT>(RealizeAppPaletteInto(target, f.appActive, &f.palettePending));
    }
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) == window) return 0;
        if (f.controlLibraryLoaded) HalvernWindowMessage(35, 0, 0);
        else RealizeAppPaletteAfterChange(CurrentViewWindow() ? CurrentViewWindow() : window);
        return 0;
    case WM_GETMINMAXINFO:
        if (!IsIconic(window)) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (info->ptMinTrackSize.x < 640) info->ptMinTrackSize.x = 640;
            if (info->ptMinTrackSize.y < 430) info->ptMinTrackSize.y = 430;
        }
        return 0;
    case WM_NOTIFY: {
        // Tool-tip texts come from the notes toolbar; the synchronisation toolbar is erased in the
        // frame's colour; other notices need nothing of the frame.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header) return 0;
        if (header->code == TTN_NEEDTEXTA) FillToolTipText(lParam);
        if (header->code == NM_CUSTOMDRAW && header->hwndFrom && header->hwndFrom == SyncToolbar()) {
            const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lParam);
            if (draw->dwDrawStage == CDDS_PREERASE) return EraseSyncToolbar(*draw);
        }
        return 0;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MAXIMIZE || (wParam & 0xFFF0) == SC_RESTORE) CloseQuickIndexList();
        break;
    case WM_COMMAND:
        RouteCommand(window, wParam, lParam);
        return 0;
    case WM_EXITMENULOOP:
        return ReleaseMenuToolButton(window, wParam, lParam);
    case WM_DDE_INITIATE:
        DdeAnswerInitiate(wParam, lParam);
        return 0;
    case WM_DDE_ACK:
        AnswerBrowserAck(window, wParam, lParam);
        return 0;
    case kCardChangedMessage:
        DdeNotifyAdvises(wParam, lParam);
        return 0;
    case WM_TIMER:
        EndStartUpMemory();
        ReapFinishedChildren();
        // Unsaved calendar changes reach the disk within a second, even when nothing follows them.
        (void)store::FlushDueStoreJournals();
        WorldClockTick(wParam, lParam);
        return TickViewClock(window, wParam);
    case WM_TIMECHANGE:
        if (f.calendarWindow) SendMessageA(f.calendarWindow, WM_TIMECHANGE, wParam, lParam);
        if (HWND overview = IsWeekView() || IsMonthView() ? f.glanceWindow : IsYearView() ? f.yearWindow : nullptr) {
            InvalidateRect(overview, nullptr, TRUE);
            UpdateWindow(overview);
        }
        RedrawClockFace();
        return 0;
    case WM_INITMENU:
        UpdateMainMenu();
        return 1;
    case WM_INITMENUPOPUP:
        return UpdateContextPopup(window, reinterpret_cast<HMENU>(wParam), lParam);
    case WM_MENUSELECT:
        TrackMenuSelection(window, wParam, reinterpret_cast<HMENU>(lParam));
        return 0;
    case WM_SETTINGCHANGE:
        OnSettingChange();
        RelayoutCallPane();
        RelayoutDayListPane();
        RelayoutNotesPageEditors();
        return 0;
    case WM_ENTERIDLE:
        HandleF1Release(reinterpret_cast<HWND>(lParam), static_cast<int>(wParam));
        return 0;
    case WM_SETCURSOR:
        if (KeepHelpCursor(lParam)) return TRUE;
        break;
    case WM_MOUSEMOVE:
        if (FrameMouseMessage(window, message, lParam)) return 0;
        break;
    case WM_LBUTTONUP:
        if (FrameMouseMessage(window, message, lParam)) return 0;
        if (PluginIconClick(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))})) return 0;
        break;
    case WM_LBUTTONDOWN:
        if (FrameMouseMessage(window, message, lParam)) return 0;
        if (ViewTabsClick(window, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))) return 0;
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace frame
