// Every test program of this folder works in a private home: settings and data go to a
// temporary folder, never to the user's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

class IntlTestHome {
 public:
  IntlTestHome() {
    char pattern[] = "/tmp/intl-test-XXXXXX";
    const char* dir = mkdtemp(pattern);
    root_ = dir ? dir : "/tmp";
    for (const char* sub : {"home", "config", "data", "runtime", "cache"})
      std::filesystem::create_directories(root_ + "/" + sub);
    std::filesystem::permissions(root_ + "/runtime", std::filesystem::perms::owner_all);
    setenv("HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ + "/runtime").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~IntlTestHome() {
    std::error_code ec;
    if (root_.rfind("/tmp/intl-test-", 0) == 0) std::filesystem::remove_all(root_, ec);
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};
