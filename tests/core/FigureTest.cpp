// Figures read into cents under both roundings, and the shortest text of a
// double. The written digits' rounding is held to two reckonings of its
// own: a table whose cents were computed with Python's decimal module
// (Decimal(text), its magnitude quantized to 0.01 with ROUND_HALF_UP), and,
// for seeded random figures, a small exact decimal model below that shifts
// the digits as a string and carries the half cent by hand.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/Amount.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "tests/core/Allocations.h"
#include "tests/core/Sweep.h"

namespace capsum {
namespace {

// Names for the tooLarge column, so each row reads as what it expects.
constexpr bool kFine = false, kTooLarge = true;

// One expected reading. cents is the magnitude and negative holds the sign apart, so a figure can
// be negative with 0 cents. In rows refused as too large, cents and negative go unused.
struct Rounded {
  const char* figure;
  bool tooLarge;
  std::uint64_t cents;
  bool negative;
};

// Computed with Python's decimal module, as said above.
constexpr Rounded kDigitsTable[] = {
    {"2.675", kFine, 268, false},
    {"1.005", kFine, 101, false},
    {"0.995", kFine, 100, false},
    {"0.125", kFine, 13, false},
    {"-0.005", kFine, 1, true},
    {"9999999999999.995", kTooLarge, 0, false},
    {"9999999999999.994", kFine, 999999999999999, false},
    {"9999999999999.9949999999", kFine, 999999999999999, false},
    {"-9999999999999.995", kTooLarge, 0, false},
    {"2.675e0", kFine, 268, false},
    {"0.2675e1", kFine, 268, false},
    {"26.75e-1", kFine, 268, false},
    {"267.5E-2", kFine, 268, false},
    {"1e-3", kFine, 0, false},
    {"5e-3", kFine, 1, false},
    {"4.9999999999e-3", kFine, 0, false},
    {"0.0049999999999999999999999", kFine, 0, false},
    {"0.00500000000000000000000001", kFine, 1, false},
    {"1.0050000000000000000000000001", kFine, 101, false},
    {"1.00499999999999999999999999999", kFine, 100, false},
    {"-2.675", kFine, 268, true},
    {" +2.675 ", kFine, 268, false},
    {"-0.004", kFine, 0, true},
    {"-0.0049", kFine, 0, true},
    {"1.0049999", kFine, 100, false},
    {"1e-400", kFine, 0, false},
    {".5e-2", kFine, 1, false},
    {"5.", kFine, 500, false},
    {"0.000000000000000000000000000000000005e34", kFine, 5, false},
    {"12345678901234567890e-10", kFine, 123456789012, false},
    {"99999999999999.9e-1", kFine, 999999999999999, false},
    {"1e13", kTooLarge, 0, false},
    {"-1e13", kTooLarge, 0, false},
    {"0.9999999999999999999999999", kFine, 100, false},
    {"1e12", kFine, 100000000000000, false},
    {"123456789012.345", kFine, 12345678901235, false},
    {"1234567890123.455", kFine, 123456789012346, false},
    {"-1234567890123.445", kFine, 123456789012345, true},
    {"0.015", kFine, 2, false},
    {"0.025", kFine, 3, false},
    {"0.035", kFine, 4, false},
    {"1.115", kFine, 112, false},
    {"1.125", kFine, 113, false},
    {"100.005", kFine, 10001, false},
    {"8.345", kFine, 835, false},
    {"0.285", kFine, 29, false},
    {"-0.285", kFine, 29, true},
    {"2.67500000000000000000000000000000000000000000001e0", kFine, 268, false},
    {"000000000000000000000002.675", kFine, 268, false},
    {"2.6749999999999999999999999999999", kFine, 267, false},
    {"1.5e1", kFine, 1500, false},
    {"15e-1", kFine, 150, false},
};

// The figure starts at 12345 cents, negative, so a read that fails yet writes into the figure is
// caught.
TEST(DigitsRounding, HalfUpOnTheWrittenDigits) {
  for (const Rounded& r : kDigitsTable) {
    FigureCents figure{12345, true};
    // The written digits' rounding takes half a cent up on the magnitude: 2.675 gives 268, and
    // -0.005 gives 1 cent, negative.
    const Fault fault = TryReadFigure(r.figure, '.', Rounding::kDigits, figure);
    if (r.tooLarge) {
      EXPECT_EQ(fault, Fault::kTooLarge) << r.figure;
      EXPECT_EQ(figure.cents, 12345u) << r.figure << ": touched on a fault";
      continue;
    }
    // ASSERT, so no cents are compared after an unexpected fault.
    ASSERT_EQ(fault, Fault::kNone) << r.figure;
    EXPECT_EQ(figure.cents, r.cents) << r.figure;
    EXPECT_EQ(figure.negative, r.negative) << r.figure;
  }
}

// ---- The exact decimal model ------------------------------------------------

// The digits' rounding reckoned on strings: the figure's digits are written
// out in full with the point shifted by the exponent, the magnitude cut
// after the hundredths and one cent added by carrying through the digits
// when the thousandths digit is 5 or more. nullopt: 10^13 or more.
std::optional<FigureCents> ReckonDigits(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only '-' marks the figure negative, and the sign is kept only when a nonzero digit follows
  // (see the end).
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::string digits;
  // point stays -1 until a separator is seen.
  long long point = -1;  // digits before the point
  long long exponent = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '.') {
      point = static_cast<long long>(digits.size());
    } else if (text[i] == 'e' || text[i] == 'E') {
      // An empty exponent, as in 1e, counts as 0.
      exponent = std::stoll(std::string(text.substr(i + 1)).empty() ? "0" : std::string(text.substr(i + 1)));
      break;
    } else {
      digits += text[i];
    }
  }
  // Without a separator every digit is an integer digit.
  if (point < 0) point = static_cast<long long>(digits.size());
  // The exponent only moves the point. 26.75e-1 has the digits 2675 and point 2 - 1 = 1, which is
  // 2.675.
  point += exponent;
  // Integer part and at least three decimals, by padding with zeros.
  if (point <= 0) {
    // A point at or before the first digit gets zeros in front until one integer digit stands
    // before it. 5e-3 has the digits 5 and point -2, which becomes 0005 with point 1.
    digits = std::string(static_cast<std::size_t>(1 - point), '0') + digits;
    point = 1;
  }
  // Zeros at the end make sure a thousandths digit exists: 5. becomes 5000 with point 1.
  if (static_cast<long long>(digits.size()) < point + 3) digits.append(static_cast<std::size_t>(point + 3) - digits.size(), '0');
  // cents holds the integer digits and two decimals, so 0005 gives 000, and the digit after those
  // decides the rounding.
  std::string cents = digits.substr(0, static_cast<std::size_t>(point + 2));
  // Only the thousandths digit matters: 5 or more is at least half a cent whatever follows, and
  // less is under half.
  if (digits[static_cast<std::size_t>(point + 2)] >= '5') {
    std::size_t k = cents.size();
    while (k > 0 && cents[k - 1] == '9') cents[--k] = '0';
    // All nines, as with 9.995 (999), carry into a new leading 1, giving 1000 cents.
    if (k == 0) {
      cents = "1" + cents;
    } else {
      ++cents[k - 1];
    }
  }
  // Leading zeros are dropped; if nothing is left, the cents are zero.
  const std::size_t first = cents.find_first_not_of('0');
  cents = first == std::string::npos ? "0" : cents.substr(first);
  // Sixteen or more digits of cents means 10^13 or more in whole units.
  if (cents.size() > 15) return std::nullopt;
  // Zeros are counted here, so -0.004 stays negative with 0 cents, while -0 or -0.000 does not.
  const bool nonZero = digits.find_first_not_of('0') != std::string::npos;
  return FigureCents{std::stoull(cents), negative && nonZero};
}

