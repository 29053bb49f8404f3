// The card file type, recorded in the settings store's class keys: its description, the program
// that opens it, and an empty key for opening through the program's exchange. Nothing is
// written outside the settings store.
#pragma once

#include <string>

namespace exch {

// Writes the type under the key named by strings 6003 and 6001 (a description already there is
// kept); `installDir` ends with its separator. 1 when every value was written.
int RegisterShellFileType(const std::string& installDir);

}  // namespace exch
