// Pairing the fields of incoming cards with a cardfile's fields: the request that the
// field-matching dialog edits, and whether the dialog is needed at all.
#pragma once

#include <string>
#include <vector>

#include "cardfile/CardFieldPairs.h"

namespace card {

struct FieldMatchRequest {
  std::string sourceNames;  // the incoming side, one name a line (CR LF), ":..." ignored
  std::string targetNames;  // the receiving cardfile's
  std::vector<int> map;     // for each target field the paired source field, or -1
  int sourceCount = 0;
  int targetCount = 0;
  std::string sourceTitle;  // file name with extension
  std::string targetTitle;  // empty for the untitled cardfile
};

// False when no dialog is needed: a target without fields, equal field texts, or (after the
// remembered pairs were applied to an incomplete pairing) every source field paired while
// target fields are left over.
bool FieldsNeedMatching(FieldMatchRequest& request, const std::vector<FieldPair>& remembered);

// A pair as the dialog lists it ("[source]" and "[target]" in the text of string 2708) and
// read back: the contents of the first two bracket pairs, at most 60 characters each.
std::string FormatPairText(const std::string& source, const std::string& target);
bool ParsePairText(const std::string& text, std::string& source, std::string& target);

}  // namespace card
