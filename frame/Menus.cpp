/*
 * Gives the main window the menu bar of the current view and keeps its ticks, greyed items,
 * caption and status-bar help in step with the frame's state. SetViewMenu loads a fresh bar when a
 * view is entered, and UpdateMainMenu then refreshes that same bar in place. Both work from the
 * current view, so the frame must have switched views before they run. SetMenuHelpTable fills a
 * shared table of pop-up positions, which ShowMenuHelp searches as the user moves through the
 * menus. Positions fit one view's bar only, so bar and table have to change together.
 */
#include "frame/Menus.h"
#include "frame/SyncHost.h"

#include "frame/NotesViewHost.h"
#include "frame/WorldClockHost.h"

#include <map>
#include <vector>

#include "cardfile/ui/CardBook.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MenuEnabling.h"
#include "frame/NeighbourServices.h"
#include "frame/PendingCommands.h"
#include "frame/StatusBar.h"
#include "frame/Views.h"
#include "frame/shared/TextParse.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

// Help string ids for pop-ups, which have no command id to look up. The first list is indexed by
// place in the bar; the map's key is the top-level place and then the place inside that pop-up,
// both counted from 0.
struct HelpTable {
  std::vector<UINT> topLevel;
  std::map<std::pair<int, int>, UINT> nested;
};

HelpTable g_helpTable;
UINT g_popupHelpId = 0;

// An id the menu does not hold is simply not found and nothing changes, so callers can pass ids
// that some bars lack.
void Grey(HMENU menu, UINT item, bool grey)
{
    EnableMenuItem(menu, item, MF_BYCOMMAND | (grey ? (MF_DISABLED | MF_GRAYED) : MF_ENABLED));
}

HMENU MainMenu() { return Frame().mainWindow ? GetMenu(Frame().mainWindow) : nullptr; }

// Ticks one view item among 300 to 304, and for calendar views a second one among 306 to 309. A
// view without a case, such as 304, leaves the mark at 0 and so clears the whole first group.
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
        // The first tick stays on 300 for the whole calendar family; this one tells its members
        // apart. With view 308 as an overview, 300 and 308 end up ticked.
        const UINT sub = IsCalendarView() ? 306 : static_cast<UINT>(v);
        for (UINT id = 306; id <= 309; ++id) CheckMenuItem(menu, id, MF_BYCOMMAND | (id == sub ? MF_CHECKED : MF_UNCHECKED));
    }
    if (v == 302) CheckMenuRadioItem(menu, 331, 332, card::CardBookFullPage() ? 332 : 331, MF_BYCOMMAND);
}

// The bar items are ticked while their bar is shown. The world clock hides every bar while its
// flags are kept aside, so there the items are unticked, and greyed: no bar can be shown in it.
void MarkBarItems(HMENU menu)
{
    const FrameState& f = Frame();
    for (const auto& [item, bar] : {std::pair{321u, kBar321}, std::pair{322u, kBarStatus}}) {
        CheckMenuItem(menu, item, MF_BYCOMMAND | ((f.bars[bar] & kBarHidden) ? MF_UNCHECKED : MF_CHECKED));
        // Greys without a matching enable: the items become usable again with the next bar
        // SetViewMenu loads from the resources.
        if (f.barsKeptAside) Grey(menu, item, true);
    }
}

// At most n bytes of the text, never ending inside a character.
std::string CutToBytes(const std::string& text, size_t n)
{
    if (text.size() <= n) return text;
    // The extra byte is room for the terminator. The final length comes from the returned end, not
    // from n, because the copy may stop early to keep a character whole.
    std::string out(n + 1, '\0');
    const char* end = CopyBytesDbcsSafe(out.data(), text.c_str(), static_cast<int>(n));
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

// The help text of the pop-up at `position` of `parent`: a pop-up of the bar by its place, a
// nested one by its place inside the top-level pop-up that holds it. 0 when the table has none.
UINT PopupHelpId(HMENU bar, HMENU parent, int position)
{
    if (!bar || !parent) return 0;
    if (parent == bar)
        return position >= 0 && static_cast<size_t>(position) < g_helpTable.topLevel.size()
                   ? g_helpTable.topLevel[static_cast<size_t>(position)] : 0;
    // Finds which top-level pop-up the parent is. A pop-up nested more deeply, or one of the
    // context menu bar, matches none and gets 0.
    for (int top = 0; top < static_cast<int>(g_helpTable.topLevel.size()); ++top) {
        if (GetSubMenu(bar, top) != parent) continue;
        // In view 302, position 5 of the second pop-up gives the key {1, 5} and so help text
        // 26017.
        const auto found = g_helpTable.nested.find({top, position});
        return found == g_helpTable.nested.end() ? 0 : found->second;
    }
    return 0;
}

}  // namespace

// Views that share a bar, such as 300 and 306, still get a newly loaded copy on each switch.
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

