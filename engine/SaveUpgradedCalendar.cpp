/*
 * Rebuilds a schedule file in memory by parsing each stored day with the engine and serialising it
 * again. Each live year becomes a block of 366 day entries followed by that year's day texts, so
 * offsets are worked out during the walk and the year directory is encoded last. The caller's
 * bytes are swapped only at the very end, which is why an error return leaves them unchanged.
 */
#include "engine/SaveUpgradedCalendar.h"

#include "engine/DayRecordCodec.h"
#include "store/DataFolderUpgrade.h"
#include "store/DayIndex.h"

namespace {

constexpr int kDaysPerBlock = 366;
constexpr std::size_t kBlockSize = kDaysPerBlock * store::kDayEntrySize;

unsigned char* U(std::string& s, std::size_t at) { return reinterpret_cast<unsigned char*>(s.data()) + at; }

}  // namespace

bool RewriteStoredDays(std::string& bytes, std::string& error) {
  if (bytes.size() < static_cast<std::size_t>(store::kFirstBlockOffset))
    return error = "the calendar file is shorter than its directory", false;
  store::YearDirectory dir = store::DecodeYearDirectory(reinterpret_cast<const unsigned char*>(bytes.data()) + store::kDirectoryOffset);
  std::string body;
  std::int64_t offset = store::kFirstBlockOffset;
  for (store::YearDirectoryEntry& y : dir.entries) {
    // An unused year is blanked and takes no space in the new file.
    if (y.yearKey <= 0 || y.offset == 0) {
      y = {};
      continue;
    }
    // The offset is checked against the size before the subtraction, which is unsigned and would
    // otherwise wrap around.
    if (y.offset < 0 || static_cast<std::size_t>(y.offset) > bytes.size() ||
        bytes.size() - static_cast<std::size_t>(y.offset) < kBlockSize)
      return error = "a year block lies outside the calendar file", false;
    std::string block = bytes.substr(static_cast<std::size_t>(y.offset), kBlockSize);
    std::string records;
    // Day texts start right behind the year's block, so the first one lies kBlockSize bytes after
    // `offset`.
    std::int64_t running = offset + static_cast<std::int64_t>(kBlockSize);
    for (int d = 0; d < kDaysPerBlock; ++d) {
      store::DayEntry e = store::DecodeDayEntry(U(block, d * store::kDayEntrySize));
      if (e.pending) return error = "the calendar holds a pending day", false;
      std::string text;
      if (e.dataLength != 0) {
        if (e.dataOffset < 0 || e.dataLength < 0 || static_cast<std::size_t>(e.dataOffset) > bytes.size() ||
            static_cast<std::size_t>(e.dataLength) > bytes.size() - static_cast<std::size_t>(e.dataOffset))
          return error = "a day lies outside the calendar file", false;
        std::unique_ptr<OneDayEvent> day;
        const std::string_view record(bytes.data() + e.dataOffset, static_cast<std::size_t>(e.dataLength));
        if (ParseOneDay(record, &day) != 1 || !day)
          return error = "day " + std::to_string(d + 1) + " of " + std::to_string(y.yearKey + 1900) +
                         " cannot be read by the engine",
                 false;
        text = SerializeOneDay(*day);
      }
      // Built from a blank entry, so nothing of the old one survives. An empty day gets length 0
      // and the offset where the next text begins.
      e = store::DayEntry{};
      e.dataOffset = static_cast<std::int32_t>(running);
      e.dataLength = static_cast<std::int32_t>(text.size());
      store::EncodeDayEntry(e, U(block, d * store::kDayEntrySize));
      records += text;
      running += static_cast<std::int64_t>(text.size());
    }
    // Offsets are stored as signed 32-bit numbers; a year that ends beyond their range stops the
    // rewrite before its block is used.
    if (running > 0x7FFFFFFF) return error = "the calendar file would be larger than 2 GB", false;
    y.offset = static_cast<std::int32_t>(offset);
    body += block;
    body += records;
    offset = running;
  }
  // What stands before the directory is kept as it was, and the gap up to the first block is
  // filled with zeros.
  std::string out = bytes.substr(0, store::kDirectoryOffset);
  out.resize(store::kFirstBlockOffset, '\0');
  store::EncodeYearDirectory(dir, U(out, store::kDirectoryOffset));
  out += body;
  bytes.swap(out);
  return true;
}

bool SaveUpgradedCalendar(const std::string& dataName) {
  return store::UpgradeDataFolder(dataName, RewriteStoredDays);
}
