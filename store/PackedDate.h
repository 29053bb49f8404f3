// The 16-bit dates of a calendar item's date word: month 0-11 in bits 0-3, the low three bits
// of (year - 1990) in bits 4-6, day in bits 8-12, bit 3 of (year - 1990) in bit 14, bits 7 and 15
// always set; 0x8080 means no date. Sixteen bits reach 2005 only, so the years from 2006 on
// also keep (year - 1990) / 16 in the item's spare word 4: two bits a date, which records
// written before read as 0, leaving their 1990-2005 dates exactly as they were.
#pragma once

#include "platform/maker/TimeTypes.h"

#include <cstdint>

namespace store {

inline constexpr std::uint16_t kNoPackedDate = 0x8080;
inline constexpr int kFirstPackedYear = 1990;
inline constexpr int kLastPackedYear = 2029;

struct PackedDate {
  std::uint16_t bits = kNoPackedDate;  // the 16-bit date
  std::uint32_t highYears = 0;         // (year - 1990) / 16, kept in word 4
};

// Packs a calendar date (year, month 0-11, day 1-31); false for a year outside 1990-2029.
bool PackDate(int year, int month, int day, PackedDate& out);
// The date of a packed value; false for no date.
bool UnpackDate(const PackedDate& packed, int& year, int& month, int& day);
// The local date of a time value packed; false outside 1990-2029.
bool PackTimeValue(TimeValue value, PackedDate& out);
// 02:02:02 local time of the packed day; false for no date.
bool PackedDateTime(const PackedDate& packed, TimeValue& out);

}  // namespace store
