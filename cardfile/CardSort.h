// Ordering the cards: the sort of the index, the field-change maps, and the rewrites of every
// card after the fields were changed or reordered. A rewrite is all or nothing: the new cards
// and field names take effect together, in memory and in the working file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

#pragma pack(push, 1)
struct FieldChangeEntry {
  std::uint8_t kind;     // 1 a field was inserted, 0 a field was deleted
  std::int32_t position;  // in the field list as it stood at that change
  char name[61];
};
#pragma pack(pop)
static_assert(sizeof(FieldChangeEntry) == 66);

// Stable: cards with equal index lines keep their order.
int SortCardIndex(std::vector<CardIndexEntry>& index, std::uint8_t direction);
// Re-sorts the open index after a change of direction, keeping the current entry copy.
void ResortCardIndex(OpenCardfileState& st);

std::vector<int> FieldChangePositionMap(const std::vector<FieldChangeEntry>& log, int fieldCount);
// Old field number in the low 16 bits, new one in the high 16 bits (0xFFFF: deleted).
std::vector<std::uint32_t> FieldNumberMap(const std::vector<FieldChangeEntry>& log, int fieldCount);
std::vector<std::uint32_t> FieldNumberMapForOrder(const std::vector<int>& order);
// False when an inserted field does not fit the text (name length + text length + 5 reaches
// 4800): the text is then left as it was.
bool ApplyFieldChange(const FieldChangeEntry& change, std::string& text);
// Whether every change of the log applies to the text, as the rewrite would apply them. A card
// for which this is false must refuse the change: its lines would slide under other names.
bool FieldChangesFit(const std::vector<FieldChangeEntry>& log, std::string text);
// Keeps the header's phone field on the same field.
void RemapPhoneField(OpenCardfileState& st, const std::vector<std::uint32_t>& map);

// The number of the first card whose text `fits` refuses; -1 when every card fits, -2 when a card
// could not be read (after the message). Only cards whose stored text length plus `growth`
// passes the longest card text are read: the others fit whatever `fits` asks.
int FirstCardThatCannotTake(const OpenCardfileState& st, const std::function<bool(const std::string&)>& fits,
                            std::size_t growth);

// Applies the field-change log to every card, rebuilds the index lines when the index
// definition changed and sorts. With newFieldNames the names are stored in the same step. A
// card the log does not fit fails the whole rewrite (nothing changes).
int RewriteAndSortCards(OpenCardfileState& st, const std::vector<FieldChangeEntry>& log, bool definitionChanged,
                        const std::optional<std::string>& newFieldNames = std::nullopt);
// order[i] = old number of the field that goes to position i. A card line that is missing is
// an empty field. Returns the field number map on success (for the layouts), empty on failure.
// A card whose reordered text would pass the card's length (its missing lines padded) refuses
// the whole reorder before anything is written; `refusedCard` gets its number.
std::vector<std::uint32_t> ReorderCardFields(OpenCardfileState& st, const std::vector<int>& order,
                                             int* refusedCard = nullptr);

}  // namespace card
