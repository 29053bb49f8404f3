// vCard rows into card texts: pairing the card file's fields with the reader's slots by name,
// the card text with its labelled lines, and the index line of a new card.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/maker/VObjectReader.h"

namespace exch {

inline constexpr int kLabelledSlots = 33;   // slot labels 1-33
inline constexpr int kPairableSlots = 32;   // 1-32 are offered for pairing
// The card text an import writes stays below the card file's limit with room for the line
// breaks the card editor adds; further labelled lines go into the card's note.
inline constexpr std::size_t kMaxImportedCardText = 4787;
inline constexpr std::size_t kMaxImportedNote = 24573;

// Labels of slots 1-33 (index 0 is slot 1).
using SlotLabels = std::array<std::string, kLabelledSlots>;
SlotLabels VCardSlotLabels();
// The labels of slots 1-32, one a line (CR LF), for the field-matching dialog.
std::string VCardFieldLabels(const SlotLabels& labels);

// For each card field (names one a line, a name may carry a ":" suffix) the slot whose label
// equals it on the length of the shorter of the two (without case), each slot taken once; -1.
std::vector<int> MapVCardFieldsByName(std::string_view fieldNames, int fieldCount, const SlotLabels& labels);

struct VCardCardText {
  std::string text;   // one line per field, then labelled lines
  std::string note;   // labelled lines that did not fit the card text
};
VCardCardText BuildVCardCardText(const vobj::VObjectRow& row, const std::vector<int>& fieldMap, int fieldCount,
                                 const SlotLabels& labels, const std::string& terminator = "\r\n");
// The same written over `text` and `note`, whose room serves card after card.
void BuildVCardCardText(const vobj::VObjectRow& row, const std::vector<int>& fieldMap, int fieldCount,
                        const SlotLabels& labels, const std::string& terminator, std::string& text, std::string& note);

// The index line of a new card: the index fields' values joined with ", ", else the FN, else
// the card text's first line; at most 47 bytes, never a character cut in two.
std::string VCardIndexLine(const vobj::VObjectRow& row, const std::vector<int>& fieldMap,
                           const std::vector<int>& indexFields, std::string_view cardText);
// The same written over `line`.
void VCardIndexLine(const vobj::VObjectRow& row, const std::vector<int>& fieldMap, const std::vector<int>& indexFields,
                    std::string_view cardText, std::string& line);

// Cuts text to at most `max` bytes at a character boundary of the active code page.
std::string CutAtCharacter(std::string_view text, std::size_t max);

}  // namespace exch
