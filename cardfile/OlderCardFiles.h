// The two older card file layouts: reading them (converted into a new current-version file,
// which is then opened instead) and writing a version-2 copy of the open cardfile.
#pragma once

#include <string>

#include "cardfile/CardfileState.h"

namespace card {

// Converts the older file at path into a current-version file and gives its path. The new
// name is the old one with the cardfile extension; a file already there is never overwritten
// (a free name is taken instead). When the old file already has that name it is first moved
// to a free backup name, and moved back when the conversion fails.
bool ConvertOlderCardFile(const std::string& path, std::string& converted);

// 0 when path's extension is not the version-2 one (nothing done); 1 when the version-2 copy
// was written; -1 when it failed. The open cardfile is not changed.
int SaveAsVersion2IfNamed(OpenCardfileState& st, const std::string& path);

// A name like `base + extension` that does not exist yet ("base-1.ext", "base-2.ext", ...),
// or "" when none of the first hundred is free.
std::string FreeFileName(const std::string& base, const std::string& extension);

}  // namespace card