// The model is held to the Python table before it judges random figures. Rows are compared by
// Signed, and too-large rows only by refusal.
TEST(DigitsRounding, TheModelAgreesWithTheTable) {
  for (const Rounded& r : kDigitsTable) {
    const std::optional<FigureCents> reckoned = ReckonDigits(r.figure);
    ASSERT_EQ(reckoned.has_value(), !r.tooLarge) << r.figure;
    if (reckoned) {
      EXPECT_EQ(reckoned->Signed(), r.negative ? -std::int64_t(r.cents) : std::int64_t(r.cents)) << r.figure;
    }
  }
}

// Figures of all shapes: up to fifteen integer digits, up to thirty
// decimals, runs of 9s and 0s and half cents, exponents, signs.
std::string RandomFigure(std::mt19937_64& random) {
  // There are fourteen outcomes: each digit once, 9 twice more, and 0 and 5 once more each, so
  // carries through 9s, runs of 0s and half cents turn up often.
  const auto digit = [&] {
    const auto r = static_cast<unsigned>(random() % 14);
    return static_cast<char>(r < 10 ? '0' + r : r < 12 ? '9' : r == 12 ? '0' : '5');
  };
  std::string text;
  // One figure in three gets '-', and one in twelve gets '+'.
  const auto sign = static_cast<unsigned>(random() % 3);
  if (sign == 1) text += '-';
  if (sign == 2 && random() % 4 == 0) text += '+';
  const int integers = static_cast<int>(random() % 16);
  for (int k = 0; k < integers; ++k) text += digit();
  const int decimals = static_cast<int>(random() % 31);
  // The separator appears when there are decimals, and alone when there are also no integer
  // digits, so "." and "-." are produced as well.
  if (decimals > 0 || integers == 0) {
    text += '.';
    for (int k = 0; k < decimals; ++k) text += digit();
  }
  // A quarter of the figures get an exponent from -15 to 15, in either letter case.
  if (random() % 4 == 0) {
    text += random() % 2 ? 'e' : 'E';
    text += std::to_string(static_cast<int>(random() % 31) - 15);
  }
  return text;
}

