// The fixed heights of the pane headers that the calendar and the overviews lay out with, set
// for the calendar's view mode when the week, month or year view is entered.
#pragma once

#include <array>
#include <cstdint>

namespace frame {

using PaneMetrics = std::array<std::int16_t, 8>;

void SetPaneHeaderMetrics();
const PaneMetrics& PaneHeaderMetrics();

}  // namespace frame
