/*
 * Turns the three clipboard commands into WM_CUT, WM_COPY or WM_PASTE for the focused window, once
 * IsEditCommandTarget and the control's class have admitted it.
 */
#include "frame/EditCommandTarget.h"

#include "frame/NeighbourServices.h"
#include "frame/shared/ui/TextWindows.h"
#include "platform/win/Controls.h"

namespace frame {
namespace {

bool SelectionEmpty(HWND edit)
{
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Equal ends mean there is only a caret.
    return start == end;
}

}  // namespace

int IsEditCommandTarget(HWND window)
{
    if (!window) return 0;
    if (window == CompanionNoteEdit()) return 1;
    HWND notepad = FloatingNotepadWindow();
    // IsChild accepts any descendant, not just edits, and excludes the Notepad window itself;
    // SendEditCommandToFocus therefore tests the control's class as well.
    return notepad && IsChild(notepad, window) ? 1 : 0;
}

int HasEditCommandSelection(HWND window)
{
    return IsEditCommandTarget(window) && !SelectionEmpty(window) ? 1 : 0;
}

int SendEditCommandToFocus(UINT command)
{
    if (command < 2102 || command > 2104) return 0;
    HWND focus = GetFocus();
    if (!IsEditCommandTarget(focus) || !IsEditControl(focus)) return 0;
    // Paste is exempt because it can insert at a bare caret.
    if (command != 2104 && SelectionEmpty(focus)) return 0;
    SendMessageA(focus, command == 2102 ? WM_CUT : command == 2103 ? WM_COPY : WM_PASTE, 0, 0);
    return 1;
}

}  // namespace frame
