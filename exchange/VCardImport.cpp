// vCard text into new cards of the open card file.

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "exchange/CardBookServices.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "exchange/VCardMapping.h"
#include "exchange/VCardReading.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/sys/PagesAhead.h"

namespace exch {
namespace {

std::string CardLine(int number, int line, const std::string& reason, unsigned id = kStrReportCard) {
  return FormatReportLine(id, "Card %d, line %d: %s", number, line, reason);
}

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first card field of each label's name, as the dialog's proposal.
std::vector<int> ProposeDialogMap(std::string_view fieldNames, int fieldCount, const SlotLabels& labels) {
  std::vector<int> map(fieldCount, -1);
  for (int k = 0; k < kPairableSlots; ++k) {
    std::string_view label = labels[k];
    label = label.substr(0, label.find(':'));
    int f = card::FindFieldIndex(fieldNames, label, fieldCount);
    if (f >= 0 && map[f] < 0) map[f] = k;
  }
  return map;
}

bool PairByDialog(const card::OpenCardfileState& st, std::string_view fieldNames, const SlotLabels& labels,
                  std::vector<int>& fieldMap) {
  MatchFieldRequest request;
  request.sourceNames = VCardFieldLabels(labels);
  request.targetNames = std::string(fieldNames);
  request.sourceCount = kPairableSlots;
  request.targetCount = st.fieldCount;
  request.map = ProposeDialogMap(fieldNames, st.fieldCount, labels);
  request.title = "vCard";
  request.fileName = FileNameOf(st.path);
  if (!CardBook().runMatchFieldDialog(request)) return false;
  for (int f = 0; f < st.fieldCount && f < vobj::kMaxCardFields; ++f) {
    int label = f < static_cast<int>(request.map.size()) ? request.map[f] : -1;
    fieldMap[f] = (label >= 0 && label < kPairableSlots) ? label + 1 : -1;
  }
  return true;
}

}  // namespace

int ImportVCardText(card::OpenCardfileState& st, std::string_view raw, bool useDialog, ImportOutcome* outcomeOut,
                    bool tellCount) {
  ImportOutcome outcome;
  bool quiet = false;  // no notice: the user cancelled, or was told already
  auto finish = [&] {
    const bool problems = !outcome.skipped.empty() || !outcome.changed.empty();
    if (!outcome.message.empty()) CardBook().showMessage(outcome.message);
    else if (problems)
      CardBook().showReport(tellCount ? ImportSummary(outcome, true) : FormatImportReport(outcome), !outcome.skipped.empty());
    else if (tellCount && !quiet) CardBook().showNotice(ImportSummary(outcome, true));
    if (outcomeOut) *outcomeOut = std::move(outcome);
    return 1;
  };
  auto refuseTooMany = [&] {
    outcome.message = ExchangeStringOr(kMsgTooManyCards, "The import would take the card file past 30,000 cards; nothing was imported.");
    return finish();
  };
  auto refuseReadOnly = [&] {
    outcome.message = ExchangeStringOr(kMsgReadOnlyCardfile, "The card file is read-only; nothing was imported.");
    return finish();
  };
  std::string converted;
  const std::string_view text = vobj::NormalizeVObjectInput(raw, converted);
  const bool placeholderOnly = st.index.size() == 1 && (st.index[0].flags & card::kEntryPlaceholder);
  const std::size_t existing = placeholderOnly ? 0 : st.index.size();
  const std::size_t room = existing < static_cast<std::size_t>(card::kMaxCards) ? card::kMaxCards - existing : 0;
  // Counted before anything is read: a text that cannot fit is refused at once. Past this point
  // every card of the text fits, as no more cards can be read than there are blocks. The count
  // notes where each card ends, so that the reading that writes them cuts them there.
  std::vector<std::uint32_t> blockEnds;
  const std::size_t blocks = vobj::CountVCardBlocks(text, st.readOnly ? nullptr : &blockEnds, room);
  if (blocks > room) return st.readOnly ? refuseReadOnly() : refuseTooMany();  // a read-only file is refused for that first
  vobj::VObjectReader reader(st.path, st.fieldCount, true, ReaderTexts());
  auto skip = [&](int number, int line, const std::string& reason) {
    outcome.skipped.push_back(CardLine(number, line, reason));
  };
  auto note = [&](int number, int line, const std::string& reason) {
    outcome.changed.push_back(CardLine(number, line, reason, kStrReportCardChanged));
  };
  // The report of the whole text, where no card is written.
  auto readForReport = [&] {
    outcome.skipped.clear();
    outcome.changed.clear();
    return ReadVCardCards(reader, text, {}, skip, note);
  };
  if (st.readOnly) return readForReport() == 0 ? finish() : refuseReadOnly();
  // A text without a single card is reported before the user is asked anything; the cards are
  // otherwise read once, each written as it is read.
  if (ReadVCardCards(reader, text, [](const vobj::VObjectRow&) { return false; }, {}, {}, &blockEnds) == 0) {
    readForReport();
    return finish();
  }

  std::string fieldNames;
  card::ReadFieldNames(st, fieldNames);
  const SlotLabels labels = VCardSlotLabels();
  std::vector<int>& fieldMap = reader.fieldMap();
  if (useDialog) {
    if (!PairByDialog(st, fieldNames, labels, fieldMap)) {
      quiet = true;
      readForReport();
      outcome.changed.clear();
      return finish();
    }
  } else {
    fieldMap = MapVCardFieldsByName(fieldNames, st.fieldCount, labels);
  }

  card::DiskFile working(st.workingPath, card::DiskFile::Mode::OpenAlways);
  if (st.workingPath.empty() || !working) {
    card::ShowMessageFromTable(card::kMsgWorkingFileOpen);
    quiet = true;
    readForReport();
    return finish();
  }
  const card::FieldNumbers index = card::ParseIndexDefinition(fieldNames, st.IndexDefinition(), st.fieldCount);
  const std::vector<int> indexFields(index.begin(), index.end());
  const std::string terminator = ReaderTexts().terminator;
  const std::int32_t now = card::CurrentTimeValue();
  // Each card is written as it is read; the records go out through one buffer and the cards
  // join the index together at the end, in the order and with the identities that appending
  // them one at a time would give. After a failed write the rest is only read for the report.
  card::CardIdentitySource identities(st, blocks);
  const std::uint64_t importStart = working.Size();
  card::CardRecordPacker packer(working);
  std::vector<card::CardIndexEntry> added;
  added.reserve(blocks);
  // The new index is written whole: its pages in one go rather than a fault at each.
  sys::MapPagesForWriting(added.data(), blocks * sizeof(card::CardIndexEntry));
  bool writing = true;
  card::CardBody body;  // its texts' room serves card after card, as the index line's does
  std::string indexLine;
  ReadVCardCards(reader, text, [&](const vobj::VObjectRow& row) {
    if (!writing) return true;
    BuildVCardCardText(row, fieldMap, st.fieldCount, labels, terminator, body.text, body.note);
    card::CardIndexEntry entry;
    card::InitCardIndexEntry(entry, 0, 0);
    entry.stamp = now + static_cast<std::int32_t>(added.size());
    entry.serial = identities.Next().serial;
    identities.Take(card::IdentityOf(entry));
    VCardIndexLine(row, fieldMap, indexFields, body.text, indexLine);
    card::SetIndexLine(entry, indexLine);
    writing = packer.Pack(entry, body);
    if (writing) added.push_back(entry);
    return true;
  }, skip, note, &blockEnds);
  packer.Flush();
  // A card whose record did not reach the file stays out: it is written whole before it joins.
  std::erase_if(added, [&](const card::CardIndexEntry& e) { return e.offset >= packer.Written(); });
  // The cards count as imported once their records are on the disk.
  if (!added.empty() && !working.Sync()) {
    card::ShowMessageFromTable(card::kMsgWriteFailed);
    working.Truncate(importStart);
    added.clear();
  }
  if (!added.empty()) {
    if (placeholderOnly) st.index.clear();
    outcome.imported = static_cast<int>(added.size());
    st.currentCard = card::InsertEntriesSorted(st.index, std::move(added), st.sortDirection);
    st.currentEntry = st.index[static_cast<std::size_t>(st.currentCard)];
  }
  working.Close();
  if (outcome.imported > 0) {
    st.modified = true;
    st.hasCards = true;
    card::ListCardfileForRecovery(st.path);
    CardBook().refreshCardBook();
  }
  return finish();
}

}  // namespace exch
