// Dated entries in a card's note: "[Keyword]: date, text", newest first. A new entry goes
// before the first entry whose date is earlier than its own; the note never passes its limit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "cardfile/CardfileState.h"

namespace card {

inline constexpr int kMaxMergedNoteBytes = 24573;

// 1 when the text is one of the two merge keywords (resource strings 259, 260), without case.
int IsMergeKeyword(std::string_view text);
// Reads an entry's date text; false when it is no date. The international library's reader
// unless a test sets another.
using NoteDateReader = std::function<bool(const std::string& text, std::int32_t& date)>;
void SetNoteDateReaderForTest(NoteDateReader reader);

// The "[" of the first entry header dated earlier than `date`; the note's length when none.
std::size_t FindNoteInsertPoint(std::string_view note, std::int32_t date);
// The note with the entry placed (its trailing line breaks dropped); false when too long.
bool PlaceNoteEntry(std::string& note, std::string_view entry, std::int32_t date);

// Merges an entry into card n of the open cardfile. 1 merged, 0 refused on a read-only
// cardfile (message 1635), -1 the card could not be read or written, -2 too long (message 624).
// Date 0 means now. The card being edited is not touched unless it is card n, whose entry copy
// then follows the index.
int MergeIntoCardNote(OpenCardfileState& st, std::string_view entry, int card, std::int32_t date);

}  // namespace card
