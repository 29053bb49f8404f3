// The dated-periods dialog (template 2502) and the holidays dialog (template 2501): each edits
// its list of the open calendar's periods file and writes it only on OK.
#pragma once

#include <string>

#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

struct PeriodDialogRequest {
  TimeValue start = 0;
  TimeValue end = 0;
  int index = -1;       // the period to show, -1 none
  int kind = 255;       // the wanted kind; 255 shows the period at the index instead
  std::string calendarPath;
  bool saved = false;   // set when OK wrote the file
};

struct HolidayDialogRequest {
  int index = -1;
  std::string calendarPath;
  bool saved = false;
};

INT_PTR CALLBACK ConfDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK HolidayDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The dated-periods dialog's operations on its list (1 done, 0 declined, negative: the error
// shown by ShowPeriodError).
int ReadDatedPeriodFields(HWND dialog, store::PeriodRecord& record);
int AddDatedPeriod(HWND dialog, calfiles::RecordList& list);
int ChangeDatedPeriod(HWND dialog, calfiles::RecordList& list);
int DeleteDatedPeriod(HWND dialog, calfiles::RecordList& list);
int ApplyDatedPeriodEdit(HWND dialog, calfiles::RecordList& list);
// 1 when the dialog's fields equal the period at that position of combo 1001: the same days,
// kind and colour, the name ignoring case.
int PeriodFieldsUnchanged(HWND dialog, int position, const calfiles::RecordList& list);

// The holidays dialog's operations.
int ReadHolidayFields(HWND dialog, calfiles::HolidayRule& rule);
int AddHoliday(HWND dialog, calfiles::RecordList& list);
int ChangeHoliday(HWND dialog, calfiles::RecordList& list);
int DeleteHoliday(HWND dialog, calfiles::RecordList& list);
int ApplyHolidayEdit(HWND dialog, calfiles::RecordList& list);
