/*
 * Holds the set of cardfiles and keeps three lists in the data folder: the set itself, the
 * cardfiles open now, and those with changes to recover. Records hold a path and, once loaded, a
 * copy of the whole state; the store and restore functions move that copy to and from the open
 * cardfile. The lists are rewritten whole through an atomic replace and read back with their sizes
 * checked against their counts. At start the set list is loaded first, then the recovery list adds
 * its cardfiles, and their working files are merged. Paths are compared with PathsEqual, which
 * sees through shares and links.
 */
#include "cardfile/CardfileSet.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIo.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardTemplates.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/AtomicFile.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"

namespace card {
namespace {

// Pairs of local folder and remote share, in that order, used by MapShare. While it is empty,
// paths are compared unmapped.
std::vector<std::pair<std::string, std::string>> g_network;
bool g_networkKnown = false;
// The recovery list in memory, from which the file is rewritten. An empty string in it stands for
// the untitled cardfile.
std::vector<std::string> g_recovery;
// Until this is set, RemoveRecoveryPath does nothing, since writing from an unread list would wipe
// the entries in the file.
bool g_recoveryLoaded = false;
bool g_failNextGrowthForTest = false;

// A byte of 0x80 or more that CharBytes counts as a character by itself marks the text as not
// UTF-8. A count of 0 still moves on by one byte, so the loop ends.
bool ValidUtf8(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    auto b = static_cast<unsigned char>(s[pos]);
    std::size_t n = CharBytes(s.data() + pos, s.size() - pos);
    if (n == 1 && b >= 0x80) return false;
    pos += n ? n : 1;
  }
  return true;
}

// Older lists hold paths in the OEM code page of the Western editions (850); paths written by
// this program are UTF-8 already.
std::string OemToUtf8(const std::string& text) {
  // Plain ASCII passes the test and stays as it is, which is right because code page 850 and UTF-8
  // agree there.
  if (ValidUtf8(text)) return text;
  return sys::ConvertText(850, CP_UTF8, text);
}

// The length is bounded by the field, so a field filled to its last byte without a zero is read
// without running into the next one.
std::string FixedText(const char* p, std::size_t n) { return std::string(p, strnlen(p, n)); }

// Text as long as the field is refused, so a zero byte can follow it: a 264-byte field takes at
// most 263 bytes. The ending zero is not written here; the caller passes a zeroed buffer.
bool PutFixedText(char* p, std::size_t n, const std::string& text) {
  if (text.size() >= n) return false;
  std::memcpy(p, text.data(), text.size());
  return true;
}

// Maps a share prefix to its local folder; the prefix must end at a separator or the end.
std::string MapShare(const std::string& path) {
  for (const auto& [local, remote] : g_network) {
    if (remote.empty() || path.size() < remote.size()) continue;
    if (CompareNoCase(std::string_view(path).substr(0, remote.size()), remote) != 0) continue;
    if (path.size() > remote.size() && path[remote.size()] != '/') continue;
    return local + path.substr(remote.size());
  }
  return path;
}

// Writes a list file whole: it replaces the old one only once complete.
bool WriteListFile(const std::string& path, const std::string& bytes) { return sys::ReplaceFileAtomically(path, bytes); }

bool ReadWholeFile(const std::string& path, std::string& out) { return sys::ReadWholeFile(path, out, 64u << 20); }

// A list file of the data folder that this program rewrites whole: the temporaries of rewrites
// that a crash cut short are removed before it is read.
bool ReadRewrittenList(unsigned id, std::string& out) {
  const std::string path = DataFolderFilePath(id);
  sys::RemoveStaleTemporaries(path);
  return ReadWholeFile(path, out);
}

// Copied with memcpy because the fields lie at unaligned offsets, such as 59 or 67. There is no
// bounds check; callers compare the size first.
template <typename T>
T Get(const std::string& bytes, std::size_t at) {
  T v{};
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

// The string must already reach past at + sizeof v; it is not grown here.
template <typename T>
void Put(std::string& bytes, std::size_t at, T v) {
  std::memcpy(bytes.data() + at, &v, sizeof v);
}

// Offsets of the stored set record.
constexpr std::size_t kRecCardCount = 36, kRecFieldCount = 44, kRecSort = 56, kRecFindState = 57,
                      kRecHasCards = 58, kRecFindValue = 59, kRecShared = 63, kRecPath = 67, kRecWorking = 331;

// Records the path without a state. The cardfile itself is opened later, when it is first needed.
void AddPathRecord(CardfileSet& set, const std::string& path) {
  CardfileSetRecord r;
  r.path = path;
  set.records.push_back(std::move(r));
}

// Gives false for a missing, short or empty list and when none of its files exists any more, so
// that the caller turns to an older source.
bool ReadSetListFile(CardfileSet& set) {
  std::string bytes;
  if (!ReadRewrittenList(kStrCardfileListFile, bytes) || bytes.size() < 4) return false;
  auto count = Get<std::uint16_t>(bytes, 0);
  auto current = Get<std::int16_t>(bytes, 2);
  // The whole size is checked against the count before a record is read, so a truncated list is
  // refused as a whole and set.records is still untouched.
  if (count == 0 || bytes.size() < 4 + std::size_t{count} * kSetRecordBytes) return false;
  set.records.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const char* rec = bytes.data() + 4 + i * kSetRecordBytes;
    std::string path = FixedText(rec + kRecPath, kListPathBytes);
    if (!path.empty() && FileExists(path)) AddPathRecord(set, path);
  }
  set.current = current < 0 || current >= static_cast<int>(set.records.size()) ? 0 : current;
  return !set.records.empty();
}

bool ReadOlderListFile(CardfileSet& set) {
  std::string bytes;
  if (!ReadWholeFile(DataFolderFilePath(kStrOlderListFile), bytes) || bytes.size() < 4) return false;
  constexpr std::size_t kOldRecord = 1105;
  auto count = Get<std::uint16_t>(bytes, 0);
  auto current = Get<std::int16_t>(bytes, 2);
  // Same check with the older record size: two records need 4 + 2 * 1105 = 2214 bytes. Here the
  // path is a field of 136 bytes at offset 59 of the record.
  if (count == 0 || bytes.size() < 4 + std::size_t{count} * kOldRecord) return false;
  set.records.clear();
  for (std::size_t i = 0; i < count; ++i) {
    const char* rec = bytes.data() + 4 + i * kOldRecord;
    std::string path = OemToUtf8(FixedText(rec + 59, 136));
    if (!path.empty() && FileExists(path)) AddPathRecord(set, path);
  }
  set.current = current < 0 || current >= static_cast<int>(set.records.size()) ? 0 : current;
  return !set.records.empty();
}

// Last resort: a comma-separated list from the settings, of which the files that can be opened for
// reading are taken. If none is left, an untitled record is added, so the set never comes out
// empty.
void ReadSettingsFallback(CardfileSet& set) {
  set.records.clear();
  set.current = 0;
  char list[781] = {};
  if (IntlReadStringSetting(CardResources(), kSettingSectionCardfile, kSettingKeyCardfileList, list, sizeof list)) {
    std::stringstream parts{std::string(list)};
    std::string part;
    while (std::getline(parts, part, ','))
      if (!part.empty() && DiskFile(part, DiskFile::Mode::Read).IsOpen()) AddPathRecord(set, part);
  }
  if (set.records.empty()) {
    CardfileSetRecord r;
    r.flags = kSetRecordUntitled;
    set.records.push_back(std::move(r));
  }
}

std::string EncodePathList32(const std::vector<std::string>& paths) {
  std::string bytes(4 + paths.size() * kListPathBytes, '\0');
  std::uint32_t n = 0;
  // The write position moves on only when a path fitted, so a path that is too long leaves no gap.
  // With three paths and one too long, the buffer shrinks from 796 to 532 bytes and the count says
  // 2.
  for (const auto& p : paths)
    if (PutFixedText(bytes.data() + 4 + n * kListPathBytes, kListPathBytes, p)) ++n;
  bytes.resize(4 + std::size_t{n} * kListPathBytes);
  Put<std::uint32_t>(bytes, 0, n);
  return bytes;
}

// Replaces the list whole; a failed write keeps the old list as it was.
bool WriteRecoveryFile() {
  const std::string file = DataFolderFilePath(kStrRecoveryListFile);
  // u16 count, then 264-byte paths; the byte size is worked out in full width.
  std::size_t n = std::min<std::size_t>(g_recovery.size(), 0xFFFF);
  // The count is capped at what its 16 bits can hold. At 65535 paths the size is 2 + 65535 * 264 =
  // 17301242 bytes, far beyond 16 bits but within the 64 MiB limit used for reading.
  std::string bytes(2 + n * kListPathBytes, '\0');
  std::size_t put = 0;
  for (std::size_t i = 0; i < n; ++i)
    if (PutFixedText(bytes.data() + 2 + put * kListPathBytes, kListPathBytes, g_recovery[i])) ++put;
  bytes.resize(2 + put * kListPathBytes);
  Put<std::uint16_t>(bytes, 0, static_cast<std::uint16_t>(put));
  return WriteListFile(file, bytes);
}

int FindPath(const std::vector<std::string>& list, const std::string& path) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (PathsEqual(list[i], path)) return static_cast<int>(i);
  return -1;
}

}  // namespace

