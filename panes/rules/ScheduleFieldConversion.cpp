/*
 * Adds the texts of a copied item to a schedule slot's field: the field is placed in an otherwise
 * empty day, read by the slot codec, given a new entry and formatted again. The store reaches it
 * through the installed hook.
 */
#include "panes/rules/ScheduleFieldConversion.h"

#include "engine/SlotEngine.h"
#include "panes/rules/ScheduleSlotField.h"
#include "panes/rules/ScheduleWords.h"
#include "store/StoreHooks.h"

std::string AddTextsToScheduleSlot(const std::string& slotField, const std::string& text1, const std::string& text2,
                                   int slot) {
  // The field alone as slot 0 of a day, so the slot codec reads it as it reads any slot.
  DayTextBlocks day;
  day[0] = slotField.empty() ? std::string("\t") : slotField;
  for (int i = 1; i < 12; ++i) day[0] += '\t';
  for (std::size_t b = 1; b < day.size(); ++b) day[b] = std::string(12, '\t');
  ScheduleSlotEntries entries;
  const int count = ReadScheduleSlot(entries, 0, day, kScheduleAllParts);
  if (count < 0) return "\t";
  // Three entries fill a slot, so there is no place for another.
  if (count >= 3) return slotField;
  std::size_t free = 0;
  while (free < entries.size() && (entries[free].flags & kScheduleHasText)) ++free;
  if (free >= entries.size()) return slotField;
  ScheduleEntry& e = entries[free];
  // Cleared first, so no time, note or flag left in this position passes to the new entry.
  e = ScheduleEntry{};
  if (slot >= 0) SlotTimeRange(&e.time, slot, ScheduleDefaultLength() > 0 ? ScheduleDefaultLength() : 30);
  e.text = text1;
  e.note = text2;
  if (!e.text.empty()) e.flags |= kScheduleHasText;
  if (!e.note.empty()) e.flags |= kScheduleHasNote;
  std::string out;
  // If the slot cannot be formatted, the caller gets its field back without the new texts.
  if (!FormatScheduleSlot(out, entries)) return slotField;
  return out;
}

void InstallScheduleFieldConversion() { store::CurrentStoreHooks().addToScheduleSlot = AddTextsToScheduleSlot; }
