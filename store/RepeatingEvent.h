// One repeating schedule series as the repeating-records file keeps it: its rule, the entry text
// every occurrence receives, the rule's dates, and the exception items of single occurrences.
// Date arithmetic runs in the store zone, switched to the series' zone where the work needs it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/RepeatRule.h"
#include "store/StoreEvent.h"

namespace store {

class RepeatingEvent {
 public:
  RepeatingEvent();

  int ExpandSeries();
  void CopyRuleDates(std::vector<TimeValue>& out) const { out = RuleDates(); }
  RepeatException* FindException(std::uint32_t idTime, std::uint32_t idCounter);
  int PutException(const RepeatException& item);
  int MarkException(std::uint32_t idTime, std::uint32_t idCounter, TimeValue newStart);
  void DeriveMissingDates(const std::vector<TimeValue>& found);
  void MarkAllOccurrencesMissing();
  void DeleteOccurrencesInRange(TimeValue from, TimeValue to);
  int AllOccurrencesDeleted();
  int MatchesEvent(const StoreEvent& event) const;
  void SetSeriesKey(std::uint32_t key) {
    rule.seriesId = key;
    keyFlag_ = 1;
  }
  int HasSeriesKey() const { return keyFlag_; }
  void SetSeriesZone(std::int32_t zoneId);

  // Record forms: 0, or 673 for a record that is not whole (form 50: an exception list past the
  // record's end). Form 50 is the one written.
  int ReadSeriesRecord(const std::uint8_t* record, std::size_t length, int form);
  std::string SeriesRecord() const;
  std::size_t SeriesRecordLength() const { return 68 + 20 * exceptions.size() + firstText.size() + secondText.size(); }

  // The rule dates, expanded in the current store zone when first asked for after a read.
  const std::vector<TimeValue>& RuleDates() const;
  // Reading a file leaves the expansion until the dates are asked for.
  void ExpandWhenAsked() { expanded_ = false; }
  const std::vector<TimeValue>& MissingDates() const { return missingDates_; }

  StoreEntryText entry;
  RepeatRule rule;
  std::vector<RepeatException> exceptions;
  std::string firstText;
  std::string secondText;

 private:
  mutable std::vector<TimeValue> ruleDates_;
  mutable bool expanded_ = true;
  std::vector<TimeValue> missingDates_;
  int keyFlag_ = 0;
};

// 1 when both series have the same entry text, change time and first and last dates.
int SameSeries(const RepeatingEvent& a, const RepeatingEvent& b);
// A fresh key: (now & 0xFFFF) << 16 | n, n counting from 1.
std::uint32_t NewSeriesKey();

// Switches the store zone to a series' zone for the life of the object.
class StoreZoneSwitch {
 public:
  explicit StoreZoneSwitch(std::int32_t zoneId);
  ~StoreZoneSwitch();
  StoreZoneSwitch(const StoreZoneSwitch&) = delete;
  StoreZoneSwitch& operator=(const StoreZoneSwitch&) = delete;

 private:
  std::int32_t previous_;
  bool switched_ = false;
};

}  // namespace store
