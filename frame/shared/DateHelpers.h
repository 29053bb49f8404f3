// Short date and time texts of time values and the parse of a typed date, in the order and with
// the separator of the user's date settings (profile section "intl", keys "iDate" and "sDate").
#pragma once

#include <string>

#include "platform/maker/TimeTypes.h"
#include "platform/sys/ResourceIds.h"

// Date orders of "iDate".
inline constexpr int kDateOrderMonthDayYear = 0;
inline constexpr int kDateOrderDayMonthYear = 1;
inline constexpr int kDateOrderYearMonthDay = 2;

// Messages of a date that cannot be read: month, day, year out of range or missing.
inline constexpr UINT kBadMonthMessage = RID_STRING(145);
inline constexpr UINT kBadDayMessage = RID_STRING(146);
inline constexpr UINT kBadYearMessage = RID_STRING(147);

// Reads the date order and separator; kept until this runs again.
void DateOrderSettings();
int CurrentDateOrder();
char CurrentDateSeparator();

// Today's date as day, month 1-12 and year modulo 100 without leading zeros, in the date order,
// joined by the separator ("12/5/98"). `out` holds at least 12 bytes.
void ShortDateText(LPSTR out);
// The date or the time of day in the edition's format; `out` holds INTL_DATE_TEXT_MAX bytes.
int FormatDateText(TimeValue value, LPSTR out);
int CurrentTimeText(LPSTR out);
// "9:05a", "12:30p": hour on the 12-hour clock, two-digit minute, half-day mark. `out` holds at
// least 8 bytes.
void FormatTimeOfDay(TimeValue value, LPSTR out);
// Today at that hour and minute as the international library writes a time, lower-cased.
std::string TimeOfDayLowerText(int hour, int minute);
// The time value (at 01:10:30 local time) of a date typed in the date order, with "/", "-" or the
// date separator between its fields; years 1980-2029, as four digits or two (80-99, 00-29).
// 0 when the text is not such a date; with `showErrors` the message of the fault is shown first.
TimeValue ParseDateText(LPCSTR text, int showErrors);
// Days of month 0-11 of a year counted from 1900.
int MonthDayCount(int month, int year);
