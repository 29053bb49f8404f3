#include "cardfile/ui/CardfileTabs.h"

#include <algorithm>

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"

namespace card {

namespace {

constexpr COLORREF kTabColour = RGB(128, 0, 0);
constexpr int kTabPadding = 18;
constexpr int kTabOverlap = 6;  // neighbouring tabs share their slanted edges

int TabWidth(HDC dc, const std::string& label) {
  SIZE size{};
  GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &size);
  return static_cast<int>(size.cx) + kTabPadding;
}

}  // namespace

RECT CardfileTabRow(HWND book) {
  RECT rc{};
  GetClientRect(book, &rc);
  return {rc.left + kBookMargin, std::max(rc.top, rc.bottom - kCardfileTabRowHeight), rc.right - kBookMargin, rc.bottom};
}

std::vector<CardfileTab> LayOutCardfileTabs(HWND book, const RECT& row, int& first, int selected) {
  const CardfileSet& set = TheCardfileSet();
  const int count = static_cast<int>(set.records.size());
  std::vector<CardfileTab> tabs(static_cast<std::size_t>(count));
  std::vector<int> widths(static_cast<std::size_t>(count));
  HDC dc = GetDC(book);
  HGDIOBJ old = dc ? SelectObject(dc, BookWindows().font) : nullptr;
  for (int i = 0; i < count; ++i) {
    tabs[static_cast<std::size_t>(i)].label = CardfileTabLabel(set.records[static_cast<std::size_t>(i)].path);
    widths[static_cast<std::size_t>(i)] = dc ? TabWidth(dc, tabs[static_cast<std::size_t>(i)].label) : 60;
  }
  if (dc) {
    if (old) SelectObject(dc, old);
    ReleaseDC(book, dc);
  }
  if (count == 0) return tabs;
  const int room = static_cast<int>(row.right - row.left);
  auto fits = [&](int from, int to) {  // tabs from..to inclusive fit in the row
    int w = kTabOverlap;
    for (int i = from; i <= to; ++i) w += widths[static_cast<std::size_t>(i)] - kTabOverlap;
    return w <= room;
  };
  selected = std::clamp(selected, 0, count - 1);
  first = std::clamp(first, 0, count - 1);
  if (selected < first) first = selected;
  while (first < selected && !fits(first, selected)) ++first;
  // Use the room to the left when the last tab shows.
  while (first > 0 && fits(first - 1, count - 1)) --first;
  int x = static_cast<int>(row.left);
  for (int i = first; i < count; ++i) {
    const int w = widths[static_cast<std::size_t>(i)];
    if (x + w > row.right && i != first) break;
    tabs[static_cast<std::size_t>(i)].rect = {x, row.top, x + w, row.bottom};
    x += w - kTabOverlap;
  }
  return tabs;
}

void PaintCardfileTabs(HWND book, HDC dc) {
  const RECT row = CardfileTabRow(book);
  FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
  CardBookWindows& b = BookWindows();
  const int selected = TheCardfileSet().current;
  const std::vector<CardfileTab> tabs = LayOutCardfileTabs(book, row, b.firstCardfileTab, selected);
  HGDIOBJ oldFont = SelectObject(dc, b.font);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldPen = SelectObject(dc, BookGdi().tabPen);
  HBRUSH paper = GetSysColorBrush(COLOR_WINDOW);
  HBRUSH grey = GetSysColorBrush(COLOR_BTNSHADOW);
  auto draw = [&](int i) {
    const CardfileTab& t = tabs[static_cast<std::size_t>(i)];
    if (t.rect.right <= t.rect.left) return;
    const bool on = i == selected;
    // A trapezoid hanging from the top of the row: the selected tab joins the page above it.
    POINT pts[4] = {{t.rect.left, t.rect.top - (on ? 1 : 0)},
                    {t.rect.left + kTabOverlap, t.rect.bottom - 2},
                    {t.rect.right - kTabOverlap, t.rect.bottom - 2},
                    {t.rect.right, t.rect.top - (on ? 1 : 0)}};
    HGDIOBJ oldBrush = SelectObject(dc, on ? paper : grey);
    Polygon(dc, pts, 4);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, on ? kTabColour : GetSysColor(COLOR_BTNTEXT));
    RECT text = t.rect;
    text.bottom -= 2;
    DrawTextA(dc, t.label.c_str(), static_cast<int>(t.label.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  for (int i = static_cast<int>(tabs.size()) - 1; i >= 0; --i)
    if (i != selected) draw(i);
  if (selected >= 0 && selected < static_cast<int>(tabs.size())) draw(selected);  // on top of its neighbours
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
}

int CardfileTabAt(HWND book, POINT p) {
  const RECT row = CardfileTabRow(book);
  if (!PtInRect(&row, p)) return -1;
  int first = BookWindows().firstCardfileTab;
  const std::vector<CardfileTab> tabs = LayOutCardfileTabs(book, row, first, TheCardfileSet().current);
  // The selected tab lies on top where two overlap.
  const int selected = TheCardfileSet().current;
  if (selected >= 0 && selected < static_cast<int>(tabs.size()) && PtInRect(&tabs[static_cast<std::size_t>(selected)].rect, p))
    return selected;
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i)
    if (PtInRect(&tabs[static_cast<std::size_t>(i)].rect, p)) return i;
  return -1;
}

void RefreshCardfileTabs(int current) {
  HWND book = CardBookWindow();
  if (!book) return;
  const RECT row = CardfileTabRow(book);
  LayOutCardfileTabs(book, row, BookWindows().firstCardfileTab, current);
  InvalidateRect(book, &row, FALSE);
}

}  // namespace card
