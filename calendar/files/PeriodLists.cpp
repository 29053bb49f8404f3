/*
 * Loads and saves the two sections of a periods file, dated periods and holidays, and searches
 * periods in memory. Loading picks the calendar's own file or the default one. Saving first reads
 * the calendar's file again, replaces one section in that state and writes the whole, which is how
 * the other section survives. Deleted records stay in the list, marked by their state, and are
 * dropped only from what is written. FindPeriodCovering needs the ascending start order that
 * SaveDatedPeriods produces.
 */
#include "calendar/files/PeriodLists.h"

#include <algorithm>
#include <cstring>

#include "calendar/rules/CalendarDates.h"
#include "calendar/rules/CalendarText.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "store/PeriodsFile.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace calfiles {

const std::uint32_t kPeriodColours[16] = {0xFFFFFF, 0x000000, 0xC0C0C0, 0x808080, 0x0000FF, 0x000080,
                                          0x00FFFF, 0x008080, 0x00FF00, 0x008000, 0xFFFF00, 0x808000,
                                          0xFF0000, 0x800000, 0xFF00FF, 0x800080};

namespace {

// The file's state, or a result: 1 read, 0 no file, -2 damaged or unknown.
int ReadPeriodsState(const std::string& path, store::PeriodsFileState& state) {
  sys::RemoveStaleTemporariesOnce(path);  // left by rewrites of an earlier run that a crash cut short
  // A file that exists but cannot be read gives -2 and not 0, because 0 would let StateToWrite
  // start from an empty state and replace it.
  std::string bytes;
  // A periods file holds at most two sections of 923 records: anything far larger is not one.
  if (!sys::ReadWholeFile(path, bytes, 1 << 20)) return sys::FileExists(path) ? -2 : 0;
  store::DataFileCounts counts;
  return store::ParsePeriodsFile(bytes, state, counts) == store::PeriodsFileResult::Read ? 1 : -2;
}

// Asks the directory and not the record vector, so a section that is present but empty still
// counts as present.
bool HasSection(const store::PeriodsFileState& state, int kind) {
  return std::any_of(state.directory.begin(), state.directory.end(),
                     [kind](const store::PeriodsSectionEntry& e) { return e.kind == kind; });
}

void Fill(RecordList& list, const std::vector<store::PeriodRecord>& records) {
  list.Clear();
  for (store::PeriodRecord r : records) {
    r[store::kPeriodRecordSize - 1] = 0;  // a damaged file's name still ends
    list.Append(r);
  }
}

// This is where deletion takes effect: records marked deleted are not copied, while the caller's
// list keeps them.
std::vector<store::PeriodRecord> KeptRecords(const RecordList& list) {
  std::vector<store::PeriodRecord> out;
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Kept(i)) out.push_back(list.records[i]);
  return out;
}

// The calendar's state to write into: its own file, or a new one; false for a damaged file,
// which is never overwritten.
bool StateToWrite(const std::string& basePath, const std::string& dataFolder, store::PeriodsFileState& state,
                  bool wantHolidaysKept) {
  const std::string path = CalendarPeriodsFile(basePath);
  const int r = ReadPeriodsState(path, state);
  if (r < 0) return false;
  if (r == 0) state = store::PeriodsFileState{};
  // Once the calendar has its own file, LoadDatedPeriods and LoadHolidays look there first, so the
  // default holidays are copied in before that file is written. If the default file cannot be
  // read, the save goes on without them.
  if (wantHolidaysKept && !HasSection(state, store::kHolidaySection)) {
    store::PeriodsFileState fallback;
    if (ReadPeriodsState(DefaultPeriodsFile(dataFolder), fallback) == 1) state.holidays = fallback.holidays;
  }
  return true;
}

}  // namespace

// Both vectors grow together; Kept and the savers rely on records[i] and states[i] belonging to
// the same record.
std::size_t RecordList::Append(const store::PeriodRecord& record) {
  records.push_back(record);
  states.push_back(kRecordKept);
  return records.size() - 1;
}

