/*
 * Decides whether a change notice matters to a link, sending the item type to one of two tests:
 * card lists or queries. Both compare the notice's `what` bits with what the link shows and, where
 * the answer depends on particular cards, check that the changed card is among them.
 */
#include "exchange/dde/LinkFilter.h"

#include <string>

#include "cardfile/CardIndex.h"
#include "exchange/dde/CardQuery.h"
#include "exchange/dde/DdeItems.h"
#include "exchange/dde/DdeText.h"

namespace exch {

namespace {

bool CardListLinkConcerns(std::string_view argument, const card::CardChangeNotice& notice, unsigned flags) {
  if (!(notice.what & (kChangeStored | kChangeAdded | kChangeRemoved))) return false;
  if ((flags & kListMarkedOnly) && !(notice.entry.flags & card::kEntryMarked)) return false;
  // Tested first, since the word would otherwise be searched for as a name or fail as a number.
  if (IsAllCardsWord(argument)) return true;
  if (flags & kListByName) {
    std::string name(TrimBlanks(argument));
    // "{Smith}" is searched for as "Smith"; "{}" leaves an empty name, which is found in every
    // index line.
    StripEnds(name, '{', '}');
    return ContainsNoCase(card::IndexLineOf(notice.entry), name);
  }
  if (flags & kListByNumber) {
    const auto n = ParseCardNumber(TrimBlanks(argument));
    // Argument "3" matches notice.card 2. The sum is made in 64 bits so that adding 1 cannot
    // overflow.
    return n && static_cast<std::int64_t>(*n) == static_cast<std::int64_t>(notice.card) + 1;
  }
  return false;
}

bool QueryLinkConcerns(const card::OpenCardfileState& st, std::string_view argument, const card::CardChangeNotice& notice) {
  const CardQuery q = ParseCardQuery(argument);
  const bool cardChange = notice.what & (kChangeStored | kChangeAdded | kChangeRemoved);
  const std::string_view line = card::IndexLineOf(notice.entry);
  switch (q.code) {
    case kQueryFieldNames: return notice.what & kChangeFieldNames;
    case kQueryModified: return notice.what & 2;
    case kQueryCardCount: return notice.what & (kChangeAdded | kChangeRemoved);
    case kQueryMarkedCount: return notice.what & 4;
    case kQueryWatch:
    case kQueryNames:
    case kQueryNumbers: return cardChange && SelectionHoldsCard(st, notice.card, line, q.argument, q.flags);
    case kQueryFields:
      // The card selection of this query is in `nested`, not `argument`; without flags no card
      // change concerns it.
      return cardChange && q.flags && SelectionHoldsCard(st, notice.card, line, q.nested, q.flags);
    default: return false;
  }
}

}  // namespace

bool LinkConcernsNotice(const card::OpenCardfileState& st, int type, std::string_view argument,
                        const card::CardChangeNotice& notice) {
  if ((type >= 10 && type <= 13) || (type >= 20 && type <= 23)) return CardListLinkConcerns(argument, notice, ListFlagsOfType(type));
  if (type == 14 || type == 24) return QueryLinkConcerns(st, argument, notice);
  return false;
}

}  // namespace exch
