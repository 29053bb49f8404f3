// The optional plug-in: loaded at start-up from the install folder when present, reached through
// the plug-in host calls, and destroyed after the message loop. Without one the plug-in's icon
// and command are inactive.
#pragma once

#include <cstdint>

#include "frame/PluginInterface.h"
#include "platform/win/Windows.h"

namespace frame {

inline constexpr const char* kPluginModuleName = "RDVPlugIn.dll";

// Loads the plug-in module and makes its object; 1 when a plug-in object exists.
int LoadPlugin();
// The plug-in object of the run, or null.
HVPluginObject* PluginObject();
// The end of the run: destroys the object and frees the module.
void UnloadPlugin();

// The plug-in host: each accepts a null object and then does nothing.
int HVPlugin_SendCommand(HVPluginObject* plugin, int command, std::intptr_t a, std::intptr_t b);
// The plug-in's icon, made once and kept with the object; null when it has none.
HICON HVPlugin_GetIcon(HVPluginObject* plugin);
void HVPlugin_Destroy(HVPluginObject* plugin);

}  // namespace frame
