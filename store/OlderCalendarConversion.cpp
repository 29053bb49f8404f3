#include "store/OlderCalendarConversion.h"

#include "platform/sys/LittleEndian.h"
#include "store/DayIndex.h"
#include "store/DayRecordRepair.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

#include <algorithm>
#include <map>

namespace store {

namespace {

constexpr int kFields = 96;
using Fields = std::vector<std::string>;  // each field without its TAB
using Date = std::pair<int, int>;              // full year, day index

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysIn(int y) { return IsLeap(y) ? 366 : 365; }
Date Next(Date d) { return d.second + 1 < DaysIn(d.first) ? Date{d.first, d.second + 1} : Date{d.first + 1, 0}; }
Date Previous(Date d) { return d.second > 0 ? Date{d.first, d.second - 1} : Date{d.first - 1, DaysIn(d.first - 1) - 1}; }

// The older form writes an unused position as two unset words, DEL and '~'; the current form
// as a lone '~', and a field of three unused positions as nothing. Entries are kept byte for byte.
std::string CurrentField(std::string_view field) {
  static const std::string_view kUnused("\x80\x80\x80\x80\x80\x80\x80\x80\x7f~", 10);
  std::string out;
  bool any = false;
  std::size_t at = 0;
  while (at < field.size()) {
    if (field.substr(at, kUnused.size()) == kUnused) {
      out.push_back('~');
      at += kUnused.size();
      continue;
    }
    // An entry: its two words (bytes with bit 7 set, never '~'), its texts, then '~'.
    const std::size_t end = field.find('~', std::min(at + 8, field.size()));
    const std::size_t stop = end == std::string_view::npos ? field.size() : end + 1;
    out.append(field.substr(at, stop - at));
    any = true;
    at = stop;
  }
  return any ? out : std::string();
}

// Exactly 96 TAB-ended fields and nothing after them.
bool SplitFields(std::string_view text, Fields& out) {
  out.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size() && out.size() < kFields; ++i) {
    if (text[i] != '\t') continue;
    out.push_back(CurrentField(text.substr(start, i - start)));
    start = i + 1;
  }
  return out.size() == kFields && start == text.size();
}

Fields Empties(int n) { return Fields(static_cast<std::size_t>(std::max(n, 0)), std::string()); }

struct Day {
  Date date;
  Fields fields;
  int offset = 0;
};

}  // namespace

void CompactYearDirectory(std::string& directory, std::int64_t fileSize) {
  if (directory.size() < static_cast<std::size_t>(kDirectorySize)) return;
  YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(directory.data()));
  YearDirectory kept;
  int n = 0;
  for (const YearDirectoryEntry& e : dir.entries)
    if (e.yearKey >= 70 && e.yearKey <= 199 && e.offset >= 0 && e.offset <= fileSize) kept.entries[n++] = e;
  EncodeYearDirectory(kept, reinterpret_cast<unsigned char*>(directory.data()));
}

