// One copy per user: the first copy holds a lock file and listens on a socket in the user's
// runtime folder (mode 0700); a later copy finds the lock held, asks the first to bring its
// main window back, and ends. A socket left by a crashed copy is removed by the next one.
#pragma once

#include <functional>
#include <string>

namespace frame {

std::string InstanceSocketPath();
std::string InstanceLockPath();
// True when this copy is the first: it then owns the lock and listens for restore requests.
bool ClaimSingleInstance();
// True when another copy holds the instance (tested without claiming it).
bool AnotherInstanceRuns();
// Asks the running copy to restore its main window; true when the request was delivered.
bool AskRunningInstanceToRestore();
// Called on the GUI thread for each restore request that arrives.
void ListenForRestoreRequests(std::function<void()> onRestore);
// Closes the socket and the lock and removes the socket file.
void ReleaseSingleInstance();

}  // namespace frame
