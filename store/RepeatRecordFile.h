// The repeating-records file of the data folder: every repeating schedule series with its rule,
// entry text and exception items.
//
//   0 tag "HVWREC50" and NULs (26 bytes; another tag: the older form 30) | 26 int16 n
//   28 n directory entries: int16 kind (13001 a series), uint16 length, int32 offset
//   then the records. Form 50 record: RepeatRule (50), int32 k, k x 20 exception items,
//   PackedTimeRange, ScheduleEntryFlags, first text, DEL, second text, TAB, four zero bytes.
//
// A file that is not read whole (short, a count, length or offset past the end, a damaged record,
// bytes after the last record the directory counts) is refused and never rewritten, so no save writes back fewer series than the file held. The
// file is rewritten only through atomic replacement, and only when its bytes change; a form-30
// file is copied aside (name + ".form30") before its first rewrite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/RepeatingEvent.h"

namespace store {

inline constexpr int kSeriesRecordKind = 13001;
inline constexpr std::size_t kRecFileHeaderSize = 28;
inline constexpr std::size_t kMaxSeriesRecordLength = 65535;
inline constexpr std::size_t kMaxRecFileEntries = 32767;

// The file's path: the data folder followed by the name of string 4365.
std::string RecFilePath(const std::string& dataFolder);

class RepeatRecordFile {
 public:
  // 1 read whole (a missing or empty file is first given the 28-byte header of a new file);
  // 0 when it cannot be opened or created; 673 when it is not whole (no series are held then).
  int OpenRecFile(const std::string& path);
  // 1 written (or nothing to change), -2 when it cannot be written or was not read whole,
  // -3 when a record or the directory cannot be represented. The old file then stays as it was.
  int SaveRecFile();
  void CloseRecFile();

  std::size_t SeriesCount() const { return series_.size(); }
  RepeatingEvent* SeriesAt(std::size_t i) { return i < series_.size() ? series_[i].get() : nullptr; }
  std::uint32_t SeriesKeyAt(std::size_t i) const { return series_[i]->rule.seriesId; }
  int FindSeriesByKey(std::uint32_t key, RepeatingEvent** out = nullptr);
  int FindSeriesForEvent(const StoreEvent& event) const;
  int IsKeyTaken(std::uint32_t key) const;
  int PutSeriesException(std::uint32_t key, const RepeatException& item);
  int MarkSeriesException(std::uint32_t idTime, std::uint32_t idCounter, TimeValue newStart);
  void RemoveFullyDeletedSeries();
  void DeleteOccurrencesEverywhere(TimeValue from, TimeValue to);
  // Adds a series, or replaces the one with its key.
  void PutSeries(std::unique_ptr<RepeatingEvent> series);
  // 1 when a series with the key was removed.
  int RemoveSeries(std::uint32_t key);
  int Form() const { return form_; }
  // The bytes the file would be saved as; empty when a record cannot be represented.
  std::string FileBytes() const;

 private:
  struct OtherRecord {
    std::uint16_t kind;
    std::string bytes;
  };
  std::string path_;
  bool open_ = false;
  bool whole_ = false;
  int form_ = 50;
  std::string header_;  // the 26 tag bytes as read
  std::string original_;
  std::vector<std::unique_ptr<RepeatingEvent>> series_;
  std::vector<OtherRecord> others_;  // entries of other kinds, kept as they were
};

// The slot engine's entry points; each opens, changes, rewrites and closes the file. `item` is a
// 20-byte exception record, `id` the two words of an event identifier.
int RecFilePut(const std::string& dataFolder, std::uint32_t key, const std::uint8_t* item);
int RecFileDelete(const std::string& dataFolder, const std::uint32_t* id, TimeValue newStart);
void RecFileDeleteRange(const std::string& dataFolder, TimeValue from, TimeValue to);
// The repeat engine's: a schedule series added or changed (by its key), and one removed. 1 when
// the file holds the change, else the failure (0 not opened, 673 not whole, -2, -3).
int RecFilePutSeries(const std::string& dataFolder, const RepeatingEvent& series);
int RecFileRemoveSeries(const std::string& dataFolder, std::uint32_t key);

}  // namespace store
