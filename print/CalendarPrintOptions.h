// What a day shows on the printed week and month spreads (the glance views' options, which the
// glance views keep current): 0x1 banners, 0x2 holidays, 0x4 timed entries, 0x8 calls, 0x10
// day list, 0x20 end times, 0x40 markers, 0x1000 counts only, 0x2000 wrap, 0x4000 done entries,
// 0x8000 notes.
#pragma once

namespace print {

unsigned& WeekViewPrintOptions();
unsigned& MonthViewPrintOptions();

}  // namespace print
