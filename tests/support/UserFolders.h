// Points HOME and the XDG folders of the running test at fresh subfolders of a private root, so
// nothing touches the user's real settings or data.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace halvern_test {

// Makes <root>/<NAME> (owner-only) for each variable and points the variable at it.
inline void PointUserFoldersInto(const std::string& root)
{
    namespace fs = std::filesystem;
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"}) {
        const std::string dir = root + "/" + var;
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
        ::setenv(var, dir.c_str(), 1);
    }
}

// Points XDG_RUNTIME_DIR at `folder` for one scope and puts it back after: the instance lock
// there is the test's alone, whatever copies of the program others run on the machine.
class ScopedRuntimeFolder
{
public:
    explicit ScopedRuntimeFolder(const std::string& folder)
    {
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) old_ = old, hadOld_ = true;
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    }
    ~ScopedRuntimeFolder()
    {
        if (hadOld_) ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        else ::unsetenv("XDG_RUNTIME_DIR");
    }
    ScopedRuntimeFolder(const ScopedRuntimeFolder&) = delete;
    ScopedRuntimeFolder& operator=(const ScopedRuntimeFolder&) = delete;

private:
    std::string old_;
    bool hadOld_ = false;
};

} // namespace halvern_test
