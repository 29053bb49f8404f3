// A URL dropped on the card list becomes a card: the card that already has it is made current,
// otherwise a new card holds it in the first field whose name says "URL" and indexes it.
#pragma once

#include <string>
#include <string_view>

namespace card {
struct OpenCardfileState;
}

namespace exch {

// The text of a new card for the URL: one empty line per field, the URL in the first field whose
// name contains "URL" (any case), or after all the lines when none does.
std::string UrlCardText(std::string_view fieldNames, int fieldCount, std::string_view url,
                        std::string_view terminator);

// The index of the card that holds the URL: a short URL (under 48 bytes) at the start of an index
// line, else the URL as a whole token of a card's text (both without case); -1 for none.
int FindCardForUrl(const card::OpenCardfileState& st, std::string_view url);

// Stores the card being edited, then makes the URL's card current, adding it when no card has
// it (kept whole, never cut). 1 when the URL's card is current; 0 when nothing could be done
// (empty URL, the edited card not stored, a read-only or full card file, a write that failed:
// the card file is as it was).
int UrlIntoCardfile(card::OpenCardfileState& st, std::string_view url);

}  // namespace exch
