/*
 * Runs the built program on a private virtual X display and lets tests look at its windows. Each
 * process is started in a process group of its own and noted in a fixed table, so that a signal or
 * a normal exit can kill whatever still runs. A session brings up the X server first, learns its
 * display number through a pipe, then starts the window manager; later launches and tools get that
 * display through their environment. A prepared home folder supplies the settings the program
 * reads. Windows are examined by parsing the text output of xdotool, xprop and xwininfo.
 */
#include "DesktopSession.h"

#include "platform/maker/ClockFile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace desktop {
namespace {

using Clock = std::chrono::steady_clock;

// Process groups still running, readable from a signal handler.
constexpr int kMaxGroups = 64;
// 0 marks a free slot. The slots are atomics because a signal handler cannot take a lock.
std::atomic<pid_t> g_groups[kMaxGroups];

// The exchange succeeds only on a slot still holding 0, so two threads cannot claim the same one.
// With all 64 taken the group stays unlisted.
void Remember(pid_t pid) {
  for (auto& g : g_groups) {
    pid_t none = 0;
    if (g.compare_exchange_strong(none, pid)) return;
  }
}

void Forget(pid_t pid) {
  for (auto& g : g_groups) {
    // A failed exchange overwrites its expected value with the slot's content, so every round
    // starts from a fresh copy.
    pid_t p = pid;
    g.compare_exchange_strong(p, 0);
  }
}

int ElapsedMs(Clock::time_point since) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Reaps the process within timeoutMs; its exit code, -1 for a signal, -2 when still running.
int Reap(pid_t pid, int timeoutMs) {
  auto start = Clock::now();
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // Once reaped, the number may be given to another process, so it must leave the table.
      Forget(pid);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // There is no such child to wait for, for instance because it was reaped before.
    if (r < 0) {
      Forget(pid);
      return -1;
    }
    // Tested after the wait call, so a timeout of 0 still makes one check.
    if (ElapsedMs(start) >= timeoutMs) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The pointer arrays are built before the fork, because the child of a threaded process should not
// allocate memory. The child gets exactly env, nothing inherited. Without an outFd its output is
// discarded; keepFd is the one extra descriptor it may keep.
pid_t SpawnWithFds(const std::vector<std::string>& argv, const std::vector<std::string>& env, int outFd,
                   int keepFd) {
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setpgid(0, 0);
    // The child dies with its parent, even if that is killed outright. Linux ties this to the
    // thread that forked. A parent that died before the request was made is noticed by the changed
    // parent id.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(outFd >= 0 ? outFd : devnull, 1);
    dup2(outFd >= 0 ? outFd : devnull, 2);
    // An inherited pipe end would keep its reader from ever seeing the end of the data. outFd can
    // go too, since 1 and 2 are copies of it.
    for (int fd = 3; fd < 256; ++fd) {
      if (fd != keepFd) close(fd);
    }
    execve(args[0], args.data(), envp.data());
    // Reached only when execve failed. A plain exit would run the atexit handlers in the child,
    // and KillAllGroups would then kill the parent's other groups.
    _exit(127);
  }
  // Parent and child both set the group: whichever runs first, a kill on the group works as soon
  // as this returns.
  setpgid(pid, pid);
  Remember(pid);
  return pid;
}

// execve does no PATH search, so it is done here. A name found nowhere comes back unchanged.
std::string Resolve(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return program;
}

// mkdtemp writes the final name over the X's, hence the writable copy. An empty string reports
// failure.
std::string MakeTempFolder(const char* tag) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/halvern-" + tag + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

// Calls only what a signal handler may use. Restoring the default action and raising again makes
// the process end by that signal, as its own parent expects to see.
void SignalCleanup(int sig) {
  KillAllGroups();
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

// The condition is tried before the clock, so it is tested at least once even with a timeout of 0.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs, int stepMs) {
  auto start = Clock::now();
  for (;;) {
    if (cond()) return true;
    if (ElapsedMs(start) >= timeoutMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
  }
}

bool FindInPath(const std::string& program) { return access(Resolve(program).c_str(), X_OK) == 0; }

// A failed exec is not seen here: the caller gets a pid, and the process ends with 127.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outFile) {
  int fd = outFile.empty() ? -1 : open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::vector<std::string> resolved = argv;
  resolved[0] = Resolve(argv[0]);
  pid_t pid = SpawnWithFds(resolved, env, fd, -1);
  if (fd >= 0) close(fd);
  return pid;
}

// Collects standard output and errors together in one pipe. The timeout covers both reading and
// exit; on a timeout the text read so far is kept.
RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs) {
  RunResult result;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return result;
  std::vector<std::string> resolved = argv;
  resolved[0] = Resolve(argv[0]);
  pid_t pid = SpawnWithFds(resolved, env, fds[1], -1);
  // While this copy of the write end stayed open, the read below would never report the end.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return result;
  }
  auto start = Clock::now();
  char buf[4096];
  for (;;) {
    int left = timeoutMs - ElapsedMs(start);
    if (left <= 0) {
      result.timedOut = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, left) <= 0) continue;
    ssize_t n = read(fds[0], buf, sizeof buf);
    // The end comes when the last holder of the pipe closes it, which includes any helper the
    // program started.
    if (n <= 0) break;
    result.out.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (result.timedOut) {
    KillGroup(pid, 200);
    return result;
  }
  // At least 100 ms remain for the exit itself: with a timeout of 5000 and output closed at 4950,
  // the wait is 100 and not 50.
  int code = Reap(pid, std::max(100, timeoutMs - ElapsedMs(start)));
  if (code == -2) {
    result.timedOut = true;
    KillGroup(pid, 200);
    return result;
  }
  result.code = code;
  return result;
}

