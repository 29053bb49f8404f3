// The 71-byte records of holidays and dated periods and their lists, the conversion of the
// older 59-byte records, and the plain-callable forms of the record-id and text-safe-word calls.
//
//   0 int32 x 2 record id | 8 int32 creation time | 12 ten bytes of own fields | 22 text (48 + NUL)
//   holiday own fields: bytes 12-17, int16 at 18, bytes 20 and 21
//   dated period:       int32 start at 12, int32 end at 16, bytes 20 and 21
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace store {

inline constexpr std::size_t kPeriodRecordSize = 71;
inline constexpr std::size_t kOlderPeriodRecordSize = 59;
using PeriodRecord = std::array<std::uint8_t, kPeriodRecordSize>;

enum class PeriodKind { Holiday, DatedPeriod };

// A list of 71-byte records; a new holiday has byte 12 set to 1, a new dated period is all zero.
class PeriodRecordList {
 public:
  explicit PeriodRecordList(PeriodKind kind) : kind_(kind) {}
  PeriodRecord& AddNew();
  void Append(const PeriodRecord& record) { records_.push_back(record); }
  std::size_t Count() const { return records_.size(); }
  const PeriodRecord& At(std::size_t i) const { return records_[i]; }
  void Clear() { records_.clear(); }

 private:
  PeriodKind kind_;
  std::vector<PeriodRecord> records_;
};

void ConvertOlderHoliday(const std::uint8_t* older, PeriodRecord& out);
void ConvertOlderPeriod(const std::uint8_t* older, PeriodRecord& out);

}  // namespace store

// Plain-callable forms for the plain store code and the calendar's panes.
std::uint32_t RestoreHighBits_C(std::uint32_t carrier, std::uint32_t word, int shift);
std::uint32_t HideHighBits_C(std::uint32_t* carrier, std::uint32_t word, int shift);
void NewRecordId_C(std::uint32_t* first, std::uint32_t* second);
