// The one place where the international library turns a time value into date fields.
#pragma once

#include "platform/maker/IntlFormat.h"

// Local fields in the time library's conversion zone.
IntlDateParts IntlLocalParts(TimeValue value);
// The fields of a broken-down time (years since 1900, as IntlFullYear reads them).
IntlDateParts IntlPartsOf(const TimeFields& fields);
