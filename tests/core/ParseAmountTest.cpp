// Reading the amount the user typed: the grammar, the value to the last bit,
// and which error (class and message) a text that is not an amount raises.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/Amount.h"
#include "core/Errors.h"
#include "tests/core/X87Reference.h"

namespace capsum {
namespace {

// Bit patterns, so that negative zero is told apart from zero.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

struct ParseCase {
  std::string text;
  char separator;
  double expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << "[" << c.text << "] with '" << c.separator << "'";
}

class ParseAmountValue : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseAmountValue, GivesTheAmountToTheLastBit) {
  const ParseCase& c = GetParam();
  const double amount = ParseAmount(c.text, c.separator);
  EXPECT_EQ(Bits(amount), Bits(c.expected))
      << "text [" << c.text << "] gave " << amount << ", expected " << c.expected;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ParseAmountValue,
    testing::Values(ParseCase{"123.45", '.', 123.45}, ParseCase{"  12.5  ", '.', 12.5},
                    ParseCase{"+7", '.', 7.0}, ParseCase{"-3.5", '.', -3.5}, ParseCase{"5.", '.', 5.0},
                    ParseCase{".5", '.', 0.5}, ParseCase{".", '.', 0.0}, ParseCase{"-0", '.', -0.0},
                    ParseCase{"-.", '.', -0.0}, ParseCase{"+0", '.', 0.0}, ParseCase{"1e3", '.', 1000.0},
                    ParseCase{"1E+3", '.', 1000.0}, ParseCase{"2.5e-1", '.', 0.25}, ParseCase{"1e", '.', 1.0},
                    ParseCase{"1e-", '.', 1.0}, ParseCase{".e5", '.', 0.0}, ParseCase{"1,5", ',', 1.5},
                    ParseCase{"-.5e1", '.', -5.0}, ParseCase{"+.5", '.', 0.5},
                    ParseCase{"0.001e3", '.', 1.0},
                    // Leading zeros in the exponent do not count towards its limit of 500.
                    ParseCase{"1e00000000001", '.', 10.0},
                    // Leading zeros of the number keep N at zero: nothing is lost.
                    ParseCase{"0000000000000000000000000001.5", '.', 1.5},
                    ParseCase{"1001.05", '.', 1001.05}, ParseCase{"9999999999999.99", '.', 9999999999999.99},
                    ParseCase{"9999999999999.995", '.', 9999999999999.994140625},
                    // Twenty digits: N is no longer exact, yet the amount is the nearest double.
                    ParseCase{"12345678901234567890", '.', 12345678901234567890.0},
                    ParseCase{"1.7976931348623157e308", '.', DBL_MAX},
                    ParseCase{"4.9406564584124654e-324", '.', 4.9406564584124654e-324},
                    ParseCase{"2.2250738585072014e-308", '.', DBL_MIN},
                    // Too small for a double, or even for the working range: zero, no error.
                    ParseCase{"1e-400", '.', 0.0}, ParseCase{"-1e-400", '.', -0.0},
                    ParseCase{"1e-0500", '.', 0.0}, ParseCase{"1e-4999", '.', 0.0}));

// A separator other than '.', as a German locale gives it.
TEST(ParseAmount, UsesTheGivenSeparatorOnly) {
  EXPECT_EQ(ParseAmount("1234,56", ','), 1234.56);
  EXPECT_EQ(ParseAmount(",5e1", ','), 5.0);
  EXPECT_THROW(ParseAmount("1234.56", ','), EConvertError);
  EXPECT_THROW(ParseAmount("1,234.56", '.'), EConvertError);
}

// Thousands of fraction digits: leading zeros keep N small and the scale
// goes far below the working range (zero); trailing zeros make N large and
// are scaled back down.
TEST(ParseAmount, ManyDigitsGiveZeroOrTheirValue) {
  EXPECT_EQ(Bits(ParseAmount("0." + std::string(6000, '0') + "1", '.')), Bits(0.0));
  EXPECT_EQ(Bits(ParseAmount("-0." + std::string(6000, '0') + "1", '.')), Bits(-0.0));
  EXPECT_EQ(ParseAmount(std::string(6000, '0') + "12.25", '.'), 12.25);
  EXPECT_EQ(ParseAmount("0.5" + std::string(100, '0'), '.'), 0.5);
}

enum class ErrorKind { kConvert, kOverflow };

struct FailCase {
  std::string text;
  char separator;
  ErrorKind kind;
};

void PrintTo(const FailCase& c, std::ostream* os) {
  *os << "[" << c.text << "] with '" << c.separator << "'";
}

class ParseAmountFailure : public testing::TestWithParam<FailCase> {};

// The class matters: the error box shows both, but only a text that is not a
// number is EConvertError; EOverflow is a math error.
TEST_P(ParseAmountFailure, RaisesTheErrorClassWithItsMessage) {
  const FailCase& c = GetParam();
  try {
    ParseAmount(c.text, c.separator);
    ADD_FAILURE() << "text [" << c.text << "] parsed without error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(c.kind, ErrorKind::kConvert) << "text [" << c.text << "] raised EConvertError";
    EXPECT_EQ(e.Message(), "'" + c.text + "' is not a valid floating point value");
  } catch (const EOverflow& e) {
    EXPECT_EQ(c.kind, ErrorKind::kOverflow) << "text [" << c.text << "] raised EOverflow";
    EXPECT_EQ(e.Message(), "Floating point overflow");
    // EOverflow is an EMathError, itself an EExternal.
    const Exception& base = e;
    EXPECT_NE(dynamic_cast<const EMathError*>(&base), nullptr);
    EXPECT_NE(dynamic_cast<const EExternal*>(&base), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    NotANumber, ParseAmountFailure,
    testing::Values(FailCase{"1,5", '.', ErrorKind::kConvert}, FailCase{"1.5", ',', ErrorKind::kConvert},
                    FailCase{"", '.', ErrorKind::kConvert}, FailCase{" ", '.', ErrorKind::kConvert},
                    FailCase{"   ", '.', ErrorKind::kConvert}, FailCase{"-", '.', ErrorKind::kConvert},
                    FailCase{"+", '.', ErrorKind::kConvert}, FailCase{"e5", '.', ErrorKind::kConvert},
                    FailCase{"--1", '.', ErrorKind::kConvert}, FailCase{"+-1", '.', ErrorKind::kConvert},
                    FailCase{"1 2", '.', ErrorKind::kConvert}, FailCase{"5-", '.', ErrorKind::kConvert},
                    FailCase{"1.2.3", '.', ErrorKind::kConvert}, FailCase{"\t5", '.', ErrorKind::kConvert},
                    FailCase{"5\t", '.', ErrorKind::kConvert}, FailCase{"- 5", '.', ErrorKind::kConvert},
                    FailCase{"1e+-3", '.', ErrorKind::kConvert}, FailCase{"1e3.5", '.', ErrorKind::kConvert},
                    FailCase{"1ee3", '.', ErrorKind::kConvert}, FailCase{"0x10", '.', ErrorKind::kConvert},
                    FailCase{"1 e3", '.', ErrorKind::kConvert}, FailCase{"12a", '.', ErrorKind::kConvert},
                    FailCase{"1d3", '.', ErrorKind::kConvert},
                    // A double-byte character (壹) after the digits; echoed byte for byte.
                    FailCase{"1\xD2\xBC", '.', ErrorKind::kConvert},
                    FailCase{"\xA3\xB1", '.', ErrorKind::kConvert},  // a full-width digit
                    FailCase{"1e5000", '.', ErrorKind::kConvert},    // the last 0 is left over
                    // Left over also where the value would be zero.
                    FailCase{"1e-5000", '.', ErrorKind::kConvert}, FailCase{"0e5000", '.', ErrorKind::kConvert},
                    FailCase{"1e4999", '.', ErrorKind::kConvert},    // beyond the working range
                    FailCase{"-1e4999", '.', ErrorKind::kConvert},
                    // The grammar is decided first: an overflowing number followed by junk
                    // is not a number at all.
                    FailCase{"1e500 1", '.', ErrorKind::kConvert},
                    FailCase{"1e500", '.', ErrorKind::kOverflow}, FailCase{"1e0500", '.', ErrorKind::kOverflow},
                    FailCase{"1e4932", '.', ErrorKind::kOverflow}, FailCase{"1.8e308", '.', ErrorKind::kOverflow},
                    FailCase{"-1.8e308", '.', ErrorKind::kOverflow},
                    // Just past the half-way point above the largest double.
                    FailCase{"1.7976931348623159e308", '.', ErrorKind::kOverflow},
                    FailCase{"  1e309  ", '.', ErrorKind::kOverflow}));

// A run of several thousand digits overflows the working range while the
// digits are read; a downward scale afterwards (here by 10^-6000, which on its
// own would give zero) does not rescue it.
TEST(ParseAmount, DigitsThatOverflowFailEvenWhenScaledDown) {
  const std::string digits = "1" + std::string(5000, '0');
  for (const std::string& text : {digits, digits + "." + std::string(6000, '0'), digits + "e-4999",
                                   "-" + digits, "0.5" + std::string(6000, '0')}) {
    try {
      ParseAmount(text, '.');
      ADD_FAILURE() << "a number of " << text.size() << " characters parsed";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
    }
  }
  // Just inside the range: 4932 digits scaled down come out as an amount.
  EXPECT_EQ(ParseAmount("1" + std::string(4900, '0') + "e-4900", '.'), 1.0);
}

// A failed call leaves nothing behind.
TEST(ParseAmount, AFailureDoesNotAffectTheNextCall) {
  EXPECT_THROW(ParseAmount("1.2.3", '.'), EConvertError);
  EXPECT_THROW(ParseAmount("1e999", '.'), EOverflow);
  EXPECT_EQ(ParseAmount("1.25", '.'), 1.25);
}

#ifdef CAPSUM_HAVE_X87_REFERENCE
// The digits are exact while N stays below 2^64 and round from there on: digit
// strings of N around 2^64 - 1 (where the exact integer gives way to rounded
// steps) and around 10^19, with the separator at every place, each parsed
// again in the coprocessor's arithmetic.
TEST(ParseAmount, DigitsAroundTwoToTheSixtyFourth) {
  std::vector<std::string> values;
  for (const std::uint64_t centre : {std::uint64_t{18446744073709551615u}, std::uint64_t{18446744073709551609u},
                                     std::uint64_t{18446744073709551600u}, std::uint64_t{10000000000000000000u}}) {
    for (std::uint64_t delta = 0; delta < 12; ++delta) values.push_back(std::to_string(centre - delta));
  }
  // 2^64 and just above: twenty digits that no longer fit an integer.
  for (const char* wide : {"18446744073709551616", "18446744073709551617", "18446744073709551619",
                           "18446744073709551625", "184467440737095516155", "99999999999999999999"}) {
    values.emplace_back(wide);
  }
  for (const std::string& digits : values) {
    for (std::size_t split = 0; split <= digits.size(); ++split) {
      const std::string integerDigits = digits.substr(0, split);
      const std::string fractionDigits = digits.substr(split);
      const std::string text = integerDigits + "." + fractionDigits;
      EXPECT_EQ(Bits(ParseAmount(text, '.')), Bits(x87::Parse(integerDigits, fractionDigits, 0, false)))
          << "[" << text << "]";
    }
  }
}

// Random numbers of the grammar, up to 25 digits on either side of the
// separator (so N is often rounded) and exponents either way, each parsed
// again in the coprocessor's arithmetic.
TEST(ParseAmount, AgreesWithTheSameStepsInX87Arithmetic) {
  std::mt19937_64 random(4932);
  const auto digits = [&](std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  int failures = 0;
  for (int i = 0; i < 200'000 && failures < 10; ++i) {
    const std::string integerDigits = digits(random() % 26);
    const std::string fractionDigits = digits(random() % 26);
    const bool negative = random() % 2 == 0;
    const bool withExponent = random() % 2 == 0;
    const int exponent = withExponent ? static_cast<int>(random() % 701) - 350 : 0;
    const char separator = random() % 4 == 0 ? ',' : '.';
    std::string text = std::string(random() % 2, ' ') + (negative ? "-" : random() % 2 ? "+" : "") +
                       integerDigits + separator + fractionDigits;
    if (withExponent) text += (exponent < 0 ? "e-" : random() % 2 ? "E+" : "e") + std::to_string(std::abs(exponent));
    text += std::string(random() % 2, ' ');

    const double expected = x87::Parse(integerDigits, fractionDigits, exponent, negative);
    try {
      const double amount = ParseAmount(text, separator);
      if (Bits(amount) != Bits(expected)) {
        ADD_FAILURE() << "[" << text << "] gave " << amount << ", the x87 steps " << expected;
        ++failures;
      }
    } catch (const EOverflow&) {
      if (!std::isinf(expected)) {
        ADD_FAILURE() << "[" << text << "] overflowed, the x87 steps gave " << expected;
        ++failures;
      }
    }
  }
}
#endif

}  // namespace
}  // namespace capsum
