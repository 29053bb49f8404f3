// What the card book's windows share among themselves (not for other subsystems).
#pragma once

#include "cardfile/ui/BookCompanionArea.h"

#include <string>

#include "cardfile/CardLookup.h"
#include "cardfile/CardfileState.h"
#include "platform/win/Windows.h"

namespace card {

struct CardBookWindows {
  HWND book = nullptr;
  HWND index = nullptr;
  HWND slider = nullptr;
  HWND area = nullptr;
  HWND body = nullptr;
  WNDPROC bodyDefault = nullptr;
  HFONT font = nullptr;
  HFONT boldFont = nullptr;    // the index list's font in bold, for the current card's tab
  HFONT boldSource = nullptr;  // the list font it was made from
  HWND scrollBar = nullptr;    // the index list's scroll bar
  int labelWidth = 35;
  bool labelFits = true;       // the label column follows the longest field name
  int firstSliderLetter = 0;
  HWND lookupCombo = nullptr;  // the look-up box; `lookup` is the edit inside it
  HWND lookup = nullptr;
  WNDPROC lookupDefault = nullptr;
  LookupHitList lookupHits;
  int indexPercent = 0;      // the index list's share of the width (0: two fifths)
  bool draggingDivider = false;
  HWND toolbar = nullptr;
  bool toolbarShown = true;
  bool fullPage = false;     // the card alone over the whole width
  CompanionSplit companion;  // the card's share of its column over the companion pane area
};
CardBookWindows& BookWindows();

// Sent to the card area: the label column takes the width of its longest field name again.
inline constexpr UINT kFitLabelColumnMessage = WM_APP + 0x530;

// The drawing objects every card book window paints with, made once with the classes and
// deleted with the main window (DeleteCardBookGdiObjects).
struct BookGdiObjects {
  HBRUSH red = nullptr;        // the mark glyph
  HPEN redPen = nullptr;
  HPEN facePen = nullptr;      // list separators, the card's edges
  HPEN shadowPen = nullptr;    // the slider's groove
  HPEN tabPen = nullptr;       // the cardfile tabs' edges, dark red
  HBRUSH highlight = nullptr;  // the bars of chosen cards in the index
};
const BookGdiObjects& BookGdi();
// Whether the objects exist (made at registration; remade when a paint finds them deleted).
bool MakeBookGdiObjects();

LRESULT CALLBACK CardIndexListProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK CardSliderProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK CardContentWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK CardWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK QuickIndexWndProc(HWND, UINT, WPARAM, LPARAM);
// Gives the look-up combo its font (redrawn), no text limit and item 0, and subclasses the edit
// inside it (child 1001) with QuickIndexWndProc, keeping the edit's procedure; the edit, or
// null when the combo has none.
HWND SubclassQuickIndexCombo(HWND combo, HFONT font);
// The combo's list selection changed: its hit becomes the current card (false when the card on
// screen could not be stored).
bool SelectLookupHit();
// The look-up hits and the combo's list follow the index: card n left it, or was inserted at n.
void DropLookupHit(int n);
void ShiftLookupHits(int n);
// The cards were renumbered (cards added by the entry form, a card stored under a new name): each
// entry of the combo's list is found again by its index line; entries whose card is gone leave.
void RefindLookupHits();
// The hits and the combo's list emptied (a new or reloaded cardfile, a re-sort).
void ClearLookupHits();

// The index list's caption: "n of m Cards", or "No Cards" for a cardfile without cards.
std::string IndexCaptionText(const OpenCardfileState& st);

// The distance between the index list's tabs (a tab is two pixels higher: they overlap),
// from the list's font.
int IndexRowHeight();
// The index list's font (the chosen list font, else the book's) and its bold form.
HFONT IndexListFont();
HFONT IndexListBoldFont();
// Whether the option word asks for the zoom from a chosen tab to the card.
bool CardZoomWanted();
// A scroll bar message of the index list's scroll bar: the first row follows (live while the
// thumb is dragged).
int ScrollBookIndex(int code, int position);
// The page codes the look-up edit passes for Page Up and Page Down.
inline constexpr int kPageUpCode = 1000;
inline constexpr int kPageDownCode = 1001;
// Ctrl+Shift with Page Up, Page Down, Home and End step through the cards, as do the two page
// codes by a page of rows; Tab is taken. True when the key was taken.
bool BookNavigateKey(int key);
// The next card after the current one, cyclically, filed under the slider's letter.
bool JumpToLetter(char letter);
void RepaintIndexAndSlider();

}  // namespace card
