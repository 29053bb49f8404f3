/*
 * Keeps repeating series in one file made of a tag, a count, a directory and the records, and
 * rewrites that file as a whole. OpenRecFile reads everything into memory, the other methods
 * change the series there, and SaveRecFile builds the new bytes and replaces the file if they
 * differ. A file that could not be fully understood stays open but not whole, which blocks saving
 * over it. The free functions at the end each open the file, make one change and save.
 */
#include "store/RepeatRecordFile.h"

#include <algorithm>
#include <cstring>

#include "platform/sys/AtomicFile.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "store/StoreIo.h"
#include "store/StoreKinds.h"
#include "store/StoreStrings.h"

namespace store {

namespace {
constexpr char kRecFileTag[] = "HVWREC50";
constexpr std::size_t kTagBytes = 26;

std::string NewHeaderTag() {
  std::string tag(kTagBytes, '\0');
  std::memcpy(tag.data(), kRecFileTag, 8);
  return tag;
}

// The ninth byte must be NUL, so a longer tag that merely begins with these eight characters is
// not taken for the current form.
bool IsCurrentTag(const std::string& bytes) {
  return bytes.size() >= 9 && std::memcmp(bytes.data(), kRecFileTag, 8) == 0 && bytes[8] == '\0';
}

const std::uint8_t* U8(const std::string& s, std::size_t at = 0) {
  return reinterpret_cast<const std::uint8_t*>(s.data()) + at;
}
}  // namespace

std::string RecFilePath(const std::string& dataFolder) {
  std::string name = LoadStoreText(RID_STRING(4365), 64);
  // Without a name from the resources the path would end at the folder itself.
  if (name.empty()) name = "REPEAT.HVW";
  return sys::JoinPath(dataFolder, name);
}

int RepeatRecordFile::OpenRecFile(const std::string& path) {
  CloseRecFile();
  path_ = path;
  sys::RemoveStaleTemporariesOnce(path);  // left by rewrites of an earlier run that a crash cut short
  header_ = NewHeaderTag();
  // A missing or empty file is first written with a count of 0, so even a lookup or removal
  // creates it, and one reading path serves both cases.
  if (!StoreFileExists(path) || StoreFileSize(path) == 0) {
    std::string fresh = header_;
    AppendU16(fresh, 0);
    if (!sys::ReplaceFileAtomically(path, fresh)) return 0;
  }
  StoreIo file = OpenStoreFile(path, kOpenRead);
  if (!file.IsOpen()) return 0;
  const std::int64_t size = file.Size();
  // Set before the contents are checked: after a malformed result open_ is true and whole_ false,
  // and SaveRecFile refuses.
  open_ = true;
  if (size < 0 || !file.ReadTextAt(0, static_cast<std::size_t>(size), original_)) return kMalformedBlock;
  if (original_.size() < kRecFileHeaderSize) return kMalformedBlock;
  header_ = original_.substr(0, kTagBytes);
  form_ = IsCurrentTag(original_) ? 50 : 30;
  const std::int16_t n = static_cast<std::int16_t>(sys::LoadU16(U8(original_, 26)));
  // The directory takes 8 bytes per entry and must fit in the file before any entry is read.
  if (n < 0 || kRecFileHeaderSize + 8 * static_cast<std::size_t>(n) > original_.size()) return kMalformedBlock;
  std::vector<std::unique_ptr<RepeatingEvent>> read;
  std::vector<OtherRecord> others;
  std::size_t end = kRecFileHeaderSize + 8 * static_cast<std::size_t>(n);
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* entry = U8(original_, kRecFileHeaderSize + 8 * static_cast<std::size_t>(i));
    const std::uint16_t kind = sys::LoadU16(entry);
    const std::size_t length = sys::LoadU16(entry + 2);
    const std::size_t offset = sys::LoadU32(entry + 4);
    // The offset is tested first so that the subtraction cannot wrap. In a file of 100 bytes,
    // offset 90 with length 20 fails because only 10 bytes remain.
    if (offset > original_.size() || length > original_.size() - offset) return kMalformedBlock;
    end = std::max(end, offset + length);
    // Records of other kinds are kept as raw bytes and written back unchanged, so a rewrite does
    // not lose them.
    if (kind != kSeriesRecordKind) {
      others.push_back({kind, original_.substr(offset, length)});
      continue;
    }
    auto series = std::make_unique<RepeatingEvent>();
    if (series->ReadSeriesRecord(U8(original_, offset), length, form_) != 0) return kMalformedBlock;
    series->ExpandWhenAsked();
    read.push_back(std::move(series));
  }
  // Bytes past every record the directory names (a count of 0 with records after it): the
  // count disagrees with the file, and a rewrite would drop what it does not count.
  if (original_.size() > end) return kMalformedBlock;
  // The members are filled only after the whole file has passed, so a failed open leaves no
  // partial list of series.
  series_ = std::move(read);
  others_ = std::move(others);
  whole_ = true;
  return 1;
}

