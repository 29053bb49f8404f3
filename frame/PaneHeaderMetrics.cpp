/*
 * Works out eight pane heights for the current calendar view and keeps them in one shared array,
 * all zeros until SetPaneHeaderMetrics has run.
 */
#include "frame/PaneHeaderMetrics.h"

#include <algorithm>

#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "platform/win/Windows.h"

namespace frame {
namespace {

PaneMetrics g_metrics{};

// The tallest of the day headers' texts in the calendar's bold font.
int HeaderTextHeight()
{
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    HFONT font = CalendarBoldFont();
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    int height = 0;
    for (UINT id = 13424; id <= 13427; ++id) {
        const std::string text = LoadText(id);
        RECT r{0, 0, 0, 0};
        // An empty text is measured as a space, so it still yields a line height.
        DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        height = std::max(height, static_cast<int>(r.bottom - r.top));
    }
    if (old) SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return height;
}

}  // namespace

void SetPaneHeaderMetrics()
{
    int d = 11;
    switch (GetCalendarViewCode()) {
    case 0x1000: case 0x3000: case 0x4000: case 0x5000:
        d = 11 + 2 + HeaderTextHeight();
        break;
    default:
        break;
    }
    // A text height of 16 makes d 11 + 2 + 16 = 29 and the last entry 37; view codes not listed
    // above give 11 and 19.
    g_metrics = PaneMetrics{27, 21, 23, 15, static_cast<std::int16_t>(d), 13, 27, static_cast<std::int16_t>(d + 8)};
}

const PaneMetrics& PaneHeaderMetrics() { return g_metrics; }

}  // namespace frame
