/*
 * Looks in the registry for the name of a newly installed client and, when there is one, removes
 * the entry and names the client to the user in a topmost message box.
 */
#include "frame/NewClientNotice.h"

#include <string>

#include "platform/sys/LastError.h"
#include "platform/sys/Settings.h"
#include "platform/win/Windows.h"

namespace frame {

int ShowNewClientNotice()
{
    HKEY key = nullptr;
    // Write access is requested along with read because the value is deleted through this same
    // handle.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Halvern\\Sources", 0, KEY_READ | KEY_WRITE, &key) !=
        ERROR_SUCCESS)
        return 0;
    char value[261] = {};
    // One byte less than the zeroed buffer, so the text still ends in a null when the stored
    // string has none.
    DWORD size = 260;
    DWORD type = 0;
    const LONG read = RegQueryValueExA(key, "New Source", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    int shown = 0;
    if (read == ERROR_SUCCESS && type == REG_SZ) {
        // The mark goes first, so that the notice is never shown twice for one client.
        RegDeleteValueA(key, "New Source");
        const std::string text = std::string("Halvern has detected the installation of a new client. Choose Client | "
                                             "Add in the menu to add ") +
                                 value + " to your configuration.";
        MessageBoxA(nullptr, text.c_str(), "Halvern", MB_ICONINFORMATION | MB_TOPMOST);
        shown = 1;
    }
    RegCloseKey(key);
    return shown;
}

}  // namespace frame