std::string RepeatRecordFile::FileBytes() const {
  const std::size_t n = series_.size() + others_.size();
  // An empty string means the contents cannot be stored; a real result holds at least the tag and
  // count, so the two cannot be confused.
  if (n > kMaxRecFileEntries) return {};
  std::vector<std::string> records;
  std::vector<std::uint16_t> kinds;
  for (const auto& s : series_) {
    records.push_back(s->SeriesRecord());
    kinds.push_back(kSeriesRecordKind);
  }
  for (const auto& o : others_) {
    records.push_back(o.bytes);
    kinds.push_back(o.kind);
  }
  std::string out = NewHeaderTag();
  // The first 9 bytes are the current tag with its NUL; the other 17 are carried over from the
  // file that was opened.
  std::memcpy(out.data() + 9, header_.data() + 9, kTagBytes - 9);  // the rest of the tag bytes as read
  AppendU16(out, static_cast<std::uint16_t>(n));
  // Records follow the directory directly: with two entries the first one starts at 26 + 2 + 16 =
  // 44. Series come first and other kinds after them, so a rewrite may change the order.
  std::size_t offset = kRecFileHeaderSize + 8 * n;
  for (std::size_t i = 0; i < n; ++i) {
    // The directory stores a length in 16 bits, so an overlong record stops the save instead of
    // being cut.
    if (records[i].size() > kMaxSeriesRecordLength) return {};
    AppendU16(out, kinds[i]);
    AppendU16(out, static_cast<std::uint16_t>(records[i].size()));
    AppendU32(out, static_cast<std::uint32_t>(offset));
    offset += records[i].size();
  }
  for (const auto& r : records) out += r;
  return out;
}

int RepeatRecordFile::SaveRecFile() {
  if (!open_ || !whole_) return kStoreFileError;
  const std::string bytes = FileBytes();
  if (bytes.empty()) return kStoreBadArgument;
  // Bytes of the older form always differ here, since the tag written is the current one; such a
  // file is therefore converted by its first successful save, even without another change.
  if (bytes == original_) return kStoreDone;
  if (form_ == 30) {
    // The old contents are set aside before the file is replaced, and a failure there ends the
    // save with the file untouched. An existing copy is kept, so it holds the earliest contents.
    const std::string aside = path_ + ".form30";
    if (!StoreFileExists(aside) && !sys::ReplaceFileAtomically(aside, original_)) return kStoreFileError;
  }
  if (!sys::ReplaceFileAtomically(path_, bytes)) return kStoreFileError;
  // The saved bytes become the new basis for comparison, so a second save without changes writes
  // nothing.
  original_ = bytes;
  form_ = 50;
  return kStoreDone;
}

void RepeatRecordFile::CloseRecFile() {
  series_.clear();
  others_.clear();
  original_.clear();
  path_.clear();
  open_ = whole_ = false;
  form_ = 50;
}

int RepeatRecordFile::FindSeriesByKey(std::uint32_t key, RepeatingEvent** out) {
  for (auto& s : series_)
    if (s->rule.seriesId == key) {
      // The file keeps ownership; the pointer ends when the series is replaced or removed or the
      // file is closed.
      if (out) *out = s.get();
      return 1;
    }
  return 0;
}

int RepeatRecordFile::FindSeriesForEvent(const StoreEvent& event) const {
  for (std::size_t i = 0; i < series_.size(); ++i)
    if (series_[i]->MatchesEvent(event)) return static_cast<int>(i);
  return -1;
}

int RepeatRecordFile::IsKeyTaken(std::uint32_t key) const {
  // Unlike FindSeriesByKey, this passes over a series that has no key of its own, even if its
  // seriesId matches.
  for (const auto& s : series_)
    if (s->HasSeriesKey() && s->rule.seriesId == key) return 1;
  return 0;
}

