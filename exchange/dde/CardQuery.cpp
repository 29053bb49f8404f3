/*
 * Turns query text into a CardQuery and answers it from the state of one card file. ParseCardQuery
 * finds the keyword's code, and the parser chosen by that code fills in the argument and selection
 * flags; a clause goes through ParseCardQuery again for its own selection. RunCardQueryOn picks
 * the answer by code, and the row queries narrow the index to a stretch, filter it by contained
 * text and read each card from the file pair. Two-ended selections travel as one string with a TAB
 * between the ends, so parsers and range functions must agree on it.
 */
#include "exchange/dde/CardQuery.h"

#include <algorithm>
#include <vector>

#include "cardfile/CardIndex.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/dde/DdeText.h"

namespace exch {

namespace {

constexpr std::size_t kMaxKeywordBytes = 47;
constexpr int kMaxListedFields = 100;

// The keyword strings stand in code order, so the offset of the match is the code: the third
// string (n = 2) gives 33. 0 means no keyword, which no real code uses.
int KeywordCode(std::string_view word) {
  if (word.empty() || word.size() > kMaxKeywordBytes) return 0;
  for (int n = 0; n <= 13; ++n)
    if (EqualsNoCase(word, DdeString(kStrFirstQueryKeyword + n))) return kQueryFieldNames + n;
  return 0;
}

std::string StripBraces(std::string_view group) {
  std::string s(TrimBlanks(group));
  StripEnds(s, '{', '}');
  return s;
}

// One brace group, or two joined by a dash whose nearest non-blank neighbours are "}" and "{".
bool ParseNameSelection(std::string_view text, CardQuery& q) {
  text = TrimBlanks(text);
  if (text.empty()) {
    q.flags = kSelectNames;
    return true;
  }
  if (text.front() != '{' || text.back() != '}') return false;
  // Only a dash between two groups splits: "{Adams} - {Baker}" becomes "Adams", TAB, "Baker",
  // while the dash in "{Smith-Jones}" has letters beside it and the whole group stays one
  // contained text.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '-') continue;
    std::size_t b = i;
    while (b > 0 && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    std::size_t a = i + 1;
    while (a < text.size() && (text[a] == ' ' || text[a] == '\t')) ++a;
    if (b > 0 && text[b - 1] == '}' && a < text.size() && text[a] == '{') {
      q.argument = StripBraces(text.substr(0, b)) + '\t' + StripBraces(text.substr(a));
      q.flags = kSelectNames;
      return true;
    }
  }
  q.argument = StripBraces(text);
  q.flags = kSelectContained;
  return true;
}

// Blanks go first, so "3 - 7" and "3-7" both give "3", TAB, "7". The ends may come in either order
// here; NumberRangeBounds and SelectionHoldsCard sort them.
bool ParseNumberRange(std::string_view text, CardQuery& q) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s += c;
  const auto dash = s.find('-');
  if (dash == std::string::npos) return false;
  const std::string first = s.substr(0, dash), second = s.substr(dash + 1);
  // Both ends are checked now although only their text is kept; the range functions parse them
  // again.
  if (!ParseCardNumber(first) || !ParseCardNumber(second)) return false;
  q.argument = first + '\t' + second;
  q.flags = kSelectNumbers;
  return true;
}

// A query of code 42 or 43 whose selection becomes the caller's.
bool ParseSelection(std::string_view text, std::string& argument, unsigned& flags) {
  // The clause text is a whole query with its own keyword. Only the selection is copied out, so
  // the caller keeps its own code.
  const CardQuery inner = ParseCardQuery(text);
  if (inner.code != kQueryNames && inner.code != kQueryNumbers) return false;
  argument = inner.argument;
  flags = inner.flags;
  return true;
}

bool ParseSelectionClause(std::string_view text, CardQuery& q) {
  std::string_view rest;
  const std::string_view word = FirstWord(text, &rest);
  if (!EqualsNoCase(word, DdeString(kStrSelectKeyword))) return false;
  return ParseSelection(rest, q.argument, q.flags);
}

// Brace groups joined by ">"; the keyword of the clause ends the list when it stands between
// blanks outside a group.
bool ParseFieldQuery(std::string_view text, CardQuery& q) {
  const std::string& keyword = DdeString(kStrSelectKeyword);
  std::size_t split = std::string_view::npos;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Depth keeps a keyword inside braces from splitting the text, so a field name may contain
    // that word. A stray "}" outside a group is ignored instead of taking the depth below zero.
    if (text[i] == '{') ++depth;
    else if (text[i] == '}' && depth > 0) --depth;
    else if (depth == 0 && i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t') && !keyword.empty() &&
             EqualsNoCase(text.substr(i, keyword.size()), keyword) &&
             (i + keyword.size() == text.size() || text[i + keyword.size()] == ' ' || text[i + keyword.size()] == '\t')) {
      split = i;
      break;
    }
  }
  // Without a clause split is npos and the list is the whole text.
  std::string_view list = TrimBlanks(text.substr(0, split));
  if (list.empty() || list.front() != '{') return false;
  int count = 0;
  std::size_t start = 0;
  // The list stops at 100 fields; later groups are left out, but the clause behind them is still
  // parsed.
  while (start <= list.size() && count < kMaxListedFields) {
    // A group ends at a "}" followed by blanks, ">", blanks and "{".
    std::size_t end = std::string_view::npos, next = std::string_view::npos;
    for (std::size_t i = start; i < list.size(); ++i) {
      // A "}" that is not followed by ">" and "{" belongs to the name, so the search goes on past
      // it.
      if (list[i] != '}') continue;
      std::size_t k = i + 1;
      while (k < list.size() && (list[k] == ' ' || list[k] == '\t')) ++k;
      if (k >= list.size() || list[k] != '>') continue;
      ++k;
      while (k < list.size() && (list[k] == ' ' || list[k] == '\t')) ++k;
      if (k < list.size() && list[k] == '{') {
        end = i + 1;
        next = k;
        break;
      }
    }
    // "{Name} > {Phone}" gives "Name", TAB, "Phone", TAB. The TAB after the last name adds no
    // empty field, because SplitTabs stops at the end of the text.
    q.argument += StripBraces(list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    q.argument += '\t';
    ++count;
    if (end == std::string_view::npos) break;
    start = next;
  }
  // The clause's selection goes to nested because argument already holds the field list. Without a
  // clause flags stay 0, which QueryCardFields takes as all cards.
  if (split != std::string_view::npos)
    return ParseSelection(text.substr(split + keyword.size()), q.nested, q.flags);
  return true;
}

// Empty pieces between two TABs are kept, but a TAB at the very end starts no further piece.
std::vector<std::string> SplitTabs(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t tab = text.find('\t', start);
    out.emplace_back(text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return out;
}

std::string FieldNamesOf(const card::OpenCardfileState& st) {
  std::string names;
  if (!card::ReadFieldNames(st, names)) return {};
  return names;
}

std::vector<std::string> FieldNameList(const card::OpenCardfileState& st) {
  std::vector<std::string> out;
  const std::string names = FieldNamesOf(st);
  for (int i = 0; i < st.fieldCount; ++i) out.emplace_back(card::GetTextLine(names, i));
  return out;
}

// Gives one position per wanted name, in the order asked, and -1 for a name the card file lacks.
// With fields Name and Phone, the list "phone", TAB, "fax" gives 1 and -1. The -1 must stay in the
// result, since it holds the column's place in each row. If two fields share a name, the first one
// is taken.
std::vector<int> ResolveFieldList(const card::OpenCardfileState& st, std::string_view list) {
  const std::vector<std::string> names = FieldNameList(st);
  std::vector<std::string> wanted = SplitTabs(list);
  if (!wanted.empty()) {
    std::string& last = wanted.back();
    while (!last.empty() && (last.back() == '\r' || last.back() == '\n')) last.pop_back();
  }
  std::vector<int> positions;
  for (const std::string& w : wanted) {
    int at = -1;
    for (std::size_t i = 0; i < names.size(); ++i)
      if (EqualsNoCase(card::CutAtColon(std::string_view(names[i])), TrimBlanks(w))) {
        at = static_cast<int>(i);
        break;
      }
    positions.push_back(at);
  }
  return positions;
}

std::string_view LineOf(const card::CardIndexEntry& e) { return card::IndexLineOf(e); }

// A contained-text selection gets the whole index, because matching cards can lie anywhere in it;
// the callers test each line themselves.
CardStretch StretchOf(const card::OpenCardfileState& st, std::string_view selection, unsigned flags) {
  if (flags & kSelectNames) return NameRangeBounds(st, selection);
  if (flags & kSelectNumbers) return NumberRangeBounds(st, selection);
  return {0, ServedCardCount(st)};
}

// The entry's flags decide which file of the pair holds the record. The caller must pass n within
// the index and keep the pair open. The text is cut at the stamp mark so that what follows it is
// not served.
bool ReadServedCard(const card::OpenCardfileState& st, const card::CardFilePair& pair, int n, std::string& text) {
  const card::CardIndexEntry& e = st.index[static_cast<std::size_t>(n)];
  card::CardBody body;
  if (!card::ReadCardRecordFrom(st, pair.Pick(e.flags), e, body)) return false;
  text = std::move(body.text);
  card::CutAtStampMark(text);
  return true;
}

// Rows of fields (codes 42-44): per selected card its cells at the positions, TAB-joined, CR LF.
ServedText QueryCardFields(const card::OpenCardfileState& st, std::string_view selection, unsigned flags,
                           const std::vector<int>& positions) {
  ServedText out;
  // With no flags the selection is empty as well, and NameRangeBounds answers an empty selection
  // with all cards.
  if (flags == 0) flags = kSelectNames;
  card::CardFilePair pair;
  if (!card::OpenCardFilePair(st, pair)) return out;
  const CardStretch s = StretchOf(st, selection, flags);
  std::string text;
  for (int n = s.start; n < s.end; ++n) {
    if ((flags & kSelectContained) && !ContainsNoCase(LineOf(st.index[n]), selection)) continue;
    std::string card;
    // A card that can't be read fails the whole answer: out is still not ok and the rows gathered
    // so far are dropped.
    if (!ReadServedCard(st, pair, n, card)) return out;
    std::string row;
    for (std::size_t i = 0; i < positions.size(); ++i) {
      if (i) row += '\t';
      // An unknown field adds nothing, but its TAB is already in the row, so the later columns
      // stay in line.
      if (positions[i] >= 0) row += card::GetTextLine(card, positions[i]);
    }
    row += "\r\n";
    // The row is tested before it is added, so a row is never split. The first row that doesn't
    // fit ends the answer, even if a shorter one follows.
    if (text.size() + row.size() > kMaxQueryAnswer) {
      out.cut = true;
      break;
    }
    text += row;
  }
  out.ok = true;
  out.text = std::move(text);
  return out;
}

// Rows of card texts (code 41): the card's first lines, one per field, each at most 256 bytes.
ServedText QueryCardTexts(const card::OpenCardfileState& st, std::string_view selection, unsigned flags) {
  ServedText out;
  // Unlike QueryCardFields, no flags here means a failed answer, not all cards.
  if (!(flags & (kSelectNumbers | kSelectNames | kSelectContained))) return out;
  card::CardFilePair pair;
  if (!card::OpenCardFilePair(st, pair)) return out;
  const CardStretch s = StretchOf(st, selection, flags);
  std::string text;
  for (int n = s.start; n < s.end; ++n) {
    if ((flags & kSelectContained) && !ContainsNoCase(LineOf(st.index[n]), selection)) continue;
    std::string card;
    if (!ReadServedCard(st, pair, n, card)) return out;
    std::string row;
    for (int i = 0; i < st.fieldCount; ++i) {
      if (i) row += '\t';
      row += card::GetTextLine(card, i).substr(0, 256);
    }
    row += "\r\n";
    // The terminator is counted in because it is added after the loop and must fit within the
    // limit too.
    if (text.size() + row.size() + ListTerminator().size() > kMaxQueryAnswer) {
      out.cut = true;
      break;
    }
    text += row;
  }
  // The last row's line break gives way to the terminator.
  while (!text.empty() && (ListSeparator().find(text.back()) != std::string::npos ||
                           ListTerminator().find(text.back()) != std::string::npos))
    text.pop_back();
  out.ok = true;
  out.text = text + ListTerminator();
  return out;
}

ServedText Answer(std::string text) { return {true, std::move(text), false}; }

}  // namespace

// Code 0 is the one sign of failure, so callers test code before they use the other members.
CardQuery ParseCardQuery(std::string_view text) {
  CardQuery q;
  std::string_view rest;
  const int code = KeywordCode(FirstWord(text, &rest));
  if (!code) return q;
  bool ok = true;
  switch (code) {
    case kQueryWatch:
    case kQueryRange:
    case kQueryTexts: ok = ParseSelectionClause(rest, q); break;
    case kQueryNames: ok = ParseNameSelection(rest, q); break;
    case kQueryNumbers: ok = ParseNumberRange(rest, q); break;
    case kQueryFields: ok = ParseFieldQuery(rest, q); break;
    default: ok = TrimBlanks(rest).empty(); break;  // the keywords without an argument take none
  }
  // A fresh query is returned because a parser may have filled part of q before it failed.
  if (!ok) return CardQuery{};
  q.code = code;
  return q;
}

// Loops over the index take their bound from here, so a state without cards is never indexed.
int ServedCardCount(const card::OpenCardfileState& st) { return st.hasCards ? st.CardCount() : 0; }

// Finds the stretch by walking from the front, which works only while the index is ordered by the
// same comparison and direction. Names without a TAB select all cards.
CardStretch NameRangeBounds(const card::OpenCardfileState& st, std::string_view names) {
  const int count = ServedCardCount(st);
  const std::size_t tab = names.find('\t');
  if (names.empty() || tab == std::string_view::npos) return {0, count};
  std::string_view lower = names.substr(0, tab), higher = names.substr(tab + 1);
  const std::uint8_t dir = st.sortDirection;
  // The ends are put in the index's own order, so a range given backwards, or a descending index,
  // still yields the same cards.
  if (card::CompareCardNames(lower, higher, dir) > 0) std::swap(lower, higher);
  int start = 0;
  while (start < count && card::CompareCardNames(LineOf(st.index[start]), lower, dir) < 0) ++start;
  // The upper end is compared as a prefix: with "Adams", TAB, "Ba" in ascending order, a card
  // "Baker" is still inside. The scan starts at start, so end can't fall before it.
  int end = start;
  while (end < count &&
         card::CompareCardNamePrefix(LineOf(st.index[end]), higher, static_cast<int>(higher.size()), dir) <= 0)
    ++end;
  return {start, end};
}

// Turns card numbers from 1, both ends included, into a half-open stretch from 0. With 5 cards,
// "3", TAB, "7" gives start 2 and end 5, which is cards 3 to 5. Anything malformed gives an empty
// stretch at the end.
CardStretch NumberRangeBounds(const card::OpenCardfileState& st, std::string_view numbers) {
  const int count = ServedCardCount(st);
  const std::size_t tab = numbers.find('\t');
  if (tab == std::string_view::npos) return {count, count};
  const auto a = ParseCardNumber(numbers.substr(0, tab)), b = ParseCardNumber(numbers.substr(tab + 1));
  if (!a || !b) return {count, count};
  // 32-bit numbers, limited to the card count: never wrapped onto other cards.
  const std::int64_t lo = std::min(*a, *b), hi = std::max(*a, *b);
  const std::int64_t start = std::clamp<std::int64_t>(lo - 1, 0, count);
  // The lower bound is start, so a range beyond the last card comes out empty: "8" to "9" of 5
  // cards gives 5 and 5.
  const std::int64_t end = std::clamp<std::int64_t>(hi, start, count);
  return {static_cast<int>(start), static_cast<int>(end)};
}

// Tests one card by the rules of the range functions without reading the index. The line is passed
// in, so the answer doesn't depend on the card still being there.
bool SelectionHoldsCard(const card::OpenCardfileState& st, int card, std::string_view line, std::string_view selection,
                        unsigned flags) {
  if (flags & kSelectNames) {
    const std::size_t tab = selection.find('\t');
    if (selection.empty() || tab == std::string_view::npos) return true;
    std::string_view lower = selection.substr(0, tab), higher = selection.substr(tab + 1);
    if (card::CompareCardNames(lower, higher, st.sortDirection) > 0) std::swap(lower, higher);
    return card::CompareCardNames(line, lower, st.sortDirection) >= 0 &&
           card::CompareCardNamePrefix(line, higher, static_cast<int>(higher.size()), st.sortDirection) <= 0;
  }
  if (flags & kSelectNumbers) {
    // The card may have just been removed: the range is tested on its number alone.
    const std::size_t tab = selection.find('\t');
    if (tab == std::string_view::npos) return false;
    const auto a = ParseCardNumber(selection.substr(0, tab)), b = ParseCardNumber(selection.substr(tab + 1));
    if (!a || !b) return false;
    // Widened before adding 1, so the largest int can't overflow.
    const std::int64_t number = static_cast<std::int64_t>(card) + 1;
    return number >= std::min(*a, *b) && number <= std::max(*a, *b);
  }
  if (flags & kSelectContained) return ContainsNoCase(line, selection);
  return false;
}

ServedText RunCardQueryOn(const card::OpenCardfileState& st, const CardQuery& q) {
  const std::string& term = ListTerminator();
  const int count = ServedCardCount(st);
  switch (q.code) {
    case kQueryFieldNames: {
      std::string names = FieldNamesOf(st), out;
      // Each CR LF between names becomes one TAB, and a last TAB is dropped, so "Name", CR LF,
      // "Phone", CR LF is served as "Name", TAB, "Phone".
      for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == '\r' && i + 1 < names.size() && names[i + 1] == '\n') {
          out += '\t';
          ++i;
        } else {
          out += names[i];
        }
      }
      if (!out.empty() && out.back() == '\t') out.pop_back();
      return Answer(out + term);
    }
    case kQueryCardfilePath: return Answer(st.path);
    case kQueryCardfileList: {
      std::string out;
      for (const card::CardfileSetRecord& r : card::TheCardfileSet().records) out += r.path + ListSeparator();
      return Answer(out);
    }
    case kQueryCardCount: return Answer(std::to_string(count) + term);
    case kQueryMarkedCount: {
      int marked = 0;
      for (int n = 0; n < count; ++n) marked += (st.index[n].flags & card::kEntryMarked) ? 1 : 0;
      return Answer(std::to_string(marked) + term);
    }
    case kQueryCurrentCard: return Answer(std::string(LineOf(st.currentEntry)) + term);
    case kQueryCurrentPosition: return Answer(std::to_string(st.currentCard) + term);
    case kQueryWatch: return Answer("");
    case kQueryRange: {
      int first = 2, last = std::max(count, 2);
      // A stretch from 0 becomes numbers from 1 with both ends included: start 2 and end 5 give 3
      // and 5. For an empty stretch last is raised to first, so the pair never runs backwards.
      if (q.flags & kSelectNames) {
        const CardStretch s = NameRangeBounds(st, q.argument);
        first = s.start + 1;
        last = std::max(s.end, first);
      }
      return Answer(std::to_string(first) + ListSeparator() + std::to_string(last) + term);
    }
    case kQueryTexts: return QueryCardTexts(st, q.argument, q.flags);
    case kQueryNames:
    case kQueryNumbers: {
      // These queries ask for whole cards, so every field position is listed in order; a negative
      // field count is taken as none.
      std::vector<int> all(static_cast<std::size_t>(std::max(st.fieldCount, 0)));
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
      return QueryCardFields(st, q.argument, q.flags, all);
    }
    case kQueryFields:
      // Here argument is the field list and the selection is in nested, the other way round from
      // the cases above.
      return QueryCardFields(st, q.nested, q.flags, ResolveFieldList(st, q.argument));
    default: return {};
  }
}

}  // namespace exch
