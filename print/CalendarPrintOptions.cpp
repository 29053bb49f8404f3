#include "print/CalendarPrintOptions.h"

namespace print {

// The glance views' defaults until they set their own.
unsigned& WeekViewPrintOptions() {
  static unsigned options = 0x401F;
  return options;
}
unsigned& MonthViewPrintOptions() {
  static unsigned options = 0x401F;
  return options;
}

}  // namespace print
