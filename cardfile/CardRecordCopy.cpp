/*
 * Builds card records in a buffer, writes them to the end of a working file and repoints each
 * entry once its body has been read; a failure cuts the file back to its starting size.
 */
#include "cardfile/CardRecordCopy.h"

#include <string>

namespace card {

bool CopyCardRecords(const CardFilePair& from, DiskFile& to, std::vector<CardIndexEntry>& entries, bool pending) {
  const std::uint64_t start = to.Size();
  static const DiskFile kNoFile;
  ReadAhead cardReader(from.card ? from.card : kNoFile);
  ReadAhead workReader(from.working ? from.working : kNoFile);
  std::string buffer;
  buffer.reserve(2 << 20);
  std::uint64_t at = start;
  const auto flush = [&] {
    if (!buffer.empty() && !to.WriteAt(at, buffer.data(), buffer.size())) return false;
    at += buffer.size();
    buffer.clear();
    return true;
  };
  bool ok = true;
  for (auto& e : entries) {
    if (e.flags & kEntryPlaceholder) continue;
    const bool inWorking = e.flags & kEntryInWorkingFile;
    const std::size_t bytes = BodyBytes(e);
    // The second test keeps each record's offset within 32 bits. Flushing before the reserved
    // capacity is exceeded keeps the buffer from growing.
    if (bytes > kMaxBodyBytes || at + buffer.size() > 0xFFFFFFFFull - kMaxCardRecordBytes ||
        (buffer.size() + kCardRecordHead + bytes > buffer.capacity() && !flush())) {
      ok = false;
      break;
    }
    CardIndexEntry copy = e;
    copy.offset = static_cast<std::uint32_t>(at + buffer.size());
    copy.flags = static_cast<std::uint8_t>(kEntryInWorkingFile | (e.flags & kEntryMarked));
    const std::size_t head = buffer.size();
    buffer.push_back(static_cast<char>(pending ? kMarkCard + kMarkSuperseded : kMarkCard));
    buffer.append(reinterpret_cast<const char*>(&copy), sizeof copy);
    buffer.resize(head + kCardRecordHead + bytes);
    // An entry in the working file points at its record's marker, so the body starts 65 bytes
    // further on; a cardfile entry points straight at the body.
    const std::uint64_t source = e.offset + (inWorking ? kCardRecordHead : 0);
    if (bytes && !(inWorking ? workReader : cardReader).ReadAt(source, buffer.data() + head + kCardRecordHead, bytes)) {
      ok = false;
      break;
    }
    e = copy;
  }
  if (ok && flush()) return true;
  to.Truncate(start);
  return false;
}

}  // namespace card
