// The amount field: the two-stage rounding (ties to even at seventeen decimals
// of the reduced value, then half up to two decimals), the sixteen-character
// layout, the longer fields, and reading a field back.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Errors.h"
#include "tests/core/X87Reference.h"

namespace capsum {
namespace {

std::string Trimmed(std::string_view field) {
  const std::size_t first = field.find_first_not_of(' ');
  return std::string(first == std::string_view::npos ? field : field.substr(first));
}

struct RenderCase {
  const char* typed;     // parsed with '.' into the amount
  const char* field;     // the field without its leading blanks
  std::size_t length;    // of the whole field
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.typed; }

class RenderAmountField : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderAmountField, ShowsTheRoundedMagnitude) {
  const RenderCase& c = GetParam();
  const AmountField field = RenderAmount(ParseAmount(c.typed, '.'));
  EXPECT_EQ(Trimmed(field.Text()), c.field) << "typed " << c.typed;
  EXPECT_EQ(field.Length(), c.length) << "typed " << c.typed;
  EXPECT_EQ(field.Text().size(), field.Length());
  // Blanks only on the left, and only to fill sixteen characters.
  EXPECT_EQ(field.Text().find_first_not_of(' '), field.Length() - Trimmed(field.Text()).size());
}

INSTANTIATE_TEST_SUITE_P(
    TwoStageRounding, RenderAmountField,
    testing::Values(
        RenderCase{"0", "0.00", 16}, RenderCase{"0.004", "0.00", 16}, RenderCase{"0.005", "0.01", 16},
        // Stored just below the half, but the seventeen decimals round up to it.
        RenderCase{"0.015", "0.02", 16}, RenderCase{"0.045", "0.05", 16},
        // An exact tie at the third decimal rounds up.
        RenderCase{"0.125", "0.13", 16}, RenderCase{"0.995", "1.00", 16}, RenderCase{"1.005", "1.00", 16},
        RenderCase{"1.115", "1.11", 16}, RenderCase{"1.125", "1.13", 16},
        // Stored far enough below the half to show within the seventeen decimals.
        RenderCase{"2.675", "2.67", 16}, RenderCase{"10.005", "10.01", 16},
        RenderCase{"99.995", "100.00", 16}, RenderCase{"123.45", "123.45", 16},
        RenderCase{"1001.05", "1001.05", 16},
        // Binary exponent 13: the reduction takes two passes.
        RenderCase{"16383.995", "16384.00", 16}, RenderCase{"123456789.126", "123456789.13", 16},
        RenderCase{"9999999999999.99", "9999999999999.99", 16},
        RenderCase{"9999999999999.995", "9999999999999.99", 16},
        RenderCase{"9999999999999.996", "10000000000000.00", 17},
        RenderCase{"1e15", "1000000000000000.00", 19},
        RenderCase{"123456789012345678901", "123456789012345684000.00", 24},
        RenderCase{"0.000000000000000006", "0.00", 16},
        // The carry runs into the tens of the reduced value (character 0).
        RenderCase{"9.996", "10.00", 16}, RenderCase{"99.996", "100.00", 16},
        RenderCase{"999999.996", "1000000.00", 16},
        // 9.995 is stored as 9.99499999999999921...: the binary value decides.
        RenderCase{"9.995", "9.99", 16}, RenderCase{"999999.995", "999999.99", 16},
        RenderCase{"0.994999", "0.99", 16},
        // Binary exponents 23 and 32: one pass leaves the value at 16 or more.
        RenderCase{"16777215.996", "16777216.00", 16}, RenderCase{"8589934591.25", "8589934591.25", 16},
        RenderCase{"4.9406564584124654e-324", "0.00", 16}, RenderCase{"1e-310", "0.00", 16}));

// Far beyond a cheque the same rules go on: the field is never cut, and the
// digits past the eighteenth significant one (nineteenth when the reduced
// value reached 10) are zeros.
TEST(RenderAmount, HugeMagnitudesGiveTheirWholeField) {
  struct Huge {
    double magnitude;
    std::string significant;  // the leading digits the digit string keeps
    std::size_t integerDigits;
  };
  const Huge cases[] = {
      // 2^120 = 1329227995784915872903807060280344576
      {std::ldexp(1.0, 120), "132922799578491587", 37},
      // The double nearest 1e300 is 1.00000000000000005250476...e300; one pass
      // leaves the reduced value at 10.000..., so nineteen digits are kept.
      {1e300, "1000000000000000053", 301},
      // DBL_MAX = 1.79769313486231570814527...e308: 309 digits.
      {DBL_MAX, "179769313486231571", 309},
      // 2^1000 = 1.07150860718626732094842...e301.
      {std::ldexp(1.0, 1000), "107150860718626732", 302},
  };
  for (const Huge& c : cases) {
    const AmountField field = RenderAmount(c.magnitude);
    const std::string expected =
        c.significant + std::string(c.integerDigits - c.significant.size(), '0') + ".00";
    EXPECT_EQ(field.Text(), expected);
    EXPECT_LE(field.Length(), AmountField::kCapacity);
  }
}

// The field read back as a number is the rounded magnitude; its comparison
// with 1, taken from the field's digits, agrees with that number.
TEST(RenderAmount, AFieldReadsBackAsItsRoundedValue) {
  for (const char* typed : {"0", "0.004", "0.5", "0.99", "0.994", "0.995", "0.999", "1", "1.005", "10",
                            "100000000", "1000.01", "2.675", "9999999999999.99", "123456789.126"}) {
    const AmountField field = RenderAmount(ParseAmount(typed, '.'));
    const double readBack = ParseAmount(field.Text(), '.');
    EXPECT_EQ(FieldValueAtLeastOne(field), readBack >= 1.0) << "typed " << typed;
    // Rendering the value read back shows the same field.
    EXPECT_EQ(RenderAmount(readBack).Text(), field.Text()) << "typed " << typed;
  }
  EXPECT_FALSE(FieldValueAtLeastOne(RenderAmount(ParseAmount("0.99", '.'))));
  EXPECT_TRUE(FieldValueAtLeastOne(RenderAmount(ParseAmount("0.995", '.'))));
  EXPECT_TRUE(FieldValueAtLeastOne(RenderAmount(ParseAmount("1000", '.'))));
}

// Not a magnitude the window ever renders, but it must not hang in the
// reduction (an infinity divided by 10^q stays infinite): refused at once.
TEST(RenderAmount, RefusesAMagnitudeThatIsNotFinite) {
  for (const double magnitude : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::signaling_NaN()}) {
    try {
      const AmountField field = RenderAmount(magnitude);
      ADD_FAILURE() << magnitude << " rendered as [" << field.Text() << "]";
    } catch (const EAmountOutOfRange& e) {
      EXPECT_EQ(e.Message(), "Amount is not a finite number") << magnitude;
    }
  }
  // The largest finite magnitude is still rendered.
  EXPECT_EQ(RenderAmount(DBL_MAX).Length(), 309u + 3u);
}

