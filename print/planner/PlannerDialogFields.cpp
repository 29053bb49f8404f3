/*
 * Exchanges dates and numbers with the date and number controls through their window messages, and
 * supplies two values the dialogs start from: the printable paper size and the day on show. Dates
 * travel in the message parameter or result itself, numbers through the address of a double.
 */
#include "print/planner/PlannerDialogFields.h"

#include "frame/NeighbourServices.h"
#include "platform/maker/KTime.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ui/DateControls.h"
#include "print/PrintJob.h"

namespace print::planner {

void SetDateField(HWND dialog, int id, TimeValue value) { SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, value); }

// A control that does not exist gives 0, as SendDlgItemMessageA then returns 0.
TimeValue DateField(HWND dialog, int id) {
  return static_cast<TimeValue>(SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, 0));
}

void SetNumberField(HWND dialog, int id, double value) {
  SendDlgItemMessageA(dialog, id, DCM_SETVALUE, 0, reinterpret_cast<LPARAM>(&value));
}

double NumberField(HWND dialog, int id) {
  // Stays 0 if no control fills it in.
  double value = 0;
  SendDlgItemMessageA(dialog, id, DCM_GETVALUE, 0, reinterpret_cast<LPARAM>(&value));
  return value;
}

void SetNumberRange(HWND dialog, int id, double low, double high) {
  SendDlgItemMessageA(dialog, id, DCM_SETDECIMALS, 0, 2);
  SendDlgItemMessageA(dialog, id, DCM_SETMAX, 0, reinterpret_cast<LPARAM>(&high));
  SendDlgItemMessageA(dialog, id, DCM_SETMIN, 0, reinterpret_cast<LPARAM>(&low));
}

bool PrintableInches(double* width, double* height) {
  // The context belongs to this function once obtained and is deleted below. Pixels divided by
  // pixels per inch give inches: 4800 at 600 per inch is 8.0.
  HDC ic = GetPrinterInfoDC();
  if (!ic) {
    *width = *height = 100;
    return false;
  }
  *width = static_cast<double>(GetDeviceCaps(ic, HORZRES)) / GetDeviceCaps(ic, LOGPIXELSX);
  *height = static_cast<double>(GetDeviceCaps(ic, VERTRES)) / GetDeviceCaps(ic, LOGPIXELSY);
  DeleteDC(ic);
  return true;
}

void FocusField(HWND dialog, int id) {
  HWND field = GetDlgItem(dialog, id);
  if (!field) return;
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
}

TimeValue ShownDay() {
  TimeValue shown = static_cast<TimeValue>(frame::CalendarCurrentDate());
  if (shown == 0) CurrentTimeValue(&shown);
  TimeFields f = *ZnLocalTime(&shown);
  f.tm_hour = f.tm_min = 0;
  f.tm_sec = 1;
  // The hour was changed, so the old daylight-time flag may no longer fit; -1 is the C convention
  // for leaving it to the conversion.
  f.tm_isdst = -1;
  return ZnMakeTime(&f);
}

}  // namespace print::planner
