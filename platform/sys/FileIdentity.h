// What tells one state of a file from another without reading it: device, inode, size and the
// modification and change times. A copy of the file's content kept in memory stands for the file
// while its identity is unchanged, so that another program's edit is still seen.
//
// A file system stamps a change with its coarse clock, so a second change within the same clock
// step can leave the identity as it was. Content read that close to the file's last change is
// read again once the step has passed (`ReadAgain`): an edit is seen at most one step late.
#pragma once

#include <cstdint>
#include <string>

namespace sys {

struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// One stat of the path (links followed); a missing or unreadable path has exists false.
FileIdentity IdentityOfPath(const std::string& path);
// The wall clock now, in nanoseconds since 1970.
std::int64_t WallClockNs();
// Whether content read at `readAtNs` (taken before the read began) of a file whose identity is
// still `identity` must be read again at `nowNs`: the read came within the file system's clock
// step of the last change, and that step has passed since, so every later change would now show
// in the identity.
bool ReadAgain(const FileIdentity& identity, std::int64_t readAtNs, std::int64_t nowNs);

}  // namespace sys
