/*
 * Examines the bytes of a schedule data file in three passes and writes a text log of what it
 * finds. The first pass tests the year directory, the second the day entries of each year block,
 * the third the day records those entries point to. Each pass relies on the ranges proved by the
 * one before, so a failure in the first or second ends the check with 0. All passes share one
 * directory walker, which hands each year to a callback and goes on after a finding, so that the
 * log lists them all. The last pass adds to the log but does not change the result.
 */
#include "store/CalendarFileCheck.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "store/DayIndex.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

#include <cstdio>

namespace store {

namespace {

constexpr int kFirstYear = 70;
constexpr int kLastYear = 160;
// A block has 366 entries for every year, leap year or not.
constexpr int kBlockEntries = 366;

std::string Text(UINT id) { return LoadStoreText(static_cast<int>(id), 256); }

// Format 50092 (a text, a number, a text), filled without handing a resource text to printf.
std::string Line(const std::string& label, std::int64_t number, const char* tail) {
  std::string format = Text(RID_STRING(50092)), out;
  if (format.empty()) format = "%s%d%s";
  int field = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Markers are filled by position, not by letter: the first takes the label, the second the
    // number, the third the tail. Any further marker is dropped. With the fallback format, the
    // label "At ", 6222 and a newline give "At 6222" and a line end.
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
      if (field == 0) out += label;
      else if (field == 1) out += std::to_string(number);
      else if (field == 2) out += tail;
      ++field;
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

// Holds a view and a reference only, so the file's bytes and the log must outlive it.
struct Walk {
  std::string_view data;
  std::string& log;
  std::int64_t size() const { return static_cast<std::int64_t>(data.size()); }
};

void LogDirectoryEntry(std::string& log, const YearDirectoryEntry& e) {
  log += Text(RID_STRING(50000));
  log += Line(Text(RID_STRING(50001)), e.yearKey + 1900, "\n");
  log += Line(Text(RID_STRING(50002)), e.offset, "\n\n");
}

void LogEntryFields(std::string& log, const YearDirectoryEntry& year, int index, const DayEntry& d) {
  log += Text(RID_STRING(50001)) + std::to_string(year.yearKey + 1900) + Text(RID_STRING(50005)) + std::to_string(index) + "\n";
  log += Line(Text(RID_STRING(50002)), year.offset, "\n");
  log += Line(Text(RID_STRING(50010)), d.dataOffset, "\n");
  log += Line(Text(RID_STRING(50006)), d.dataLength, "\n");
  log += Line(Text(RID_STRING(50007)), d.pending, "\n");
  log += Line(Text(RID_STRING(50008)), d.journalOffset, "\n");
  log += Line(Text(RID_STRING(50009)), d.journalLength, "\n");
}

void LogDayEntry(std::string& log, const YearDirectoryEntry& year, int index, const DayEntry& d) {
  log += Text(RID_STRING(50003));
  LogEntryFields(log, year, index, d);
  log += "\n";
}

void LogDayRecord(std::string& log, const YearDirectoryEntry& year, int index, const DayEntry& d,
                  std::string_view bytes) {
  log += Text(RID_STRING(50011));
  LogEntryFields(log, year, index, d);
  if (d.dataLength != 0) log += HexDump(bytes);
  log += "\n";
}

// Bad: a year outside 70-160, a block offset past the end, or a year after a free entry.
bool BadDirectoryEntry(const YearDirectoryEntry& e, std::int64_t size, bool freeSeen) {
  if (e.yearKey != 0 && (e.yearKey < kFirstYear || e.yearKey > kLastYear || freeSeen)) return true;
  return e.offset < 0 || e.offset > size;
}

// Offset and length are each compared with the file size, but not their sum; the record pass looks
// at that. A day that is still pending in the journal counts as not valid here.
bool ValidDayEntry(const DayEntry& d, std::int64_t size) {
  return d.dataOffset >= 0 && d.dataOffset <= size && d.dataLength >= 0 && d.dataLength <= size && d.pending == 0;
}

// Walks the directory; `block` is called with each good year's 366 entries (false when the block
// does not lie wholly in the file, which is a bad entry too).
template <typename F>
bool WalkDirectory(const Walk& w, const YearDirectory& dir, F&& block) {
  bool sound = true, freeSeen = false;
  for (const YearDirectoryEntry& e : dir.entries) {
    const bool bad = BadDirectoryEntry(e, w.size(), freeSeen);
    if (e.yearKey == 0) freeSeen = true;
    if (bad || (e.yearKey != 0 && e.offset + kBlockEntries * kDayEntrySize > w.size())) {
      LogDirectoryEntry(w.log, e);
      sound = false;
      continue;
    }
    // A callback's false only lowers the result; the walk goes on to the remaining years.
    if (e.yearKey != 0 && !block(e)) sound = false;
  }
  return sound;
}

// Does no range check of its own. It may be called only for a year whose whole block lies in the
// file, which the directory walk makes sure of before it calls back.
DayEntry EntryAt(std::string_view data, const YearDirectoryEntry& e, int index) {
  return DecodeDayEntry(reinterpret_cast<const unsigned char*>(data.data()) + e.offset + index * kDayEntrySize);
}

}  // namespace

int CheckSlotFieldText(std::string_view field) {
  int count = 8;
  for (char c : field) {
    // The '~' has to be tested first: its code is 0x7E, so the bit 7 test below would refuse it.
    if (c == '~') {
      count = 8;
    } else if (count > 0) {
      // Without the cast, a platform with signed char would see bytes from 0x80 up as negative
      // numbers and refuse them all.
      if (static_cast<unsigned char>(c) < 0x80) return 0;
      --count;
    }
  }
  return 1;
}

// A field is examined when the TAB that closes it is reached, so start always points just behind
// the previous TAB.
int CheckDayRecordText(std::string_view record) {
  int field = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (record[i] == '\0') return 0;
    if (record[i] != '\t') continue;
    // Field 0 begins with the record's mark and is not examined.
    if (field >= 1 && !CheckSlotFieldText(record.substr(start, i - start))) return 0;
    // The TAB that closes field 95 ends the scan; bytes behind it are not looked at.
    if (field == 95) return 1;
    ++field;
    start = i + 1;
  }
  return 1;
}

std::string HexDump(std::string_view bytes) {
  std::string out = Text(RID_STRING(50091));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\t') {
      out += "\\t ";
    } else if (b == '~') {
      out += "~ ";
    } else {
      char hex[4];
      // Two hex digits, a blank and the terminator fill the 4 bytes exactly.
      std::snprintf(hex, sizeof hex, "%02x ", b);
      out += hex;
    }
    const std::size_t n = i + 1;
    // 20 is also a multiple of 4, so the row end must be tested before the group gap.
    if (n % 20 == 0) out += "\n";
    else if (n % 4 == 0) out += "  ";
  }
  out += "\n";
  return out;
}

