#include "frame/Menus.h"

#include <map>
#include <vector>

#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/StatusBar.h"
#include "frame/Views.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

struct HelpTable {
  std::vector<UINT> topLevel;
  std::map<std::pair<int, int>, UINT> nested;
};

HelpTable g_helpTable;
UINT g_popupHelpId = 0;

void Grey(HMENU menu, UINT item, bool grey)
{
    EnableMenuItem(menu, item, MF_BYCOMMAND | (grey ? (MF_DISABLED | MF_GRAYED) : MF_ENABLED));
}

HMENU MainMenu() { return Frame().mainWindow ? GetMenu(Frame().mainWindow) : nullptr; }

void SetViewRadioMarks(HMENU menu)
{
    const int v = CurrentViewId();
    int mark = 0;
    if (IsAnyCalendarView()) mark = 300;
    else if (v == 302) mark = 302;
    else if (v == 303) mark = 303;
    else if (v == 301) mark = 301;
    for (UINT id = 300; id <= 304; ++id) CheckMenuItem(menu, id, MF_BYCOMMAND | (id == static_cast<UINT>(mark) ? MF_CHECKED : MF_UNCHECKED));
    if (IsAnyCalendarView()) {
        const UINT sub = IsCalendarView() ? 306 : static_cast<UINT>(v);
        for (UINT id = 306; id <= 309; ++id) CheckMenuItem(menu, id, MF_BYCOMMAND | (id == sub ? MF_CHECKED : MF_UNCHECKED));
    }
}

void UpdateCardMenu(HMENU menu)
{
    const NeighbourServices& n = Neighbours();
    const bool readOnly = n.cardfileReadOnly();
    const bool named = !n.cardfilePath().empty();
    Grey(menu, 104, readOnly || !named);
    Grey(menu, 105, !named);
    Grey(menu, 100, !named || readOnly);
    Grey(menu, 402, readOnly);
    // Without the card book there are no cards, field names or selection.
    for (UINT id : {403u, 404u, 405u, 406u, 407u, 408u, 412u, 501u, 502u, 504u, 509u, 201u, 202u, 204u, 200u})
        Grey(menu, id, true);
    Grey(menu, 112, true);
    Grey(menu, 113, true);
}

}  // namespace

int ViewMenuId(int view)
{
    switch (view) {
    case 302: case 311: return 2;
    case 300: case 306: return 3;
    case 307: return 11;
    case 308: return 12;
    case 309: return 13;
    case 301: return 10;
    case 303: return 6;
    case 304: return 9;
    default: return 0;
    }
}

void SetViewMenu(int view)
{
    FrameState& f = Frame();
    const int id = ViewMenuId(view);
    if (!id || !f.mainWindow) return;
    HMENU menu = LoadMenuA(f.resources, MAKEINTRESOURCEA(id));
    if (!menu) return;  // a missing menu bar leaves the previous one in place
    HMENU old = GetMenu(f.mainWindow);
    SetMenu(f.mainWindow, menu);
    if (old) DestroyMenu(old);
    CheckMenuItem(menu, 321, MF_BYCOMMAND | ((BarFlags(kBar321) & kBarHidden) ? MF_UNCHECKED : MF_CHECKED));
    CheckMenuItem(menu, 322, MF_BYCOMMAND | ((BarFlags(kBarStatus) & kBarHidden) ? MF_UNCHECKED : MF_CHECKED));
    if (IsAnyCalendarView() || view == 302) EnableFilePrintItems(f.printer);
    SetCompanionMenuText(menu);
    SetViewRadioMarks(menu);
    DrawMenuBar(f.mainWindow);
}

void UpdateMainMenu()
{
    HMENU menu = MainMenu();
    if (!menu) return;
    Grey(menu, 111, !Frame().printer);
    if (IsCardfileView(CurrentViewId())) UpdateCardMenu(menu);
    if (IsAnyCalendarView()) Grey(menu, 403, true);
    SetViewRadioMarks(menu);
    CheckMenuItem(menu, 322, MF_BYCOMMAND | ((BarFlags(kBarStatus) & kBarHidden) ? MF_UNCHECKED : MF_CHECKED));
    DrawMenuBar(Frame().mainWindow);
}

int UpdateContextPopup(HWND, HMENU, LPARAM) { return 0; }

void EnableFilePrintItems(bool enable)
{
    HMENU bar = MainMenu();
    HMENU file = bar ? GetSubMenu(bar, 0) : nullptr;
    if (!file) return;
    const UINT state = MF_BYCOMMAND | (enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED));
    if (IsCardfileView(CurrentViewId())) EnableMenuItem(file, 110, state);
    else if (IsAnyCalendarView()) EnableMenuItem(file, 2027, state);
}

