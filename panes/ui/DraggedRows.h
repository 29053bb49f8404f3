// The rows of a drag between panes, taken from the source pane's day as they were before its
// cut (in the source's layout), until the target pane inserts them.
#pragma once

#include <string>
#include <vector>

struct DraggedRows {
  int sourceKind = 0;
  std::vector<std::string> fields;
};
DraggedRows& CurrentDraggedRows();
