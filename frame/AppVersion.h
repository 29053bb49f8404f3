// The program's version (the CMake project's) and the date this build was made.
#pragma once

#include <string>

namespace frame {

std::string AppVersion();
// YYYY-MM-DD.
std::string AppBuildDate();

}  // namespace frame