CardfileSet& TheCardfileSet() {
  static CardfileSet set;
  return set;
}

// Copies the state, so later changes to st do not reach the record until it is stored again. The
// record's path follows the state's path, and its flags are left to the caller.
void StoreCardfileState(const OpenCardfileState& st, CardfileSetRecord& record) {
  record.path = st.path;
  record.state = st;
}

// A record without a state leaves st as it is, apart from the working path. That path is derived
// anew from the cardfile's path, so a stored one is not relied on.
void RestoreCardfileState(OpenCardfileState& st, const CardfileSetRecord& record) {
  if (record.state) st = *record.state;
  st.workingPath = WorkingFilePath(st.path);
}

int FindCardfileInSet(const CardfileSet& set, const std::string& path) {
  for (std::size_t i = 0; i < set.records.size(); ++i) {
    const auto& r = set.records[i];
    // An empty path matches by the untitled flag and not by an empty path in the record. Otherwise
    // records without a path are skipped, and the first match counts.
    if (path.empty() ? (r.flags & kSetRecordUntitled) : (!r.path.empty() && PathsEqual(r.path, path)))
      return static_cast<int>(i);
  }
  return -1;
}

void FailNextCardfileSetGrowthForTest() { g_failNextGrowthForTest = true; }

// Takes st in under its path: a record already there is overwritten and its number returned,
// otherwise a new one goes to the end. Running out of memory while adding gives a message and
// kSetGrowthFailed, which callers recognise as a negative number.
int AddCurrentCardfileToSet(CardfileSet& set, const OpenCardfileState& st) {
  int found = FindCardfileInSet(set, st.path);
  if (found >= 0) {
    StoreCardfileState(st, set.records[found]);
    set.records[found].flags |= kSetRecordLoaded;
    return found;
  }
  try {
    if (g_failNextGrowthForTest) {
      g_failNextGrowthForTest = false;
      throw std::bad_alloc();
    }
    CardfileSetRecord r;
    r.flags = kSetRecordLoaded | (st.path.empty() ? kSetRecordUntitled : 0);
    StoreCardfileState(st, r);
    set.records.push_back(std::move(r));
  } catch (const std::bad_alloc&) {
    ShowMessageFromTable(kMsgSetFull);
    return kSetGrowthFailed;
  }
  return static_cast<int>(set.records.size()) - 1;
}

