/*
 * Runs the launch bar set-up as an Open file box with its own template and hook. LaunchDlgProc
 * sees the messages first: it answers the added controls itself and returns FALSE for what the
 * Open box should handle. The work in progress lives in the rows of the program list and in
 * g_setup.icons, which must change together. RunLaunchBarSetupBox starts the box, OpenSetup loads
 * the saved list, and FinishSetup alone saves it. A second box, run by RearrangeIconFilesProc,
 * reorders a copy and writes it back to the first. Names go through ResolveLaunchCommand before
 * they become new entries.
 */
#include "frame/LaunchBarSetup.h"
#include "platform/win/ListBoxText.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <vector>

#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/LaunchIcons.h"
#include "frame/LaunchList.h"
#include "frame/MessageBoxes.h"
#include "platform/maker/IntlText.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommDlg.h"
#include "platform/win/Controls.h"

namespace frame {
namespace {

constexpr int kFileName = 1152, kFileList = 1120, kFolderList = 1121, kFolderText = 1088;
constexpr int kTypeBox = 1136, kDriveBox = 1137;
constexpr int kProgramList = 1015, kAdd = 308, kRemove = 310, kChangeIcon = 1004, kRearrange = 1023, kHelp = 3333;
constexpr int kMoveList = 1020, kUp = 1021, kDown = 1022;
constexpr int kPreview = 1009;

// The set-up's program list and the icon index of each entry, changed together.
struct LaunchSetup {
    // icons[i] belongs to row i of the program list box. Readers check the size and take 0 for a
    // row without an icon.
    std::vector<int> icons;
    // The last control that FocusGained knows. A button taking the focus does not change it, so
    // Add and OK can still tell where the user was before the click.
    int activeControl = 0;
    // The icon the next added program gets. ChangeIcon sets it; adding a program or entering the
    // file list puts it back to 0.
    int currentIcon = 0;
    int previewIndex = 0;  // the icon the preview shows; -1 all of them
    WNDPROC previewProc = nullptr;
};
LaunchSetup g_setup;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string ItemText(HWND dialog, int id)
{
    char text[kMaxLaunchCommand + 2] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

void Enable(HWND dialog, int id, bool on) { EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE); }

HWND Programs(HWND dialog) { return GetDlgItem(dialog, kProgramList); }
int ProgramCount(HWND dialog) { return static_cast<int>(SendMessageA(Programs(dialog), LB_GETCOUNT, 0, 0)); }

void UpdateRearrange(HWND dialog) { Enable(dialog, kRearrange, ProgramCount(dialog) >= 2); }

// The icon preview paints the icons of the file named in the file name box.
LRESULT CALLBACK PreviewProc(HWND preview, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(preview, &ps);
        RECT client;
        GetClientRect(preview, &client);
        // The name is read from the box at paint time, so a changed name needs only an invalidate
        // to be drawn.
        DrawIconPreview(dc, client, ItemText(GetParent(preview), kFileName), g_setup.previewIndex);
        EndPaint(preview, &ps);
        return 0;
    }
    return g_setup.previewProc ? CallWindowProcA(g_setup.previewProc, preview, message, wParam, lParam)
                               : DefWindowProcA(preview, message, wParam, lParam);
}

void ShowPreview(HWND dialog, int index)
{
    g_setup.previewIndex = index;
    InvalidateRect(GetDlgItem(dialog, kPreview), nullptr, TRUE);
}

// Can be called twice, since the second call finds null. It has to run before g_setup is cleared,
// or the saved procedure is lost and the control keeps PreviewProc.
void ReleasePreview(HWND dialog)
{
    if (g_setup.previewProc)
        SetWindowLongPtrA(GetDlgItem(dialog, kPreview), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_setup.previewProc));
    g_setup.previewProc = nullptr;
}

void FillProgramList(HWND dialog)
{
    HWND list = Programs(dialog);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    g_setup.icons.clear();
    for (const LaunchEntry& e : LoadLaunchList()) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.command.c_str()));
        // Icons are pushed in load order, so the list box must append its rows and not sort them.
        g_setup.icons.push_back(e.iconIndex);
    }
}

