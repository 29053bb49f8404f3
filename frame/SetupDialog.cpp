// The Application Setup dialog (template 1028, command 704): the options of the set-up word, the
// start view and folder, the calendar preferences menu button, and what the frame redraws after.
#include "frame/SetupFlags.h"

#include <cctype>
#include <string>

#include "frame/FolderChoice.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "frame/OrganiserFrame.h"
#include "frame/SetupDialog.h"
#include "frame/shared/ui/SolidLine.h"

#include "frame/StartupSteps.h"
#include "frame/Views.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace frame {
namespace {

constexpr int kPasswordButton = 180;

constexpr UINT kHelpTopic = 704;
// Bits gathered while the dialog is open: 1 when the week preferences changed, 2 for the month, 4
// for OK. OK hands them to EndDialog as the result; Cancel and close report 0 instead.
int g_resultFlags = 0;
HMENU g_prefsMenu = nullptr;

// Clearing the handle lets this run twice: EndSetupDialog calls it, and WM_DESTROY calls it again
// for the same dialog.
void DestroyCalendarPrefsMenu()
{
    if (g_prefsMenu) DestroyMenu(g_prefsMenu);
    g_prefsMenu = nullptr;
}

void EndSetupDialog(HWND dlg, int result)
{
    DestroyCalendarPrefsMenu();
    EndDialog(dlg, result);
}

// The week and month overviews are laid out again after the dialog only when their
// preferences really changed.
void RunCalendarPrefsCommand(HWND dlg, UINT command)
{
    // The menu's command ids are the view ids themselves, so one value names the window to have
    // ready, selects the preferences and decides the result bit.
    EnsureViewWindows(Frame().mainWindow, static_cast<int>(command));
    if (!RunCalendarPreferences(dlg, static_cast<int>(command))) return;
    if (command == kWeekView) g_resultFlags |= 1;
    if (command == kMonthView) g_resultFlags |= 2;
}

}  // namespace

HMENU CreateCalendarPrefsMenu()
{
    if (g_prefsMenu) return g_prefsMenu;
    g_prefsMenu = CreatePopupMenu();
    if (!g_prefsMenu) return nullptr;
    const struct { UINT command; UINT text; } items[] = {{kDayView, 1570}, {kWeekView, 1571}, {kMonthView, 1572}, {kYearView, 1573}};
    for (const auto& item : items)
        AppendMenuA(g_prefsMenu, MF_STRING, item.command, LoadText(item.text, 100).c_str());
    return g_prefsMenu;
}

// TrackPopupMenu is called without TPM_RETURNCMD, so the choice arrives at the dialog as a
// WM_COMMAND carrying a view id, which the dialog procedure passes to RunCalendarPrefsCommand.
void ShowCalendarPrefsMenu(HWND dlg)
{
    HWND button = GetDlgItem(dlg, kCalendarPrefsButton);
    if (!g_prefsMenu || !button) {
        MessageBeep(0);
        return;
    }
    RECT rc;
    // The button's rectangle, the cursor and the menu position are all in screen coordinates, so
    // nothing is converted. A button from x 100 to 180 puts a keyboard-opened menu at x 140.
    GetWindowRect(button, &rc);
    POINT at{};
    GetCursorPos(&at);
    // Opened with the keyboard, the cursor may be anywhere: the menu then opens on the button.
    if (!PtInRect(&rc, at)) at = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    TrackPopupMenu(g_prefsMenu, TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, dlg, nullptr);
}

