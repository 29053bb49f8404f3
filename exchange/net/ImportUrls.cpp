/*
 * Fetches a URL and passes the content to the vCard or vCalendar text import, whose return value
 * becomes the result. When the fetch fails, nothing is imported: the reason is shown through the
 * window concerned, copied to `outcome` if given, and 1 is returned.
 */
#include "exchange/net/ImportUrls.h"

#include <cstdio>

#include "exchange/CalendarWindowServices.h"
#include "exchange/CardBookServices.h"
#include "exchange/ExchangeStrings.h"

namespace exch {
namespace {

std::string FetchFailedText(std::string_view url, const std::string& reason) {
  std::string format = ExchangeString(kMsgFetchFailed);
  if (format.empty()) format = "Nothing could be fetched from %s: %s";
  // Cut to 200 bytes so that a long address leaves room in the 600-byte buffer for the reason.
  const std::string shown(url.substr(0, 200));
  char buf[600];
  std::snprintf(buf, sizeof buf, format.c_str(), shown.c_str(), reason.c_str());
  return buf;
}

}  // namespace

int ImportVCardUrl(card::OpenCardfileState& st, std::string_view url, const FetchOptions& options, ImportOutcome* outcome) {
  FetchResult fetched = FetchUrlContent(url, options);
  if (!fetched.ok) {
    const std::string text = FetchFailedText(url, fetched.error);
    CardBook().showMessage(text);
    // `outcome` may be null. It is reset first so that nothing from an earlier import stays beside
    // the message.
    if (outcome) {
      *outcome = ImportOutcome{};
      outcome->message = text;
    }
    return 1;
  }
  return ImportVCardText(st, fetched.content, true, outcome);
}

int ImportVCalendarUrl(std::string_view url, const FetchOptions& options, ImportOutcome* outcome) {
  FetchResult fetched = FetchUrlContent(url, options);
  if (!fetched.ok) {
    const std::string text = FetchFailedText(url, fetched.error);
    CalendarWindow().showMessage(text);
    if (outcome) {
      *outcome = ImportOutcome{};
      outcome->message = text;
    }
    return 1;
  }
  return ImportVCalendarText(fetched.content, outcome);
}

}  // namespace exch
