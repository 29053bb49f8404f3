/*
 * Reads the sectioned periods file into a PeriodsFileState and writes it back. Opening creates a
 * missing file, loads its bytes and passes them to the parser, which checks the tag, loads the
 * directory and converts the first section of each kind to 71-byte records. Saving lays out the
 * directory again from the two lists and replaces the file in one step. The state carries the
 * directory from one to the other, so entries keep their relative order across a save.
 */
#include "store/PeriodsFile.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/ResourceIds.h"
#include "store/StoreStrings.h"

#include <cstring>

namespace store {

namespace {

constexpr std::size_t kEntrySize = 10;
constexpr std::int64_t kEarliestTime = 299999999;
constexpr std::int64_t kLatestTime = 2000000000;

// Compares up to nine characters and stops at the first NUL, so whatever follows a short tag does
// not matter. An empty text matches nothing; otherwise a string that failed to load would accept a
// tag that begins with NUL.
bool TagIs(const std::array<std::uint8_t, kPeriodsTagSize>& tag, const std::string& text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < 9; ++i) {
    const char want = i < text.size() ? text[i] : '\0';
    if (static_cast<char>(tag[i]) != want) return false;
    if (want == '\0') return true;
  }
  return true;
}

bool InRange(const std::uint8_t* p) {
  // The value is read as signed 32-bit, so one with the top bit set is negative and fails the
  // lower bound. 300000000 is the first value accepted.
  const std::int64_t v = static_cast<std::int32_t>(sys::LoadU32(p));
  return v > kEarliestTime && v <= kLatestTime;
}

// The 57-byte period of the last older version: start, end, name; kind 0 and colour 5.
void ConvertOldestPeriod(const std::uint8_t* older, PeriodRecord& out) {
  // This form has no id or creation time, so bytes 0 to 11 stay zero. The cleared record also
  // supplies the NUL after the name, which the copy below leaves out.
  out.fill(0);
  std::memcpy(out.data() + 12, older, 8);
  out[21] = 5;
  std::size_t n = 0;
  while (n < 48 && older[8 + n]) ++n;
  std::memcpy(out.data() + 22, older + 8, n);
}

// Converts one section's records; false for a record size the form does not know.
bool ReadSection(const std::uint8_t* at, std::size_t count, std::size_t size, bool current,
                 bool periods, std::vector<PeriodRecord>& out) {
  // A period with a time out of range is skipped without failing the section, while an unknown
  // record size fails it. 71-byte records are accepted under either tag, the shorter ones only
  // under the older tag.
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* rec = at + i * size;
    PeriodRecord r{};
    if (size == kPeriodRecordSize) {
      if (periods && !(InRange(rec + 12) && InRange(rec + 16))) continue;
      std::memcpy(r.data(), rec, size);
    } else if (!current && size == kOlderPeriodRecordSize) {
      if (periods && !(InRange(rec) && InRange(rec + 4))) continue;
      if (periods) ConvertOlderPeriod(rec, r); else ConvertOlderHoliday(rec, r);
    } else if (!current && periods && size == kOldestPeriodRecordSize) {
      if (!(InRange(rec) && InRange(rec + 4))) continue;
      ConvertOldestPeriod(rec, r);
    } else {
      return false;
    }
    out.push_back(r);
  }
  return true;
}

void PutEntry(std::string& bytes, std::size_t index, const PeriodsSectionEntry& e) {
  char* p = bytes.data() + kPeriodsTagSize + index * kEntrySize;
  sys::StoreU16(p, e.kind);
  sys::StoreU16(p + 2, e.count);
  sys::StoreU16(p + 4, e.length);
  sys::StoreU32(p + 6, e.offset);
}

}  // namespace

std::string CurrentPeriodsTag() { return LoadStoreText(RID_STRING(13265), 9); }
std::string OlderPeriodsTag() { return LoadStoreText(RID_STRING(2957), 9); }

