#include "engine/EventId.h"

#include "platform/maker/KTime.h"
#include "platform/maker/TimeSource.h"

namespace {

std::uint16_t g_eventCounter = 0;

void PutWord(std::uint8_t* at, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(w >> (8 * i));
}

std::uint32_t GetWord(const std::uint8_t* at) {
  std::uint32_t w = 0;
  for (int i = 0; i < 4; ++i) w |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return w;
}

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
  id->word1 = (static_cast<std::uint32_t>(g_eventCounter) << 16) | (zn::TickCount() & 0xFFFFu);
  ++g_eventCounter;  // wraps from 65535 to 0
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
  PutWord(position, id.word0);
  PutWord(position + 4, id.word1);
  return position + 8;
}

const std::uint8_t* ReadEventId(const std::uint8_t* position, EventId* id) {
  id->word0 = GetWord(position);
  id->word1 = GetWord(position + 4);
  return position + 8;
}
