// Putting an edited layout back into its stored records, and adding and deleting label
// formats, envelope designs and card layouts. A layout set is its entries plus one element
// array in which each layout's elements lie together from its first index.
#pragma once

#include <string_view>
#include <vector>

#include "labels/LayoutRecords.h"

namespace labels {

// An edited layout: its name, size and elements (with their ordinal bytes).
struct EditedLayout {
  std::string name;
  double width = 0, height = 0;
  std::vector<LayoutElement> elements;       // at most 24
  std::vector<std::uint8_t> ordinals;        // one per element
};

// Replaces the elements of entry `which` of `entries[0..count)` (count entries in use),
// moving the following layouts' elements and first indexes. False (nothing changed) for more
// than 24 elements or a bad index.
bool StoreLayoutElements(LayoutEntry* entries, int count, std::vector<LayoutElement>& elements, int which,
                         const EditedLayout& edited, bool keepSize = false);

// Envelope designs.
bool StoreEnvelopeDesign(EnvelopeLayoutFile& file, const EditedLayout& edited);
// Adds a copy of the selected design under the edited name, stores the edit into it, selects
// it. False with 63 designs.
bool AddEnvelopeDesign(EnvelopeLayoutFile& file, const EditedLayout& edited);
void DeleteEnvelopeDesign(EnvelopeLayoutFile& file, std::string_view defaultName);

// Card layouts (entries 0-13) and the address layout (entry 15, elements from index 0).
bool StoreCardLayoutElements(CardLayouts& layouts, const EditedLayout& edited);
bool StoreAddressLayout(CardLayouts& layouts, const EditedLayout& edited);
bool AddCardLayout(CardLayouts& layouts, const EditedLayout& edited);
void DeleteCardLayout(CardLayouts& layouts, std::string_view defaultName);

// Label formats: `current` is the working copy of the selected format.
bool AddLabelFormat(LabelFormatFile& file, const LabelFormatRecord& current);
void DeleteLabelFormat(LabelFormatFile& file, LabelFormatRecord& current, std::string_view defaultName);

}  // namespace labels
