// The calendar of a data folder in the intermediate form (tag string 13267) brought to the current
// one: every stored day's events read, the occurrences of repeating entries linked to their series
// in the repeating-records file, and everything written back with each event filed under the day
// of its start. Works in memory: Read takes the files' bytes, Build gives the new bytes, and the
// caller (the data-folder upgrade) puts them in place after its backup. Any day, file or event that
// cannot be carried over whole fails the conversion; nothing is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/NameList.h"
#include "store/PeriodsFile.h"
#include "store/RepeatRecordFile.h"
#include "store/StoreDayList.h"
#include "store/StoreEvent.h"

namespace store {

struct CalendarStorePaths {
  std::string calendar;  // the schedule's data file
  std::string journal;   // its journal (pending days are read from it)
  std::string periods;   // data file of holidays and dated periods
  std::string repeat;    // repeating-records file
  std::string nameList;  // empty: no name list
};

// The files of the calendar at `basePath`, the data folder being the folder that holds it.
CalendarStorePaths CalendarStorePathsFor(const std::string& basePath);

struct CalendarStoreOutput {
  std::string calendar;
  std::optional<std::string> periods;   // none: leave the file as it is (it is missing)
  std::optional<std::string> repeat;    // likewise
  std::optional<std::string> nameList;  // likewise
};

class CalendarStore {
 public:
  // Reads every file: false with a reason when one cannot be read whole or a day does not parse.
  bool Read(const CalendarStorePaths& paths, std::string& error);
  // Files every event and links occurrences; the new bytes of every file. False with a reason
  // (naming the day) when an event cannot be placed.
  bool Build(CalendarStoreOutput& out, std::string& error);

  // The calendar file bytes alone, from the events held (used by Build).
  bool WriteCalendar(std::string& out, std::string& error);
  void LinkOccurrences();

  bool olderForm = false;
  std::string tag;  // the 26 header bytes read ("HVWCALE50" + zeros for a new file)
  std::vector<std::unique_ptr<StoreEvent>> singles;
  std::vector<std::unique_ptr<StoreEvent>> occurrences;
  PeriodsFileState periods;
  bool hasPeriods = false;
  RepeatRecordFile repeat;
  bool hasRepeat = false;
  NameList names;
  bool hasNames = false;

 private:
  bool ReadDays(const std::string& data, const std::string& journal, std::string& error);
};

// The current tag of the schedule's data file (string 13260).
std::string CurrentCalendarTag();

}  // namespace store
