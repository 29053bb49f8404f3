/*
 * Builds the main window's tab strip, lays it out and turns clicks on it into posted WM_COMMAND
 * messages. The strip has two groups: view tabs in a side column and the calendar's own tabs along
 * the bottom. LayoutTabStrip must run before clicks are tested, since it stores the rectangles
 * that Hit compares and the content area that GetFrameContentRect hands out.
 */
#include "frame/TabStrip.h"

#include <algorithm>
#include <memory>

#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/PendingCommands.h"
#include "frame/SetupFlags.h"
#include "frame/TabFonts.h"
#include "frame/shared/ui/BookTabs.h"
#include "frame/shared/ui/IntlFonts.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

// Owns the main strip; null before CreateMainTabStrip and after DestroyMainTabStrip, so users of
// MainTabStrip test for null.
std::unique_ptr<TabStrip> g_mainStrip;

void AddTab(TabGroup& group, UINT textId, int command, size_t maxChars, HWND owner)
{
    TabEntry tab;
    tab.label = LoadText(textId, static_cast<int>(maxChars) + 1);
    tab.command = command;
    tab.owner = owner;
    group.tabs.push_back(tab);
}

bool Hit(const TabEntry& t, POINT p)
{
    // Right and bottom edges are outside, so touching tabs never both match. A width of 0 means
    // the tab is not shown and cannot be hit.
    return t.width > 0 && p.x >= t.x && p.x < t.x + t.width && p.y >= t.y && p.y < t.y + t.height;
}

bool InCalendarView()
{
    const int view = Frame().currentView;
    return view == 300 || (view >= 306 && view <= 309);
}

// The five view tabs every strip carries, drawn as the frame's button column.
void BuildViewTabTemplate(TabGroup& views, HWND mainWindow)
{
    views = TabGroup{};
    AddTab(views, RID_STRING(1519), 326, 19, mainWindow);
    AddTab(views, RID_STRING(2509), 301, 19, mainWindow);
    AddTab(views, RID_STRING(1524), 302, 19, mainWindow);
    AddTab(views, RID_STRING(2500), 303, 19, mainWindow);
    AddTab(views, RID_STRING(2507), 304, 19, mainWindow);
    views.font = ViewTabFont();
}

