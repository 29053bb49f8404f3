// The print commands whose dialogs and page writers are not built yet: they print nothing and
// answer as if the user cancelled; loads keep the caller's defaults and saves write nothing.
#include "print/PrintServices.h"

namespace print {

int PrintCards(HDC, HDC) { return 0; }
void PrintNotePages(HDC, HDC, const void*) {}
void RunNotesPageSetup(HWND) {}
int PrintCalendarView(HWND) { return 0; }
int RunCalendarPrint(HWND) { return 0; }
void LoadDayViewPrintSettings(void*) {}
void SaveDayViewPrintSettings(const char*, const void*) {}
void LoadWeekViewPrintSettings(void*) {}
void SaveWeekViewPrintSettings(const char*, const void*) {}
void LoadMonthViewPrintSettings(void*) {}
void SaveMonthViewPrintSettings(const char*, const void*) {}
int FindCardNameRange(const char*, const char*) { return 0; }

}  // namespace print
