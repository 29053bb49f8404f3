// The holidays and dated periods of a calendar as the dialogs and readers hold them: a list of
// 71-byte records with a state per record (kept or deleted), read from the calendar's periods
// file or, while it has none, from the default periods file of the data folder, and written
// back whole through the store's periods-file codec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/maker/TimeTypes.h"
#include "store/PeriodRecords.h"

namespace calfiles {

inline constexpr std::uint32_t kRecordKept = 2;
inline constexpr std::uint32_t kRecordDeleted = 3;
// The dialogs hold at most this many records, kept and deleted together.
inline constexpr std::size_t kMaxListRecords = 480;

struct RecordList {
  std::vector<store::PeriodRecord> records;
  std::vector<std::uint32_t> states;
  std::size_t Count() const { return records.size(); }
  bool Kept(std::size_t i) const { return i < states.size() && states[i] == kRecordKept; }
  void Clear() { records.clear(); states.clear(); }
  // Appends a kept record; the index.
  std::size_t Append(const store::PeriodRecord& record);
};

// The calendar's periods file (the store's kind 13018 under the base path) and the default one.
std::string CalendarPeriodsFile(const std::string& basePath);
std::string DefaultPeriodsFile(const std::string& dataFolder);

// Reads the dated periods: the calendar's file when it exists, else the default file.
// 1 read (maybe none), 0 no file could be read (empty list), -2 a damaged or unknown file (empty).
int LoadDatedPeriods(const std::string& basePath, const std::string& dataFolder, RecordList& list);
// Reads the holidays likewise; when the file read has no holiday section the default file's
// holidays are read instead. 1 read, 2 no holiday section anywhere (empty), 0, -2 as above.
int LoadHolidays(const std::string& basePath, const std::string& dataFolder, RecordList& list);

// Write the kept records as the section of the calendar's own periods file (periods sorted by
// start, equal starts keeping their order), the other section kept as it is. The file is
// replaced whole and atomically. A calendar file without holidays of its own takes the default
// file's holidays along, so a first save of periods does not hide them. 1, or -2 (file
// untouched) when the file is damaged, too many records are kept or the write fails.
int SaveDatedPeriods(const std::string& basePath, const std::string& dataFolder, RecordList& list);
int SaveHolidays(const std::string& basePath, const std::string& dataFolder, const RecordList& list);

// Record fields.
std::string RecordName(const store::PeriodRecord& r);
// Copies at most 47 bytes (whole UTF-8 characters) and always terminates.
void SetRecordName(store::PeriodRecord& r, const std::string& name);
std::uint32_t RecordWord(const store::PeriodRecord& r, std::size_t offset);
void SetRecordWord(store::PeriodRecord& r, std::size_t offset, std::uint32_t value);
inline TimeValue PeriodStart(const store::PeriodRecord& r) { return static_cast<TimeValue>(RecordWord(r, 12)); }
inline TimeValue PeriodEnd(const store::PeriodRecord& r) { return static_cast<TimeValue>(RecordWord(r, 16)); }
inline int PeriodKindOf(const store::PeriodRecord& r) { return r[20]; }
inline int PeriodColourOf(const store::PeriodRecord& r) { return r[21]; }

// A record's new id words and modification time.
void StampNewRecord(store::PeriodRecord& r, TimeValue now);

// The sixteen period colours (COLORREF, red in the low byte).
extern const std::uint32_t kPeriodColours[16];

// Whether the period covers the days from start to end (dates compared as days).
bool PeriodCovers(const store::PeriodRecord& r, TimeValue start, TimeValue end);
// The index of the period that covers the days from start to end with the kind (kind 0 periods
// fit any kind): the latest-starting one, the last among equal starts, in a list sorted by
// start; -1 when none.
int FindPeriodCovering(const RecordList& list, TimeValue start, TimeValue end, int kind);
// The first period in list order that covers the day; -1 none.
int FirstPeriodOnDay(const RecordList& list, TimeValue day);
// Start and end (exact), kind, name (case-sensitive) and, when asked, the colour.
bool PeriodsEqual(const store::PeriodRecord& a, const store::PeriodRecord& b, bool withColour);

}  // namespace calfiles
