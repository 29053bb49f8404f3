// The diagnostic hook the engine's operations pass their trace texts to; it does nothing.
#pragma once

inline void DiagTrace(int /*value*/, const char* /*text*/) {}