std::string CalendarPeriodsFile(const std::string& basePath) {
  std::string data;
  store::StoreFileNames(&data, nullptr, basePath, store::kPeriodsKind);
  return data;
}

std::string DefaultPeriodsFile(const std::string& dataFolder) {
  return sys::JoinPath(dataFolder, cal::CalendarText(RID_STRING(15210)));
}

int LoadDatedPeriods(const std::string& basePath, const std::string& dataFolder, RecordList& list) {
  list.Clear();
  store::PeriodsFileState state;
  const std::string own = CalendarPeriodsFile(basePath);
  // Existence alone decides which file is read: a damaged own file returns -2 and does not fall
  // back to the default.
  const int r = ReadPeriodsState(sys::FileExists(own) ? own : DefaultPeriodsFile(dataFolder), state);
  if (r == 1) Fill(list, state.periods);
  return r;
}

int LoadHolidays(const std::string& basePath, const std::string& dataFolder, RecordList& list) {
  list.Clear();
  store::PeriodsFileState state;
  const std::string own = CalendarPeriodsFile(basePath);
  const bool hasOwn = sys::FileExists(own);
  int r = ReadPeriodsState(hasOwn ? own : DefaultPeriodsFile(dataFolder), state);
  if (r != 1) return r;
  if (hasOwn && !HasSection(state, store::kHolidaySection)) {
    // Starts from an empty state so that nothing of the calendar's own file is left for the
    // section test below.
    state = store::PeriodsFileState{};
    r = ReadPeriodsState(DefaultPeriodsFile(dataFolder), state);
    if (r != 1) return r;
  }
  if (!HasSection(state, store::kHolidaySection)) return 2;
  Fill(list, state.holidays);
  return 1;
}

// Reorders the caller's list in place, and does so even when the save then returns -2, so indices
// held from before the call may point at other records. Starts are compared as signed 32-bit
// numbers: 0xFFFFFFFF counts as -1 and sorts before 0.
int SaveDatedPeriods(const std::string& basePath, const std::string& dataFolder, RecordList& list) {
  // Exchange sort by start: a later record with an earlier start trades places with record i,
  // its state with it, so equal starts keep their order.
  for (std::size_t i = 0; i < list.Count(); ++i)
    for (std::size_t j = i + 1; j < list.Count(); ++j)
      if (static_cast<std::int32_t>(RecordWord(list.records[j], 12)) <
          static_cast<std::int32_t>(RecordWord(list.records[i], 12))) {
        std::swap(list.records[i], list.records[j]);
        std::swap(list.states[i], list.states[j]);
      }
  std::vector<store::PeriodRecord> kept = KeptRecords(list);
  // Only kept records count towards the limit: 480 pass, 481 fail before any file is touched.
  if (kept.size() > kMaxListRecords) return -2;
  store::PeriodsFileState state;
  if (!StateToWrite(basePath, dataFolder, state, true)) return -2;
  state.periods = std::move(kept);
  return store::WriteDataFile50(CalendarPeriodsFile(basePath), state) ? 1 : -2;
}

int SaveHolidays(const std::string& basePath, const std::string& dataFolder, const RecordList& list) {
  std::vector<store::PeriodRecord> kept = KeptRecords(list);
  if (kept.size() > kMaxListRecords) return -2;
  store::PeriodsFileState state;
  // No default holidays are fetched here, since the next line replaces that section anyway.
  if (!StateToWrite(basePath, dataFolder, state, false)) return -2;
  state.holidays = std::move(kept);
  return store::WriteDataFile50(CalendarPeriodsFile(basePath), state) ? 1 : -2;
}

// The name takes bytes 22 to 69. The bounded length keeps the read inside the field even when no
// terminator is found.
std::string RecordName(const store::PeriodRecord& r) {
  const char* text = reinterpret_cast<const char*>(r.data() + 22);
  return std::string(text, strnlen(text, 48));
}

