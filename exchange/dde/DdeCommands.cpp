/*
 * Parses and carries out the commands and note texts that peers send. RunDdeExecute and RunDdePoke
 * follow the same order: check the texts, find the card file of the topic or command, stop if the
 * program is busy, commit the current card, and only then open or switch card files. Work that
 * needs the frame goes through ServerBook. A reply is either done, refused with a message number,
 * or a bare failure without one.
 */
#include "exchange/dde/DdeCommands.h"

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "exchange/dde/CardServerBook.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/dde/DdeText.h"

namespace exch {

namespace {

constexpr unsigned kCommandAddCards = 403;
constexpr unsigned kCommandPlugIn = 601;
constexpr unsigned kCommandPrintCards = 110;

DdeReply Refused(unsigned id) {
  DdeReply r;
  r.refusal = id;
  return r;
}

DdeReply Done() {
  DdeReply r;
  r.ok = true;
  return r;
}

// Blanks go before quotes, because quotes are only found at the very ends.
std::string StripOpenName(std::string_view rest) {
  std::string s(rest);
  StripEnds(s, ' ', ' ');
  StripEnds(s, '"', '"');
  return s;
}

}  // namespace

// The command word is the bracketed text up to its first comma. Code 0 means nothing was
// recognised, though the arguments may already be filled.
DdeCommand ParseDdeCommand(std::string_view text) {
  DdeCommand c;
  const std::size_t open = text.find('[');
  if (open == std::string_view::npos) return c;
  const std::size_t close = text.find(']', open + 1);
  if (close == std::string_view::npos || close - open - 1 > kMaxExecuteBytes) return c;
  const std::string_view command = text.substr(open + 1, close - open - 1);
  const std::string_view name = command.substr(0, command.find(','));
  // The commas are looked for in the whole text, not just the bracketed part. "[x,a,b]" gives
  // argOne "a,b]" and argTwo "a"; "[x,a]" gives "a]" for both.
  const std::size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    c.argOne = std::string(text.substr(comma + 1));
    const std::size_t second = text.find(',', comma + 1);
    c.argTwo = second == std::string_view::npos ? c.argOne : std::string(text.substr(comma + 1, second - comma - 1));
  }
  if (EqualsNoCase(name, DdeString(kStrCmdOpen))) {
    c.code = kCommandOpenCode;
    // The open command's name stands after the closing bracket, not inside it.
    c.name = StripOpenName(text.substr(close + 1));
    return c;
  }
  // The code of these commands is the number of the string that matched, so RunDdeExecute can
  // switch on string numbers.
  for (unsigned id = 5053; id <= 5059; ++id)
    if (EqualsNoCase(name, DdeString(id))) {
      c.code = static_cast<int>(id);
      return c;
    }
  return c;
}

DdeReply RunDdeExecute(std::string_view topic, std::string_view text) {
  if (!IsCleanText(topic, kMaxTopicBytes) || !IsCleanText(text, kMaxExecuteBytes)) return Refused(kMsgRequestRefused);
  const std::string topicPath = TopicCardfilePath(topic);
  // The path may be empty for the current topic when no card file is open; commands that bring
  // their own file still work then.
  if (topicPath.empty() && MatchDdeTopic(topic) != kTopicCurrent) return {};
  const DdeCommand c = ParseDdeCommand(text);
  CardServerBook& book = ServerBook();
  card::OpenCardfileState& st = card::OpenCardfile();
  card::CardfileSet& set = card::TheCardfileSet();
  switch (c.code) {
    case kCommandOpenCode:
    case 5059: {
      // Both name a card file of their own: checked as any path a peer sends.
      if (book.isBusy()) return Refused(kMsgServerBusy);
      std::string name = c.name;
      if (c.code == 5059) {
        // Without a second comma the field runs to the end of the text: its closing bracket is no part of the name.
        name = c.argTwo;
        if (c.argTwo == c.argOne && !name.empty() && name.back() == ']') name.pop_back();
        name = StripOpenName(name);
      }
      // The path is checked before the commit and before the view is shown, so a refused name
      // changes nothing.
      const auto path = CheckPeerCardfilePath(name);
      if (!path) return Refused(kMsgCardfileRefused);
      // Must come before the opening, which replaces the state the current card belongs to.
      card::CommitCurrentCard();
      if (c.code == 5059) book.showCardView();
      if (!card::OpenCardfileInSet(set, st, *path, false)) return {};
      // Posted only once the opening has worked, so nothing is printed from the card file that was
      // open before.
      if (c.code == 5059) book.postCommand(kCommandPrintCards);
      return Done();
    }
    case 5056:
    case 5058: {
      if (book.isBusy()) return Refused(kMsgServerBusy);
      // These commands work on the topic's own card file, so the current topic fails here when
      // none is open.
      if (topicPath.empty()) return {};
      book.showCardView();
      card::CommitCurrentCard();
      if (!card::OpenCardfileInSet(set, st, topicPath, false)) return {};
      book.postCommand(c.code == 5056 ? kCommandAddCards : kCommandPlugIn);
      return Done();
    }
    case 5053: case 5054: case 5055: case 5057:
      // Nothing in the program carries these out: refused, and the search text stays.
      return Refused(kMsgCommandNotServed);
    default: return {};
  }
}

