// What tells one state of a file from another without reading it: whether something is there,
// its device, inode, size, modification and change times and link count. A copy of the file's
// content kept in memory stands for the file while its identity is unchanged, so that another
// program's edit is still seen. Callers differ in what counts as a change (`SameState` for
// content read by path; the planner store compares its own set, store/OpenStore.cpp), so the
// identity has no == of its own.
//
// A file system stamps a change with its coarse clock, so a second change within the same clock
// step can leave the identity as it was. Content read that close to the file's last change is
// read again once the step has passed (`ReadAgain`): an edit is seen at most one step late.
#pragma once

#include <cstdint>
#include <string>

struct stat;

namespace sys {

struct FileIdentity {
  bool exists = false;   // the look found something (a regular file or any other kind)
  bool regular = false;  // ... and it is a regular file
  bool unknown = false;  // the look failed for another reason than a missing file (permission, I/O)
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  std::uint64_t links = 0;  // 0 once the file was deleted or replaced by a rename over its name
};

// One stat of the path (links followed).
FileIdentity IdentityOfPath(const std::string& path);
// One fstat of an open descriptor (-1: nothing there).
FileIdentity IdentityOfDescriptor(int fd);
// The identity a stat gave: `error` is 0 when it succeeded, else the errno it failed with.
FileIdentity IdentityOfStat(int error, const struct stat& st);

// Whether two looks found the path in the same state: nothing there (or nothing that could be
// looked at) both times, or the same file (device, inode) with the same size and modification
// and change times.
bool SameState(const FileIdentity& a, const FileIdentity& b);

// The wall clock now, in nanoseconds since 1970.
std::int64_t WallClockNs();
// Whether content read at `readAtNs` (taken before the read began) of a file whose identity is
// still `identity` must be read again at `nowNs`: the read came within the file system's clock
// step of the last change, and that step has passed since, so every later change would now show
// in the identity.
bool ReadAgain(const FileIdentity& identity, std::int64_t readAtNs, std::int64_t nowNs);

}  // namespace sys
