/*
 * Converts day records and year blocks of older files piece by piece into a new file image.
 * ConvertYearBlock finds each day's record through its entry, passes it to the caller's convertDay
 * and writes a new entry for the result; ConvertDayFields is the field walk such a callback can
 * use. The caller carries `end` and `body` from one year to the next, so offsets follow on without
 * gaps.
 */
#include "store/OlderDayFields.h"

#include "store/ByteSlice.h"
#include "store/DayIndex.h"
#include "store/StoreKinds.h"

#include <climits>

namespace store {

namespace {
constexpr int kFieldCount = 96;
constexpr char kFieldEnd = '\t';
}  // namespace

bool ConvertDayFields(std::string_view text, std::size_t headLength,
                      const std::function<std::string(int, std::string_view, std::string_view)>& convert,
                      std::string& out) {
  out.clear();
  std::size_t at = 0;
  for (int slot = 0; slot < kFieldCount; ++slot) {
    if (at >= text.size()) return false;
    // A TAB in first position means an empty field, so no head may begin with a TAB byte.
    if (text[at] == kFieldEnd) {
      out.push_back(kFieldEnd);
      ++at;
      continue;
    }
    // The head is binary: the field's TAB is looked for only after it.
    if (text.size() - at < headLength + 1) return false;
    const std::size_t end = text.find(kFieldEnd, at + headLength);
    if (end == std::string_view::npos) return false;
    out += convert(slot, text.substr(at, headLength), text.substr(at + headLength, end - at - headLength));
    at = end + 1;
  }
  // Bytes left after the 96th TAB fail the day just as a missing field does.
  return at == text.size();
}

bool ConvertYearBlock(int kind, int yearKey, std::int64_t blockOffset, std::string_view data, std::string_view journal,
                      bool headOffsetIsEmpty, bool (*convertDay)(int, std::string_view, std::string&),
                      std::int64_t& end, std::string& body, std::string& error) {
  const int count = DaysPerYearBlock(kind);
  const std::int64_t blockBytes = static_cast<std::int64_t>(count) * kDayEntrySize;
  std::string_view block;
  if (!SliceBytes(data, blockOffset, blockBytes, block))
    return error = "the block of year " + std::to_string(1900 + yearKey) + " lies outside the file", false;
  // Days without a record keep the entries of a new block: empty, pointing past it.
  std::string newBlock = BuildYearBlock(end, count);
  std::int64_t next = end + blockBytes;
  std::string texts, day;
  for (int d = 0; d < count; ++d) {
    const DayEntry old = DecodeDayEntry(reinterpret_cast<const unsigned char*>(block.data()) + d * kDayEntrySize);
    const bool pending = old.pending != 0;
    const std::int64_t at = pending ? old.journalOffset : old.dataOffset;
    const std::int64_t length = pending ? old.journalLength : old.dataLength;
    // Journal offsets count from the journal's own start, so a small one is valid there and the
    // head test skips pending days.
    if (length == 0 || (headOffsetIsEmpty && !pending && at <= kFirstBlockOffset)) continue;
    const std::string where = "day " + std::to_string(d + 1) + " of " + std::to_string(1900 + yearKey);
    std::string_view text;
    if (length > kMaxScheduleRecordLength || !SliceBytes(pending ? journal : data, at, length, text))
      return error = where + " lies outside its file", false;
    if (!convertDay(kind, text, day)) return error = where + " cannot be read", false;
    DayEntry entry;
    // Only the data position is set: a pending record now lies in the new file and needs no
    // journal position.
    entry.dataOffset = static_cast<std::int32_t>(next);
    entry.dataLength = static_cast<std::int32_t>(day.size());
    EncodeDayEntry(entry, reinterpret_cast<unsigned char*>(newBlock.data()) + d * kDayEntrySize);
    texts += day;
    next += static_cast<std::int64_t>(day.size());
    if (next > INT32_MAX) return error = "the converted file would be too large", false;
  }
  // `body` and `end` change only here, so a failed year leaves both untouched. The block goes
  // before its records because `next` started right behind it.
  body += newBlock;
  body += texts;
  end = next;
  return true;
}

}  // namespace store
