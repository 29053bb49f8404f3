// The one query of the program: up to four conditions (field, operator, value) in two groups of
// two. A card matches when it meets a condition of the first group and, when the second group is
// in use, one of the second. Numbers are read with '.' as the decimal point whatever the locale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace card {

#pragma pack(push, 1)
struct QueryCondition {
  char fieldName[44];       // upper-cased, or the all-fields entry
  std::int32_t fieldIndex;  // -1: all fields
  char token[8];
  std::int32_t code;        // 1..8
  char value[44];           // as typed; the blank marker stands for an empty field
};
#pragma pack(pop)
static_assert(sizeof(QueryCondition) == 104);

inline constexpr int kQueryLess = 1, kQueryLessEqual = 2, kQueryGreater = 3, kQueryGreaterEqual = 4,
                     kQueryNotEqual = 5, kQueryEqual = 6, kQueryBetween = 7, kQueryNotBetween = 8;

struct CardQuery {
  std::array<QueryCondition, 4> conditions{};
  std::array<bool, 4> used{};
  bool secondGroupOff = true;
};

// The query the program keeps.
CardQuery& TheCardQuery();
// Empties the four conditions' names, tokens and values (a new card book); the flags stay.
void ClearQueryConditions();

// A text of digits, '$', ',' and '.' (blanks aside); the empty text too.
bool IsNumericQueryText(std::string_view text);
// The number of a numeric text: blanks, '$' and ',' dropped, read up to the first character
// that cannot continue it; 0 when empty.
double ReadQueryNumber(std::string_view text);

// One condition on a field text (or, on all fields, the whole card text).
bool ApplyQueryOperator(std::string_view fieldText, std::string_view cardText, const QueryCondition& condition);
int CardMatchesQuery(const CardQuery& query, std::string_view cardText);
inline int CardMatchesQuery(std::string_view cardText) { return CardMatchesQuery(TheCardQuery(), cardText); }

// The code of an operator token (its place among the words of resource string 453), or 0.
int QueryCodeOfToken(std::string_view token);
std::string QueryTokenOfCode(int code);

// Builds a condition from a dialog row: the field entry's text, the operator's token and the
// value as typed. 1 when it passes; 0 when it fails (message 480 for a field not in the
// cardfile, 452 for an unknown token; the other failures are silent).
int MakeQueryCondition(std::string_view fieldNames, int fieldCount, std::string_view fieldEntry,
                       std::string_view token, std::string_view valueText, QueryCondition& out);

}  // namespace card