namespace {

// The directory and the sections of `bytes` into `state`.
PeriodsFileResult ParseSections(std::string_view bytes, PeriodsFileState& state) {
  // 126 bytes cover the tag and all ten directory entries (26 + 10 * 10), so the reads below stay
  // inside the buffer.
  if (bytes.size() < kPeriodsFirstSection) return PeriodsFileResult::Damaged;
  std::memcpy(state.tag.data(), bytes.data(), kPeriodsTagSize);
  const bool current = TagIs(state.tag, CurrentPeriodsTag());
  if (!current && !TagIs(state.tag, OlderPeriodsTag())) return PeriodsFileResult::UnknownTag;
  // Clears whatever followed the nine tag characters, so the state holds a plainly padded tag.
  std::fill(state.tag.begin() + 9, state.tag.end(), 0);
  const auto* base = reinterpret_cast<const std::uint8_t*>(bytes.data());
  for (std::size_t i = 0; i < kPeriodsSectionCount; ++i) {
    const std::uint8_t* p = base + kPeriodsTagSize + i * kEntrySize;
    PeriodsSectionEntry& e = state.directory[i];
    e.kind = sys::LoadU16(p);
    e.count = sys::LoadU16(p + 2);
    e.length = sys::LoadU16(p + 4);
    e.offset = sys::LoadU32(p + 6);
  }
  bool seenHolidays = false, seenPeriods = false;
  for (const PeriodsSectionEntry& e : state.directory) {
    const bool holidays = e.kind == kHolidaySection && !seenHolidays;
    const bool periods = e.kind == kPeriodSection && !seenPeriods;
    // Later entries of a kind already seen are ignored, as are other kinds. An empty section also
    // counts as seen, so a second one of its kind is not read even if it has records.
    if (!holidays && !periods) continue;
    (holidays ? seenHolidays : seenPeriods) = true;
    // A section of no records with bytes in it: the count disagrees with the file.
    if (e.count == 0 && e.length != 0) return PeriodsFileResult::Damaged;
    if (e.count == 0) continue;
    if (e.count > kMaxSectionRecords || e.length % e.count != 0) return PeriodsFileResult::Damaged;
    // The division is exact, so count * size never runs past the section: 142 bytes in 2 records
    // gives 71. A length of 0 with a count above 0 gives size 0, which ReadSection rejects.
    const std::size_t size = e.length / e.count;
    // An offset inside the tag or directory is moved up to 126. The 64-bit type keeps the sum in
    // the next check from wrapping when the stored offset is near the 32-bit limit.
    const std::uint64_t offset = e.offset < kPeriodsFirstSection ? kPeriodsFirstSection : e.offset;
    if (offset + e.length > bytes.size()) return PeriodsFileResult::Damaged;
    std::vector<PeriodRecord>& list = holidays ? state.holidays : state.periods;
    if (!ReadSection(base + offset, e.count, size, current, periods, list)) return PeriodsFileResult::Damaged;
  }
  return PeriodsFileResult::Read;
}

}  // namespace

PeriodsFileResult ParsePeriodsFile(std::string_view bytes, PeriodsFileState& state,
                                   DataFileCounts& counts) {
  state = PeriodsFileState{};
  counts = DataFileCounts{};
  const PeriodsFileResult result = ParseSections(bytes, state);
  if (result != PeriodsFileResult::Read) {
    // Nothing of a file that was not read whole is handed on: a save could write it back short.
    state.holidays.clear();
    state.periods.clear();
    return result;
  }
  // Counted after conversion, so dropped periods are not included and the number can be lower than
  // the directory's count.
  counts.holidays = static_cast<std::uint32_t>(state.holidays.size());
  counts.periods = static_cast<std::uint32_t>(state.periods.size());
  return PeriodsFileResult::Read;
}

PeriodsFileResult OpenDataFile(const std::string& path, PeriodsFileState& state, DataFileCounts& counts) {
  sys::RemoveStaleTemporariesOnce(path);  // left by rewrites of an earlier run that a crash cut short
  // Creation is tried only when no file exists; a file that exists but cannot be read gives NoFile
  // and is not overwritten.
  if (!sys::FileExists(path) && !CreateEmptyDataFile(path)) return PeriodsFileResult::NoFile;
  std::string bytes;
  if (!sys::ReadWholeFile(path, bytes)) return PeriodsFileResult::NoFile;
  return ParsePeriodsFile(bytes, state, counts);
}

