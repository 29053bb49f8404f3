/*
 * Reads and writes profile-file settings whose section and key names are looked up by resource
 * number, and builds the paths of the calendar's files from a base path and a suffix text. Numbers
 * are written through the text writer, and the buffer reader goes through the std::string reader,
 * so both share its handling of missing keys. The carry-forward date rests on the same calls: one
 * function stores the stamp under the key that the other reads.
 */
#include "calendar/rules/PlannerIni.h"

#include <algorithm>
#include <cstring>

#include "calendar/rules/CalendarIds.h"
#include "calendar/rules/CalendarText.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/File.h"
#include "platform/sys/Settings.h"
#include "store/DayClipboardFile.h"
#include "store/PlannerDates.h"

namespace cal {
namespace {

std::string Name(UINT id) { return CalendarText(id, kIniNameMax); }

// Suffix and extension texts are short names (at most 23 characters).
std::string FilePath(const std::string& basePath, UINT suffix) {
  return basePath + CalendarText(suffix, 23) + CalendarText(kFileExtension, 23);
}

}  // namespace

std::string PlannerIniPath(const std::string& basePath) { return FilePath(basePath, kSuffixSettings); }

bool IniWriteIntById(const std::string& path, UINT section, UINT key, long value) {
  return IniWriteStringById(path, section, key, std::to_string(value));
}

bool IniWriteStringById(const std::string& path, UINT section, UINT key, const std::string& text) {
  if (path.empty()) return false;
  return WritePrivateProfileStringA(Name(section).c_str(), Name(key).c_str(), text.c_str(), path.c_str()) != FALSE;
}

int IniReadIntById(const std::string& path, UINT section, UINT key, int fallback) {
  if (path.empty()) return fallback;
  // The profile call returns an unsigned number; the cast brings a negative fallback such as -1
  // back unchanged.
  return static_cast<int>(GetPrivateProfileIntA(Name(section).c_str(), Name(key).c_str(), fallback, path.c_str()));
}

int IniReadStringById(const std::string& path, UINT section, UINT key, char* out, int size, int defaultId) {
  if (!out || size <= 0) return 0;
  const std::string fallback = defaultId < 0 ? std::string() : CalendarText(static_cast<UINT>(defaultId));
  const std::string text = IniReadTextById(path, section, key, fallback);
  // One byte is kept for the terminator: size 4 and the text "Monday" give "Mon" and a return
  // value of 3.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<int>(n);
}

std::string IniReadTextById(const std::string& path, UINT section, UINT key, const std::string& fallback) {
  if (path.empty()) return fallback;
  // A marker no stored text can hold tells a missing key from an empty one.
  static const char kMissing[] = "\x01";
  // A stored text longer than 1023 bytes comes back cut to that length.
  char buffer[1024];
  GetPrivateProfileStringA(Name(section).c_str(), Name(key).c_str(), kMissing, buffer, sizeof buffer, path.c_str());
  if (std::strcmp(buffer, kMissing) == 0) return fallback;
  return buffer;
}

std::string CalendarSuffixFilePath(const std::string& basePath) { return FilePath(basePath, kSuffixFurther); }

std::string CalClipboardFilePath() { return store::DayClipboardFilePath(); }

bool CalendarFilesExist(const std::string& basePath, std::size_t folderLength) {
  if (basePath.size() <= folderLength) return false;
  // Relies on the eight suffix texts having consecutive resource numbers from kSuffixFirst.
  for (UINT suffix = kSuffixFirst; suffix <= kSuffixFirst + 7; ++suffix)
    if (sys::FileExists(FilePath(basePath, suffix))) return true;
  return false;
}

TimeValue ReadCarryForwardDate(const std::string& basePath, bool floor, int carryDays) {
  carryDays = std::clamp(carryDays, 1, 30);
  TimeValue now = CalendarNow();
  TimeFields f = *ZnLocalTime(&now);
  // The day may drop to zero or below here, as in 3 - 7 = -4; ZnMakeTime has to carry that into
  // the month before.
  f.tm_mday -= carryDays;
  f.tm_isdst = -1;
  const TimeValue earliest = ZnMakeTime(&f);
  const std::string text =
      IniReadTextById(PlannerIniPath(basePath), kSecPlanner, kKeyCarryDate, store::FormatDateForIni(earliest));
  TimeValue stamp = 0;
  // The default text goes through the same parser as a stored stamp, so a missing key also yields
  // a parsed date. Only an unreadable text gives `earliest` directly, with its time of day.
  if (store::ParseDateForIni(text, stamp, 1) != 1) stamp = earliest;
  // `earliest` keeps the current time of day, so with `floor` a 00:00 stamp of that same day is
  // raised to it.
  return floor ? std::max(stamp, earliest) : stamp;
}

bool WritePlannerDateStamp(const std::string& basePath) {
  return IniWriteStringById(PlannerIniPath(basePath), kSecPlanner, kKeyCarryDate, store::FormatDateForIni(CalendarNow()));
}

}  // namespace cal
