/*
 * Rebuilds a whole store in memory. Each used directory entry sends its year block through
 * ConvertYearBlock, which is handed ConvertDay for the day texts; ConvertDay in turn passes
 * ConvertField to ConvertDayFields, except for to-do days. Converted blocks collect in a body
 * while a running file position supplies the new directory's offsets. Header, directory and body
 * are joined only after the last year has succeeded.
 */
#include "store/OldestStoreForm.h"

#include "store/OlderDayFields.h"

#include "platform/sys/LittleEndian.h"
#include "store/DayIndex.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"
#include "store/UpgradeServices.h"

namespace store {

namespace {

constexpr char kTab = '\t';
constexpr char kDel = '\x7f';
constexpr int kOldestYears = 10;
constexpr int kOldestFirstYear = 90;
constexpr int kOldestLastYear = 99;
constexpr std::size_t kOldestDirectoryBytes = kOldestYears * kYearEntrySize;

std::string Word(std::uint32_t w) {
  std::string s(4, '\0');
  sys::StoreU32(s.data(), w);
  return s;
}

// One oldest field (without its TAB) in the older form, with its TAB.
std::string ConvertField(int kind, int slot, std::string_view head, std::string_view texts) {
  const std::size_t del = texts.find(kDel);
  const std::string_view text1 = texts.substr(0, del);
  // Without a DEL, del is npos and del + 1 would wrap to 0, making text 2 a copy of the whole
  // text.
  const std::string_view text2 = del == std::string_view::npos ? std::string_view() : texts.substr(del + 1);
  // An empty text 1 discards the head and text 2 too: DEL followed by "abc" yields a lone TAB.
  if (text1.empty()) return std::string(1, kTab);
  std::string out;
  if (kind == kScheduleKind) {
    std::uint32_t range = 0, flags = 0;
    OldTimeWordToEntryWords(slot, sys::LoadU32(head.data() + 20), true, range, flags);
    if (!text2.empty()) flags |= 0x20u;
    out = Word(range) + Word(flags);
    out.append(text1).push_back(kDel);
    out.append(text2).push_back('~');
    for (int i = 0; i < 2; ++i) out += Word(0x80808080u) + Word(0x80808080u) + kDel + '~';
  } else {
    // The day list reads bytes 20 to 31, so it needs the 32-byte head that ConvertDay chooses;
    // calls need only 24.
    out = kind == kCallsKind ? std::string(head.substr(20, 4)) : std::string(head.substr(20, 12));
    out.append(text1).push_back(kDel);
    out.append(text2);
  }
  out.push_back(kTab);
  return out;
}

bool ConvertDay(int kind, std::string_view text, std::string& out) {
  out.clear();
  if (kind == kToDoKind) {
    out.assign(text);
    return true;
  }
  const std::size_t headLength = kind == kDayListKind ? 32 : 24;
  const auto convert = [kind](int slot, std::string_view head, std::string_view texts) {
    return ConvertField(kind, slot, head, texts);
  };
  return ConvertDayFields(text, headLength, convert, out);
}

}  // namespace

bool ConvertOldestStoreBytes(int kind, std::string_view data, std::string_view journal, std::string& out,
                             std::string& error) {
  out.clear();
  if (!IsDayStoreKind(kind)) return error = "not a day store", false;
  if (data.size() < kTagHeaderSize + kOldestDirectoryBytes) return error = "shorter than its directory", false;
  const std::string oldestTag = LoadStoreText(kind + 249, 9);
  if (oldestTag.empty() || !TagMatches(reinterpret_cast<const unsigned char*>(data.data()), oldestTag))
    return error = "not in the oldest form", false;
  YearDirectory newDir;
  std::string body;
  // Counts positions in the finished file, not in body, so the first converted year gets offset
  // kFirstBlockOffset.
  std::int64_t end = kFirstBlockOffset;
  for (int y = 0; y < kOldestYears; ++y) {
    const unsigned char* e = reinterpret_cast<const unsigned char*>(data.data()) + kDirectoryOffset + y * kYearEntrySize;
    const int yearKey = static_cast<std::int16_t>(sys::LoadU16(e));
    const std::int64_t offset = static_cast<std::int32_t>(sys::LoadU32(e + 2));
    // A skipped entry stays at its default in newDir, and later years do not move up.
    if (yearKey < kOldestFirstYear || yearKey > kOldestLastYear || offset == 0) continue;
    // The year keeps its place in the directory.
    const std::int64_t blockAt = end;
    // Failure here leaves out empty, as it was cleared on entry and is not filled until the loop
    // ends.
    if (!ConvertYearBlock(kind, yearKey, offset, data, journal, true, ConvertDay, end, body, error)) return false;
    newDir.entries[y] = {static_cast<std::int16_t>(yearKey), static_cast<std::int32_t>(blockAt)};
  }
  out = BuildTagHeader(OlderStoreTag(kind));
  // Pads up to where body must start, so the offsets counted from kFirstBlockOffset hold; the
  // directory is then written into this space.
  out.resize(kFirstBlockOffset, '\0');
  EncodeYearDirectory(newDir, reinterpret_cast<unsigned char*>(out.data()) + kDirectoryOffset);
  out += body;
  return true;
}

}  // namespace store
