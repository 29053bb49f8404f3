// The imports of vCard and vCalendar data behind a URL: fetched once, then imported as text. A
// fetch that fails shows its reason and imports nothing.
#pragma once

#include <string_view>

#include "exchange/ImportServices.h"
#include "exchange/net/FetchUrl.h"

namespace exch {

// Fetches the URL and imports what came with the field dialog; returns 1.
int ImportVCardUrl(card::OpenCardfileState& st, std::string_view url, const FetchOptions& options = {},
                   ImportOutcome* outcome = nullptr);
// Fetches the URL and imports it; nothing fetched gives 1 (after its message).
int ImportVCalendarUrl(std::string_view url, const FetchOptions& options = {}, ImportOutcome* outcome = nullptr);

}  // namespace exch