TEST(DigitsRounding, AgreesWithTheModelOnRandomFigures) {
  std::mt19937_64 random(11);
  for (int n = 0; n < kRandomSamples; ++n) {
    const std::string text = RandomFigure(random);
    Amount amount = 0;
    // TryParseAmount decides what counts as a figure at all; any refusal it gives must come back
    // unchanged from TryReadFigure.
    const Fault parsed = TryParseAmount(text, '.', amount);
    FigureCents figure;
    const Fault fault = TryReadFigure(text, '.', Rounding::kDigits, figure);
    if (parsed != Fault::kNone) {
      // Both roundings refuse what ParseAmount refuses, with its fault.
      ASSERT_EQ(fault, parsed) << text;
      continue;
    }
    // nullopt from the model means 10^13 or more, which the reader must refuse as too large.
    const std::optional<FigureCents> reckoned = ReckonDigits(text);
    if (!reckoned) {
      ASSERT_EQ(fault, Fault::kTooLarge) << text;
      continue;
    }
    ASSERT_EQ(fault, Fault::kNone) << text;
    ASSERT_EQ(figure.cents, reckoned->cents) << text;
    ASSERT_EQ(figure.negative, reckoned->negative) << text;
  }
}

// ---- The program's rounding ---------------------------------------------------

