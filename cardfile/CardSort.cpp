#include "cardfile/CardSort.h"

#include <algorithm>
#include <cstring>

#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"

namespace card {

int SortCardIndex(std::vector<CardIndexEntry>& index, std::uint8_t direction) {
  std::stable_sort(index.begin(), index.end(), [direction](const CardIndexEntry& a, const CardIndexEntry& b) {
    return CompareCardNames(IndexLineOf(a), IndexLineOf(b), direction) < 0;
  });
  return 1;
}

void ResortCardIndex(OpenCardfileState& st) {
  CardIndexEntry current = st.currentEntry;
  SortCardIndex(st.index, st.sortDirection);
  st.currentEntry = current;
  st.modified = true;
}

// Positions in the log are positions in the field list as it stood at that change, so each
// change is applied to the fields' current positions, not to their original numbers.
std::vector<int> FieldChangePositionMap(const std::vector<FieldChangeEntry>& log, int fieldCount) {
  std::vector<int> map(std::max(fieldCount, 0));
  for (int i = 0; i < fieldCount; ++i) map[i] = i;
  for (const auto& change : log) {
    const int n = change.position;
    if (n < 0 || n >= fieldCount) continue;
    for (int& m : map) {
      if (m < 0) continue;
      if (change.kind == 1) {
        if (m >= n) ++m;
      } else if (m == n) {
        m = -1;
      } else if (m > n) {
        --m;
      }
    }
  }
  return map;
}

std::vector<std::uint32_t> FieldNumberMap(const std::vector<FieldChangeEntry>& log, int fieldCount) {
  std::vector<int> map = FieldChangePositionMap(log, fieldCount);
  std::vector<std::uint32_t> out(map.size());
  for (std::size_t i = 0; i < map.size(); ++i)
    out[i] = (static_cast<std::uint32_t>(map[i] < 0 ? 0xFFFF : map[i]) << 16) | static_cast<std::uint32_t>(i);
  return out;
}

std::vector<std::uint32_t> FieldNumberMapForOrder(const std::vector<int>& order) {
  std::vector<std::uint32_t> out(order.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    out[i] = (static_cast<std::uint32_t>(i) << 16) | static_cast<std::uint16_t>(order[i]);
  return out;
}

namespace {
// Byte offset where line n starts (the text's end when it has fewer lines).
std::size_t LineStart(const std::string& text, int n) {
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) return text.size();
    pos = lf + 1;
  }
  return pos;
}
}  // namespace

bool ApplyFieldChange(const FieldChangeEntry& change, std::string& text) {
  if (change.position < 0) return true;
  if (change.kind == 1) {
    std::size_t nameLength = strnlen(change.name, sizeof change.name);
    if (nameLength + text.size() + 5 >= kMaxTextBytes + 1) return false;
    text.insert(LineStart(text, change.position), "\r\n");
  } else {
    std::size_t start = LineStart(text, change.position);
    if (start >= text.size()) return true;
    std::size_t lf = text.find('\n', start);
    text.erase(start, lf == std::string::npos ? std::string::npos : lf + 1 - start);
  }
  return true;
}

bool FieldChangesFit(const std::vector<FieldChangeEntry>& log, std::string text) {
  for (const auto& change : log)
    if (!ApplyFieldChange(change, text)) return false;
  return true;
}

void RemapPhoneField(OpenCardfileState& st, const std::vector<std::uint32_t>& map) {
  for (std::uint32_t m : map) {
    if (static_cast<std::int16_t>(m & 0xFFFF) == st.header.phoneField) {
      st.header.phoneField = static_cast<std::int16_t>(m >> 16);
      return;
    }
  }
}

namespace {

// Writes every card through `rewrite` into the working file as one batch, then the field names
// when given, then the commit; only then does the open state take the new entries and names.
template <typename Rewrite>
int RewriteAllCards(OpenCardfileState& st, const std::optional<std::string>& names, unsigned progressText,
                    Rewrite rewrite) {
  CardFilePair pair;
  if (!OpenCardFilePair(st, pair) || !pair.working) {
    ShowMessageFromTable(kMsgCardFilesOpen);
    return 0;
  }
  std::vector<CardIndexEntry> index = st.index;
  FieldNamesLocator locator = st.locator;
  const std::uint64_t batchStart = pair.working.Size();
  auto undo = [&]() {
    pair.working.Truncate(batchStart);
    return 0;
  };
  ReportProgress(progressText, 0);
  // Front to back through windows of the two files; the new records go out in large writes.
  static const DiskFile kNoFile;
  ReadAhead cardReader(pair.card ? pair.card : kNoFile);
  ReadAhead workReader(pair.working);
  CardRecordPacker packer(pair.working, true);
  CardBody body;
  const int count = static_cast<int>(index.size());
  for (int i = 0; i < count; ++i) {
    CardIndexEntry& e = index[i];
    if (!(e.flags & kEntryPlaceholder)) {
      if (!ReadCardRecordAhead(st, (e.flags & kEntryInWorkingFile) ? workReader : cardReader, e, body)) {
        ShowMessageFromTable(kMsgCardFilesOpen);
        return undo();
      }
      const int write = rewrite(e, body);  // -1 fails the batch, 0 leaves the card as it is
      if (write < 0) return undo();
      if (write > 0 && !packer.Pack(e, body)) return undo();
    }
    if (i % 20 == 0) ReportProgress(0, i * 100 / count);
  }
  if (!packer.Flush()) return undo();
  if (names && !AppendFieldNamesRecord(pair.working, locator, *names, true)) return undo();
  if (pair.working.Size() != batchStart && !AppendBatchCommit(pair.working, batchStart)) return undo();
  ReportProgress(0, 100);
  // The batch is live; the records it replaces are superseded.
  for (std::size_t i = 0; i < index.size(); ++i)
    if ((st.index[i].flags & kEntryInWorkingFile) && index[i].offset != st.index[i].offset)
      SupersedeRecord(pair.working, st.index[i].offset);
  if (names && (st.locator.flags & kBlockInWorkingFile)) SupersedeRecord(pair.working, st.locator.offset);
  st.index = std::move(index);
  st.locator = locator;
  if (names) st.fieldCount = CountTextLines(*names);
  return 1;
}

}  // namespace

