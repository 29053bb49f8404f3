// The desk-planner page writers: one page a day, the day's schedule, calls and day list printed
// into the ruled areas of pre-printed paper (the record's layout and offsets), nothing else.
#pragma once

#include "calendar/PlannerPageSettings.h"
#include "platform/win/Windows.h"

namespace print::planner {

// Output null: a print job of their own. Otherwise the preview's page n shows the n-th day.
// The record's fonts are in device form.
void WriteSixLayoutPlannerPages(HDC output, HDC reference, PlannerPageRecord& record);
void WriteThreeLayoutPlannerPages(HDC output, HDC reference, PlannerPageRecord& record);

}  // namespace print::planner
