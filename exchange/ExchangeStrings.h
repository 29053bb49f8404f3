// Resource string ids of the data exchange, and their loading.
#pragma once

#include <string>

#include "platform/maker/VObjectReader.h"

namespace exch {

enum ExchangeStringId : unsigned {
  kStrTerminator = 1328,
  kMsgRuleMalformed = 4643,
  kMsgRuleUnsupported = 4644,
  kStrFileTypeName = 6000,      // the card file type's description
  kStrFileTypeKey = 6001,
  kStrProgramFile = 6002,       // the program's file in the install folder
  kStrFileTypesRoot = 6003,
  kStrOpenCommandKey = 6004,
  kStrOpenExchangeKey = 6005,
  kStrPreferred = 6206,
  kStrFirstEmailLabel = 6207,   // 6207-6217: Internet, AppleLink ... MSN
  kStrFirstSlotLabel = 6225,    // 6224 + slot, slots 1-33
  kStrNoSubject = 6260,
  kStrReportHeading = 6261,
  kStrReportCard = 6262,        // "Card %d, line %d: %s"
  kStrReportEvent = 6263,       // "Event %d, line %d: %s"
  kMsgTooManyCards = 6264,
  kMsgReadOnlyCardfile = 6265,
  kStrReportStoreFailed = 6266,
  kMsgFetchFailed = 6267,
  kStrFetching = 6268,          // "Fetching %s ..."
  kIdFetchText = 6271,          // the text of the fetch's progress box (dialog 6270)
  kStrReportChangedHeading = 6272,
  kStrReportMore = 6273,        // "... and %d more."
  kStrReportCardChanged = 6274, // "Card %d, line %d: %s"
  kStrImportedCards = 6275,     // "%d cards were imported."
  kStrImportedOneCard = 6276,
  kStrImportedEvents = 6277,    // "%d events were imported into the calendar."
  kStrImportedOneEvent = 6278,
  kStrEntriesBeside = 6279,     // "%d further dates of them became entries of their own."
  kMsgCalendarDataOnCards = 6280,  // "%s holds calendar entries, not cards. Import them into the calendar?"
  kStrCalendarImportFilter = 6282,
  kMsgImportUnreadable = 6283,  // "%s cannot be read."
  kStrDroppedData = 6284,       // what kMsgCalendarDataOnCards names for a drop
  kStrProgramName = 45,        // the caption of the import's boxes
};

// The text of a string id ("" when the resource library cannot be opened).
std::string ExchangeString(unsigned id);
// The same, or `fallback` when the library gives no text.
std::string ExchangeStringOr(unsigned id, const char* fallback);
// The texts the reader writes into rows.
vobj::VObjectTexts ReaderTexts();

}  // namespace exch
