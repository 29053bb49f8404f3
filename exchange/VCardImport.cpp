// vCard text into new cards of the open card file.
#include <cstdio>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "exchange/CardBookServices.h"
#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"
#include "exchange/VCardMapping.h"
#include "platform/maker/VObjectBlocks.h"

namespace exch {
namespace {

std::string CardLine(int number, int line, const std::string& reason) {
  std::string format = ExchangeString(kStrReportCard);
  if (format.empty()) format = "Card %d, line %d: %s";
  char buf[512];
  std::snprintf(buf, sizeof buf, format.c_str(), number, line, reason.substr(0, 300).c_str());
  return buf;
}

std::string TextOr(unsigned id, const char* fallback) {
  std::string s = ExchangeString(id);
  return s.empty() ? fallback : s;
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

int ImportVCardText(card::OpenCardfileState& st, std::string_view raw, bool useDialog, ImportOutcome* outcomeOut) {
  ImportOutcome outcome;
  auto finish = [&] {
    if (!outcome.message.empty()) CardBook().showMessage(outcome.message);
    else if (!outcome.skipped.empty()) CardBook().showMessage(FormatImportReport(outcome));
    if (outcomeOut) *outcomeOut = std::move(outcome);
    return 1;
  };
  std::string converted;
  const std::string_view text = vobj::NormalizeVObjectInput(raw, converted);
  vobj::VObjectReader reader(st.path, st.fieldCount, true, ReaderTexts());

  // Read the cards; each block is numbered, a BEGIN that never ends too.
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  int number = 0;
  for (;;) {
    bool found = vobj::NextVCardBlock(cursor, block);
    for (int line : block.unclosedBegins) outcome.skipped.push_back(CardLine(++number, line, "BEGIN without END"));
    if (!found) break;
    ++number;
    reader.ClearCurrentRow();
    std::size_t issuesBefore = reader.issues().size();
    int read = reader.ParseVObjectText(block.text, block.firstLine);
    for (std::size_t i = issuesBefore; i < reader.issues().size(); ++i)
      outcome.skipped.push_back(CardLine(number, reader.issues()[i].line, reader.issues()[i].reason));
    if (read > 0 && !reader.PushVObjectRow()) break;  // out of memory: import what was kept
  }
  std::vector<vobj::VObjectRow>& rows = reader.rows();
  if (rows.empty()) return finish();

  if (st.readOnly) {
    outcome.message = TextOr(kMsgReadOnlyCardfile, "The card file is read-only; nothing was imported.");
    return finish();
  }
  const bool placeholderOnly = st.index.size() == 1 && (st.index[0].flags & card::kEntryPlaceholder);
  const std::size_t existing = placeholderOnly ? 0 : st.index.size();
  if (existing + rows.size() > static_cast<std::size_t>(card::kMaxCards)) {
    outcome.message = TextOr(kMsgTooManyCards, "The import would take the card file past 30,000 cards; nothing was imported.");
    return finish();
  }

  std::string fieldNames;
  card::ReadFieldNames(st, fieldNames);
  const SlotLabels labels = VCardSlotLabels();
  std::vector<int>& fieldMap = reader.fieldMap();
  if (useDialog) {
    if (!PairByDialog(st, fieldNames, labels, fieldMap)) return finish();
  } else {
    fieldMap = MapVCardFieldsByName(fieldNames, st.fieldCount, labels);
  }

  card::DiskFile working(st.workingPath, card::DiskFile::Mode::OpenAlways);
  if (st.workingPath.empty() || !working) {
    card::ShowMessageFromTable(card::kMsgWorkingFileOpen);
    return finish();
  }
  const card::FieldNumbers index = card::ParseIndexDefinition(fieldNames, st.IndexDefinition(), st.fieldCount);
  const std::vector<int> indexFields(index.begin(), index.end());
  const std::string terminator = ReaderTexts().terminator;
  const std::int32_t now = card::CurrentTimeValue();
  st.index.reserve(st.index.size() + rows.size() + 2);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const vobj::VObjectRow& row = rows[i];
    VCardCardText built = BuildVCardCardText(row, fieldMap, st.fieldCount, labels, terminator);
    card::CardIndexEntry entry;
    card::InitCardIndexEntry(entry, 0, 0);
    entry.stamp = now + static_cast<std::int32_t>(i);
    entry.serial = card::NewCardIdentity(st).serial;
    card::SetIndexLine(entry, VCardIndexLine(row, fieldMap, indexFields, built.text));
    card::CardBody body{built.text, built.note, {}};
    // The record is written whole before the card joins the index.
    if (!card::ReplaceCardRecord(working, entry, body)) break;
    int position = 0;
    if (st.index.size() == 1 && (st.index[0].flags & card::kEntryPlaceholder)) {
      st.index[0] = entry;
    } else {
      position = card::SortedInsertPosition(st.index, card::IndexLineOf(entry), st.sortDirection);
      if (position < 0) position = static_cast<int>(st.index.size());
      st.index.insert(st.index.begin() + position, entry);
    }
    st.currentCard = position;
    st.currentEntry = entry;
    ++outcome.imported;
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
