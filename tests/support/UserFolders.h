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

} // namespace halvern_test
