/*
 * Turns a schedule day's text into a list of occupied slots and back. Parsing appends a slot for
 * each field that is not a lone TAB, and AddEventToDay inserts by slot number. DayText relies on
 * that ascending order, because it derives the empty fields from the gaps between neighbouring
 * slot numbers. FirstDaySlot and NextDaySlot walk the list through one shared cursor.
 */
#include "store/StoreDayList.h"

#include "store/StoreTime.h"

namespace store {

int StoreDayList::ReadDayList(const StoreIo& file, std::int64_t offset, std::size_t length) {
  std::string bytes;
  if (!file.ReadTextAt(offset, length, bytes)) return kMalformedBlock;
  return ParseDayList(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

int StoreDayList::ParseDayList(const std::uint8_t* text, std::size_t length) {
  if (!text || length < 4 || sys::LoadU32(text) != kStoreDayMark) return kMalformedBlock;
  slotsRead_ = 0;
  std::size_t pos = 4;
  for (int field = 0; field < 96; ++field) {
    if (pos >= length) return kMalformedBlock;
    if (text[pos] == '\t') {
      ++pos;
      continue;
    }
    auto slot = std::make_unique<StoreDaySlot>();
    std::size_t used = 0;
    if (slot->ParseSlotText(text + pos, length - pos, &used) != 0) return kMalformedBlock;
    // The count covers the slot's closing TAB, so pos now stands at the next field.
    pos += used;
    slots_.push_back(std::move(slot));
    ++slotsRead_;
  }
  return 0;
}

int StoreDayList::AddEventToDay(StoreEvent* event) {
  if (!event) return -1;
  const int s = event->EventSlotNumber();
  auto it = slots_.begin();
  for (; it != slots_.end(); ++it) {
    const int n = (*it)->FirstSlotIndex();
    if (n == s) return (*it)->AddSlotEvent(event);
    // Stopping at the first higher number leaves the iterator where a new slot keeps the order.
    if (n > s) break;
  }
  auto slot = std::make_unique<StoreDaySlot>();
  slot->AddSlotEvent(event);
  slots_.insert(it, std::move(slot));
  return 0;
}

std::string StoreDayList::DayText() const {
  std::string out;
  AppendU32(out, kStoreDayMark);
  int p = 0;
  for (const auto& slot : slots_) {
    const int c = slot->FirstSlotIndex();
    // Numbers count from 1 here. Slots 3 and 5 give two TABs, slot 3, one TAB, slot 5, then 91
    // TABs: 96 fields, as each slot text brings its own TAB.
    if (c - p - 1 > 0) out.append(static_cast<std::size_t>(c - p - 1), '\t');
    slot->AppendTo(out);
    p = c;
  }
  if (p < 96) out.append(static_cast<std::size_t>(96 - p), '\t');
  return out;
}

int StoreDayList::WriteDayList(std::uint8_t* out, std::size_t room) const {
  return CopyOut(DayText(), out, room) < 0 ? -1 : 0;
}

std::size_t StoreDayList::DayListLength() const {
  // Mark plus one TAB for each empty field; occupied fields are added with their TAB included.
  std::size_t n = 4 + 96 - slots_.size();
  for (const auto& slot : slots_) n += slot->SlotTextLength();
  return n;
}

StoreDaySlot* StoreDayList::FirstDaySlot() {
  // There is one cursor per list, so starting a second walk restarts the first.
  cursor_ = 0;
  return NextDaySlot();
}

StoreDaySlot* StoreDayList::NextDaySlot() {
  return cursor_ < slots_.size() ? slots_[cursor_++].get() : nullptr;
}

TimeValue StoreDayList::FirstEventStart() const { return slots_.empty() ? 0 : slots_.front()->FirstSlotStartTime(); }

int StoreDayList::DayListDayOfYear() const {
  StoreTime t(static_cast<std::int32_t>(FirstEventStart()));
  // tm_yday counts from 0, so January 1 gives 1.
  return t.StoreTimeFields().tm_yday + 1;
}

int StoreDayList::DayListYear() const {
  StoreTime t(static_cast<std::int32_t>(FirstEventStart()));
  return t.StoreTimeFields().tm_year;
}

}  // namespace store
