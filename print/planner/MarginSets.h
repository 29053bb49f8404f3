// The named margin sets shared by the pocket-planner dialog and the margin-set dialog, kept in
// the data folder's file named by string 14119.
#pragma once

#include <string>

#include "print/formats/MarginSetFile.h"

namespace print::planner {

inline constexpr unsigned kMarginSetFileName = 14119;

MarginSets& SharedMarginSets();
std::string MarginSetFilePath();
// 1 when the file was read, or when there is none yet and the list holds the first set (half an
// inch all round). A damaged file empties the list and tells the user where it was kept.
// While sets that could not be saved are held, the file is not read over them (0).
int LoadMarginSets();
// 1 when the file holds the sets (none: no file). A failure tells the user, and the sets stay in
// memory for the run, to be written at the next save.
int SaveMarginSets();

}  // namespace print::planner