void RemoveCardfileRecord(CardfileSet& set, int n) {
  if (n < 0 || n >= static_cast<int>(set.records.size())) return;
  set.records.erase(set.records.begin() + n);
  // Keeps current within the set: it becomes the last record when it pointed past the end, and 0
  // when the set is empty.
  if (set.current >= static_cast<int>(set.records.size())) set.current = std::max(0, static_cast<int>(set.records.size()) - 1);
}

bool NoUntitledCardfile(const CardfileSet& set) {
  for (const auto& r : set.records)
    if (r.flags & kSetRecordUntitled) return false;
  return true;
}

// Fills the table from the Linux mount table, whose lines begin with device, folder and type. The
// rest of the line is read away so that the next round starts at a device. If the table cannot be
// read, no share is mapped.
void EnumNetworkDrives() {
  g_network.clear();
  std::ifstream mounts("/proc/self/mounts");
  std::string device, folder, type;
  std::string rest;
  while (mounts >> device >> folder >> type) {
    std::getline(mounts, rest);
    if (type == "cifs" || type == "smb3" || type == "nfs" || type == "nfs4") g_network.emplace_back(folder, device);
  }
  g_networkKnown = true;
}

void SetNetworkDriveTable(std::vector<std::pair<std::string, std::string>> table) {
  g_network = std::move(table);
  g_networkKnown = true;
}

