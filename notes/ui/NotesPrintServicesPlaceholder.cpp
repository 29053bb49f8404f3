// Stands in for printing until it is built: it claims no printer, so notes are laid out for the
// page width used without one.
#include "notes/ui/NotesPrintServices.h"

namespace notes {

HDC GetPrinterInfoDC() { return nullptr; }

}  // namespace notes
