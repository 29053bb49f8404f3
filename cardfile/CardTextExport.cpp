/*
 * Builds the export in memory and then replaces the target file in one step. FormatCardsAsText
 * reads the field names and each card's record, turns them into quoted UTF-8 rows and encodes them
 * all at the end. ExportCardsAsText touches the path only after that has succeeded. The two number
 * functions supply the card lists, as positions in st.index that hold only while the index is
 * unchanged.
 */
#include "cardfile/CardTextExport.h"

#include "cardfile/CardFeatureStrings.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/WorkingFile.h"
#include "platform/sys/AtomicFile.h"

namespace card {
namespace {

std::string TextOr(unsigned id, const char* fallback) {
  std::string s = CardString(id);
  return s.empty() ? fallback : s;
}

// The text after the n-th line break (the free text after n fields).
std::string_view AfterLines(std::string_view text, int n) {
  // With n = 2, "A\r\nB\r\nmore" gives "more". A text with fewer than n breaks has no free text
  // and gives an empty view.
  std::size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) return {};
    pos = lf + 1;
  }
  return text.substr(pos);
}

void AppendRow(std::string& row, const std::vector<std::string_view>& cells, char separator) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) row += separator;
    AppendTextCell(row, ActivePageToUtf8(cells[i]), separator);
  }
  row += "\r\n";
}

}  // namespace

std::vector<int> AllCardNumbers(const OpenCardfileState& st) {
  std::vector<int> out;
  // The placeholder entry stands for an empty cardfile and is no card, so it is not exported.
  for (int i = 0; i < st.CardCount(); ++i)
    if (!(st.index[i].flags & kEntryPlaceholder)) out.push_back(i);
  return out;
}

std::vector<int> MarkedCardNumbers(const OpenCardfileState& st) {
  std::vector<int> out;
  for (int i = 0; i < st.CardCount(); ++i)
    if (IsCardMarked(&st.index[i]) && !(st.index[i].flags & kEntryPlaceholder)) out.push_back(i);
  return out;
}

TextExportResult FormatCardsAsText(const OpenCardfileState& st, const std::vector<int>& cards,
                                   const TextExportOptions& options, std::string& bytes) {
  std::string names;
  // An empty result means ok = 0 and badCard = -1: a failure that is no card's fault.
  if (!ReadFieldNames(st, names)) return {};
  CardFilePair pair;
  if (!OpenCardFilePair(st, pair)) return {};
  const char sep = options.separator;
  std::vector<std::string> rows;
  rows.reserve(cards.size() + 1);
  const std::string note = TextOr(kStrNoteColumn, "Note");
  const std::string freeText = TextOr(kStrFreeTextColumn, "More");
  // Holds views, not copies: the strings behind them must stay unchanged until AppendRow has used
  // them.
  std::vector<std::string_view> cells;
  for (int i = 0; i < st.fieldCount; ++i) cells.push_back(GetTextLine(names, i));
  cells.push_back(note);
  cells.push_back(freeText);
  rows.emplace_back();
  AppendRow(rows.back(), cells, sep);
  CardBody body;
  for (int n : cards) {
    if (n < 0 || n >= st.CardCount()) return {};
    const CardIndexEntry& e = st.index[n];
    // The entry's flag tells which file of the pair holds the record.
    if (!ReadCardRecordFrom(st, pair.Pick(e.flags & kEntryInWorkingFile ? kBlockInWorkingFile : 0), e, body))
      return {0, n};
    // The last row's views pointed into `body`, which the read above has just refilled.
    cells.clear();
    for (int i = 0; i < st.fieldCount; ++i) cells.push_back(GetTextLine(body.text, i));
    cells.push_back(body.note);
    cells.push_back(AfterLines(body.text, st.fieldCount));
    rows.emplace_back();
    AppendRow(rows.back(), cells, sep);
  }
  const EncodeResult encoded = EncodeTextRows(rows, options.encoding, options.withBom, bytes);
  // Row 0 is the heading, so row 3 belongs to cards[2]. A failing heading has no card and gives
  // -1.
  if (!encoded.ok) return {0, encoded.badRow >= 1 ? cards[encoded.badRow - 1] : -1};
  return {1, -1};
}

TextExportResult ExportCardsAsText(const OpenCardfileState& st, const std::vector<int>& cards,
                                   const TextExportOptions& options, const std::string& path) {
  std::string bytes;
  TextExportResult r = FormatCardsAsText(st, cards, options, bytes);
  if (!r.ok) return r;
  if (!sys::ReplaceFileAtomically(path, bytes)) return {0, -1};
  return r;
}

}  // namespace card
