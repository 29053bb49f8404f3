/*
 * Keeps the product's settings as strings in the registry, under HKEY_LOCAL_MACHINE. Reads try the
 * current product's key and then the previous one's, while writes go to the current key alone, so
 * a value once written hides the older one. The data folder is built on these reads and always
 * ends in a separator.
 */
#include "platform/maker/TimeSettings.h"

#include <vector>

#include "platform/sys/Paths.h"
#include "platform/sys/Settings.h"

namespace zn {

namespace {

constexpr const char* kProductKey = "Software\\Corvane\\Halvern Desktop\\Version 1\\";
constexpr const char* kPreviousProductKey = "Software\\Corvane\\Ombrel 98\\Version 1\\";

bool ReadValue(const std::string& key, const std::string& name, std::string& value) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != 0) return false;
  DWORD type = 0;
  DWORD size = 0;
  // This first call asks only for type and size; a value that is not REG_SZ counts as not there.
  bool ok = RegQueryValueExA(handle, name.c_str(), nullptr, &type, nullptr, &size) == 0 && type == REG_SZ;
  if (ok) {
    // The extra zero byte ends the text even when the stored string lacks its NUL.
    std::vector<BYTE> data(size + 1, 0);
    ok = RegQueryValueExA(handle, name.c_str(), nullptr, &type, data.data(), &size) == 0;
    if (ok) value.assign(reinterpret_cast<const char*>(data.data()));
  }
  RegCloseKey(handle);
  return ok;
}

}  // namespace

bool ReadProductValue(const std::string& section, const std::string& name, std::string& value) {
  return ReadValue(kProductKey + section, name, value) || ReadValue(kPreviousProductKey + section, name, value);
}

bool WriteProductValue(const std::string& section, const std::string& name, const std::string& value) {
  return RegSetKeyValueA(HKEY_LOCAL_MACHINE, (kProductKey + section).c_str(), name.c_str(), REG_SZ, value.c_str(),
                         static_cast<DWORD>(value.size() + 1)) == 0;
}

std::string DataFolder() {
  std::string folder;
  if (ChosenDataFolder(folder)) return folder;
  return sys::DefaultDataFolder();
}

bool ChosenDataFolder(std::string& folder) {
  std::string value;
  // An empty value counts as no choice.
  if (!ReadProductValue("Main", "DATA", value) || value.empty()) return false;
  folder = sys::AddTrailingSeparator(value);
  return true;
}

}  // namespace zn
