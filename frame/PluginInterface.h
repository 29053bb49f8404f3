// What a plug-in module offers the program: a module in the install folder that exports
// CreateHVPlugin, a C function without arguments returning an HVPluginObject (or null). The
// program checks the object's size and version and then only calls through it; the plug-in
// keeps the object until its destroy entry is called, once, at the program's end.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

struct HVPluginObject {
  std::uint32_t structSize;        // sizeof(HVPluginObject) as the plug-in was built
  std::uint32_t interfaceVersion;  // kHVPluginInterfaceVersion
  void* context;                   // the plug-in's own, passed back on every call
  // A command from the program (1: the user clicked the plug-in's icon or chose its command).
  std::int32_t (*sendCommand)(void* context, std::int32_t command, std::intptr_t a, std::intptr_t b);
  // The plug-in's icon as PNG bytes, valid until destroy; null when it has none.
  const std::uint8_t* (*iconPng)(void* context, std::uint32_t* size);
  void (*destroy)(void* context);
};

typedef HVPluginObject* (*CreateHVPluginProc)(void);

}

inline constexpr std::uint32_t kHVPluginInterfaceVersion = 1;
