/*
 * Stateless helpers that propose a date range from a style's flags, convert and check margins, and
 * list picture files by name.
 */
#include "glance/rules/PrintStyleRules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "glance/rules/GlancePrintStyle.h"

namespace glance {

// The kind marks are tested in this order and the first one set wins; with none set the range is
// the whole year. Months count from 0, so 11 is December.
DateRange ProposedStyleRange(std::uint16_t flags, const CivilDate& current) {
  const int w = WeekdayOf(current);
  if (flags & kMarkWeek) {
    // Sunday is weekday 0 but ends a Monday-based week, so it goes back 6 days; a Wednesday (3)
    // goes back 2.
    const CivilDate monday = AddDays(current, w == 0 ? -6 : -(w - 1));
    return {monday, AddDays(monday, 6)};
  }
  if (flags & kMarkTwoWeeks) return {AddDays(current, -w), AddDays(current, 13 - w)};
  if (flags & kMarkSixWeeks) return {AddDays(current, -w), AddDays(current, 41 - w)};
  if (flags & kMarkMonth)
    return {CivilDate{current.year, current.month, 1},
            CivilDate{current.year, current.month, DaysInMonthOf(current.year, current.month)}};
  return {CivilDate{current.year, 0, 1}, CivilDate{current.year, 11, 31}};
}

int MarginHundredths(double inches) {
  // The cast cuts toward zero, so the half is added on the value's own side: -0.016 becomes -2.1,
  // then -2.
  return static_cast<int>(inches > 0 ? (inches + 0.005) * 100 : (inches - 0.005) * 100);
}

int CheckStyleMargins(const StyleMargins& m, int width, int height) {
  if (m.left < 0 || m.left > width) return 131;
  if (m.right < 0 || m.right > width - m.left) return 133;
  if (m.top < 0 || m.top > height) return 135;
  if (m.bottom < 0 || m.bottom > height - m.top) return 137;
  return 0;
}

std::vector<std::string> ListPictureNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    std::string name = entry.path().filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext != "PCX") continue;
    name.resize(dot);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!name.empty()) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace glance