bool PathsEqual(const std::string& a, const std::string& b) {
  // The untitled cardfile equals just another empty path. Without this early answer an empty path
  // would go on to the file system tests.
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  std::string ma = MapShare(a), mb = MapShare(b);
  if (ma == mb) return true;
  // Two existing files are the same when they are one file on disk (links, case, "..").
  struct stat sa{}, sb{};
  auto statOf = [](const std::string& p, struct stat& st) {
    // The path is tried as given first and in its resolved form if that fails.
    return ::stat(p.c_str(), &st) == 0 || ::stat(sys::ResolvePath(p).c_str(), &st) == 0;
  };
  if (statOf(ma, sa) && statOf(mb, sb)) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // Reached when at least one of the two is not on disk, as with a name about to be saved; then
  // only the names can be compared.
  return sys::SamePath(ma, mb);
}

int LoadCardfileSetList(CardfileSet& set) {
  set.records.clear();
  set.current = 0;
  // Three sources in turn, each used when the one before gave nothing: the set list, the older
  // list, the settings.
  bool fromList = ReadSetListFile(set);
  if (!fromList && !ReadOlderListFile(set)) ReadSettingsFallback(set);
  if (fromList) {
    // Cardfiles that were open when the last run ended abnormally join the set.
    for (const auto& path : ReadOpenCardfileList())
      if (FindCardfileInSet(set, path) < 0 && FileExists(path)) AddPathRecord(set, path);
  } else {
    sys::RemoveStaleTemporaries(DataFolderFilePath(kStrOpenListFile));  // read above otherwise
  }
  return 1;
}

// Writes the set for the next run and strips it for closing: records written into the buffer lose
// their state and loaded flag, even if the write to disk then fails. Cards not saved before this
// call are no longer in the set.
int SaveCardfileSetList(CardfileSet& set) {
  // The untitled cardfile is not kept between runs.
  for (std::size_t i = 0; i < set.records.size(); ++i) {
    if (set.records[i].flags & kSetRecordUntitled) {
      // Current follows its cardfile when a record before it goes: with A, untitled, B and current
      // 2, it becomes 1. If the untitled one was current itself, the first record takes over.
      if (set.current == static_cast<int>(i))
        set.current = 0;
      else if (set.current > static_cast<int>(i))
        --set.current;
      set.records.erase(set.records.begin() + static_cast<long>(i));
      break;
    }
  }
  std::string bytes(4, '\0');
  std::uint16_t count = 0;
  for (auto& r : set.records) {
    // A record starts zeroed, so unset fields read as 0 and texts end in a zero. The path field
    // starts at 67 and takes 264 bytes, up to 331, where the working path begins. ReadSetListFile
    // takes just the path back.
    std::string rec(kSetRecordBytes, '\0');
    if (!PutFixedText(rec.data() + kRecPath, kListPathBytes, r.path)) continue;  // too long for the record
    PutFixedText(rec.data() + kRecWorking, kListPathBytes, WorkingFilePath(r.path));
    if (r.state) {
      Put<std::uint16_t>(rec, kRecCardCount, static_cast<std::uint16_t>(r.state->CardCount()));
      Put<std::int16_t>(rec, kRecFieldCount, static_cast<std::int16_t>(r.state->fieldCount));
      rec[kRecSort] = static_cast<char>(r.state->sortDirection);
      rec[kRecFindState] = static_cast<char>(r.state->findState);
      rec[kRecHasCards] = static_cast<char>(r.state->hasCards ? 1 : 0);
      Put<std::int32_t>(rec, kRecFindValue, r.state->findValue);
    }
    Put<std::int32_t>(rec, kRecShared, -1);
    bytes += rec;
    ++count;
    r.flags &= ~(kSetRecordLoaded | kSetRecordUntitled);
    r.state.reset();
  }
  // The count goes in last because records skipped for a long path are not known before the loop
  // is done.
  Put<std::uint16_t>(bytes, 0, count);
  Put<std::int16_t>(bytes, 2, static_cast<std::int16_t>(set.current));
  if (!WriteListFile(DataFolderFilePath(kStrCardfileListFile), bytes))
    return ShowMessageFromTable(kMsgListWriteFailed) == 1 ? 1 : 0;  // OK lets the program close
  return 1;
}

void DeleteWorkingFileOf(const std::string& path) { RemoveWorkingFileOf(path); }

