#include "frame/NewEntry.h"

#include <string>

#include "frame/FrameState.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

struct NewEntryRequest {
  int kind = kNewEntryBase;
  LONG date = 0;
  std::string text;  // at most 46 characters
};

NewEntryRequest InitNewEntryRequest()
{
    NewEntryRequest r;
    r.date = CalendarCurrentDate();
    r.text = LoadText(RID_STRING(1446), 47);
    return r;
}

bool AnyPaneModified()
{
    for (const char* pane : {"Schedule", "Calls", "DayList"}) {
        HWND window = CalendarPane(pane);
        const int modified = window ? PaneGetValue(window, 11) : 0;
        if (modified != 0 && modified != 0xFFFF) return true;  // 0xFFFF: no pane state
    }
    return false;
}

}  // namespace

int NewEntryFromCommand(UINT command, int noRedraw)
{
    FrameState& f = Frame();
    if (command < 1020 || command > 1023) return 0;
    NewEntryRequest r = InitNewEntryRequest();
    const bool calendarShown = IsAnyCalendarView();
    if (calendarShown) {
        r.kind |= kNewEntryFromCalendar;
        r.date = CalendarCurrentDate();
    }
    int made = 0;
    switch (command) {
    case 1023:
        r.kind |= kNewEntryCall;
        made = NewCallForDate(f.mainWindow, r.date);
        break;
    case 1020:
        r.kind |= kNewEntryEvent;
        made = NewEventSheet(r.date);
        break;
    case 1022:
        r.kind |= kNewEntryDayList;
        made = NewDayListItemForDate(1, f.mainWindow, r.date);
        break;
    default:  // 1021: the calendar window makes it itself
        if (f.calendarWindow) SendMessageA(f.calendarWindow, WM_COMMAND, 13083, 0);
        return 0;
    }
    if (made) {
        if (AnyPaneModified()) SavePaneDays();
        // An event made in a calendar view is shown by the event sheet's own refresh.
        if (!(command == 1020 && calendarShown)) RefreshForNewEntry(r.kind, r.date);
    }
    if (!noRedraw && f.glanceWindow) {
        InvalidateRect(f.glanceWindow, nullptr, TRUE);
        UpdateWindow(f.glanceWindow);
    }
    return made ? 1 : 0;
}

}  // namespace frame
