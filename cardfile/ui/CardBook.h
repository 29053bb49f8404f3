// The card book: the window of the card view with the index list of the open cardfile, the
// letter slider beside it and the card area, where the current card is edited in the card
// body edit. One card book exists; it shows the open cardfile (card::OpenCardfile()).
#pragma once

#include <functional>
#include <string>

#include "platform/win/Windows.h"

namespace card {

inline constexpr int kIndexScrollBarId = 2;
inline constexpr int kIndexListId = 6;
inline constexpr int kSliderId = 7;
inline constexpr int kCardAreaId = 8;
inline constexpr int kCardBodyId = 500;
inline constexpr int kLookupComboId = 9;
inline constexpr int kLookupEditId = 1001;  // the edit inside the look-up combo
inline constexpr int kLookupComboChars = 25;

BOOL RegisterCardBookClasses(HINSTANCE instance);
// The card book as a child of `parent` (hidden until its view shows it).
HWND CreateCardBook(HWND parent, HINSTANCE instance);

HWND CardBookWindow();
HWND CardBookIndexList();
HWND CardBookSlider();
HWND CardBookArea();
HWND CardBookBodyEdit();
HWND CardBookLookupEdit();
HWND CardBookLookupCombo();

// Makes card n current and shows it in the body edit (its text, modify flag cleared).
void SelectCard(int n);
// Stores the card on screen when it was edited (the commit every card move asks first).
int CommitCardOnScreen();
// Moves to card n: commit, then select; false when the commit failed.
bool GoToCard(int n);
// Everything shown again from the open cardfile: the current card, the index, the slider.
void RefreshCardBook();
// The label column drawn again after the body's lines changed.
void RedrawCurrentCard();
// Puts a text into the card body edit as the card's unchanged text (its modified flag cleared)
// and draws the card again.
void ShowCardBodyText(const std::string& text);

// Whether choosing a card in the index list zooms from its tab to the card (the option word's
// card animation); without an answer it does not. The step observer sees each frame drawn (for
// tests: the frames leave nothing on the screen).
void SetCardZoomWanted(std::function<bool()> wanted);
void SetCardZoomStepObserver(std::function<void(const RECT& frame)> observer);
// The zoom from the tab at `point` of the index list to the card area: nested frames drawn and
// wiped in twenty steps.
void AnimateCardZoom(HWND indexList, POINT point);

// The right button in the card body shows the frame's context menu for it (at the body's client
// point); without one it does nothing.
void SetCardBodyContextMenu(std::function<void(HWND body, LPARAM clientPoint)> menu);
// A double click in the card body hands on the text between blanks around the clicked word:
// the frame opens it when it is a web or mail address.
void SetCardBodyLinkOpener(std::function<void(const std::string& word)> opener);

// Tab and Shift+Tab among the card view's panes: the quick-index edit and the card body (no
// companion pane or Notepad window takes part here). 1.
int CycleFocus(HWND focus, bool backward);
// Whether `window` is none of the card view's panes.
bool IsFocusOutsideViewPanes(HWND window);

// The toolbar, shown or hidden (the choice is kept in the settings when the book closes).
HWND CardBookToolbar();
bool CardBookToolbarShown();
void ShowCardBookToolbar(bool shown);

// The full-page view: the card alone over the book's width, the index, slider and look-up box
// hidden; toggled by the frame's full-page command.
bool CardBookFullPage();
void SetCardBookFullPage(bool on);

// The share of the card's column the card keeps over the companion pane, in percent (0: the
// whole column; 100 while the pane is closed). Setting it lays the book out again.
int CardBookSplitPercent();
void SetCardBookSplitPercent(int percent);
// The index list's share of the book's width in percent (0: the default two fifths), as the
// divider left it; kept by the frame's window layout between runs.
int CardBookIndexPercent();
void SetCardBookIndexPercent(int percent);
// The width of the card's label column in pixels, as the divider left it: read from the settings
// when the book is made and written back by the frame at exit; 0 while the column fits the
// longest field name of the open cardfile (none or 0 stored, and not dragged since).
int CardBookLabelWidth();
// The pens and brushes of the card book's windows, deleted when the main window goes.
void DeleteCardBookGdiObjects();
// The letters of the index and slider, set once at start-up.
void InitIndexLetters();
const std::string& IndexLetters();

// The index list's rows per page and first row, for the keyboard and the look-up.
int IndexRowsPerPage();
// After any change of the card list: the index list drawn again and its scroll bar's range,
// thumb and position set from the cards and the first row.
void UpdateCardScrollBar();
HWND CardBookScrollBar();
// The chosen fonts of these slots changed: the card book's windows take them at once.
void ApplyCardBookFonts(unsigned slotBits);

}  // namespace card