// Does nothing for a view without a bar. The marks set below follow the frame's current view
// rather than the argument, so the two must agree by now.
void SetViewMenu(int view)
{
    FrameState& f = Frame();
    const int id = ViewMenuId(view);
    if (!id || !f.mainWindow) return;
    HMENU menu = LoadMenuA(f.resources, MAKEINTRESOURCEA(id));
    if (!menu) return;  // a missing menu bar leaves the previous one in place
    HMENU old = GetMenu(f.mainWindow);
    SetMenu(f.mainWindow, menu);
    // SetMenu only detaches the old bar, so it must be destroyed here or its handle leaks. This
    // comes after the swap, while no window uses it.
    if (old) DestroyMenu(old);
    MarkBarItems(menu);
    // Looks the bar up through the main window, so it has to follow SetMenu or it would change the
    // old bar.
    if (IsAnyCalendarView()) EnableFilePrintItems(f.printer);
    ListInstalledConverters(menu);
    SetCompanionMenuText(menu);
    SetViewRadioMarks(menu);
    if (view == kNotepadView) {
        BuildRecentNotesMenu(menu);
        CheckNoteViewMenu(menu);
    }
    // The library fills in its conduits and clients.
    if (view == kSyncView && f.syncHost) {
        ControlLibraryCallback(0, 0, 0);
        ControlLibraryCallback(4, 0, 0);
    }
    // Comes after the steps that set item states, so that none of them undoes its greying.
    GreyPendingCommands(menu);
    DrawMenuBar(f.mainWindow);
}

void UpdateMainMenu()
{
    // In help mode a menu choice shows help, so the items stay as they are.
    if (IsHelpMode()) return;
    HMENU menu = MainMenu();
    if (!menu) return;
    const int v = CurrentViewId();
    // Without a printer, item 111 is greyed in whatever view is up.
    Grey(menu, 111, !Frame().printer);
    if (IsCardfileView(v)) {
        UpdateCardMenu(menu);
    } else if (IsAnyCalendarView()) {
        UpdateCalendarMenu(menu);
        UpdateAddCardItem(menu);
    } else if (IsNotepadView()) {
        UpdateNotepadMenu(menu);
        CheckNoteViewMenu(menu);
    } else if (IsWorldClockView()) {
        UpdateWorldClockMenu(menu);
    } else if (IsSyncView()) {
        UpdateSyncMenu(menu);
    }
    SetViewRadioMarks(menu);
    MarkBarItems(menu);
    // Runs after the view's own updater, so this test has the last word on 611 whichever branch
    // was taken.
    Grey(menu, 611, Neighbours().cardfileReadOnly() || !Neighbours().getCardCommandState().fieldNames);
    if (IsWorldClockView() || IsCardListView() || IsAnyCalendarView()) {
        Grey(menu, 721, false);
        Grey(menu, 743, false);
    }
    GreyPendingCommands(menu);
    DrawMenuBar(Frame().mainWindow);
}

// Returns 1 even when nothing was shown. The chosen command is not returned; it reaches the main
// window as WM_COMMAND, since that window owns the pop-up.
int ShowContextMenu(LPARAM clientPoint, HWND window, int position)
{
    FrameState& f = Frame();
    HMENU popup = f.contextMenuBar ? GetSubMenu(f.contextMenuBar, position) : nullptr;
    if (!popup || !f.mainWindow) return 1;
    // The casts to short keep the sign: a point left of or above the window arrives as 0xFFF0,
    // which must become -16 and not 65520.
    POINT pt{static_cast<short>(LOWORD(clientPoint)), static_cast<short>(HIWORD(clientPoint))};
    ClientToScreen(window, &pt);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, pt.x, pt.y, 0, f.mainWindow, nullptr);
    return 1;
}

void EnableFilePrintItems(bool enable)
{
    HMENU bar = MainMenu();
    HMENU file = bar ? GetSubMenu(bar, 0) : nullptr;
    if (!file) return;
    // The print items are known by their place in the File pop-up; in the calendar views the
    // place holds the Print pop-up.
    std::vector<UINT> positions;
    // Views without a case leave the list empty and nothing changes. Places count from 0 and
    // include separators, so an item added higher up in the File pop-up's resource shifts these
    // numbers.
    const int v = CurrentViewId();
    if (IsCardfileView(v)) positions = {14};
    else if (IsAnyCalendarView()) positions = {10};
    else if (IsSyncView()) positions = {10, 11};
    const UINT state = MF_BYPOSITION | (enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED));
    for (UINT at : positions) EnableMenuItem(file, at, state);
}

