/*
 * Turns command and control numbers into topic numbers, topics into a page and its address, and
 * hands the address to the desktop's browser. Requests for a topic go through ShowHelpContext,
 * which maps the number once more, switches help mode off and checks that the page exists. Help
 * mode, the F1 latch and the highlighted menu item are shared static state: TrackMenuSelection
 * records the item, and HandleF1State uses it when F1 comes up again. HelpForCommand takes over a
 * command only while help mode is on.
 */
#include "frame/Help.h"

#include "frame/DesktopOpener.h"

#include <QUrl>

#include <initializer_list>
#include <utility>

#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Menus.h"
#include "frame/MessageBoxes.h"
#include "frame/Views.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

// The largest UINT, which a topic of -1 becomes; it marks both no topic and no highlighted item.
constexpr UINT kNone = static_cast<UINT>(-1);

int g_helpMode = 0;
// Set while F1 is seen down, so that the release acts once however often the key repeats.
bool g_f1Latch = false;
UINT g_menuHelpItem = kNone;
HCURSOR g_helpCursor = nullptr;

// Both ends of a range count, so a pair such as {2113, 2113} matches a single number.
bool In(UINT n, std::initializer_list<std::pair<UINT, UINT>> ranges)
{
    for (const auto& [lo, hi] : ranges)
        if (n >= lo && n <= hi) return true;
    return false;
}

void SetHelpCursor(bool help)
{
    FrameState& f = Frame();
    if (help && !g_helpCursor) {
        g_helpCursor = f.resources ? LoadCursorA(f.resources, MAKEINTRESOURCEA(RID_CURSOR(100))) : nullptr;
        if (!g_helpCursor) g_helpCursor = LoadCursorA(nullptr, IDC_ARROW);
    }
    SetCursor(help ? g_helpCursor : LoadCursorA(nullptr, IDC_ARROW));
}

int ShowContents()
{
    g_helpMode = 0;
    return ShowHelpContext(0);
}

}  // namespace

std::string HelpTopicPath(UINT topic)
{
    const std::string folder = GetInstallDir() + "help/";
    const std::string page = folder + "topic-" + std::to_string(topic) + ".html";
    if (topic != 0 && sys::FileExists(page)) return page;
    return folder + "index.html";
}

std::string HelpTopicUrl(UINT topic)
{
    const std::string path = HelpTopicPath(topic);
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    // A topic without a page of its own keeps its number in the address: 200 then gives
    // index.html#topic-200.
    if (topic != 0 && path.ends_with("index.html")) url.setFragment("topic-" + QString::number(topic));
    return url.toString().toStdString();
}

// Several command numbers can share a topic: 201, 2102 and 4101 all give 201. A number not listed
// is its own topic, which also lets kNone through unchanged to ShowHelpContext.
UINT CommandHelpContext(UINT n)
{
    switch (n) {
    case 112: return 9999;
    case 113: return 10000;
    case 200: case 2101: case 4100: return 200;
    case 201: case 2102: case 4101: return 201;
    case 202: case 2103: case 4102: return 202;
    case 204: case 2104: case 4103: return 204;
    case 732: return 10017;
    case 801: case 805: case 812: return 26015;
    default: return n;
    }
}

UINT CalendarHelpContext(UINT c)
{
    if (In(c, {{2001, 2008}, {2020, 2028}, {2105, 2111}, {2113, 2113}, {2201, 2203}, {2205, 2210},
               {2503, 2504}, {2506, 2509}}))
        return c;
    // Command 2029 has a topic for each of three cases, so its answer changes with the view in
    // front.
    switch (c) {
    case 2029: return IsWeekView() ? 2030 : IsMonthView() ? 2031 : 2029;
    case 2101: return 200;
    case 2102: return 201;
    case 2103: return 202;
    case 2104: return 204;
    case 2502: return 10005;
    case 2528: return 10012;
    case 2529: return 10013;
    case 2530: return 10015;
    case 2531: return 10018;
    case 2532: return 2532;
    default: return 0;
    }
}

