/*
 * Loads one optional module into the process, checks the object its export returns, and forwards
 * commands and icon requests to it. The module handle and the accepted object live in two globals,
 * which LoadPlugin fills and UnloadPlugin clears. Icons made from the object's PNG bytes are
 * cached per object until HVPlugin_Destroy frees them.
 */
#include "frame/Plugin.h"

#include <map>

#include "platform/sys/Modules.h"

namespace frame {
namespace {

HMODULE g_module = nullptr;
HVPluginObject* g_plugin = nullptr;
std::map<HVPluginObject*, HICON>& Icons()
{
    static std::map<HVPluginObject*, HICON> icons;
    return icons;
}

// An object built against another layout, or with an entry missing, is not called at all.
bool IsUsable(const HVPluginObject* p)
{
    // A larger structSize passes, so a plug-in may append fields, but the version must match
    // exactly.
    return p && p->structSize >= sizeof(HVPluginObject) && p->interfaceVersion == kHVPluginInterfaceVersion &&
           p->sendCommand && p->iconPng && p->destroy;
}

}  // namespace

int LoadPlugin()
{
    if (g_plugin) return 1;
    if (!g_module) g_module = LoadLibraryA(kPluginModuleName);
    if (!g_module) return 0;
    // An export is found as a generic entry; it is called with the type the interface gives it.
    auto create = reinterpret_cast<CreateHVPluginProc>(reinterpret_cast<void*>(GetProcAddress(g_module, "CreateHVPlugin")));
    HVPluginObject* made = create ? create() : nullptr;
    // After a refusal the module stays loaded, so a later call reuses it and only asks the export
    // again.
    g_plugin = IsUsable(made) ? made : nullptr;
    return g_plugin ? 1 : 0;
}

HVPluginObject* PluginObject() { return g_plugin; }

void UnloadPlugin()
{
    // The object goes first, because its destroy entry is code inside the module being freed.
    HVPlugin_Destroy(g_plugin);
    g_plugin = nullptr;
    if (g_module) FreeLibrary(g_module);
    g_module = nullptr;
}

int HVPlugin_SendCommand(HVPluginObject* plugin, int command, std::intptr_t a, std::intptr_t b)
{
    if (!IsUsable(plugin)) return 0;
    return plugin->sendCommand(plugin->context, command, a, b);
}

HICON HVPlugin_GetIcon(HVPluginObject* plugin)
{
    if (!IsUsable(plugin)) return nullptr;
    auto it = Icons().find(plugin);
    if (it != Icons().end()) return it->second;
    std::uint32_t size = 0;
    const std::uint8_t* png = plugin->iconPng(plugin->context, &size);
    HICON icon = png && size ? CreateIconFromResourceEx(png, size, TRUE, 0x30000, 0, 0, 0) : nullptr;
    // A null icon is cached too, so the plug-in is not asked again.
    Icons().emplace(plugin, icon);
    return icon;
}

void HVPlugin_Destroy(HVPluginObject* plugin)
{
    if (!IsUsable(plugin)) return;
    if (auto it = Icons().find(plugin); it != Icons().end()) {
        if (it->second) DestroyIcon(it->second);
        Icons().erase(it);
    }
    plugin->destroy(plugin->context);
}

}  // namespace frame