void KillGroup(pid_t pid, int graceMs) {
  // Negating these would hit the wrong target: 0 means the caller's own group, and -1 would become
  // process 1.
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  if (Reap(pid, graceMs) == -2) {
    kill(-pid, SIGKILL);
    Reap(pid, 2000);
  }
  kill(-pid, SIGKILL);  // anything the process left behind in its group
  Forget(pid);
}

// Taking the pid out of its slot means a group is killed once, even if a handler and the exit hook
// both get here. Nothing is reaped.
void KillAllGroups() {
  for (auto& g : g_groups) {
    pid_t p = g.exchange(0);
    if (p > 0) kill(-p, SIGKILL);
  }
}

void InstallCleanupHandlers() {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGABRT}) signal(sig, SignalCleanup);
  std::atexit(KillAllGroups);
}

// ---- AppHome ----

AppHome::AppHome(bool alwaysMaximized, int startView) : root_(MakeTempFolder("home")) {
  namespace fs = std::filesystem;
  fs::create_directories(root_ + "/config/Corvane");
  fs::create_directories(root_ + "/data");
  fs::create_directories(root_ + "/share");
  fs::create_directories(root_ + "/cache");
  fs::create_directories(root_ + "/run");
  chmod((root_ + "/run").c_str(), 0700);
  std::ofstream settings(root_ + "/config/Corvane/settings.ini");
  settings << "[Software\\Corvane\\Halvern Desktop\\Version 1\\Main]\n"
           << "\"DATA\"=\"" << root_ << "/data/\"\n"
           // Set-up was completed in an earlier run: no first-run wizard stands before the window.
           << "\"SetupCompleted\"=\"1\"\n\n"
           << "[Software\\Corvane\\Halvern Desktop\\Version 1\\Setup]\n"
           << "\"AlwaysMaximized\"=\"" << (alwaysMaximized ? 1 : 0) << "\"\n";
  // Must come last, as the line belongs to the Setup section opened above. 0 leaves the key out.
  if (startView) settings << "\"StartView\"=\"" << startView << "\"\n";
  // A world clock list with a home clock, so the first calendar paint opens no information box.
  zn::ClockList clocks;
  clocks[0].city = "Berlin";
  clocks[0].home = true;
  // Goes into the folder that the DATA setting above names.
  zn::WriteClockFile(root_ + "/data/" + zn::kClockFileName, clocks);
}

