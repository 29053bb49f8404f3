// The time library's world-clock view: up to eight clocks of cities from the city database, each
// with its time, date, day or night and its offset to the home city, kept in "clocks.dat". The
// view is a child of the host window the program gives it; it tells the host the state of its
// commands (message 2357: wParam greys the clock's name command, lParam the home-city and
// local-time commands) and sends the registered messages "ZonaraCitySetChanged" after each change
// of the set and "ZonaraLocalCityChanged" after the home city changed. Message 2359 reads the
// list again; WM_TIMER brings the clocks up to date.
#pragma once

#include <string>

#include "platform/maker/ClockFile.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

inline constexpr UINT kZnCommandState = 2357;
inline constexpr UINT kZnReloadClocks = 2359;
inline constexpr const char* kZnCitySetChanged = "ZonaraCitySetChanged";
inline constexpr const char* kZnLocalCityChanged = "ZonaraLocalCityChanged";

// The view inside `host` (null when it cannot be made), and its end.
HWND ZnCreateClockView(HWND host);
void ZnShutdown();
// The view's commands: add a city, remove the selected one, name the selected one, find a city,
// the local time; 721 the home city's time, 743 the time zones of the clocks, 6049 the world
// clock's box. Their answers are not used.
int ZnCommand6050();
int ZnCommand6052();
int ZnCommand6054();
int ZnCommand6055();
int ZnCommand6056();
int ZnCommand721();
int ZnCommand743();
int ZnCommand6049();

namespace zn {

// What one clock shows at an instant.
struct ClockReading {
  std::string name;    // the shown name
  std::string region;
  int hour = 0, minute = 0, second = 0;
  int year = 0, month = 0, day = 0, weekday = 0;  // month 0-11, year since 1900
  bool daytime = false;                            // 06:00 to 17:59
  int offsetMinutes = 0;                           // to the home city
  bool home = false;
  bool known = false;                              // the city is in the database
};

// The readings of the view's clocks at `now` (free slots give an unused reading); the view's
// selected slot (-1: none). For tests and the frame's boxes.
// The local city as a clock: the time library's local city, else the first city of the system's
// zone (unused when neither names one).
Clock LocalCityClock();
ClockReading ReadClock(const Clock& clock, TimeValue now);
const ClockList& ShownClocks();
int SelectedClock();
void SelectClock(int index);
// The text of one reading's offset to the home city ("+9:00", "-5:30", "" for the home city).
std::string OffsetText(const ClockReading& reading);

}  // namespace zn
