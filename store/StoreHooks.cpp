/*
 * Holds one process-wide set of optional callbacks and wraps calls to them with a fallback. The
 * set is looked up on every call, so a callback installed later takes effect at once. Each wrapper
 * tests its callback first, because calling an empty std::function throws.
 */
#include "store/StoreHooks.h"

#include "platform/maker/ZnTime.h"
#include "store/OlderDayFileConversion.h"
#include "store/StoreKinds.h"

#include <cstdio>

namespace store {

StoreHooks& CurrentStoreHooks() {
  static StoreHooks hooks;
  return hooks;
}

void MarkStorePaneModified(int kind) {
  if (CurrentStoreHooks().markPaneModified) CurrentStoreHooks().markPaneModified(kind);
}

bool RetryAfterLowSpace(const std::string& fileName) {
  return CurrentStoreHooks().retryAfterLowSpace && CurrentStoreHooks().retryAfterLowSpace(fileName);
}

bool ConvertOlderStoreForms(int kind, const std::string& dataName) {
  if (CurrentStoreHooks().convertOlderStoreForms && CurrentStoreHooks().convertOlderStoreForms(kind, dataName))
    return true;
  // Reached also when a hook is set but returns false. Kinds outside these three, the schedule
  // among them, then yield false.
  return (kind == kCallsKind || kind == kDayListKind || kind == kToDoKind) && ConvertOlderDayStore(kind, dataName);
}

bool PickListEntryName(int column, int index, std::string& name, bool& deleted) {
  deleted = false;
  return CurrentStoreHooks().pickListEntryName &&
         CurrentStoreHooks().pickListEntryName(column, index, name, deleted);
}

std::string FormatListDate(TimeValue date) {
  if (CurrentStoreHooks().formatListDate) return CurrentStoreHooks().formatListDate(date);
  const TimeFields* f = ZnLocalTime(&date);
  if (!f) return {};
  char text[48];
  // tm_year counts from 1900 and tm_mon from 0: 124, 0, 5 gives 2024-01-05.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", f->tm_year + 1900, f->tm_mon + 1, f->tm_mday);
  return text;
}

std::string FormatDuration(std::uint32_t seconds) {
  if (CurrentStoreHooks().formatDuration) return CurrentStoreHooks().formatDuration(seconds);
  char text[48];
  // 3725 seconds gives 1:02:05; hours do not wrap at 24.
  std::snprintf(text, sizeof text, "%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace store
