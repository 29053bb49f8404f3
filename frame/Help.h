// Help: the Help menu's commands, F1 in a dialog or on a highlighted menu item, every dialog's
// help button (command 3333) and help mode open a page of the program's own help, shipped in the
// install folder, in the desktop's browser. Nothing waits for the browser.
#pragma once

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace frame {

inline constexpr UINT kDialogHelpButton = 3333;
inline constexpr UINT kCommonDialogHelpButton = 1038;

// The help page of a topic (0: the contents), as a file path inside the install folder.
std::string HelpTopicPath(UINT topic);
// The address opened for a topic: its own page, or the contents page with the topic as fragment.
std::string HelpTopicUrl(UINT topic);
// Shows a page of the help (a file and its address) in the desktop's browser; without one the user
// is told where the page is. 0 when nothing opened.
int ShowHelpPage(const std::string& path, const std::string& url);
// Opens the topic's page and leaves help mode; -1 only leaves help mode. 0 when nothing opened.
int ShowHelpContext(UINT topic);
int HelpMenuCommand(UINT command, LPARAM lParam);

// Topic numbers of main, calendar and notepad commands (0: the command has none).
UINT CommandHelpContext(UINT number);
UINT CalendarHelpContext(UINT command);
UINT NotepadHelpContext(UINT command);

int IsHelpMode();
void ToggleHelpMode();
// WM_SETCURSOR of the main window (its views ask it first): in help mode over a client area,
// shows the help cursor and returns 1; 0 otherwise.
int KeepHelpCursor(LPARAM hitTestAndMessage);
// In help mode shows the command's help instead of running it and returns 1; 0 outside it.
int HelpForCommand(UINT command);
int ShowHelpIfHelpMode(UINT topic);
UINT ChildWindowHelpId(HWND window);
// The handler of the registered common-dialog help message.
void CommonDialogHelp(UINT topic);
// Every dialog's help button: on command 3333 shows the dialog's topic and returns 1.
int DialogHelpCommand(WPARAM wParam, UINT topic);

// WM_ENTERIDLE: kind 0 a dialog box, 2 a menu. Reads the keyboard.
void HandleF1Release(HWND window, int kind);
// The same with the keys given: what F1 and Shift are now.
void HandleF1State(HWND window, int kind, bool f1Down, bool shiftDown);
// WM_MENUSELECT: the status-bar text and the item that F1 applies to.
void TrackMenuSelection(HWND window, WPARAM flagsAndItem, HMENU menu);
int MenuHelpItem();

// Back to the state of a fresh start.
void ResetHelpState();

}  // namespace frame
