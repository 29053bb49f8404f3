// Layouts built into the blocks that the layout library draws and edits: the layout's name,
// size, elements (with their fonts made) and ordinals, and the card file's field names.
#pragma once

#include <string>
#include <vector>

#include "labels/LayoutRecords.h"
#include "platform/maker/ui/LayoutLibrary.h"

namespace labels {

// kind 0 envelope design, 1 card layout. `fieldNames` one per card field, cut to 20
// characters and at the first ':'. Null when memory runs out.
HGLOBAL BuildLayoutBlock(const std::string& name, double width, double height, int kind,
                         const std::vector<LayoutElement>& elements, const std::array<std::uint8_t, 24>& ordinals,
                         const std::vector<std::string>& fieldNames);
// Deletes the element fonts and frees the block and its arrays.
void ReleaseLayout(HGLOBAL block);
// The edited block back as a layout (name, size, elements, ordinals).
struct EditedLayout;
bool ReadLayoutBlock(HGLOBAL block, EditedLayout& out);

}  // namespace labels
