// The card file's own layouts: read from its CardLayoutBlock and layout item, and stored
// back as a new layout item only when their bytes changed. A damaged layout part reads as the
// default layouts and stays on disk as it is until the user edits a layout.
#pragma once

#include <string>

#include "cardfile/CardfileState.h"
#include "labels/LayoutRecords.h"

namespace labels {

struct CardLayoutsState {
  bool damaged = false;       // the stored part or item was unsound; the defaults stand in
  std::string loadedPart;     // the layout part and item as they were read (or defaulted)
  std::string loadedItem;
};

// 1 with `out` set (the defaults for no layouts or a damaged part), 0 when the item cannot be
// read at all.
int LoadCardLayouts(const card::OpenCardfileState& st, std::string_view defaultName, CardLayouts& out,
                    CardLayoutsState& state);
// Appends the layouts as a new layout item when they differ from what was read; 1 when
// stored or unchanged. A read-only card file is never written.
int StoreCardLayouts(card::OpenCardfileState& st, const CardLayouts& layouts, CardLayoutsState& state);

}  // namespace labels
