/*
 * Loads a card file's layouts and writes them back only when they changed. Loading leaves an
 * encoded copy in the state, and storing encodes the current layouts the same way and compares the
 * two, so the same state must be passed to both calls.
 */
#include "labels/CardLayoutStore.h"

#include <cstring>

#include "cardfile/WorkingFile.h"

namespace labels {
namespace {

void Snapshot(const CardLayouts& layouts, CardLayoutsState& state) {
  state.loadedPart.assign(offsets::kCardPartBytes, '\0');
  EncodeCardLayoutPart(layouts, reinterpret_cast<std::uint8_t*>(state.loadedPart.data()));
  state.loadedItem = EncodeCardLayoutItem(layouts);
}

}  // namespace

int LoadCardLayouts(const card::OpenCardfileState& st, std::string_view defaultName, CardLayouts& out,
                    CardLayoutsState& state) {
  state = CardLayoutsState{};
  CardLayouts layouts;
  std::vector<std::uint8_t> item;
  const bool absent = (st.layout.flags & card::kBlockAbsent) != 0;
  // On this failure the state is already reset, but out keeps its former content.
  if (!absent && !card::ReadCardLayoutItem(st, nullptr, st.layout, item)) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(item.data()), item.size());
  if (absent) {
    MakeDefaultCardLayouts(layouts, defaultName);
  } else if (DecodeCardLayouts(st.layout.layouts, bytes, layouts) != kLayoutOk) {
    state.damaged = true;
    // Decoding may have filled part of the layouts, so they are cleared before the defaults go in.
    layouts = CardLayouts{};
    MakeDefaultCardLayouts(layouts, defaultName);
  } else if (layouts.count == 0) {
    MakeDefaultCardLayouts(layouts, defaultName);
  }
  // Taken after any defaults are set, so defaults nobody edited compare equal and are not written.
  Snapshot(layouts, state);
  out = std::move(layouts);
  return 1;
}

int StoreCardLayouts(card::OpenCardfileState& st, const CardLayouts& layouts, CardLayoutsState& state) {
  if (st.readOnly) return 1;
  CardLayoutsState now;
  Snapshot(layouts, now);
  if (now.loadedPart == state.loadedPart && now.loadedItem == state.loadedItem) return 1;
  card::CardLayoutBlock block = st.layout;
  std::memcpy(block.layouts, now.loadedPart.data(), offsets::kCardPartBytes);
  const std::vector<std::uint8_t> item(now.loadedItem.begin(), now.loadedItem.end());
  if (!card::AppendCardLayoutItem(st, nullptr, block, item)) return 0;
  // The block in memory and the snapshot change only after the append succeeded; after a failure
  // the next call still sees a difference and tries again. The new state also clears the damaged
  // mark.
  st.layout = block;
  state = std::move(now);
  return 1;
}

}  // namespace labels