void SetCompanionMenuText(HMENU menu)
{
    const std::string className = LoadText(RID_STRING(1611), 48);
    const bool running = FindWindowA(className.c_str(), nullptr) != nullptr;
    const std::string text = LoadText(running ? RID_STRING(901) : RID_STRING(902), 128);
    if (!text.empty()) ModifyMenuA(menu, 702, MF_BYCOMMAND | MF_STRING, 702, text.c_str());
}

std::string ShortenPathForCaption(const std::string& path, size_t maximum, int mode, bool readOnly)
{
    std::string out;
    if (path.size() < maximum) {
        out = path;
    } else {
        const std::string name = sys::FileNamePart(path);
        const std::string ellipsis = LoadText(RID_STRING(50084), 16);
        // The first folder of the path stands where a drive would.
        const size_t firstSep = path.find('/', 1);
        const std::string drive = firstSep == std::string::npos ? std::string() : path.substr(0, firstSep);
        if (drive.size() + 11 < maximum) {
            out = drive + "/.../";
            const size_t left = maximum - out.size();
            out += name.size() < left ? name : name.substr(0, left > 4 ? left - 4 : 0) + ellipsis;
        } else {
            out = name.size() < maximum ? name : name.substr(0, maximum - 4) + ellipsis;
        }
    }
    if (readOnly && (mode > 0 || mode == -1)) {
        const std::string mark = LoadText(RID_STRING(1636), 64);
        if (mark.size() < maximum) {
            if (out.size() + mark.size() >= maximum) out.resize(maximum - 1 - mark.size());
            out += mark;
        }
    }
    return out;
}

std::string BuildMainCaption()
{
    const int v = CurrentViewId();
    const std::string app = LoadText(RID_STRING(45), 64);
    if (v == 304) return app + " - Synchronization";
    std::string doc;
    const NeighbourServices& n = Neighbours();
    if (IsCardfileView(v)) {
        const std::string path = n.cardfilePath();
        doc = path.empty() ? LoadText(RID_STRING(17), 64) : ShortenPathForCaption(path, 64, 1, n.cardfileReadOnly());
    } else if (IsAnyCalendarView() || v == 312) {
        const std::string name = n.calendarDocName();
        doc = name.empty() ? LoadText(RID_STRING(17), 64) : ShortenPathForCaption(name, 64, 0, false);
    } else if (v == 303) {
        doc = LoadText(RID_STRING(17), 64);  // no notes file is open
    } else if (v == 301) {
        doc = LoadText(RID_STRING(3206), 51);
    }
    return app + " - " + doc;
}

void UpdateMainCaption()
{
    FrameState& f = Frame();
    if (!f.mainWindow) return;
    const std::string caption = BuildMainCaption();
    SetWindowTextA(f.mainWindow, caption.c_str());
    if (f.statusBar) SendMessageA(f.statusBar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
}

void SetMenuHelpTable()
{
    HelpTable t;
    const int v = CurrentViewId();
    if (v == 302) {
        t.topLevel = {26000, 26001, 26002, 26003, 26005, 26015};
    } else if (IsAnyCalendarView()) {
        t.topLevel = {26006, 26007, 26002, 26008, 26005, 26015};
    } else if (v == 303) {
        t.topLevel = {26012, 26013, 26002, 26014, 26040, 26005, 26015};
    } else if (v == 304) {
        t.topLevel = {26090, 26002, 26015};
    } else if (v == 301) {
        t.topLevel = {26042, 26002, 26075, 26015};
    }
    g_helpTable = t;
}

UINT HighlightedPopupHelpId() { return g_popupHelpId; }

int ShowMenuHelp(HWND window, WPARAM flagsAndItem, HMENU menu)
{
    FrameState& f = Frame();
    const UINT item = LOWORD(flagsAndItem);
    const UINT flags = HIWORD(flagsAndItem);
    if (flags == 0xFFFF && !menu) {  // the menu closed
        if (f.statusBar) {
            SendMessageA(f.statusBar, kStatusDefaultText, 0, 0);
            const std::string caption = BuildMainCaption();
            SendMessageA(f.statusBar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
        }
        return 0;
    }
    if ((flags & MF_SYSMENU) || window != f.mainWindow || (flags & MF_SEPARATOR)) return 0;
    std::string text;
    if (flags & MF_POPUP) {
        g_popupHelpId = 0;
        HMENU bar = GetMenu(window);
        if (menu == bar && item < g_helpTable.topLevel.size()) g_popupHelpId = g_helpTable.topLevel[item];
        text = g_popupHelpId ? LoadText(g_popupHelpId, 128) : " ";
    } else {
        text = LoadText(item + kMenuHelpOffset, 128);
        if (text.empty()) {
            char own[128] = {};
            GetMenuStringA(menu, item, own, sizeof own, MF_BYCOMMAND);
            text = own;
        }
    }
    if (f.statusBar) SendMessageA(f.statusBar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return 0;
}

}  // namespace frame