TEST(ProgramRounding, TheCentsOfTheAmountField) {
  // The program's rounding must match CentsOf applied to the parsed double; an EAmountOutOfRange
  // from CentsOf must show up as kTooLarge.
  std::mt19937_64 random(12);
  for (int n = 0; n < kRandomSamples / 4; ++n) {
    const std::string text = RandomFigure(random);
    Amount amount = 0;
    const Fault parsed = TryParseAmount(text, '.', amount);
    FigureCents figure;
    const Fault fault = TryReadFigure(text, '.', Rounding::kProgram, figure);
    if (parsed != Fault::kNone) {
      ASSERT_EQ(fault, parsed) << text;
      continue;
    }
    std::optional<std::int64_t> cents;
    try {
      cents = CentsOf(amount);
    } catch (const EAmountOutOfRange&) {
    }
    if (!cents) {
      ASSERT_EQ(fault, Fault::kTooLarge) << text;
      continue;
    }
    ASSERT_EQ(fault, Fault::kNone) << text;
    ASSERT_EQ(figure.Signed(), *cents) << text;
    // The sign is that of the parsed double, negative only when it is below zero.
    ASSERT_EQ(figure.negative, amount < 0) << text;
  }
}

TEST(Roundings, AgreeOnEveryFigureWithAtMostTwoDecimals) {
  // Every cent written plainly (the fast path) and as whole cents with an
  // exponent (the general path), with both signs.
  const std::vector<std::string> faults = SweepFaults(kSweepCents + 1, [](std::uint64_t cents) -> std::optional<std::string> {
    char plain[kFigureCapacity];
    // Odd cents are written negative, so both signs are covered without sweeping twice.
    const bool negative = cents % 2 == 1;
    const std::int64_t signedCents = negative ? -static_cast<std::int64_t>(cents) : static_cast<std::int64_t>(cents);
    std::string exponentForm = negative ? "-" : "";
    exponentForm += std::to_string(cents);
    exponentForm += "e-2";
    // WriteFigure returns the length it wrote. For 12345 cents, which is odd, the exponent form is
    // -12345e-2.
    const std::string texts[] = {std::string(plain, WriteFigure(signedCents, plain)), exponentForm};
    for (const std::string& text : texts) {
      FigureCents program, digits;
      if (TryReadFigure(text, '.', Rounding::kProgram, program) != Fault::kNone ||
          TryReadFigure(text, '.', Rounding::kDigits, digits) != Fault::kNone) {
        return text + ": refused";
      }
      // With at most two decimals there is no fraction of a cent to round, so both roundings must
      // give the same signed cents and the same sign.
      if (program.Signed() != signedCents || digits.Signed() != signedCents ||
          program.negative != digits.negative) {
        return text + ": cents differ";
      }
    }
    return std::nullopt;
  });
  // The sweep gathers every failing text and reports each one afterwards.
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Each text is refused by TryParseAmount, and both roundings must refuse it with the same fault.
TEST(Roundings, RefuseAlike) {
  const char* refused[] = {"", " ", "-", "+", "abc", "1.2.3", "1,5", "1e500", "1e4999", "1e5000", "--1", "1e+-2", "0x10"};
  for (const char* text : refused) {
    Amount amount = 0;
    const Fault parsed = TryParseAmount(text, '.', amount);
    ASSERT_NE(parsed, Fault::kNone) << text;
    for (const Rounding rounding : {Rounding::kProgram, Rounding::kDigits}) {
      FigureCents figure;
      EXPECT_EQ(TryReadFigure(text, '.', rounding, figure), parsed) << text;
    }
  }
  // The separator is the caller's under both.
  FigureCents figure;
  // With ',' as the separator, the digits' rounding gives 268, while the program's rounding gives
  // 267, because the double parsed from 2.675 lies just under it.
  ASSERT_EQ(TryReadFigure("2,675", ',', Rounding::kDigits, figure), Fault::kNone);
  EXPECT_EQ(figure.cents, 268u);
  ASSERT_EQ(TryReadFigure("2,675", ',', Rounding::kProgram, figure), Fault::kNone);
  EXPECT_EQ(figure.cents, 267u);
  // With ',' as the separator, the point is not recognised at all.
  EXPECT_EQ(TryReadFigure("2.675", ',', Rounding::kDigits, figure), Fault::kNotANumber);
}

TEST(Roundings, ReadAMegabyteFigureWithoutAllocating) {
  // A megabyte of leading zeros (more decimals would overflow ParseAmount's
  // digit accumulator: a megabyte of trailing zeros is not a number).
  const std::string text = std::string(std::size_t{1} << 20, '0') + "2.675";
  // The text is built before counting begins, so only allocations made by the two reads are
  // counted.
  const std::size_t before = test::AllocationsSoFar();
  FigureCents digits, program;
  const Fault a = TryReadFigure(text, '.', Rounding::kDigits, digits);
  const Fault b = TryReadFigure(text, '.', Rounding::kProgram, program);
  EXPECT_EQ(test::AllocationsSoFar() - before, 0u);
  ASSERT_EQ(a, Fault::kNone);
  ASSERT_EQ(b, Fault::kNone);
  // The leading zeros change nothing: the results are the same 268 and 267 as for 2.675.
  EXPECT_EQ(digits.cents, 268u);
  EXPECT_EQ(program.cents, 267u);
  const std::string trailing = "0.005" + std::string(std::size_t{1} << 20, '0');
  EXPECT_EQ(TryReadFigure(trailing, '.', Rounding::kDigits, digits), Fault::kNotANumber);
  EXPECT_EQ(TryReadFigure(trailing, '.', Rounding::kProgram, digits), Fault::kNotANumber);
}

// The program's rounding follows the double's binary value, so 2.675 and 1.005, both just under
// the half, round down. The digits' rounding takes them up, as if they were written out. Both
// roundings refuse non-finite and too-large doubles with the same fault.
TEST(CentsOfAmount, BothRoundingsOfADouble) {
  struct Case {
    double amount;
    Fault fault;
    std::int64_t program, digits;
  };
  const Case cases[] = {
      {2.675, Fault::kNone, 267, 268},           // 2.67499999999999982236431605997495353221893310546875
      {1.005, Fault::kNone, 100, 101},
      {0.995, Fault::kNone, 100, 100},
      {-0.005, Fault::kNone, -1, -1},
      {0.1, Fault::kNone, 10, 10},
      {-0.0, Fault::kNone, 0, 0},
      {9999999999999.99, Fault::kNone, 999999999999999, 999999999999999},
      {1e13, Fault::kTooLarge, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), Fault::kNotFinite, 0, 0},
      {-std::numeric_limits<double>::infinity(), Fault::kNotFinite, 0, 0},
  };
  for (const Case& c : cases) {
    FigureCents program, digits;
    EXPECT_EQ(TryCentsOfAmount(c.amount, Rounding::kProgram, program), c.fault) << c.amount;
    EXPECT_EQ(TryCentsOfAmount(c.amount, Rounding::kDigits, digits), c.fault) << c.amount;
    if (c.fault != Fault::kNone) continue;
    EXPECT_EQ(program.Signed(), c.program) << c.amount;
    EXPECT_EQ(digits.Signed(), c.digits) << c.amount;
  }
  // Under the digits' rounding, a negative double below half a cent keeps its sign with 0 cents.
  FigureCents figure;
  ASSERT_EQ(TryCentsOfAmount(-0.004, Rounding::kDigits, figure), Fault::kNone);
  EXPECT_TRUE(figure.negative);
  EXPECT_EQ(figure.cents, 0u);
}

