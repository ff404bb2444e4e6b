// Nanoseconds per call of the conversion's steps and of the whole path, over
// a fixed mix of amounts shaped like a ledger's: mostly small and middling
// sums with cents, round sums full of zeros, a few near the cheque's limit,
// some credit notes (negative).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "conversion/Amount.h"
#include "conversion/Capitals.h"

namespace {

constexpr std::size_t kMixSize = 4096;  // a power of two: index by mask

struct Mix {
  std::vector<std::string> texts;
  std::vector<capsum::Amount> amounts;
};

std::string TextOfCents(std::uint64_t cents, bool negative) {
  std::string text = negative ? "-" : "";
  text += std::to_string(cents / 100);
  text.push_back('.');
  text.push_back(static_cast<char>('0' + cents / 10 % 10));
  text.push_back(static_cast<char>('0' + cents % 10));
  return text;
}

const Mix& LedgerMix() {
  static const Mix mix = [] {
    Mix m;
    std::mt19937_64 random(20261217);  // fixed: the same mix on every run
    auto below = [&](std::uint64_t n) { return random() % n; };
    for (std::size_t i = 0; i < kMixSize; ++i) {
      const std::uint64_t kind = below(100);
      std::uint64_t cents = 0;
      if (kind < 40) {
        cents = 1 + below(99'999);  // 0.01 .. 999.99
      } else if (kind < 70) {
        cents = 100'000 + below(99'900'000);  // 1,000 .. 999,999.99
      } else if (kind < 85) {
        std::uint64_t round = 1 + below(99);  // 300, 120000, 50000000 ...
        for (std::uint64_t zeros = 2 + below(8); zeros > 0; --zeros) round *= 10;
        cents = round * 100;
      } else {
        // Log-uniform up to the largest amount a cheque holds.
        const double exponent = 3.0 + static_cast<double>(below(1'000'000)) / 1'000'000.0 * 12.0;
        cents = static_cast<std::uint64_t>(std::pow(10.0, exponent)) % 999'999'999'999'999 + 1;
      }
      const bool negative = below(100) < 5;
      m.texts.push_back(TextOfCents(cents, negative));
      m.amounts.push_back(capsum::ParseAmount(m.texts.back(), '.'));
    }
    return m;
  }();
  return mix;
}

void BM_ParseAmount(benchmark::State& state) {
  const Mix& mix = LedgerMix();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(capsum::ParseAmount(mix.texts[i++ & (kMixSize - 1)], '.'));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseAmount);

void BM_RenderAmount(benchmark::State& state) {
  const Mix& mix = LedgerMix();
  std::size_t i = 0;
  for (auto _ : state) {
    const capsum::AmountField field = capsum::RenderAmount(std::fabs(mix.amounts[i++ & (kMixSize - 1)]));
    benchmark::DoNotOptimize(field.Text().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderAmount);

void BM_ConvertToCapitals(benchmark::State& state) {
  const Mix& mix = LedgerMix();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(capsum::ConvertToCapitals(mix.amounts[i++ & (kMixSize - 1)]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConvertToCapitals);

// What the window's convert button does: the typed text to the capitals.
void BM_WholePath(benchmark::State& state) {
  const Mix& mix = LedgerMix();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        capsum::ConvertToCapitals(capsum::ParseAmount(mix.texts[i++ & (kMixSize - 1)], '.')));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholePath);

// The console converter's work per line, short of I/O: text to UTF-8
// capitals in a caller's buffer, no exception, no allocation.
void BM_TryConvertTextUtf8(benchmark::State& state) {
  const Mix& mix = LedgerMix();
  char buffer[capsum::kCapitalsBufferSize];
  std::size_t i = 0;
  for (auto _ : state) {
    std::size_t length = 0;
    benchmark::DoNotOptimize(capsum::TryConvertText(mix.texts[i++ & (kMixSize - 1)], '.',
                                                    capsum::TextEncoding::kUtf8, buffer, length));
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryConvertTextUtf8);

// A failing line the same way: the fault comes back, nothing is thrown.
void BM_TryConvertTextFailing(benchmark::State& state) {
  char buffer[capsum::kCapitalsBufferSize];
  for (auto _ : state) {
    std::size_t length = 0;
    benchmark::DoNotOptimize(
        capsum::TryConvertText("12x.50", '.', capsum::TextEncoding::kUtf8, buffer, length));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TryConvertTextFailing);

}  // namespace
