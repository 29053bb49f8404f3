#include "cardfile/ui/CardfileTabs.h"

#include <algorithm>

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/BookKinds.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "frame/shared/ui/BookTabs.h"

namespace card {

namespace {

constexpr COLORREF kTabColour = frame::kCardTabsColour;
constexpr int kTabPadding = 18;
constexpr int kTabOverlap = 6;  // neighbouring tabs share their slanted edges

int TabWidth(HDC dc, const std::string& label) {
  SIZE size{};
  GetTextExtentPoint32A(dc, label.c_str(), static_cast<int>(label.size()), &size);
  return static_cast<int>(size.cx) + kTabPadding;
}

// The visible range starts at the strip's first visible tab, moved so that the selected tab
// shows, and back to the left while the last tab still fits; the tabs in it are placed along the
// row, each overlapping the one before.
void LayOutCardfileTabStrip(HWND book, frame::TabStrip& strip) {
  frame::TabGroup& g = strip.own;
  const int count = static_cast<int>(g.tabs.size());
  const RECT row = CardfileTabRow(book);
  std::vector<int> widths(static_cast<std::size_t>(count), 60);
  HDC dc = GetDC(book);
  HGDIOBJ old = dc ? SelectObject(dc, BookWindows().font) : nullptr;
  if (dc) {
    for (int i = 0; i < count; ++i) widths[static_cast<std::size_t>(i)] = TabWidth(dc, g.tabs[static_cast<std::size_t>(i)].label);
    if (old) SelectObject(dc, old);
    ReleaseDC(book, dc);
  }
  for (frame::TabEntry& t : g.tabs) t.x = t.y = t.width = t.height = 0;
  strip.content = {row.left, 0, row.right, row.top};
  if (count == 0) {
    g.firstVisible = 0;
    g.lastVisible = -1;
    return;
  }
  const int room = static_cast<int>(row.right - row.left);
  auto fits = [&](int from, int to) {  // tabs from..to inclusive fit in the row
    int w = kTabOverlap;
    for (int i = from; i <= to; ++i) w += widths[static_cast<std::size_t>(i)] - kTabOverlap;
    return w <= room;
  };
  const int selected = std::clamp(g.selected, 0, count - 1);
  int first = std::clamp(g.firstVisible, 0, count - 1);
  if (selected < first) first = selected;
  while (first < selected && !fits(first, selected)) ++first;
  while (first > 0 && fits(first - 1, count - 1)) --first;  // use the room to the left when the last tab shows
  g.firstVisible = first;
  g.lastVisible = first;
  int x = static_cast<int>(row.left);
  for (int i = first; i < count; ++i) {
    const int w = widths[static_cast<std::size_t>(i)];
    if (x + w > row.right && i != first) break;
    frame::TabEntry& t = g.tabs[static_cast<std::size_t>(i)];
    t.x = x;
    t.y = static_cast<int>(row.top);
    t.width = w;
    t.height = static_cast<int>(row.bottom - row.top);
    g.lastVisible = i;
    x += w - kTabOverlap;
  }
}

// The strip rebuilt from the set (the set may have changed since the last build).
frame::TabStrip* CurrentStrip(HWND book) {
  return book == CardBookWindow() ? frame::BuildBookTabs(book) : nullptr;
}

RECT RectOf(const frame::TabEntry& t) { return {t.x, t.y, t.x + t.width, t.y + t.height}; }

}  // namespace

void BuildCardfileTabs(HWND book, frame::TabStrip& strip) {
  const CardfileSet& set = TheCardfileSet();
  HWND owner = GetParent(book);
  strip.own.tabs.clear();
  for (std::size_t i = 0; i < set.records.size(); ++i) {
    frame::TabEntry t;
    t.label = CardfileTabLabel(set.records[i].path);
    t.command = static_cast<int>(kCmdCardfileTab);
    t.parameter = static_cast<int>(i);
    t.owner = owner ? owner : book;
    strip.own.tabs.push_back(std::move(t));
  }
  strip.own.selected = set.current;
  strip.own.font = BookWindows().font;
}

void InstallCardfileTabSource() {
  frame::SetBookKindReader(BookTabKindBits);
  frame::SetBookTabSource(frame::kBookTabsCard, BuildCardfileTabs, LayOutCardfileTabStrip);
}

RECT CardfileTabRow(HWND book) {
  RECT rc{};
  GetClientRect(book, &rc);
  return {rc.left + kBookMargin, std::max(rc.top, rc.bottom - kCardfileTabRowHeight), rc.right - kBookMargin, rc.bottom};
}

std::vector<CardfileTab> LayOutCardfileTabs(HWND book, const RECT&, int& first, int selected) {
  std::vector<CardfileTab> tabs;
  frame::TabStrip* strip = CurrentStrip(book);
  if (!strip) return tabs;
  strip->own.firstVisible = first;
  strip->own.selected = selected;
  LayOutCardfileTabStrip(book, *strip);
  first = strip->own.firstVisible;
  for (const frame::TabEntry& t : strip->own.tabs) tabs.push_back({t.label, t.width > 0 ? RectOf(t) : RECT{}});
  return tabs;
}

void PaintCardfileTabs(HWND book, HDC dc) {
  const RECT row = CardfileTabRow(book);
  FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
  frame::TabStrip* strip = CurrentStrip(book);
  if (!strip) return;
  const frame::TabGroup& g = strip->own;
  const int selected = g.selected;
  HGDIOBJ oldFont = SelectObject(dc, BookWindows().font);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ oldPen = SelectObject(dc, BookGdi().tabPen);
  HBRUSH paper = GetSysColorBrush(COLOR_WINDOW);
  HBRUSH grey = GetSysColorBrush(COLOR_BTNSHADOW);
  auto draw = [&](int i) {
    const frame::TabEntry& t = g.tabs[static_cast<std::size_t>(i)];
    if (t.width <= 0) return;
    const RECT r = RectOf(t);
    const bool on = i == selected;
    // A trapezoid hanging from the top of the row: the selected tab joins the page above it.
    POINT pts[4] = {{r.left, r.top - (on ? 1 : 0)},
                    {r.left + kTabOverlap, r.bottom - 2},
                    {r.right - kTabOverlap, r.bottom - 2},
                    {r.right, r.top - (on ? 1 : 0)}};
    HGDIOBJ oldBrush = SelectObject(dc, on ? paper : grey);
    Polygon(dc, pts, 4);
    SelectObject(dc, oldBrush);
    SetTextColor(dc, on ? kTabColour : GetSysColor((t.flags & 1) ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
    RECT text = r;
    text.bottom -= 2;
    DrawTextA(dc, t.label.c_str(), static_cast<int>(t.label.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  };
  for (int i = static_cast<int>(g.tabs.size()) - 1; i >= 0; --i)
    if (i != selected) draw(i);
  if (selected >= 0 && selected < static_cast<int>(g.tabs.size())) draw(selected);  // on top of its neighbours
  SelectObject(dc, oldPen);
  SelectObject(dc, oldFont);
}

int CardfileTabAt(HWND book, POINT p) {
  const RECT row = CardfileTabRow(book);
  if (!PtInRect(&row, p)) return -1;
  frame::TabStrip* strip = CurrentStrip(book);
  if (!strip) return -1;
  const int i = frame::BookTabAt(*strip, p);
  return i < 0 ? -1 : strip->own.tabs[static_cast<std::size_t>(i)].parameter;
}

void RefreshCardfileTabs(int current) {
  HWND book = CardBookWindow();
  if (!book) return;
  frame::BuildBookTabs(book);
  frame::ScrollTabIntoView(book, current);
  const RECT row = CardfileTabRow(book);
  InvalidateRect(book, &row, FALSE);
}

}  // namespace card
