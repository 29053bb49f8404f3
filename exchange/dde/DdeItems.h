// Topics and items of the card server: which items each topic offers, the item type of an item
// name, and the text each item yields (card lists, queries, the system topic's texts).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "exchange/dde/CardQuery.h"

namespace exch {

// Topic numbers 0 (none) to 4 (an empty name).
enum DdeTopic : int { kTopicNone, kTopicSystem, kTopicCurrent, kTopicPath, kTopicEmpty };

// Peer texts past these sizes are refused, never cut (a cut path names another file).
inline constexpr std::size_t kMaxTopicBytes{119};
inline constexpr std::size_t kMaxItemBytes = 199;
inline constexpr std::size_t kMaxListBytes = 24576;

// The card file a peer names: an absolute path or a name in the data folder, a regular file
// with a card file extension whose header is a card file's. The resolved path, or nothing.
std::optional<std::string> CheckPeerCardfilePath(std::string_view name);

int MatchDdeTopic(std::string_view name);
// Item type of an item on a topic: 0-3, 10-16, 20-24; a negative or other value names no item.
// On topics 2 and 3 the item's argument goes to `argument`.
int DdeItemTypeOfTopic(std::string_view topic, std::string_view item, std::string* argument);
bool IsAdvisableItem(int type);
// Whether building the item's text commits the current card or switches card files.
bool ItemTouchesCardBook(int type);

// An answer to a peer: a text, or the message id of the refusal (0: simply no such text).
struct DdeReply {
  bool ok = false;
  std::string text;
  bool cut = false;
  unsigned refusal = 0;
};

// The text of an item for a request: commits the current card and makes the topic's card file
// current where the item needs it.
DdeReply BuildDdeItemData(std::string_view topic, std::string_view item);
// The text of an item on the given open card file, without switching (the advise loop).
DdeReply BuildItemTextOn(const card::OpenCardfileState& st, int type, std::string_view argument);

// 1 current already or switched within the set, 2 opened into the set, 0 not made current.
int SwitchToDdeCardfile(const std::string& path);
// The card file a topic names ("" for the system topic or an unknown one).
std::string TopicCardfilePath(std::string_view topic);

// Card lists: flags 1 by number, 2 by name, 8 marked cards only.
inline constexpr unsigned kListByNumber = 1;
inline constexpr unsigned kListByName = 2;
inline constexpr unsigned kListMarkedOnly = 8;
ServedText ListCardsFrom(const card::OpenCardfileState& st, std::string_view argument, unsigned flags);
bool IsAllCardsWord(std::string_view argument);
// The list flags of item types 10-13 and 20-23.
unsigned ListFlagsOfType(int type);

}  // namespace exch
