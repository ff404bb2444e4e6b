// Digits eight at a time (core/Digits.h) and the two writers built on
// them: the amount field of a plain amount (FieldOfCents) and the figures of
// cents read back (WriteFigure), each against the digits as std::to_string
// writes them, on every value where a word's parts change (every count of
// digits and leading zeros, carries into every place) and on seeded random
// values; the eight-digit split on every value below 10^8.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Amount.h"
#include "core/Digits.h"
#include "core/Figure.h"

namespace capsum {
namespace {

std::string DigitsOfWord(std::uint64_t word) {
  std::string digits;
  for (int i = 0; i < 8; ++i) digits.push_back(static_cast<char>('0' + (word >> (8 * i) & 0xFF)));
  return digits;
}

// cents / 100 with two decimals, as std::to_string writes the parts.
std::string Figure(std::uint64_t cents) {
  std::string figure = std::to_string(cents / 100);
  figure += '.';
  figure += static_cast<char>('0' + cents % 100 / 10);
  figure += static_cast<char>('0' + cents % 10);
  return figure;
}

std::string EightDigits(std::uint32_t value) {
  const std::string digits = std::to_string(value);
  return std::string(8 - digits.size(), '0') + digits;
}

TEST(Digits, EightDigitValuesOfEveryValueBelow100000000) {
  // Compared by value: digit i + 1 of the value in byte i.
  for (std::uint32_t value = 0; value < 100'000'000; ++value) {
    const std::uint64_t word = EightDigitValues(value);
    std::uint32_t back = 0;
    bool digits = true;
    for (int i = 0; i < 8; ++i) {
      const auto digit = static_cast<std::uint32_t>(word >> (8 * i) & 0xFF);
      digits &= digit < 10;
      back = back * 10 + digit;
    }
    if (!digits || back != value) {
      ADD_FAILURE() << value << " gave " << DigitsOfWord(word);
      return;
    }
  }
  EXPECT_EQ(DigitsOfWord(EightDigitValues(12'345'678)), "12345678");
  EXPECT_EQ(DigitsOfWord(EightDigitValues(907)), EightDigits(907));
}

TEST(Digits, StoreBytesStoresTheLowestByteFirst) {
  unsigned char bytes[8];
  StoreBytes(bytes, 0x0807'0605'0403'0201);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], i + 1);
}

// Values with every count of digits, each with all nines, a one and zeros,
// and a digit in every place; then seeded random values of every length.
std::vector<std::uint64_t> ValuesBelow(std::uint64_t limit) {
  std::vector<std::uint64_t> values;
  for (std::uint64_t power = 1; power <= limit / 10; power *= 10) {
    for (const std::uint64_t v : {power - 1, power, power + 1, 2 * power - 1, 5 * power, 10 * power - 1}) {
      values.push_back(v);
    }
    for (std::uint64_t below = 1; below < power; below *= 10) values.push_back(power + below);
  }
  values.push_back(limit - 1);
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 200'000; ++i) {
    const std::uint64_t value = random() % limit;
    values.push_back(value >> (random() % 50));  // short values as often as long ones
  }
  for (std::uint64_t v = 0; v < 100'000; ++v) values.push_back(v);
  return values;
}

TEST(Digits, FieldOfCentsWritesTheCentsRightAlignedInSixteen) {
  for (const std::uint64_t cents : ValuesBelow(kPlainCentsLimit)) {
    std::string expected = Figure(cents);
    expected.insert(0, 16 - expected.size(), ' ');
    const AmountField field = FieldOfCents(cents);
    if (field.Text() != expected) {
      ADD_FAILURE() << cents << ": '" << field.Text() << "', not '" << expected << "'";
      return;
    }
  }
}

TEST(Digits, WriteFigureWritesEveryMagnitude) {
  std::vector<std::int64_t> cents;
  for (const std::uint64_t v : ValuesBelow(std::numeric_limits<std::int64_t>::max())) {
    cents.push_back(static_cast<std::int64_t>(v));
    cents.push_back(-static_cast<std::int64_t>(v));
  }
  cents.push_back(std::numeric_limits<std::int64_t>::max());
  cents.push_back(std::numeric_limits<std::int64_t>::min() + 1);
  for (const std::int64_t c : cents) {
    const std::uint64_t magnitude = c < 0 ? 0 - static_cast<std::uint64_t>(c) : static_cast<std::uint64_t>(c);
    std::string expected = c < 0 ? "-" : "";
    expected += Figure(magnitude);
    char figure[kFigureCapacity];
    const std::size_t length = WriteFigure(c, figure);
    if (std::string_view(figure, length) != expected) {
      ADD_FAILURE() << c << ": '" << std::string_view(figure, length) << "', not '" << expected << "'";
      return;
    }
  }
}

}  // namespace
}  // namespace capsum