// Read-only cardfiles are passed over, so a working file beside one of them stays on disk.
void DeleteWorkingFiles(const CardfileSet& set) {
  for (const auto& r : set.records)
    if (!(r.state && r.state->readOnly)) DeleteWorkingFileOf(r.path);
}

void ListCardfileForRecovery(const std::string& path) { AddRecoveryPath(path); }

// Adds a path once and writes the list at once, so that it is on disk if the program ends
// abnormally. LoadRecoveryList must have run before at start: this call rewrites the file from
// memory, and entries not yet read would be lost.
void AddRecoveryPath(const std::string& path) {
  g_recoveryLoaded = true;
  // The plain comparison comes first: it finds an untitled entry and settles the usual repeat
  // without asking the file system, as PathsEqual may.
  for (const auto& p : g_recovery)
    if (p == path) return;
  for (const auto& p : g_recovery)
    if (!p.empty() && !path.empty() && PathsEqual(p, path)) return;
  g_recovery.push_back(path);
  if (!WriteRecoveryFile()) ShowMessageFromTable(kMsgRecoveryListWriteFailed);
}

void RemoveRecoveryPath(const std::string& path) {
  if (!g_recoveryLoaded) return;
  for (std::size_t i = 0; i < g_recovery.size(); ++i) {
    if (g_recovery[i].empty() ? path.empty() : PathsEqual(g_recovery[i], path)) {
      g_recovery.erase(g_recovery.begin() + static_cast<long>(i));
      WriteRecoveryFile();
      return;
    }
  }
}

// Reads the list into memory and adds its cardfiles to the set where they are missing. A result of
// 1 means the file was readable, possibly with no entries, so the caller also tests for an empty
// list.
int LoadRecoveryList(CardfileSet& set) {
  g_recovery.clear();
  g_recoveryLoaded = true;
  std::string bytes;
  if (!ReadRewrittenList(kStrRecoveryListFile, bytes) || bytes.size() < 2) return 0;
  std::size_t count = Get<std::uint16_t>(bytes, 0);
  if (bytes.size() < 2 + count * kListPathBytes) return 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::string path = OemToUtf8(FixedText(bytes.data() + 2 + i * kListPathBytes, kListPathBytes));
    // The path is kept in the list even when its file is gone; it just gets no record then, and
    // the recovery passes over it.
    g_recovery.push_back(path);
    if (FindCardfileInSet(set, path) >= 0) continue;
    if (path.empty()) {
      CardfileSetRecord r;
      r.flags = kSetRecordUntitled;
      set.records.push_back(std::move(r));
    } else if (FileExists(path)) {
      AddPathRecord(set, path);
    }
  }
  return 1;
}

const std::vector<std::string>& RecoveryList() { return g_recovery; }

// Drops the file along with the memory, so the next start has nothing to recover from this list.
void DeleteRecoveryList() {
  RemoveFile(DataFolderFilePath(kStrRecoveryListFile));
  g_recovery.clear();
}

// Forgets the memory but leaves the file, so a later LoadRecoveryList can still offer its entries.
void ForgetRecoveryList() {
  g_recovery.clear();
  g_recoveryLoaded = false;
}

// Reads the list from disk, changes one entry and writes it back. Mode 1 adds a path not yet
// listed, 0 puts newPath in its place and -1 removes it; when there is nothing to change, the file
// is not written.
void UpdateOpenCardfileList(const std::string& path, const std::string& newPath, int mode) {
  std::vector<std::string> paths = ReadOpenCardfileList();
  int at = FindPath(paths, path);
  if (mode == 1 && at < 0)
    paths.push_back(path);
  else if (mode == 0 && at >= 0)
    paths[at] = newPath;
  else if (mode == -1 && at >= 0)
    paths.erase(paths.begin() + at);
  else
    return;
  WriteListFile(DataFolderFilePath(kStrOpenListFile), EncodePathList32(paths));
}

std::vector<std::string> ReadOpenCardfileList() {
  std::vector<std::string> paths;
  std::string bytes;
  if (!ReadRewrittenList(kStrOpenListFile, bytes) || bytes.size() < 4) return paths;
  std::size_t count = Get<std::uint32_t>(bytes, 0);
  // A count larger than the file is cut to the whole paths present: 9 in a file of 532 bytes gives
  // (532 - 4) / 264 = 2.
  count = std::min(count, (bytes.size() - 4) / kListPathBytes);
  for (std::size_t i = 0; i < count; ++i)
    paths.push_back(FixedText(bytes.data() + 4 + i * kListPathBytes, kListPathBytes));
  return paths;
}

