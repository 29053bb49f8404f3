// The calls log's, the day list's and the to-do list's rows as tab-separated text lines, for the clipboard's
// text form of rows cut or copied from those panes.
#pragma once

#include "store/DayRecord.h"

#include <string>
#include <vector>

namespace panes {

struct ExportWords {
  std::string yes;  // a done entry, a set mark
  std::string no;
};
ExportWords LoadExportWords();

// Appends one line per slot first .. first + count - 1: text, note (line breaks as blanks),
// done, mark, whole label. 1.
int CopyCallsAsText(std::string& text, store::DayBlocks& blocks, int first, int count,
                    const std::vector<std::string>& labels, const std::string& noLabelText,
                    const ExportWords& words);
// Appends one line per slot: text, note, done, priority ("A1"), then the columns of the
// categories, both dates, the priority and the duration, each followed by a TAB. 1.
int CopyDayListAsText(std::string& text, store::DayBlocks& blocks, int first, int count, const ExportWords& words);
// The same lines for to-do rows start .. start + count - 1 counted from the first of two lists
// (rows 96 on are the second's). 0 at a row that cannot be read.
int CopyToDoListAsText(std::string& text, store::DayBlocks& first, store::DayBlocks& second, int start, int count,
                       const ExportWords& words);

}  // namespace panes
