#include "frame/WinMain.h"

#include "platform/sys/Modules.h"

// Start-up so far: load the resource library, or end at once (silently) when it is missing or
// damaged. The main window and its views come with the application frame.
int WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    HMODULE resources = LoadLibraryA("uitext.dll");
    if (resources == nullptr)
        return 0;
    FreeLibrary(resources);
    return 0;
}
