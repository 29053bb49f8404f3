// Card text and field names, index definitions and index lines, and the order of the index.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

using FieldNumbers = std::array<int, 3>;

// Line n of a text whose lines end in CR LF (the part after the n-th LF up to CR, LF or end).
std::string_view GetTextLine(std::string_view text, int n);
// Field number of a name in a field-name text (at most fieldCount lines, names cut at ':'
// and at 60 bytes, compared without case), or -1.
int FindFieldIndex(std::string_view fieldNames, std::string_view name, int fieldCount);
// The named field's line in the card text, or nullopt-like empty with found = false.
bool FindFieldValue(std::string_view fieldNames, std::string_view cardText, std::string_view name, int fieldCount,
                    std::string_view& value);
// The field count's number of line breaks.
std::string EmptyCardText(int fieldCount);

std::string BuildIndexDefinition(std::string_view fieldNames, int size = kIndexDefinitionBytes);
// With phonetic (Japanese edition only) a name that is a reading field gives its base field.
FieldNumbers ParseIndexDefinition(std::string_view fieldNames, std::string_view definition, int fieldCount,
                                  bool phonetic = false);
std::string BuildIndexLine(std::string_view cardText, const FieldNumbers& primary, const FieldNumbers& fallback,
                           int size = kIndexLineBytes + 1);
// Sets the entry's index line; true when it changed (compared without case).
bool RebuildIndexLine(CardIndexEntry& entry, std::string_view cardText, const FieldNumbers& primary,
                      const FieldNumbers& fallback);
void SetIndexLine(CardIndexEntry& entry, std::string_view line);
// Sets the line; true when it differs from the one the entry had (without regard to case).
bool ReplaceIndexLine(CardIndexEntry& entry, std::string_view line);
inline std::string_view IndexLineOf(const CardIndexEntry& e) { return std::string_view(e.line); }

int CompareCardNames(std::string_view a, std::string_view b, std::uint8_t direction);
int CompareCardNamePrefix(std::string_view a, std::string_view b, int n, std::uint8_t direction);
// Binary search for an exact line; -1 when missing.
int FindCardByName(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction);
// Position of an entry with the same line, else the position after which the line sorts, else -1.
int FindIndexInsertPosition(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction);
// The first position whose line sorts after `line` (where a new card goes, after its equals).
int SortedInsertPosition(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction);
// Puts new entries into the index as inserting each in turn at its sorted place would (after
// its equals), in one pass; an index that is not in order takes them one at a time as before.
// Returns the position the last of them took, or -1 when there were none. `added` is used up.
int InsertEntriesSorted(std::vector<CardIndexEntry>& index, std::vector<CardIndexEntry>&& added,
                        std::uint8_t direction);
// Phonetic companions (Japanese edition): a field named after another field plus one of the
// affixes of resource string 15420 holds that field's reading.
std::vector<std::string> LoadPhoneticAffixes();
// The base field of a reading field's name, or -1.
int FindPhoneticBaseField(std::string_view name, std::string_view fieldNames, int fieldCount);
// The whole line of the field that is the chosen field's reading (1), or the chosen name (0).
int FindPhoneticCompanionField(std::string& out, std::string_view chosen, std::string_view fieldNames, int fieldCount);

// Where the cardfile extension occurs in a path (case-insensitive), or npos.
std::size_t FindNameMarkerInPath(std::string_view path);

}  // namespace card