std::vector<LaunchEntry> ListedEntries(HWND dialog)
{
    std::vector<LaunchEntry> entries;
    HWND list = Programs(dialog);
    for (int i = 0; i < ProgramCount(dialog); ++i) {
        const size_t at = static_cast<size_t>(i);
        entries.push_back({hv::ListBoxText(list, i), at < g_setup.icons.size() ? g_setup.icons[at] : 0});
    }
    return entries;
}

// The full path of the file list's selected file, lower case.
std::string SelectedFilePath(HWND dialog)
{
    const LRESULT at = SendDlgItemMessageA(dialog, kFileList, LB_GETCURSEL, 0, 0);
    if (at < 0) return {};
    const std::string name = hv::ListBoxText(GetDlgItem(dialog, kFileList), at);
    return Lower(sys::JoinPath(ItemText(dialog, kFolderText), name));
}

void ShowSelectedFile(HWND dialog)
{
    SetDlgItemTextA(dialog, kFileName, SelectedFilePath(dialog).c_str());
    ShowPreview(dialog, -1);
}

// Moves the file list's selection to its next file and shows it; without a selection the
// selected program is shown.
void ShowNextFile(HWND dialog)
{
    HWND files = GetDlgItem(dialog, kFileList);
    const LRESULT at = SendMessageA(files, LB_GETCURSEL, 0, 0);
    if (at < 0) {
        const LRESULT program = SendMessageA(Programs(dialog), LB_GETCURSEL, 0, 0);
        if (program >= 0) SetDlgItemTextA(dialog, kFileName, hv::ListBoxText(Programs(dialog), program).c_str());
        return;
    }
    // On the last file the selection stays: with 3 files and at = 2, 3 < 3 fails and the same file
    // is shown again.
    if (at + 1 < SendMessageA(files, LB_GETCOUNT, 0, 0)) SendMessageA(files, LB_SETCURSEL, static_cast<WPARAM>(at + 1), 0);
    ShowSelectedFile(dialog);
}

bool ListHolds(HWND dialog, const std::string& text)
{
    HWND list = Programs(dialog);
    for (int i = 0; i < ProgramCount(dialog); ++i) {
        if (strcasecmp(hv::ListBoxText(list, i).c_str(), text.c_str()) == 0) return true;
    }
    return false;
}

