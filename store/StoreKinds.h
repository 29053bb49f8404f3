// The planner stores: their kind numbers, record shapes and the result codes every store
// operation returns.
#pragma once

#include "platform/sys/ResourceIds.h"

#include <array>
#include <cstdint>

namespace store {

// A store's kind is also the resource id of its name.
inline constexpr int kScheduleKind = 13001;
inline constexpr int kCallsKind = 13002;
inline constexpr int kDayListKind = 13003;
inline constexpr int kToDoKind = 13004;
inline constexpr int kPickListsKind = 13011;
inline constexpr int kPlannerSettingsKind = 13013;
inline constexpr int kAlarmSoundsKind = 13017;
inline constexpr int kPeriodsKind = 13018;
inline constexpr int kRepeatPatternsKind = 13058;

// The nine files of a calendar, in the order saving and the disk checks walk them.
inline constexpr std::array<int, 9> kStoreKindList = {kScheduleKind,         kCallsKind,
                                                      kDayListKind,          kToDoKind,
                                                      kPickListsKind,        kPlannerSettingsKind,
                                                      kRepeatPatternsKind,   kPeriodsKind,
                                                      kAlarmSoundsKind};

// Results of the store operations.
inline constexpr int kStoreDone = 1;
inline constexpr int kStoreNothing = 0;
inline constexpr int kStoreNoMemory = -1;
inline constexpr int kStoreFileError = -2;
inline constexpr int kStoreBadArgument = -3;
// The schedule's day could not be written through the slot engine (same value as above).
inline constexpr int kStoreEngineWriteFailed = -3;
inline constexpr int kStoreNoSpace = -99;

// A day record is 96 slot fields; a record of this length or less holds no entry.
inline constexpr int kSlotCount = 96;
inline constexpr int kFieldsPerBlock = 12;
inline constexpr int kBlocksPerDay = 8;
inline constexpr int kEmptyDayLength = 96;

// Resource ids of the texts the panes show for the store's failures.
inline constexpr int kNoMemoryMessageId = RID_STRING(13603);
inline constexpr int kFileErrorMessageId = RID_STRING(13604);
inline constexpr int kNoSpaceMessageId = RID_STRING(13627);

// True for the four stores that keep day records (13001-13004).
constexpr bool IsDayStoreKind(int kind) { return kind >= kScheduleKind && kind <= kToDoKind; }
// 96 for the day stores, -1 for the others.
constexpr int StoreFieldCount(int kind) { return IsDayStoreKind(kind) ? kSlotCount : -1; }
// 1 for the day stores, -1 for the others.
constexpr int StoreRecordsPerDay(int kind) { return IsDayStoreKind(kind) ? 1 : -1; }
// Day entries of one year block: 5 to-do lists, else 366 days.
constexpr int DaysPerYearBlock(int kind) { return kind == kToDoKind ? 5 : 366; }

}  // namespace store
