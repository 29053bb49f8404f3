// Appending the cards of another card file on disk to the open cardfile: the incoming file read
// as it is saved, its fields paired with the open cardfile's (unpaired ones become new fields),
// every card rewritten to the new field list and the duplicates dropped as the user chose. All
// of it goes into the working file as one batch: a failure or a kill leaves the cardfile as it
// was before the append, never half of it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

// The incoming card file: its saved index and field names (no working file of its own).
struct AppendSource {
  std::string path;  // the file read: a converted copy for a file of an older version
  OpenCardfileState st;
  std::string names;
  int fieldCount = 0;
};

// Reads the file to append. 0 with its message: the open cardfile itself (24140), not a card
// file (96), damaged (2730), an older version that cannot be converted (1650), no cards or more
// than 30,000 cards together (24142).
int ReadAppendSource(const OpenCardfileState& target, const std::string& path, AppendSource& out);

struct AppendFieldPlan {
  std::string names;          // the open cardfile's field names, then the unpaired incoming ones
  int fieldCount = 0;         // lines of `names`
  int targetCount = 0;        // the open cardfile's fields before the append
  std::vector<int> map;       // for each of those the incoming field paired with it, or -1
  std::vector<int> unpaired;  // incoming fields that become new fields, in their order
};

enum class AppendPlanResult { Ok, NothingPaired, TooManyFields, NamesTooLong };
// The new field list from the pairing (map as the field-matching dialog returns it). A cardfile
// without fields takes every incoming field; one with fields needs at least one pair.
AppendPlanResult PlanAppendFields(std::string_view targetNames, int targetCount, std::string_view sourceNames,
                                  int sourceCount, const std::vector<int>& map, AppendFieldPlan& out);

// An incoming card's text on the new field list: the paired lines in the open cardfile's field
// order, then the lines of the new fields, then the text after the incoming field lines.
std::string AppendedCardText(std::string_view text, int sourceCount, const AppendFieldPlan& plan);
// An existing card's text with `added` empty lines after its first `fieldCount` lines.
std::string WithEmptyFieldLines(std::string_view text, int fieldCount, int added);

// Duplicate handling: cards whose index lines are equal.
inline constexpr int kKeepBoth = 0, kKeepAppended = 1, kKeepExisting = 2;

// Appends every card of `source` to `target` on the plan's field list, sorts, and drops the
// duplicates as `duplicateMode` says (a dropped card leaves a removal record). A card of either
// side that the new field list would take past 4,799 bytes refuses the append up front (24131
// or 24141 naming the card). Returns the number of cards appended and kept; -1 on failure
// (with its message), the cardfile unchanged.
int AppendCardsFrom(OpenCardfileState& target, const AppendSource& source, const AppendFieldPlan& plan,
                    int duplicateMode);

}  // namespace card
