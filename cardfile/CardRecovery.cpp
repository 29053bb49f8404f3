#include "cardfile/CardRecovery.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/File.h"
#include "platform/sys/LittleEndian.h"

namespace card {
namespace {

std::int64_t Key(const CardIdentity& id) {
  return (static_cast<std::int64_t>(id.stamp) << 16) | static_cast<std::uint16_t>(id.serial);
}

}  // namespace

namespace {

// One record of a working file, read and checked but not yet applied.
struct ScannedRecord {
  std::uint8_t marker = 0;
  std::uint64_t pos = 0;
  std::uint64_t next = 0;  // where the following record starts
  CardIndexEntry entry{};
  CardLayoutBlock layout{};
  std::uint32_t batchStart = 0;
};

enum class RecordRead { Ok, Torn, Bad };

// Reads the records front to back, keeping for every card only its last record, and steps over
// damage to the next record that can be read.
class WorkingFileScanner {
 public:
  explicit WorkingFileScanner(const DiskFile& file) : file_(file), in_(file), size_(file.Size()) {}
  WorkingFileScan Run();

 private:
  RecordRead ReadRecord(std::uint64_t pos, ScannedRecord& r);
  RecordRead ReadCard(std::uint64_t pos, ScannedRecord& r);
  // The next position from `from` on where a card or layout record that names its own place
  // can be read; nullopt when there is none.
  std::optional<std::uint64_t> FindNextRecord(std::uint64_t from);
  void Apply(const ScannedRecord& r);
  void CommitBatch(std::uint32_t start);
  void Finish();

  struct Last {
    bool deleted;
    std::size_t order;
    CardIndexEntry entry;
  };
  // Superseded records, which a later batch commit may make live.
  struct Pending {
    std::uint64_t pos;
    std::uint8_t marker;
    CardIndexEntry entry;
  };

