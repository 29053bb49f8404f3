// Separated text into a new card file. The first row may name the fields; columns headed by the
// note's or the free text's heading (as the export writes them) become each card's note and the
// lines after its fields. The new file is written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardTextCodec.h"

namespace card {

struct TextImportOptions {
  TextEncoding encoding = TextEncoding::Auto;
  TextSeparator separator = TextSeparator::Auto;
  bool firstRowNames = true;
};

struct ImportedCard {
  std::string text;  // field lines and free text, without the stamp (active code page)
  std::string note;
  int line = 0;      // where its row starts
  bool tooLong = false;
};

struct TextImportPlan {
  TextEncoding encoding = TextEncoding::Auto;  // as used
  TextSeparator separator = TextSeparator::Auto;
  TextTableError error;
  std::string fieldNames;  // each name followed by CR LF
  int fieldCount = 0;
  std::vector<ImportedCard> cards;
  std::vector<int> tooLongLines;  // lines of the rows too long for a card
};

// Reads the text and lays out the cards. On a fault `error` says where, and nothing else holds.
TextImportPlan PlanTextImport(std::string_view bytes, const TextImportOptions& options, bool japaneseEdition);

// The field names a header row gives: each cut to 39 bytes and made acceptable, an empty one
// or one that stays unacceptable named "Field n", a repeated name numbered.
std::vector<std::string> ImportedFieldNames(const std::vector<std::string>& headings);

// Writes the plan's cards (rows too long left out) as a new card file at `path`, replacing it
// atomically; the index is defined by the first three fields. 1 on success, 0 with the file as
// it was.
int WriteImportedCardfile(const TextImportPlan& plan, const std::string& path);

}  // namespace card
