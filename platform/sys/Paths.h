// Path helpers. Paths are POSIX on disk ('/' separates folders). A path that does not exist as
// written is looked up without regard to case, so code that upper-cases names or compares them
// without case still finds the user's files. Names are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace sys {

inline constexpr char kPathSeparator = '/';

// The path as it exists on disk: each segment that does not exist as written is replaced by an
// entry of its folder with the same name compared without case (an exact match is preferred; of
// several case-insensitive matches the byte-wise smallest name wins, so the choice is stable).
// Segments past the first one that matches nothing are kept as written, so the result also
// serves for creating a new file in an existing folder. "." and ".." are kept. Relative paths
// are resolved against the current folder but stay relative.
std::string ResolvePath(const std::string& path);

// Joins with exactly one separator between the parts; an absolute `child` replaces `base`.
std::string JoinPath(std::string_view base, std::string_view child);
// The path with a single trailing separator ("" stays "").
std::string AddTrailingSeparator(std::string_view path);
// The path without trailing separators (the root "/" stays "/").
std::string RemoveTrailingSeparator(std::string_view path);
// The folder that holds the path's last segment ("/a/b.txt" -> "/a"; "b.txt" -> ""; "/a" -> "/").
std::string ParentFolder(std::string_view path);
// The last segment ("/a/b.txt" -> "b.txt"; "/a/" -> "a").
std::string FileNamePart(std::string_view path);
// The extension of the last segment with its dot ("b.tar.gz" -> ".gz"; ".profile" -> ""; "b" -> "").
std::string ExtensionPart(std::string_view path);
// The last segment without its extension.
std::string StemPart(std::string_view path);
bool IsAbsolutePath(std::string_view path);
// An absolute, normalised form for comparing paths: made absolute against the current folder,
// "." and ".." folded, resolved without case and through symbolic links as far as it exists.
std::string CanonicalPath(const std::string& path);
// True when both name the same place (by CanonicalPath).
bool SamePath(const std::string& a, const std::string& b);
// True when `path` is `folder` or lies inside it (both compared by CanonicalPath).
bool IsInsideFolder(const std::string& path, const std::string& folder);

// The folder of the running program (an absolute HALVERN_INSTALL_DIR overrides it, for tests; a
// relative one is ignored). No trailing separator.
std::string InstallFolder();
// $XDG_CONFIG_HOME/Corvane (default ~/.config/Corvane), no trailing separator. Not created here.
std::string ConfigFolder();
// $XDG_DATA_HOME/Halvern/ (default ~/.local/share/Halvern/), with its trailing separator, as the
// data folder is handed around in that form. Not created here.
std::string DefaultDataFolder();
// $XDG_RUNTIME_DIR, or a private folder (mode 0700, owned by the user) under /tmp, created when
// missing. No trailing separator. Empty when no safe folder can be had.
std::string RuntimeFolder();
// $XDG_CACHE_HOME/Halvern (default ~/.cache/Halvern), no trailing separator. Not created here.
std::string CacheFolder();
// The user's home folder ($HOME, else the password database).
std::string HomeFolder();

}  // namespace sys
