/*
 * Makes, compares and serialises event ids; the two words are written and read in the same order,
 * and both directions need 8 bytes at the position.
 */
#include "engine/EventId.h"

#include "platform/maker/KTime.h"
#include "platform/maker/TimeSource.h"
#include "platform/sys/LittleEndian.h"
#include "store/StoreEventCounter.h"

namespace {

using sys::LoadU32;
using sys::StoreU32;

}  // namespace

EventId::EventId(const EventId& other, int keep) {
  if (keep) {
    *this = other;
  } else {
    NewEventId(this);
  }
}

void NewEventId(EventId* id) {
  TimeValue now = 0;
  CurrentTimeValue(&now);
  id->word0 = static_cast<std::uint32_t>(now);
  // The counter keeps ids made within one second apart: counter 5 and tick 0x12345 give
  // 0x00052345. Each call uses up a counter value.
  id->word1 = (static_cast<std::uint32_t>(TakeEventCounter()) << 16) | (zn::TickCount() & 0xFFFFu);
}

EventId NewEventId() {
  EventId id;
  NewEventId(&id);
  return id;
}

int EventIdEqual(const EventId& a, const EventId& b) {
  return (a.word0 == b.word0 && a.word1 == b.word1) ? 1 : 0;
}

std::uint8_t* WriteEventId(std::uint8_t* position, const EventId& id) {
  StoreU32(position, id.word0);
  StoreU32(position + 4, id.word1);
  return position + 8;
}

const std::uint8_t* ReadEventId(const std::uint8_t* position, EventId* id) {
  id->word0 = LoadU32(position);
  id->word1 = LoadU32(position + 4);
  return position + 8;
}
