#include "frame/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cstring>
#include <memory>

#include "platform/sys/InstanceLock.h"
#include "platform/sys/Paths.h"

namespace frame {
namespace {

int g_listenFd = -1;
std::unique_ptr<QSocketNotifier> g_notifier;
std::function<void()> g_onRestore;
constexpr char kRestoreRequest[] = "restore\n";
constexpr int kRequestWaitMs = 1000;

bool FillAddress(sockaddr_un& address)
{
    const std::string path = InstanceSocketPath();
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void AcceptRequests()
{
    while (true) {
        const int client = accept4(g_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) return;
        // Only the same user can reach the folder; the peer is checked as well.
        ucred peer{};
        socklen_t len = sizeof peer;
        const bool sameUser = getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) == 0 && peer.uid == getuid();
        // The request may arrive a moment after the connection: wait for it, briefly.
        char buffer[16] = {};
        pollfd ready{client, POLLIN, 0};
        const ssize_t n = (sameUser && poll(&ready, 1, kRequestWaitMs) == 1) ? recv(client, buffer, sizeof buffer - 1, 0) : -1;
        close(client);
        if (sameUser && n > 0 && std::strncmp(buffer, kRestoreRequest, sizeof kRestoreRequest - 1) == 0 && g_onRestore)
            g_onRestore();
    }
}

}  // namespace

std::string InstanceSocketPath()
{
    const std::string folder = sys::RuntimeFolder();
    return folder.empty() ? std::string() : folder + "/halvern-desktop.socket";
}

std::string InstanceLockPath()
{
    return sys::InstanceLockPath();
}

bool AnotherInstanceRuns()
{
    if (InstanceLockPath().empty()) return false;
    return sys::OtherInstanceHoldsLock();
}

bool ClaimSingleInstance()
{
    // The lock lives in the system layer, which also asks it whether a file is still being
    // written by a running copy. No lock file to take: nothing to coordinate through.
    if (g_listenFd >= 0) return true;
    const sys::LockClaim claim = sys::ClaimInstanceLock();
    if (claim == sys::LockClaim::HeldElsewhere) return false;
    if (claim == sys::LockClaim::Unavailable) return true;
    // Whoever holds the lock owns the socket name: a file left there is a crashed copy's.
    sockaddr_un address;
    if (!FillAddress(address)) return true;
    unlink(address.sun_path);
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) return true;
    const mode_t old = umask(0077);
    const bool bound = bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    umask(old);
    if (!bound || listen(s, 4) != 0) {
        close(s);
        return true;
    }
    g_listenFd = s;
    return true;
}

bool AskRunningInstanceToRestore()
{
    sockaddr_un address;
    if (!FillAddress(address)) return false;
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    bool sent = false;
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        sent = send(s, kRestoreRequest, sizeof kRestoreRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRestoreRequest - 1);
    close(s);
    return sent;
}

void ListenForRestoreRequests(std::function<void()> onRestore)
{
    g_onRestore = std::move(onRestore);
    if (g_listenFd < 0 || g_notifier) return;
    g_notifier = std::make_unique<QSocketNotifier>(g_listenFd, QSocketNotifier::Read);
    QObject::connect(g_notifier.get(), &QSocketNotifier::activated, [] { AcceptRequests(); });
}

void ReleaseSingleInstance()
{
    g_notifier.reset();
    g_onRestore = nullptr;
    if (g_listenFd >= 0) {
        close(g_listenFd);
        g_listenFd = -1;
        sockaddr_un address;
        if (FillAddress(address)) unlink(address.sun_path);
    }
    sys::ReleaseInstanceLock();
}

}  // namespace frame
