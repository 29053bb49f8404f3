// Another program a benchmark compares against, run on the same input: found on PATH, started
// without a shell, its CPU time (user and system, every thread) read from the system when it
// exits. A benchmark whose peer is not installed skips with the reason.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/ProcessCpuRuns.h"

extern char** environ;

namespace bench {

// The peer's path on PATH, or empty.
inline std::string FindPeerProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  std::size_t pos = 0;
  while (pos <= dirs.size()) {
    const std::size_t colon = dirs.find(':', pos);
    const std::string dir = dirs.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    pos = colon + 1;
  }
  return {};
}

// Runs the program with its arguments (output to /dev/null unless an argument names a file);
// the CPU seconds it used, or nullopt when it could not start or did not exit with 0 (any exit
// with `anyExit`, for a program whose status tells what it found).
inline std::optional<double> RunPeerCpuSeconds(const std::vector<std::string>& argv, bool anyExit = false) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || (!anyExit && WEXITSTATUS(status) != 0))
    return std::nullopt;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ours and the peer measured in turn on the same input, who goes first alternating: a busy
// machine slows both of a pair alike. Both run on the core the pairs start on (the peer inherits
// it): the cores of a virtual machine can differ half again in speed, and the scheduler would
// otherwise place the two sides on cores of different speed. Time is ours (->UseManualTime());
// counters: our first run and median (first_ms, median_ms), the peer's (peer_first_ms,
// peer_median_ms), the median of the pairs' ratios, ours over the peer's (ratio), the first
// pair's (first_ratio), and the core they ran on (core).
class PeerPairs {
 public:
  explicit PeerPairs(benchmark::State& state) : state_(state) {
    core_ = ::sched_getcpu();
    if (core_ < 0 || ::sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core_, &one);
    pinned_ = ::sched_setaffinity(0, sizeof one, &one) == 0;
  }
  PeerPairs(const PeerPairs&) = delete;
  PeerPairs& operator=(const PeerPairs&) = delete;
  ~PeerPairs() {
    if (pinned_) ::sched_setaffinity(0, sizeof before_, &before_);
    if (ours_.empty()) return;
    state_.counters["core"] = pinned_ ? core_ : -1;
    state_.counters["first_ms"] = ours_.front() * 1e3;
    state_.counters["median_ms"] = Median(ours_) * 1e3;
    state_.counters["peer_first_ms"] = peer_.front() * 1e3;
    state_.counters["peer_median_ms"] = Median(peer_) * 1e3;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours_.size(); ++i) ratios.push_back(peer_[i] > 0 ? ours_[i] / peer_[i] : 0);
    state_.counters["first_ratio"] = ratios.front();
    state_.counters["ratio"] = Median(ratios);
  }
  // Whether ours runs first in this pair.
  bool OursFirst() const { return ours_.size() % 2 == 0; }
  void Record(double ours, double peer) {
    state_.SetIterationTime(ours);
    ours_.push_back(ours);
    peer_.push_back(peer);
  }

 private:
  benchmark::State& state_;
  std::vector<double> ours_, peer_;
  int core_ = -1;
  bool pinned_ = false;
  cpu_set_t before_{};
};

}  // namespace bench
