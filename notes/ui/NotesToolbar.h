// The notes book's toolbar and what hangs on it: the buttons (24, 17 by default, arranged by the
// user and kept in the settings), the tips of every toolbar of the program, the style buttons
// that follow the selection, the colour, alignment, font and size menus, and the two view
// toggles of the book (toolbar shown, full page).
#pragma once

#include "platform/win/Windows.h"

#include <string>
#include <vector>

namespace notes {

inline constexpr int kNotesToolbarButtons = 24;
inline constexpr int kNotesToolbarDefaults = 17;
inline constexpr int kNotesToolbarId = 3;
inline constexpr int kNotesToolbarHeight = 25;

// The toolbar over the book `book` (null when it cannot be made), with the user's arrangement.
HWND CreateNotesToolbar(HWND book);
HWND NotesToolbar();
// The command of button image `image`, 0 outside the table.
UINT NotesToolbarCommand(int image);
// Toolbar notifications of the notes book (customising, resetting, button information, tips).
LRESULT NotesToolbarNotify(LPARAM lParam);

// Shown or hidden (the choice goes to the settings); the book is laid out again.
bool IsNotesToolbarShown();
void ShowNotesToolbar(bool shown);
// The full-page view: the page over the whole width, the subject list hidden.
bool IsNotesFullPage();
void SetNotesFullPage(bool on);

// The resource string of a command's tip (2381 for a command without one); `view` is the current
// view, `fullPage` whether its book is in full-page view.
UINT HelpStringOfCommand(UINT command, int view, bool fullPage);
// TTN_NEEDTEXT of any toolbar: the tip's text in a buffer valid until the next tip.
void FillToolTipText(LPARAM tooltip, int view, bool fullPage);

// The bold, italic and underline buttons show the selection of `editor`.
void UpdateStyleButtons(HWND editor);
// One of 4137 (left), 4138 (centre), 4139 (right) checked, the others not.
void SetAlignmentButtons(UINT checked);
void EnableBulletButton(bool enabled);

// The colour of colour item `stringId` (2358-2372); any other value passes through.
COLORREF ColourOfItem(UINT stringId);

// The format menus under their buttons (4146 colour, 4169 alignment, 4170 font, 4171 size).
int FormatMenuCommand(UINT command);
// 4148-4162: a colour for the selection of the focused editor.
int SetColourCommand(UINT command);
// 4210-4299: a face; 4300 and up: a size; for the editor that last had the focus.
int FontOrSizeChosen(UINT command);
// Owner-drawn items of the colour and font menus (the page window passes them on).
bool MeasureNotesMenuItem(LPARAM measure);
bool DrawNotesMenuItem(LPARAM draw);

// The faces of the notes' printer (or the screen), sorted without case, and the sizes of one.
struct FontFace {
  std::string name;
  DWORD type = 0;  // 2 device font, 4 outline font
  BYTE charset = 0;
  BYTE pitchAndFamily = 0;
};
bool EnsureFontLists();
const std::vector<FontFace>& FontFaces();
// Outline and raster faces: the 14 standard sizes (any other listed size added in order); a
// device face: exactly its own sizes.
std::vector<int> EnumFaceSizes(const std::string& face);
// The size the size menu checks for a selection of `points`: the first equal or larger one,
// else the one a point below when listed; -1 for none.
int SizeMenuCheck(const std::vector<int>& sizes, int points);

}  // namespace notes
