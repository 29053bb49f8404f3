/*
 * Keeps a list of process ids and polls each with waitpid, dropping those that have ended.
 */
#include "frame/ChildProcesses.h"

#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <vector>

namespace frame {
namespace {

// The list is made on first use, so it exists whichever function is called first.
std::vector<pid_t>& Children()
{
    static std::vector<pid_t> children;
    return children;
}

}  // namespace

void RememberChild(int pid)
{
    if (pid > 0) Children().push_back(static_cast<pid_t>(pid));
}

int ReapFinishedChildren()
{
    int reaped = 0;
    std::erase_if(Children(), [&reaped](pid_t pid) {
        int status = 0;
        // WNOHANG makes waitpid return 0 for a program still running, which then stays in the
        // list.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            ++reaped;
            return true;
        }
        // ECHILD: no longer a child of ours to wait for; forget it.
        return r < 0 && errno == ECHILD;
    });
    return reaped;
}

int UncollectedChildCount() { return static_cast<int>(Children().size()); }

}  // namespace frame
