// How a strip's own tabs are sized, placed, drawn and scrolled: the calendar's row in the main
// window and the books' rows of cardfiles and notes folders use the same tabs and the same two
// scroll arrows, so that what is drawn is what answers a click.
#pragma once

#include "frame/shared/ui/TabRecords.h"
#include "platform/win/Windows.h"

namespace frame {

inline constexpr int kOwnTabHeight = 18;
inline constexpr int kTabArrowsWidth = 42;  // both arrows, side by side
inline constexpr int kTabArrowsRoom = 45;   // kept free right of the tabs for the arrows

// The font selected tabs are labelled in and every own tab is measured in: the source's font
// (the frame hands over the calendar's bold font) when it gives one, else the shared tab font.
using SelectedTabFontSource = HFONT (*)();
void SetSelectedTabFontSource(SelectedTabFontSource source);
HFONT SelectedTabFont(HDC dc);

// Every own tab as wide as the widest label needs plus 25, and 18 high.
void SizeOwnTabs(HDC dc, TabGroup& own);
// The visible range from the first visible tab: tabs are taken from x = left while they end
// within `right`; when the last tab shows, earlier tabs come back while they still fit; at least
// one tab shows. The visible tabs are placed side by side at y; hidden tabs get an empty
// rectangle.
void PlaceOwnTabs(TabGroup& own, int left, int right, int y);
bool AllOwnTabsVisible(const TabGroup& own);

// Where the arrows answer: from the last visible tab's right edge + 4 over 42 pixels, from the
// visible tabs' top over a tab's height + 1. Empty without own tabs.
RECT TabArrowRect(const TabStrip& strip);
// The two arrows as drawn: 21 pixels wide each, 10 high, ending 2 pixels above the tabs' bottom.
RECT TabArrowBox(const TabStrip& strip, bool left);

// The visible own tabs, and the two arrows when some tabs are hidden.
void PaintOwnTabs(HDC dc, const TabStrip& strip);

enum class TabArrowClick { Missed, Refused, Scrolled };
// A press at p on the arrows (only while some tabs are hidden): the left half shows one tab more
// on the left, the right half shifts the range one tab to the right; at the end that way it
// beeps when tabs are hidden the other way. The caller lays the strip out again after Scrolled.
TabArrowClick ClickTabArrows(TabStrip& strip, POINT p);

}  // namespace frame