std::string EmptyPeriodsFileBytes() {
  std::string bytes(kPeriodsFirstSection, '\0');
  const std::string tag = CurrentPeriodsTag();
  std::memcpy(bytes.data(), tag.data(), tag.size());
  PutEntry(bytes, 0, {kHolidaySection, 0, 0, kPeriodsFirstSection});
  return bytes;
}

// Also renews the tag and directory in the state, so they describe the bytes returned. When a list
// is too long it returns before changing anything.
std::string BuildPeriodsFile(PeriodsFileState& state) {
  // 923 * 71 is 65533 and still fits the 16-bit length; 924 records would need 65604 and wrap.
  if (state.holidays.size() > kMaxSectionRecords || state.periods.size() > kMaxSectionRecords) return {};
  state.tag.fill(0);
  const std::string tag = CurrentPeriodsTag();
  std::memcpy(state.tag.data(), tag.data(), tag.size());
  if (state.holidays.empty() && state.periods.empty()) {
    state.directory = {};
    state.directory[0] = {kHolidaySection, 0, 0, kPeriodsFirstSection};
    return EmptyPeriodsFileBytes();
  }
  // Keep the first entry of each kind where it stands; sections of other kinds are not ours to
  // carry, so they are cleared rather than left pointing at bytes that are no longer there.
  std::array<PeriodsSectionEntry, kPeriodsSectionCount> dir{};
  int holidayAt = -1, periodAt = -1;
  for (std::size_t i = 0; i < kPeriodsSectionCount; ++i) {
    const int kind = state.directory[i].kind;
    if (kind == kHolidaySection && holidayAt < 0) holidayAt = static_cast<int>(i);
    else if (kind == kPeriodSection && periodAt < 0) periodAt = static_cast<int>(i);
    else continue;
    dir[i].kind = static_cast<std::uint16_t>(kind);
  }
  // Runs after the loop above, so it cannot take a place that an existing entry keeps. At most two
  // of the ten entries are in use, so a free one is always found.
  auto takeFree = [&](int& at, int kind) {
    for (std::size_t i = 0; i < kPeriodsSectionCount && at < 0; ++i)
      if (dir[i].kind == 0) { dir[i].kind = static_cast<std::uint16_t>(kind); at = static_cast<int>(i); }
  };
  if (holidayAt < 0) takeFree(holidayAt, kHolidaySection);
  // A holiday entry is always present, even with no holidays, but a period entry is added only
  // when there are periods to store.
  if (periodAt < 0 && !state.periods.empty()) takeFree(periodAt, kPeriodSection);
  std::string bytes(kPeriodsFirstSection, '\0');
  std::memcpy(bytes.data(), state.tag.data(), kPeriodsTagSize);
  std::uint32_t offset = kPeriodsFirstSection;
  std::string body;
  for (std::size_t i = 0; i < kPeriodsSectionCount; ++i) {
    PeriodsSectionEntry& e = dir[i];
    if (e.kind == 0) continue;
    const std::vector<PeriodRecord>& list = e.kind == kHolidaySection ? state.holidays : state.periods;
    e.count = static_cast<std::uint16_t>(list.size());
    e.length = static_cast<std::uint16_t>(list.size() * kPeriodRecordSize);
    // Offsets follow directory order, the same order in which the body is appended. With 2
    // holidays first, their section takes 142 bytes from 126 and the periods start at 268.
    e.offset = offset;
    offset += e.length;
    for (const PeriodRecord& r : list) body.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  // Used entries first, free ones after, as the section writers of the calendar expect.
  std::size_t out = 0;
  state.directory = {};
  // Closing the gaps keeps the entries in order, so the offsets already worked out stay right.
  for (const PeriodsSectionEntry& e : dir)
    if (e.kind != 0) { state.directory[out] = e; PutEntry(bytes, out++, e); }
  return bytes + body;
}

bool WriteDataFile50(const std::string& path, PeriodsFileState& state) {
  const std::string bytes = BuildPeriodsFile(state);
  // A valid file has at least 126 bytes, so an empty result can only mean that a list was too
  // long, and the file is not touched.
  return !bytes.empty() && sys::ReplaceFileAtomically(path, bytes);
}

bool CreateEmptyDataFile(const std::string& path) {
  return sys::ReplaceFileAtomically(path, EmptyPeriodsFileBytes());
}

}  // namespace store
