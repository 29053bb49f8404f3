// Event identifiers: 8 bytes, the creation time and (counter << 16 | low 16 bits of the tick
// count). The 16-bit counter is one for the process, shared with the store's event records.
#pragma once

#include <cstdint>

struct EventId {
  std::uint32_t word0 = 0;  // creation time, or the series value of an occurrence
  std::uint32_t word1 = 0;  // counter << 16 | tick count & 0xFFFF

  EventId() = default;
  EventId(std::uint32_t w0, std::uint32_t w1) : word0(w0), word1(w1) {}
  // A copy of `other` when `keep` is nonzero, else a new id.
  EventId(const EventId& other, int keep);
  EventId(const EventId&) = default;
  EventId& operator=(const EventId&) = default;

  void SetWord0(std::uint32_t value) { word0 = value; }
  void CopyFrom(const EventId& other) { *this = other; }
};

// A new id from the current time; takes the counter's value and increments it (65535 wraps to 0).
EventId NewEventId();
void NewEventId(EventId* id);
int EventIdEqual(const EventId& a, const EventId& b);
// Word 0 then word 1, little-endian; return the position behind the 8 bytes.
std::uint8_t* WriteEventId(std::uint8_t* position, const EventId& id);
const std::uint8_t* ReadEventId(const std::uint8_t* position, EventId* id);
