// The glance views choose their fonts in the card book's font box: their named entries go in as
// slots and the applied ones come back.
#include "glance/BookFont.h"

#include "cardfile/ui/CardBookFonts.h"

namespace glance {

int ChooseBookFont(HWND owner, int minimumSize, int maximumSize, std::vector<BookFontEntry>& entries) {
  card::FontChoiceRecord choice;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    card::FontSlotChoice slot;
    slot.text = entries[i].name;
    slot.font = entries[i].font;
    slot.slotBits = static_cast<DWORD>(i);
    choice.entries.push_back(slot);
  }
  const int result = card::ChooseBookFont(owner, minimumSize, maximumSize, choice);
  if (!result) return 0;
  for (std::size_t i = 0; i < entries.size() && i < choice.entries.size(); ++i) {
    if (!(choice.entries[i].slotBits & card::kSlotApplied)) continue;
    entries[i].font = choice.entries[i].font;
    entries[i].flags |= 0x40;
  }
  return result;
}

}  // namespace glance
