// One quarter-hour slot of a stored day as the store classes hold it: three event positions and
// the count placed. Text form: each position an event's text or '~', then a TAB.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/StoreEvent.h"
#include "store/StoreTime.h"

namespace store {

// A store time set from a time value, and the zone-free fields of a value copied into the
// caller's 36-byte buffer.
void SetStoreTimeValue(StoreTime& time, TimeValue value);
void StoreTimeToFields(StoreTime& time, TimeFields* out);

class StoreDaySlot {
 public:
  void ClearStoreDaySlot();
  // 0, or -1 when no event is given or all three positions are taken.
  int AddSlotEvent(StoreEvent* event);
  StoreEvent* SlotEventAt(int position) const;
  int FirstSlotIndex() const;
  TimeValue FirstSlotStartTime() const;
  // Fills an empty slot from its text: 0, or 673 for a malformed slot (the positions parsed
  // before the fault keep their events). Events parsed here belong to the slot.
  int ParseSlotText(const std::uint8_t* text, std::size_t room, std::size_t* consumed);
  // The length written, -1 when it does not fit.
  int WriteSlotText(std::uint8_t* out, std::size_t room) const;
  void AppendTo(std::string& out) const;
  std::size_t SlotTextLength() const;
  int Count() const { return count_; }

 private:
  std::array<StoreEvent*, 3> positions_{};
  int count_ = 0;
  std::vector<std::unique_ptr<StoreEvent>> owned_;
};

}  // namespace store