// ---- The shortest text of a double ------------------------------------------------

std::string DoubleText(double value) {
  // WriteDoubleText returns the number of characters written, which is 0 for NaN and infinities,
  // as checked below.
  char out[kDoubleTextCapacity];
  return std::string(out, WriteDoubleText(value, out));
}

// The read must use up the whole text; a failure is recorded and 0 is returned.
double ReadBack(const std::string& text) {
  double value = 0;
  const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(r.ec == std::errc{} && r.ptr == text.data() + text.size()) << text;
  return value;
}

TEST(WriteDoubleText, TheShortestPlainText) {
  EXPECT_EQ(DoubleText(0.1), "0.1");
  EXPECT_EQ(DoubleText(2.675), "2.675");
  EXPECT_EQ(DoubleText(1e15), "1000000000000000");
  EXPECT_EQ(DoubleText(-0.0), "-0");
  EXPECT_EQ(DoubleText(0.0), "0");
  EXPECT_EQ(DoubleText(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(DoubleText(-1001.05), "-1001.05");
  // The smallest subnormal is written plainly too: 323 zeros after the point, then a 5.
  EXPECT_EQ(DoubleText(5e-324), "0." + std::string(323, '0') + "5");
  // From 2^53 on every double is an integer, written with all its digits:
  // the exact value, as printf's correctly rounded "%.0f" gives it.
  const double largest = 1.7976931348623157e308;
  const std::string text = DoubleText(largest);
  // DBL_MAX, about 1.8e308, has 309 integer digits.
  ASSERT_EQ(text.size(), 309u);
  EXPECT_EQ(text.substr(0, 17), "17976931348623157");
  char exact[400];
  std::snprintf(exact, sizeof exact, "%.0f", largest);
  EXPECT_EQ(text, exact);
  EXPECT_EQ(ReadBack(text), largest);
  // 1e23 has no exact double, and the nearest one is written with every digit.
  EXPECT_EQ(DoubleText(1e23), "99999999999999991611392");
  EXPECT_EQ(DoubleText(std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(DoubleText(std::numeric_limits<double>::infinity()), "");
}

// Even n take any finite bit pattern. Odd n take an integer below 10^15 in magnitude, divided by a
// power of ten from 10^0 to 10^5.
TEST(WriteDoubleText, ReadsBackAndNoFewerDecimalsWould) {
  std::mt19937_64 random(13);
  std::size_t longest = 0;
  for (int n = 0; n < kRandomSamples / 4; ++n) {
    // Any bit pattern of a finite double, and amounts with a few decimals.
    double value = 0;
    if (n % 2 == 0) {
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
    } else {
      value = static_cast<double>(static_cast<std::int64_t>(random() % 2'000'000'000'000'000) - 1'000'000'000'000'000) /
              std::pow(10.0, static_cast<double>(random() % 6));
    }
    const std::string text = DoubleText(value);
    longest = std::max(longest, text.size());
    // Only the sign, digits and point may appear; no exponent is ever written.
    ASSERT_EQ(text.find_first_not_of("-0123456789."), std::string::npos) << text;
    ASSERT_EQ(ReadBack(text), value) << text;
    // signbit tells -0 from 0, which == cannot.
    ASSERT_EQ(std::signbit(ReadBack(text)), std::signbit(value)) << text;
    const std::size_t point = text.find('.');
    if (point == std::string::npos) continue;
    // One decimal fewer, cut off, is another double.
    const std::string shorter = text.substr(0, text.size() - 1);
    if (shorter.back() != '.') {
      ASSERT_NE(ReadBack(shorter), value) << text;
    }
  }
  // The longest text seen must fit within kDoubleTextCapacity.
  EXPECT_LE(longest, kDoubleTextCapacity);
}

TEST(WriteDoubleText, TheLongestTextsFit) {
  // The smallest subnormals and normals have the longest plain texts.
  for (double value : {5e-324, 1e-323, 2.2250738585072009e-308, 2.2250738585072014e-308, 1.2345678901234567e-300,
                       -4.9406564584124654e-324, -2.2250738585072014e-308}) {
    // Each of these texts must be non-empty and read back to the same double.
    const std::string text = DoubleText(value);
    ASSERT_FALSE(text.empty()) << value;
    EXPECT_EQ(ReadBack(text), value) << text;
  }
}

}  // namespace
}  // namespace capsum
