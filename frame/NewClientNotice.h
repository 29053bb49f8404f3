// The notice shown on entering the synchronisation view after an installer registered a new
// synchronisation client: shown once, then the registration mark is removed.
#pragma once

namespace frame {

// 1 when a notice was shown.
int ShowNewClientNotice();

}  // namespace frame
