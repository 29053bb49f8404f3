// The CPU time of every thread of the process over each timed run, for benchmarks that time
// themselves (->UseManualTime()->Iterations(n), no repetitions: the benchmark is then entered
// once, and its first run is the first the process makes). A user pays the first run once the
// program has started, so it is reported apart (counter first_ms) beside the median of the warm
// runs after it (median_ms); the Time column is the mean of all runs.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

namespace bench {

// The middle value of the runs (the upper of the two middle ones of an even count).
inline double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

inline double ProcessCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

class ProcessCpuRuns {
 public:
  explicit ProcessCpuRuns(benchmark::State& state) : state_(state) {}
  ProcessCpuRuns(const ProcessCpuRuns&) = delete;
  ProcessCpuRuns& operator=(const ProcessCpuRuns&) = delete;
  ~ProcessCpuRuns() { Report(); }

  void Start() { start_ = ProcessCpuSeconds(); }
  void Stop() { Record(ProcessCpuSeconds() - start_); }
  // A run measured elsewhere (a peer program's CPU time).
  void Record(double seconds) {
    state_.SetIterationTime(seconds);
    runs_.push_back(seconds);
  }

 private:
  void Report() {
    if (runs_.empty()) return;
    state_.counters["first_ms"] = runs_.front() * 1e3;
    state_.counters["median_ms"] = Median({runs_.begin() + (runs_.size() > 1 ? 1 : 0), runs_.end()}) * 1e3;
  }

  benchmark::State& state_;
  double start_ = 0;
  std::vector<double> runs_;
};

}  // namespace bench
