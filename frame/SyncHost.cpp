/*
 * Runs a numbered conversation between the frame and a synchronisation library loaded at run time.
 * LoadSyncControlLibrary finds the library's entries, creates the host window, whose WM_CREATE
 * makes the toolbar, and hands over ControlLibraryCallback; through it the library has menus and
 * buttons filled and progress shown. Clicks go the other way, from the host's WM_COMMAND through
 * ControlLibraryCommand to Send. The library's handles, the image lists and the taken mnemonic
 * letters sit in one ControlLibrary object, while the host window and the loaded flag sit in
 * Frame().
 */
#include "frame/SyncHost.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <string>

#include "frame/FrameState.h"
#include "frame/MainWindow.h"
#include "frame/NeighbourServices.h"
#include "frame/SetupFlags.h"
#include "frame/StatusBar.h"
#include "frame/TabStrip.h"
#include "platform/sys/File.h"
#include "platform/sys/LastError.h"
#include "platform/sys/ModuleQuery.h"
#include "platform/sys/Modules.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"
#include "platform/win/CommCtrl.h"

namespace frame {
namespace {

// The module handle outlives the rest: Forget clears the windows and the message entry but leaves
// the module to its callers, which free it last.
struct ControlLibrary {
  HMODULE module = nullptr;
  HalvernWindowMessageEntry message = nullptr;
  HWND libraryWindow = nullptr;
  HWND toolbar = nullptr;
  HIMAGELIST images = nullptr, hotImages = nullptr, disabledImages = nullptr;
  // Indexed by letter minus 'A', true when the mnemonic is taken. Callback code 4 resets it before
  // the client items are added again.
  std::array<bool, 26> clientLetters{};
};

ControlLibrary& Lib()
{
    static ControlLibrary lib;
    return lib;
}

template <typename Entry>
Entry FindEntry(HMODULE module, const char* name)
{
    // The step through void* keeps compilers from warning about a cast between unrelated function
    // types. A missing export gives null, which callers must test.
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Answers 0 while no message entry is set, so callers can ask without testing for the library
// first. A yes/no question then reads as no: SyncRunning is false and UpdateSyncMenu greys 6014 to
// 6016.
LRESULT Send(int code, WPARAM first = 0, LPARAM second = 0)
{
    ControlLibrary& l = Lib();
    return l.message ? l.message(code, first, second) : 0;
}

// Position 0 holds the client items (7100 and up), position 1 the conduits (7000 and up). The
// result is null without a main window or menu, and the callers allow for that.
HMENU MainPopup(int position)
{
    HMENU bar = Frame().mainWindow ? GetMenu(Frame().mainWindow) : nullptr;
    return bar ? GetSubMenu(bar, position) : nullptr;
}

// The toolbar's image: a bitmap of `module` added to `list`, which is made on first use with
// the bitmap's size. Returns the image's index, or -1 without the bitmap.
int AddImage(HIMAGELIST& list, HMODULE module, UINT id)
{
    if (!id) return -1;
    HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(id));
    if (!bitmap) return -1;
    // The toolbar is given a list once, when the list is made; later images go into the list it
    // already holds. The first bitmap fixes the image size for the whole list.
    if (!list) {
        BITMAP info{};
        GetObjectA(bitmap, sizeof info, &info);
        list = ImageList_Create(info.bmWidth, info.bmHeight, ILC_COLORDDB, 4, 4);
        ControlLibrary& l = Lib();
        // The address of the caller's list tells which of the three it is, and so which message
        // hands it to the toolbar. Only the normal list sets the bitmap size, 3 pixels larger each
        // way: a 16 by 16 bitmap gives 19 by 19.
        if (&list == &l.images && l.toolbar) {
            SendMessageA(l.toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
            SendMessageA(l.toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(info.bmWidth + 3, info.bmHeight + 3));
        } else if (&list == &l.hotImages && l.toolbar) {
            SendMessageA(l.toolbar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
        } else if (&list == &l.disabledImages && l.toolbar) {
            SendMessageA(l.toolbar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(list));
        }
    }
    // The image list copies the bitmap, so the bitmap can be deleted at once.
    const int index = list ? ImageList_Add(list, bitmap, nullptr) : -1;
    DeleteObject(bitmap);
    return index;
}

void AddToolbarButton(HWND toolbar, HMODULE module, int command, UINT normal, UINT hot, UINT disabled)
{
    if (!toolbar) return;
    TBBUTTON b{};
    if (command == 0) {
        // For a separator the toolbar reads iBitmap as a width in pixels, not as an image index.
        b.iBitmap = 8;
        b.fsStyle = TBSTYLE_SEP;
    } else {
        ControlLibrary& l = Lib();
        // The button keeps only the normal image's index, and the toolbar uses that same number in
        // the hot and disabled lists. One image must therefore go into each list per button, or
        // later buttons show the wrong hot or disabled picture.
        b.iBitmap = AddImage(l.images, module, normal);
        AddImage(l.hotImages, module, hot);
        AddImage(l.disabledImages, module, disabled);
        b.idCommand = command;
        b.fsState = TBSTATE_ENABLED;
        b.fsStyle = TBSTYLE_BUTTON;
    }
    SendMessageA(toolbar, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
}

void ClearToolbarButtons(HWND toolbar)
{
    if (!toolbar) return;
    ControlLibrary& l = Lib();
    // The toolbar lets go of the lists before they are destroyed, since it does not own them. The
    // null pointers make the next AddImage start new lists, and the buttons go too because their
    // indexes belonged to the old ones.
    SendMessageA(toolbar, TB_SETIMAGELIST, 0, 0);
    SendMessageA(toolbar, TB_SETHOTIMAGELIST, 0, 0);
    SendMessageA(toolbar, TB_SETDISABLEDIMAGELIST, 0, 0);
    for (HIMAGELIST* list : {&l.images, &l.hotImages, &l.disabledImages}) {
        if (*list) ImageList_Destroy(*list);
        *list = nullptr;
    }
    while (SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageA(toolbar, TB_DELETEBUTTON, 0, 0);
}

void EnableToolbarButton(HWND toolbar, int command, bool enable)
{
    if (toolbar) SendMessageA(toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(command), MAKELPARAM(enable ? 1 : 0, 0));
}

// The conduit buttons 7000-7098 (7099 is left as it is).
void EnableConduitButtons(bool enable)
{
    // Ids without a button are sent as well; the toolbar changes nothing for them, so the number
    // of conduits need not be known here.
    for (int command = 7000; command <= 7098; ++command) EnableToolbarButton(Lib().toolbar, command, enable);
}

// While a synchronisation runs only Stop is available.
void ShowRunningButtons(bool running)
{
    EnableToolbarButton(Lib().toolbar, 6020, !running);
    EnableToolbarButton(Lib().toolbar, 6027, running);
    EnableConduitButtons(!running);
}

void AddStandardButtons()
{
    HWND toolbar = Lib().toolbar;
    // Both buttons pass one bitmap for all three states, which keeps the three image lists equally
    // long. Start (6020) and Stop (6027) come first, so conduit buttons follow them.
    AddToolbarButton(toolbar, Frame().resources, 6020, RID_BITMAP(3211), RID_BITMAP(3211), RID_BITMAP(3211));
    AddToolbarButton(toolbar, Frame().resources, 6027, RID_BITMAP(3221), RID_BITMAP(3221), RID_BITMAP(3221));
}

HWND CreateSyncToolbar(HWND parent, int id)
{
    // Created with no size: CCS_NORESIZE and CCS_NOPARENTALIGN stop the toolbar from placing
    // itself, and the host's WM_SIZE gives it its place.
    HWND toolbar = CreateWindowExA(0, TOOLBARCLASSNAME, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CCS_NORESIZE |
                                       CCS_NOPARENTALIGN | CCS_NODIVIDER | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE |
                                       TBSTYLE_FLAT | TBSTYLE_CUSTOMERASE,
                                   0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   Frame().instance, nullptr);
    if (!toolbar) return nullptr;
    SendMessageA(toolbar, TB_BUTTONSTRUCTSIZE, 20, 0);
    SendMessageA(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(18, 18));
    SendMessageA(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(21, 21));
    return toolbar;
}

// A tool tip: the conduit's name between strings 500 and 501, else the string of the tool's id.
std::string ToolTipText(UINT_PTR tool)
{
    if (tool >= 7000 && tool <= 7099) {
        char name[260] = {};
        // The first argument packs the room for the name in the high word and the conduit's index
        // in the low word: tool 7002 sends 259 and 2. The buffer starts zeroed, so without an
        // answer the name is simply empty.
        Send(3, static_cast<WPARAM>(((sizeof name - 1) << 16) | (tool - 7000)), reinterpret_cast<LPARAM>(name));
        name[sizeof name - 1] = '\0';
        std::string text = LoadText(RID_STRING(500), 260) + " " + name + " " + LoadText(RID_STRING(501), 260);
        if (text.size() > 259) text.resize(259);
        return text;
    }
    return LoadText(static_cast<UINT>(tool), 260);
}

LRESULT ToolTipNotify(NMHDR* header)
{
    if (header->code != TTN_NEEDTEXTA) return 0;
    auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(header);
    const std::string text = ToolTipText(header->idFrom);
    // Text longer than the notification's own buffer is cut, leaving one byte for the terminating
    // zero. lpszText then points into the same structure, so nothing has to outlive this call.
    const size_t n = std::min(text.size(), sizeof tip->szText - 1);
    text.copy(tip->szText, n);
    tip->szText[n] = '\0';
    tip->lpszText = tip->szText;
    return 1;
}

// Takes down the view's windows and state but not the module. The buttons and image lists go
// first, while the toolbar still exists to let go of them; destroying the host frees its tab strip
// through WM_NCDESTROY.
void Forget()
{
    ControlLibrary& l = Lib();
    FrameState& f = Frame();
    ClearToolbarButtons(l.toolbar);
    if (l.toolbar) DestroyWindow(l.toolbar);
    if (f.syncHost) DestroyWindow(f.syncHost);
    f.syncHost = nullptr;
    l.toolbar = nullptr;
    l.libraryWindow = nullptr;
    l.message = nullptr;
    f.controlLibraryLoaded = false;
}

// The standard conduits, known by name: their bitmap and menu text.
struct StandardConduit {
  const char* name;
  const char* japaneseName;
  UINT bitmap;
  const char* text;
  const char* japaneseText;
};
// Matched without regard to case against the name the library gives, in the column of the running
// edition. A match replaces the conduit's own bitmaps and menu text with these.
constexpr StandardConduit kConduits[] = {
    {"Contacts", "アドレス帳", RID_BITMAP(951), "C&ontacts", "アドレス帳(&O)"},
    {"Calendar", "カレンダー", RID_BITMAP(952), "Cale&ndar", "カレンダー(&N)"},
    {"Memos", "メモ帳", RID_BITMAP(953), "&Memos", "メモ帳(&M)"},
    {"To Do List", "To Do リスト", RID_BITMAP(954), "To &Do List", "To Do リスト(&D)"},
};

bool SameWithoutCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    // Compares byte by byte. The casts to unsigned char are needed because toupper is undefined
    // for negative values, which the bytes of Japanese names can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

BOOL RegisterSyncHostClass(HINSTANCE instance)
{
    WNDCLASSA existing{};
    // Loading may be tried more than once in a run, and registering the same class again would
    // fail, so an existing class counts as success.
    if (GetClassInfoA(instance, kSyncHostClass, &existing)) return TRUE;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SyncHostWndProc;
    // Room for one pointer at offset 0: the host's own TabStrip, set in WM_CREATE and freed in
    // WM_NCDESTROY.
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = Frame().frameBrush;
    wc.lpszClassName = kSyncHostClass;
    return RegisterClassA(&wc) != 0;
}

bool IsControlLibraryInstalled()
{
    if (sys::IsBuiltinModule(kControlLibraryName)) return true;
    const std::string folder = sys::InstallFolder();
    const std::string stem = sys::StemPart(kControlLibraryName);
    // The library may be there under its own name or as a shared object, with or without the "lib"
    // prefix; one hit is enough. Nothing is loaded here.
    for (const std::string& name : {std::string(kControlLibraryName), stem + ".so", "lib" + stem + ".so"})
        if (sys::FileExists(sys::JoinPath(folder, name))) return true;
    return false;
}

int LoadSyncControlLibrary()
{
    FrameState& f = Frame();
    ControlLibrary& l = Lib();
    // Both must hold. After a failed class registration or host creation the module stays loaded,
    // and the next call goes on from there without loading it again.
    if (f.controlLibraryLoaded && f.syncHost) return 1;
    if (!l.module) {
        // Only the install folder's copy: never a library of that name from the current folder.
        const std::string path = sys::JoinPath(sys::InstallFolder(), kControlLibraryName);
        l.module = LoadLibraryA(path.c_str());
        if (!l.module) return 0;
    }
    auto create = FindEntry<CreateHalvernWindowEntry>(l.module, "CreateHalvernWindow");
    auto message = FindEntry<HalvernWindowMessageEntry>(l.module, "HalvernWindowMessage");
    auto find = FindEntry<FindHalvernWindowEntry>(l.module, "FindHalvernWindow");
    // Without all three entries the view cannot work, so the module is freed and forgotten and a
    // later call starts afresh. DestroyHalvernWindow is not required here; unloading looks for it
    // separately.
    if (!create || !message || !find) {
        FreeLibrary(l.module);
        l.module = nullptr;
        return 0;
    }
    if (!RegisterSyncHostClass(f.instance)) return 0;
    // Set before any window exists, so that callbacks arriving while the library makes its window
    // can already be answered through Send.
    l.message = message;
    f.syncHost = CreateWindowExA(0, kSyncHostClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                                 0, 0, 0, f.mainWindow, nullptr, f.instance, nullptr);
    if (!f.syncHost) {
        l.message = nullptr;
        return 0;
    }
    f.controlLibraryLoaded = true;
    // The host must exist first, as the library's window is made for it. The result is kept
    // because WM_SIZE moves this window and WM_WININICHANGE is passed on to it.
    l.libraryWindow = create(f.syncHost, kSyncLibraryWindowId, ControlLibraryCallback);
    if (l.libraryWindow) {
        // The toolbar was made in the host's WM_CREATE, before the library's window, so it is
        // raised again without moving, resizing or activating it.
        if (l.toolbar) SetWindowPos(l.toolbar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        LoadShowLogSetting();
        return 1;
    }
    // Another copy of the synchronisation program runs: it comes to the front instead.
    if (HWND other = find()) {
        HWND top = GetAncestor(other, GA_ROOTOWNER);
        ShowWindow(top, SW_RESTORE);
        SetForegroundWindow(top);
    }
    // The windows go before the library is freed, and the message entry is cleared with them, so
    // that nothing calls into unloaded code. Passing a null window to InvalidateRect repaints all
    // windows.
    Forget();
    InvalidateRect(nullptr, nullptr, TRUE);
    FreeLibrary(l.module);
    l.module = nullptr;
    return 0;
}

void UnloadSyncControlLibrary()
{
    ControlLibrary& l = Lib();
    if (!l.module) return;
    // The library closes its own window while its code is still loaded and before the host
    // disappears.
    if (auto destroy = FindEntry<DestroyHalvernWindowEntry>(l.module, "DestroyHalvernWindow")) destroy();
    // At exit the main window may already have taken its children with it, and Forget is then
    // skipped. The lines below clear the remaining handles in either case.
    if (IsWindow(l.toolbar) || IsWindow(Frame().syncHost)) Forget();
    l.message = nullptr;
    l.toolbar = nullptr;
    Frame().syncHost = nullptr;
    Frame().controlLibraryLoaded = false;
    FreeLibrary(l.module);
    l.module = nullptr;
}

LRESULT CALLBACK SyncHostWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ControlLibrary& l = Lib();
    switch (message) {
    case WM_CREATE: {
        // The host's strip shows the view tabs only.
        auto strip = std::make_unique<TabStrip>();
        // The views are copied, so later changes to the main strip do not reach this one. Its own
        // tabs stay empty, and TabStripClick answers 0 for a click that misses the view tabs.
        if (TabStrip* main = MainTabStrip()) strip->views = main->views;
        strip->selectedBrush = strip->secondBrush = GetSysColorBrush(COLOR_BTNFACE);
        // From here the window owns the strip; WM_NCDESTROY takes it back and deletes it.
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(strip.release()));
        l.toolbar = CreateSyncToolbar(Frame().mainWindow, kSyncToolbarId);
        // Its buttons and tool tips speak to the host, which passes them to the library.
        if (l.toolbar) SendMessageA(l.toolbar, TB_SETPARENT, reinterpret_cast<WPARAM>(window), 0);
        AddStandardButtons();
        break;
    }
    case WM_NCDESTROY:
        // A null slot is harmless here, for example when the window never got its strip. The slot
        // is cleared so that no later read finds the deleted strip.
        std::unique_ptr<TabStrip>(reinterpret_cast<TabStrip*>(GetWindowLongPtrA(window, 0))).reset();
        SetWindowLongPtrA(window, 0, 0);
        break;
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // The toolbar is a child of the main window, so these are main window coordinates, not the
        // host's. Setup flag 0x400 moves it 48 pixels to the right, from 9 to 57. The library's
        // window fills the whole host.
        if (l.toolbar) MoveWindow(l.toolbar, (ApplicationSetupFlags() & 0x400) ? 57 : 9, 4, width + 14, 26, TRUE);
        if (l.libraryWindow) MoveWindow(l.libraryWindow, 0, 0, width, height, TRUE);
        break;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Nothing is drawn, but the pair must stay: it marks the window as painted, and without it
        // WM_PAINT would keep coming.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        break;
    }
    case WM_WININICHANGE:
        return l.libraryWindow ? SendMessageA(l.libraryWindow, message, wParam, lParam) : 0;
    case WM_NOTIFY:
        return lParam ? ToolTipNotify(reinterpret_cast<NMHDR*>(lParam)) : 0;
    case WM_COMMAND:
        return ControlLibraryCommand(window, static_cast<UINT>(wParam), lParam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ControlLibraryCallback(int code, WPARAM first, LPARAM second)
{
    ControlLibrary& l = Lib();
    switch (code) {
    case 0: {
        // The conduit popup is emptied completely and rebuilt with the buttons, so repeated
        // requests leave no duplicates. The library is then asked, with code 1, to call
        // AddSyncMenuItem for its conduits.
        HMENU popup = MainPopup(1);
        while (popup && GetMenuItemCount(popup) > 0) RemoveMenu(popup, 0, MF_BYPOSITION);
        ClearToolbarButtons(l.toolbar);
        AddStandardButtons();
        EnableToolbarButton(l.toolbar, 6020, true);
        EnableToolbarButton(l.toolbar, 6027, false);
        Send(1, reinterpret_cast<WPARAM>(&AddSyncMenuItem), reinterpret_cast<LPARAM>(popup));
        return 0;
    }
    case 4: {
        HMENU popup = MainPopup(0);
        while (popup && GetMenuItemCount(popup) > 0) {
            // Only the client items at the top of this popup are removed; the first other id ends
            // the loop. A submenu reports the id -1, which as an unsigned number is above 7199 and
            // ends it too.
            const UINT id = GetMenuItemID(popup, 0);
            if (id < 7100 || id > 7199) break;
            RemoveMenu(popup, 0, MF_BYPOSITION);
        }
        l.clientLetters.fill(false);
        // These letters are reserved before the client items choose theirs, so no client item
        // takes one of them as its mnemonic.
        for (char taken : {'A', 'B', 'E', 'R', 'W', 'X'}) l.clientLetters[static_cast<size_t>(taken - 'A')] = true;
        Send(5, reinterpret_cast<WPARAM>(&AddClientMenuItem), reinterpret_cast<LPARAM>(popup));
        return 0;
    }
    case 6:
        // A client request during a synchronisation is refused with a beep; otherwise it goes back
        // to the library under the same code with its arguments unchanged.
        if (SyncRunning()) {
            MessageBeep(MB_ICONHAND);
            return 0;
        }
        return Send(6, first, second);
    case 7:
        // The buttons change before the start is sent: an end report arriving within that call
        // then has the last word, instead of being overwritten.
        ShowRunningButtons(true);
        Send(7);
        return 0;
    case 20:
        return ReportSyncProgress(reinterpret_cast<const SyncProgressReport*>(first));
    default:
        return 0;
    }
}

int AddSyncMenuItem(HMODULE module, int item, const char* name, UINT normal, UINT hot, UINT disabled, HMENU menu)
{
    // A module whose path contains this name gets neither button nor menu item, yet the answer is
    // 1, as for an item that was added. The path is put in upper case first, since file names may
    // come in either case.
    char file[MAX_PATH] = {};
    if (module && GetModuleFileNameA(module, file, sizeof file) &&
        Upper(file).find("ZONEKIND.DLL") != std::string::npos)
        return 1;
    const std::string given = name ? name : "";
    const bool japanese = Frame().japanese;
    std::string text;
    // The item number becomes the command and comes back when it is chosen: item 2 gets 7002, and
    // ControlLibraryCommand sends code 2 with 2. Items must stay within 0 to 99, because 7100
    // starts the client commands.
    const int command = 7000 + item;
    for (const StandardConduit& c : kConduits) {
        if (SameWithoutCase(given, japanese ? c.japaneseName : c.name)) {
            AddToolbarButton(Lib().toolbar, Frame().resources, command, c.bitmap, c.bitmap, c.bitmap);
            text = japanese ? c.japaneseText : c.text;
            break;
        }
    }
    // An empty text means no standard conduit matched, so the conduit's own bitmaps and name are
    // used.
    if (text.empty()) {
        AddToolbarButton(Lib().toolbar, module, command, normal, hot, disabled);
        text = given;
    }
    text += "...";
    // The button has been added by now even when there is no menu; the answer tells only whether
    // the menu item was inserted.
    return menu && InsertMenuA(menu, static_cast<UINT>(item), MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(command),
                               text.c_str())
               ? 1
               : 0;
}

int AddClientMenuItem(int position, const char* name, HMENU menu)
{
    ControlLibrary& l = Lib();
    std::string text = std::string(name ? name : "") + " " + LoadText(RID_STRING(15421), 260);
    // The first letter whose mnemonic is still free; multi-byte characters are never letters.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || !std::isalpha(c)) continue;
        const size_t letter = static_cast<size_t>(std::toupper(c) - 'A');
        // A taken letter is passed over for the next one. With A, B, E, R, W and X reserved,
        // "Backup" skips B and a and becomes "Ba&ckup"; a second "Backup" then gets "Bac&kup".
        // When no letter is free the text stays without a mnemonic.
        if (l.clientLetters[letter]) continue;
        l.clientLetters[letter] = true;
        text.insert(i, "&");
        break;
    }
    text += "...";
    // The position gives both the place in the popup and the command: position 3 becomes 7103,
    // which ControlLibraryCommand turns back into 3 for code 6.
    return menu && InsertMenuA(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_STRING,
                               static_cast<UINT_PTR>(7100 + position), text.c_str())
               ? 1
               : 0;
}

// A start report changes only the status bar, as the buttons were switched when the start was
// requested; an end report restores both. Unknown kinds are ignored, and the answer is 0 in every
// case.
int ReportSyncProgress(const SyncProgressReport* report)
{
    if (!report) return 0;
    switch (report->kind) {
    case 0:
        SetStatusBarSyncMode(1);
        break;
    case 1:
        SetStatusBarSyncMode(0);
        ShowRunningButtons(false);
        break;
    case 2:
        // While the library answers code 36 with other than 0, the waiting text replaces its own
        // progress text and both values are shown as 0.
        if (Send(36)) {
            SetStatusSyncProgress(0, 0, "Cancelling Synchronization - Please Wait");
        } else {
            SetStatusSyncProgress(report->overall, report->item, report->text);
        }
        break;
    default:
        break;
    }
    return 0;
}

int ControlLibraryCommand(HWND window, UINT command, LPARAM)
{
    ControlLibrary& l = Lib();
    if (!l.message) return 0;
    // The high word of a WM_COMMAND parameter carries the notification code, so only the low word
    // is compared.
    command = LOWORD(command);
    // Choices made during a synchronisation are dropped here as well, so greyed items and buttons
    // are not the only barrier. Otherwise the library receives the bare index: 7005 is sent as 5.
    if (command >= 7000 && command <= 7099) return SyncRunning() ? 0 : static_cast<int>(Send(2, command - 7000));
    if (command >= 7100 && command <= 7199) return SyncRunning() ? 0 : static_cast<int>(Send(6, command - 7100));
    switch (command) {
    case 6014: return static_cast<int>(Send(14));
    case 6015: return static_cast<int>(Send(12));
    case 6016: return static_cast<int>(Send(13));
    case 6021: return static_cast<int>(Send(10));
    case 6024: return static_cast<int>(Send(17));
    case 6025: return static_cast<int>(Send(18));
    case 6026: return static_cast<int>(Send(19));
    case 6027: return static_cast<int>(Send(8));
    case 6028: return static_cast<int>(Send(9));
    case 6017:
        ShowSyncToolbar(!(l.toolbar && IsWindowVisible(l.toolbar)));
        return 0;
    case 6018:
        Send(22, 2);
        return 0;
    case 6020:
        // Switched before the library starts, for the same reason as in callback code 7.
        ShowRunningButtons(true);
        return static_cast<int>(Send(7));
    case 6022:
        SendMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    default:
        return 0;
    }
}

void UpdateSyncMenu(HMENU menu)
{
    if (!menu) return;
    const bool busy = SyncRunning();
    auto grey = [menu](UINT id, bool greyed) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (greyed ? (MF_DISABLED | MF_GRAYED) : MF_ENABLED));
    };
    // These are available only when no synchronisation runs; Stop (6027) below is the opposite.
    for (UINT id : {6024u, 6025u, 6026u, 6020u, 6021u, 6022u, 6028u}) grey(id, busy);
    for (int p = 0; p < GetMenuItemCount(menu); ++p) {
        HMENU popup = GetSubMenu(menu, p);
        for (int i = 0; popup && i < GetMenuItemCount(popup); ++i) {
            const UINT id = GetMenuItemID(popup, i);
            // Conduit and client items are handled by position, one popup level deep, since their
            // number varies. Other ids keep their state.
            if (id >= 7000 && id <= 7199) EnableMenuItem(popup, static_cast<UINT>(i), MF_BYPOSITION | (busy ? MF_GRAYED : MF_ENABLED));
        }
    }
    // While busy the item is greyed without asking the library, because the right side of || is
    // then not evaluated.
    grey(6014, busy || !Send(32));
    grey(6015, busy || !Send(5));
    grey(6016, busy || !Send(31));
    grey(6027, !busy);
    CheckMenuItem(menu, 6017, MF_BYCOMMAND | (Lib().toolbar && IsWindowVisible(Lib().toolbar) ? MF_CHECKED : MF_UNCHECKED));
    // The tick comes from the library's answer to code 21, the same value SaveShowLogSetting
    // stores, so the frame keeps no copy that could differ.
    CheckMenuItem(menu, 6018, MF_BYCOMMAND | (Send(21) ? MF_CHECKED : MF_UNCHECKED));
}

namespace {
// The library names the settings key under which its window keeps ShowLog; empty when it names none.
std::string ShowLogKeyPath()
{
    // The library is told of 259 bytes and the last one is set to zero afterwards, so the string
    // ends even if all the room is used. A zeroed start makes no answer read as an empty name.
    char base[260] = {};
    Send(23, reinterpret_cast<WPARAM>(base), 259);
    base[sizeof base - 1] = '\0';
    return *base ? std::string(base) + "\\Window" : std::string();
}
}  // namespace

void LoadShowLogSetting()
{
    const std::string path = ShowLogKeyPath();
    if (path.empty()) return;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD value = 0, size = sizeof value, type = 0;
    // A value of another type, or one too large for a DWORD, is ignored and the library keeps its
    // own setting.
    if (RegQueryValueExA(key, "ShowLog", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD)
        Send(22, value);
    RegCloseKey(key);
}

void SaveShowLogSetting()
{
    // The value is asked from the library, so this must run before UnloadSyncControlLibrary clears
    // the entry; afterwards it does nothing. If the key cannot be opened or created for writing,
    // the setting is not saved.
    if (!Lib().message) return;
    const std::string path = ShowLogKeyPath();
    if (path.empty()) return;
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    const DWORD value = static_cast<DWORD>(Send(21));
    RegSetValueExA(key, "ShowLog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

HWND SyncToolbar() { return Lib().toolbar; }

void ShowSyncToolbar(bool show)
{
    ControlLibrary& l = Lib();
    if (!l.toolbar) return;
    ShowWindow(l.toolbar, show ? SW_SHOW : SW_HIDE);
    // The host receives a WM_SIZE with its present client size, so its handler places the toolbar
    // and the library's window again although nothing was resized.
    if (HWND host = Frame().syncHost) {
        RECT r;
        GetClientRect(host, &r);
        SendMessageA(host, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right - r.left, r.bottom - r.top));
    }
}

// Shows the toolbar before raising it, then talks to the library, code 35 last. Without the
// library each step does nothing.
void EnterSyncView()
{
    ShowSyncToolbar(true);
    // The toolbar stands over the host's top edge.
    if (HWND toolbar = Lib().toolbar) SetWindowPos(toolbar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Send(22, 2);
    Send(22, 2);
    Send(35);
}

// Asked afresh each time rather than remembered, so it follows the library even when a
// synchronisation ends by itself.
bool SyncRunning() { return Send(28) != 0; }

}  // namespace frame

// The library's general entry, as the frame calls it.
namespace frame {
// Gives the rest of the frame access to Send, which is private to the file above; it too answers 0
// while no library is loaded.
LRESULT HalvernWindowMessage(int code, WPARAM first, LPARAM second) { return Send(code, first, second); }
}  // namespace frame
