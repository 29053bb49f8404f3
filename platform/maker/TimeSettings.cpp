#include "platform/maker/TimeSettings.h"

#include <cstdlib>
#include <map>

namespace zn {

// TODO(time): read and write the registry values through the settings store
// (platform/sys/Settings.h: RegOpenKeyExA / RegQueryValueExA / RegSetValueExA under
// HKEY_LOCAL_MACHINE "Software\Corvane\Halvern Desktop\Version 1", falling back to
// "Software\Corvane\Ombrel 98\Version 1") and take sys::DefaultDataFolder() once the system
// layer lands. Until then the values live for the process only.
namespace {

std::map<std::string, std::string>& Values() {
  static std::map<std::string, std::string> values;
  return values;
}

}  // namespace

bool ReadProductValue(const std::string& section, const std::string& name, std::string& value) {
  const auto it = Values().find(section + "\\" + name);
  if (it == Values().end()) return false;
  value = it->second;
  return true;
}

bool WriteProductValue(const std::string& section, const std::string& name, const std::string& value) {
  Values()[section + "\\" + name] = value;
  return true;
}

std::string DataFolder() {
  std::string folder;
  if (ReadProductValue("Main", "DATA", folder) && !folder.empty()) {
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
  }
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/Halvern/";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/share/Halvern/";
}

}  // namespace zn
