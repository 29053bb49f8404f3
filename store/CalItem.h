// An entry of the day list or a to-do list as it lives in one slot field: eight text-safe words
// (carrier, identifier, time of last change, spare, flags, dates, duration) and two texts.
#pragma once

#include "platform/maker/TimeTypes.h"
#include "store/CallSlotRecord.h"
#include "store/DayRecord.h"
#include "store/PackedDate.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// Bits of the flag word (word 5).
inline constexpr std::uint32_t kItemCategory1Mask = 0x7Fu;
inline constexpr std::uint32_t kItemCategory2Mask = 0x7F00u;
inline constexpr std::uint32_t kItemTimeHighBits = 0xF0000u;  // bits 7, 15, 23, 31 of word 7
inline constexpr std::uint32_t kItemTimerRuns = 0x100000u;
inline constexpr std::uint32_t kItemDone = 0x400000u;
inline constexpr std::uint32_t kItemPriorityNumberMask = 0xE000000u;  // bits 25-27
inline constexpr std::uint32_t kItemPriorityLetterMask = 0x30000000u; // bits 28-29
inline constexpr std::uint32_t kItemHasPriority = 0x40000000u;
// Columns of the day-list and to-do panes.
inline constexpr int kColumnCategory1 = 13050;
inline constexpr int kColumnCategory2 = 13051;
inline constexpr int kColumnFirstDate = 13052;
inline constexpr int kColumnSecondDate = 13053;
inline constexpr int kColumnPriority = 13054;
inline constexpr int kColumnDuration = 13055;
inline constexpr int kColumnText = 13059;

struct CalItem {
  std::array<std::uint32_t, 8> words{};  // as stored: every byte has bit 7 set
  std::string text1;                      // the entry's line
  std::string text2;                      // its note
};

// 1 filled, -2 for a slot outside 0-95.
int GetCalItem(CalItem& item, int slot, DayBlocks& blocks, int flags);
int ParseItemField(CalItem& item, std::string_view field, int flags);
// 1 written, 0 when the slot was emptied from an item that had a flag word, -2 slot out of
// range; keepTime leaves the stored time of last change alone.
int PutCalItem(CalItem& item, int slot, DayBlocks& blocks, int flags, bool keepTime);
std::size_t ItemFieldLength(const CalItem& item, int flags);
void InitCalItem(CalItem& item);
// Copies every word (the spare word 4 carries the dates' high year bits) and both texts.
void CopyCalItem(CalItem& target, const CalItem& source);
// Equal texts, equal dates and duration, and flag words equal in the bits of 0x90DFFFFF.
bool CalItemsEqual(const CalItem& a, const CalItem& b);

int ItemPriorityLetter(const CalItem& item);
int ItemPriorityNumber(const CalItem& item);
// Mode 1 copies bits 25-29 from value and sets bit 30; 0 clears bit 30; -1 toggles.
void SetItemPriority(CalItem& item, int mode, std::uint32_t value);
// Mode 1 sets, 0 clears, -1 toggles one column's field (categories from value's bits, dates
// from a time value): 1, or 0 for another column or mode (or a date outside 1990-2029).
int SetItemField(CalItem& item, int mode, std::uint32_t value, int column);

// The two dates of word 6 (first: high half, second: low half) with their high year bits.
PackedDate ItemPackedFirstDate(const CalItem& item);
PackedDate ItemPackedSecondDate(const CalItem& item);
// Packs the local date of a time value; false (the item unchanged) outside 1990-2029.
bool SetItemFirstDate(CalItem& item, TimeValue value);
bool SetItemSecondDate(CalItem& item, TimeValue value);
void ClearItemFirstDate(CalItem& item);
void ClearItemSecondDate(CalItem& item);
// The first date as a time value, or the largest time value without one; the second, or 0.
TimeValue ItemFirstDate(const CalItem& item);
TimeValue ItemSecondDate(const CalItem& item);

// Word 7: a duration in seconds, or the start time while the timer runs; its four high bits
// live in bits 16-19 of word 5.
void StoreItemTimeWord(std::uint32_t value, CalItem& item);
std::uint32_t LoadItemTimeWord(const CalItem& item);
// When the item is done and its timer runs: word 7 becomes the elapsed seconds and the timer stops.
void StopItemTimer(CalItem& item, TimeValue now);

}  // namespace store
