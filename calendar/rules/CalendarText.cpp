/*
 * Looks up resource strings through a cache and tells the time from a replaceable source.
 */
#include "calendar/rules/CalendarText.h"

#include <unordered_map>

#include "platform/maker/KTime.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceLoaders.h"

namespace cal {
namespace {

// Built on first use, so it is ready even during static initialisation.
std::function<TimeValue()>& Source() {
  static std::function<TimeValue()> source;
  return source;
}

}  // namespace

std::string CalendarText(UINT id, std::size_t maxChars) {
  static HMODULE resources = LoadLibraryA("uitext.dll");
  static std::unordered_map<UINT, std::string> loaded;
  if (!resources) return {};
  auto it = loaded.find(id);
  if (it == loaded.end()) it = loaded.emplace(id, sys::LoadResourceString(resources, id)).first;
  // The cache holds the full text; cutting a copy lets calls with different limits share it.
  return it->second.substr(0, maxChars);
}

TimeValue CalendarNow() { return Source() ? Source()() : CurrentTimeValue(nullptr); }

void SetCalendarTimeSource(std::function<TimeValue()> source) { Source() = std::move(source); }

}  // namespace cal
