// The one place where the international library turns a time value into local date fields.
#pragma once

#include "platform/maker/IntlFormat.h"

IntlDateParts IntlLocalParts(TimeValue value);