AppHome::~AppHome() {
  std::error_code ec;
  if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

// A complete environment: only PATH is taken from the caller, and UTC keeps times equal on every
// machine. extra_ is added at the end.
std::vector<std::string> AppHome::Environment(const std::string& display) const {
  const char* path = std::getenv("PATH");
  std::vector<std::string> env = {"HOME=" + root_,
                                  "XDG_CONFIG_HOME=" + root_ + "/config",
                                  "XDG_DATA_HOME=" + root_ + "/share",
                                  "XDG_CACHE_HOME=" + root_ + "/cache",
                                  "XDG_RUNTIME_DIR=" + root_ + "/run",
                                  std::string("PATH=") + (path ? path : "/usr/bin:/bin"),
                                  "LANG=C.UTF-8",
                                  "TZ=UTC"};
  if (!display.empty()) {
    env.push_back("DISPLAY=" + display);
    env.push_back("QT_QPA_PLATFORM=xcb");
  } else {
    env.push_back("QT_QPA_PLATFORM=xcb");  // and no display: a window could not be made
  }
  env.insert(env.end(), extra_.begin(), extra_.end());
  return env;
}

// ---- Session ----

Session::~Session() { Stop(); }

std::vector<std::string> Session::BaseEnvironment() const {
  const char* path = std::getenv("PATH");
  return {"DISPLAY=" + display_, "HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/config",
          "XDG_CACHE_HOME=" + home_ + "/cache", std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
}

bool Session::Start(std::string* why) {
  if (!FindInPath("Xvfb")) {
    *why = "Xvfb is not installed (scripts/deps.sh installs it)";
    return false;
  }
  if (!FindInPath("openbox")) {
    *why = "openbox is not installed (scripts/deps.sh installs it)";
    return false;
  }
  home_ = MakeTempFolder("wm");
  // Made without close-on-exec, since the X server must inherit the write end; keepFd spares it in
  // the child.
  int fds[2];
  if (home_.empty() || pipe(fds) != 0) {
    *why = "no temporary folder or pipe";
    return false;
  }
  // Xvfb picks a free display itself and writes its number to the pipe.
  xserver_ = SpawnWithFds({Resolve("Xvfb"), "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                           "-nolisten", "tcp", "-noreset", "-br"},
                          {"PATH=/usr/bin:/bin"}, -1, fds[1]);
  // With our copy closed, a server that dies ends the read instead of leaving it blocked.
  close(fds[1]);
  std::string number;
  auto start = Clock::now();
  while (xserver_ > 0 && ElapsedMs(start) < 10000) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) {
      // A timeout of 0 only asks whether the server still runs; -2 means it does.
      if (Reap(xserver_, 0) != -2) break;  // the server gave up
      continue;
    }
    char c;
    // The number ends at the newline: "99" and a newline give the display ":99".
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    *why = "Xvfb did not start a display";
    Stop();
    return false;
  }
  display_ = ":" + number;
  wm_ = Spawn({"openbox"}, BaseEnvironment(), home_ + "/openbox.log");
  // A window manager that follows the EWMH standard sets this root property once it is running;
  // until then xprop prints no window id.
  bool wmUp = WaitUntil([&] { return Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos; },
                        10000, 50);
  if (!wmUp) {
    *why = "openbox did not come up on " + display_;
    Stop();
    return false;
  }
  return true;
}

// The window manager goes first, being a client of the server. Pids and folder are reset, so a
// second call, such as the destructor's after a failed start, does nothing.
void Session::Stop() {
  KillGroup(wm_);
  wm_ = -1;
  KillGroup(xserver_, 3000);
  xserver_ = -1;
  std::error_code ec;
  if (!home_.empty()) std::filesystem::remove_all(home_, ec);
  home_.clear();
}

std::string Session::ProgramPath() {
  // The build's own folder unless the environment names another (ctest and an installed run).
#ifdef HALVERN_BIN_DIR
  const char* built = HALVERN_BIN_DIR;
#else
  const char* built = ".";
#endif
  const char* dir = std::getenv("HALVERN_BIN_DIR");
  return std::string(dir && *dir ? dir : built) + "/halvern";
}

// The log is emptied at each launch, so it holds the latest run in that home.
pid_t Session::Launch(const AppHome& home, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {ProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(argv, home.Environment(display_), home.Root() + "/program.log");
}

RunResult Session::RunProgram(const AppHome& home, const std::vector<std::string>& args, int timeoutMs,
                              bool withDisplay) {
  std::vector<std::string> argv = {ProgramPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, home.Environment(withDisplay ? display_ : std::string()), timeoutMs);
}

// With killIfRunning off, a program still running is left alone and gives -2; otherwise its group
// is killed and the result is -1.
int Session::WaitExit(pid_t pid, int timeoutMs, bool killIfRunning) {
  int code = Reap(pid, timeoutMs);
  if (code == -2 && !killIfRunning) return -2;
  if (code == -2) {
    KillGroup(pid);
    return -1;
  }
  kill(-pid, SIGKILL);  // helpers the program may have left in its group
  return code;
}

void Session::Kill(pid_t pid) { KillGroup(pid); }

// Errors are mixed into the text and the exit code is dropped, so callers look for the words they
// need.
std::string Session::Tool(const std::vector<std::string>& argv, int timeoutMs) {
  return Run(argv, BaseEnvironment(), timeoutMs).out;
}

std::vector<unsigned long> Session::Windows(pid_t pid, const std::string& title, bool onlyVisible) {
  // With --all a window must match both the pid and the title; xdotool would otherwise accept
  // either. The title is a regular expression.
  std::vector<std::string> argv = {"xdotool", "search", "--all"};
  if (onlyVisible) argv.push_back("--onlyvisible");
  argv.insert(argv.end(), {"--pid", std::to_string(pid), "--name", title});
  std::stringstream out(Tool(argv));
  std::vector<unsigned long> ids;
  unsigned long id = 0;
  while (out >> id) ids.push_back(id);
  return ids;
}

unsigned long Session::WaitWindow(pid_t pid, const std::string& title, int timeoutMs) {
  unsigned long found = 0;
  WaitUntil(
      [&] {
        auto ids = Windows(pid, title);
        if (!ids.empty()) found = ids.front();
        return found != 0;
      },
      timeoutMs, 20);
  return found;
}

std::string Session::Property(unsigned long window, const std::string& atom) {
  return Tool({"xprop", "-id", std::to_string(window), atom});
}

// Picks lines by their labels and reads the number after the colon: "  Width: 800" gives 800.
// Fields whose line is missing keep their defaults.
WindowInfo Session::Info(unsigned long window) {
  WindowInfo info;
  std::stringstream out(Tool({"xwininfo", "-id", std::to_string(window)}));
  std::string line;
  auto value = [](const std::string& l) { return std::atoi(l.substr(l.find(':') + 1).c_str()); };
  while (std::getline(out, line)) {
    if (line.find("Absolute upper-left X:") != std::string::npos) info.x = value(line);
    else if (line.find("Absolute upper-left Y:") != std::string::npos) info.y = value(line);
    else if (line.find("  Width:") != std::string::npos) info.width = value(line);
    else if (line.find("  Height:") != std::string::npos) info.height = value(line);
    else if (line.find("Map State:") != std::string::npos) info.viewable = line.find("IsViewable") != std::string::npos;
  }
  return info;
}

// "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 22, 5" gives 1, 1, 22, 5: left, right, top and bottom. A
// window without the property gives an empty list.
std::vector<long> Session::FrameExtents(unsigned long window) {
  std::string text = Property(window, "_NET_FRAME_EXTENTS");
  std::vector<long> values;
  size_t eq = text.find('=');
  if (eq == std::string::npos) return values;
  std::stringstream in(text.substr(eq + 1));
  std::string part;
  while (std::getline(in, part, ',')) values.push_back(std::atol(part.c_str()));
  return values;
}

unsigned long Session::ActiveWindow() {
  std::string text = Tool({"xprop", "-root", "_NET_ACTIVE_WINDOW"});
  size_t hash = text.find('#');
  // xprop prints the id in hexadecimal behind a "#"; base 16 accepts the 0x. 0 means no id was
  // printed.
  return hash == std::string::npos ? 0 : std::strtoul(text.c_str() + hash + 1, nullptr, 16);
}

}  // namespace desktop
