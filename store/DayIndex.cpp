/*
 * Translates the fixed parts of a store's data file between structs and packed bytes, and builds
 * new year blocks and tag headers. The functions that take raw pointers get no length, so the
 * caller must supply the full size: 17 bytes for a day entry, 600 for the directory. Each encoder
 * and its decoder use the same offsets and must change together.
 */
#include "store/DayIndex.h"

#include <algorithm>

namespace store {

void EncodeDayEntry(const DayEntry& e, unsigned char* out) {
  StoreU32(out, static_cast<std::uint32_t>(e.dataOffset));
  StoreU32(out + 4, static_cast<std::uint32_t>(e.journalOffset));
  out[8] = e.pending;
  // The single pending byte at 8 puts the lengths at the odd offsets 9 and 13, so the struct
  // cannot simply be copied out.
  StoreU32(out + 9, static_cast<std::uint32_t>(e.dataLength));
  StoreU32(out + 13, static_cast<std::uint32_t>(e.journalLength));
}

DayEntry DecodeDayEntry(const unsigned char* in) {
  DayEntry e;
  e.dataOffset = static_cast<std::int32_t>(LoadU32(in));
  e.journalOffset = static_cast<std::int32_t>(LoadU32(in + 4));
  e.pending = in[8];
  e.dataLength = static_cast<std::int32_t>(LoadU32(in + 9));
  e.journalLength = static_cast<std::int32_t>(LoadU32(in + 13));
  return e;
}

int YearDirectory::Find(int yearKey) const {
  // Key 0 marks a free entry; searching for it would report an unused entry as a year.
  if (yearKey == 0) return -1;
  for (int i = 0; i < kYearCount; ++i)
    if (entries[i].yearKey == yearKey) return i;
  return -1;
}

int YearDirectory::FirstFree() const {
  for (int i = 0; i < kYearCount; ++i)
    if (entries[i].yearKey == 0) return i;
  return -1;
}

void EncodeYearDirectory(const YearDirectory& dir, unsigned char* out) {
  for (int i = 0; i < kYearCount; ++i) {
    unsigned char* p = out + i * kYearEntrySize;
    auto key = static_cast<std::uint16_t>(dir.entries[i].yearKey);
    p[0] = static_cast<unsigned char>(key);
    p[1] = static_cast<unsigned char>(key >> 8);
    StoreU32(p + 2, static_cast<std::uint32_t>(dir.entries[i].offset));
  }
}

YearDirectory DecodeYearDirectory(const unsigned char* in) {
  YearDirectory dir;
  for (int i = 0; i < kYearCount; ++i) {
    const unsigned char* p = in + i * kYearEntrySize;
    dir.entries[i].yearKey = static_cast<std::int16_t>(p[0] | (p[1] << 8));
    dir.entries[i].offset = static_cast<std::int32_t>(LoadU32(p + 2));
  }
  return dir;
}

std::string BuildYearBlock(std::int64_t blockOffset, int count) {
  std::string block(static_cast<std::size_t>(count) * kDayEntrySize, '\0');
  DayEntry empty;
  // For a block at 626 with 366 entries this is 626 + 366 * 17 = 6848, the same in every entry,
  // with both lengths zero.
  empty.dataOffset = static_cast<std::int32_t>(blockOffset + static_cast<std::int64_t>(count) * kDayEntrySize);
  for (int i = 0; i < count; ++i)
    EncodeDayEntry(empty, reinterpret_cast<unsigned char*>(block.data()) + i * kDayEntrySize);
  return block;
}

std::string BuildTagHeader(std::string_view tag) {
  std::string header(kTagHeaderSize, '\0');
  // A longer tag is cut to nine characters so that the tenth byte stays NUL.
  header.replace(0, std::min<std::size_t>(tag.size(), kTagTextSize - 1), tag.substr(0, kTagTextSize - 1));
  return header;
}

bool TagMatches(const unsigned char* header, std::string_view tag) {
  for (int i = 0; i < kTagTextSize - 1; ++i) {
    // Past the end of a short tag a NUL is expected, so tag "AB" does not match a header holding
    // "ABC". Bytes after that NUL are not compared.
    unsigned char want = i < static_cast<int>(tag.size()) ? static_cast<unsigned char>(tag[i]) : 0;
    if (header[i] != want) return false;
    if (want == 0) return true;
  }
  return true;
}

}  // namespace store
