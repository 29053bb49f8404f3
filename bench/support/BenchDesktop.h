// The private desktop a window benchmark runs in: a fresh folder for home, settings, data,
// runtime and cache, the time library on UTC without a city file, the window layer in test mode
// and the program's resource library loaded.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/FrameState.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Modules.h"
#include "platform/win/TestSupport.h"

namespace bench {

// Returns the folder made from `pattern` (a mkdtemp pattern ending in XXXXXX).
inline std::string PrepareBenchDesktop(std::string pattern) {
  const std::string folder = ::mkdtemp(pattern.data());
  for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
    const std::string dir = folder + "/" + var;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    ::setenv(var, dir.c_str(), 1);
  }
  zn::TimeLibraryConfig config;
  config.systemZone = "UTC";
  config.cityFile = folder + "/no-cities.dat";
  zn::ConfigureTimeLibrary(config);
  hv::test::Init();
  hv::test::EnableTestMode();
  frame::Frame().resources = LoadLibraryA("uitext.dll");
  return folder;
}

}  // namespace bench
