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

std::unique_ptr<TabStrip> g_mainStrip;

constexpr int kArrowsWidth = 42;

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
    return t.width > 0 && p.x >= t.x && p.x < t.x + t.width && p.y >= t.y && p.y < t.y + t.height;
}

bool AllVisible(const TabGroup& g)
{
    return g.firstVisible == 0 && g.lastVisible == static_cast<int>(g.tabs.size()) - 1;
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
    strip.own = TabGroup{};
    AddTab(strip.own, RID_STRING(2502), 300, 24, mainWindow);
    AddTab(strip.own, RID_STRING(2503), 307, 24, mainWindow);
    AddTab(strip.own, RID_STRING(2504), 308, 24, mainWindow);
    AddTab(strip.own, RID_STRING(2505), 309, 24, mainWindow);
    strip.own.font = OwnTabFont();
    strip.colour = 0x008000;
    strip.selectedBrush = strip.secondBrush = GetSysColorBrush(COLOR_BTNFACE);
}

// Every own tab is as wide as the widest label needs.
void SizeOwnTabs(HWND window, TabGroup& own)
{
    HDC dc = GetDC(window);
    int widest = 0;
    if (dc) {
        HGDIOBJ old = SelectObject(dc, SelectedTabFont(dc));
        for (const TabEntry& t : own.tabs) {
            SIZE size{};
            GetTextExtentPoint32A(dc, t.label.c_str(), static_cast<int>(t.label.size()), &size);
            widest = std::max(widest, static_cast<int>(size.cx));
        }
        if (old) SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    for (TabEntry& t : own.tabs) {
        t.width = widest + 25;
        t.height = 18;
    }
}

// Picks the visible range from the first visible tab and places it along the area's bottom.
void PlaceOwnTabs(TabGroup& own, const RECT& area)
{
    const int count = static_cast<int>(own.tabs.size());
    if (count == 0) return;
    auto width = [&own](int i) { return own.tabs[static_cast<size_t>(i)].width; };
    own.firstVisible = std::clamp(own.firstVisible, 0, count - 1);
    int x = area.left - 2;
    own.lastVisible = own.firstVisible - 1;
    for (int i = own.firstVisible; i < count && x + width(i) <= area.right; ++i) {
        x += width(i);
        own.lastVisible = i;
    }
    if (own.lastVisible == count - 1) {
        while (own.firstVisible > 0 && x + width(own.firstVisible - 1) <= area.right) {
            --own.firstVisible;
            x += width(own.firstVisible);
        }
    }
    if (own.lastVisible < own.firstVisible) own.lastVisible = own.firstVisible;  // at least one
    int tx = area.left - 2;
    for (int i = 0; i < count; ++i) {
        TabEntry& t = own.tabs[static_cast<size_t>(i)];
        if (i < own.firstVisible || i > own.lastVisible) {
            t.x = t.y = 0;
            continue;
        }
        t.x = tx;
        t.y = area.bottom;
        tx += t.width;
    }
}

}  // namespace

BOOL CreateMainTabStrip(HWND mainWindow)
{
    CreateTabFonts();  // the groups refer to them; a font that cannot be made stays null
    auto strip = std::make_unique<TabStrip>();
    BuildViewTabTemplate(strip->views, mainWindow);
    BuildMainTabs(*strip, mainWindow);
    SetViewTabTemplate(strip->views);  // the books' strips carry the same view tabs
    g_mainStrip = std::move(strip);
    return TRUE;
}

TabStrip* MainTabStrip() { return g_mainStrip.get(); }
void DestroyMainTabStrip() { g_mainStrip.reset(); }

HFONT SelectedTabFont(HDC dc)
{
    // Until the calendar makes its fonts, the shared tab font (bold as well) stands in.
    if (HFONT bold = CalendarBoldFont()) return bold;
    return IntlCreateTabFont(dc);
}

void LayoutTabStrip(HWND window, TabStrip& strip)
{
    RECT client;
    GetClientRect(window, &client);
    const FrameStyle style = GetFrameStyle();
    SizeOwnTabs(window, strip.own);
    RECT area = client;
    area.left += style == kColumnLeft ? 61 : 12;
    area.right -= 12;
    if (style == kColumnRight) area.right -= 45;
    area.right -= 45;  // the scroll arrows
    area.top += 10;
    area.bottom -= 28;
    PlaceOwnTabs(strip.own, area);
    strip.content.left = area.left - 2;
    strip.content.top = area.top - 3;
    strip.content.bottom = area.bottom + 1;
    // View tabs: 46 by 46 buttons in the frame's column.
    int vx = style == kColumnLeft ? client.left + 9 : style == kColumnNone ? 0 : client.right - 53;
    int vy = client.top + 30;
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

RECT TabArrowRect(const TabStrip& strip)
{
    RECT r{};
    const TabGroup& g = strip.own;
    if (g.tabs.empty() || g.lastVisible < 0) return r;
    const TabEntry& last = g.tabs[static_cast<size_t>(g.lastVisible)];
    const TabEntry& first = g.tabs[static_cast<size_t>(g.firstVisible)];
    r.left = last.x + last.width + 4;
    r.right = r.left + kArrowsWidth;
    r.top = first.y;
    r.bottom = first.y + g.tabs[0].height + 1;
    return r;
}

int TabStripClick(HWND window, TabStrip& strip, POINT p)
{
    for (const TabEntry& t : strip.views.tabs) {
        if (!Hit(t, p)) continue;
        if (!(t.flags & 1) && !IsCommandPending(t.command & 0xFFFF)) {
            PostMessageA(t.owner, WM_COMMAND, static_cast<WPARAM>(t.command & 0xFFFF), t.parameter & 0xFFFF);
            Frame().calendarTabFlag = t.command == 326 ? 1 : 0;
        }
        return 1;
    }
    TabGroup& g = strip.own;
    if (g.tabs.empty()) return 0;
    if (!InCalendarView()) return 0;  // only the calendar views carry own tabs in the main window
    RECT a = TabArrowRect(strip);
    if (!AllVisible(g) && PtInRect(&a, p)) {
        const int count = static_cast<int>(g.tabs.size());
        if (p.x < a.left + kArrowsWidth / 2) {
            if (g.firstVisible == 0) {
                if (g.lastVisible < count - 1) MessageBeep(0);
                return 1;
            }
            --g.firstVisible;
        } else {
            if (g.lastVisible == count - 1) {
                if (g.firstVisible > 0) MessageBeep(0);
                return 1;
            }
            ++g.firstVisible;
        }
        LayoutTabStrip(window, strip);
        // Only the row of tabs and arrows changes.
        RECT client;
        GetClientRect(window, &client);
        RECT row{strip.content.left, strip.content.bottom - 1, strip.content.right + 1, client.bottom};
        InvalidateRect(window, &row, FALSE);
        return 1;
    }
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
    case 300: case 306: index = 0; break;
    case 307: index = 1; break;
    case 308: index = 2; break;
    case 309: index = 3; break;
    default: return 1;
    }
    if (s) s->own.selected = index;
    return index;
}

void GetFrameContentRect(RECT* out)
{
    if (!out) return;
    if (TabStrip* s = MainTabStrip()) *out = s->content;
    else SetRectEmpty(out);
}

int CalendarTabFlag() { return Frame().calendarTabFlag; }

}  // namespace frame
