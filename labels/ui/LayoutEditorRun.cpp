/*
 * Runs the layout library's editor on a copy of the selected card layout or envelope design and
 * puts the result back into the job. RunLayoutEditor builds the blocks, adds the saved editor
 * options, lets the user edit, reads the block back and then decides between adding and changing
 * by comparing names. The job's layouts stay untouched until that decision, so leaving early drops
 * the edit. HeldBlock frees the blocks on every way out.
 */
#include "labels/ui/LayoutEditorRun.h"

#include <cstring>
#include <string>

#include "cardfile/CardStrings.h"
#include "cardfile/CardText.h"
#include "cardfile/CardfileState.h"
#include "frame/FrameState.h"
#include "labels/LayoutEditing.h"
#include "labels/SheetGeometry.h"
#include "labels/ui/LayoutBlocks.h"
#include "platform/maker/IntlSettings.h"
#include "platform/maker/ui/LayoutLibrary.h"

namespace labels {
namespace {

constexpr double kDefaultAddressWidth = 2.5, kDefaultAddressHeight = 1.75;

HINSTANCE Resources() { return frame::Frame().resources; }

// Without an entry the ordinals are simply 0, 1, 2 and so on up to 23.
std::array<std::uint8_t, 24> OrdinalsOf(const LayoutEntry* entry) {
  std::array<std::uint8_t, 24> ordinals{};
  for (std::size_t i = 0; i < ordinals.size(); ++i) ordinals[i] = entry ? entry->ordinals[i] : static_cast<std::uint8_t>(i);
  return ordinals;
}

// Holds a built block and releases it when it goes.
struct HeldBlock {
  explicit HeldBlock(HGLOBAL h) : block(h) {}
  ~HeldBlock() {
    if (block) ReleaseLayout(block);
  }
  // Not copyable, since two holders of one handle would release the same block twice.
  HeldBlock(const HeldBlock&) = delete;
  HeldBlock& operator=(const HeldBlock&) = delete;
  HGLOBAL block;
};

// The length reported by the list leaves out the ending zero, hence the extra byte. An error is
// negative and gives an empty text, as does an empty item.
std::string ListText(HWND list, int item) {
  const auto length = static_cast<int>(SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0));
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// Both options are on (1) until a setting has been written.
void PutOptions(HGLOBAL block) {
  if (auto* b = static_cast<maker::LayoutBlock*>(GlobalLock(block))) {
    b->editorOption1 = IntlReadIntSetting(Resources(), kLabelSettingsSection, kEditorSnapKey, 1);
    b->editorOption2 = IntlReadIntSetting(Resources(), kLabelSettingsSection, kEditorRulersKey, 1);
    GlobalUnlock(block);
  }
}

void SaveOptions(HGLOBAL block) {
  if (auto* b = static_cast<const maker::LayoutBlock*>(GlobalLock(block))) {
    IntlWriteIntSetting(Resources(), kLabelSettingsSection, kEditorSnapKey, b->editorOption1);
    IntlWriteIntSetting(Resources(), kLabelSettingsSection, kEditorRulersKey, b->editorOption2);
    GlobalUnlock(block);
  }
}

}  // namespace

SizeInches CardLayoutSize(const LabelJob& job) {
  if (job.mode != kLabelModeEnvelopes) return ComputeLabelSize(job.current, job.metrics);
  return AddresseeBoxSize(job);
}

// Takes the first field list element of the design as the box and turns layout units into inches:
// a box kLayoutResolution units wide is 1 inch.
SizeInches AddresseeBoxSize(const LabelJob& job) {
  double width = 0, height = 0;
  for (const LayoutElement& e : SelectedEnvelopeDesign(job, width, height))
    if (e.kind == kKindFieldList)
      return SizeInches{static_cast<double>(e.right - e.left) / kLayoutResolution,
                        static_cast<double>(e.bottom - e.top) / kLayoutResolution};
  return SizeInches{kDefaultAddressWidth, kDefaultAddressHeight};
}

int RunLayoutEditor(HWND dialog, LabelJob& job, bool envelopeDesign) {
  const std::vector<std::string> fieldNames = CardFieldNames();
  const std::string defaultName = card::CardString(8106);
  CardLayouts& l = job.cardLayouts;
  // Null when the selection lies past the layouts in use, as with an empty file; the block then
  // gets the default name and ordinals.
  const LayoutEntry* cardEntry = l.selected < l.count ? &l.entries[l.selected] : nullptr;
  const SizeInches size = CardLayoutSize(job);
  // Built for envelope designs too, because the editor takes the card layout as a separate
  // argument beside the block being edited.
  HeldBlock cardBlock(BuildLayoutBlock(cardEntry ? cardEntry->Name() : defaultName, size.width, size.height, 1,
                                       SelectedCardLayout(job), OrdinalsOf(cardEntry), fieldNames));
  if (!cardBlock.block) return 0;
  HGLOBAL edited = cardBlock.block;
  HeldBlock designBlock(nullptr);
  if (envelopeDesign) {
    EnvelopeLayoutFile& f = job.envelopes;
    const int at = f.selected < f.DesignsInUse() ? f.selected : 0;
    double width = 0, height = 0;
    const std::vector<LayoutElement> design = SelectedEnvelopeDesign(job, width, height);
    // Handed to a holder that already exists, so the returns below release it together with the
    // card block.
    designBlock.block = BuildLayoutBlock(f.count == 0 ? defaultName : f.entries[static_cast<std::size_t>(at)].Name(),
                                         width, height, 0, design, OrdinalsOf(&f.entries[static_cast<std::size_t>(at)]), {});
    if (!designBlock.block) return 0;
    edited = designBlock.block;
  }
  PutOptions(edited);
  const int listId = envelopeDesign ? kFormatList : kLayoutList;
  HWND list = GetDlgItem(dialog, listId);
  // Zero ends the run with neither the layouts nor the editor options saved.
  if (!maker::PlateEditLayout(dialog, list, edited, cardBlock.block)) return 0;
  EditedLayout layout;
  if (!ReadLayoutBlock(edited, layout)) return 0;
  // A new name (or no layout chosen) adds a layout; the same name changes the chosen one.
  const auto item = static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0));
  const auto items = static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0));
  // Compared without case against the list's current item: with "Home" chosen, "HOME" changes that
  // layout, while "Home 2" adds one.
  const bool added = item < 0 || (!envelopeDesign && l.count == 0) || card::CompareNoCase(ListText(list, item), layout.name) != 0;
  // Counts the items already listed: a 63rd design or a 14th card layout is still accepted, the
  // next one refused. Changing an existing layout is not limited.
  if (added && items > (envelopeDesign ? 62 : 13)) {
    LabelMessageBoxOwned(dialog, envelopeDesign ? kTooManyDesigns : kTooManyCardLayouts, MB_OK);
    return 0;
  }
  bool stored = false;
  if (envelopeDesign) {
    // The store call takes no index, so the list's current item has to become the selection first.
    if (!added && item < job.envelopes.DesignsInUse()) job.envelopes.selected = static_cast<std::uint8_t>(item);
    stored = added ? AddEnvelopeDesign(job.envelopes, layout) : StoreEnvelopeDesign(job.envelopes, layout);
  } else {
    if (!added && item < l.count) l.selected = static_cast<std::uint8_t>(item);
    stored = added ? AddCardLayout(l, layout) : StoreCardLayoutElements(l, layout);
  }
  // Read from the block while it is still held, and done whether or not the layout could be
  // stored.
  SaveOptions(edited);
  return stored ? 1 : 0;
}

}  // namespace labels
