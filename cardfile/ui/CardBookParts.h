// What the card book's windows share among themselves (not for other subsystems).
#pragma once

#include "cardfile/CardLookup.h"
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
  HFONT boldFont = nullptr;
  int labelWidth = 35;
  int firstSliderLetter = 0;
  HWND lookup = nullptr;
  WNDPROC lookupDefault = nullptr;
  LookupHitList lookupHits;
  int nextLookupHit = 0;
  int indexPercent = 0;      // the index list's share of the width (0: two fifths)
  bool draggingDivider = false;
  int firstCardfileTab = 0;
  HWND toolbar = nullptr;
  bool toolbarShown = true;
  bool fullPage = false;     // the card alone over the whole width
  int splitPercent = 0;      // the card's share of its column over a companion pane (0: default)  // the first cardfile tab shown in the tab row
};
CardBookWindows& BookWindows();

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

// Row height of the index list and the text height of the book's font.
int IndexRowHeight();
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
