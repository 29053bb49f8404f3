// A private home for one test: HOME and the XDG folders point into a fresh temporary folder,
// so nothing touches the user's real settings or data. Restored on destruction.
#pragma once

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include "platform/sys/File.h"
#include "platform/sys/Paths.h"

namespace sys_test {

// The constructor saves the old values, makes the folder and redirects the variables; the
// destructor puts them back and deletes the folder. The environment belongs to the whole process,
// so two of these must be destroyed in the reverse order of their making.
class TempHome {
 public:
  TempHome() {
    char pattern[] = "/tmp/hv-sys-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
    for (const char* name : kVars) {
      const char* v = std::getenv(name);
      // An unset variable is kept as nullopt, apart from an empty one, so the destructor can unset
      // it again instead of leaving it empty.
      saved_[Index(name)] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    ::setenv("HOME", root_.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root_ + "/cache").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
    ::setenv("HALVERN_INSTALL_DIR", (root_ + "/install").c_str(), 1);
    sys::CreateFolderTree(root_ + "/install");
    // The XDG specification wants the runtime folder open to its user alone, hence 0700.
    sys::CreateFolderTree(root_ + "/run", 0700);
  }
  ~TempHome() {
    for (const char* name : kVars) {
      auto& v = saved_[Index(name)];
      if (v) ::setenv(name, v->c_str(), 1);
      else ::unsetenv(name);
    }
    // Write permission comes back first, since rm cannot empty a folder that a test has made
    // read-only.
    std::string cmd = "chmod -R u+w '" + root_ + "' 2>/dev/null; rm -rf '" + root_ + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
  }
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

 private:
  static constexpr const char* kVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                          "XDG_RUNTIME_DIR", "HALVERN_INSTALL_DIR"};
  static std::size_t Index(const char* name) {
    for (std::size_t i = 0; i < std::size(kVars); ++i)
      if (std::string(kVars[i]) == name) return i;
    return 0;
  }
  std::string root_;
  std::optional<std::string> saved_[std::size(kVars)];
};

}  // namespace sys_test
