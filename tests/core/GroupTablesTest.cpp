// The tables of groups against the walk: every text the fast path takes
// must come out byte for byte as the walk writes it, in every style and both
// encodings, copied or read in place from a padded buffer; every other text
// must be left to the general path. The reading is checked against the one
// scanner of figures (ReadPlainCents), the writing against
// TryConvertTextByWalk, on every integer up to 10^7 (with and without
// decimals), seeded random amounts of every magnitude, sign and separator,
// and random texts. bench/group_tables_sweep goes further (every amount
// below 1亿 in whole yuan, and every cent below 10^6).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/GroupTables.h"
#include "core/Style.h"
#include "tests/core/Sweep.h"
#include "tests/core/StyleNumbers.h"

namespace capsum {
namespace {

struct Result {
  Fault fault = Fault::kNone;
  std::string capitals;
  bool operator==(const Result&) const = default;
};

// The text at the end of a buffer with the padding after it, as capsum-cli
// holds a line (the padding not zeros, so that nothing relies on them).
Result Padded(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding) {
  std::string buffer(text);
  buffer.append(kLedgerTextPadding, '7');
  char out[kStyledCapitalsBufferSize];
  std::size_t length = 0;
  Result result;
  result.fault =
      TryConvertText(PaddedText{std::string_view(buffer.data(), text.size())}, separator, style, encoding, out, length);
  if (result.fault == Fault::kNone) result.capitals.assign(out, length);
  return result;
}

// Empty when the fast path, copied and padded, and the unstyled entry for
// the window's style, all give what the walk gives.
std::optional<std::string> Compare(std::string_view text, char separator, unsigned styleNumber, TextEncoding encoding) {
  const WritingStyle style = StyleNumber(styleNumber);
  char out[kStyledCapitalsBufferSize];
  std::size_t length = 0;
  Result walk;
  walk.fault = TryConvertTextByWalk(text, separator, style, encoding, out, length);
  if (walk.fault == Fault::kNone) walk.capitals.assign(out, length);
  Result fast;
  fast.fault = TryConvertText(text, separator, style, encoding, out, length);
  if (fast.fault == Fault::kNone) fast.capitals.assign(out, length);
  Result padded = Padded(text, separator, style, encoding);
  Result window = fast;
  if (style.IsDefault()) {
    char small[kCapitalsBufferSize];
    window.fault = TryConvertText(text, separator, encoding, small, length);
    window.capitals = window.fault == Fault::kNone ? std::string(small, length) : std::string();
  }
  if (fast == walk && padded == walk && window == walk) return std::nullopt;
  return "'" + std::string(text) + "' separator '" + separator + "' style " + std::to_string(styleNumber) +
         (encoding == TextEncoding::kUtf8 ? " UTF-8" : " cp936") + ": walk '" + walk.capitals + "' (" +
         std::to_string(static_cast<int>(walk.fault)) + "), tables '" + fast.capitals + "' (" +
         std::to_string(static_cast<int>(fast.fault)) + "), padded '" + padded.capitals + "', window '" +
         window.capitals + "'";
}

std::string Join(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kIntegers = 200'000;
constexpr std::uint64_t kRandom = 100'000;
#else
constexpr std::uint64_t kIntegers = 10'000'000;
constexpr std::uint64_t kRandom = 2'000'000;
#endif

TEST(GroupTables, TheTextsAroundItsEdges) {
  const char* const texts[] = {"0",
                               "-0",
                               "0.",
                               "0.0",
                               "0.00",
                               "-0.00",
                               "0.01",
                               "-0.01",
                               "0.1",
                               "0.10",
                               "1",
                               "1.",
                               "-1.",
                               "10",
                               "100.5",
                               "1000",
                               "1001",
                               "1010",
                               "10000",
                               "10001",
                               "10010.5",
                               "100000.05",
                               "101000.5",
                               "1000000",
                               "10000000",
                               "99999999.99",
                               "100000000",
                               "-100000000.01",
                               "100000001",
                               "1000000000000",
                               "9999999999999.99",
                               "-9999999999999.99",
                               "10000000000000",
                               "0000000000001",
                               "00000000000001",
                               ".5",
                               "-.5",
                               "+5",
                               " 5",
                               "5 ",
                               "1.005",
                               "1e3",
                               "1.2.3",
                               "--1",
                               "-",
                               "",
                               ".",
                               "1..",
                               "1.-",
                               "12345678901234.5",
                               "1234567890123.456",
                               "107000.53",
                               "1680.32",
                               "1680.02",
                               "100700",
                               "100007000",
                               "1010000000",
                               "10000.50",
                               "20.3",
                               "105000"};
  std::string faults;
  for (const char* text : texts) {
    for (unsigned style = 0; style < 32; ++style) {
      for (const TextEncoding encoding : {TextEncoding::kCp936, TextEncoding::kUtf8}) {
        if (auto fault = Compare(text, '.', style, encoding)) faults += *fault + "\n";
        if (auto fault = Compare(text, ',', style, encoding)) faults += *fault + "\n";
      }
    }
  }
  EXPECT_EQ(faults, "");
}

// That the fast path is taken at all: the ledger figures are read, into
// the groups the one scanner's cents give.
TEST(GroupTables, ReadsLedgerFiguresIntoTheirGroups) {
  LedgerGroups groups;
  ASSERT_TRUE(ReadLedgerText("-1234567890123.45", '.', groups));
  EXPECT_EQ(groups.trillions, 1u);
  EXPECT_EQ(groups.yi, 2345u);
  EXPECT_EQ(groups.wan, 6789u);
  EXPECT_EQ(groups.yuan, 123u);
  EXPECT_EQ(groups.cents, 45u);
  EXPECT_TRUE(groups.negative);
  ASSERT_TRUE(ReadLedgerText("7,5", ',', groups));
  EXPECT_EQ(groups.TotalCents(), 750u);
  EXPECT_TRUE(groups.InTables());
  ASSERT_TRUE(ReadLedgerText("-0.00", '.', groups));
  EXPECT_FALSE(groups.negative);
  EXPECT_FALSE(groups.InTables());
  for (const char* other : {"1.005", " 1", "+1", "1e2", "12345678901234", "", "-", ".5", "1,5"}) {
    EXPECT_FALSE(ReadLedgerText(other, '.', groups)) << other;
  }
}

TEST(GroupTables, EveryIntegerToTenMillionWithAndWithoutCents) {
  const auto faults = SweepFaults(kIntegers, [](std::uint64_t i) -> std::optional<std::string> {
    const unsigned style = static_cast<unsigned>(i % 32);
    const TextEncoding encoding = (i / 32) % 2 != 0 ? TextEncoding::kUtf8 : TextEncoding::kCp936;
    std::string text = (i / 64) % 5 == 0 ? "-" : "";
    text += std::to_string(i);
    if (auto fault = Compare(text, '.', style, encoding)) return fault;
    text += ".05";
    return Compare(text, '.', style ^ 31, encoding);
  });
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// The separators a user may choose, the common ones first.
constexpr char kSeparators[] = {'.', '.', '.', ',', ',', '\'', '/', ':', '_', 'x', ' ', '-', '+', 'e', '\t', '\xB0'};

TEST(GroupTables, SeededRandomAmountsOfEveryMagnitudeSignStyleAndSeparator) {
  const auto faults = SweepFaults(kRandom, [](std::uint64_t i) -> std::optional<std::string> {
    std::mt19937_64 random(i * 2654435761u + 20261218);
    const char separator = kSeparators[random() % sizeof kSeparators];
    std::string text = random() % 4 == 0 ? "-" : "";
    const int digits = static_cast<int>(random() % 14) + 1;  // up to 14: 10^13 and beyond go elsewhere
    const int zeros = static_cast<int>(random() % 10);       // how often a digit is 0, out of 10
    for (int d = 0; d < digits; ++d) {
      text += static_cast<int>(random() % 10) < zeros ? '0' : static_cast<char>('1' + random() % 9);
    }
    const int decimals = static_cast<int>(random() % 4) - 1;  // none, the separator alone, one, two
    if (decimals >= 0) text += separator;
    for (int d = 0; d < decimals; ++d) text += static_cast<char>('0' + random() % 10);
    const TextEncoding encoding = random() % 2 != 0 ? TextEncoding::kUtf8 : TextEncoding::kCp936;
    return Compare(text, separator, static_cast<unsigned>(random() % 32), encoding);
  });
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

// Texts near ledger figures and any bytes: the same result as the walk, and
// what the tables read, the one scanner reads to the same cents.
TEST(GroupTables, RandomTextsAndBytes) {
  const auto faults = SweepFaults(kRandom / 2, [](std::uint64_t i) -> std::optional<std::string> {
    std::mt19937_64 random(i * 40503u + 7);
    static constexpr char kNear[] = "0123456789000-+.,e ";
    const char separator = kSeparators[random() % sizeof kSeparators];
    std::string text;
    const std::size_t size = random() % 20;
    const bool anyBytes = random() % 4 == 0;
    for (std::size_t k = 0; k < size; ++k) {
      text += anyBytes ? static_cast<char>(random() % 256) : kNear[random() % (sizeof kNear - 1)];
    }
    LedgerGroups groups;
    if (ReadLedgerText(text, separator, groups)) {
      std::uint64_t cents = 0;
      bool negative = false;
      if (!ReadPlainCents(text, separator, cents, negative) || cents != groups.TotalCents() ||
          (negative && cents != 0) != groups.negative) {
        return "'" + text + "': the tables read " + std::to_string(groups.TotalCents()) + ", the scanner " +
               std::to_string(cents);
      }
    }
    const TextEncoding encoding = random() % 2 != 0 ? TextEncoding::kUtf8 : TextEncoding::kCp936;
    return Compare(text, separator, static_cast<unsigned>(random() % 32), encoding);
  });
  EXPECT_TRUE(faults.empty()) << Join(faults);
}

}  // namespace
}  // namespace capsum
