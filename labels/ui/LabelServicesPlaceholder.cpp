// Placeholder for the card's envelope layout command until the layout editor is built: no
// editor runs and nothing changes.
#include "labels/ui/LabelServices.h"

namespace labels {

int EditCardEnvelopeLayout(HWND) { return 0; }

}  // namespace labels
