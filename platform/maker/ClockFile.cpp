/*
 * Translates the clock list to and from its fixed-size file image. Reading checks the size first
 * and decodes into a local list, which replaces the caller's only once all records are done.
 * Writing builds the whole image in memory and hands it over for one atomic replacement. Both
 * directions use the same offsets, so a field must be changed in both.
 */
#include "platform/maker/ClockFile.h"

#include <algorithm>
#include <cstring>

#include "platform/maker/TimeSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"

namespace zn {
namespace {

constexpr std::size_t kCity = 0, kCitySize = 26;
constexpr std::size_t kRegion = 26, kRegionSize = 36;
constexpr std::size_t kDisplay = 62, kDisplaySize = 62;
constexpr std::size_t kShowDisplay = 124, kHomeFlag = 128, kExtra = 132;

std::string Field(const char* record, std::size_t offset, std::size_t size) {
  const char* p = record + offset;
  // A name always ends inside its field, as the writer leaves it, whatever the file holds.
  return std::string(p, strnlen(p, size - 1));
}

// Copies at most size - 1 bytes, never ending inside a UTF-8 sequence.
void PutField(char* record, std::size_t offset, std::size_t size, const std::string& text) {
  // One byte is kept back for the NUL, which the zero-filled image supplies.
  std::size_t n = std::min(text.size(), size - 1);
  // text[n] is the first byte left out; while it continues a character, the cut moves back. With
  // room for 25 bytes and a two-byte character at 24-25, n drops to 24.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(record + offset, text.data(), n);
}

}  // namespace

ClockFileResult ReadClockFile(const std::string& path, ClockList& clocks) {
  std::string bytes;
  if (!sys::FileExists(path)) return ClockFileResult::Missing;
  if (!sys::ReadWholeFile(path, bytes, kClockFileSize + 1)) return ClockFileResult::Damaged;
  if (bytes.size() != kClockFileSize) return ClockFileResult::Damaged;
  ClockList read;
  for (std::size_t i = 0; i < kClockCount; ++i) {
    const char* r = bytes.data() + i * kClockRecordSize;
    Clock& c = read[i];
    c.city = Field(r, kCity, kCitySize);
    c.region = Field(r, kRegion, kRegionSize);
    c.display = Field(r, kDisplay, kDisplaySize);
    c.showDisplay = sys::LoadU32(r + kShowDisplay) == 1;
    // Zero marks the home clock, so a blank slot would pass for one without the test for a city
    // name.
    c.home = c.Used() && sys::LoadU32(r + kHomeFlag) == 0;
    c.extra = static_cast<int>(sys::LoadU32(r + kExtra));
  }
  clocks = read;
  return ClockFileResult::Ok;
}

std::string EncodeClockFile(const ClockList& clocks) {
  // The zeros end the texts and fill the bytes after the third word, so a save does not carry over
  // what a read file held there.
  std::string bytes(kClockFileSize, '\0');
  for (std::size_t i = 0; i < kClockCount; ++i) {
    char* r = bytes.data() + i * kClockRecordSize;
    const Clock& c = clocks[i];
    PutField(r, kCity, kCitySize, c.city);
    PutField(r, kRegion, kRegionSize, c.region);
    PutField(r, kDisplay, kDisplaySize, c.display);
    sys::StoreU32(r + kShowDisplay, c.showDisplay ? 1 : 0);
    sys::StoreU32(r + kHomeFlag, c.home ? 0 : 1);  // 0 marks the home clock
    sys::StoreU32(r + kExtra, static_cast<std::uint32_t>(c.extra));
  }
  return bytes;
}

bool WriteClockFile(const std::string& path, const ClockList& clocks) {
  return sys::ReplaceFileAtomically(path, EncodeClockFile(clocks));
}

std::string ClockFilePath() { return DataFolder() + kClockFileName; }

}  // namespace zn
