// The tab strips of the two books. Each book window gets a strip the first time its tabs are
// built: the view tabs and, by the book's kind, one own tab per cardfile of the open set (card
// book) or per notes folder (notebook); a book without tabs of its own gets none. The books lay
// their own tabs out along their bottom edge and hit-test them through the strip.
#pragma once

#include "frame/shared/ui/TabRecords.h"
#include "platform/win/Windows.h"

namespace frame {

// What a book's strip is built from.
inline constexpr int kBookTabsCard = 1;
inline constexpr int kBookTabsNone = 2;  // a book without tabs of its own
inline constexpr int kBookTabsNotes = 4;

// Strip colours by kind.
inline constexpr COLORREF kCardTabsColour = 0x000080;
inline constexpr COLORREF kNotesTabsColour = 0x800000;
inline constexpr COLORREF kNoTabsColour = 0x808000;

using BookKindReader = int (*)(HWND book);
// Fills strip.own (tabs and selected tab) for one kind.
using BookTabFiller = void (*)(HWND book, TabStrip& strip);
// Places the visible own tabs (x, y, width, height; 0 width when hidden) and sets the visible range.
using BookTabLayout = void (*)(HWND book, TabStrip& strip);

// The books plug in how their kind is read and how each kind fills and lays out its tabs.
void SetBookKindReader(BookKindReader reader);
void SetBookTabSource(int kindBit, BookTabFiller fill, BookTabLayout layout);
// The view tabs every strip carries; the frame hands its template over when it makes it.
void SetViewTabTemplate(const TabGroup& views);

// Gives the book its strip on first use (both brushes `brush`, the window colour when null) and
// fills it again; the visible range is kept where it still fits. Null without a book.
TabStrip* BuildBookTabs(HWND book, HBRUSH brush = nullptr);
// The book's strip as last built; null before the first build.
TabStrip* BookTabStrip(HWND book);
// Forgets the book's strip (the book is being destroyed).
void ReleaseBookTabs(HWND book);
// Lays the book's own tabs out again with its kind's layout.
void LayOutBookTabs(HWND book);
// Selects own tab `index` and, when it lies outside the visible range, shifts the range by the
// distance needed, keeping its width, and lays the strip out again.
void ScrollTabIntoView(HWND window, int index);
// The visible own tab under p (the layout's coordinates), the selected one first where tabs
// overlap; -1 for none or a disabled tab.
int BookTabAt(const TabStrip& strip, POINT p);

}  // namespace frame
