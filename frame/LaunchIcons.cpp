/*
 * Turns a launch command into a file with icons, then draws or offers the icons of that file.
 * LaunchIconSource makes the choice by asking LaunchIconCount of each candidate in turn, and both
 * the preview and the chooser rest on it. RunChangeIconBox settles the file before its dialog
 * opens and hands it over in a Chooser on its own stack, which the dialog procedure reaches
 * through DWLP_USER. Icons are extracted afresh for each drawing and freed straight after, so no
 * handles are kept between paints.
 */
#include "frame/LaunchIcons.h"

#include <algorithm>

#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/LaunchBarSetup.h"
#include "frame/LaunchList.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"
#include "platform/win/ShellApi.h"

namespace frame {
namespace {

// A place is two pixels wider than an icon, which leaves one pixel free on each side.
constexpr int kPlace = 34, kIconSide = 32;
constexpr int kFileBox = 1013, kIconList = 1014, kHelp = 3333;
constexpr int kItemWidth = 40, kItemHeight = 38;
constexpr UINT kDrawNormal = 0x3;  // image and mask

// One icon of a file, freed when it goes.
class Icon {
public:
    // A negative index must not reach ExtractIconA: cast to UINT, -1 asks for the number of icons,
    // and the destructor would then destroy a count as if it were a handle.
    Icon(const std::string& file, int index)
        : icon_(index >= 0 ? ExtractIconA(Frame().instance, file.c_str(), static_cast<UINT>(index)) : nullptr) {}
    ~Icon() { if (icon_) DestroyIcon(icon_); }
    // Copying is barred because two owners would destroy the same handle twice.
    Icon(const Icon&) = delete;
    Icon& operator=(const Icon&) = delete;
    HICON get() const { return icon_; }

private:
    HICON icon_;
};

// Gives the full path only when the file is there, so callers can take "" as "try the next one".
std::string ExistingInInstallFolder(UINT id)
{
    const std::string name = LoadText(id, 261);
    if (name.empty()) return {};
    const std::string path = sys::JoinPath(sys::InstallFolder(), name);
    return sys::FileExists(path) ? path : std::string();
}

// What the chooser shows: its file and the proposed icon.
struct Chooser {
    std::string file;
    int proposed = 0;
};

void FillIcons(HWND dialog, const Chooser& c)
{
    HWND list = GetDlgItem(dialog, kIconList);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_SETCOLUMNWIDTH, kItemWidth, 0);
    const int count = LaunchIconCount(c.file);
    // Items carry the icon index plus one, 1 for the first icon; DrawIconItem takes the one off
    // again.
    for (int i = 1; i <= count; ++i) SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    // The inner max keeps the clamp's upper bound at 0 or more when there are no icons. With 5
    // icons a proposal of 12 selects item 4.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(std::clamp(c.proposed, 0, std::max(count - 1, 0))), 0);
}

// The chooser's file: the command's own icons, or after asking the default icon file; "" when
// the user declines or no file has icons.
std::string ChooserFile(HWND dialog, const std::string& command)
{
    const std::string source = LaunchIconSource(command);
    const std::string fallback = DefaultLaunchIconFile();
    // A source equal to the fallback means that neither the command's file nor its opener had
    // icons, so the user is asked before the default icons are offered.
    if (!source.empty() && source != fallback) return source;
    // The question's wording depends on which default file is present: 1105 when the file of
    // string 1112 exists, otherwise 1118.
    const bool strip = !ExistingInInstallFolder(RID_STRING(1112)).empty();
    const std::string text = LoadText(strip ? RID_STRING(1105) : RID_STRING(1118), 512);
    if (MessageBoxA(dialog, text.c_str(), "", MB_OKCANCEL | MB_ICONWARNING) != IDOK) return {};
    return LaunchIconCount(fallback) > 0 ? fallback : std::string();
}

void DrawIconItem(const DRAWITEMSTRUCT& d, const std::string& file)
{
    // An item number of -1 comes from an empty list box that has the focus; there is no icon to
    // draw.
    if (d.itemID == static_cast<UINT>(-1)) return;
    RECT r = d.rcItem;
    InflateRect(&r, -1, -2);
    // The focus alone marks an item only when the whole item is being drawn.
    const bool marked = (d.itemState & ODS_SELECTED) || ((d.itemAction & ODA_DRAWENTIRE) && (d.itemState & ODS_FOCUS));
    HBRUSH fill = marked ? CreateSolidBrush(RGB(0, 0, 128)) : nullptr;
    FillRect(d.hDC, &r, fill ? fill : GetSysColorBrush(COLOR_WINDOW));
    // Only the brush created here is deleted; the one from GetSysColorBrush belongs to the system.
    if (fill) DeleteObject(fill);
    Icon icon(file, static_cast<int>(d.itemData) - 1);
    if (icon.get()) DrawIconEx(d.hDC, r.left, r.top, icon.get(), kIconSide, kIconSide, 0, nullptr, kDrawNormal);
}

}  // namespace

std::string DefaultLaunchIconFile()
{
    std::string file = ExistingInInstallFolder(RID_STRING(1112));
    return file.empty() ? ExistingInInstallFolder(RID_STRING(1119)) : file;
}

