/*
 * Holds up to three events of one quarter-hour slot and converts them to and from the slot's text.
 * positions_ holds plain pointers: events made by ParseSlotText belong to owned_, while those
 * given to AddSlotEvent stay the caller's and must outlive their use here. The slot's number and
 * start time are taken from the first filled position.
 */
#include "store/StoreDaySlot.h"

namespace store {

void SetStoreTimeValue(StoreTime& time, TimeValue value) { time.SetValue(value); }

void StoreTimeToFields(StoreTime& time, TimeFields* out) {
  if (out) *out = time.StoreTimeFields();
}

void StoreDaySlot::ClearStoreDaySlot() {
  positions_.fill(nullptr);
  count_ = 0;
}

int StoreDaySlot::AddSlotEvent(StoreEvent* event) {
  if (!event) return -1;
  for (auto& p : positions_)
    if (!p) {
      p = event;
      ++count_;
      return 0;
    }
  return -1;
}

StoreEvent* StoreDaySlot::SlotEventAt(int position) const {
  return position >= 0 && position < 3 ? positions_[position] : nullptr;
}

int StoreDaySlot::FirstSlotIndex() const {
  for (auto* p : positions_)
    if (p) return p->EventSlotNumber();
  return 0;
}

TimeValue StoreDaySlot::FirstSlotStartTime() const {
  for (auto* p : positions_)
    if (p) return p->body.start;
  return 0;
}

int StoreDaySlot::ParseSlotText(const std::uint8_t* text, std::size_t room, std::size_t* consumed) {
  ClassReader in(text, room);
  int result = 0;
  if (text) {
    for (int i = 0; i < 3 && result == 0; ++i) {
      std::uint32_t mark = 0;
      std::uint8_t b = 0;
      // The mark is only looked at, not skipped, so Parse still finds it at the start of the
      // event.
      if (in.Left() >= 4 && (mark = sys::LoadU32(in.Here())) == kStoreBodyMark) {
        owned_.push_back(std::make_unique<StoreEvent>());
        positions_[i] = owned_.back().get();
        ++count_;
        result = owned_.back()->Parse(in);
      } else if (in.Peek(&b) && b == '~') {
        in.Skip(1);
      } else {
        result = kMalformedBlock;
      }
    }
    std::uint8_t b = 0;
    // Taking the TAB here lets the consumed count lead the caller straight to the next field.
    if (result == 0 && in.Peek(&b) && b == '\t') in.Skip(1);
  }
  if (consumed) *consumed = in.Used();
  return result;
}

void StoreDaySlot::AppendTo(std::string& out) const {
  for (auto* p : positions_) {
    if (p)
      p->AppendTo(out);
    else
      out.push_back('~');
  }
  out.push_back('\t');
}

int StoreDaySlot::WriteSlotText(std::uint8_t* out, std::size_t room) const {
  std::string bytes;
  AppendTo(bytes);
  return CopyOut(bytes, out, room);
}

std::size_t StoreDaySlot::SlotTextLength() const {
  // Starts at 1 for the TAB; a slot without events measures 4, three '~' and the TAB, matching
  // AppendTo.
  std::size_t n = 1;
  for (auto* p : positions_) n += p ? p->Length() : 1;
  return n;
}

}  // namespace store
