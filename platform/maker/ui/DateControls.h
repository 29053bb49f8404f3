// The maker's date-control library and floating date picker, in our own form: date, time,
// lead-time and number fields for dialog templates and panes, driven by window messages.
// LoadLibraryA("pickfloa") (or "PICKDATE") registers the classes; templates name them by class.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "platform/win/Dialogs.h"

#define WC_DATEFIELD "HvDateField"    // a date; its value is a TimeValue
#define WC_DATEPICKER "HvDatePicker"  // a date with the floating month picker of the panes
#define WC_TIMEFIELD "HvTimeField"    // hour and minute parts
#define WC_LEADTIME "HvLeadTime"      // an alarm lead time: hour and minute parts
#define WC_SPINEDIT "HvSpinEdit"      // a number with up and down arrows; values are doubles

enum : UINT {
  DCM_GETVALUE = 1225,   // date: returns the TimeValue; time: wParam 3 hour, 2 minute (-1 when empty);
                         // number: copies the value to the double at lParam
  DCM_SETVALUE = 1226,   // date: TimeValue in lParam; time: wParam 3 hour, 2 minute, 0 a TimeValue
                         // (lParam -1 empties the field); number: lParam points to a double
  DCM_SETMIN = 1228,     // lowest value, as DCM_SETVALUE
  DCM_SETMAX = 1230,     // highest value, as DCM_SETVALUE
  DCM_SETSTEP = 1234,    // time: wParam 2 and lParam the step of the minutes (15 for quarter hours)
  DCM_SETDECIMALS = 1305,  // number: lParam decimals shown (0 whole numbers)
};
enum : WORD {
  DCN_CHANGED = 1242,        // WM_COMMAND code: the user changed the value
  DCN_PICKERSTEPPED = 1243,  // the pane date picker stepped to another date
  DCN_PICKERCHOSEN = 1244,   // the pane date picker's date was chosen in the floating month
};
constexpr WPARAM DCP_DATE = 0;
constexpr WPARAM DCP_MINUTE = 2;
constexpr WPARAM DCP_HOUR = 3;

// Registers the window classes (idempotent); LoadLibraryA("pickfloa") calls it.
void RegisterDateControlClasses();
// The international settings changed: fields show dates and numbers in the new formats once
// they get WM_WININICHANGE (the dialog forwards it to them).
void DateControlsSettingsChanged();
// The system clock changed.
void DateControlsTimeChanged();
