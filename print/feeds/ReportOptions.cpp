/*
 * Answers numbered queries about the calendar and builds the document name for print jobs. Both
 * calls ask the replaceable source for fresh values each time, so no answer is cached here. Keys
 * with two answers pack them into one int as 16-bit halves.
 */
#include "print/feeds/ReportOptions.h"

#include <cstring>

#include "calendar/rules/CalendarText.h"

namespace print {

namespace {
constexpr std::uint16_t kDoneStruck = 0x1;
constexpr std::uint16_t kUntitled = 0x40;
constexpr UINT kUntitledName = 13762;

// Each half keeps only its low 16 bits, so a negative low part cannot spill into the high one:
// Pair(0, -1) is 0x0000FFFF.
int Pair(int high, int low) {
  return static_cast<int>((static_cast<std::uint32_t>(high & 0xFFFF) << 16) | static_cast<std::uint32_t>(low & 0xFFFF));
}
}  // namespace

std::function<ReportOptionValues()>& ReportOptionSource() {
  static std::function<ReportOptionValues()> source = [] {
    ReportOptionValues v;
    v.plannerOptions = kUntitled;
    return v;
  };
  return source;
}

int QueryReportOptionOf(int key, const ReportOptionValues& v) {
  const int k = key & 0xFFFF;
  const auto option = [&](std::uint16_t mask) { return (v.plannerOptions & mask) ? 1 : 0; };
  switch (k) {
    case 5: return Pair(v.settingsWords[1], v.settingsWords[0]);
    case 6: return Pair(v.settingsWords[3], v.settingsWords[2]);
    case 8: return option(kDoneStruck);
    case 9: case 10: return option(kUntitled);
    case 11: return option(0x4);
    case 12: return option(0x8);
    case 13: return option(0x10);
    case 14: return option(0x20);
    // The high half is the row just past the last visible one: first row 3 with 10 visible rows
    // gives 13 over 3.
    case 15: case 16: case 17: case 18: {
      const int p = k - 15;
      return Pair(v.firstVisible[p] + v.visibleRows[p], v.firstVisible[p]);
    }
    case 19: case 20: case 21: case 22: {
      const int p = k - 19;
      return Pair(v.stateValue[p], v.rowCount[p]);
    }
    case 23: return Pair(v.schedule.endHour, v.schedule.startHour);
    case 24: return Pair(v.schedule.flags[0], v.schedule.interval);
    case 25: return Pair(v.dayListColumn, v.toDoColumn);
    case 26: return static_cast<int>(v.shownDate);
    case 27: return 0x600060;
    case 28: return 0x1E00060;
    default: return -1;
  }
}

int QueryReportOption(int key) { return QueryReportOptionOf(key, ReportOptionSource()()); }

int GetCalendarDocName(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const ReportOptionValues v = ReportOptionSource()();
  const bool untitled = (v.plannerOptions & kUntitled) != 0 || v.calendarPath.empty();
  const std::string name = untitled ? cal::CalendarText(kUntitledName) : v.calendarPath;
  // One byte is kept for the terminator. A cut inside a UTF-8 character moves back to its lead
  // byte: with size 5, "abc" plus a two-byte character starts at n = 4, backs up to 3 and copies
  // "abc".
  std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
  while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return !untitled && name.size() < static_cast<std::size_t>(size) ? 1 : 0;
}

}  // namespace print
