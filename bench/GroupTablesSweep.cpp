// The full sweep of the tables of groups against the walk, too long for the
// test command (tests/core/GroupTablesTest.cpp runs its first 10^7): every
// whole amount below 1亿 yuan, each with a cent value, a sign and one of the
// 32 writing styles in turn, in both encodings; every cent below 10,000.00
// in all 32 styles; and 10^8 seeded random ledger figures of 1亿 and more.
// Prints what it compared and any difference; exits 1 on one.
//   group_tables_sweep [THREADS]   (default: the cores, at most 8)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/Capitals.h"
#include "core/Style.h"
#include "tests/core/StyleNumbers.h"

namespace {

using namespace capsum;

std::atomic<std::uint64_t> compared{0};
std::atomic<std::uint64_t> differences{0};

void Compare(std::string_view text, unsigned styleNumber, TextEncoding encoding) {
  const WritingStyle style = StyleNumber(styleNumber);
  char fast[kStyledCapitalsBufferSize];
  char walk[kStyledCapitalsBufferSize];
  std::size_t fastLength = 0;
  std::size_t walkLength = 0;
  const Fault fastFault = TryConvertText(text, '.', style, encoding, fast, fastLength);
  const Fault walkFault = TryConvertTextByWalk(text, '.', style, encoding, walk, walkLength);
  ++compared;
  if (fastFault != walkFault ||
      (fastFault == Fault::kNone && std::string_view(fast, fastLength) != std::string_view(walk, walkLength))) {
    if (differences++ < 10) {
      std::printf("differs: '%.*s' style %u %s\n", static_cast<int>(text.size()), text.data(), styleNumber,
                  encoding == TextEncoding::kUtf8 ? "UTF-8" : "cp936");
    }
  }
}

// The text of cents as a ledger writes it: "-1001.05".
std::string Figure(std::uint64_t cents, bool negative) {
  std::string text = negative ? "-" : "";
  text += std::to_string(cents / 100);
  text += '.';
  text += static_cast<char>('0' + cents / 10 % 10);
  text += static_cast<char>('0' + cents % 10);
  return text;
}

template <typename Each>
void Spread(unsigned threads, std::uint64_t count, Each each) {
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([=] {
      for (std::uint64_t i = t; i < count; i += threads) each(i);
    });
  }
  for (std::thread& w : workers) w.join();
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads =
      argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  const auto begin = std::chrono::steady_clock::now();
  Spread(threads, 100'000'000, [](std::uint64_t yuan) {
    const unsigned style = static_cast<unsigned>(yuan % 32);
    const TextEncoding encoding = (yuan / 32) % 2 != 0 ? TextEncoding::kUtf8 : TextEncoding::kCp936;
    Compare(Figure(yuan * 100 + yuan % 97 % 100, (yuan / 64) % 5 == 0), style, encoding);
  });
  Spread(threads, 1'000'000, [](std::uint64_t cents) {
    for (unsigned style = 0; style < 32; ++style) {
      Compare(Figure(cents, false), style, (style & 1) != 0 ? TextEncoding::kUtf8 : TextEncoding::kCp936);
    }
  });
  Spread(threads, 100'000'000, [](std::uint64_t i) {
    std::mt19937_64 random(i * 0x9E3779B97F4A7C15u + 1);
    const std::uint64_t yuan = 100'000'000 + random() % (10'000'000'000'000 - 100'000'000);
    const std::uint64_t r = random();
    Compare(Figure(yuan * 100 + r % 100, (r >> 8) % 5 == 0), static_cast<unsigned>((r >> 16) % 32),
            (r >> 24) % 2 != 0 ? TextEncoding::kUtf8 : TextEncoding::kCp936);
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::printf("%llu texts compared with the walk on %u threads in %.0f s: %llu differ\n",
              static_cast<unsigned long long>(compared.load()), threads, seconds,
              static_cast<unsigned long long>(differences.load()));
  return differences.load() == 0 ? 0 : 1;
}
