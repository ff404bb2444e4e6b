#pragma once
// Sweeps over many amounts for the conversion tests, spread over the cores.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace capsum {

// Every amount in cents from 0 to this is swept: every 零 pattern of the 元
// and 万 groups, and every carry of the second rounding below 100000.00. The
// sanitized build runs a tenth of it, and of the random samples.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr std::uint64_t kSweepCents = 1'000'000;
inline constexpr int kRandomSamples = 20'000;
#else
inline constexpr std::uint64_t kSweepCents = 10'000'000;
inline constexpr int kRandomSamples = 200'000;
#endif

// Threads for the sweeps: all cores natively. Under Wine the process heap
// serialises the allocation of every capitals text, and more threads only
// make the sweep slower than one.
inline unsigned SweepThreads() {
#ifdef _WIN32
  return 1;
#else
  return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
#endif
}

// Runs check(i) for i in [0, count), striding across the threads so that each
// gets a share of every magnitude; gives the first faults.
template <typename Check>
std::vector<std::string> SweepFaults(std::uint64_t count, Check check) {
  const unsigned threads = SweepThreads();
  std::vector<std::vector<std::string>> faults(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (std::uint64_t i = t; i < count && faults[t].size() < 5; i += threads) {
        try {
          if (std::optional<std::string> fault = check(i)) faults[t].push_back(std::move(*fault));
        } catch (const std::exception& e) {
          faults[t].push_back(std::to_string(i) + ": threw " + e.what());
        }
      }
    });
  }
  for (std::thread& w : workers) w.join();
  std::vector<std::string> all;
  for (auto& f : faults) all.insert(all.end(), f.begin(), f.end());
  return all;
}

}  // namespace capsum
