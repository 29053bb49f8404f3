/*
 * Turns calendar names into file names and back. Listing goes from a folder's files through a
 * sorted name list to CalendarBaseName, which strips extension and suffix, and
 * UniqueCalendarNames, which drops repeats. Deleting goes the other way, from a base path to the
 * store files built on it. The untitled name search leaves the test for a taken name to its
 * caller.
 */
#include "calendar/files/CalendarNames.h"

#include <algorithm>
#include <cctype>

#include "calendar/rules/CalendarText.h"
#include "calendar/rules/PlannerIni.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"

namespace calfiles {

std::string UntitledNameFor(std::uint16_t n) {
  std::string digits = std::to_string(n);
  digits[0] = '~';
  return digits;
}

std::string FindUntitledName(const std::string& folder, std::uint16_t seed,
                             const std::function<bool(const std::string& basePath)>& taken) {
  std::uint16_t n = seed;
  // A step of 0 means the seed is tried twice: seed 100 gives 100, 100, 102, 106, 112. Both
  // numbers wrap at 16 bits, so the try count is what ends the loop.
  std::uint16_t step = 0;
  for (int tries = 0; tries < 1000; ++tries) {
    const std::string path = sys::JoinPath(folder, UntitledNameFor(n));
    if (!taken(path)) return path;
    n = static_cast<std::uint16_t>(n + step);
    step = static_cast<std::uint16_t>(step + 2);
  }
  return {};
}

std::string CalendarBaseName(std::string_view fileName, const std::vector<std::string>& suffixes) {
  const std::size_t dot = fileName.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? fileName : fileName.substr(0, dot);
  // A stem of just four characters would leave an empty base name, which is also the answer for no
  // calendar.
  if (stem.size() <= 4) return {};
  const std::string_view tail = stem.substr(stem.size() - 4);
  for (const std::string& s : suffixes)
    if (s.size() == 4 && std::equal(s.begin(), s.end(), tail.begin(), tail.end(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      return std::string(stem.substr(0, stem.size() - 4));
  return {};
}

std::vector<std::string> UniqueCalendarNames(const std::vector<std::string>& fileNames,
                                             const std::vector<std::string>& suffixes, std::size_t limit) {
  std::vector<std::string> out;
  for (const std::string& f : fileNames) {
    if (out.size() >= limit) break;
    std::string base = CalendarBaseName(f, suffixes);
    if (!base.empty() && std::find(out.begin(), out.end(), base) == out.end()) out.push_back(std::move(base));
  }
  return out;
}

std::vector<std::string> CalendarFileSuffixes() {
  std::vector<std::string> out;
  for (UINT id = RID_STRING(13200); id <= RID_STRING(13207); ++id) out.push_back(cal::CalendarText(id));
  return out;
}

std::vector<std::string> ListCalendarsIn(const std::string& folder, bool allSuffixes) {
  std::vector<std::string> names;
  std::string data;
  store::StoreFileNames(&data, nullptr, "", store::kScheduleKind);
  const std::string extension = sys::ExtensionPart(data);
  for (const sys::FolderEntry& e : sys::ListFolder(folder, "*" + extension))
    if (!e.isFolder) names.push_back(e.name);
  // Sorted before the repeats are dropped, because UniqueCalendarNames keeps first-seen order and
  // stops at its limit.
  std::sort(names.begin(), names.end());
  std::vector<std::string> suffixes = CalendarFileSuffixes();
  // Keeps text 13200 alone, which CalendarFileSuffixes puts first; changing the order there would
  // change which files count here.
  if (!allSuffixes) suffixes.resize(1);
  return UniqueCalendarNames(names, suffixes);
}

int DeleteCalendarFiles(const std::string& basePath) {
  if (basePath.empty()) return 0;
  std::vector<std::string> files;
  for (int kind : store::kStoreKindList) {
    std::string data, journal;
    if (!store::StoreFileNames(&data, &journal, basePath, kind)) continue;
    files.push_back(data);
    // The journal path is listed just for kinds from schedule to to-do; for other kinds the data
    // file alone is deleted.
    if (kind >= store::kScheduleKind && kind <= store::kToDoKind) files.push_back(journal);
  }
  files.push_back(cal::CalendarSuffixFilePath(basePath));
  int deleted = 0;
  for (const std::string& f : files)
    if (sys::FileExists(f) && sys::DeleteFilePath(f)) ++deleted;
  return deleted;
}

}  // namespace calfiles