int LaunchIconCount(const std::string& file)
{
    if (file.empty()) return 0;
    // With index 0xFFFFFFFF ExtractIconA returns the number of icons in place of a handle, so
    // there is nothing to destroy.
    return static_cast<int>(reinterpret_cast<UINT_PTR>(ExtractIconA(Frame().instance, file.c_str(), 0xFFFFFFFFu)));
}

std::string LaunchIconSource(const std::string& command)
{
    // ResolveLaunchCommand changes its text in place, so it works on a copy and the caller's
    // command stays as typed.
    std::string text = command, program, arguments;
    bool hasArguments = false;
    const bool resolved = ResolveLaunchCommand(text, program, arguments, hasArguments) == 0;
    // The file itself: the program on the search path, or the document as named.
    const std::string part = LaunchProgramPart(text);
    // A program that is not on the search path leaves this empty; LaunchIconCount then gives 0 and
    // the search moves on to the opener.
    std::string own = IsProgramFileName(text) ? sys::FindOnSearchPath(part) : part;
    if (LaunchIconCount(own) > 0) return own;
    if (resolved && hasArguments) {
        const std::string opener = sys::FindOnSearchPath(program);
        if (LaunchIconCount(opener) > 0) return opener;
    }
    return DefaultLaunchIconFile();
}

void DrawIconPreview(HDC dc, const RECT& client, const std::string& command, int index)
{
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
    FillRect(dc, &inner, grey);
    DeleteObject(grey);
    const std::string file = command.empty() ? std::string() : LaunchIconSource(command);
    const int count = LaunchIconCount(file);
    // Only whole places count: an inner width of 208 gives 208 / 34 = 6.
    const int places = std::max((inner.right - inner.left) / kPlace, 0);
    const int top = inner.top + (inner.bottom - inner.top - kIconSide) / 2;
    if (count > 0 && places > 0) {
        if (index >= 0) {
            // Centres within the whole places, not the full width: with 6 places the offset is
            // (204 - 34) / 2 + 1 = 86.
            const int left = inner.left + (places * kPlace - kPlace) / 2 + (kPlace - kIconSide) / 2;
            Icon icon(file, index < count ? index : 0);
            if (icon.get()) DrawIconEx(dc, left, top, icon.get(), kIconSide, kIconSide, 0, nullptr, kDrawNormal);
        } else {
            for (int i = 0; i < std::min(count, places); ++i) {
                Icon icon(file, i);
                if (icon.get())
                    DrawIconEx(dc, inner.left + i * kPlace + (kPlace - kIconSide) / 2, top, icon.get(), kIconSide,
                               kIconSide, 0, nullptr, kDrawNormal);
            }
        }
    }
    // The sunken edge: dark grey at the left and top, white at the right and bottom.
    HPEN dark = CreatePen(PS_SOLID, 1, RGB(128, 128, 128)), white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    // The first pen is kept so that it can be put back below, since a pen must not be deleted
    // while selected into a device context.
    HGDIOBJ old = SelectObject(dc, dark);
    MoveToEx(dc, client.left, client.bottom - 1, nullptr);
    LineTo(dc, client.left, client.top);
    // LineTo leaves out its end point, so the last dark pixel is at client.right - 1. The white
    // line therefore starts one row lower, and its own end leaves the bottom left corner dark.
    LineTo(dc, client.right, client.top);
    SelectObject(dc, white);
    MoveToEx(dc, client.right - 1, client.top + 1, nullptr);
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, client.left, client.bottom - 1);
    SelectObject(dc, old);
    DeleteObject(dark);
    DeleteObject(white);
}

INT_PTR CALLBACK ChangeIconDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer. WM_MEASUREITEM can arrive before that, so
    // its case does not use it.
    auto* c = reinterpret_cast<Chooser*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        c = reinterpret_cast<Chooser*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        if (!c || c->file.empty()) {
            EndDialog(dialog, -1);
            return TRUE;
        }
        SetDlgItemTextA(dialog, kFileBox, c->file.c_str());
        FillIcons(dialog, *c);
        return TRUE;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (m && m->CtlID == kIconList) {
            m->itemWidth = kItemWidth;
            m->itemHeight = kItemHeight;
            return TRUE;
        }
        return FALSE;
    }
    case WM_DRAWITEM: {
        const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (!d || d->CtlID != kIconList || !c) return FALSE;
        DrawIconItem(*d, c->file);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const LRESULT at = SendDlgItemMessageA(dialog, kIconList, LB_GETCURSEL, 0, 0);
            // LB_GETCURSEL gives -1 without a selection, which the caller would read as cancelled;
            // OK then reports icon 0.
            EndDialog(dialog, at < 0 ? 0 : at);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, -1);
            return TRUE;
        case kHelp:
            ShowHelpContext(777);
            return TRUE;
        case kIconList:
            // A double click takes the same path as OK, after the first click has moved the
            // selection.
            if (HIWORD(wParam) == LBN_DBLCLK) SendMessageA(dialog, WM_COMMAND, IDOK, 0);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

int RunChangeIconBox(HWND owner, const std::string& command, int proposed)
{
    // The Chooser lives on this stack frame, which is enough because the modal call returns only
    // after the dialog has ended.
    Chooser c{ChooserFile(owner, command), std::max(proposed, 0)};
    if (c.file.empty()) return -1;
    return static_cast<int>(RunModalDialogParam(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(103)), owner,
                                                ChangeIconDlgProc, reinterpret_cast<LPARAM>(&c)));
}

}  // namespace frame
