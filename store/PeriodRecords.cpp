/*
 * Builds new 71-byte records and widens 59-byte ones to that size. Each converter first lets
 * StartConverted clear the record and give it an id and creation time, then copies the old fields
 * and the text to their new offsets. The global functions at the end only forward to the
 * namespace's own.
 */
#include "store/PeriodRecords.h"

#include <cstring>

#include "platform/sys/LittleEndian.h"
#include "store/RecordId.h"
#include "store/StoreTime.h"
#include "store/TextSafeWord.h"

namespace store {

namespace {
constexpr std::size_t kTextAt = 22;
constexpr std::size_t kOlderTextAt = 10;
constexpr std::size_t kTextChars = 48;

// Must run before any field is copied, because it clears the whole record.
void StartConverted(PeriodRecord& out) {
  out.fill(0);
  std::uint32_t id0 = 0, id1 = 0;
  NewRecordId(&id0, &id1);
  sys::StoreU32(out.data(), id0);
  sys::StoreU32(out.data() + 4, id1);
  sys::StoreU32(out.data() + 8, static_cast<std::uint32_t>(StoreCurrentTime(nullptr)));
}

// The older text runs to its NUL or the end of the 59 bytes; at most 48 characters are kept.
void CopyOlderText(const std::uint8_t* older, PeriodRecord& out) {
  std::size_t n = 0;
  while (n < kTextChars && kOlderTextAt + n < kOlderPeriodRecordSize && older[kOlderTextAt + n]) ++n;
  // At most 48 characters are copied, so the NUL lands at 22 + 48 = 70 at the latest, the record's
  // last byte.
  std::memcpy(out.data() + kTextAt, older + kOlderTextAt, n);
  out[kTextAt + n] = 0;
}
}  // namespace

// The reference points into the vector, so the next AddNew, Append or Clear can invalidate it.
PeriodRecord& PeriodRecordList::AddNew() {
  PeriodRecord r{};
  if (kind_ == PeriodKind::Holiday) r[12] = 1;
  records_.push_back(r);
  return records_.back();
}

void ConvertOlderHoliday(const std::uint8_t* older, PeriodRecord& out) {
  StartConverted(out);
  std::memcpy(out.data() + 12, older, 6);
  std::memcpy(out.data() + 18, older + 6, 2);
  out[20] = older[8];
  out[21] = older[9];
  CopyOlderText(older, out);
}

void ConvertOlderPeriod(const std::uint8_t* older, PeriodRecord& out) {
  StartConverted(out);
  std::memcpy(out.data() + 12, older, 4);
  std::memcpy(out.data() + 16, older + 4, 4);
  out[20] = older[8];
  out[21] = older[9];
  CopyOlderText(older, out);
}

}  // namespace store

std::uint32_t RestoreHighBits_C(std::uint32_t carrier, std::uint32_t word, int shift) {
  return RestoreHighBits(carrier, word, shift);
}

std::uint32_t HideHighBits_C(std::uint32_t* carrier, std::uint32_t word, int shift) {
  return HideHighBits(*carrier, word, shift);
}

void NewRecordId_C(std::uint32_t* first, std::uint32_t* second) { NewRecordId(first, second); }
