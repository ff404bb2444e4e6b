// Nanoseconds per call of the conversion's steps and of the whole path, over
// a fixed mix of amounts shaped like a ledger's: mostly small and middling
// sums with cents, round sums full of zeros, a few near the cheque's limit,
// some credit notes (negative).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capsum.h"
#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Reader.h"
#include "core/Words.h"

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

// The same through the C face, as every other host calls it: capsum_to_capitals
// from the shared library (libcapsum.so.1, through its PLT), the window's
// style, UTF-8, into a buffer of the same size. bench/ratios.sh compares it
// with BM_TryConvertTextUtf8 (goal: at most 1.1 x).
void BM_CapiToCapitalsUtf8(benchmark::State& state) {
  const Mix& mix = LedgerMix();
  char buffer[CAPSUM_CAPITALS_CAPACITY];
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = mix.texts[i++ & (kMixSize - 1)];
    std::size_t length = 0;
    benchmark::DoNotOptimize(capsum_to_capitals(text.data(), text.size(), '.', CAPSUM_STYLE_DEFAULT, CAPSUM_UTF8,
                                                buffer, sizeof buffer, &length));
    benchmark::DoNotOptimize(buffer);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CapiToCapitalsUtf8);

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

// Capitals as a checker meets them: mostly what capsum writes, for the same
// ledger mix, and one in five written the other ways people write them
// (人民币：, 圆, 正, no 整, blanks), in code page 936 and in UTF-8.
struct CapitalsMix {
  std::vector<std::string> cp936;
  std::vector<std::string> utf8;
};

// The reader's words besides the program's that the mix uses: 人民币：圆正.
constexpr capsum::ProgramWord kVariantWords[] = {
    {"\xC8\xCB", "\xE4\xBA\xBA"}, {"\xC3\xF1", "\xE6\xB0\x91"}, {"\xB1\xD2", "\xE5\xB8\x81"},
    {"\xA3\xBA", "\xEF\xBC\x9A"}, {"\xD4\xB2", "\xE5\x9C\x86"}, {"\xD5\xFD", "\xE6\xAD\xA3"},
};

std::string Utf8Of(std::string_view cp936) {
  std::string out;
  while (!cp936.empty()) {
    if (cp936[0] == ' ') {
      out += ' ';
      cp936.remove_prefix(1);
      continue;
    }
    for (const auto& words : {std::span<const capsum::ProgramWord>(capsum::ProgramWords),
                              std::span<const capsum::ProgramWord>(kVariantWords)}) {
      for (const capsum::ProgramWord& w : words) {
        if (!w.cp936.empty() && cp936.starts_with(w.cp936)) out += w.utf8;
      }
    }
    cp936.remove_prefix(2);
  }
  return out;
}

const CapitalsMix& ReadingMix() {
  static const CapitalsMix mix = [] {
    CapitalsMix m;
    std::mt19937_64 random(20261218);
    const std::string_view yuan = capsum::WordOf(capsum::Word::kYuan).cp936;
    for (const capsum::Amount amount : LedgerMix().amounts) {
      std::string text = capsum::ConvertToCapitals(amount);
      const std::string_view body = std::string_view(text).substr(0, text.size() - 2);  // without 整
      switch (random() % 20) {
        case 0: text = std::string("\xC8\xCB\xC3\xF1\xB1\xD2\xA3\xBA").append(text); break;  // 人民币：
        case 1: {  // 圆 for 元, 正 for 整
          std::string variant;
          for (std::size_t at = 0; at < body.size(); at += 2) {
            variant += body.substr(at, 2) == yuan ? std::string_view("\xD4\xB2") : body.substr(at, 2);
          }
          text = variant + "\xD5\xFD";
          break;
        }
        case 2: text = std::string(body); break;  // no 整
        case 3: {  // blanks
          std::string blanked(1, ' ');
          blanked.append(body).append(1, ' ').append(capsum::WordOf(capsum::Word::kClose).cp936);
          text = std::move(blanked);
          break;
        }
        default: break;
      }
      m.utf8.push_back(Utf8Of(text));
      m.cp936.push_back(std::move(text));
    }
    return m;
  }();
  return mix;
}

// The reading as the console converter and the web page ask for it: no
// exception, the amount or the fault.
void BM_ReadCapitals(benchmark::State& state, capsum::TextEncoding encoding) {
  const CapitalsMix& mix = ReadingMix();
  const std::vector<std::string>& texts = encoding == capsum::TextEncoding::kCp936 ? mix.cp936 : mix.utf8;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(capsum::TryReadCapitals(texts[i++ & (kMixSize - 1)], encoding));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_ReadCapitals, Cp936, capsum::TextEncoding::kCp936);
BENCHMARK_CAPTURE(BM_ReadCapitals, Utf8, capsum::TextEncoding::kUtf8);

}  // namespace
