/*
 * Turns dialog rows into query conditions and tests card texts against them. MakeQueryCondition
 * checks a row and stores its field index, operator code and value in fixed-size buffers.
 * CardMatchesQuery takes each condition's field out of the card text and hands it to
 * ApplyQueryOperator, which compares numbers when both sides look numeric and caseless text
 * otherwise. The shared query lives in TheCardQuery; the tests rely on the stored index and code,
 * so a condition has to be built before it is tested.
 */
#include "cardfile/CardQuery.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "cardfile/CardFeatureStrings.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "frame/shared/TextSearch.h"

namespace card {
namespace {

// Amounts closer than this count as equal: 10 and 10.005 match, 10 and 10.02 do not.
inline constexpr double kQueryTolerance = 0.01;
inline constexpr unsigned kMsgQueryFieldMissing = RID_STRING(480);
inline constexpr unsigned kMsgQueryBadOperator = RID_STRING(452);

std::string TextOr(unsigned id, const char* fallback) {
  std::string s = CardString(id);
  return s.empty() ? fallback : s;
}

std::string BlankMarker() {
  std::string s = TextOr(kStrBlankMarker, "(BLANK)");
  UpperCaseText(s);
  return s;
}

std::string AllFieldsEntry() { return TextOr(kStrAllFields, "(All fields)"); }

// An empty search text occurs in every text. The views are copied to get the NUL-terminated
// strings passed to the search.
bool Occurs(std::string_view text, std::string_view search) {
  if (search.empty()) return true;
  const std::string t(text), s(search);
  return FindTextNoCase(t.c_str(), s.c_str(), -1) != nullptr;
}

std::string WithoutNumberNoise(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '$' && c != ',') out += c;
  return out;
}

// Runs of the delimiter give no empty words, so a word's position counts only the non-empty ones.
std::vector<std::string> SplitWords(const std::string& text, char delimiter) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find(delimiter, pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) words.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return words;
}

// The two bounds of "between": the first two tokens at the separators.
void SplitRange(std::string_view value, std::string& lower, std::string& upper) {
  const std::string separators = TextOr(kStrRangeSeparators, " ,;");
  auto next = [&](std::size_t& pos) {
    while (pos < value.size() && separators.find(value[pos]) != std::string::npos) ++pos;
    const std::size_t start = pos;
    while (pos < value.size() && separators.find(value[pos]) == std::string::npos) ++pos;
    std::string_view token = value.substr(start, pos - start);
    // A bound keeps at most 50 bytes; when no token is left it is empty.
    return std::string(token.substr(0, FitCharacters(token, 50)));
  };
  std::size_t pos = 0;
  // Both calls advance the same pos, so their order decides the bounds: "5, 10" gives 5, then 10.
  lower = next(pos);
  upper = next(pos);
}

// Copies at most size - 1 bytes over a zeroed buffer, so the text always ends in a NUL.
void CopyField(char* to, std::size_t size, std::string_view text) {
  std::memset(to, 0, size);
  std::memcpy(to, text.data(), FitCharacters(text, size - 1));
}

}  // namespace

CardQuery& TheCardQuery() {
  static CardQuery query;
  return query;
}

void ClearQueryConditions() {
  for (auto& c : TheCardQuery().conditions) {
    c.fieldName[0] = '\0';
    c.token[0] = '\0';
    c.value[0] = '\0';
  }
}

bool IsNumericQueryText(std::string_view text) {
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '$' || c == ',' || c == '.' || c == ' ')) return false;
  return true;
}

// "$1,250.50" is cleaned to "1250.50" and read as 1250.5. The fixed format takes no exponent, and
// a text with no number in it, such as a lone ".", gives 0.
double ReadQueryNumber(std::string_view text) {
  const std::string clean = WithoutNumberNoise(text);
  double value = 0;
  const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::fixed);
  return r.ec == std::errc{} ? value : 0.0;
}

bool ApplyQueryOperator(std::string_view field, std::string_view cardText, const QueryCondition& c) {
  const std::string_view value(c.value, strnlen(c.value, sizeof c.value));
  const bool allFields = c.fieldIndex < 0;
  // One non-numeric side makes the whole comparison textual. An empty field counts as numeric and
  // reads as 0, so it is less than 5.
  const bool numbers = IsNumericQueryText(value) && IsNumericQueryText(field);
  const double f = numbers ? ReadQueryNumber(field) : 0, v = numbers ? ReadQueryNumber(value) : 0;
  switch (c.code) {
    case kQueryLess:
    case kQueryLessEqual:
    case kQueryGreater:
    case kQueryGreaterEqual: {
      if (numbers) {
        // The tolerance widens only the inclusive tests: 10.005 against 10 passes "<=" as near,
        // and passes ">" as well.
        const bool near = std::fabs(f - v) < kQueryTolerance;
        if (c.code == kQueryLess) return f < v;
        if (c.code == kQueryLessEqual) return f < v || near;
        if (c.code == kQueryGreater) return f > v;
        return f > v || near;
      }
      const int cmp = CompareNoCase(field, value);
      if (c.code == kQueryLess) return cmp < 0;
      if (c.code == kQueryLessEqual) return cmp <= 0;
      if (c.code == kQueryGreater) return cmp > 0;
      return cmp >= 0;
    }
    case kQueryEqual:
    case kQueryNotEqual: {
      // "Not equal" is exactly the negation of "equal", numbers included.
      bool equal;
      // The order matters. On all fields the blank marker is ordinary search text; on a single
      // field it must be caught before the text search, which would look for the marker itself.
      // Text equality means containment, so "ann" equals a field holding "Joanna".
      if (allFields) equal = Occurs(cardText, value);
      else if (CompareNoCase(value, BlankMarker()) == 0) equal = field.empty();
      else if (numbers) equal = std::fabs(f - v) < kQueryTolerance;
      else equal = Occurs(field, value);
      return c.code == kQueryEqual ? equal : !equal;
    }
    case kQueryBetween:
    case kQueryNotBetween: {
      std::string lower, upper;
      SplitRange(value, lower, upper);
      bool inside;
      if (IsNumericQueryText(lower) && IsNumericQueryText(upper) && IsNumericQueryText(field)) {
        double lo = ReadQueryNumber(lower), hi = ReadQueryNumber(upper);
        // Bounds may come in either order: "10 5" covers 5 to 10, both ends included and without
        // tolerance.
        if (lo > hi) std::swap(lo, hi);
        const double x = ReadQueryNumber(field);
        inside = lo <= x && x <= hi;
      } else {
        if (CompareNoCase(lower, upper) > 0) std::swap(lower, upper);
        // Equal text bounds count as an empty range: no field is between them.
        if (CompareNoCase(lower, upper) == 0) return c.code == kQueryNotBetween;
        inside = CompareNoCase(field, lower) >= 0 && CompareNoCase(field, upper) <= 0;
      }
      return c.code == kQueryBetween ? inside : !inside;
    }
    // Code 0, which a failed MakeQueryCondition leaves behind, matches no card.
    default:
      return false;
  }
}