// Takes the text of the name box through four gates: room in the list, a name at all, a program
// that can be found, and no equal entry yet. An empty name is no error but a step to the next
// file.
void AddProgram(HWND dialog)
{
    if (ProgramCount(dialog) >= static_cast<int>(kMaxLaunchEntries)) {
        ShowMessageFromTable(RID_STRING(1338), nullptr, MB_ICONERROR);
        SetFocus(GetDlgItem(dialog, kAdd));
        return;
    }
    std::string typed = ItemText(dialog, kFileName);
    if (typed.empty()) {
        ShowNextFile(dialog);
        return;
    }
    std::string program, arguments;
    bool hasArguments = false;
    std::string resolved = typed;
    if (ResolveLaunchCommand(resolved, program, arguments, hasArguments) != 0) {
        const std::string text = LoadText(RID_STRING(1113), 256);
        MessageBoxA(dialog, text.c_str(), LoadText(RID_STRING(45), 47).c_str(), MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
        return;
    }
    const bool asTyped = g_setup.activeControl == kFileName;
    const std::string entry = LaunchEntryText(asTyped ? typed : resolved, program, arguments, hasArguments,
                                              IsProgramFileName(resolved) != 0);
    if (ListHolds(dialog, entry)) {
        ShowMessageFromTable(RID_STRING(1405), nullptr, MB_ICONERROR);
        ShowNextFile(dialog);
        return;
    }
    HWND list = Programs(dialog);
    const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (at < 0) return;
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The list box reports the row it used, so the icon goes in at the same index; the clamp
    // covers an icon list that is shorter.
    g_setup.icons.insert(g_setup.icons.begin() + std::min<size_t>(static_cast<size_t>(at), g_setup.icons.size()), g_setup.currentIcon);
    Enable(dialog, kRemove, true);
    // The name box is filled before currentIcon is reset: the change can reach FileNameChanged,
    // which previews currentIcon.
    ShowNextFile(dialog);
    g_setup.currentIcon = 0;
    UpdateRearrange(dialog);
}

void RemoveProgram(HWND dialog)
{
    HWND list = Programs(dialog);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (at < 0) {
        MessageBeep(0);
        return;
    }
    const int count = ProgramCount(dialog);
    // The neighbour is picked by the old row numbers. With 3 rows, removing row 1 shows row 2,
    // which then becomes row 1 and gets selected; removing row 2 shows row 1, and min(2, 1)
    // selects it. Removing the only row gives -1 and an empty name.
    const LRESULT shown = at + 1 < count ? at + 1 : at - 1;
    SetDlgItemTextA(dialog, kFileName, shown >= 0 ? hv::ListBoxText(list, shown).c_str() : "");
    // Follows the change of the name box, which can itself enable Add through FileNameChanged.
    Enable(dialog, kAdd, false);
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    if (static_cast<size_t>(at) < g_setup.icons.size()) g_setup.icons.erase(g_setup.icons.begin() + at);
    const int left = ProgramCount(dialog);
    if (left > 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(std::min<LRESULT>(at, left - 1)), 0);
    UpdateRearrange(dialog);
    Enable(dialog, kRemove, left > 0);
}

void SelectProgram(HWND dialog)
{
    const LRESULT at = SendMessageA(Programs(dialog), LB_GETCURSEL, 0, 0);
    if (at < 0) return;
    std::string text = hv::ListBoxText(Programs(dialog), at), program, arguments;
    bool hasArguments = false;
    const std::string shown = text;
    // An entry whose program cannot be found leaves the name, the preview and the buttons as they
    // were.
    if (ResolveLaunchCommand(text, program, arguments, hasArguments) != 0) return;
    SetDlgItemTextA(dialog, kFileName, shown.c_str());
    ShowPreview(dialog, static_cast<size_t>(at) < g_setup.icons.size() ? g_setup.icons[static_cast<size_t>(at)] : 0);
    Enable(dialog, IDOK, true);
    Enable(dialog, kRemove, true);
    Enable(dialog, kAdd, false);
    // Clearing the file list's selection makes ShowNextFile fall back to the selected program.
    SendDlgItemMessageA(dialog, kFileList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// The focus moved into one of the box's controls.
void FocusGained(HWND dialog, int id)
{
    switch (id) {
    case kFileList:
        g_setup.activeControl = id;
        Enable(dialog, kChangeIcon, true);
        Enable(dialog, kAdd, true);
        // Enter now adds the file, because Add is the default button while the file list has the
        // focus.
        SendMessageA(dialog, DM_SETDEFID, kAdd, 0);
        Enable(dialog, kRemove, false);
        Enable(dialog, kRearrange, false);
        g_setup.currentIcon = 0;
        break;
    case kFolderList:
    case kTypeBox:
    case kDriveBox:
        g_setup.activeControl = id;
        SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
        for (int b : {kAdd, kRemove, kChangeIcon, kRearrange}) Enable(dialog, b, false);
        break;
    case kProgramList:
        g_setup.activeControl = id;
        Enable(dialog, kChangeIcon, true);
        Enable(dialog, kRemove, true);
        UpdateRearrange(dialog);
        Enable(dialog, kAdd, false);
        break;
    case kFileName:
        g_setup.activeControl = id;
        break;
    default:
        break;
    }
}

void FileNameChanged(HWND dialog)
{
    // Code also writes to this box; only a change made while it has the focus counts as typing.
    if (GetFocus() != GetDlgItem(dialog, kFileName)) return;
    const std::string program = LaunchProgramPart(Lower(ItemText(dialog, kFileName)));
    const bool found = ProgramFoundOnSearchPath(program);
    Enable(dialog, kAdd, found);
    Enable(dialog, kChangeIcon, found);
    Enable(dialog, kRemove, false);
    ShowPreview(dialog, std::max(g_setup.currentIcon, 0));
}

// OK: true when the box ended here; false leaves it to the Open box.
bool FinishSetup(HWND dialog)
{
    // With the file list active, OK means Add: the box stays open, and true only says that the
    // click was dealt with.
    if (g_setup.activeControl == kFileList) {
        AddProgram(dialog);
        return true;
    }
    if ((g_setup.activeControl == kFileName && GetFocus() == GetDlgItem(dialog, kFileName)) || g_setup.activeControl == kFolderList)
        return false;
    const std::string named = ItemText(dialog, kFileName);
    // An empty name passes. A name whose program is not found goes to the Open box, and the list
    // is not saved.
    if (!named.empty() && !ProgramFoundOnSearchPath(LaunchProgramPart(Lower(named)))) return false;
    if (!SaveLaunchList(ListedEntries(dialog))) {
        ShowMessageFromTable(RID_STRING(1106), nullptr, MB_ICONERROR);
        return true;  // the box stays, the list is not lost
    }
    // The control gets its own procedure back before the box goes. IDCANCEL ends the Open box
    // without a chosen file, and RunLaunchBarSetupBox does not look at the result.
    ReleasePreview(dialog);
    EndDialog(dialog, IDCANCEL);
    return true;
}

// Change icon: the chosen icon becomes the current one and that of the entry the file name box
// names.
void ChangeIcon(HWND dialog)
{
    const std::string typed = ItemText(dialog, kFileName);
    int proposed = 0;
    LRESULT at = SendMessageA(Programs(dialog), LB_GETCURSEL, 0, 0);
    if (at < 0) at = SendDlgItemMessageA(dialog, kFileList, LB_GETCURSEL, 0, 0);
    if (at < 0) at = 0;
    if (static_cast<size_t>(at) < g_setup.icons.size()) proposed = g_setup.icons[static_cast<size_t>(at)];
    const int chosen = RunChangeIconBox(dialog, typed, proposed);
    if (chosen < 0) return;
    g_setup.currentIcon = chosen;
    std::string text = typed, program, arguments;
    bool hasArguments = false;
    if (ResolveLaunchCommand(text, program, arguments, hasArguments) == 0) {
        const std::string entry = LaunchEntryText(text, program, arguments, hasArguments, IsProgramFileName(text) != 0);
        HWND list = Programs(dialog);
        for (int i = 0; i < ProgramCount(dialog); ++i) {
            const std::string listed = hv::ListBoxText(list, i);
            // A row matches either in its stored form or as the resolved text, without regard to
            // case, and each matching row gets the icon.
            if ((strcasecmp(listed.c_str(), entry.c_str()) == 0 || strcasecmp(listed.c_str(), text.c_str()) == 0) &&
                static_cast<size_t>(i) < g_setup.icons.size())
                g_setup.icons[static_cast<size_t>(i)] = chosen;
        }
    }
    ShowPreview(dialog, chosen);
}

void OpenSetup(HWND dialog)
{
    // Starts from defaults, so nothing of an earlier run is left. The preview is hooked only
    // afterwards, because the reset would wipe previewProc.
    g_setup = LaunchSetup{};
    g_setup.previewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(GetDlgItem(dialog, kPreview), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviewProc)));
    FillProgramList(dialog);
    SendMessageA(dialog, DM_SETDEFID, kAdd, 0);
    Enable(dialog, kChangeIcon, false);
    HWND files = GetDlgItem(dialog, kFileList);
    if (SendMessageA(files, LB_GETCOUNT, 0, 0) > 0) {
        SendMessageA(files, LB_SETCURSEL, 0, 0);
        // LB_SETCURSEL sends no LBN_SELCHANGE, so the name and the preview are filled in by hand.
        ShowSelectedFile(dialog);
        Enable(dialog, kAdd, true);
        Enable(dialog, kRemove, false);
    } else if (ProgramCount(dialog) > 0) {
        SendMessageA(Programs(dialog), LB_SETCURSEL, 0, 0);
        SetDlgItemTextA(dialog, kFileName, hv::ListBoxText(Programs(dialog), 0).c_str());
        Enable(dialog, kRemove, true);
        Enable(dialog, kAdd, false);
    }
    UpdateRearrange(dialog);
}

// The rearranging box works on a copy of the list and its icon indexes.
struct Rearranging {
    HWND parent = nullptr;
    std::vector<LaunchEntry> entries;
};

void MoveSelected(HWND dialog, Rearranging& r, int step)
{
    HWND list = GetDlgItem(dialog, kMoveList);
    const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT to = at + step;
    if (at < 0 || to < 0 || to >= static_cast<LRESULT>(r.entries.size())) {
        MessageBeep(0);
        return;
    }
    std::swap(r.entries[static_cast<size_t>(at)], r.entries[static_cast<size_t>(to)]);
    // The vector is swapped first, so the entry at the new place already is the moved one. Moving
    // row 0 of A, B, C down: the swap gives B, A, C, deleting row 0 leaves B, C, and inserting A
    // at 1 matches the vector.
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(to), reinterpret_cast<LPARAM>(r.entries[static_cast<size_t>(to)].command.c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
}

}  // namespace

// Looks only at the first word. Without a dot it counts as a program, so "calc 5" gives 1; with
// one, the text after the first dot must equal one of four endings from the resources.
int IsProgramFileName(const std::string& text)
{
    const size_t end = text.find_first_of(" \t");
    const std::string word = Lower(text.substr(0, end));
    if (word.size() > 256) return 0;
    const size_t dot = word.find('.');
    if (dot == std::string::npos) return 1;
    const std::string ending = word.substr(dot + 1, 40);
    for (UINT id : {RID_STRING(1114), RID_STRING(1115), RID_STRING(1116), RID_STRING(1117)}) {
        if (ending == Lower(LoadText(id, 41))) return 1;
    }
    return 0;
}

// Returns 0 with the program and its arguments, or -1. If calc is found, "calc  /s" gives the
// program calc and the arguments /s. For a document the associated program becomes the program and
// the whole text its argument. On failure program and arguments are untouched, but text is already
// lower case and hasArguments may have changed.
int ResolveLaunchCommand(std::string& text, std::string& program, std::string& arguments, bool& hasArguments)
{
    text = Lower(text);
    const size_t blank = text.find_first_of(" \t");
    if (blank != std::string::npos && blank > 256) return -1;
    std::string part = text.substr(0, blank);
    hasArguments = blank != std::string::npos;
    std::string rest;
    if (IsProgramFileName(text)) {
        if (hasArguments) {
            const size_t from = text.find_first_not_of(" \t", blank);
            rest = from == std::string::npos ? std::string() : text.substr(from);
        }
    } else {
        char opener[255] = {};
        if (!IntlAssociatedProgram(text.c_str(), opener, sizeof opener)) return -1;
        rest = text;
        part = opener;
        hasArguments = true;
    }
    if (!ProgramFoundOnSearchPath(part)) return -1;
    program = part;
    arguments = Lower(rest);
    return 0;
}

// A program with arguments is rebuilt with one blank between them, so "Calc   /S" is stored as
// "calc /s" and ListHolds finds it whatever the spacing was. A document, or a program without
// arguments, keeps its text in lower case.
std::string LaunchEntryText(const std::string& typed, const std::string& program, const std::string& arguments,
                            bool hasArguments, bool isProgram)
{
    if (isProgram && hasArguments) return Lower(program + " " + arguments);
    return Lower(typed);
}

// TRUE ends the handling of a message; FALSE passes it on to the Open box, as for focus changes,
// where both take part.
UINT_PTR CALLBACK LaunchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        OpenSetup(dialog);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (code == LBN_SETFOCUS || code == EN_SETFOCUS || code == CBN_SETFOCUS) {
            FocusGained(dialog, id);
            return FALSE;
        }
        if (id == kFileList && code == LBN_KILLFOCUS) {
            SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
            return FALSE;
        }
        if (id == kFileList && code == LBN_SELCHANGE) {
            ShowSelectedFile(dialog);
            SendMessageA(Programs(dialog), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            SendMessageA(dialog, DM_SETDEFID, kAdd, 0);
            return TRUE;
        }
        if (id == kFileList && code == LBN_DBLCLK) {
            g_setup.activeControl = kFileList;
            AddProgram(dialog);
            Enable(dialog, IDOK, true);
            return TRUE;
        }
        if (id == kFileName && code == EN_CHANGE) {
            FileNameChanged(dialog);
            return FALSE;
        }
        if (id == kProgramList && code == LBN_SELCHANGE) {
            SelectProgram(dialog);
            return TRUE;
        }
        if (id == kProgramList && code == LBN_DBLCLK) {
            RemoveProgram(dialog);
            return TRUE;
        }
        if (code != BN_CLICKED && code != 0) return FALSE;
        switch (id) {
        case kAdd:
            AddProgram(dialog);
            return TRUE;
        case kRemove:
            RemoveProgram(dialog);
            return TRUE;
        case kChangeIcon:
            ChangeIcon(dialog);
            return TRUE;
        case kRearrange:
            // The set-up box's own handle travels as the parameter, since the second box reads and
            // writes its program list.
            RunModalDialogParam(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(105)), dialog, RearrangeIconFilesProc,
                                reinterpret_cast<LPARAM>(dialog));
            return TRUE;
        case kHelp:
            ShowHelpContext(701);
            return TRUE;
        case IDOK:
            return FinishSetup(dialog) ? TRUE : FALSE;
        case IDCANCEL:
            // The preview is released first because the reset clears previewProc; FALSE then lets
            // the Open box close itself.
            ReleasePreview(dialog);
            g_setup = LaunchSetup{};  // nothing of the changes is kept
            return FALSE;
        default:
            return FALSE;
        }
    }
    default:
        return FALSE;
    }
}

