// Random delays before a kill that follow the machine's speed. The span widens while no kill has
// yet come after the work ended and narrows while none has yet come inside it, so both outcomes
// turn up on a slow or loaded machine as on a quiet one. Runs are bounded by count; the clock
// only places the kills.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>

namespace halvern_test {

class KillDelays {
 public:
  KillDelays(unsigned spanUs, std::uint32_t seed) : span_(std::max(spanUs, kMinUs)), rng_(seed) {}
  // A delay in microseconds, somewhere in the current span.
  unsigned Next() { return static_cast<unsigned>(rng_() % span_); }
  // What the last kill found: the work ended before it (true) or was cut (false).
  void Saw(bool ended) {
    (ended ? ended_ : cut_) += 1;
    if (ended_ == 0) span_ = std::min(span_ * 2, kMaxUs);
    else if (cut_ == 0) span_ = std::max(span_ / 2, kMinUs);
  }
  int ended() const { return ended_; }
  int cut() const { return cut_; }

 private:
  static constexpr unsigned kMinUs = 100;
  static constexpr unsigned kMaxUs = 4000000;
  unsigned span_;
  std::mt19937 rng_;
  int ended_ = 0;
  int cut_ = 0;
};

}  // namespace halvern_test