// Computes (0 or 1) and (2 or 3). Condition 0 is tested whatever used[0] says. With the second
// group on, used[2] must be set or no card matches, and condition 3 counts only alongside it.
int CardMatchesQuery(const CardQuery& query, std::string_view cardText) {
  const auto holds = [&](int k) {
    const QueryCondition& c = query.conditions[k];
    std::string_view field;
    if (c.fieldIndex >= 0) {
      field = GetTextLine(cardText, c.fieldIndex);
      // A single-field condition sees at most 99 bytes of its line; an all-fields search gets the
      // whole card text.
      field = field.substr(0, FitCharacters(field, 99));
    }
    return ApplyQueryOperator(field, cardText, c);
  };
  const bool first = holds(0) || (query.used[1] && holds(1));
  if (!first) return 0;
  if (query.secondGroupOff) return 1;
  const bool second = query.used[2] && (holds(2) || (query.used[3] && holds(3)));
  return second ? 1 : 0;
}

// The match is exact, and the 1-based place is the code: "=" is sixth in the fallback list, which
// is kQueryEqual.
int QueryCodeOfToken(std::string_view token) {
  const std::vector<std::string> words = SplitWords(TextOr(kStrQueryWords, "< <= > >= != = <> ><"), ' ');
  for (std::size_t i = 0; i < words.size() && i < 9; ++i)
    if (words[i] == token) return static_cast<int>(i) + 1;
  return 0;
}

std::string QueryTokenOfCode(int code) {
  const std::vector<std::string> tokens = SplitWords(TextOr(kStrQueryTokens, "<,<=,>,>=,!=,=,<>,><"), ',');
  if (code < 1 || code > static_cast<int>(tokens.size())) return {};
  return tokens[code - 1].substr(0, 5);
}

// The code is written last, so every failure leaves it 0, though the name, token and value may
// already be filled in.
int MakeQueryCondition(std::string_view fieldNames, int fieldCount, std::string_view fieldEntry,
                       std::string_view token, std::string_view valueText, QueryCondition& out) {
  std::memset(&out, 0, sizeof out);
  out.fieldIndex = -1;
  if (fieldEntry.empty() || token.empty()) return 0;
  const bool allFields = CompareNoCase(fieldEntry, AllFieldsEntry()) == 0;
  std::string name(fieldEntry);
  UpperCaseText(name);
  CopyField(out.fieldName, sizeof out.fieldName, allFields ? AllFieldsEntry() : name);
  CopyField(out.token, sizeof out.token, token.substr(0, 5));
  // The cut to 39 bytes comes before leading blanks are dropped, so those blanks use up part of
  // the limit.
  std::string value(valueText.substr(0, FitCharacters(valueText, 39)));
  value.erase(0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
  // No value with "=" or "!=" asks whether the field is blank; other operators need a value.
  if (value.empty()) {
    if (allFields || (token != "=" && token != "!=")) return 0;
    value = BlankMarker();
  }
  // Kept as typed, so that the query shows again as the user wrote it; every test of a value
  // ignores case.
  CopyField(out.value, sizeof out.value, value);
  if (!allFields) {
    std::string upperNames(fieldNames);
    UpperCaseText(upperNames);
    out.fieldIndex = FindFieldIndex(upperNames, name, fieldCount);
    if (out.fieldIndex < 0) {
      ShowMessageFromTable(kMsgQueryFieldMissing);
      return 0;
    }
  }
  const int code = QueryCodeOfToken(out.token);
  if (code == 0) {
    ShowMessageFromTable(kMsgQueryBadOperator);
    return 0;
  }
  // A search over the whole card can only tell whether the value occurs, so ordering and range
  // operators are refused.
  if (allFields && code != kQueryEqual && code != kQueryNotEqual) return 0;
  if (code == kQueryBetween || code == kQueryNotBetween) {
    // Something must follow a separator: "5 10" passes, "5 " fails.
    const std::size_t sep = value.find_first_of(" ,;");
    if (sep == std::string::npos || value.find_first_not_of(" ,;", sep) == std::string::npos)
      return 0;
  }
  out.code = code;
  return 1;
}

}  // namespace card
