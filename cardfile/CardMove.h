// Moving or copying cards into another cardfile of the set: the fields paired by name (or as
// the user paired them), each card's lines rearranged to the target's fields, the cards
// written into the target's working file as one batch before the source gives them up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

// Line starts of a card text: 0, then the position after each line feed; at most `count`
// and at most 100 of them.
std::vector<int> FieldLineOffsets(std::string_view text, int count);

// map[i] = the source field paired with target field i, or -1: each target field's line is
// looked up among the source's names (cut at ':', without case).
std::vector<int> PairFieldsByName(std::string_view sourceNames, int sourceCount, std::string_view targetNames,
                                  int targetCount);
// No pairing dialog is needed when every source field found a target field.
bool EverySourceFieldPaired(const std::vector<int>& map, int sourceCount);

// For each target field the paired source line (empty when unpaired), then each unpaired
// source line that is not empty, then the text after the source's field lines; at most
// 4,799 bytes, cut at a whole line.
std::string BuildMovedCardText(std::string_view text, int sourceCount, const std::vector<int>& map);

// Copies the given cards of `source` into `target`, with fresh identities and index lines
// built from the target's definition; a target without field names takes the source's and
// the texts unchanged (map ignored). With `move` the cards then leave the source (tombstones
// and an undo record). The target's records are one batch: a failure or a kill leaves it
// without any of them, and the source gives up nothing until the batch is live, so a card is
// never lost. Returns the number of cards copied (0 on failure, with its message).
int CopyCardsIntoCardfile(OpenCardfileState& source, OpenCardfileState& target, const std::vector<int>& cards,
                          const std::vector<int>& map, bool move);

}  // namespace card
