#include "frame/TabStrip.h"

#include <algorithm>
#include <memory>

#include "frame/FrameState.h"
#include "platform/sys/ResourceIds.h"
#include "frame/SetupFlags.h"

namespace frame {
namespace {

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
    return t.width > 0 && p.x >= t.x && p.x < t.x + t.width && p.y >= t.y && p.y < t.y + t.height;
}

RECT ArrowRect(const TabStrip& strip)
{
    RECT r{};
    if (strip.own.tabs.empty() || strip.own.lastVisible < 0) return r;
    const TabEntry& last = strip.own.tabs[static_cast<size_t>(strip.own.lastVisible)];
    const TabEntry& first = strip.own.tabs[static_cast<size_t>(strip.own.firstVisible)];
    r.left = last.x + last.width + 4;
    r.right = r.left + 42;
    r.top = first.y;
    r.bottom = first.y + strip.own.tabs[0].height + 1;
    return r;
}

bool AllVisible(const TabGroup& g)
{
    return g.firstVisible == 0 && g.lastVisible == static_cast<int>(g.tabs.size()) - 1;
}

}  // namespace

BOOL CreateMainTabStrip(HWND mainWindow)
{
    auto strip = std::make_unique<TabStrip>();
    AddTab(strip->views, RID_STRING(1519), 326, 19, mainWindow);
    AddTab(strip->views, RID_STRING(2509), 301, 19, mainWindow);
    AddTab(strip->views, RID_STRING(1524), 302, 19, mainWindow);
    AddTab(strip->views, RID_STRING(2500), 303, 19, mainWindow);
    AddTab(strip->views, RID_STRING(2507), 304, 19, mainWindow);
    AddTab(strip->own, RID_STRING(2502), 300, 24, mainWindow);
    AddTab(strip->own, RID_STRING(2503), 307, 24, mainWindow);
    AddTab(strip->own, RID_STRING(2504), 308, 24, mainWindow);
    AddTab(strip->own, RID_STRING(2505), 309, 24, mainWindow);
    strip->colour = 0x008000;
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
    // Own tabs: one width for all, from the widest label.
    HDC dc = GetDC(window);
    int widest = 0;
    for (const TabEntry& t : strip.own.tabs) {
        SIZE size{};
        GetTextExtentPoint32A(dc, t.label.c_str(), static_cast<int>(t.label.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    ReleaseDC(window, dc);
    for (TabEntry& t : strip.own.tabs) {
        t.width = widest + 25;
        t.height = 18;
    }
    RECT area = client;
    area.left += style == kColumnLeft ? 61 : 12;
    area.right -= 12;
    if (style == kColumnRight) area.right -= 45;
    area.right -= 45;  // the scroll arrows
    area.top += 10;
    area.bottom -= 28;
    TabGroup& own = strip.own;
    const int count = static_cast<int>(own.tabs.size());
    if (count > 0) {
        own.firstVisible = std::clamp(own.firstVisible, 0, count - 1);
        int x = area.left - 2;
        own.lastVisible = own.firstVisible - 1;
        for (int i = own.firstVisible; i < count && x + own.tabs[static_cast<size_t>(i)].width <= area.right; ++i) {
            x += own.tabs[static_cast<size_t>(i)].width;
            own.lastVisible = i;
        }
        if (own.lastVisible == count - 1) {
            while (own.firstVisible > 0 && x + own.tabs[static_cast<size_t>(own.firstVisible - 1)].width <= area.right) {
                --own.firstVisible;
                x += own.tabs[static_cast<size_t>(own.firstVisible)].width;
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
            t.y = area.bottom + 2;
            tx += t.width;
        }
    }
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
    strip.content = client;
    strip.content.right = style == kColumnRight ? client.right - 57 : client.right - 11;
}

void LayoutViewTabs(HWND window)
{
    if (TabStrip* s = MainTabStrip()) LayoutTabStrip(window, *s);
}

void PaintTabStrip(HWND window, HDC dc, const TabStrip& strip)
{
    (void)window;
    const bool calendar = Frame().currentView == 300 || (Frame().currentView >= 306 && Frame().currentView <= 309);
    if (!calendar) return;  // only the calendar views carry own tabs in the main window
    SetBkMode(dc, TRANSPARENT);
    HBRUSH selected = CreateSolidBrush(RGB(255, 251, 240));
    HBRUSH other = CreateSolidBrush(RGB(140, 189, 214));
    const TabGroup& g = strip.own;
    for (int i = g.firstVisible; i <= g.lastVisible && i < static_cast<int>(g.tabs.size()); ++i) {
        const TabEntry& t = g.tabs[static_cast<size_t>(i)];
        const bool isSelected = i == g.selected;
        RECT r{t.x, t.y + (isSelected ? 0 : 2), t.x + t.width - 1, t.y + t.height};
        FillRect(dc, &r, isSelected ? selected : other);
        FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetTextColor(dc, GetSysColor((t.flags & 1) ? COLOR_BTNSHADOW : COLOR_BTNTEXT));
        DrawTextA(dc, t.label.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (!AllVisible(g)) {
        RECT a = ArrowRect(strip);
        HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
        FillRect(dc, &a, face);
        FrameRect(dc, &a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT left{a.left, a.top, a.left + 21, a.bottom}, right{a.left + 21, a.top, a.right, a.bottom};
        SetTextColor(dc, GetSysColor(g.firstVisible > 0 ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        DrawTextA(dc, "<", 1, &left, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(dc, GetSysColor(g.lastVisible + 1 < static_cast<int>(g.tabs.size()) ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
        DrawTextA(dc, ">", 1, &right, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    DeleteObject(selected);
    DeleteObject(other);
}

void PaintViewTabs(HWND window, HDC dc)
{
    if (TabStrip* s = MainTabStrip()) PaintTabStrip(window, dc, *s);
}

int TabStripClick(HWND window, TabStrip& strip, POINT p)
{
    for (const TabEntry& t : strip.views.tabs) {
        if (!Hit(t, p)) continue;
        if (!(t.flags & 1)) {
            PostMessageA(t.owner, WM_COMMAND, static_cast<WPARAM>(t.command & 0xFFFF), t.parameter & 0xFFFF);
            Frame().calendarTabFlag = t.command == 326 ? 1 : 0;
        }
        return 1;
    }
    TabGroup& g = strip.own;
    if (g.tabs.empty()) return 0;
    const bool calendar = Frame().currentView == 300 || (Frame().currentView >= 306 && Frame().currentView <= 309);
    if (!calendar) return 0;
    RECT a = ArrowRect(strip);
    if (!AllVisible(g) && PtInRect(&a, p)) {
        const int count = static_cast<int>(g.tabs.size());
        if (p.x < a.left + 21) {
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
        InvalidateRect(window, nullptr, FALSE);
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
    if (TabStrip* s = MainTabStrip()) *out = s->content;
    else SetRectEmpty(out);
}

int CalendarTabFlag() { return Frame().calendarTabFlag; }

}  // namespace frame
