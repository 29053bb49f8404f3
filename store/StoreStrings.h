// The resource texts that give the store's files their identity: file names, extensions and
// header tags, by resource id.
#pragma once

#include "platform/sys/ResourceIds.h"

#include <string>

namespace store {

inline constexpr int kDataExtensionId = RID_STRING(13085);
inline constexpr int kJournalExtensionId = RID_STRING(13086);
// Tag of a store's current form is string kind + 259, of its older form kind + 269.
inline constexpr int kCurrentTagOffset = 259;
inline constexpr int kOlderTagOffset = 269;
inline constexpr int kScheduleOldestTagId = RID_STRING(13250);
inline constexpr int kScheduleUpgradeTagId = RID_STRING(13267);
// Placeholders shown for a text that a reader was not asked to copy.
inline constexpr int kText1PlaceholderId = RID_STRING(2945);
inline constexpr int kText2PlaceholderId = RID_STRING(2946);

// The text of a store resource string, at most `maxChars` characters; empty when it is missing.
std::string LoadStoreText(int id, std::size_t maxChars = 43);
// The resource id of a kind's file-name string, 0 for a kind without files.
int StoreFileNameId(int kind);

}  // namespace store
