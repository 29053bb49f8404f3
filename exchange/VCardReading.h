// The cards of a vCard text read one at a time: each VCARD block is parsed into the reader's
// current row and handed on, and its room serves the next block, so reading keeps no card
// however many the text holds. The import reads the cards once, writing each as it is read and
// reporting the damaged ones on the way; a text it does not write is read for the report alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maker/VObjectReader.h"

namespace exch {

// A card read: its row (valid until the call returns). False stops the reading.
using VCardTaker = std::function<bool(const vobj::VObjectRow& row)>;
// A block that gave no card, or a BEGIN without its END: the block's number, line and why.
using VCardSkipper = std::function<void(int number, int line, const std::string& reason)>;

// Every block of `text` (as NormalizeVObjectInput leaves it), numbered in order; any callback
// may be empty. `note` hears what was changed in a card read to keep it. `blockEnds`, where a
// count over the same text noted its blocks' ends (vobj::CountVCardBlocks), spares the search
// for them. Returns the number of cards read.
std::size_t ReadVCardCards(vobj::VObjectReader& reader, std::string_view text, const VCardTaker& take,
                           const VCardSkipper& skip, const VCardSkipper& note = {},
                           const std::vector<std::uint32_t>* blockEnds = nullptr);

}  // namespace exch
