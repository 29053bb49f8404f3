// The two product settings the time code shares with the planner store: the data folder
// ("DATA") and the local city ("LocalCity"), values of the product's key, subkey "Main".
#pragma once

#include <string>

namespace zn {

// Reads a value of the product's version key + "\" + section, falling back to the previous
// product's key. True when read.
bool ReadProductValue(const std::string& section, const std::string& name, std::string& value);
bool WriteProductValue(const std::string& section, const std::string& name, const std::string& value);

// The data folder with its trailing separator: the "DATA" setting, else the default folder.
std::string DataFolder();

}  // namespace zn
