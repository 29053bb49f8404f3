// The dated-periods dialog (template 2502) and the holidays dialog (template 2501): each edits
// its list of the open calendar's periods file and writes it only on OK.
#pragma once

#include <cstdint>
#include <string>

#include "calendar/files/Holidays.h"
#include "calendar/files/PeriodLists.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

// The dialogs' parameters, laid out as the views that open the dialogs pass them. The path is
// the calendar's base path, zero-terminated.
#pragma pack(push, 1)
struct PeriodDialogRequest {
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::int16_t index = -1;  // the period to show, -1 none
  std::uint8_t kind = 255;  // the wanted kind; 255 shows the period at the index instead
  char calendarPath[256] = {};
};
struct HolidayDialogRequest {
  std::int16_t index = -1;
  char calendarPath[256] = {};
};
#pragma pack(pop)
static_assert(sizeof(PeriodDialogRequest) == 267 && sizeof(HolidayDialogRequest) == 258);

// Copies the path into a request's field; false when it does not fit.
bool SetRequestPath(char (&field)[256], const std::string& path);
// Whether the last dated-periods or holidays dialog wrote its file before it ended with OK.
bool& PeriodsDialogSaved();
bool& HolidaysDialogSaved();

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
