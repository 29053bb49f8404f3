/*
 * Converts a layout into the global memory blocks the layout library works on, and back.
 * BuildLayoutBlock fills a header that holds handles to three further blocks: ordinals, elements
 * with their fonts, and field names. Whoever receives the header owns the whole set and gives it
 * back through ReleaseLayout. ReadLayoutBlock copies the layout out and leaves the block with its
 * owner, so it has to run before the release.
 */
#include "labels/ui/LayoutBlocks.h"

#include <algorithm>
#include <cstring>

#include "cardfile/CardText.h"
#include "labels/LayoutEditing.h"
#include "platform/sys/Memory.h"

namespace labels {
namespace {

// Asks for at least one byte, so that an empty list still gets a lockable block and a null handle
// means failure. The zero fill also ends the strings copied in below.
HGLOBAL Zeroed(std::size_t bytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(bytes, 1)); }

}  // namespace

HGLOBAL BuildLayoutBlock(const std::string& name, double width, double height, int kind,
                         const std::vector<LayoutElement>& elements, const std::array<std::uint8_t, 24>& ordinals,
                         const std::vector<std::string>& fieldNames) {
  const int count = static_cast<int>(std::min<std::size_t>(elements.size(), offsets::kMaxElements));
  HGLOBAL header = Zeroed(sizeof(maker::LayoutBlock));
  HGLOBAL values = Zeroed(count * sizeof(std::int32_t));
  HGLOBAL built = Zeroed(count * sizeof(maker::BuiltElement));
  HGLOBAL names = Zeroed(fieldNames.size() * maker::kFieldNameBytes);
  if (!header || !values || !built || !names) {
    for (HGLOBAL h : {header, values, built, names})
      if (h) GlobalFree(h);
    return nullptr;
  }
  auto* b = static_cast<maker::LayoutBlock*>(GlobalLock(header));
  std::strncpy(b->name, name.c_str(), sizeof b->name - 1);
  b->width = width;
  b->height = height;
  b->kind = kind;
  b->count = count;
  b->ordinals = values;
  b->elements = built;
  b->fieldCount = static_cast<std::int32_t>(fieldNames.size());
  b->fieldNames = names;
  auto* v = static_cast<std::int32_t*>(GlobalLock(values));
  auto* e = static_cast<maker::BuiltElement*>(GlobalLock(built));
  for (int i = 0; i < count; ++i) {
    // Sign-extended: ordinal byte 0xFF becomes -1 here, and ReadLayoutBlock masks it back to 255.
    v[i] = static_cast<std::int8_t>(ordinals[static_cast<std::size_t>(i)]);
    // The record is encoded first because the font is made from the bytes inside it.
    EncodeElement(elements[static_cast<std::size_t>(i)], e[i].record);
    e[i].font = elements[static_cast<std::size_t>(i)].fontSlot ? maker::PlateCreateFont(nullptr, e[i].record + offsets::kElementFont)
                                                               : nullptr;
  }
  auto* n = static_cast<char*>(GlobalLock(names));
  for (std::size_t i = 0; i < fieldNames.size(); ++i) {
    // Limited to 20 bytes before the cut, so a ':' further on plays no part; the next step trims
    // the rest to leave room for the ending zero.
    std::string cut(card::CutAtColon(std::string_view(fieldNames[i]).substr(0, 20)));
    cut.resize(card::FitCharacters(cut, maker::kFieldNameBytes - 1));
    std::memcpy(n + i * maker::kFieldNameBytes, cut.data(), cut.size());
  }
  GlobalUnlock(names);
  GlobalUnlock(built);
  GlobalUnlock(values);
  GlobalUnlock(header);
  return header;
}

// The order matters: the fonts go while their array is still there, then the arrays, and last the
// header that holds their handles.
void ReleaseLayout(HGLOBAL block) {
  if (!block) return;
  auto* b = static_cast<maker::LayoutBlock*>(GlobalLock(block));
  if (b) {
    if (auto* e = static_cast<maker::BuiltElement*>(b->elements ? GlobalLock(b->elements) : nullptr)) {
      for (int i = 0; i < b->count; ++i)
        if (e[i].font) DeleteObject(e[i].font);
      GlobalUnlock(b->elements);
    }
    for (HGLOBAL h : {b->elements, b->ordinals, b->fieldNames})
      if (h) GlobalFree(h);
    GlobalUnlock(block);
  }
  GlobalFree(block);
}

// On false, `out` is left as it was. The count is clamped to the element limit, a missing element
// array gives a layout without elements, and missing ordinals read as 0.
bool ReadLayoutBlock(HGLOBAL block, EditedLayout& out) {
  auto* b = static_cast<const maker::LayoutBlock*>(block ? GlobalLock(block) : nullptr);
  if (!b) return false;
  out = EditedLayout{};
  out.name.assign(b->name, strnlen(b->name, sizeof b->name));
  out.width = b->width;
  out.height = b->height;
  const int count = std::clamp(b->count, 0, offsets::kMaxElements);
  auto* e = static_cast<const maker::BuiltElement*>(b->elements ? GlobalLock(b->elements) : nullptr);
  auto* v = static_cast<const std::int32_t*>(b->ordinals ? GlobalLock(b->ordinals) : nullptr);
  for (int i = 0; e && i < count; ++i) {
    LayoutElement el = DecodeElement(e[i].record);
    el.fontSlot = el.fontSlot ? 1 : 0;  // a handle is never stored
    out.elements.push_back(el);
    out.ordinals.push_back(v ? static_cast<std::uint8_t>(v[i] & 0xFF) : 0);
  }
  if (e) GlobalUnlock(b->elements);
  if (v) GlobalUnlock(b->ordinals);
  GlobalUnlock(block);
  return true;
}

}  // namespace labels
