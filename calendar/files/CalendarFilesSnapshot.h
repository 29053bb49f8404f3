// The files of a calendar name as they are before a Save As writes under that name: a Save As
// that cannot write every file of the calendar puts each one back as it was (its bytes, or no
// file at all), so that it writes the whole calendar or nothing.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calfiles {

// Every file a calendar at basePath may have: the data and journal files of its nine kinds and
// the further file.
std::vector<std::string> CalendarFilePaths(const std::string& basePath);

class CalendarFilesSnapshot {
 public:
  explicit CalendarFilesSnapshot(const std::string& basePath);
  // False when a file of the name is there but could not be read: nothing may be written then.
  bool Taken() const { return taken_; }
  // Puts every file back as it was; false when one could not be.
  bool Restore() const;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> files_;
  bool taken_ = true;
};

}  // namespace calfiles