INT_PTR CALLBACK RearrangeIconFilesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Static, because the copy must last from WM_INITDIALOG through the later messages; each new
    // box starts it afresh.
    static Rearranging r;
    switch (message) {
    case WM_INITDIALOG: {
        r = Rearranging{};
        r.parent = reinterpret_cast<HWND>(lParam);
        if (ProgramCount(r.parent) < 2) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        r.entries = ListedEntries(r.parent);
        HWND list = GetDlgItem(dialog, kMoveList);
        for (const LaunchEntry& e : r.entries) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.command.c_str()));
        const LRESULT selected = SendMessageA(Programs(r.parent), LB_GETCURSEL, 0, 0);
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(selected >= 0 ? selected : 0), 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kUp:
            MoveSelected(dialog, r, -1);
            return TRUE;
        case kDown:
            MoveSelected(dialog, r, 1);
            return TRUE;
        case IDOK: {
            HWND programs = Programs(r.parent);
            const LRESULT at = SendDlgItemMessageA(dialog, kMoveList, LB_GETCURSEL, 0, 0);
            // Rows and icons are rebuilt from the copy in one go, which keeps icons[i] with row i.
            // The list is saved only when the set-up box itself ends with OK.
            SendMessageA(programs, LB_RESETCONTENT, 0, 0);
            g_setup.icons.clear();
            for (const LaunchEntry& e : r.entries) {
                SendMessageA(programs, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.command.c_str()));
                g_setup.icons.push_back(e.iconIndex);
            }
            if (at >= 0) SendMessageA(programs, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case kHelp:
            ShowHelpContext(712);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

int RunLaunchBarSetupBox()
{
    std::string filter = LoadText(RID_STRING(1101), 256);
    if (!filter.empty()) {
        // The text's last character tells which separator it uses: "Programs|*.exe|" becomes two
        // strings, each ended by a zero byte, and the zero added below closes the list.
        const char separator = filter.back();
        std::replace(filter.begin(), filter.end(), separator, '\0');
    }
    filter.push_back('\0');
    char file[MAX_PATH] = {};
    OPENFILENAMEA open{};
    open.lStructSize = sizeof open;
    open.hwndOwner = GetFocus();
    open.hInstance = Frame().resources;
    open.lpstrFilter = filter.c_str();
    open.nFilterIndex = 1;
    open.lpstrFile = file;
    open.nMaxFile = sizeof file;
    // The hook and template flags make the Open box use LaunchDlgProc and dialog 104; without them
    // the next two fields are ignored.
    open.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    open.lpfnHook = LaunchDlgProc;
    open.lpTemplateName = MAKEINTRESOURCEA(RID_DIALOG(104));
    EnableFloatingWindows(FALSE);
    SetCommonDialogFlag(true);
    GetOpenFileNameA(&open);
    SetCommonDialogFlag(false);
    EnableFloatingWindows(TRUE);
    // FinishSetup leaves g_setup filled, so it is emptied here whichever way the box ended.
    g_setup = LaunchSetup{};
    return 1;
}

}  // namespace frame
