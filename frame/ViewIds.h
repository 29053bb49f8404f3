// The views of the main window by number. The same numbers are the menu and tab commands that
// switch to each view and the start view kept in the settings, so they never change.
#pragma once

namespace frame {

enum ViewId : int {
  kNoView = 0,              // no view shown yet (while the main window is made)
  kDayView = 300,           // the Day tab; asked for from outside, it brings back the sub-view last left
  kWorldClockView = 301,
  kCardListView = 302,      // the card file with its card list
  kNotepadView = 303,
  kSyncView = 304,          // synchronisation, when its control library is present
  kReservedView305 = 305,   // reserved: nothing makes it current
  kDaySubview = 306,        // the Day item of the calendar sub-view choice (306-309)
  kWeekView = 307,
  kMonthView = 308,
  kYearView = 309,
  kCardOnlyView = 311,      // reserved: counts as a card view beside 302
  kReservedCalendarView = 312,  // reserved: counts as a calendar view in the file commands
};

}  // namespace frame
