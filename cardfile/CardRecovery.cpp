#include "cardfile/CardRecovery.h"

#include <algorithm>
#include <unordered_map>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"

namespace card {
namespace {

std::int64_t Key(const CardIdentity& id) {
  return (static_cast<std::int64_t>(id.stamp) << 16) | static_cast<std::uint16_t>(id.serial);
}

bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  return offset <= size && length <= size - offset;
}

}  // namespace

WorkingFileScan ScanWorkingFile(const DiskFile& file) {
  WorkingFileScan scan;
  const std::uint64_t size = file.Size();
  if (size == 0) return scan;
  scan.status = WorkingFileScan::Status::Ok;
  ReadAhead in(file);
  struct Last {
    bool deleted;
    std::size_t order;
    CardIndexEntry entry;
  };
  std::unordered_map<std::int64_t, Last> last;
  std::size_t order = 0;
  std::uint64_t pos = 0;
  // Superseded records, which a later batch commit may make live.
  struct Pending {
    std::uint64_t pos;
    std::uint8_t marker;
    CardIndexEntry entry;
  };
  std::vector<Pending> pending;
  auto damaged = [&]() {
    scan.status = pos == 0 ? WorkingFileScan::Status::BadFirstMarker : WorkingFileScan::Status::DamagedTail;
  };
  while (pos < size) {
    std::uint8_t marker = 0;
    if (!in.ReadAt(pos, &marker, 1)) break;
    switch (marker) {
      case kMarkFieldNames:
      case kMarkFieldNames + kMarkSuperseded: {
        std::uint16_t length = 0;
        if (!in.ReadAt(pos + 1, &length, 2) || length > kMaxTextBytes || !Fits(pos + 3, length, size)) {
          damaged();
          pos = size;
          break;
        }
        if (marker == kMarkFieldNames)
          scan.locator = FieldNamesLocator{static_cast<std::uint32_t>(pos), kBlockInWorkingFile};
        else
          pending.push_back({pos, kMarkFieldNames, {}});
        pos += 3ull + length;
        break;
      }
      case kMarkCard:
      case kMarkCard + kMarkSuperseded:
      case kMarkDeletedCard:
      case kMarkDeletedCard + kMarkSuperseded: {
        CardIndexEntry e{};
        if (!in.ReadAt(pos + 1, &e, sizeof e) || e.textLength > kMaxTextBytes || e.noteLength > kMaxNoteBytes ||
            e.itemCount > kMaxItemWords || !Fits(pos + kCardRecordHead, BodyBytes(e), size)) {
          damaged();
          pos = size;
          break;
        }
        e.offset = static_cast<std::uint32_t>(pos);
        e.flags = static_cast<std::uint8_t>(kEntryInWorkingFile | (e.flags & kEntryMarked));
        e.line[kIndexLineBytes] = '\0';
        if (marker == kMarkCard || marker == kMarkDeletedCard)
          last[Key(IdentityOf(e))] = Last{marker == kMarkDeletedCard, order++, e};
        else if (marker == kMarkCard + kMarkSuperseded)
          pending.push_back({pos, kMarkCard, e});
        pos += kCardRecordHead + BodyBytes(e);
        break;
      }
      case kMarkLayout:
      case kMarkLayout + kMarkSuperseded: {
        CardLayoutBlock block{};
        if (!in.ReadAt(pos + 1, &block, sizeof block) || block.length > kMaxLayoutItemBytes ||
            !Fits(pos + kLayoutRecordHead, block.length, size)) {
          damaged();
          pos = size;
          break;
        }
        if (marker == kMarkLayout) {
          block.offset = static_cast<std::uint32_t>(pos);
          block.flags = kBlockInWorkingFile;
          scan.layout = block;
        }
        pos += kLayoutRecordHead + block.length;
        break;
      }
      case kMarkBatchCommit: {
        std::uint32_t start = 0;
        if (!in.ReadAt(pos + 1, &start, 4) || start > pos) {
          damaged();
          pos = size;
          break;
        }
        for (const auto& p : pending) {
          if (p.pos < start) continue;
          if (p.marker == kMarkFieldNames)
            scan.locator = FieldNamesLocator{static_cast<std::uint32_t>(p.pos), kBlockInWorkingFile};
          else
            last[Key(IdentityOf(p.entry))] = Last{false, order++, p.entry};
        }
        pending.clear();
        pos += kBatchCommitBytes;
        break;
      }
      default:
        damaged();
        pos = size;
        break;
    }
  }
  std::vector<const Last*> ordered;
  ordered.reserve(last.size());
  for (const auto& [key, rec] : last) ordered.push_back(&rec);
  std::sort(ordered.begin(), ordered.end(), [](const Last* a, const Last* b) { return a->order < b->order; });
  for (const Last* rec : ordered) {
    if (rec->deleted)
      scan.deleted.push_back(IdentityOf(rec->entry));
    else
      scan.live.push_back(rec->entry);
  }
  return scan;
}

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

bool OfferWorkingFileRecovery(OpenCardfileState& st) {
  DiskFile working(st.workingPath, DiskFile::Mode::Read);
  if (!working || working.Size() == 0) return false;
  WorkingFileScan scan = ScanWorkingFile(working);
  if (scan.status == WorkingFileScan::Status::BadFirstMarker) {
    ShowMessageFromTable(kMsgWorkingFileDamaged, st.path);
    return false;
  }
  if (!scan.HasChanges()) return false;
  int answer = ShowMessageDialog(kMsgRecoverQuestion, st.path);
  if (answer != kAnswerYes && answer != kAnswerYesToAll) return false;
  MergeRecoveredEntries(st, scan);
  st.fieldCount = CountFieldNamesIn(st, nullptr);
  return true;
}

}  // namespace card