std::string CalendarPrefsLabel()
{
    std::string text = LoadText(RID_STRING(1580), 100);
    if (text.empty()) return text;
    // Starts at 1 to leave the first letter as it is: "DAY" would become "&Day", with D as the
    // mnemonic. The cast to unsigned char is needed because tolower is undefined for negative
    // values.
    for (size_t i = 1; i < text.size(); ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return "&" + text;
}

// Draws two triangles of five rows each at the right end of the rectangle. Each row is two pixels
// narrower and starts one further right, so the widths run 9, 7, 5, 3, 1 and the tips stay
// centred.
void DrawUpDownArrows(HDC dc, const RECT& inner)
{
    const COLORREF navy = RGB(0, 0, 128);
    const int centre = (inner.top + inner.bottom) / 2;
    const int left = inner.right - 12;
    for (int row = 0; row < 5; ++row) {
        const int width = 9 - 2 * row;
        const int x = left + row;
        // The wide rows lie one empty row apart around the centre: up above it, down below it.
        DrawSolidLine(dc, navy, x, centre - 1 - row, x + width, centre - 1 - row);
        DrawSolidLine(dc, navy, x, centre + 1 + row, x + width, centre + 1 + row);
    }
}

// Paints the owner-drawn button in layers: face, black frame, bevel, focus frame, label, arrows,
// focus rectangle. The order matters, since later layers cover parts of earlier ones.
void DrawCalendarPrefsButton(const DRAWITEMSTRUCT& item)
{
    if (!(item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT | ODA_FOCUS))) return;
    HDC dc = item.hDC;
    RECT rc = item.rcItem;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const bool pressed = item.itemState & ODS_SELECTED;
    const bool focused = item.itemState & ODS_FOCUS;
    // Every action repaints the whole face. DrawFocusRect works by XOR, so drawing it over an
    // older focus rectangle would erase it instead of showing it.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FrameRect(dc, &rc, black);
    // Putting the four corner pixels back to the face colour makes the black frame look rounded.
    for (POINT p : {POINT{rc.left, rc.top}, POINT{rc.right - 1, rc.top}, POINT{rc.left, rc.bottom - 1},
                    POINT{rc.right - 1, rc.bottom - 1}})
        SetPixel(dc, p.x, p.y, face);
    // Swapping the two colours while the button is pressed turns the raised bevel into a sunken
    // one.
    const COLORREF light = GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
    const COLORREF dark = GetSysColor(pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
    // Two nested one-pixel rings just inside the black frame. The dark lines come second and so
    // win where they meet the light ones.
    for (int i = 1; i <= 2; ++i) {
        DrawSolidLine(dc, light, rc.left + i, rc.bottom - 1 - i, rc.left + i, rc.top + i);
        DrawSolidLine(dc, light, rc.left + i, rc.top + i, rc.right - i, rc.top + i);
        DrawSolidLine(dc, dark, rc.right - 1 - i, rc.top + i, rc.right - 1 - i, rc.bottom - i);
        DrawSolidLine(dc, dark, rc.left + i, rc.bottom - 1 - i, rc.right - i, rc.bottom - 1 - i);
    }
    RECT inner = rc;
    // 3 is the one-pixel frame plus the two bevel rings.
    InflateRect(&inner, -3, -3);
    // With the focus the frame becomes two pixels thick; the second one covers the outer bevel
    // ring, so it has to follow the bevel.
    if (focused) {
        RECT second = rc;
        InflateRect(&second, -1, -1);
        FrameRect(dc, &second, black);
    }
    RECT label = inner;
    // Keeps the text clear of the arrows, which begin 12 pixels from the inner right edge; 3 more
    // separate the two.
    label.right -= 15;
    // The label in the dialog's own font, as the other buttons have it.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const std::string text = CalendarPrefsLabel();
    DrawTextA(dc, text.c_str(), -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
    DrawUpDownArrows(dc, inner);
    if (focused) {
        RECT focus = inner;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

// Starts from the typed folder, or from the stored or default one when the edit is empty. An empty
// answer leaves the edit alone, and a chosen folder is only stored when OK saves the dialog.
void BrowseStartFolder(HWND dlg)
{
    char typed[261] = {};
    GetDlgItemTextA(dlg, 185, typed, sizeof typed);
    const std::string initial = typed[0] ? std::string(typed) : SetStartFolder();
    const std::string folder = ChooseFolder(dlg, initial, LoadText(RID_STRING(1568), 261));
    if (!folder.empty()) SetDlgItemTextA(dlg, 185, folder.c_str());
}

// After OK the current view's window paints again (invalidated without erasing): the main
// window for the synchronisation view, whose page is its child; with its children for that
// view and for the day views, whose panes are the calendar window's children.
void RedrawViewAfterSetup()
{
    if (!IsSwitchableView(CurrentViewId())) return;
    const UINT children = IsCalendarView() || IsSyncView() ? RDW_ALLCHILDREN : 0;
    if (HWND window = CurrentViewWindow()) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | children);
}

INT_PTR CALLBACK ApplicationSetupDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // The global outlives the dialog, so bits from an earlier run must be cleared here.
        g_resultFlags = 0;
        // The position in the list is what StartViewFromIndex and StartViewIndex translate, so the
        // strings have to be added in the order of kStartViews.
        for (UINT id = 1580; id <= 1586; ++id)
            SendDlgItemMessageA(dlg, 149, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LoadText(id, 48).c_str()));
        CreateCalendarPrefsMenu();
        LoadApplicationSetup(dlg);
        return TRUE;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
        if (!item || item->CtlID != kCalendarPrefsButton) return FALSE;
        DrawCalendarPrefsButton(*item);
        return TRUE;
    }
    case WM_ENTERIDLE:
        // F1 on the preferences menu's items is the main window's menu help.
        PostMessageA(Frame().mainWindow, WM_ENTERIDLE, wp, lp);
        return TRUE;
    case WM_COMMAND:
        if (DialogHelpCommand(wp, kHelpTopic)) return TRUE;
        switch (LOWORD(wp)) {
        case 148:
            // With box 148 checked the list is not needed: a save without a dialog then stores the
            // current view as the start view.
            EnableWindow(GetDlgItem(dlg, 149), IsDlgButtonChecked(dlg, 148) != BST_CHECKED);
            return TRUE;
        case kCalendarPrefsButton:
            EnsureViewWindows(Frame().mainWindow, kDayView);
            ShowCalendarPrefsMenu(dlg);
            return TRUE;
        case kDayView: case kWeekView: case kMonthView: case kYearView:
            RunCalendarPrefsCommand(dlg, LOWORD(wp));
            return TRUE;
        case kFontsButton:
            EnsureViewWindows(Frame().mainWindow, kNotepadView);
            EnsureViewWindows(Frame().mainWindow, kCardListView);
            ChooseSetupFonts(dlg);
            return TRUE;
        case kBrowseButton:
            BrowseStartFolder(dlg);
            return TRUE;
        case kPasswordButton:
            SetStartupPasswordDialog(dlg);
            return TRUE;
        case IDOK:
            SaveApplicationSetup(dlg);
            // Bit 4 keeps the result nonzero even when no preferences changed, because
            // RunApplicationSetup takes 0 as cancelled.
            g_resultFlags |= 4;
            EndSetupDialog(dlg, g_resultFlags);
            // EndDialog only marks the dialog to close once this procedure returns, so these calls
            // still run. They follow the save so that repainting finds the new flags.
            RebuildFrameBrush();
            RedrawViewAfterSetup();
            return TRUE;
        case IDCANCEL:
            EndSetupDialog(dlg, 0);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        EndSetupDialog(dlg, 0);
        return TRUE;
    // Frees the menu also when the window is destroyed without passing through EndSetupDialog.
    case WM_DESTROY:
        DestroyCalendarPrefsMenu();
        return FALSE;
    default:
        return FALSE;
    }
}