#ifdef CAPSUM_HAVE_X87_REFERENCE
// Random magnitudes of a cheque's range, and amounts right at the half cent
// where the two roundings decide, rendered again in the coprocessor's
// arithmetic with the digit-string rounding done as integer arithmetic.
TEST(RenderAmount, AgreesWithTheSameStepsInX87Arithmetic) {
  std::mt19937_64 random(16383);
  int failures = 0;
  const auto check = [&](double magnitude) {
    if (!(magnitude >= 0 && magnitude < 1e13) || failures >= 10) return;
    const std::string expected = x87::Render(magnitude);
    const std::string shown = Trimmed(RenderAmount(magnitude).Text());
    if (shown != expected) {
      ADD_FAILURE() << std::hexfloat << magnitude << std::defaultfloat << " (" << magnitude << ") shows "
                    << shown << ", the x87 steps " << expected;
      ++failures;
    }
  };
  for (int i = 0; i < 200'000; ++i) {
    // Any binary exponent from 2^-70 to 2^43.
    const auto significand = static_cast<double>(random() >> 11) / 9007199254740992.0;  // [0, 1)
    check(std::ldexp(1.0 + significand, static_cast<int>(random() % 114) - 70));
    // A half cent, and its neighbours a few units in the last place away.
    const double cents = static_cast<double>(random() % 1'000'000'000'000'000ULL);
    double tie = (cents + 0.5) / 100;
    for (int k = 0; k < 3; ++k) tie = std::nextafter(tie, 0.0);
    for (int k = 0; k < 7; ++k, tie = std::nextafter(tie, 1e14)) check(tie);
  }
}
#endif

}  // namespace
}  // namespace capsum
