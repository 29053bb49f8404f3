// The ruled areas of the two desk-planner paper families (six layouts and three layouts): where
// the schedule rows, the call rows and the day-list rows sit on the paper, in device units of a
// context, moved by the record's offsets (hundredths of an inch, signed).
#pragma once

#include <vector>

namespace print::planner {

struct DeskArea {
  bool present = false;
  int left = 0, right = 0;         // the text column (day list: text left to text right)
  int priorityLeft = 0;            // day list only
  std::vector<int> rowTops;        // one per row
  int end = 0;                     // bottom of the last row
};

struct DeskLayout {
  DeskArea schedule, calls, dayList;
  std::vector<int> shownSlots;  // the quarter hours the schedule rows show
};

// Layout `index` of family 13015 (six layouts) or 13016 (three); an index out of range is 0.
DeskLayout MakeDeskLayout(int kind, int index, int dpiX, int dpiY, int offsetX, int offsetY);
int DeskLayoutCount(int kind);

}  // namespace print::planner
