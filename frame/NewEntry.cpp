/*
 * Turns the new-entry commands into calls on the calendar's services and brings the views up to
 * date afterwards. The request built first carries the date to the maker and, together with its
 * kind bits, to the refresh. Only a maker that succeeds leads to the pane save and the refresh.
 */
#include "frame/NewEntry.h"

#include <string>

#include "calendar/PaneServices.h"
#include "frame/CommandIds.h"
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

// A missing pane counts as unmodified, and so does one that answers kNoPaneState, so neither
// causes a save.
bool AnyPaneModified()
{
    for (const char* pane : {"Schedule", "Calls", "DayList"}) {
        HWND window = CalendarPane(pane);
        const int modified = window ? frame::PaneGetValue(window, kPaneModified) : 0;
        if (modified != 0 && modified != kNoPaneState) return true;
    }
    return false;
}

}  // namespace

int NewEntryFromCommand(UINT command, int noRedraw)
{
    FrameState& f = Frame();
    // Works together with the default case below: an id inside this range without a case of its
    // own goes to the calendar window.
    if (command < kCmdNewEvent || command > kCmdNewCall) return 0;
    NewEntryRequest r = InitNewEntryRequest();
    const bool calendarShown = IsAnyCalendarView();
    if (calendarShown) {
        r.kind |= kNewEntryFromCalendar;
        r.date = CalendarCurrentDate();
    }
    int made = 0;
    switch (command) {
    case kCmdNewCall:
        r.kind |= kNewEntryCall;
        made = NewCallForDate(f.mainWindow, r.date);
        break;
    case kCmdNewEvent:
        r.kind |= kNewEntryEvent;
        made = NewEventSheet(r.date);
        break;
    case kCmdNewDayListItem:
        r.kind |= kNewEntryDayList;
        made = NewDayListItemForDate(1, f.mainWindow, r.date);
        break;
    default:  // kCmdNewCalendarEntry: the calendar window makes it itself
        // Whether an entry came of this is not known here, so the result is 0 and the save,
        // refresh and repaint are skipped.
        if (f.calendarWindow) SendMessageA(f.calendarWindow, WM_COMMAND, 13083, 0);
        return 0;
    }
    if (made) {
        // Pending pane edits are written before the refresh runs.
        if (AnyPaneModified()) SavePaneDays();
        // An event made in a calendar view is shown by the event sheet's own refresh.
        if (!(command == kCmdNewEvent && calendarShown)) RefreshForNewEntry(r.kind, r.date);
    }
    // Reached even when nothing was made; UpdateWindow paints at once instead of waiting for the
    // message queue.
    if (!noRedraw && f.glanceWindow) {
        InvalidateRect(f.glanceWindow, nullptr, TRUE);
        UpdateWindow(f.glanceWindow);
    }
    return made ? 1 : 0;
}

}  // namespace frame