std::string PokedNoteEntry(std::string_view text, std::int32_t now) {
  std::string s(text);
  StripEnds(s, '"', '"');
  // A closing quote among the last three characters ends the text.
  for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back)
    if (s[s.size() - back] == '"') {
      // The quote and what follows it go: a text ending in back, a quote, CR and LF finds the
      // quote at the third character from the end and keeps "back".
      s.resize(s.size() - back);
      break;
    }
  CardServerBook& book = ServerBook();
  // Replaces the first match only, in any letter case. The placeholder is cut to limit bytes
  // before the search, and an empty one is skipped, since it marks no place in the text.
  auto fill = [&](unsigned id, std::size_t limit, const std::string& value) {
    const std::string key = DdeString(id).substr(0, limit);
    if (key.empty()) return;
    const std::size_t at = FindNoCase(s, key);
    if (at != std::string::npos) s.replace(at, key.size(), value);
  };
  fill(kStrDatePlaceholder, 47, book.shortDate(now));
  fill(kStrTimePlaceholder, 14, book.timeOfDay(now));
  const std::string& term = ListTerminator();
  while (!s.empty() && term.find(s.back()) != std::string::npos) s.pop_back();
  // Terminator characters were stripped just before, so the entry ends in exactly one terminator
  // however many the peer sent.
  return s + term;
}

DdeReply RunDdePoke(std::string_view topic, std::string_view item, std::string_view text) {
  // A UTF-8 character takes at most 4 bytes, so this is a cheap upper bound; the exact count of
  // characters follows.
  if (!IsCleanText(topic, kMaxTopicBytes) || !IsCleanText(item, kMaxItemBytes) || !IsCleanText(text, kMaxPokeChars * 4))
    return Refused(kMsgRequestRefused);
  // The limit is on characters: count the UTF-8 lead bytes.
  std::size_t chars = 0;
  for (char ch : text) chars += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  if (chars > kMaxPokeChars) return Refused(kMsgRequestRefused);
  std::string_view query;
  const std::string_view word = FirstWord(item, &query);
  // What follows the poke word in the item is an ordinary query, parsed below by the same code as
  // requests.
  if (word.size() > 19 || !EqualsNoCase(word, DdeString(kStrPokeItem))) return {};
  const std::string path = TopicCardfilePath(topic);
  if (path.empty()) return {};
  CardQuery q = ParseCardQuery(query);
  if (q.code != kQueryNames && q.code != kQueryNumbers) return {};
  while (!q.argument.empty() && ListSeparator().find(q.argument.back()) != std::string::npos) q.argument.pop_back();
  CardServerBook& book = ServerBook();
  if (book.isBusy()) return Refused(kMsgServerBusy);
  card::CommitCurrentCard();
  // Either nonzero result will do: it makes no difference here whether the card file was already
  // open or has just been opened.
  if (!SwitchToDdeCardfile(path)) return {};
  card::OpenCardfileState& st = card::OpenCardfile();
  // Built once, before the loop, so all the cards get the same date and time.
  const std::string entry = PokedNoteEntry(text, card::CurrentTimeValue());
  const CardStretch s = q.flags & kSelectNumbers ? NumberRangeBounds(st, q.argument)
                        : q.flags & kSelectNames ? NameRangeBounds(st, q.argument)
                                                 : CardStretch{0, ServedCardCount(st)};
  std::string refused;
  // The count is asked for again on each turn because the merge is handed the state and may change
  // it.
  for (int n = s.start; n < s.end && n < ServedCardCount(st); ++n) {
    const std::string line(card::IndexLineOf(st.index[static_cast<std::size_t>(n)]));
    if ((q.flags & kSelectContained) && !ContainsNoCase(line, q.argument)) continue;
    // Anything but 1 puts the card's line on the refused list, and the loop goes on with the next
    // card.
    if (book.mergeIntoCardNote(st, entry, n, 0) != 1) refused += (refused.empty() ? "" : ListSeparator()) + line;
  }
  // The reply is done even if some or all cards refused; the text alone tells the peer which.
  DdeReply r = Done();
  if (!refused.empty()) r.text = DdeString(kMsgCardsNotMerged) + refused;
  return r;
}

}  // namespace exch
