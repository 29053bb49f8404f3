// Cards of the open cardfile as separated text: a heading row of the field names, the note's and
// the free text's headings, then one row per card, in index order. The file is replaced whole.
#pragma once

#include <string>
#include <vector>

#include "cardfile/CardTextCodec.h"
#include "cardfile/CardfileState.h"

namespace card {

struct TextExportOptions {
  char separator = ',';                      // ',' or '\t'
  TextEncoding encoding = TextEncoding::Utf8;  // Utf8 or ShiftJis
  bool withBom = false;
};

struct TextExportResult {
  int ok = 0;
  int badCard = -1;  // the card (index number) holding a character the encoding cannot hold
};

// The text of the cards (numbers into st.index, in the order given).
TextExportResult FormatCardsAsText(const OpenCardfileState& st, const std::vector<int>& cards,
                                   const TextExportOptions& options, std::string& bytes);
// Writes them to `path` atomically; the file is left as it was on any failure.
TextExportResult ExportCardsAsText(const OpenCardfileState& st, const std::vector<int>& cards,
                                   const TextExportOptions& options, const std::string& path);

// The card numbers of a scope: every card, the marked cards, or the numbers given.
std::vector<int> AllCardNumbers(const OpenCardfileState& st);
std::vector<int> MarkedCardNumbers(const OpenCardfileState& st);

}  // namespace card
