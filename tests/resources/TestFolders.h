// A private temporary folder for a test, with the user's folders pointed into it so that nothing
// touches real data or settings.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace restest {

class TestFolders {
 public:
  TestFolders() {
    // mkdtemp replaces the six X in place, so it needs a writable buffer and not a literal.
    std::string pattern = (std::filesystem::temp_directory_path() / "hvres-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
    for (const char* name : {"home", "config", "data", "runtime", "install"})
      std::filesystem::create_directories(root_ / name);
    // The XDG rules ask for a runtime folder that its owner alone can access, hence mode 0700.
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root_ / "runtime").c_str(), 1);
    ::setenv("HALVERN_INSTALL_DIR", install().c_str(), 1);
  }
  ~TestFolders() {
    // With an error_code a failed removal is reported there instead of thrown out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  TestFolders(const TestFolders&) = delete;
  TestFolders& operator=(const TestFolders&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path install() const { return root_ / "install"; }

 private:
  std::filesystem::path root_;
};

}  // namespace restest
