// Finds the resource ids that code names through the RID_ macros of platform/sys/ResourceIds.h.
#pragma once

#include "platform/sys/ResourceTypes.h"

#include <filesystem>
#include <string>
#include <vector>

namespace restest {

struct IdUse {
  std::string place;  // "path:line", the path relative to the scanned root
  sys::ResourceKind kind = sys::ResourceKind::String;
  UINT id = 0;
  std::string problem;  // set when the argument is not a decimal literal the check can read
};

// Every use in the C++ sources under root (build folders and hidden folders left out).
std::vector<IdUse> ScanResourceIdUses(const std::filesystem::path& root);

}  // namespace restest
