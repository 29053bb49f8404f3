// The print style dialog's plain rules: the date range it proposes for each style, margins read
// in inches and checked against the page, and the picture files of the data folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glance/rules/GlanceDates.h"

namespace glance {

struct DateRange {
  CivilDate first, last;
};
// The range proposed for a style (by its flags' kind mark) from the calendar's date.
DateRange ProposedStyleRange(std::uint16_t flags, const CivilDate& current);
// Inches to hundredths, halves rounded away from zero: 0.004 -> 0, 0.005 -> 1.
int MarginHundredths(double inches);

struct StyleMargins {
  int left = 0, right = 0, top = 0, bottom = 0;  // hundredths of an inch
};
// 0 when the margins fit a page of width x height hundredths, else the id of the first field
// that does not (131 left, 133 right, 135 top, 137 bottom).
int CheckStyleMargins(const StyleMargins& m, int width, int height);

// The PCX files of a folder, names without extension upper-cased, found without regard to case
// and sorted.
std::vector<std::string> ListPictureNames(const std::string& folder);

}  // namespace glance
