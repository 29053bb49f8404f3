// Drawing the main window's strip: its own tabs and scroll arrows, in the calendar views only.
#include "frame/AppPalette.h"
#include "frame/FrameState.h"
#include "frame/TabStrip.h"

namespace frame {

void PaintTabStrip(HWND, HDC dc, const TabStrip& strip)
{
    const int view = Frame().currentView;
    const bool calendar = view == 300 || (view >= 306 && view <= 309);
    if (!calendar) return;  // only the calendar views carry own tabs in the main window
    PaintOwnTabs(dc, strip);
}

void PaintViewTabs(HWND window, HDC dc)
{
    TabStrip* s = MainTabStrip();
    if (!s) return;
    HPALETTE old = AppPalette() ? SelectPalette(dc, AppPalette(), TRUE) : nullptr;
    if (old) RealizePalette(dc);
    PaintTabStrip(window, dc, *s);
    if (old) SelectPalette(dc, old, TRUE);
}

}  // namespace frame
