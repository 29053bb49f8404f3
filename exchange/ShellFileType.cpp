/*
 * Writes the description, the program command and the empty exchange key in turn, giving up with 0
 * at the first write that fails; values written before that stay.
 */
#include "exchange/ShellFileType.h"

#include "exchange/ExchangeStrings.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Settings.h"

namespace exch {

int RegisterShellFileType(const std::string& installDir) {
  const std::string key = ExchangeString(kStrFileTypesRoot) + "\\" + ExchangeString(kStrFileTypeKey);
  const std::string name = ExchangeString(kStrFileTypeName);
  if (key.size() < 3 || name.empty()) return 0;  // no texts: nothing half written
  char present[256];
  // A description that can be read counts as done, so the write runs only when the read fails.
  if (!IntlReadRegistryString(HKEY_CLASSES_ROOT, key.c_str(), nullptr, present, sizeof present) &&
      !IntlWriteRegistryString(HKEY_CLASSES_ROOT, key.c_str(), name.c_str()))
    return 0;
  const std::string program = installDir + ExchangeString(kStrProgramFile);
  const std::string command = key + "\\" + ExchangeString(kStrOpenCommandKey);
  // Unlike the description, this value is written on each call, so a changed installDir takes
  // effect.
  if (!IntlWriteRegistryString(HKEY_CLASSES_ROOT, command.c_str(), program.c_str())) return 0;
  const std::string exchange = key + "\\" + ExchangeString(kStrOpenExchangeKey);
  return IntlWriteRegistryString(HKEY_CLASSES_ROOT, exchange.c_str(), "") ? 1 : 0;
}

}  // namespace exch
