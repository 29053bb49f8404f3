// The date and time fields' parts under the pointer.
#pragma once

class QDateTimeEdit;

namespace hv {

// A click into the field selects the part under the pointer (day, month, hour, minute...), so
// that digits typed next replace it; Qt leaves a bare caret there, which takes no digits.
void SelectSectionOnClick(QDateTimeEdit* edit);

}  // namespace hv
