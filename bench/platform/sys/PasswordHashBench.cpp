// The start-up password's derivation: slow on purpose (PBKDF2-SHA-256, the stored iteration
// count), reported so that the wait at start-up stays known.
#include <benchmark/benchmark.h>

#include "platform/sys/PasswordHash.h"

namespace {

void BM_HashPasswordDefault(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(sys::HashPassword("Open Sesame"));
}
BENCHMARK(BM_HashPasswordDefault)->Unit(benchmark::kMillisecond);

void BM_VerifyPasswordDefault(benchmark::State& state) {
  const std::string stored = sys::HashPassword("Open Sesame");
  for (auto _ : state) benchmark::DoNotOptimize(sys::VerifyPasswordHash("Open Sesame", stored));
}
BENCHMARK(BM_VerifyPasswordDefault)->Unit(benchmark::kMillisecond);

}  // namespace
