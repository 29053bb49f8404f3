// A stored schedule day as the store classes hold it: its occupied quarter-hour slots in
// ascending slot number. Day text: the mark 0xFFEFEFFF, then 96 fields, an empty slot a TAB
// alone and an occupied one its slot text (three positions and a TAB).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/StoreDaySlot.h"
#include "store/StoreIo.h"

namespace store {

inline constexpr std::uint32_t kStoreDayMark = 0xFFEFEFFFu;

class StoreDayList {
 public:
  // Reads `length` bytes at `offset` and parses them: 0 or 673.
  int ReadDayList(const StoreIo& file, std::int64_t offset, std::size_t length);
  // 0, or 673 (the slots parsed before the fault stay in the list).
  int ParseDayList(const std::uint8_t* text, std::size_t length);
  // 0, or -1 when no event is given or its slot already holds three events. The event stays
  // the caller's.
  int AddEventToDay(StoreEvent* event);
  // 0, or -1 when the text does not fit.
  int WriteDayList(std::uint8_t* out, std::size_t room) const;
  std::string DayText() const;
  std::size_t DayListLength() const;
  StoreDaySlot* FirstDaySlot();
  StoreDaySlot* NextDaySlot();
  TimeValue FirstEventStart() const;
  int DayListDayOfYear() const;
  int DayListYear() const;
  std::size_t SlotCount() const { return slots_.size(); }
  int SlotsRead() const { return slotsRead_; }

 private:
  std::vector<std::unique_ptr<StoreDaySlot>> slots_;
  std::size_t cursor_ = 0;
  std::uint16_t slotsRead_ = 0;
};

}  // namespace store
