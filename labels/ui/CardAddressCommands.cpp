/*
 * Builds the current card's address from the card file's address layout, copies it to the
 * clipboard and lets the user edit that layout. Each command loads the layouts afresh from the
 * open card file, so no layout is held between calls. Editing goes through a global memory block:
 * the layout is packed into it, the envelope command works on it, and the result is read back and
 * stored.
 */
#include "labels/ui/CardAddressCommands.h"

#include <cstring>

#include "cardfile/CardStrings.h"
#include "cardfile/WorkingFile.h"
#include "frame/FrameState.h"
#include "frame/MessageBoxes.h"
#include "labels/AddressText.h"
#include "labels/CardLayoutStore.h"
#include "labels/LabelMerge.h"
#include "labels/LayoutEditing.h"
#include "labels/ui/LabelServices.h"
#include "labels/ui/LabelsDialog.h"
#include "labels/ui/LayoutBlocks.h"
#include "labels/ui/LayoutEditorRun.h"
#include "platform/maker/ui/LayoutLibrary.h"
#include "platform/sys/ResourceIds.h"

namespace labels {
namespace {

constexpr int kAddressEntry = 15;

bool ReadLayouts(CardLayouts& layouts) {
  CardLayoutsState state;
  return LoadCardLayouts(card::OpenCardfile(), card::CardString(8106), layouts, state) == 1;
}

}  // namespace

int EnvelopeLayoutElementCount() {
  CardLayouts layouts;
  if (!ReadLayouts(layouts)) return 0;
  return layouts.entries[kAddressEntry].count;
}

std::string CurrentCardAddress() {
  CardLayouts layouts;
  if (!ReadLayouts(layouts) || layouts.entries[kAddressEntry].count == 0 || layouts.elements.empty()) return {};
  const card::OpenCardfileState& st = card::OpenCardfile();
  std::string text;
  const int n = st.currentCard;
  if (n >= 0 && n < st.CardCount()) {
    const card::CardIndexEntry& entry = st.index[static_cast<std::size_t>(n)];
    // A card with neither text nor note is not read from the file; its address is built from empty
    // fields, as it is when there is no current card.
    if (entry.textLength != 0 || entry.noteLength != 0) {
      card::CardBody body;
      if (!card::ReadCardRecord(st, entry, body)) {
        frame::ShowWarningFromTable(RID_STRING(193));
        return {};
      }
      text = std::move(body.text);
    }
  }
  return BuildAddressText(layouts.elements.front(), SplitCardFields(text, st.fieldCount));
}

int CopyCardAddress() {
  const std::string address = CurrentCardAddress();
  // The clipboard requires movable memory, and the extra byte holds the terminating zero that
  // CF_TEXT needs.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, address.size() + 1);
  if (!block) return 0;
  if (void* p = GlobalLock(block)) {
    std::memcpy(p, address.c_str(), address.size() + 1);
    GlobalUnlock(block);
  }
  if (!OpenClipboard(frame::Frame().mainWindow)) {
    GlobalFree(block);
    return 0;
  }
  EmptyClipboard();
  // From here the system owns the block, so it is freed only on the path above, where the
  // clipboard would not open.
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  return 1;
}

int EditCardEnvelopeLayout(HWND window) {
  card::OpenCardfileState& st = card::OpenCardfile();
  CardLayouts layouts;
  CardLayoutsState state;
  if (LoadCardLayouts(st, card::CardString(8106), layouts, state) != 1) return 0;
  const LayoutEntry& entry = layouts.entries[kAddressEntry];
  std::vector<LayoutElement> elements;
  // The address elements are taken from the front of the shared list, limited by both the entry's
  // count and the list's real length.
  for (int i = 0; i < entry.count && i < static_cast<int>(layouts.elements.size()); ++i)
    elements.push_back(layouts.elements[static_cast<std::size_t>(i)]);
  const SizeInches size = AddresseeBoxSize(CurrentLabelJob());
  HGLOBAL block = BuildLayoutBlock(entry.Name(), size.width, size.height, 1, elements, entry.ordinals, CardFieldNames());
  if (!block) return 0;
  int changed = maker::PlateEnvelopeCommand(window, block);
  if (changed) {
    EditedLayout edited;
    // The order matters: the layout is stored only if the block could be read back.
    changed = ReadLayoutBlock(block, edited) && StoreAddressLayout(layouts, edited) ? 1 : 0;
    // A read-only card file runs the command but keeps its layouts.
    if (changed && !st.readOnly) changed = StoreCardLayouts(st, layouts, state) == 1 ? 1 : 0;
  }
  ReleaseLayout(block);
  return changed;
}

}  // namespace labels
