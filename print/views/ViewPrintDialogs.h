// The two calendar print commands and their dialogs: the view print command (2027, template
// 210: day view pages or week and month view spreads) and the calendar print command (2029,
// template 214: six day layouts, week and month spreads). Each keeps the held printer around
// its dialog and saves its settings only when the user prints.
#pragma once

#include "platform/win/Windows.h"
#include "print/views/CalendarViewPrintSettings.h"
#include "print/views/PrintCommandSettings.h"

namespace print {

INT_PTR CALLBACK PrintSuccessDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PrintCommandDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// 0, or the control in error (the first date field when the range runs backwards).
int StoreViewPrintDialog(HWND dialog, CalendarViewPrintSettings& record);
int StorePrintCommandDialog(HWND dialog, PrintCommandSettings& settings);
// The range the dialogs propose for a shown day by view mode (0x1000/0x2000 the day, 0x3000
// its Monday to Sunday, 0x4000 its month), both ends at 00:00:01 (the day itself for days).
void ProposedPrintRange(TimeValue shown, int viewCode, TimeValue* first, TimeValue* last);
// An offset box's inches in hundredths, halves away from zero.
int OffsetHundredths(double inches);

}  // namespace print