void SetRecordName(store::PeriodRecord& r, const std::string& name) {
  // If the cut falls inside a character, the length steps back to that character's first byte.
  // With 46 ASCII bytes and a two-byte character, n starts at 47, name[47] is a continuation byte,
  // and n ends at 46, dropping the character whole.
  std::size_t n = std::min<std::size_t>(name.size(), 47);
  // Never cut a UTF-8 character in two.
  if (n < name.size())
    while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
  // Zeroes bytes 22 to 70, the rest of the record, so the name is terminated and nothing of a
  // longer old name remains.
  std::memset(r.data() + 22, 0, 49);
  std::memcpy(r.data() + 22, name.data(), n);
}

// Low byte first: the bytes 1, 2, 0, 0 give 513. The caller must keep offset + 3 inside the
// record.
std::uint32_t RecordWord(const store::PeriodRecord& r, std::size_t offset) {
  return static_cast<std::uint32_t>(r[offset]) | static_cast<std::uint32_t>(r[offset + 1]) << 8 |
         static_cast<std::uint32_t>(r[offset + 2]) << 16 | static_cast<std::uint32_t>(r[offset + 3]) << 24;
}

void SetRecordWord(store::PeriodRecord& r, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) r[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Fills only bytes 0 to 11, two id words and the time cut to 32 bits; the period or holiday data
// from byte 12 on is left alone.
void StampNewRecord(store::PeriodRecord& r, TimeValue now) {
  std::uint32_t first = 0, second = 0;
  NewRecordId_C(&first, &second);
  SetRecordWord(r, 0, first);
  SetRecordWord(r, 4, second);
  SetRecordWord(r, 8, static_cast<std::uint32_t>(now));
}

// One period must contain the whole range, both end days included; two adjoining periods do not
// add up.
bool PeriodCovers(const store::PeriodRecord& r, TimeValue start, TimeValue end) {
  return cal::CompareDates(PeriodStart(r), start) <= 0 && cal::CompareDates(PeriodEnd(r), end) >= 0;
}

int FindPeriodCovering(const RecordList& list, TimeValue start, TimeValue end, int kind) {
  int found = -1;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const store::PeriodRecord& r = list.records[i];
    // With a match in hand and the list sorted, a record starting after the wanted start ends the
    // search, as no later one can cover the range.
    if (found >= 0 && cal::CompareDates(PeriodStart(r), start) > 0) break;
    if (!list.Kept(i) || !PeriodCovers(r, start, end)) continue;
    // A record of kind 0 fits any request, but a request for kind 0 accepts only records of kind
    // 0.
    if (PeriodKindOf(r) != kind && PeriodKindOf(r) != 0) continue;
    // Only an earlier start is passed over, so an equal one replaces the match. Of periods
    // starting on the 1st and the 10th that both cover the 12th, the second wins.
    if (found >= 0 && cal::CompareDates(PeriodStart(r), PeriodStart(list.records[static_cast<std::size_t>(found)])) < 0)
      continue;
    found = static_cast<int>(i);
  }
  return found;
}

// Ignores the kind and takes the first match, so with overlapping periods it may differ from
// FindPeriodCovering.
int FirstPeriodOnDay(const RecordList& list, TimeValue day) {
  for (std::size_t i = 0; i < list.Count(); ++i)
    if (list.Kept(i) && PeriodCovers(list.records[i], day, day)) return static_cast<int>(i);
  return -1;
}

// The id words and modification time are not compared, so a newly stamped copy still equals its
// source.
bool PeriodsEqual(const store::PeriodRecord& a, const store::PeriodRecord& b, bool withColour) {
  return PeriodStart(a) == PeriodStart(b) && PeriodEnd(a) == PeriodEnd(b) && PeriodKindOf(a) == PeriodKindOf(b) &&
         RecordName(a) == RecordName(b) && (!withColour || PeriodColourOf(a) == PeriodColourOf(b));
}

}  // namespace calfiles
