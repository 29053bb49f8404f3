// The two older card file layouts: reading them (converted into a new current-version file,
// which is then opened instead) and writing a version-2 copy of the open cardfile.
#pragma once

#include <string>

#include "cardfile/CardfileState.h"

namespace card {

// Converts the older file at path into a current-version file and gives its path. The new
// name is the old one with the cardfile extension; a file already there is never overwritten
// (a free name is taken instead). When the old file already has that name, the new file is
// written beside it first, the old contents get a free backup name (a link or a copy) and the
// new file replaces the old name in one rename: a kill at any moment leaves the old file or
// the new one under the name, never neither. A failure leaves the old file as it was.
bool ConvertOlderCardFile(const std::string& path, std::string& converted);

// The latest backup that a conversion of the cardfile at path kept of its older contents, or ""
// when there is none.
std::string ConversionBackupOf(const std::string& path);
// When the cardfile at path is missing and a conversion's backup of it is there, tells the user
// where its contents are (message 2743) and answers true.
bool TellOfConversionBackup(const std::string& path);

// 0 when path's extension is not the version-2 one, or path is the open cardfile's own file
// (nothing done: it is saved in the current layout); 1 when the version-2 copy was written; -1
// when it failed (after its message). The open cardfile is not changed. Called before every
// save under a chosen name.
int SaveAsVersion2IfNamed(OpenCardfileState& st, const std::string& path);

// A name like `base + extension` that does not exist yet ("base-1.ext", "base-2.ext", ...),
// or "" when none of the first hundred is free.
std::string FreeFileName(const std::string& base, const std::string& extension);

}  // namespace card
