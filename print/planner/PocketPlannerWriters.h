// The pocket-planner page writers: every day of the record's range gets a page (or more, with
// continuation on) holding an optional header and one to three panels side by side, or the fixed
// two-column page (day list above calls at the left, the schedule at the right).
#pragma once

#include "calendar/PlannerPageSettings.h"
#include "platform/win/Windows.h"

namespace print::planner {

// Output null: a print job of their own; otherwise the preview's page shown. Fonts device form.
void WritePocketPlannerPanelPages(HDC output, HDC reference, PlannerPageRecord& record);
void WritePocketPlannerFixedPages(HDC output, HDC reference, PlannerPageRecord& record);

// The page area inside the record's margins on a context.
RECT PocketPlannerPageArea(HDC reference, const PlannerPageRecord& record);

int SameContentLeftMiddle(unsigned options);
int SameContentLeftRight(unsigned options);
int SameContentMiddleRight(unsigned options);

}  // namespace print::planner
