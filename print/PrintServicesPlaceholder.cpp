// The print commands whose dialogs and page writers are not built yet: they print nothing and
// answer as if the user cancelled; loads keep the caller's defaults and saves write nothing.
#include "print/PrintServices.h"

namespace print {

int PrintCalendarView(HWND) { return 0; }
int RunCalendarPrint(HWND) { return 0; }

}  // namespace print
