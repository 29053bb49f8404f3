// A private X desktop for tests and benchmarks of the real program: Xvfb on a free display with
// openbox, the program started with its own HOME and XDG folders, and the X tools (xprop,
// xwininfo, xdotool) to look at its windows. Every process started here runs in its own process
// group, dies with the harness (parent-death signal) and is killed when the session ends; every
// wait is bounded.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace desktop {

struct RunResult {
  int code = -1;  // exit code; -1 when killed or timed out
  bool timedOut = false;
  std::string out;  // standard output
};

struct WindowInfo {
  int x = 0, y = 0, width = 0, height = 0;  // client area on the screen
  bool viewable = false;
};

// Polls cond every stepMs until it holds or timeoutMs has passed.
bool WaitUntil(const std::function<bool()>& cond, int timeoutMs, int stepMs = 25);

// A home of the program's own: settings seeded so that the first-run questions do not come up;
// startView, when given, is the view the program starts in (302: the cards).
class AppHome {
 public:
  explicit AppHome(bool alwaysMaximized = true, int startView = 0);
  ~AppHome();
  AppHome(const AppHome&) = delete;
  AppHome& operator=(const AppHome&) = delete;
  const std::string& Root() const { return root_; }
  std::vector<std::string> Environment(const std::string& display) const;
  // A variable of the program's environment ("NAME=value") beyond the home's own.
  void AddEnvironment(const std::string& variable) { extra_.push_back(variable); }

 private:
  std::string root_;
  std::vector<std::string> extra_;
};

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts the X server and the window manager; false, with the reason, when no X server can be
  // started here.
  bool Start(std::string* why);
  void Stop();
  const std::string& Display() const { return display_; }

  // The program beside the tests (HALVERN_BIN_DIR/halvern).
  static std::string ProgramPath();
  // Starts the program in the background; its output goes to a file of the home.
  pid_t Launch(const AppHome& home, const std::vector<std::string>& args = {});
  // Runs the program to its end, bounded.
  RunResult RunProgram(const AppHome& home, const std::vector<std::string>& args, int timeoutMs,
                       bool withDisplay = true);
  // Waits for a launched process to end; its exit code, or -1 when it had to be killed (with
  // killIfRunning false, -2 when it still runs after timeoutMs).
  int WaitExit(pid_t pid, int timeoutMs, bool killIfRunning = true);
  void Kill(pid_t pid);

  // X tools, with this display; output of a bounded run.
  std::string Tool(const std::vector<std::string>& argv, int timeoutMs = 5000);
  // Top-level client windows of a process whose title matches a regular expression.
  std::vector<unsigned long> Windows(pid_t pid, const std::string& title, bool onlyVisible = true);
  unsigned long WaitWindow(pid_t pid, const std::string& title, int timeoutMs);
  std::string Property(unsigned long window, const std::string& atom);
  WindowInfo Info(unsigned long window);
  // Frame extents left, right, top, bottom (empty when the window manager set none).
  std::vector<long> FrameExtents(unsigned long window);
  unsigned long ActiveWindow();

 private:
  std::vector<std::string> BaseEnvironment() const;
  std::string display_;
  std::string home_;  // the window manager's
  pid_t xserver_ = -1;
  pid_t wm_ = -1;
};

// Starts a process in a new process group that dies with the caller; output to outFile (or
// /dev/null). Returns -1 when it could not be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outFile);
RunResult Run(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs);
// SIGTERM to the group, then SIGKILL after graceMs; reaps the process.
void KillGroup(pid_t pid, int graceMs = 1000);
// Kills every group still running: used at exit and from the signal handlers.
void KillAllGroups();
void InstallCleanupHandlers();
bool FindInPath(const std::string& program);

}  // namespace desktop
