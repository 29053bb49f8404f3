// Cards merged into a card layout's field lists, the labels' sort keys and heading letters,
// the printing order and the groups (one per block of a sheet, or one per envelope).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "labels/LayoutRecords.h"

namespace labels {

// The text of each field of a card: field i is line i of the card text (lines end at LF),
// trailing CR and LF removed; fields past the text are empty.
std::vector<std::string_view> SplitCardFields(std::string_view cardText, int fieldCount);

struct MergedFieldList {
  std::string text;
  bool anyField = false;  // some field gave text
};
// The field list's template filled from `fields`. Lines are joined by CR LF; with
// `skipEmptyLines` a line in which no field gave text is dropped (a template with no fields
// then gives nothing). Texts of any length; a cut never splits a character.
MergedFieldList MergeFieldList(const LayoutElement& element, const std::vector<std::string_view>& fields,
                               bool skipEmptyLines);
// The lines whose flag is set, joined by CR LF, none after the last.
std::string DropEmptyLines(std::string_view text, const std::vector<bool>& keep);

// The sort key: the field's text up to its first CR or LF, at most 60 bytes of whole characters.
std::string SortKeyOf(const std::vector<std::string_view>& fields, int field);
// The key's first character upper-cased when it is a letter or digit, else a blank.
std::string GroupLetterOf(std::string_view key, bool japanese = false);
// The key's first character upper-cased (empty for an empty key): a group's heading. In the
// Japanese edition (Shift-JIS keys) a full-width kana is given in its half-width form.
std::string HeadingLetterOf(std::string_view key, bool japanese = false);

struct LabelIndexEntry {
  int label = 0;        // row of the label's merged texts
  std::string key;      // at most 32 bytes of whole characters
  std::string letter;   // GroupLetterOf the full key
};
// Sorted by key (case-insensitive; an equal key goes right after the equal entry the binary
// search meets), or appended.
void AddLabelIndexEntry(std::vector<LabelIndexEntry>& index, bool byKey, LabelIndexEntry entry);

struct LabelGroup {
  std::string letter;   // heading letter, empty for none
  int number = 0;       // from 1
  int first = 0;        // position in the label index
  int count = 0;
};

struct GroupingOptions {
  bool envelopes = false;
  int rows = 1, columns = 1;
  int startRow = 0, startColumn = 0;   // first label's place on the first block
  bool groupPerLetter = false;
  bool headingLetters = false;
  int blocksPerSheet = 1;
  bool twoSided = false;
  bool japanese = false;   // keys in Shift-JIS
};
// The groups in printing order; a group per letter starts wherever the letter changes.
std::vector<LabelGroup> BuildLabelList(const std::vector<LabelIndexEntry>& index, const GroupingOptions& o);
// Pages for the groups: rounded up by blocks per sheet, made even for two-sided runs of more
// than one group.
int CountLabelPages(int groups, const GroupingOptions& o);

}  // namespace labels