int RepeatRecordFile::PutSeriesException(std::uint32_t key, const RepeatException& item) {
  RepeatingEvent* s = nullptr;
  if (!FindSeriesByKey(key, &s)) return 0;
  return s->PutException(item);
}

int RepeatRecordFile::MarkSeriesException(std::uint32_t idTime, std::uint32_t idCounter, TimeValue newStart) {
  RepeatingEvent* s = nullptr;
  // The identifier's time word doubles as the series key, so it both finds the series and is
  // passed on to it.
  if (!FindSeriesByKey(idTime, &s)) return 0;
  return s->MarkException(idTime, idCounter, newStart);
}

void RepeatRecordFile::RemoveFullyDeletedSeries() {
  // Going from the back keeps the indexes still to be visited valid after an erase.
  for (std::size_t i = series_.size(); i-- > 0;)
    if (series_[i]->AllOccurrencesDeleted()) series_.erase(series_.begin() + static_cast<std::ptrdiff_t>(i));
}

void RepeatRecordFile::DeleteOccurrencesEverywhere(TimeValue from, TimeValue to) {
  for (auto& s : series_) s->DeleteOccurrencesInRange(from, to);
}

void RepeatRecordFile::PutSeries(std::unique_ptr<RepeatingEvent> series) {
  // A series with the same id is replaced in place, which keeps its position in the file; `series`
  // must not be null, as its rule is read here.
  for (auto& s : series_)
    if (s->rule.seriesId == series->rule.seriesId) {
      s = std::move(series);
      return;
    }
  series_.push_back(std::move(series));
}

int RepeatRecordFile::RemoveSeries(std::uint32_t key) {
  return std::erase_if(series_, [&](const auto& s) { return s->rule.seriesId == key; }) ? 1 : 0;
}

namespace {
// Opens the folder's file, runs `change`, and saves when it changed something (change > 0).
template <typename F>
int WithRecFile(const std::string& folder, F change) {
  if (folder.empty()) return 0;  // no data folder: nothing to open, and never a file in the working folder
  RepeatRecordFile file;
  if (file.OpenRecFile(RecFilePath(folder)) != 1) return 0;
  const int r = change(file);
  if (r > 0) file.SaveRecFile();
  file.CloseRecFile();
  return r;
}
}  // namespace

int RecFilePut(const std::string& dataFolder, std::uint32_t key, const std::uint8_t* item) {
  if (!item) return 0;
  RepeatException e;
  e.Read(item);
  return WithRecFile(dataFolder, [&](RepeatRecordFile& file) {
    const int r = file.PutSeriesException(key, e);
    // Deleting one occurrence may have been the last step in emptying a series, so emptied ones
    // are dropped before the save.
    if (r && e.deleted == 1) file.RemoveFullyDeletedSeries();
    return r;
  });
}

int RecFileDelete(const std::string& dataFolder, const std::uint32_t* id, TimeValue newStart) {
  if (!id) return 0;
  return WithRecFile(dataFolder, [&](RepeatRecordFile& file) { return file.MarkSeriesException(id[0], id[1], newStart); });
}

void RecFileDeleteRange(const std::string& dataFolder, TimeValue from, TimeValue to) {
  WithRecFile(dataFolder, [&](RepeatRecordFile& file) {
    file.DeleteOccurrencesEverywhere(from, to);
    return 1;  // saved only when the bytes changed
  });
}

int RecFilePutSeries(const std::string& dataFolder, const RepeatingEvent& series) {
  if (dataFolder.empty()) return 0;
  RepeatRecordFile file;
  const int opened = file.OpenRecFile(RecFilePath(dataFolder));
  // Results below come from two sources: OpenRecFile's failure codes are passed on as they are,
  // otherwise SaveRecFile's result is returned.
  if (opened != 1) return opened;
  // The file owns its series, so it gets a copy and the caller's object stays untouched.
  auto copy = std::make_unique<RepeatingEvent>(series);
  copy->SetSeriesKey(series.rule.seriesId);
  file.PutSeries(std::move(copy));
  return file.SaveRecFile();
}

int RecFileRemoveSeries(const std::string& dataFolder, std::uint32_t key) {
  if (dataFolder.empty()) return 0;
  RepeatRecordFile file;
  const int opened = file.OpenRecFile(RecFilePath(dataFolder));
  if (opened != 1) return opened;
  // A key that is not in the file counts as done, and nothing is saved.
  if (!file.RemoveSeries(key)) return kStoreDone;
  return file.SaveRecFile();
}

}  // namespace store
