// A call of the calls log as it lives in one slot field of its day: six text-safe words
// (carrier, identifier, time of last change, date, flags), the subject line and the note.
#pragma once

#include "store/DayRecord.h"
#include "store/SlotRecordText.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace store {

// Word 5 of a call: bit 22 marks the call done.
inline constexpr std::uint32_t kCallDoneFlag = 0x400000u;

struct CallSlotRecord {
  std::array<std::uint32_t, 6> words{};  // as stored: every byte has bit 7 set
  std::string text1;                      // the subject line
  std::string text2;                      // the note
};

// 1 filled, 0 for a slot outside 0-95.
int ReadSlotRecord(CallSlotRecord& record, int slot, DayBlocks& blocks, int flags);
// Fills the record from one stored field: 1.
int ParseCallField(CallSlotRecord& record, std::string_view field, int flags);
// 1 written, 0 when text 1 is empty (the slot is emptied), -2 for a slot outside 0-95.
int WriteSlotRecord(CallSlotRecord& record, int slot, DayBlocks& blocks, int flags);
// The stored length of the parts the flags name.
std::size_t CallFieldLength(const CallSlotRecord& record, int flags);
// A new empty call with a fresh identifier.
void InitCallRecord(CallSlotRecord& record);
void CopyCallRecord(CallSlotRecord& target, const CallSlotRecord& source);
// True when both texts and the flag word are equal.
bool CallRecordsEqual(const CallSlotRecord& a, const CallSlotRecord& b);

// The three sort keys of the calls pane, from the flag word.
int CallSortKey1(std::uint32_t flags);  // 32 when bit 9 is set, else bits 16-20
int CallSortKey2(std::uint32_t flags);  // bits 28-30
int CallSortKey3(std::uint32_t flags);  // bits 25-27

// The call's date (word 4): years since 1900, month 0-11, day 1-31; false when it has none.
bool GetCallDate(const CallSlotRecord& record, int& yearsSince1900, int& month, int& day);
void SetCallDate(CallSlotRecord& record, int yearsSince1900, int month, int day);
void ClearCallDate(CallSlotRecord& record);

}  // namespace store
