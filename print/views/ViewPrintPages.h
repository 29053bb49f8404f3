// The page writers of the calendar view print command (day view pages, week and month view
// spreads) and of the calendar print command (day pages, week and month spreads). With no
// output context each starts a print job of its own; with both contexts it draws the preview's
// page shown.
#pragma once

#include "platform/win/Windows.h"
#include "print/views/CalendarViewPrintSettings.h"
#include "print/views/PrintCommandSettings.h"

namespace print {

inline constexpr int kDayViewJob = 7, kWeekViewJob = 8, kMonthViewJob = 9;
inline constexpr int kDayCommandJob = 25, kWeekCommandJob = 26, kMonthCommandJob = 27;

void PrintDayViewPages(HDC output, HDC reference, const CalendarViewPrintSettings& settings);
void PrintWeekViewPages(HDC output, HDC reference, const CalendarViewPrintSettings& settings);
void PrintMonthViewPages(HDC output, HDC reference, const CalendarViewPrintSettings& settings);

void PrintCommandDayPages(HDC output, HDC reference, const PrintCommandSettings& settings);
void PrintCommandWeekPages(HDC output, HDC reference, const PrintCommandSettings& settings);
void PrintCommandMonthPages(HDC output, HDC reference, const PrintCommandSettings& settings);

// The preview's writers of job kinds 7-9 and 25-27 (the job's request is the record).
void PreviewCalendarViewPage(HDC output, HDC reference);
void PreviewCalendarPrintPage(HDC output, HDC reference);
void RegisterCalendarPrintPreviewWriters();

// Called after every run of the day pages: the schedule pane shows its own day again.
void SetScheduleRepaintHook(void (*hook)());

}  // namespace print
