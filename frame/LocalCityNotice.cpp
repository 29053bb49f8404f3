// The notice that the calendar and the overviews show once when the world clock names no local
// city: it names the clock taken as local and offers its help topic.
#include "frame/FrameState.h"
#include "frame/Help.h"
#include "frame/MessageBoxes.h"
#include "frame/NeighbourServices.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/Dialogs.h"

namespace frame {

INT_PTR CALLBACK LocalCityNoticeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        const std::string text = LoadText(RID_STRING(50014)) + LocalClockName() + ".";
        SetDlgItemTextA(dialog, 1688, text.c_str());
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == kDialogHelpButton) {
            ShowHelpContext(2510);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

int ShowLocalCityNotice(HWND owner)
{
    return static_cast<int>(RunModalDialog(Frame().resources, MAKEINTRESOURCEA(RID_DIALOG(1062)), owner,
                                           LocalCityNoticeDlgProc));
}

}  // namespace frame
