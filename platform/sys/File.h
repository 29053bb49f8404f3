// Files and folders. Every path goes through ResolvePath, so names that differ only in case
// from what is on disk still reach the user's files. No exceptions: functions report failure by
// their result, keep errno as the system set it and set the last error (LastError.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/WinTypes.h"

namespace sys {

enum class FileError {
  None,
  NotFound,      // the file or a folder on its path does not exist
  AccessDenied,  // permissions, read-only file system, or a folder where a file was expected
  Exists,        // creating a file or folder that is already there
  NoSpace,       // disk or quota full
  ShortWrite,    // fewer bytes written than asked, with no system error
  ShortRead,     // fewer bytes read than needed
  TooLarge,      // beyond a limit the caller gave
  InvalidArgument,
  IoError,
};

// Classifies an errno value.
FileError FileErrorFromErrno(int err);

enum class OpenMode {
  Read,            // existing file, read only
  ReadWrite,       // existing file, read and write
  CreateTruncate,  // create or empty, read and write
  CreateNew,       // create; fails with Exists when it is there
  Append,          // create when missing, writes go to the end
};

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // New files get mode 0666 less the umask (CreateTruncate/CreateNew/Append).
  bool Open(const std::string& path, OpenMode mode);
  bool IsOpen() const { return fd_ >= 0; }
  // Bytes read (0 at the end of the file), or -1 on error. Retries interrupted and partial reads
  // until `bytes` or the end of the file.
  std::int64_t Read(void* buffer, std::size_t bytes);
  // Reads exactly `bytes`; false with ShortRead at the end of the file.
  bool ReadExact(void* buffer, std::size_t bytes);
  // Bytes written; anything short of `bytes` is an error (NoSpace, ShortWrite, ...), reported
  // by Error(). -1 when nothing could be written.
  std::int64_t Write(const void* buffer, std::size_t bytes);
  bool WriteAll(std::string_view bytes) { return Write(bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()); }
  enum class From { Begin, Current, End };
  // The new position, or -1.
  std::int64_t Seek(std::int64_t offset, From from = From::Begin);
  std::int64_t Tell() const;
  std::int64_t Size() const;
  bool Truncate(std::int64_t size);
  // Hands buffered data to the system (the class does no buffering of its own: a no-op that
  // always succeeds on an open file).
  bool Flush();
  // Forces the data to the disk (fsync).
  bool Sync();
  // Closes; false when closing reported an error (data may not have reached the disk).
  bool Close();

  FileError Error() const { return error_; }
  int Errno() const { return errno_; }
  const std::string& Path() const { return path_; }
  int Descriptor() const { return fd_; }

 private:
  bool Fail(int err);
  int fd_ = -1;
  FileError error_ = FileError::None;
  int errno_ = 0;
  std::string path_;
};

// Reads the whole file into `out` (replacing it); refuses files larger than `maxBytes`.
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t maxBytes = std::size_t(1) << 31);
// True when the path names an existing file (not a folder).
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// True when anything exists at the path.
bool PathExists(const std::string& path);
bool DeleteFilePath(const std::string& path);
// Deletes an empty folder.
bool DeleteFolder(const std::string& path);
// Renames a file or folder; when `to` exists it is replaced (files only). Moves across file
// systems copy the file and then delete the source.
bool MovePath(const std::string& from, const std::string& to);
// Copies a file; with `overwrite` false an existing `to` is an Exists error. The copy is written
// beside `to` and renamed over it, so a failed copy never leaves half a file.
bool CopyFilePath(const std::string& from, const std::string& to, bool overwrite);
// Gives the file a second name without touching the first: a hard link, or a copy where the
// file system has no links. An existing `to` is never replaced (Exists error). A later rename
// over `from` leaves `to` holding what `from` holds now.
bool LinkOrCopyFile(const std::string& from, const std::string& to);
// Keeps a copy of a file beside it under the first free name of `path` + "." + `what`, then
// with 2, 3, ... appended (a damaged working file kept for the user before it is read past).
// The copy's path, or "" when no copy could be made.
std::string CopyBeside(const std::string& path, const std::string& what);
// Creates one folder (its parent must exist); fails with Exists when it is there.
bool CreateFolder(const std::string& path);
// Creates the folder and any missing parents; succeeds when it already exists.
bool CreateFolderTree(const std::string& path, unsigned mode = 0777);
// A new, empty file named prefix + unique part + ".tmp" in `folder` (created, so the name is
// ours); its full path, or "" on failure.
std::string MakeTempName(const std::string& folder, std::string_view prefix);
// Bytes available to the user on the file system holding `path`.
std::optional<std::uint64_t> FreeDiskSpace(const std::string& path);

struct FolderEntry {
  std::string name;
  bool isFolder = false;
  bool readOnly = false;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // Unix seconds
};
// The entries of a folder (without "." and ".."), sorted by name, that match `pattern` without
// case ('*' any run, '?' one character). Empty when the folder cannot be read (last error set).
std::vector<FolderEntry> ListFolder(const std::string& folder, std::string_view pattern = "*");
// True when `name` matches the wildcard `pattern` without case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

std::string CurrentFolder();
bool SetCurrentFolder(const std::string& path);

// Facts about a path; nullopt when it does not exist.
std::optional<FolderEntry> GetPathInfo(const std::string& path);
// Read-only means no write permission for anyone.
bool IsReadOnly(const std::string& path);
bool SetReadOnly(const std::string& path, bool readOnly);

// Looks a file name up: a name with a folder part is looked up there only; a bare name in each
// of `folders` in turn (by default the current folder, then the install folder). The found
// path, or "" (ERROR_FILE_NOT_FOUND).
std::string FindOnSearchPath(const std::string& name, const std::vector<std::string>& folders = {});

}  // namespace sys

// The platform's temporary-name call: "<folder>/<prefix, at most 3 bytes><hex number>.tmp".
// With `unique` nonzero the name is only formed (the file is not created) and `unique` is
// returned; with 0 numbers are tried until a new file can be created, and the one used is
// returned. `tempFileName` receives the path (MAX_PATH bytes). 0 on failure (last error set).
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName);
// The platform's search-path call over sys::FindOnSearchPath: `path` is a ';'-separated folder
// list, or null for the default order; `extension` is added to a name that has none. Returns
// the length copied (without the NUL), the size needed (with the NUL) when the buffer is too
// small, or 0 when not found. `filePart` (when given) points at the name in the buffer.
DWORD SearchPathA(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength, LPSTR buffer, LPSTR* filePart);
