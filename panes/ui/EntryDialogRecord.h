// The record every entry dialog of the panes is opened with: the day shown, the entry being
// edited, its slot (timed entries only), the default flags of new entries of its list, the
// calendar path and the store kind, which the pick-list editor reads to choose its lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/maker/TimeTypes.h"

namespace panes_ui {

struct EntryDialogRecord {
  TimeValue* date = nullptr;
  void* entry = nullptr;  // ScheduleEntry, CallSlotRecord or CalItem by the store kind
  int* slot = nullptr;
  std::uint32_t* defaultFlags = nullptr;
  std::string calendarPath;
  int storeKind = 0;
};

}  // namespace panes_ui
