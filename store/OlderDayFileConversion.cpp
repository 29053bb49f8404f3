#include "store/OlderDayFileConversion.h"

#include "store/OlderDayFields.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"
#include "platform/sys/ResourceIds.h"
#include "store/DataFilesBackup.h"
#include "store/DayIndex.h"
#include "store/OldestStoreForm.h"
#include "store/OpenStore.h"
#include "store/StoreStrings.h"
#include "store/RecordId.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreTime.h"
#include "store/TextSafeWord.h"

#include <array>

namespace store {

namespace {

constexpr char kTab = '\t';
constexpr char kDel = '\x7f';
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 31;

std::size_t OlderHeadLength(int kind) { return kind == kCallsKind ? 4 : 12; }

// The current field of one older record: a fresh identifier and the time of the conversion,
// the stored words carried as they are.
std::string ConvertField(int kind, std::string_view head, std::string_view texts) {
  std::uint32_t carrier = kTextSafeUnset, created = 0, sequence = 0;
  NewRecordId(&created, &sequence);
  const auto now = static_cast<std::uint32_t>(StoreCurrentTime(nullptr));
  const std::size_t wordCount = kind == kCallsKind ? 6 : 8;
  std::array<std::uint32_t, 8> words;
  words.fill(kTextSafeUnset);
  words[1] = HideHighBits(carrier, created, 7);
  words[2] = HideHighBits(carrier, sequence, 6);
  words[3] = HideHighBits(carrier, now, 5);
  words[0] = carrier;
  // The stored words are the call's flag word 5, or the item's words 5-7.
  for (std::size_t i = 0; i < head.size() / 4; ++i) words[5 + i] = GetTextSafeWord(head.data() + 4 * i);
  std::string field(4 * wordCount, '\0');
  for (std::size_t i = 0; i < wordCount; ++i) PutTextSafeWord(field.data() + 4 * i, words[i]);
  field.append(texts);
  // A record always carries the separator between its texts.
  if (texts.find(kDel) == std::string_view::npos) field.push_back(kDel);
  field.push_back(kTab);
  return field;
}

// The current day text of an older one: exactly 96 TAB-ended fields, nothing after them.
bool ConvertDay(int kind, std::string_view text, std::string& out) {
  out.clear();
  if (kind == kToDoKind) {  // the to-do lists kept their layout
    out.assign(text);
    return true;
  }
  const std::size_t headLength = OlderHeadLength(kind);
  const auto convert = [kind](int, std::string_view head, std::string_view texts) {
    return ConvertField(kind, head, texts);
  };
  return ConvertDayFields(text, headLength, convert, out);
}

}  // namespace

bool ConvertOlderDayFileBytes(int kind, std::string_view data, std::string_view journal, std::string& out,
                              std::string& error) {
  out.clear();
  if (kind != kCallsKind && kind != kDayListKind && kind != kToDoKind) return error = "not a day store", false;
  if (data.size() < static_cast<std::size_t>(kFirstBlockOffset)) return error = "shorter than its directory", false;
  const auto* raw = reinterpret_cast<const unsigned char*>(data.data());
  if (!TagMatches(raw, OlderStoreTag(kind))) return error = "not in the older form", false;
  const YearDirectory dir = DecodeYearDirectory(raw + kDirectoryOffset);
  YearDirectory newDir;
  std::string body;
  std::int64_t end = kFirstBlockOffset;
  for (int y = 0; y < kYearCount; ++y) {
    const YearDirectoryEntry& e = dir.entries[y];
    if (e.yearKey <= 0 || e.offset == 0) continue;
    const std::int64_t blockAt = end;
    if (!ConvertYearBlock(kind, e.yearKey, e.offset, data, journal, false, ConvertDay, end, body, error)) return false;
    newDir.entries[y] = {e.yearKey, static_cast<std::int32_t>(blockAt)};
  }
  out = BuildTagHeader(CurrentStoreTag(kind));
  out.resize(kFirstBlockOffset, '\0');
  EncodeYearDirectory(newDir, reinterpret_cast<unsigned char*>(out.data()) + kDirectoryOffset);
  out += body;
  return true;
}

bool ConvertOlderDayStore(int kind, const std::string& dataName) {
  std::string data, journalName, journal;
  const std::string header = ReadTagHeader(dataName);
  if (header.empty()) return false;
  const auto* head = reinterpret_cast<const unsigned char*>(header.data());
  const bool oldest = TagMatches(head, LoadStoreText(kind + 249, 9));
  if (!oldest && !TagMatches(head, OlderStoreTag(kind))) return false;
  if (!sys::ReadWholeFile(dataName, data, kMaxFileBytes) || data.compare(0, header.size(), header) != 0) return false;
  // The calendar's base path is the data file's name without the kind's name and extension.
  std::string suffix;
  StoreFileNames(&suffix, &journalName, "", kind);
  if (dataName.size() < suffix.size() || dataName.compare(dataName.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string basePath = dataName.substr(0, dataName.size() - suffix.size());
  journalName = basePath + journalName;
  if (sys::FileExists(journalName) && !sys::ReadWholeFile(journalName, journal, kMaxFileBytes)) return false;

  if (UpgradeFailedBefore(dataName, data, journal)) return false;
  auto fail = [&](int messageId, const std::string& folder) {
    RememberFailedUpgrade(dataName, data, journal);
    ReportUpgradeFailure(messageId, basePath, folder);
    return false;
  };

  std::string converted, error;
  bool ok = false;
  if (oldest) {
    // The oldest form goes through the older one; its pending days are merged on the way.
    std::string older;
    ok = ConvertOldestStoreBytes(kind, data, journal, older, error) &&
         ConvertOlderDayFileBytes(kind, older, {}, converted, error);
  } else {
    ok = ConvertOlderDayFileBytes(kind, data, journal, converted, error);
  }
  CalendarBackup backup;
  if (!DataFilesBackup(basePath, backup)) return fail(RID_STRING(13643), backup.folder);
  if (!ok) return fail(RID_STRING(13642), backup.folder);
  DropOpenStore(basePath, kind);
  // The journal stays as it is: no entry of the new file points into it.
  if (!sys::ReplaceFileAtomically(dataName, converted)) {
    RestoreFromBackup(backup);
    return fail(RID_STRING(13642), backup.folder);
  }
  return true;
}

}  // namespace store
