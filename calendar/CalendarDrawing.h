// The calendar's message box, its shared drawing objects and the help ids of its windows.
#pragma once

#include <string>

#include "platform/win/Controls.h"
#include "platform/win/Windows.h"

// The text of `textId` (at most 1024 characters) with `insert` in its "%s" place, captioned with
// the application's name, owned by `owner` when it is a window, else by the focused window.
int CalMessageBox(HWND owner, UINT textId, const char* insert, UINT style);
// A text already made (the store's upgrade reports), with the calendar's caption.
int CalMessageText(HWND owner, const std::string& text, UINT style);
// While one lives, the calendar's message boxes stay unshown and answer as if dismissed (IDOK
// for a box with only OK, else IDCANCEL): a retry the user was already told about.
struct QuietCalendarMessages {
  QuietCalendarMessages();
  ~QuietCalendarMessages();
  QuietCalendarMessages(const QuietCalendarMessages&) = delete;
  QuietCalendarMessages& operator=(const QuietCalendarMessages&) = delete;
};

// The shared pens and brushes of the calendar's windows; made at start-up, deleted with the main
// window. 1, or 0 when the display kind is unknown.
int CreateCalendarGdiObjects(HINSTANCE instance);
void DestroyCalendarGdiObjects();
HPEN CalendarFacePen();
HPEN CalendarShadowPen();
HBRUSH CalendarFaceBrush();
// The panes' row font, or the alternate one for done rows.
HFONT CalendarRowFont(bool alternate);
// The bold font of the organiser frame and the view tabs, made with the calendar's drawing
// objects; null before them.
HFONT CalendarFrameFont();

// The help context of a calendar window (0 for windows without their own topic).
UINT HelpIdForWindow(HWND window);

// The face named by a text id, or the one the user's win.ini gives in place of it (section of
// text 13761, the face itself as the key; 30 characters at most).
std::string CalendarFaceName(UINT faceTextId);
// A font of `points` points for the device context: string output and stroke clip precision,
// Swiss family with variable pitch (character set 128 in the Japanese edition); the face from
// `faceTextId` (0: none named), replaceable through win.ini.
HFONT CreateProfileFont(HDC dc, UINT faceTextId, int points, int weight, BOOL italic);
// Draws a text transparent in `colour` with `font` and DrawText `format`: the text's height in
// the low 16 bits (and its width above); nothing drawn, the font handle's low bits, when the font
// cannot be selected.
DWORD DrawLabelText(HDC dc, RECT* rect, const char* text, HFONT font, UINT format, COLORREF colour);
// Owner-drawn items' frames, `amount` pixels outside the item (negative: inside): black when
// selected, else the window colour; the focus frame grey, over a window-colour frame when the
// item does not have the focus.
void DrawItemSelectionFrame(const DRAWITEMSTRUCT* item, int amount);
void DrawItemFocusFrame(const DRAWITEMSTRUCT* item, int amount);
