// The C face's cost over the core: text -> capitals through capsum_to_capitals
// against the C++ TryConvertText that capsum-cli calls, on the same ledger
// amounts into the same kind of buffer. Built twice: capi_bench_shared calls
// libcapsum.so.1 (through its PLT), capi_bench_static links libcapsum.a.
// Prints the time per call of each and the ratio (goal: at most 1.1x).
// Rounds alternate between the two, and each figure is the median of its
// rounds, so that a busy moment of the machine falls on both alike.
//   bench/capi/capi_bench_shared [amounts] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "capsum.h"
#include "core/Capitals.h"

#ifdef CAPI_BENCH_STATIC
constexpr const char* kLibrary = "libcapsum.a";
#else
constexpr const char* kLibrary = "libcapsum.so.1";
#endif

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> LedgerAmounts(std::size_t count) {
  // Amounts as a ledger column holds them: mostly hundreds to millions, two decimals.
  std::mt19937_64 random(1001);
  std::vector<std::string> amounts;
  amounts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t cents = random() % (std::uint64_t{1} << (10 + random() % 30));
    char text[32];
    std::snprintf(text, sizeof text, "%llu.%02llu", static_cast<unsigned long long>(cents / 100),
                  static_cast<unsigned long long>(cents % 100));
    amounts.emplace_back(text);
  }
  return amounts;
}

template <typename Convert>
double NanosecondsPerCall(const std::vector<std::string>& amounts, Convert convert, std::size_t& sink) {
  const Clock::time_point start = Clock::now();
  for (const std::string& amount : amounts) sink += convert(amount);
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / static_cast<double>(amounts.size());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 200000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 21;
  const std::vector<std::string> amounts = LedgerAmounts(count);
  std::size_t sink = 0;
  alignas(16) char out[CAPSUM_CAPITALS_CAPACITY];

  auto core = [&](const std::string& amount) {
    std::size_t length = 0;
    capsum::TryConvertText(amount, '.', capsum::TextEncoding::kUtf8,
                           *reinterpret_cast<char(*)[capsum::kCapitalsBufferSize]>(out), length);
    return length;
  };
  auto shared = [&](const std::string& amount) {
    std::size_t length = 0;
    capsum_to_capitals(amount.data(), amount.size(), '.', CAPSUM_STYLE_DEFAULT, CAPSUM_UTF8, out, sizeof out, &length);
    return length;
  };
  std::vector<double> coreTimes, sharedTimes;
  for (int round = 0; round < rounds; ++round) {
    coreTimes.push_back(NanosecondsPerCall(amounts, core, sink));
    sharedTimes.push_back(NanosecondsPerCall(amounts, shared, sink));
  }
  const double c = Median(coreTimes), s = Median(sharedTimes);
  std::printf("text -> capitals, %zu ledger amounts, median of %d rounds (UTF-8, default style)\n", count, rounds);
  std::printf("  C++ TryConvertText                  %6.1f ns a call\n", c);
  std::printf("  capsum_to_capitals (%s)%*s%6.1f ns a call  %.3f x the C++ call\n", kLibrary,
              static_cast<int>(16 - std::char_traits<char>::length(kLibrary)), "", s, s / c);
  std::printf("  (goal: at most 1.1 x)   [%zu bytes written]\n", sink);
  return 0;
}