int FirstCardThatCannotTake(const OpenCardfileState& st, const std::function<bool(const std::string&)>& fits,
                            std::size_t growth) {
  CardFilePair pair;
  bool opened = false;
  CardBody body;
  for (int i = 0; i < st.CardCount(); ++i) {
    const CardIndexEntry& e = st.index[i];
    if ((e.flags & kEntryPlaceholder) || e.textLength + growth <= static_cast<std::size_t>(kMaxTextBytes)) continue;
    if (!opened && !(opened = OpenCardFilePair(st, pair))) {
      ShowMessageFromTable(kMsgCardFilesOpen);
      return -2;
    }
    if (!ReadCardRecordFrom(st, pair.Pick(e.flags & kEntryInWorkingFile ? kBlockInWorkingFile : 0), e, body)) {
      ShowMessageFromTable(kMsgCardFilesOpen);
      return -2;
    }
    if (!fits(body.text)) return i;
  }
  return -1;
}

int RewriteAndSortCards(OpenCardfileState& st, const std::vector<FieldChangeEntry>& log, bool definitionChanged,
                        const std::optional<std::string>& newFieldNames) {
  std::string names;
  if (newFieldNames)
    names = *newFieldNames;
  else if (!ReadFieldNames(st, names)) {
    ShowMessageFromTable(kMsgFieldNamesUnreadable);
    return 0;
  }
  const int fieldCount = CountTextLines(names);
  FieldNumbers numbers = ParseIndexDefinition(names, st.IndexDefinition(), fieldCount, false);
  FieldNumbers fallback = ParseIndexDefinition(names, st.IndexDefinition(), fieldCount, true);
  int ok = RewriteAllCards(st, newFieldNames, kStrWritingCards, [&](CardIndexEntry& e, CardBody& body) {
    for (const auto& change : log)
      if (!ApplyFieldChange(change, body.text)) return -1;  // checked up front; never half a log
    if (definitionChanged) RebuildIndexLine(e, body.text, numbers, fallback);
    return log.empty() ? 0 : 1;
  });
  if (!ok) return 0;
  if (definitionChanged) {
    CardIndexEntry current = st.currentEntry;
    SortCardIndex(st.index, st.sortDirection);
    st.currentEntry = current;
  }
  st.modified = true;
  ListCardfileForRecovery(st.path);
  return 1;
}

std::vector<std::uint32_t> ReorderCardFields(OpenCardfileState& st, const std::vector<int>& order, int* refusedCard) {
  const int fieldCount = st.fieldCount;
  if (static_cast<int>(order.size()) != fieldCount) return {};
  // A field named twice would leave another out, and with it that field's text on every card.
  std::vector<bool> seen(static_cast<std::size_t>(fieldCount), false);
  for (int v : order) {
    if (v < 0 || v >= fieldCount || seen[static_cast<std::size_t>(v)]) return {};
    seen[static_cast<std::size_t>(v)] = true;
  }
  if (!CheckDiskSpace(st, 1)) return {};
  std::string names;
  if (!ReadFieldNames(st, names)) {
    ShowMessageFromTable(kMsgCardFilesOpen);
    return {};
  }
  // The text in the new order, or nothing when it would not fit a card whole.
  auto reorder = [&](const std::string& text) -> std::optional<std::string> {
    std::string out;
    for (int i = 0; i < fieldCount; ++i) {
      std::string_view line = GetTextLine(text, order[i]);  // a missing line is an empty field
      if (out.size() + line.size() + 2 > kMaxTextBytes) return std::nullopt;
      out.append(line);
      out += "\r\n";
    }
    std::size_t rest = LineStart(text, fieldCount);
    if (rest < text.size()) {
      if (out.size() + (text.size() - rest) > kMaxTextBytes) return std::nullopt;
      out.append(text, rest);
    }
    return out;
  };
  std::optional<std::string> newNames = reorder(names);
  if (!newNames) {
    ShowMessageFromTable(kMsgFieldNamesWriteFailed);
    return {};
  }
  newNames->resize(LineStart(*newNames, fieldCount));  // names hold the fields only
  // Padding a card's missing lines can make it longer: every card is tried before one is written.
  const int refused = FirstCardThatCannotTake(st, [&](const std::string& text) { return reorder(text).has_value(); },
                                              static_cast<std::size_t>(2 * fieldCount));
  if (refused != -1) {
    if (refusedCard && refused >= 0) *refusedCard = refused;
    return {};
  }
  int ok = RewriteAllCards(st, *newNames, kStrReorderingFields, [&](CardIndexEntry&, CardBody& body) {
    std::optional<std::string> text = reorder(body.text);
    if (!text) return -1;
    body.text = std::move(*text);
    return 1;
  });
  if (!ok) return {};
  st.modified = true;
  ListCardfileForRecovery(st.path);
  auto map = FieldNumberMapForOrder(order);
  RemapPhoneField(st, map);
  return map;
}

}  // namespace card
