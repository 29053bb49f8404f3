// The event loop's turns.
//
// Handling one message (a queued message, or an input or paint event that calls a window
// procedure from outside every handler) is one turn. What code looked at during a turn, such as
// the identity of a file, it may trust for the rest of that turn and no longer: every begin and
// every end of a turn gives the thread a new number, so a nested loop (a modal dialog) ends the
// outer turn's trust as well. Outside every turn (a test, a tool, another thread) the number is
// 0 and nothing may be trusted.
#pragma once

#include <cstdint>

namespace sys {

std::uint64_t CurrentEventTurn();

class EventTurn {
 public:
  EventTurn();
  ~EventTurn();
  EventTurn(const EventTurn&) = delete;
  EventTurn& operator=(const EventTurn&) = delete;
};

}  // namespace sys
