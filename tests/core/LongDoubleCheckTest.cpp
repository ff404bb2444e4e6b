// Checks every rounded step of the integer 80-bit arithmetic against the
// coprocessor's own: on x86-64 Linux, g++'s long double is that very format
// (64-bit significand, round to nearest, gradual underflow), so each result
// must match it bit for bit. Elsewhere (MinGW, ARM64) this suite is empty and
// ExtendedTest's hand-checked table covers the same rules.

#include <cfloat>

#if defined(__x86_64__) && !defined(_WIN32) && LDBL_MANT_DIG == 64

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "core/Extended.h"
#include "core/PowersOfTen.h"

namespace capsum {
namespace {

long double ToLongDouble(const Extended& x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.Significand();
  const std::uint16_t signAndExponent =
      static_cast<std::uint16_t>((x.IsNegative() ? 0x8000 : 0) | x.BiasedExponent());
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signAndExponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

Extended FromLongDouble(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t significand;
  std::uint16_t signAndExponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&signAndExponent, bytes + 8, 2);
  return Extended::FromBits((signAndExponent & 0x8000) != 0,
                            static_cast<std::uint16_t>(signAndExponent & 0x7FFF), significand);
}

std::string Describe(const Extended& x) {
  char text[64];
  std::snprintf(text, sizeof text, "%c0x%04X:0x%016llX", x.IsNegative() ? '-' : '+',
                static_cast<unsigned>(x.BiasedExponent()),
                static_cast<unsigned long long>(x.Significand()));
  return text;
}

// Same value, and the same encoding; any two NaNs count as equal, since the
// amount code never makes one.
bool SameBits(const Extended& ours, const Extended& reference) {
  if (reference.IsNaN()) return ours.IsNaN();
  return ours == reference;
}

// Random operands from the whole range, weighted toward where rounding is
// delicate: significands with few bits (exact results and ties), exponents
// near the normal range's ends (overflow, subnormal results), subnormals.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Bits() { return random_(); }
  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }

  std::uint64_t Significand() {
    std::uint64_t m = random_();
    switch (Below(4)) {
      case 0: m &= ~std::uint64_t{0} << Below(64); break;          // few bits: ties, exact results
      case 1: m |= (std::uint64_t{1} << Below(64)) - 1; break;      // runs of ones: carries
      default: break;
    }
    return m;
  }

  Extended Normal(int lowBiased, int highBiased) {
    const int biased = lowBiased + Below(highBiased - lowBiased + 1);
    return Extended::FromBits(Below(2) != 0, static_cast<std::uint16_t>(biased),
                              Significand() | (std::uint64_t{1} << 63));
  }

  Extended Subnormal() {
    std::uint64_t m = Significand() >> (1 + Below(63));
    if (m == 0) m = 1;
    return Extended::FromBits(Below(2) != 0, 0, m);
  }

  Extended Any() {
    switch (Below(8)) {
      case 0: return Normal(1, 0x7FFE);                    // anywhere
      case 1: return Normal(0x7FFE - 140, 0x7FFE);         // huge
      case 2: return Normal(1, 140);                       // tiny
      case 3: return Subnormal();
      case 4: return Normal(0x3FFF - 16, 0x3FFF + 16);     // around 1
      case 5: return Normal(0x3FFF - 8000, 0x3FFF - 7800); // pairs with huge/tiny into the edges
      default: return Normal(0x3FFF - 70, 0x3FFF + 70);
    }
  }

  // y near x for sums that cancel or carry.
  Extended Near(const Extended& x) {
    const int biased = x.BiasedExponent() + Below(140) - 70;
    if (biased < 1 || biased > 0x7FFE) return Any();
    std::uint64_t m = x.Significand();
    if (Below(2) != 0) m ^= random_() >> Below(64);  // share the high bits
    return Extended::FromBits(Below(2) != 0, static_cast<std::uint16_t>(biased),
                              m | (std::uint64_t{1} << 63));
  }

 private:
  std::mt19937_64 random_;
};

// About ten million rounded steps in all: under a second natively, a few with
// the sanitizers.
constexpr int kOperations = 2000000;

TEST(LongDoubleCheck, MultiplyDivideAddMatchTheCoprocessor) {
  OperandSource source(20261217);
  int mismatches = 0;
  for (int i = 0; i < kOperations && mismatches < 10; ++i) {
    const Extended x = source.Any();
    const Extended y = (i & 1) != 0 ? source.Near(x) : source.Any();
    const long double lx = ToLongDouble(x);
    const long double ly = ToLongDouble(y);
    const struct {
      const char* name;
      Extended ours;
      Extended reference;
    } results[] = {
        {"*", Multiply(x, y), FromLongDouble(lx * ly)},
        {"/", Divide(x, y), FromLongDouble(lx / ly)},
        {"+", Add(x, y), FromLongDouble(lx + ly)},
        {"-", Add(x, y.Negated()), FromLongDouble(lx - ly)},
    };
    for (const auto& r : results) {
      if (!SameBits(r.ours, r.reference)) {
        ++mismatches;
        ADD_FAILURE() << Describe(x) << ' ' << r.name << ' ' << Describe(y) << " gives "
                      << Describe(r.ours) << ", long double gives " << Describe(r.reference);
      }
    }
  }
}