  const DiskFile& file_;
  ReadAhead in_;
  const std::uint64_t size_;
  WorkingFileScan scan_;
  std::unordered_map<std::int64_t, Last> last_;
  std::vector<Pending> pending_;
  std::size_t order_ = 0;
};

RecordRead WorkingFileScanner::ReadCard(std::uint64_t pos, ScannedRecord& r) {
  CardIndexEntry& e = r.entry;
  if (!Fits(pos + 1, sizeof e, size_)) return RecordRead::Torn;
  if (!in_.ReadAt(pos + 1, &e, sizeof e)) return RecordRead::Bad;
  // Every card record holds its own place: anything else is not the start of a record.
  if (e.offset != pos || e.textLength > kMaxTextBytes || e.noteLength > kMaxNoteBytes || e.itemCount > kMaxItemWords)
    return RecordRead::Bad;
  const bool tombstone = r.marker == kMarkDeletedCard || r.marker == kMarkDeletedCard + kMarkSuperseded;
  if (tombstone && BodyBytes(e) != 0) return RecordRead::Bad;
  if (!Fits(pos + kCardRecordHead, BodyBytes(e), size_)) return RecordRead::Torn;
  e.flags = static_cast<std::uint8_t>(kEntryInWorkingFile | (e.flags & kEntryMarked));
  e.line[kIndexLineBytes] = '\0';
  r.next = pos + kCardRecordHead + BodyBytes(e);
  return RecordRead::Ok;
}

RecordRead WorkingFileScanner::ReadRecord(std::uint64_t pos, ScannedRecord& r) {
  r = ScannedRecord{};
  r.pos = pos;
  if (!in_.ReadAt(pos, &r.marker, 1)) return RecordRead::Bad;
  switch (r.marker) {
    case kMarkFieldNames:
    case kMarkFieldNames + kMarkSuperseded: {
      std::uint16_t length = 0;
      if (!Fits(pos + 1, 2, size_)) return RecordRead::Torn;
      if (!in_.ReadAt(pos + 1, &length, 2) || length > kMaxTextBytes) return RecordRead::Bad;
      if (!Fits(pos + 3, length, size_)) return RecordRead::Torn;
      r.next = pos + 3 + length;
      return RecordRead::Ok;
    }
    case kMarkCard:
    case kMarkCard + kMarkSuperseded:
    case kMarkDeletedCard:
    case kMarkDeletedCard + kMarkSuperseded:
      return ReadCard(pos, r);
    case kMarkLayout:
    case kMarkLayout + kMarkSuperseded: {
      if (!Fits(pos + 1, sizeof r.layout, size_)) return RecordRead::Torn;
      if (!in_.ReadAt(pos + 1, &r.layout, sizeof r.layout) || r.layout.offset != pos ||
          r.layout.length > kMaxLayoutItemBytes)
        return RecordRead::Bad;
      if (!Fits(pos + kLayoutRecordHead, r.layout.length, size_)) return RecordRead::Torn;
      r.layout.flags = kBlockInWorkingFile;
      r.next = pos + kLayoutRecordHead + r.layout.length;
      return RecordRead::Ok;
    }
    case kMarkBatchCommit: {
      if (!Fits(pos, kBatchCommitBytes, size_)) return RecordRead::Torn;
      if (!in_.ReadAt(pos + 1, &r.batchStart, 4) || r.batchStart > pos) return RecordRead::Bad;
      r.next = pos + kBatchCommitBytes;
      return RecordRead::Ok;
    }
    default:
      return RecordRead::Bad;
  }
}

std::optional<std::uint64_t> WorkingFileScanner::FindNextRecord(std::uint64_t from) {
  for (std::uint64_t pos = from; pos + 5 <= size_; ++pos) {
    unsigned char head[5];
    if (!in_.ReadAt(pos, head, sizeof head)) return std::nullopt;
    const std::uint8_t marker = head[0];
    const bool card = marker == kMarkCard || marker == kMarkCard + kMarkSuperseded || marker == kMarkDeletedCard ||
                      marker == kMarkDeletedCard + kMarkSuperseded;
    const bool layout = marker == kMarkLayout || marker == kMarkLayout + kMarkSuperseded;
    if ((!card && !layout) || sys::LoadU32(head + 1) != pos) continue;
    ScannedRecord r;
    if (ReadRecord(pos, r) == RecordRead::Ok) return pos;
  }
  return std::nullopt;
}

void WorkingFileScanner::Apply(const ScannedRecord& r) {
  switch (r.marker) {
    case kMarkFieldNames:
      scan_.locator = FieldNamesLocator{static_cast<std::uint32_t>(r.pos), kBlockInWorkingFile};
      break;
    case kMarkFieldNames + kMarkSuperseded:
      // The mark that leads the file names the saved file; it never becomes field names.
      if (!(r.pos == 0 && IsWorkingFileMarkAt(file_, 0))) pending_.push_back({r.pos, kMarkFieldNames, {}});
      break;
    case kMarkCard:
    case kMarkDeletedCard:
      last_[Key(IdentityOf(r.entry))] = Last{r.marker == kMarkDeletedCard, order_++, r.entry};
      break;
    case kMarkCard + kMarkSuperseded:
      pending_.push_back({r.pos, kMarkCard, r.entry});
      break;
    case kMarkDeletedCard + kMarkSuperseded:
      // A removal that belongs to a batch: it takes effect with the batch's commit.
      pending_.push_back({r.pos, kMarkDeletedCard, r.entry});
      break;
    case kMarkLayout:
      scan_.layout = r.layout;
      break;
    case kMarkBatchCommit:
      CommitBatch(r.batchStart);
      break;
    default:
      break;
  }
}

void WorkingFileScanner::CommitBatch(std::uint32_t start) {
  for (const auto& p : pending_) {
    if (p.pos < start) continue;
    if (p.marker == kMarkFieldNames)
      scan_.locator = FieldNamesLocator{static_cast<std::uint32_t>(p.pos), kBlockInWorkingFile};
    else
      last_[Key(IdentityOf(p.entry))] = Last{p.marker == kMarkDeletedCard, order_++, p.entry};
  }
  pending_.clear();
}

void WorkingFileScanner::Finish() {
  std::vector<const Last*> ordered;
  ordered.reserve(last_.size());
  for (const auto& [key, rec] : last_) ordered.push_back(&rec);
  std::sort(ordered.begin(), ordered.end(), [](const Last* a, const Last* b) { return a->order < b->order; });
  for (const Last* rec : ordered) {
    if (rec->deleted)
      scan_.deleted.push_back(IdentityOf(rec->entry));
    else
      scan_.live.push_back(rec->entry);
  }
}

WorkingFileScan WorkingFileScanner::Run() {
  if (size_ == 0) return scan_;
  bool damaged = false, readAny = false, torn = false;
  std::uint64_t pos = 0;
  while (pos < size_) {
    ScannedRecord r;
    const RecordRead result = ReadRecord(pos, r);
    if (result == RecordRead::Ok) {
      Apply(r);
      readAny = true;
      pos = r.next;
      continue;
    }
    // Damage, or the last record cut short by a crash: carry on with whatever can be read
    // after it. Only a cut-short record with nothing readable after it is the plain end.
    std::optional<std::uint64_t> next = FindNextRecord(pos + 1);
    if (!next) {
      (result == RecordRead::Torn ? torn : damaged) = true;
      break;
    }
    damaged = true;
    pos = *next;
  }
  Finish();
  if (!damaged)
    scan_.status = torn ? WorkingFileScan::Status::DamagedTail : WorkingFileScan::Status::Ok;
  else
    scan_.status = readAny ? WorkingFileScan::Status::Damaged : WorkingFileScan::Status::BadFirstMarker;
  return scan_;
}

}  // namespace

WorkingFileScan ScanWorkingFile(const DiskFile& file) { return WorkingFileScanner(file).Run(); }

int MergeRecoveredEntries(OpenCardfileState& st, const WorkingFileScan& scan) {
  int result = 1;
  std::vector<CardIndexEntry> index;
  index.reserve(st.index.size() + scan.live.size());
  for (const auto& e : st.index)
    if (!(e.flags & kEntryPlaceholder)) index.push_back(e);
  std::unordered_map<std::int64_t, std::size_t> where;
  where.reserve(index.size());
  for (std::size_t i = 0; i < index.size(); ++i) where[Key(IdentityOf(index[i]))] = i;

  std::vector<bool> gone(index.size(), false);
  for (const auto& id : scan.deleted)
    if (auto it = where.find(Key(id)); it != where.end()) gone[it->second] = true;
  std::vector<CardIndexEntry> added;
  for (const auto& e : scan.live) {
    if (auto it = where.find(Key(IdentityOf(e))); it != where.end()) {
      index[it->second] = e;
      gone[it->second] = false;
    } else {
      added.push_back(e);
    }
  }
  std::vector<CardIndexEntry> merged;
  merged.reserve(index.size() + added.size());
  for (std::size_t i = 0; i < index.size(); ++i)
    if (!gone[i]) merged.push_back(index[i]);
  for (const auto& e : added) {
    if (static_cast<int>(merged.size()) >= kMaxCards) {
      ShowMessageFromTable(kMsgTooManyCards);
      result = 0;
      break;
    }
    merged.push_back(e);
  }
  const auto dir = st.sortDirection;
  std::stable_sort(merged.begin(), merged.end(), [dir](const CardIndexEntry& a, const CardIndexEntry& b) {
    return CompareCardNames(IndexLineOf(a), IndexLineOf(b), dir) < 0;
  });
  if (merged.empty()) {
    merged.resize(1);
    MakePlaceholderEntry(st, merged[0]);
  } else {
    st.hasCards = true;
  }
  st.index = std::move(merged);
  if (scan.locator) st.locator = *scan.locator;
  if (scan.layout) st.layout = *scan.layout;
  st.currentCard = 0;
  st.currentEntry = st.index[0];
  st.modified = true;
  return result;
}

WorkingFileScan ExamineWorkingFile(const std::string& cardfilePath, const std::string& workingPath) {
  DiskFile working(workingPath, DiskFile::Mode::Read);
  if (!working || working.Size() == 0) return {};
  if (auto mark = ReadWorkingFileMark(working); mark && *mark != SavedFileMarkOf(cardfilePath)) {
    // Made before the card file was saved again: its cards are in the saved file or were
    // replaced there, and applying it would lose or double them.
    working.Close();
    WorkingFileScan stale;
    stale.status = WorkingFileScan::Status::Stale;
    // Copied, not moved: until the copy is whole on disk the working file stays the only one.
    const std::string aside = sys::CopyBeside(workingPath, "older");
    if (!aside.empty()) {
      ShowMessageFromTable(kMsgWorkingFileStale, aside);
    } else {
      stale.mustKeepWorkingFile = true;
      ShowMessageFromTable(kMsgWorkingFileNotKeptAside, workingPath);
    }
    return stale;
  }
  WorkingFileScan scan = ScanWorkingFile(working);
  working.Close();
  if (scan.status == WorkingFileScan::Status::Damaged || scan.status == WorkingFileScan::Status::BadFirstMarker) {
    // The damaged file is kept whole for the user; the recovery goes on with what was read
    // (the merged cards point into the working file, so it stays where it is).
    const std::string copy = sys::CopyBeside(workingPath, "damaged");
    const bool kept = !copy.empty();
    scan.mustKeepWorkingFile = !kept;
    ShowMessageFromTable(
        scan.status == WorkingFileScan::Status::Damaged ? kMsgWorkingFilePartlyDamaged : kMsgWorkingFileUnreadable,
        kept ? copy : workingPath);
  }
  return scan;
}

RecoveryOffer OfferWorkingFileRecovery(OpenCardfileState& st) {
  WorkingFileScan scan = ExamineWorkingFile(st.path, st.workingPath);
  const RecoveryOffer declined = scan.mustKeepWorkingFile ? RecoveryOffer::KeptUntouched : RecoveryOffer::Nothing;
  if (!scan.HasChanges()) return declined;
  int answer = ShowMessageDialog(kMsgRecoverQuestion, st.path);
  if (answer != kAnswerYes && answer != kAnswerYesToAll) return declined;
  MergeRecoveredEntries(st, scan);
  st.fieldCount = CountFieldNamesIn(st, nullptr);
  return RecoveryOffer::Merged;
}

}  // namespace card
