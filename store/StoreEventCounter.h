// The one process-wide 16-bit counter of event identifiers, shared by the slot engine's events
// and the store's event records so that no two identifiers made in one second share a counter.
#pragma once

#include <cstdint>

// The counter's value, which is then incremented (65535 wraps to 0).
std::uint16_t TakeEventCounter();
