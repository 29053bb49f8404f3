/*
 * Supplies the card book with its row of tabs, one for each record of the open set.
 * BuildCardfileTabs and LayOutCardfileTabStrip are handed to the shared frame code as callbacks,
 * so InstallCardfileTabSource has to run before a strip can be built. Painting, hit testing and
 * scrolling each fetch a rebuilt strip first, because one left from an earlier call may describe
 * records that are gone.
 */
#include "cardfile/ui/CardfileTabs.h"

#include <algorithm>

#include "cardfile/BookLayoutRules.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/ui/BookKinds.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookParts.h"
#include "frame/shared/ui/BookTabs.h"
#include "frame/shared/ui/IntlFonts.h"
#include "frame/shared/ui/TabStripDrawing.h"

namespace card {

namespace {

// The tabs hang from the top of the row, as wide as the widest name needs, with room for the
// scroll arrows kept on the right.
void LayOutCardfileTabStrip(HWND book, frame::TabStrip& strip) {
  const RECT row = CardfileTabRow(book);
  HDC dc = GetDC(book);
  frame::SizeOwnTabs(dc, strip.own);
  if (dc) ReleaseDC(book, dc);
  frame::PlaceOwnTabs(strip.own, row.left, row.right - frame::kTabArrowsRoom, row.top);
  strip.content = {row.left, 0, row.right, row.top};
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
    // The record's index travels as the tab's parameter, so a hit on a tab names a record; it
    // holds until the order of the set changes.
    t.parameter = static_cast<int>(i);
    t.owner = owner ? owner : book;
    strip.own.tabs.push_back(std::move(t));
  }
  strip.own.selected = set.current;
  strip.own.font = IntlCreateTabFont(nullptr);
}

void InstallCardfileTabSource() {
  frame::SetBookKindReader(BookTabKindBits);
  frame::SetBookTabSource(frame::kBookTabsCard, BuildCardfileTabs, LayOutCardfileTabStrip);
}

RECT CardfileTabRow(HWND book) {
  RECT rc{};
  GetClientRect(book, &rc);
  // A book lower than the row gets a row starting at its top edge: with a client height of 12, 12
  // - 20 = -8 is raised to 0.
  return {rc.left + kBookMargin, std::max(rc.top, rc.bottom - kCardfileTabRowHeight), rc.right - kBookMargin, rc.bottom};
}

std::vector<CardfileTab> LayOutCardfileTabs(HWND book, const RECT&, int& first, int selected) {
  std::vector<CardfileTab> tabs;
  frame::TabStrip* strip = CurrentStrip(book);
  if (!strip) return tabs;
  // The caller keeps the scroll position, so it goes in before the layout and is read back after
  // ScrollTabIntoView, which may move it.
  strip->own.firstVisible = first;
  LayOutCardfileTabStrip(book, *strip);
  frame::ScrollTabIntoView(book, selected);
  first = strip->own.firstVisible;
  for (const frame::TabEntry& t : strip->own.tabs) tabs.push_back({t.label, t.width > 0 ? RectOf(t) : RECT{}});
  return tabs;
}

void PaintCardfileTabs(HWND book, HDC dc) {
  const RECT row = CardfileTabRow(book);
  FillRect(dc, &row, GetSysColorBrush(COLOR_BTNFACE));
  if (const frame::TabStrip* strip = CurrentStrip(book)) frame::PaintOwnTabs(dc, *strip);
}

int CardfileTabAt(HWND book, POINT p) {
  const RECT row = CardfileTabRow(book);
  if (!PtInRect(&row, p)) return -1;
  frame::TabStrip* strip = CurrentStrip(book);
  if (!strip) return -1;
  const int i = frame::BookTabAt(*strip, p);
  return i < 0 ? -1 : strip->own.tabs[static_cast<std::size_t>(i)].parameter;
}

bool CardfileTabArrowsClick(HWND book, POINT p) {
  frame::TabStrip* strip = CurrentStrip(book);
  if (!strip) return false;
  const frame::TabArrowClick click = frame::ClickTabArrows(*strip, p);
  if (click == frame::TabArrowClick::Missed) return false;
  // A press on the arrows that scrolled nothing still counts as handled, but needs no new layout
  // or repaint.
  if (click == frame::TabArrowClick::Scrolled) {
    frame::LayOutBookTabs(book);
    const RECT row = CardfileTabRow(book);
    InvalidateRect(book, &row, FALSE);
  }
  return true;
}

void RefreshCardfileTabs(int current) {
  HWND book = CardBookWindow();
  if (!book) return;
  frame::BuildBookTabs(book);
  // The raised tab comes from the set's current record, so the set must be switched before this
  // call; `current` picks the tab to bring into view.
  frame::ScrollTabIntoView(book, current);
  const RECT row = CardfileTabRow(book);
  InvalidateRect(book, &row, FALSE);
}

}  // namespace card
