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
FieldNumbers ParseIndexDefinition(std::string_view fieldNames, std::string_view definition, int fieldCount);
std::string BuildIndexLine(std::string_view cardText, const FieldNumbers& primary, const FieldNumbers& fallback,
                           int size = kIndexLineBytes + 1);
// Sets the entry's index line; true when it changed (compared without case).
bool RebuildIndexLine(CardIndexEntry& entry, std::string_view cardText, const FieldNumbers& primary,
                      const FieldNumbers& fallback);
void SetIndexLine(CardIndexEntry& entry, std::string_view line);
inline std::string_view IndexLineOf(const CardIndexEntry& e) { return std::string_view(e.line); }

int CompareCardNames(std::string_view a, std::string_view b, std::uint8_t direction);
int CompareCardNamePrefix(std::string_view a, std::string_view b, int n, std::uint8_t direction);
// Binary search for an exact line; -1 when missing.
int FindCardByName(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction);
// Position of an entry with the same line, else the position after which the line sorts, else -1.
int FindIndexInsertPosition(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction);
// The first position whose line sorts after `line` (where a new card goes, after its equals).
int SortedInsertPosition(const std::vector<CardIndexEntry>& index, std::string_view line, std::uint8_t direction);
// Where the cardfile extension occurs in a path (case-insensitive), or npos.
std::size_t FindNameMarkerInPath(std::string_view path);

}  // namespace card