UINT NotepadHelpContext(UINT c)
{
    if (In(c, {{4000, 4001}, {4003, 4005}, {4050, 4052}, {4104, 4106}, {4108, 4119}, {4121, 4121},
               {4123, 4124}, {4127, 4127}, {4129, 4129}}))
        return c;
    switch (c) {
    case 4002: return 4116;
    case 4100: return 200;
    case 4101: return 201;
    case 4102: return 202;
    case 4103: return 204;
    case 26055: return 4008;
    default: return 0;
    }
}

int ShowHelpPage(const std::string& path, const std::string& url)
{
    if (!DesktopShowsWebPages() || !OpenWithDesktop(url)) {
        // Nothing shows the page: the user is told where it is, to open it some other way.
        ShowMessageFromTable(RID_STRING(1622), path.c_str(), MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

int ShowHelpContext(UINT topic)
{
    const UINT n = CommandHelpContext(topic);
    // Help mode ends before the checks, so kNone or a missing page leaves it too.
    g_helpMode = 0;
    if (n == kNone) return 0;
    const std::string path = HelpTopicPath(n);
    if (!sys::FileExists(path)) {
        ShowMessageFromTable(RID_STRING(1616), path.c_str(), MB_ICONERROR);
        return 0;
    }
    return ShowHelpPage(path, HelpTopicUrl(n));
}

int IsHelpMode() { return g_helpMode; }

int KeepHelpCursor(LPARAM hitTestAndMessage)
{
    // Without this the next mouse move would put the window class's arrow back.
    if (!g_helpMode || LOWORD(hitTestAndMessage) != HTCLIENT) return 0;
    SetHelpCursor(true);
    return 1;
}

void ToggleHelpMode()
{
    g_helpMode = g_helpMode ? 0 : 1;
    SetHelpCursor(g_helpMode != 0);
}

// The first branch that matches sets the topic: 116 gives 114, and 2102 gets 201 from
// CalendarHelpContext. The result is 1 even when no page opens, so the caller still takes the
// command as handled.
int HelpForCommand(UINT c)
{
    if (!g_helpMode) return 0;
    UINT topic = c;
    if (In(c, {{100, 105}, {107, 113}, {120, 120}, {150, 150}, {152, 152}, {200, 202}, {204, 204}, {300, 300},
               {302, 303}, {306, 309}, {312, 312}, {320, 320}, {322, 322}, {330, 332}, {337, 337}, {401, 402},
               {404, 408}, {412, 413}, {415, 415}, {419, 419}, {501, 502}, {504, 506}, {508, 509}, {602, 604},
               {611, 613}, {701, 704}, {999, 999}, {1002, 1002}, {5000, 5001}, {6060, 6060}})) {
        topic = c;
    } else if (In(c, {{114, 117}})) {
        topic = 114;
    } else if (c == 336) {
        topic = 331;
    } else if (c == 403) {
        topic = IsCardListView() ? 403 : 2524;
    } else if (c == 26005) {
        topic = IsCardListView() ? 26005 : IsNotepadView() ? 28005 : 27005;
    } else if (c == 601 || c == 908) {
        // Only 601 shows a page; 908 just leaves help mode.
        if (c == 601) ShowHelpContext(2270);
        g_helpMode = 0;
        SetHelpCursor(false);
        return 1;
    } else if (c == 900) {
        ToggleHelpMode();
        return 1;
    } else if (UINT cal = CalendarHelpContext(c)) {
        // The calendar's table is asked before the notepad's; a zero from both keeps the command's
        // own number as the topic.
        topic = cal;
    } else if (UINT note = NotepadHelpContext(c)) {
        topic = note;
    }
    ShowHelpContext(topic);
    return 1;
}

int ShowHelpIfHelpMode(UINT topic)
{
    if (!g_helpMode) return 0;
    ShowHelpContext(topic);
    return 1;
}

UINT ChildWindowHelpId(HWND window)
{
    if (!window) return 0;
    switch (GetDlgCtrlID(window)) {
    case 1902: return 1902;  // the card body
    case 1905: return 1905;  // the quick index
    default: return 0;
    }
}

int HelpMenuCommand(UINT command, LPARAM lParam)
{
    switch (command) {
    case 801:
        return ShowContents();
    case 806:
        // Help for the current place; the floating notepad window is not part of this build.
        if (IsSyncView()) return 1;
        return ShowContents();
    case 888:
        return ShowHelpContext(static_cast<UINT>(lParam));
    case 900:
        ToggleHelpMode();
        return 1;
    default:
        return 0;
    }
}

void CommonDialogHelp(UINT topic)
{
    if (In(topic, {{100, 100}, {102, 102}, {105, 105}, {419, 419}, {732, 732}, {2270, 2270}, {4400, 4400},
                   {8005, 8014}, {8055, 8055}, {8070, 8071}}))
        ShowHelpContext(topic);
}

int DialogHelpCommand(WPARAM wParam, UINT topic)
{
    if (LOWORD(wParam) != kDialogHelpButton) return 0;
    ShowHelpContext(topic);
    return 1;
}

// Acts on the release of F1, not on the press. Shift held at that moment cancels the help but
// still clears the latch.
void HandleF1State(HWND window, int kind, bool f1Down, bool shiftDown)
{
    if (f1Down) {
        g_f1Latch = true;
        return;
    }
    if (!g_f1Latch) return;
    g_f1Latch = false;
    if (shiftDown) return;
    if (kind == 0) {
        // The dialog's help button does the showing; a common dialog has its own button.
        g_helpMode = 1;
        if (!CommonDialogFlag()) {
            // SendMessageA returns after the dialog has handled the button, so help mode is on for
            // just that handling.
            SendMessageA(window, WM_COMMAND, kDialogHelpButton, 0);
        } else {
            // The window may be a child of the common dialog, so its parent is tried when it is no
            // dialog itself.
            HWND target = IsDialogWindow(window) ? window : GetParent(window);
            if (IsDialogWindow(target)) SendMessageA(target, WM_COMMAND, kCommonDialogHelpButton, 0);
        }
        g_helpMode = 0;
    } else if (kind == 2) {
        if (g_menuHelpItem != kNone && !g_helpMode) {
            // HelpForCommand does nothing outside help mode, so the mode is switched on first;
            // showing the page switches it off again.
            g_helpMode = 1;
            HelpForCommand(g_menuHelpItem);
        }
    }
}

void HandleF1Release(HWND window, int kind)
{
    HandleF1State(window, kind, (GetKeyState(VK_F1) & 0x8000) != 0, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
}

void TrackMenuSelection(HWND window, WPARAM flagsAndItem, HMENU menu)
{
    ShowMenuHelp(window, flagsAndItem, menu);
    const UINT item = LOWORD(flagsAndItem);
    const UINT flags = HIWORD(flagsAndItem);
    // 0xFFFF has the MF_POPUP bit set too, so without this return a closing menu would be read as
    // a pop-up.
    if (flags == 0xFFFF && !menu) return;  // the menu closed
    if (flags & MF_POPUP) g_menuHelpItem = HighlightedPopupHelpId() ? HighlightedPopupHelpId() : kNone;
    else if (flags & MF_SEPARATOR) g_menuHelpItem = kNone;
    else if (item == 801 || item == 805) g_menuHelpItem = item;
    else if (flags & MF_SYSMENU) g_menuHelpItem = item == 2500 ? 2500 : kNone;
    else if (item != 0) g_menuHelpItem = item;
}

// Gives -1 when no item applies.
int MenuHelpItem() { return static_cast<int>(g_menuHelpItem); }


void ResetHelpState()
{
    g_helpMode = 0;
    g_f1Latch = false;
    g_menuHelpItem = kNone;
    // The cached cursor may come from the resource library, so it is dropped and loaded again on
    // next use.
    g_helpCursor = nullptr;
}

}  // namespace frame
