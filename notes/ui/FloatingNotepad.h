// The floating Notepad: a small window over the main window listing the notes the last search
// found, with a header counting them, a close box and a button to the next one. It is dragged
// by any free place (kept inside the main window) and sized by its frame; it remembers one
// place for the notes view and one for the other views.
#pragma once

#include "platform/win/Windows.h"

namespace notes {

// Command 4123: closes the window when it is open, else opens it (a beep in the notes view
// before anything was found).
int ToggleNotepad();
// 1 when the window was made.
int CreateNotepadWindow();
// Hides the window; with `destroy` keeps its place for the current kind of view and destroys it.
void CloseNotepadWindow(bool destroy);
HWND FloatingNotepadWindow();
// The window's list of found notes (pane 3), none while the window is closed or hidden.
HWND GetNotepadPane(int n);
// The list and the header drawn again after the hits changed.
void RefreshNotepadWindow();
// The books' list panes (here and in the card view) list the search hits and open the one chosen.
void InstallNoteHitHooks();
LRESULT CALLBACK NotepadWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Rectangle helpers: between two windows' client coordinates and the screen.
RECT RectToParent(HWND from, HWND to, RECT r);
RECT RectClientToScreen(HWND window, RECT r);
RECT RectScreenToClient(HWND window, RECT r);
// The window's place while it is dragged: `grab` moved to `to` (screen), inside `bounds`.
RECT DraggedNotepadRect(const RECT& start, POINT grab, POINT to, const RECT& bounds);

}  // namespace notes
