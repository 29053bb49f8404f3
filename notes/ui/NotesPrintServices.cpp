// The printer's information context comes from the print core, which the program plugs in at
// start; without it (the notes' own tests) there is no printer.
#include "notes/ui/NotesPrintServices.h"

#include <utility>

namespace notes {

namespace {
std::function<HDC()>& Source() {
  static std::function<HDC()> source;
  return source;
}
}  // namespace

void SetPrinterInfoSource(std::function<HDC()> source) { Source() = std::move(source); }

HDC GetPrinterInfoDC() { return Source() ? Source()() : nullptr; }

}  // namespace notes
