// The user's locale settings as the international library uses them. They are ours, read from
// the profile section "intl" of the settings store (never from the machine's locale), so the
// texts are the same on every machine with the same settings.
#pragma once

#include <string>

struct IntlLocaleSettings {
  int dateOrder = 0;          // "iDate": 0 month-day-year, 1 day-month-year, 2 year-month-day
  int longDateOrder = 0;      // "iLDate", the same orders for the long date
  std::string dateSeparator;  // "sDate"
  std::string shortDate;      // "sShortDate" picture, or one built from the order and separator
  std::string longDate;       // "sLongDate" picture, or one built from the long date order
  bool clock24 = false;       // "iTime": 1 for the 24-hour clock
  bool hourLeadingZero = false;  // "iTLZero": 1 for a two-digit hour
  std::string timeSeparator;  // "sTime"
  std::string am;             // "s1159"
  std::string pm;             // "s2359"
  std::string decimalSeparator = ".";  // "sDecimal"
};

// The settings in force; read on first use and again after IntlReloadLocale.
const IntlLocaleSettings& IntlCurrentLocale();
void IntlReloadLocale();
// Builds the settings from a key reader (key, default) -> text; kept apart from the store so
// the defaults and pictures can be checked on their own.
template <typename Reader>
IntlLocaleSettings IntlLocaleFrom(Reader read);

// Implementation of the template: the defaults follow a month-day-year, 12-hour locale.
int IntlParseLocaleInt(const std::string& text, int fallback);
std::string IntlDefaultShortDate(int order, const std::string& separator);
std::string IntlDefaultLongDate(int order);

template <typename Reader>
IntlLocaleSettings IntlLocaleFrom(Reader read) {
  IntlLocaleSettings s;
  s.dateOrder = IntlParseLocaleInt(read("iDate", "0"), 0);
  s.longDateOrder = IntlParseLocaleInt(read("iLDate", std::to_string(s.dateOrder)), s.dateOrder);
  s.dateSeparator = read("sDate", "/");
  s.shortDate = read("sShortDate", "");
  if (s.shortDate.empty()) s.shortDate = IntlDefaultShortDate(s.dateOrder, s.dateSeparator);
  s.longDate = read("sLongDate", "");
  if (s.longDate.empty()) s.longDate = IntlDefaultLongDate(s.longDateOrder);
  s.clock24 = IntlParseLocaleInt(read("iTime", "0"), 0) == 1;
  s.hourLeadingZero = IntlParseLocaleInt(read("iTLZero", "0"), 0) == 1;
  s.timeSeparator = read("sTime", ":");
  if (s.timeSeparator.empty()) s.timeSeparator = ":";
  s.am = read("s1159", "AM");
  s.pm = read("s2359", "PM");
  s.decimalSeparator = read("sDecimal", ".");
  if (s.decimalSeparator.empty()) s.decimalSeparator = ".";
  return s;
}
