// The cardfile tabs along the bottom of the card book: one tab per cardfile of the set, labelled
// with its file name, the open one raised; a click switches to that cardfile. A row too narrow
// for every tab shows a range of them and two arrows that scroll it.
#pragma once

#include <string>
#include <vector>

#include "frame/shared/ui/TabRecords.h"
#include "platform/win/Windows.h"

namespace card {

inline constexpr int kCardfileTabRowHeight = 20;
// The command a tab click posts to the book's owner, with the record number as lParam.
inline constexpr UINT kCmdCardfileTab = 1100;

struct CardfileTab {
  std::string label;
  RECT rect{};  // empty when scrolled out of the row
};

// Fills the book's strip with one tab per cardfile of the open set (its record number as the
// tab's parameter), the open one selected.
void BuildCardfileTabs(HWND book, frame::TabStrip& strip);
// Plugs the card book's kind and its tabs into the books' strips (when the classes register).
void InstallCardfileTabSource();

// The tabs of the set laid out along the book's tab row (book client coordinates), the first
// shown from `first`, then `selected` scrolled into view; `first` comes back as laid out.
std::vector<CardfileTab> LayOutCardfileTabs(HWND book, const RECT& row, int& first, int selected);
// The row of tabs in the book's client area.
RECT CardfileTabRow(HWND book);
void PaintCardfileTabs(HWND book, HDC dc);
// The record number of the tab under p, or -1.
int CardfileTabAt(HWND book, POINT p);
// A press on the row's scroll arrows scrolls the row by one tab (or beeps at its end); false when
// p is not on the arrows or no tabs are hidden.
bool CardfileTabArrowsClick(HWND book, POINT p);
// The tabs drawn again with `current` selected and scrolled into view.
void RefreshCardfileTabs(int current);

}  // namespace card
