#include "frame/PrinterFlag.h"

namespace frame {

// The PDF printer is always there, so printing is always offered. The desktop's printers are not
// asked: listing them loads the desktop's print system, which a start-up has no need of.
bool ReadPrinterFlag()
{
    return true;
}

}  // namespace frame
