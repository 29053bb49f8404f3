// Whether there is a printer to print on: it enables the print commands.
#pragma once

namespace frame {

// True when some printer can print (the PDF printer always can).
bool ReadPrinterFlag();

}  // namespace frame
