// Command 2532, File > Import > Calendar File in the calendar views: an iCalendar or vCalendar
// file chosen in the Open box goes into the calendar through the vCalendar import, which then
// says what it brought.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

int ImportCalendarFile(HWND owner);

}  // namespace frame