// Chooses between two texts by whether a window of the class named in string 1611 exists at this
// moment.
void SetCompanionMenuText(HMENU menu)
{
    const std::string className = LoadText(RID_STRING(1611), 48);
    const bool running = FindWindowA(className.c_str(), nullptr) != nullptr;
    const std::string text = LoadText(running ? RID_STRING(901) : RID_STRING(902), 128);
    // ModifyMenu replaces the whole item: the id is given again to keep 702, and any earlier grey
    // or tick is dropped. An empty text leaves the item as it was.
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
        // The 11 covers the 5 bytes of "/.../" and leaves at least 7 for the name.
        if (drive.size() + 11 < maximum) {
            out = drive + "/.../";
            // With a maximum of 64 and "/home" as drive, 10 bytes are used and 54 are left: a name
            // of up to 53 bytes stays whole, a longer one is cut to 50 bytes before the ellipsis.
            const size_t left = maximum - out.size();
            out += name.size() < left ? name : CutToBytes(name, left > 4 ? left - 4 : 0) + ellipsis;
        } else {
            // The first folder is too long to show, so the name alone gets the space.
            out = name.size() < maximum ? name : CutToBytes(name, maximum > 4 ? maximum - 4 : 0) + ellipsis;
        }
    }
    if (readOnly && (mode > 0 || mode == -1)) {
        const std::string mark = LoadText(RID_STRING(1636), 64);
        if (mark.size() < maximum) {
            // The mark is kept whole and the path gives way. With a maximum of 64 and a mark of 12
            // bytes, the path is cut to at most 51, making 63 in all.
            if (out.size() + mark.size() >= maximum) out = CutToBytes(out, maximum - 1 - mark.size());
            out += mark;
        }
    }
    return out;
}

// String 17 stands in for a document without a name or path. The 64 passed on limits the document
// part alone, not the whole caption.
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
        // The calendar's name as it is written: file systems here tell the cases apart.
        const std::string name = CutToBytes(n.calendarDocName(), 259);
        doc = name.empty() ? LoadText(RID_STRING(17), 64) : ShortenPathForCaption(sys::FileNamePart(name), 64, 0, false);
    } else if (v == 303) {
        const std::string path = n.notesFilePath();
        doc = path.empty() ? LoadText(RID_STRING(17), 64) : ShortenPathForCaption(path, 64, -1, n.notesReadOnly());
    } else if (v == 301) {
        doc = WorldClockCaptionText();
    }
    return app + " - " + doc;
}

// The status bar gets the same text because the caption is what it shows at rest; ShowMenuHelp
// puts it back when a menu closes.
void UpdateMainCaption()
{
    FrameState& f = Frame();
    if (!f.mainWindow) return;
    const std::string caption = BuildMainCaption();
    SetWindowTextA(f.mainWindow, caption.c_str());
    if (f.statusBar) SendMessageA(f.statusBar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
}

// Must run after the view has changed, and its numbers must match the layout of that view's menu
// resource. A view without a case gets an empty table, so its pop-ups have no help text.
void SetMenuHelpTable()
{
    HelpTable t;
    const int v = CurrentViewId();
    if (v == 302) {
        t.topLevel = {26000, 26001, 26002, 26003, 26005, 26015};
        t.nested = {{{0, 13}, 26016}, {{1, 5}, 26017}, {{4, 3}, 26028}, {{4, 5}, 26045}, {{4, 7}, 26046}};
    } else if (IsAnyCalendarView()) {
        t.topLevel = {26006, 26007, 26002, 26008, 26005, 26015};
        t.nested = {{{0, 7}, 9994}, {{0, 10}, 26024}, {{1, 5}, 26070},
                    {{3, 0}, 26020}, {{4, 2}, 26051}, {{4, 4}, 26053}};
    } else if (v == 303) {
        t.topLevel = {26012, 26013, 26002, 26014, 26040, 26005, 26015};
        t.nested = {{{3, 0}, 26054}, {{3, 1}, 26026}, {{3, 2}, 26055},
                    {{3, 3}, 26056}, {{5, 4}, 26051}, {{5, 6}, 26068}};
    } else if (v == 304) {
        t.topLevel = {26090, 26091, 26092, 26093, 26015};
        t.nested = {{{0, 4}, 26094}};
    } else if (v == 301) {
        t.topLevel = {26042, 26074, 26002, 26043, 26075, 26015};
        t.nested = {{{4, 2}, 26076}, {{4, 6}, 26077}, {{4, 7}, 26078}};
    }
    g_helpTable = t;
}

UINT HighlightedPopupHelpId() { return g_popupHelpId; }

int ShowMenuHelp(HWND window, WPARAM flagsAndItem, HMENU menu)
{
    FrameState& f = Frame();
    const UINT item = LOWORD(flagsAndItem);
    const UINT flags = HIWORD(flagsAndItem);
    // Tested first because 0xFFFF has every flag bit set, so the system-menu test below would
    // otherwise swallow the close.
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
        // For a pop-up the low word is its position in the parent menu, not a command id.
        g_popupHelpId = PopupHelpId(GetMenu(window), menu, static_cast<int>(item));
        // A single space blanks the line, so the previous item's help does not linger.
        text = g_popupHelpId ? LoadText(g_popupHelpId, 128) : " ";
    } else {
        // Item 702, for example, reads string 21702; without such a string the item's own menu
        // text is shown instead.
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
