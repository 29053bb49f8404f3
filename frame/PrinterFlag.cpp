#include "frame/PrinterFlag.h"

#include "platform/win/Printers.h"

namespace frame {

// The PDF printer is always there, so printing is always offered.
bool ReadPrinterFlag()
{
    return !hv::Printers().empty();
}

}  // namespace frame
