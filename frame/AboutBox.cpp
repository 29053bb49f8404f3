/*
 * Fills a modal dialog once, when it opens, with the program's name, version, build date and two
 * folder paths, then waits for a command that closes it. The texts come from the resource strings
 * and the folder functions, and nothing is kept after the box ends.
 */
#include "frame/AboutBox.h"

#include "frame/AppVersion.h"
#include "frame/DataFolder.h"
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"

namespace frame {
namespace {

// Loads a text and puts `first` at %1 and `second` at %2, in that order, each result held to 256.
// If an insertion fails, the text from the step before is carried on, so the line still shows with
// its placeholder.
std::string Filled(UINT textId, const std::string& first, const std::string& second)
{
    std::string once, twice;
    const std::string text = LoadText(textId, 128);
    if (!InsertAtPlaceholder(text, first.c_str(), "%1", once, 256)) once = text;
    if (!InsertAtPlaceholder(once, second.c_str(), "%2", twice, 256)) twice = once;
    return twice;
}

}  // namespace

INT_PTR CALLBACK AboutBoxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        const std::string name = LoadText(RID_STRING(2142), 64);
        const std::string version = Filled(RID_STRING(1621), AppVersion(), AppBuildDate());
        const std::string data = GetDataFolder();
        const std::string settings = sys::AddTrailingSeparator(sys::ConfigFolder());
        SetDlgItemTextA(dialog, 101, name.c_str());
        SetDlgItemTextA(dialog, 102, version.c_str());
        SetDlgItemTextA(dialog, 103, data.c_str());
        SetDlgItemTextA(dialog, 104, settings.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        // Help is tried first; only a command it does not take can close the box.
        if (DialogHelpCommand(wParam, kAboutBoxTopic)) return TRUE;
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // OK, Cancel and the close box all end with IDOK, so the result does not tell them
            // apart.
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDOK);
        return TRUE;
    default:
        return FALSE;
    }
}

int DlgHelpMenuBox(HWND owner)
{
    return static_cast<int>(
        RunModalDialog(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(805)), owner, AboutBoxDlgProc));
}

}  // namespace frame
