#include "panes/rules/AdvanceEndTime.h"

#include <algorithm>

namespace panes {
namespace {

constexpr int kLastMinute = 23 * 60 + 59;

}  // namespace

int EarliestEndMinutes(int start, bool quarter) {
  if (!quarter) return std::min(start + 1, kLastMinute);
  if (start >= 23 * 60 + 45) return 23 * 60 + 45;
  if (start % 60 >= 45) return (start / 60 + 1) * 60;
  return start + 15;
}

int AdvanceEndTime(int start, int end, bool quarter) {
  if (end > start) return end;
  const int raised = std::max(end, EarliestEndMinutes(start, quarter));
  const int hour = raised / 60, minute = raised % 60;
  int next;
  if (quarter) {
    next = minute < 45 ? hour * 60 + ((minute + 15 + 14) / 15) * 15 : (hour == 23 ? 23 * 60 + 45 : (hour + 1) * 60);
  } else {
    next = minute < 30 ? hour * 60 + ((minute + 30 + 29) / 30) * 30 : (hour == 23 ? kLastMinute : (hour + 1) * 60);
  }
  return std::min(next, kLastMinute);
}

}  // namespace panes