void DeleteOpenCardfileList() { RemoveFile(DataFolderFilePath(kStrOpenListFile)); }

namespace {

// An untitled cardfile's working file that holds only the fields a new cardfile starts with:
// the user made nothing there, and a new untitled cardfile is the same.
bool OnlyTheStartingFields(const std::string& workingPath, const WorkingFileScan& scan) {
  // Any card, live or deleted, or a layout shows that the user did something. Without a locator
  // there are no field names to compare, so the answer is false as well.
  if (!scan.live.empty() || !scan.deleted.empty() || scan.layout || !scan.locator) return false;
  OpenCardfileState probe;
  InitCardFileState(probe);
  // The field names are read through the locator, so the probe needs the one found by the scan
  // before the read.
  probe.locator = *scan.locator;
  std::string names;
  return ReadFieldNamesFrom(probe, DiskFile(workingPath, DiskFile::Mode::Read), names) && names == DefaultCardFieldNames();
}

}  // namespace

int RecoverUnsavedCardChanges(CardfileSet& set, OpenCardfileState& st) {
  if (!LoadRecoveryList(set) || g_recovery.empty()) return 0;
  bool yesToAll = false;
  int recovered = 0;
  // A copy is walked, so changes to g_recovery during the loop cannot upset it.
  const std::vector<std::string> listed = g_recovery;
  for (const std::string& path : listed) {
    // Looked up by path in each round because removing a record shifts the numbers of those after
    // it.
    int n = FindCardfileInSet(set, path);
    if (n < 0) continue;
    std::string workingPath = WorkingFilePath(path);
    WorkingFileScan scan = ExamineWorkingFile(path, workingPath);
    if (!scan.HasChanges() || (path.empty() && OnlyTheStartingFields(workingPath, scan))) continue;
    if (!yesToAll) {
      int answer = ShowMessageDialog(kMsgRecoverQuestion, path.empty() ? CardString(kStrUntitledName) : path);
      if (answer == kAnswerNo) {
        // Declining the untitled cardfile drops its record too, as there is no file it could be
        // opened from. A declined cardfile with a path stays in the set and can be opened from its
        // file.
        if (path.empty()) RemoveCardfileRecord(set, n);
        continue;
      }
      if (answer == kAnswerYesToAll) yesToAll = true;
    }
    OpenCardfileState next;
    InitCardFileState(next);
    // The cardfile is opened from its file first, and the changes of the working file are merged
    // into that. If it does not open, the record stays as it was and the next path is tried.
    if (!path.empty() && !CardFileOpen(next, path, true)) continue;
    next.workingPath = workingPath;
    MergeRecoveredEntries(next, scan);
    next.fieldCount = CountFieldNamesIn(next, nullptr);
    // The recovered changes are not in the cardfile yet, so it counts as modified and closing it
    // asks to save.
    next.modified = true;
    StoreCardfileState(next, set.records[n]);
    set.records[n].flags |= kSetRecordLoaded;
    ++recovered;
  }
  if (!recovered) return 0;
  if (set.current < 0 || set.current >= static_cast<int>(set.records.size())) set.current = 0;
  const auto& cur = set.records[set.current];
  // The current record may be one that had nothing to recover and holds no state; st is then left
  // alone and the caller opens the current cardfile.
  if (cur.state) RestoreCardfileState(st, cur);
  return 1;
}

int CopyCardLayout(const OpenCardfileState& from, OpenCardfileState& to) {
  std::vector<std::uint8_t> item;
  // The item is read before anything in the target changes, so a failed read leaves its layout as
  // it was.
  if (!ReadCardLayoutItem(from, nullptr, from.layout, item)) return 0;
  CardLayoutBlock block = from.layout;
  // The flag speaks of the source's working file, which does not hold the target's block, so it
  // must not be carried over.
  block.flags &= ~kBlockInWorkingFile;
  to.layout = block;
  // An absent layout has no item to append; copying the block with its flag is enough.
  if (from.layout.flags & kBlockAbsent) return 1;
  return AppendCardLayoutItem(to, nullptr, to.layout, item);
}

}  // namespace card
