/*
 * Writes rows of the calls log, the day list and the to-do lists as lines of tab-separated cells,
 * appended to the caller's text. Day list and to-do rows share one line writer, calls have their
 * own. A cell without a value still gets its TAB, so the columns stay aligned from row to row.
 */
#include "panes/PaneTextExport.h"

#include "panes/CallOrdering.h"
#include "platform/sys/ResourceIds.h"
#include "store/CalItem.h"
#include "store/CalItemColumns.h"
#include "store/SlotRecordText.h"
#include "store/StoreStrings.h"

namespace panes {

namespace {

constexpr int kDoneWordId = RID_STRING(2970);
constexpr int kNotDoneWordId = RID_STRING(2946);
constexpr int kAllParts = store::kRecordWords | store::kRecordText1 | store::kRecordText2;
// The order here is the order of the last cells in each item line.
constexpr int kExportColumns[] = {store::kColumnCategory1, store::kColumnCategory2, store::kColumnFirstDate,
                                  store::kColumnSecondDate, store::kColumnPriority,  store::kColumnDuration};

// A line break inside a note would split the row in two. Each CR and each LF becomes its own
// blank, so a CR LF pair gives two.
void AppendNoteOnOneLine(std::string& text, const std::string& note) {
  for (char c : note) text.push_back(c == '\r' || c == '\n' ? ' ' : c);
}

}  // namespace

ExportWords LoadExportWords() { return {store::LoadStoreText(kDoneWordId), store::LoadStoreText(kNotDoneWordId)}; }

// A slot that does not read is skipped without a line, and the answer is still 1.
int CopyCallsAsText(std::string& text, store::DayBlocks& blocks, int first, int count,
                    const std::vector<std::string>& labels, const std::string& noLabelText,
                    const ExportWords& words) {
  for (int s = first; s < first + count; ++s) {
    store::CallSlotRecord call;
    if (store::ReadSlotRecord(call, s, blocks, kAllParts) != 1) continue;
    text.reserve(text.size() + call.text1.size() + call.text2.size() + 1024);
    text += call.text1;
    text += '\t';
    AppendNoteOnOneLine(text, call.text2);
    text += '\t';
    text += CallIsDone(call) ? words.yes : words.no;
    text += '\t';
    text += (call.words[5] & kCallMarkFlag) ? words.yes : words.no;
    text += '\t';
    std::string label;
    // The label is added only when it could be formatted; otherwise its cell stays empty.
    if (FormatCallListLabel(call, labels, noLabelText, label, true) == 1) text += label;
    text += "\r\n";
  }
  return 1;
}

namespace {

void AppendItemLine(std::string& text, const store::CalItem& item, const ExportWords& words) {
  text.reserve(text.size() + item.text1.size() + item.text2.size() + 1024);
  text += item.text1;
  text += '\t';
  AppendNoteOnOneLine(text, item.text2);
  text += '\t';
  text += (item.words[5] & store::kItemDone) ? words.yes : words.no;
  text += '\t';
  if (item.words[5] & store::kItemHasPriority) {
    // Letter 1 gives 64 + 1 = 65, the character A, so letter 1 with number 2 reads "A2".
    text += static_cast<char>(64 + store::ItemPriorityLetter(item));
    text += std::to_string(store::ItemPriorityNumber(item));
  }
  text += '\t';
  for (int column : kExportColumns) {
    std::string cell;
    store::FormatCalItemColumn(item, cell, 48, column);
    text += cell;
    text += '\t';
  }
  text += "\r\n";
}

}  // namespace

int CopyDayListAsText(std::string& text, store::DayBlocks& blocks, int first, int count, const ExportWords& words) {
  for (int s = first; s < first + count; ++s) {
    store::CalItem item;
    if (store::GetCalItem(item, s, blocks, kAllParts) != 1) continue;
    AppendItemLine(text, item, words);
  }
  return 1;
}

int CopyToDoListAsText(std::string& text, store::DayBlocks& first, store::DayBlocks& second, int start, int count,
                       const ExportWords& words) {
  for (int k = start; k < start + count; ++k) {
    // Unlike the day list, a row out of range or unreadable stops the copy with 0; lines appended
    // before it remain in the text.
    if (k < 0 || k >= 192) return 0;
    store::CalItem item;
    // Row 100 is slot 4 of the second list.
    if (store::GetCalItem(item, k < 96 ? k : k - 96, k < 96 ? first : second, kAllParts) != 1) return 0;
    AppendItemLine(text, item, words);
  }
  return 1;
}

}  // namespace panes
