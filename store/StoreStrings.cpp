/*
 * Maps a store kind to the resource id of its file name, and serves the resource texts themselves
 * from a library loaded once, keeping each text for the life of the process.
 */
#include "store/StoreStrings.h"

#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "store/StoreKinds.h"

#include <unordered_map>

namespace store {

int StoreFileNameId(int kind) {
  switch (kind) {
    case kScheduleKind: return RID_STRING(13200);
    case kCallsKind: return RID_STRING(13201);
    case kDayListKind: return RID_STRING(13202);
    case kToDoKind: return RID_STRING(13203);
    case kPickListsKind: return RID_STRING(13204);
    case kPlannerSettingsKind: return RID_STRING(13205);
    case kRepeatPatternsKind: return RID_STRING(13206);
    case kPeriodsKind: return RID_STRING(13207);
    case kAlarmSoundsKind: return RID_STRING(13209);
    default: return 0;
  }
}

std::string LoadStoreText(int id, std::size_t maxChars) {
  // The file names are made on every day read: keep each text once loaded.
  static HMODULE resources = LoadLibraryA("uitext.dll");
  static std::unordered_map<int, std::string> loaded;
  if (!resources || id < 0 || id > 0xFFFF) return {};
  auto it = loaded.find(id);
  if (it == loaded.end()) it = loaded.emplace(id, sys::LoadResourceString(resources, static_cast<UINT>(id))).first;
  // The cache holds the full text and each call cuts its own copy, so a small maxChars does not
  // shorten the text for later callers.
  return it->second.substr(0, maxChars);
}

}  // namespace store