TEST(LongDoubleCheck, SpecialOperandsMatchTheCoprocessor) {
  const Extended specials[] = {
      Extended(), Extended().Negated(), Extended::Infinity(false), Extended::Infinity(true),
      Extended::FromUint64(1), Extended::FromBits(false, 0, 1), Extended::FromBits(true, 0x7FFE, ~std::uint64_t{0}),
      Extended::FromBits(false, 1, std::uint64_t{1} << 63), Extended::FromBits(false, 0, ~std::uint64_t{0} >> 1),
  };
  for (const Extended& x : specials) {
    for (const Extended& y : specials) {
      const long double lx = ToLongDouble(x);
      const long double ly = ToLongDouble(y);
      EXPECT_TRUE(SameBits(Multiply(x, y), FromLongDouble(lx * ly))) << Describe(x) << " * " << Describe(y);
      EXPECT_TRUE(SameBits(Divide(x, y), FromLongDouble(lx / ly))) << Describe(x) << " / " << Describe(y);
      EXPECT_TRUE(SameBits(Add(x, y), FromLongDouble(lx + ly))) << Describe(x) << " + " << Describe(y);
      EXPECT_TRUE(SameBits(Add(x, y.Negated()), FromLongDouble(lx - ly))) << Describe(x) << " - " << Describe(y);
    }
  }
}

TEST(LongDoubleCheck, DoubleConversionsMatchTheCoprocessor) {
  OperandSource source(7);
  int mismatches = 0;
  for (int i = 0; i < kOperations && mismatches < 10; ++i) {
    // Every double, subnormals weighted up.
    std::uint64_t bits = source.Bits();
    if ((i & 3) == 0) bits &= 0x800FFFFFFFFFFFFF;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (!std::isnan(d)) {
      const Extended ours = Extended::FromDouble(d);
      const Extended reference = FromLongDouble(static_cast<long double>(d));
      if (ours != reference) {
        ++mismatches;
        ADD_FAILURE() << "FromDouble(" << d << ") gives " << Describe(ours) << ", long double gives "
                      << Describe(reference);
      }
    }

    // Extended values across the double range, its subnormals and beyond.
    const Extended x = source.Normal(0x3FFF - 1150, 0x3FFF + 1030);
    bool overflow = true;
    const double ours = x.ToDouble(overflow);
    const double reference = static_cast<double>(ToLongDouble(x));
    std::uint64_t oursBits, referenceBits;
    std::memcpy(&oursBits, &ours, 8);
    std::memcpy(&referenceBits, &reference, 8);
    if (oursBits != referenceBits || overflow != std::isinf(reference)) {
      ++mismatches;
      ADD_FAILURE() << "ToDouble(" << Describe(x) << ") gives " << ours << (overflow ? " (overflow)" : "")
                    << ", long double gives " << reference;
    }
  }
}

TEST(LongDoubleCheck, RoundingToIntegerAndBinaryExponentMatchTheCoprocessor) {
  OperandSource source(11);
  for (int i = 0; i < kOperations / 4; ++i) {
    // Non-negative values below 2^64, many with a fraction of exactly one half.
    const Extended x = source.Normal(0x3FFF - 3, 0x3FFF + 63).Abs();
    const long double lx = ToLongDouble(x);
    ASSERT_EQ(x.RoundToUint64(), static_cast<std::uint64_t>(std::nearbyintl(lx))) << Describe(x);
    ASSERT_EQ(x.BinaryExponent(), std::ilogbl(lx)) << Describe(x);
  }
  const Extended subnormal = source.Subnormal();
  EXPECT_EQ(subnormal.BinaryExponent(), std::ilogbl(ToLongDouble(subnormal)));
}

// The same three steps in long double with the same table.
long double ScaleInLongDouble(long double x, int k) {
  if (k == 0) return x;
  if (k <= -5120) return std::signbit(x) ? -0.0L : 0.0L;
  const bool up = k > 0;
  const int n = up ? k : -k;
  auto step = [up](long double value, const Extended& power) {
    return up ? value * ToLongDouble(power) : value / ToLongDouble(power);
  };
  long double result = step(x, PowerOfTen(n % 32));
  if ((n / 32) % 16 != 0) result = step(result, PowerOfTenBy32((n / 32) % 16));
  if (n / 512 != 0) result = step(result, PowerOfTenBy512(n / 512));
  return result;
}

TEST(LongDoubleCheck, ScaleByPowerOfTenMatchesTheSameStepsInLongDouble) {
  OperandSource source(3);
  int mismatches = 0;
  for (int i = 0; i < kOperations / 4 && mismatches < 10; ++i) {
    // What parsing scales: integers of up to 19 digits and beyond, and
    // amounts that rendering reduces.
    Extended x;
    switch (source.Below(3)) {
      case 0: x = Extended::FromUint64(source.Bits() >> source.Below(64)); break;
      case 1: {
        double d;
        const std::uint64_t bits = source.Bits() & 0x7FFFFFFFFFFFFFFF;
        std::memcpy(&d, &bits, sizeof d);
        x = std::isnan(d) ? Extended::FromUint64(1) : Extended::FromDouble(d);
        break;
      }
      default: x = source.Any(); break;
    }
    const int k = source.Below(2) != 0 ? source.Below(10200) - 5200 : source.Below(80) - 40;
    const Extended ours = ScaleByPowerOfTen(x, k);
    const Extended reference = FromLongDouble(ScaleInLongDouble(ToLongDouble(x), k));
    if (!SameBits(ours, reference)) {
      ++mismatches;
      ADD_FAILURE() << Describe(x) << " scaled by 10^" << k << " gives " << Describe(ours)
                    << ", long double gives " << Describe(reference);
    }
  }
}

}  // namespace
}  // namespace capsum

#else

#include <gtest/gtest.h>

TEST(LongDoubleCheck, NeedsX87LongDouble) {
  GTEST_SKIP() << "long double is not the 80-bit extended format here";
}

#endif
