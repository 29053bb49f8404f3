/*
 * Times std::sort over 30,000 generated Shift-JIS names ordered by CompareSjis. The names are
 * built ahead of the timed loop from a fixed seed, so runs compare the same data.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "frame/shared/TextSjis.h"

namespace {

// Card names of mixed half-width kana (some voiced), hiragana, katakana and letters.
std::vector<std::string> MakeNames(int count) {
  std::mt19937 rng(30);
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string name;
    const int length = 3 + static_cast<int>(rng() % 10);
    for (int j = 0; j < length; ++j) {
      switch (rng() % 4) {
        case 0: name += static_cast<char>(0xB1 + rng() % 20); if (rng() % 3 == 0) name += '\xDE'; break;
        case 1: name += '\x82'; name += static_cast<char>(0x9F + rng() % 80); break;
        // The trail byte runs from 0x40 to 0x7E and stops short of 0x7F, which is no valid
        // Shift-JIS trail byte.
        case 2: name += '\x83'; name += static_cast<char>(0x40 + rng() % 0x3F); break;
        default: name += static_cast<char>('a' + rng() % 26); break;
      }
    }
    names.push_back(std::move(name));
  }
  return names;
}

void BM_SortSjisNames30000(benchmark::State& state) {
  const std::vector<std::string> names = MakeNames(30000);
  for (auto _ : state) {
    // Each pass needs an unsorted copy, since sorting the same vector again would time sorted
    // input. The copying is part of the measured time.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) { return CompareSjis(a, b) < 0; });
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_SortSjisNames30000)->Unit(benchmark::kMillisecond);

}  // namespace