int CheckCalendarBytes(std::string_view data, std::string& log) {
  log.clear();
  // The tag and the directory are read at fixed places, so a file that ends before the first block
  // could not be decoded at all.
  if (data.size() < static_cast<std::size_t>(kFirstBlockOffset)) {
    LogDirectoryEntry(log, YearDirectoryEntry{});
    return 0;
  }
  const Walk w{data, log};
  const YearDirectory dir = DecodeYearDirectory(reinterpret_cast<const unsigned char*>(data.data()) + kDirectoryOffset);
  // The callback accepts every year, so this pass judges the directory alone.
  if (!WalkDirectory(w, dir, [](const YearDirectoryEntry&) { return true; })) return 0;
  const bool entriesSound = WalkDirectory(w, dir, [&](const YearDirectoryEntry& e) {
    bool sound = true;
    for (int i = 0; i < kBlockEntries; ++i) {
      const DayEntry d = EntryAt(data, e, i);
      if (!ValidDayEntry(d, w.size())) {
        LogDayEntry(log, e, i, d);
        sound = false;
      }
    }
    return sound;
  });
  // The record pass uses the entries' offsets to cut the data, so it must not run on entries that
  // failed.
  if (!entriesSound) return 0;
  // The records' findings are logged only.
  WalkDirectory(w, dir, [&](const YearDirectoryEntry& e) {
    for (int i = 0; i < kBlockEntries; ++i) {
      const DayEntry d = EntryAt(data, e, i);
      if (!ValidDayEntry(d, w.size())) {
        LogDayEntry(log, e, i, d);
        continue;
      }
      if (d.dataLength == 0) continue;
      // Added in 64 bits, since two 32-bit values may overflow. In a file of 10,000 bytes, offset
      // 9,000 and length 2,000 each pass the entry test, but the end is 11,000: the view is cut to
      // the 1,000 bytes that exist and the record is logged.
      const std::int64_t end = static_cast<std::int64_t>(d.dataOffset) + d.dataLength;
      const std::string_view record = data.substr(static_cast<std::size_t>(d.dataOffset),
                                                  static_cast<std::size_t>(std::min(end, w.size()) - d.dataOffset));
      if (end > w.size() || !CheckDayRecordText(record)) LogDayRecord(log, e, i, d, record);
    }
    return true;
  });
  return 1;
}

int CalendarFileCheck(const std::string& basePath, int kind, const std::string& logFolder) {
  if (kind != kScheduleKind) return 1;
  const std::string folder = logFolder.empty() ? sys::ParentFolder(basePath) : logFolder;
  const std::string logPath = sys::JoinPath(folder.empty() ? "." : folder, "calendar.log");
  std::string dataName, data, log;
  StoreFileNames(&dataName, nullptr, basePath, kind);
  // Read only: the checker must not be able to change what it examines.
  int result = 0;
  if (!dataName.empty() && sys::FileExists(dataName) && sys::ReadWholeFile(dataName, data))
    result = CheckCalendarBytes(data, log);
  // Written after every check, even with an empty log, so the findings of an earlier run do not
  // remain.
  sys::ReplaceFileAtomically(logPath, log);  // a log that cannot be written loses only the report
  return result;
}

}  // namespace store
