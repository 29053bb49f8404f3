// Whether a default printer is configured: it enables the print commands.
#pragma once

namespace frame {

// Reads the default-printer entry of the desktop profile (section and key from the resource
// library), falling back to the system's default printer.
bool ReadPrinterFlag();

}  // namespace frame
