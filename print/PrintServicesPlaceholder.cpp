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
// No calendar file is open yet.
int QueryReportOption(int) { return 1; }
void GetCalendarDocName(char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
}
int OpenCallsFeed(int, void*) { return 0; }
int OpenDayListFeed(int, void*) { return 0; }
int FetchCallsDay(int, TimeValue, void*, int) { return 0; }
int FetchDayListDay(int, TimeValue, void*, int) { return 0; }
int DecodeCallRow(void*, int, void*, int) { return 0; }
int DecodeDayListRow(void*, int, void*, int) { return 0; }
void CloseDayFeed(void*) {}
int FindCardNameRange(const char*, const char*) { return 0; }

}  // namespace print
