// What the rest of the program calls in printing: printer choice, printer contexts, the page
// state of a job, the preview, and the print commands of cards, notes, calendar views and
// planner pages.
#pragma once

#include "platform/win/RichEdit.h"
#include "platform/win/Windows.h"
#include "print/Preview.h"
#include "print/PrintJob.h"
#include "platform/maker/TimeTypes.h"

namespace print {

// Sets the rectangle of a format-range record from inches, truncated to whole twips.
void FormatRangeRectFromInches(FORMATRANGE* range, double left, double top, double right, double bottom);
// Pixels of a context in twips, horizontally or vertically.
int PixelsToTwips(HDC dc, int pixels, int horizontal);

// ---- print commands ----
// Card printing (command 110): its own dialog, then the cards. 0: nothing printed.
int PrintCards(HDC output, HDC reference);
// The notes' pages for a request (output and reference null: a job of its own).
void PrintNotePages(HDC output, HDC reference, const void* request);
// The notes' Page Setup (command 4006).
void RunNotesPageSetup(HWND owner);
// The calendar view print command (2027), the ring-binder pages (2028), the print command of
// the day, week and month views (2029).
int PrintCalendarView(HWND window);
int RunBinderPrint(HWND window);
int RunCalendarPrint(HWND window);
// View print settings (program settings sections 12100 to 12102, a CalendarViewPrintSettings) and the ring-binder settings (12145, 12146, a
// print::binder::BinderPrintSettings).
void LoadDayViewPrintSettings(void* record);
void SaveDayViewPrintSettings(const char* calendarPath, const void* record);
void LoadWeekViewPrintSettings(void* record);
void SaveWeekViewPrintSettings(const char* calendarPath, const void* record);
void LoadMonthViewPrintSettings(void* record);
void SaveMonthViewPrintSettings(const char* calendarPath, const void* record);
void LoadRingBinderWeekSettings(void* record);
void SaveRingBinderWeekSettings(const char* calendarPath, const void* record);
void LoadRingBinderMonthSettings(void* record);
void SaveRingBinderMonthSettings(const char* calendarPath, const void* record);
// Planner pages (a PlannerPageRecord): the font conversion (phase 0 to device, 1 back), the
// dialogs and the writers (pocket planner panels, its fixed page, the
// six-layout and the three-layout desk planner).
int PlannerPrintDevice(void* subRecord, int pageKind, int phase);
INT_PTR CALLBACK PrintPocketPlannerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PrintDeskPlannerDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void PrintPocketPlannerPages(HDC output, HDC reference, void* subRecord);
void PrintPocketPlannerPagesAlt(HDC output, HDC reference, void* subRecord);
void PrintDeskPlannerPages(HDC output, HDC reference, void* subRecord);
void PrintDeskPlannerPagesAlt(HDC output, HDC reference, void* subRecord);
// The cards between two names; 0 when there are none.
int FindCardNameRange(const char* first, const char* second);

}  // namespace print
