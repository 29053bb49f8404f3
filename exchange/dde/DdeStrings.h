// Resource string ids of the card server and its texts.
#pragma once

#include <string>

namespace exch {

enum DdeStringId : unsigned {
  kStrAppName = 32,
  kStrAllCards = 451,
  kStrDatePlaceholder = 940,
  kStrTimePlaceholder = 941,
  kStrListTerminator = 1328,
  kStrListSeparator = 1329,
  kStrSystemName = 5002,
  kStrCardfileName = 5003,
  kStrCardfileExtension = 5004,
  kStrItemSysItems = 5011,      // 5011-5014: the system topic's items
  kStrItemCardsByName = 5021,   // 5021-5027: the card file topics' items
  kStrPokeItem = 5041,
  kStrCmdOpen = 5051,           // 5051, 5053-5059: execute commands
  kStrServerClass = 5200,
  kStrFormats = 5201,
  kStrSelectKeyword = 5450,
  kStrFirstQueryKeyword = 5500, // 5500-5513: query keywords, codes 31-44
  kMsgLinkTwice = 5601,
  kMsgTooManyLinks = 5602,
  kMsgTooManyConversations = 5603,
  kMsgServerBusy = 5604,
  kMsgRequestRefused = 5605,
  kMsgCardfileRefused = 5606,
  kMsgCommandNotServed = 5607,
  kMsgAnswerCut = 5608,
  kMsgCardsNotMerged = 5609,
};

// The text of a string id, read once ("" without the resource library).
const std::string& DdeString(unsigned id);
// Separator and terminator of served lists (a tab and CR LF when the library is missing).
const std::string& ListSeparator();
const std::string& ListTerminator();

}  // namespace exch
