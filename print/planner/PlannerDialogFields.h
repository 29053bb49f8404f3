// The date and number fields of the planner and ring-binder print dialogs, and the printable
// size of the current printer they bound their offsets and margins by.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

namespace print::planner {

void SetDateField(HWND dialog, int id, TimeValue value);
TimeValue DateField(HWND dialog, int id);
void SetNumberField(HWND dialog, int id, double value);
double NumberField(HWND dialog, int id);
// Two decimals, from `low` to `high`.
void SetNumberRange(HWND dialog, int id, double low, double high);
// The printable width and height of the current printer in inches; false (and 100 inches each)
// when no information context can be had.
bool PrintableInches(double* width, double* height);
// Gives a field the focus with its whole text selected.
void FocusField(HWND dialog, int id);
// The day shown in the calendar window at 00:00:01 (today when no calendar is open).
TimeValue ShownDay();

}  // namespace print::planner