bool ConvertOlderCalendarBytes(std::string_view old, std::string_view journal, const OlderCalendarZone& zone,
                               std::string& out, std::string& error) {
  out.clear();
  if (old.size() < static_cast<std::size_t>(kFirstBlockOffset)) return error = "shorter than its directory", false;
  std::string directory(old.substr(kDirectoryOffset, kDirectorySize));
  const std::int64_t size = static_cast<std::int64_t>(old.size());
  CompactYearDirectory(directory, size);
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(directory.data()));
  std::vector<YearDirectoryEntry> years;
  for (const YearDirectoryEntry& e : dir.entries)
    if (e.yearKey != 0 && std::none_of(years.begin(), years.end(), [&](const auto& y) { return y.yearKey == e.yearKey; }))
      years.push_back(e);
  std::sort(years.begin(), years.end(), [](const auto& a, const auto& b) { return a.yearKey < b.yearKey; });

  std::vector<Day> days;
  std::vector<int> newYears;
  for (const YearDirectoryEntry& e : years) {
    const int year = 1900 + e.yearKey;
    if (e.offset + 366 * kDayEntrySize > size)
      return error = "the block of year " + std::to_string(year) + " lies outside the file", false;
    for (int j = 0; j < 366; ++j) {
      const DayEntry entry =
          DecodeDayEntry(reinterpret_cast<const unsigned char*>(old.data()) + e.offset + j * kDayEntrySize);
      // A day with unsaved changes is taken from the journal: they are merged, never dropped.
      const bool pending = entry.pending != 0;
      const std::string_view file = pending ? journal : old;
      const std::int64_t at = pending ? entry.journalOffset : entry.dataOffset;
      const std::int64_t length = pending ? entry.journalLength : entry.dataLength;
      if (length == 0) continue;
      const std::string where = "day " + std::to_string(j + 1) + " of " + std::to_string(year);
      if (j >= DaysIn(year)) return error = where + " does not exist", false;
      if (at < 0 || length < 0 || at > static_cast<std::int64_t>(file.size()) - length)
        return error = where + " lies outside its file", false;
      Day d;
      d.date = {year, j};
      if (!SplitFields(file.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length)), d.fields))
        return error = where + " cannot be read", false;
      d.offset = zone.offsetQuarters ? zone.offsetQuarters(year, j) : 0;
      if (d.offset <= -kFields || d.offset >= kFields) return error = where + " has no sound zone offset", false;
      days.push_back(std::move(d));
      InsertYearDescending(newYears, year);
      if (j == 0) InsertYearDescending(newYears, year - 1);
      if (j >= 364) InsertYearDescending(newYears, year + 1);
    }
  }

  // Every field goes to the UTC date and slot of its local quarter hour. On a day without a change
  // of summer time the day's offset holds for all of it; on a change day each quarter hour is
  // placed by the zone itself: the repeated hour of the change back keeps its first occurrence
  // (the second stays empty), and a field in the hour skipped by the change forward goes to the
  // first quarter hour after the change. Two entries meeting in one field fail the conversion.
  std::map<Date, Fields> records;
  for (const Day& d : days) {
    const bool change = zone.changesOn && zone.changesOn(d.date.first, d.date.second);
    if (change && !zone.localToUtc)
      return error = "the summer-time change on day " + std::to_string(d.date.second + 1) + " of " +
                     std::to_string(d.date.first) + " cannot be placed",
             false;
    for (int s = 0; s < kFields; ++s) {
      Date date = d.date;
      int slot = 0;
      if (change) {
        int year = 0, index = 0;
        if (!zone.localToUtc(d.date.first, d.date.second, s, year, index, slot) || slot < 0 || slot >= kFields)
          return error = "a quarter hour of day " + std::to_string(d.date.second + 1) + " of " +
                         std::to_string(d.date.first) + " has no time",
                 false;
        date = {year, index};
      } else {
        slot = s + d.offset;
        for (; slot < 0; slot += kFields) date = Previous(date);
        for (; slot >= kFields; slot -= kFields) date = Next(date);
      }
      Fields& record = records.try_emplace(date, Empties(kFields)).first->second;
      if (d.fields[s].empty()) continue;
      if (!record[slot].empty())
        return error = "two entries meet in one field on day " + std::to_string(date.second + 1) + " of " +
                       std::to_string(date.first),
               false;
      record[slot] = d.fields[s];
    }
  }

  if (newYears.size() > static_cast<std::size_t>(kYearCount)) return error = "more than 100 years", false;
  out = BuildTagHeader(CurrentStoreTag(kScheduleKind));
  out.resize(kFirstBlockOffset, '\0');
  YearDirectory newDir;
  for (std::size_t k = 0; k < newYears.size(); ++k)
    newDir.entries[k] = {static_cast<std::int16_t>(newYears[k] - 1900),
                         static_cast<std::int32_t>(kFirstBlockOffset + k * 366 * kDayEntrySize)};
  EncodeYearDirectory(newDir, reinterpret_cast<unsigned char*>(out.data()) + kDirectoryOffset);
  out.append(newYears.size() * 366 * kDayEntrySize, '\0');
  for (const auto& [date, fields] : records) {
    const int k = newDir.Find(date.first - 1900);
    if (k < 0) return error = "the year " + std::to_string(date.first) + " is missing from the new directory", false;
    std::string record(4, '\0');
    sys::StoreU32(record.data(), kScheduleRecordMark);
    for (const std::string& f : fields) record.append(f).push_back('\t');
    if (out.size() + record.size() > static_cast<std::size_t>(INT32_MAX)) return error = "too large", false;
    DayEntry entry;
    entry.dataOffset = static_cast<std::int32_t>(out.size());
    entry.dataLength = static_cast<std::int32_t>(record.size());
    EncodeDayEntry(entry, reinterpret_cast<unsigned char*>(out.data()) + newDir.entries[k].offset + date.second * kDayEntrySize);
    out += record;
  }
  return true;
}

}  // namespace store
