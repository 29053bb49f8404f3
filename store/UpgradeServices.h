// What the planner store asks of the data-folder upgrade, in one place until it is built.
#pragma once

#include <string>

namespace store {

// Converts an older repeat-pattern file in place: 1 when the file now has the current form;
// anything else leaves it as it was.
int ConvertOlderPatternFile(const std::string& path);

}  // namespace store
