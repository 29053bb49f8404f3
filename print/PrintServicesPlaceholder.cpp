// The print commands whose dialogs and page writers are not built yet: they print nothing and
// answer as if the user cancelled; loads keep the caller's defaults and saves write nothing.
#include "print/PrintServices.h"

namespace print {

int PrintCalendarView(HWND) { return 0; }
int RunBinderPrint(HWND) { return 0; }
int RunCalendarPrint(HWND) { return 0; }
void LoadRingBinderWeekSettings(void*) {}
void SaveRingBinderWeekSettings(const char*, const void*) {}
void LoadRingBinderMonthSettings(void*) {}
void SaveRingBinderMonthSettings(const char*, const void*) {}
int PlannerPrintDevice(void*, int, int) { return 0; }
INT_PTR CALLBACK PrintPocketPlannerDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(dialog, 0);
  return FALSE;
}
INT_PTR CALLBACK PrintDeskPlannerDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(dialog, 0);
  return FALSE;
}
void PrintPocketPlannerPages(HDC, HDC, void*) {}
void PrintPocketPlannerPagesAlt(HDC, HDC, void*) {}
void PrintDeskPlannerPages(HDC, HDC, void*) {}
void PrintDeskPlannerPagesAlt(HDC, HDC, void*) {}

}  // namespace print