// Runs the dialog modally, then refreshes only what the result bits, the current view and a
// changed frame style call for. Returns 0 when cancelled, otherwise the bits.
int RunApplicationSetup()
{
    FrameState& f = Frame();
    // Taken before the dialog runs, because OK rewrites the flags that GetFrameStyle reads.
    const FrameStyle before = GetFrameStyle();
    const INT_PTR result = RunModalDialog(f.resources, MAKEINTRESOURCEA(RID_DIALOG(1028)), f.mainWindow,
                                          ApplicationSetupDlgProc);
    if (result == 0) return 0;
    HWND view = CurrentViewWindow();
    // The clock may have changed between digital and analog.
    if (view) {
        const RECT* buttons = FrameButtonRects();
        for (int i = 0; i < 2; ++i)
            if (!IsRectEmpty(&buttons[i])) InvalidateRect(view, &buttons[i], FALSE);
    }
    if (f.currentView == kCardListView) RedrawCurrentCard();
    // A bit counts only while its own view is in front: result 5 (1 and 4) lays out the week view
    // again but not the month view.
    if (((result & 1) && IsWeekView()) || ((result & 2) && IsMonthView())) {
        LayoutGlanceWindow();
        if (f.glanceWindow) RedrawWindow(f.glanceWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    if (GetFrameStyle() != before) {
        RECT rc;
        GetClientRect(f.mainWindow, &rc);
        // A client rectangle starts at 0,0, so right and bottom are its width and height. The size
        // itself has not changed; WM_SIZE is sent to make the windows arrange themselves for the
        // new style.
        const LPARAM size = MAKELPARAM(rc.right, rc.bottom);
        for (HWND w : {f.cardBook, f.notesBook, f.worldClockHost})
            if (w) SendMessageA(w, WM_SIZE, SIZE_RESTORED, size);
        // At most one calendar window is resized, the one belonging to the current view; outside
        // the calendar views there is none.
        HWND calendarFamily = IsWeekView() || IsMonthView() ? f.glanceWindow
                              : IsYearView()                ? f.yearWindow
                              : IsCalendarView()            ? f.calendarWindow
                                                            : nullptr;
        if (calendarFamily) SendMessageA(calendarFamily, WM_SIZE, SIZE_RESTORED, size);
        RedrawViewAfterSetup();
    }
    return static_cast<int>(result);
}

}  // namespace frame