// The calendar's day, week, month and year tabs.
void BuildMainTabs(TabStrip& strip, HWND mainWindow)
{
    // The order matters: SelectCalendarTab refers to these tabs by index, 0 for day to 3 for year.
    strip.own = TabGroup{};
    AddTab(strip.own, RID_STRING(2502), 300, 24, mainWindow);
    AddTab(strip.own, RID_STRING(2503), 307, 24, mainWindow);
    AddTab(strip.own, RID_STRING(2504), 308, 24, mainWindow);
    AddTab(strip.own, RID_STRING(2505), 309, 24, mainWindow);
    strip.own.font = OwnTabFont();
    strip.colour = 0x008000;
    strip.selectedBrush = strip.secondBrush = GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace

BOOL CreateMainTabStrip(HWND mainWindow)
{
    CreateTabFonts();  // the groups refer to them; a font that cannot be made stays null
    SetSelectedTabFontSource(CalendarBoldFont);
    auto strip = std::make_unique<TabStrip>();
    BuildViewTabTemplate(strip->views, mainWindow);
    BuildMainTabs(*strip, mainWindow);
    SetViewTabTemplate(strip->views);  // the books' strips carry the same view tabs
    // The new strip replaces the old one only once it is complete.
    g_mainStrip = std::move(strip);
    return TRUE;
}

TabStrip* MainTabStrip() { return g_mainStrip.get(); }
void DestroyMainTabStrip() { g_mainStrip.reset(); }

void LayoutTabStrip(HWND window, TabStrip& strip)
{
    RECT client;
    GetClientRect(window, &client);
    const FrameStyle style = GetFrameStyle();
    HDC dc = GetDC(window);
    SizeOwnTabs(dc, strip.own);
    if (dc) ReleaseDC(window, dc);
    RECT area = client;
    // A left column ends at 9 + 46 = 55, so the own tabs' area starts clear of it at 61; without a
    // left column it starts at 12.
    area.left += style == kColumnLeft ? 61 : 12;
    area.right -= 12;
    if (style == kColumnRight) area.right -= 45;
    // Only the tabs give up this room. In a window 800 wide with a right column they end at 800 -
    // 12 - 45 - 45 = 698, while the content reaches 743.
    area.right -= 45;  // the scroll arrows
    area.top += 10;
    area.bottom -= 28;
    PlaceOwnTabs(strip.own, area.left - 2, area.right, area.bottom);
    strip.content.left = area.left - 2;
    strip.content.top = area.top - 3;
    strip.content.bottom = area.bottom + 1;
    // View tabs: 46 by 46 buttons in the frame's column.
    int vx = style == kColumnLeft ? client.left + 9 : style == kColumnNone ? 0 : client.right - 53;
    int vy = client.top + 30;
    // Buttons follow each other every 51 pixels, at 30, 81, 132 and so on below the client's top.
    // Without a column the width is 0, which also makes them deaf to clicks.
    for (TabEntry& t : strip.views.tabs) {
        t.width = style == kColumnNone ? 0 : 46;
        t.height = 46;
        t.x = vx;
        t.y = vy;
        vy += t.height + 5;
    }
    strip.content.right = style == kColumnRight ? client.right - 57 : client.right - 11;
}

void LayoutViewTabs(HWND window)
{
    if (TabStrip* s = MainTabStrip()) LayoutTabStrip(window, *s);
}

int TabStripClick(HWND window, TabStrip& strip, POINT p)
{
    for (const TabEntry& t : strip.views.tabs) {
        if (!Hit(t, p)) continue;
        // A disabled tab, or one whose command is still pending, posts nothing, but the click
        // counts as handled. This keeps quick repeated clicks from queueing the same command.
        if (!(t.flags & 1) && !IsCommandPending(t.command & 0xFFFF)) {
            PostMessageA(t.owner, WM_COMMAND, static_cast<WPARAM>(t.command & 0xFFFF), t.parameter & 0xFFFF);
            Frame().calendarTabFlag = t.command == 326 ? 1 : 0;
        }
        return 1;
    }
    TabGroup& g = strip.own;
    if (g.tabs.empty()) return 0;
    if (!InCalendarView()) return 0;  // only the calendar views carry own tabs in the main window
    switch (ClickTabArrows(strip, p)) {
    case TabArrowClick::Missed:
        break;
    case TabArrowClick::Refused:
        return 1;
    case TabArrowClick::Scrolled: {
        LayoutTabStrip(window, strip);
        // Only the row of tabs and arrows changes.
        RECT client;
        GetClientRect(window, &client);
        RECT row{strip.content.left, strip.content.bottom - 1, strip.content.right + 1, client.bottom};
        InvalidateRect(window, &row, FALSE);
        return 1;
    }
    }
    // Only the tabs scrolled into view are tested, and the size check covers a stale last index.
    // The selection changes at once, before the posted command is handled.
    for (int i = g.firstVisible; i <= g.lastVisible && i < static_cast<int>(g.tabs.size()); ++i) {
        TabEntry& t = g.tabs[static_cast<size_t>(i)];
        if (!Hit(t, p)) continue;
        if (!(t.flags & 1)) {
            g.selected = i;
            PostMessageA(t.owner, WM_COMMAND, static_cast<WPARAM>(t.command & 0xFFFF), t.parameter & 0xFFFF);
        }
        return 1;
    }
    return 0;
}

int ViewTabsClick(HWND window, int x, int y)
{
    TabStrip* s = MainTabStrip();
    return s ? TabStripClick(window, *s, POINT{x, y}) : 0;
}

int SelectCalendarTab(int view)
{
    TabStrip* s = MainTabStrip();
    int index;
    switch (view) {
    // Views 300 and 306 share the day tab.
    case 300: case 306: index = 0; break;
    case 307: index = 1; break;
    case 308: index = 2; break;
    case 309: index = 3; break;
    // Other views leave the selection alone and answer 1, which is also the index for 307.
    default: return 1;
    }
    if (s) s->own.selected = index;
    return index;
}

// Gives the area from the last layout, or an empty rectangle when there is no strip.
void GetFrameContentRect(RECT* out)
{
    if (!out) return;
    if (TabStrip* s = MainTabStrip()) *out = s->content;
    else SetRectEmpty(out);
}

int CalendarTabFlag() { return Frame().calendarTabFlag; }

}  // namespace frame
