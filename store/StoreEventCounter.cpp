/*
 * Hands out successive numbers from one file-local counter, starting at 0.
 */
#include "store/StoreEventCounter.h"

namespace {
std::uint16_t g_eventCounter = 0;
}

std::uint16_t TakeEventCounter() { return g_eventCounter++; }
