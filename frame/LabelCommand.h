// File > Print Labels: labels (107), envelopes (108) and the address list (109).
#pragma once

#include "platform/win/Windows.h"

namespace frame {

// 1 for commands 107-109 (outside the card views nothing happens), else 0.
int RunLabelCommand(UINT command);

}  // namespace frame
