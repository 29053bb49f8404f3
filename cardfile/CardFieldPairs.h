// The field pairs the user asked to remember when matching the fields of two cardfiles (the
// field-pairs file: a u16 count, then 128-byte records of two names), applying them to a
// pairing, and dropping the duplicates an append made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kMaxFieldPairs = 100;

#pragma pack(push, 1)
struct FieldPairRecord {
  char first[64];
  char second[64];
};
#pragma pack(pop)
static_assert(sizeof(FieldPairRecord) == 128);

struct FieldPair {
  std::string first, second;
};

// The pairs of a file's bytes: at most 100, names ended within 64 bytes; false (and no pairs)
// for a file shorter than its count says or one holding a pair with an empty name.
bool ParseFieldPairs(std::string_view bytes, std::vector<FieldPair>& out);
std::string FormatFieldPairs(const std::vector<FieldPair>& pairs);
std::string FieldPairsFilePath();
// The remembered pairs (a missing file is an empty list); the file is replaced whole.
bool LoadFieldPairs(std::vector<FieldPair>& out);
bool SaveFieldPairs(const std::vector<FieldPair>& pairs);

// Adds the listed pairs to the remembered ones: a remembered pair naming either name on either
// side takes the other name; otherwise the pair is added while fewer than 100 are kept. True
// when the list changed.
bool RememberFieldPairs(std::vector<FieldPair>& remembered, const std::vector<FieldPair>& listed);

// map[t] = source field paired with target field t, or -1. Unpaired target fields take the
// source field that a remembered pair names with them (either side).
void ApplyRememberedPairs(const std::vector<FieldPair>& remembered, std::string_view sourceNames, int sourceCount,
                          std::string_view targetNames, int targetCount, std::vector<int>& map);
// inverse[map[i]] = i for every paired i; the rest -1.
std::vector<int> InvertFieldMap(const std::vector<int>& map, int inverseLength);

// Duplicate handling after an append (mode 1 keep the appended cards, 2 keep the existing ones,
// 0 keep both): of two neighbours with equal index lines, the droppable one leaves the index.
int RemoveAppendedDuplicates(std::vector<CardIndexEntry>& index, int mode);

}  // namespace card
