/*
 * Loads the clock file in one read and picks names and marker words from fixed offsets in each
 * record.
 */
#include "panes/rules/ScheduleClockFile.h"

#include <algorithm>
#include <string_view>

#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"

namespace {

constexpr std::size_t kCityOffset = 0, kCitySize = 26;
constexpr std::size_t kRegionOffset = 26, kRegionSize = 36;
constexpr std::size_t kDisplayOffset = 62, kDisplaySize = 62;
constexpr std::size_t kShowDisplayOffset = 124;
constexpr std::size_t kHomeOffset = 128;
constexpr std::size_t kLocalOffset = 132;

// The NUL-ended name of a field; a field without NUL ends at its last byte but one, as the
// companion's own NUL would.
std::string FieldName(const char* record, std::size_t offset, std::size_t size) {
  const std::string_view field(record + offset, size - 1);
  return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

}  // namespace

ClockList LoadClockFile(const std::string& path) {
  ClockList list;
  std::string bytes;
  // This size check keeps all later reads inside `bytes`: the last word read ends at 7 * 152 + 136
  // = 1200 of 1216 bytes. On failure `valid` stays false.
  if (!sys::ReadWholeFile(path, bytes, kClockFileSize + 1) || bytes.size() != kClockFileSize) return list;
  list.valid = true;
  for (std::size_t i = 0; i < kClockCount; ++i) {
    const char* record = bytes.data() + i * kClockRecordSize;
    ClockEntry& clock = list.clocks[i];
    clock.city = FieldName(record, kCityOffset, kCitySize);
    clock.region = FieldName(record, kRegionOffset, kRegionSize);
    // The display name is used for the exact value 1; any other value shows the city.
    clock.shown = sys::LoadU32(record + kShowDisplayOffset) == 1 ? FieldName(record, kDisplayOffset, kDisplaySize)
                                                                  : clock.city;
    const std::uint32_t home = sys::LoadU32(record + kHomeOffset);
    // When several records have a home word of 0, the last one becomes `home`, while `localMarked`
    // is set if any of them also has a local word of 0.
    if (home == 0) list.home = static_cast<int>(i);
    if (home == 0 && sys::LoadU32(record + kLocalOffset) == 0) list.localMarked = true;
  }
  return list;
}
