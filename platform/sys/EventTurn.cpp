#include "platform/sys/EventTurn.h"

#include <atomic>

namespace sys {
namespace {

std::atomic<std::uint64_t> g_turns{0};   // numbers handed out, unique in the process
thread_local int t_depth = 0;
thread_local std::uint64_t t_turn = 0;

std::uint64_t NextTurn() { return g_turns.fetch_add(1, std::memory_order_relaxed) + 1; }

}  // namespace

std::uint64_t CurrentEventTurn() { return t_turn; }

EventTurn::EventTurn() {
  ++t_depth;
  t_turn = NextTurn();
}

EventTurn::~EventTurn() {
  --t_depth;
  t_turn = t_depth > 0 ? NextTurn() : 0;
}

}  // namespace sys
