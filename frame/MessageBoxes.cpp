/*
 * Shows the program's messages and runs its modal dialogs. Message texts come from the resources,
 * get their inserts filled in, and go to a system message box or to the question dialog. Dialogs
 * started by RunModalDialogParam share one procedure, HelpAwareDialogProc, which finds the real
 * one through a stack of waiting procedures and a map of open windows. g_modalFlag, set while
 * EnableFloatingWindows has input switched off, makes that launcher refuse a dialog whose owner is
 * not itself a dialog.
 */
#include "frame/MessageBoxes.h"

#include "frame/NeighbourServices.h"

#include "frame/SplashBox.h"
#include "frame/shared/TextChars.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <new>
#include <vector>

#include "frame/FrameState.h"
#include "platform/sys/Modules.h"
#include "frame/Help.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"

namespace frame {
namespace {

bool g_modalFlag = false;
bool g_parkedModalFlag = false;
bool g_yesToAllOffer = false;
bool g_failNextAllocation = false;

// Stands in for the text blocks' allocation: a test can make it fail.
bool ReserveText(std::string& s, size_t bytes)
{
    // The flag clears itself, so one request makes exactly one allocation fail.
    if (g_failNextAllocation) {
        g_failNextAllocation = false;
        return false;
    }
    try {
        s.reserve(bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Starts at the window's parent and stops short of the main window, whose earlier state the caller
// has to remember and restore itself.
void EnableAncestorWindows(HWND window, BOOL enable)
{
    for (HWND w = window ? GetParent(window) : nullptr; w && w != Frame().mainWindow; w = GetParent(w))
        EnableWindow(w, enable);
}

// Lives on ShowMessageDialog's stack. That is enough because the dialog is modal and reads it only
// in WM_INITDIALOG.
struct QuestionRequest {
  const std::string* text;
  DWORD flags;
};

INT_PTR CALLBACK MyMessageBoxDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        const auto* request = reinterpret_cast<const QuestionRequest*>(lp);
        SetDlgItemTextA(dlg, 11, request->text->c_str());
        // Control 9 is the yes-to-all button, with the same number as kAnswerYesToAll. Without the
        // offer it stays visible but disabled.
        EnableWindow(GetDlgItem(dlg, 9), (request->flags & 0x2000) != 0);
        SetWindowTextA(dlg, LoadText(RID_STRING(45), 336).c_str());
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        // The button's id is itself the dialog's result; ids outside this set leave the dialog
        // open.
        if (id == IDCANCEL || id == IDYES || id == IDNO || id == kAnswerYesToAll) {
            EndDialog(dlg, id);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE:
        EndDialog(dlg, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

void FailNextMessageAllocationForTest() { g_failNextAllocation = true; }
// Stays in force for every later question until it is switched off again.
void SetYesToAllOffer(bool on) { g_yesToAllOffer = on; }
bool ModalFlag() { return g_modalFlag; }

namespace {
bool g_commonDialogUp = false;
HMODULE g_datePicker = nullptr;
}  // namespace

// Separate from g_modalFlag: setting it neither disables a window nor stops RunModalDialogParam.
void SetCommonDialogFlag(bool up) { g_commonDialogUp = up; }
bool CommonDialogFlag() { return g_commonDialogUp; }

void FreeDatePickerLibrary()
{
    if (g_datePicker) FreeLibrary(g_datePicker);
    // Cleared so that a later modal dialog loads the library again instead of relying on a freed
    // handle.
    g_datePicker = nullptr;
}

int InsertAtPlaceholder(const std::string& text, const char* insert, const std::string& placeholder,
                        std::string& out, size_t limit)
{
    out.clear();
    // A placeholder that is not exactly two bytes counts as absent, since the code below skips two
    // bytes for it.
    const size_t at = placeholder.size() == 2 ? text.find(placeholder) : std::string::npos;
    if (at == std::string::npos) {
        out = text.substr(0, limit);
        return 0;
    }
    out.append(text, 0, at);
    // With a null insert the placeholder is still removed.
    if (insert) {
        // A long insert is cut, on a character, so that the message's own words after it stay.
        const size_t rest = text.size() - 2;
        // With a limit of 519 and a text of 100 bytes, 98 remain without the placeholder and the
        // insert may take 421.
        const size_t room = limit > rest ? limit - rest : 0;
        size_t take = 0;
        for (const char* p = insert; *p;) {
            const size_t n = static_cast<size_t>(TextCharLen(p));
            if (take + n > room) break;
            take += n;
            p += n;
        }
        out.append(insert, take);
    }
    out.append(text, at + 2, std::string::npos);
    // Takes effect only when the message's own words exceed the limit, as the insert was already
    // fitted to the room left.
    if (out.size() > limit) out.resize(limit);
    return 1;
}

int ShowMessageFromTable(UINT textId, const char* insert, UINT style)
{
    FrameState& f = Frame();
    HWND focus = GetFocus();
    std::string filled;
    // Checked before any window is disabled, so this early return has nothing to undo.
    if (!ReserveText(filled, 520)) return 0;
    const std::string text = LoadText(textId, 256);
    EnableAncestorWindows(focus, FALSE);
    // Remembers whether this call disabled the main window. If an outer dialog already had, it
    // must stay disabled afterwards.
    const bool disabledMain = f.mainWindow && IsWindowEnabled(f.mainWindow);
    if (disabledMain) EnableWindow(f.mainWindow, FALSE);
    InsertAtPlaceholder(text, insert, LoadText(RID_STRING(33), 3), filled, 519);
    const std::string caption = LoadText(RID_STRING(45), 47);
    int answer = 0;
    {
        SplashHiddenScope splash;  // the start-up picture would cover the message
        answer = MessageBoxA(focus, filled.c_str(), caption.c_str(), style);
    }
    EnableAncestorWindows(focus, TRUE);
    if (disabledMain) EnableWindow(f.mainWindow, TRUE);
    // The window may have been destroyed while the box was up.
    if (focus && IsWindow(focus)) SetFocus(focus);
    return answer;
}

int ShowWarningFromTable(UINT textId) { return ShowMessageFromTable(textId, nullptr, MB_ICONWARNING); }

// Pairs each "%%" in turn with the next TAB-separated part, cut to 120 bytes. "%% of %%" with "3",
// TAB, "10" gives "3 of 10"; with "3" alone it gives "3 of %%", since leftover placeholders stay.
std::string FillPercentPlaceholders(const std::string& text, const std::string& inserts, size_t limit)
{
    std::string out;
    size_t from = 0, part = 0;
    while (true) {
        const size_t at = text.find("%%", from);
        // The part can lie one past the end after the last insert; stopping here keeps substr from
        // throwing.
        if (at == std::string::npos || part > inserts.size()) break;
        size_t end = inserts.find('\t', part);
        if (end == std::string::npos) end = inserts.size();
        std::string piece = inserts.substr(part, std::min<size_t>(end - part, 120));
        if (piece.empty()) break;
        out.append(text, from, at - from);
        out += piece;
        from = at + 2;
        part = end + 1;
    }
    out.append(text, from, std::string::npos);
    if (out.size() > limit) out.resize(limit);
    return out;
}

int ShowMessageWithInserts(HWND owner, UINT textId, const char* inserts, UINT style)
{
    std::string filled;
    if (!ReserveText(filled, 258)) return 0;
    filled = LoadText(textId, 258);
    if (inserts) filled = FillPercentPlaceholders(filled, inserts, 1024);
    return MessageBoxA(owner, filled.c_str(), LoadText(RID_STRING(45), 47).c_str(), style);
}

int ShowMessageDialog(HWND owner, UINT textId, const char* insert)
{
    std::string filled;
    // Without memory the question cannot be asked: Cancel keeps every change.
    if (!ReserveText(filled, 1024)) return IDCANCEL;
    InsertAtPlaceholder(LoadText(textId, 1026), insert, LoadText(RID_STRING(33), 3), filled, 1023);
    QuestionRequest request{&filled, g_yesToAllOffer ? 0x2000u : 0u};
    const INT_PTR result = RunModalDialogParam(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(1040)), owner,
                                               MyMessageBoxDlgProc, reinterpret_cast<LPARAM>(&request));
    // A refused dialog returns 1 and a failed one 0 or -1; these fall through to Cancel as well.
    if (result == IDYES || result == IDNO || result == kAnswerYesToAll) return static_cast<int>(result);
    return IDCANCEL;
}

BOOL IsDialogWindow(HWND window)
{
    if (!window) return FALSE;
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    // The class name of standard system dialogs; a dialog template with a window class of its own
    // is not recognised.
    return strcasecmp(name, "#32770") == 0;
}

namespace {

// Each modal dialog runs behind a small procedure that turns F1 (WM_HELP from the dialog
// manager) into the dialog's help button, command 3333, when the dialog's own procedure does not
// answer WM_HELP itself.
std::vector<DLGPROC> g_pendingProcs;
// Holds a dialog's procedure from its first message until WM_NCDESTROY.
std::map<HWND, DLGPROC> g_dialogProcs;

INT_PTR CALLBACK HelpAwareDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = g_dialogProcs.find(dialog);
    if (it == g_dialogProcs.end()) {
        if (g_pendingProcs.empty()) return FALSE;
        // The first message of an unknown window arrives while DialogBoxParam is creating it, so
        // the newest waiting procedure is its own.
        it = g_dialogProcs.emplace(dialog, g_pendingProcs.back()).first;
        g_pendingProcs.pop_back();
    }
    const DLGPROC proc = it->second;
    // Erased before the call, as the handle may be reused once the window is gone; the procedure
    // was copied above because the iterator is invalid from here.
    if (message == WM_NCDESTROY) g_dialogProcs.erase(it);
    const INT_PTR result = proc ? proc(dialog, message, wParam, lParam) : FALSE;
    // The dialog's procedure may have closed the window while handling the key.
    if (message == WM_HELP && !result && IsWindow(dialog)) {
        SendMessageA(dialog, WM_COMMAND, kDialogHelpButton, 0);
        return TRUE;
    }
    return result;
}

}  // namespace

INT_PTR RunModalDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    // The 1 returned here is no dialog's answer: nothing was shown.
    if (g_modalFlag && !IsDialogWindow(owner)) return 1;
    // Its window classes serve the dialogs' date fields; a failed load is tried again next time.
    if (!g_datePicker) g_datePicker = LoadLibraryA("pickfloa");
    // A dialog that was created has taken its procedure off the stack, bringing it back to this
    // size. One that failed leaves its entry on top, and the resize below drops it.
    const size_t pending = g_pendingProcs.size();
    g_pendingProcs.push_back(proc);
    const INT_PTR result = DialogBoxParamA(instance, templateName, owner, HelpAwareDialogProc, param);
    g_pendingProcs.resize(std::min(pending, g_pendingProcs.size()));  // never bound: creation failed
    return result;
}

INT_PTR RunModalDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return RunModalDialogParam(instance, templateName, owner, proc, 0);
}

// While a file or font box is up the floating Notepad takes no input: a note chosen there would
// change the page behind the box.
void EnableFloatingWindows(BOOL enable)
{
    if (HWND notepad = FloatingNotepadWindow(); notepad && IsWindow(notepad)) EnableWindow(notepad, enable);
    // Set even when no floating Notepad exists, so each FALSE call needs a later TRUE call or
    // modal dialogs stay refused.
    g_modalFlag = !enable;
}

// Lifts the flag for a while so that a dialog can open, then restores it. There is room for one
// parked value, so calls must alternate: a second park would overwrite it with false.
void SuspendModalFlag(int park)
{
    if (park) {
        g_parkedModalFlag = g_modalFlag;
        g_modalFlag = false;
    } else {
        g_modalFlag = g_parkedModalFlag;
        g_parkedModalFlag = false;
    }
}

int SuspendFloatingWindows() { return 0; }

// A nonzero value also clears the modal flag through EnableFloatingWindows; zero, which
// SuspendFloatingWindows returns, changes nothing.
int ResumeFloatingWindows(int value)
{
    if (value) EnableFloatingWindows(TRUE);
    return value;
}

}  // namespace frame
