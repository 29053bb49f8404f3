// The card features' font dialog is not built yet: it answers as if the user cancelled.
#include "glance/BookFontPlaceholder.h"

namespace glance {

int ChooseBookFont(HWND, int, int, std::vector<BookFontEntry>&) { return 0; }

}  // namespace glance
