/*
 * Converts between calendar dates, time values and the packed form. PackTimeValue breaks a time
 * into local fields for PackDate, and PackedDateTime goes the other way through UnpackDate. When a
 * function returns false, its outputs are left untouched.
 */
#include "store/PackedDate.h"

#include "platform/maker/ZnTime.h"

namespace store {

bool PackDate(int year, int month, int day, PackedDate& out) {
  if (year < kFirstPackedYear || year > kLastPackedYear || month < 0 || month > 11 || day < 1 || day > 31)
    return false;
  const auto offset = static_cast<std::uint32_t>(year - kFirstPackedYear);
  // 15 June 2009 has month 5 and offset 19: 19 & 7 is 3 and 19 & 8 is 0, so bits become 0x8FB5 and
  // highYears becomes 1.
  std::uint32_t bits = 0x8080u | static_cast<std::uint32_t>(month) | ((offset & 7u) << 4) |
                       (static_cast<std::uint32_t>(day) << 8) | ((offset & 8u) ? 0x4000u : 0u);
  out.bits = static_cast<std::uint16_t>(bits);
  out.highYears = offset >> 4;
  return true;
}

bool UnpackDate(const PackedDate& packed, int& year, int& month, int& day) {
  // The mask skips the two bits that are always set; a real date still leaves something, because
  // its day is at least 1.
  if ((packed.bits & 0x7F7F) == 0) return false;
  const int offset = ((packed.bits >> 4) & 7) + ((packed.bits & 0x4000) ? 8 : 0) +
                     16 * static_cast<int>(packed.highYears & 3);
  year = kFirstPackedYear + offset;
  month = packed.bits & 0xF;
  day = (packed.bits >> 8) & 0x1F;
  return true;
}

bool PackTimeValue(TimeValue value, PackedDate& out) {
  const TimeFields* f = ZnLocalTime(&value);
  return f && PackDate(f->tm_year + 1900, f->tm_mon, f->tm_mday, out);
}

bool PackedDateTime(const PackedDate& packed, TimeValue& out) {
  int year = 0, month = 0, day = 0;
  if (!UnpackDate(packed, year, month, day)) return false;
  TimeFields f{};
  f.tm_sec = f.tm_min = f.tm_hour = 2;
  f.tm_mday = day;
  f.tm_mon = month;
  f.tm_year = year - 1900;
  f.tm_isdst = -1;
  out = ZnMakeTime(&f);
  return true;
}

}  // namespace store
