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
// The data folder the user has chosen (the "DATA" setting), with its trailing separator; false
// while none is recorded (the first start, before the user answered).
bool ChosenDataFolder(std::string& folder);
// Records the data folder the user chose, installs the city file into it when it has none, and
// makes the time library read the cities from there. False when the city file could not be put
// there.
bool UseDataFolder(const std::string& folder);

}  // namespace zn
