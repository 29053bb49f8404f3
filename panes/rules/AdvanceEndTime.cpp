/*
 * Keeps a later end; an equal or earlier one takes the glance step.
 */
#include "panes/rules/AdvanceEndTime.h"

#include "glance/rules/TimeRangeRules.h"

namespace panes {

int AdvanceEndTime(int start, int end, bool quarter) {
  return end > start ? end : glance::AdvanceEndMinutes(start, end, quarter).end;
}

}  // namespace panes
