// The lock file that marks a running copy of the program: the frame takes it at start-up and
// keeps it until exit, so a file that only a running copy would be writing can be told from
// one left behind by a copy that was killed.
#pragma once

#include <string>

namespace sys {

// The lock file in the user's runtime folder ("" when there is no safe runtime folder).
std::string InstanceLockPath();
enum class LockClaim { Held, HeldElsewhere, Unavailable };
// Takes the lock for this process without waiting: Held when this process now holds it (or
// already did), HeldElsewhere when another process does, Unavailable when the lock file cannot
// be made. Kept until ReleaseInstanceLock or exit.
LockClaim ClaimInstanceLock();
void ReleaseInstanceLock();
// True when a process other than this one holds the lock.
bool OtherInstanceHoldsLock();

}  // namespace sys
