// Hand-checked cases of the 80-bit arithmetic: each one a rounding rule that
// parsing and rendering rely on (ties to even, overflow to infinity, gradual
// underflow, the signs of zeros, the edges of the double range). These run in
// every build, so the Windows build is checked too where long double is
// only 64 bits wide.

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>

#include "core/Extended.h"
#include "core/Mul128.h"
#include "core/PowersOfTen.h"

namespace capsum {

// Writes the sign, the biased exponent as four hex digits and the significand as sixteen, so kOne
// reads "+0x3FFF:0x8000000000000000". That is at most 26 characters with the terminator, well
// inside the 64-byte buffer.
static std::string Describe(const Extended& x) {
  char text[64];
  std::snprintf(text, sizeof text, "%c0x%04X:0x%016llX", x.IsNegative() ? '-' : '+',
                static_cast<unsigned>(x.BiasedExponent()),
                static_cast<unsigned long long>(x.Significand()));
  return text;
}

// Lets failures show values as sign, biased exponent and significand.
static void PrintTo(const Extended& x, std::ostream* out) { *out << Describe(x); }

namespace {

// kTop is the explicit leading bit that every normal significand carries; a significand of kTop
// alone makes the value an exact power of two.
constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
// With every bit set, kOnes is the largest significand: under a normal exponent it is the value
// just below the next power of two.
constexpr std::uint64_t kOnes = ~std::uint64_t{0};

// Builds a positive value straight from its raw fields, with no rounding, so every constant below
// is an exact bit pattern; a biased exponent of 0x3FFF stands for 2^0.
constexpr Extended E(std::uint16_t biased, std::uint64_t significand) {
  return Extended::FromBits(false, biased, significand);
}
// Rebuilds the value with only the sign flipped, so Neg(kZero) is negative zero and Neg(kInfinity)
// is minus infinity.
Extended Neg(const Extended& x) {
  return Extended::FromBits(!x.IsNegative(), x.BiasedExponent(), x.Significand());
}

constexpr Extended kZero = E(0, 0);
constexpr Extended kOne = E(0x3FFF, kTop);
constexpr Extended kTwo = E(0x4000, kTop);
constexpr Extended kHalf = E(0x3FFE, kTop);
// A significand of 0xC000000000000000 is 1.5, and the exponent 0x4000 is 2^1, so the value is 3.
constexpr Extended kThree = E(0x4000, 0xC000000000000000);
// A significand of 0xA000000000000000 is 1.25, and the exponent 0x4002 is 2^3, so the value is 10.
constexpr Extended kTen = E(0x4002, 0xA000000000000000);
// The exponent 0x7FFE is 2^16383 and the all-ones significand is 2 - 2^-63, giving the last finite
// value before infinity.
constexpr Extended kMax = E(0x7FFE, kOnes);            // ~1.19e4932
constexpr Extended kMinNormal = E(0x0001, kTop);       // 2^-16382
// A biased exponent of 0 scales like 2^-16382 but has no leading bit, so significand 1 is 2^-16382
// · 2^-63.
constexpr Extended kMinSubnormal = E(0x0000, 1);       // 2^-16445
// A significand of 2^63 - 1 at biased 0 is one unit of 2^-16445 short of kMinNormal, so adding
// kMinSubnormal reaches it exactly.
constexpr Extended kMaxSubnormal = E(0x0000, kOnes >> 1);
// Exponent 0x7FFF with only the leading bit set is infinity.
constexpr Extended kInfinity = E(0x7FFF, kTop);

enum class Op { kMultiply, kDivide, kAdd, kSubtract };

struct BinaryCase {
  const char* what;
  Op op;
  Extended x;
  Extended y;
  Extended expected;
};

// Subtraction is Add with y.Negated(), so the subtraction rows also check the sign flip, down to
// zeros.
Extended Apply(Op op, const Extended& x, const Extended& y) {
  switch (op) {
    case Op::kMultiply: return Multiply(x, y);
    case Op::kDivide: return Divide(x, y);
    case Op::kAdd: return Add(x, y);
    case Op::kSubtract: return Add(x, y.Negated());
  }
  // Reached only by a value outside the four enumerators; it then gives a default-built value.
  return {};
}

// Each row holds one operation, its operands and the single correctly rounded result, to nearest
// with ties to even. For 1/10 = 1.6 · 2^-4, the significand bits repeat 1100. The bits past the
// 64th begin 1100 as well, which is more than half a unit, so the last hex digit C becomes D.
const BinaryCase kBinaryCases[] = {
    // Division: the nearest value of a recurring binary fraction.
    {"1/10 rounds up", Op::kDivide, kOne, kTen, E(0x3FFB, 0xCCCCCCCCCCCCCCCD)},
    {"1/3", Op::kDivide, kOne, kThree, E(0x3FFD, 0xAAAAAAAAAAAAAAAB)},
    {"2/3", Op::kDivide, kTwo, kThree, E(0x3FFE, 0xAAAAAAAAAAAAAAAB)},
    {"-1/10", Op::kDivide, Neg(kOne), kTen, Neg(E(0x3FFB, 0xCCCCCCCCCCCCCCCD))},
    {"10/10 exact", Op::kDivide, kTen, kTen, kOne},
    {"overflow in a division", Op::kDivide, kMax, kHalf, kInfinity},
    {"x/0 is infinity", Op::kDivide, Neg(kOne), kZero, Neg(kInfinity)},
    {"halving the smallest normal", Op::kDivide, kMinNormal, kTwo, E(0, kTop >> 1)},
    {"half the smallest subnormal: tie to zero", Op::kDivide, kMinSubnormal, kTwo, kZero},
    {"1.5 subnormal units: tie to 2", Op::kDivide, E(0, 3), kTwo, E(0, 2)},
    // (3*2^63 - 2) units / (2^64 - 1) is 1.5 units less 2^-65: one rounding
    // gives 1 unit; rounding to 64 bits first would give the tie 1.5, then 2.
    {"tiny quotient rounded once", Op::kDivide, E(0x0002, 0xBFFFFFFFFFFFFFFF),
     E(0x403E, kOnes), kMinSubnormal},

    // Multiplication.
    {"10*10", Op::kMultiply, kTen, kTen, E(0x4005, 0xC800000000000000)},
    {"tie rounds up to even", Op::kMultiply, E(0x3FFF, 0x8000000000000001), E(0x3FFF, 0xC000000000000000),
     E(0x3FFF, 0xC000000000000002)},
    {"tie rounds down to even", Op::kMultiply, E(0x3FFF, 0x8000000000000003), E(0x3FFF, 0xC000000000000000),
     E(0x3FFF, 0xC000000000000004)},
    {"max * 1", Op::kMultiply, kMax, kOne, kMax},
    {"overflow", Op::kMultiply, kMax, kTwo, kInfinity},
    {"negative overflow", Op::kMultiply, kMax, Neg(kTwo), Neg(kInfinity)},
    {"smallest subnormal * 2^63", Op::kMultiply, kMinSubnormal, E(0x403E, kTop), kMinNormal},
    {"smallest normal / 2", Op::kMultiply, kMinNormal, kHalf, E(0, kTop >> 1)},
    {"half a subnormal unit: tie to zero, sign kept", Op::kMultiply, Neg(kMinSubnormal), kHalf,
     Neg(kZero)},
    {"0.75 subnormal unit rounds up", Op::kMultiply, kMinSubnormal, E(0x3FFE, 0xC000000000000000),
     kMinSubnormal},
    {"largest subnormal rounds up to the smallest normal", Op::kMultiply, kMaxSubnormal,
     E(0x3FFF, 0x8000000000000001), kMinNormal},
    {"-1 * 0 is -0", Op::kMultiply, Neg(kOne), kZero, Neg(kZero)},

    // Addition and subtraction.
    {"2^64-1 + 1/2: tie up to 2^64", Op::kAdd, E(0x403E, kOnes), kHalf, E(0x403F, kTop)},
    {"2^64-2 + 1/2: tie down", Op::kAdd, E(0x403E, kOnes - 1), kHalf, E(0x403E, kOnes - 1)},
    {"1 + 2^-64: tie to 1", Op::kAdd, kOne, E(0x3FBF, kTop), kOne},
    {"1 + 3*2^-64: tie to even", Op::kAdd, kOne, E(0x3FC0, 0xC000000000000000),
     E(0x3FFF, 0x8000000000000002)},
    {"1 - 2^-64 exact", Op::kSubtract, kOne, E(0x3FBF, kTop), E(0x3FFE, kOnes)},
    {"1 - 2^-66 rounds back up to 1", Op::kSubtract, kOne, E(0x3FBD, kTop), kOne},
    {"2 - 2^-64: tie to 2", Op::kSubtract, kTwo, E(0x3FBF, kTop), kTwo},
    {"2 - 1.5*2^-64", Op::kSubtract, kTwo, E(0x3FBF, 0xC000000000000000), E(0x3FFF, kOnes)},
    // The bits of 2^-64 + 2^-127 that fall below the 128 kept still tip the tie.
    {"2 - (2^-64 + 2^-127)", Op::kSubtract, kTwo, E(0x3FBF, 0x8000000000000001), E(0x3FFF, kOnes)},
    {"-1 + the smallest subnormal", Op::kAdd, Neg(kOne), kMinSubnormal, Neg(kOne)},
    {"x - x is +0", Op::kSubtract, kTen, kTen, kZero},
    {"-x + x is +0", Op::kAdd, Neg(kTen), kTen, kZero},
    {"-0 + -0 is -0", Op::kAdd, Neg(kZero), Neg(kZero), Neg(kZero)},
    {"+0 + -0 is +0", Op::kAdd, kZero, Neg(kZero), kZero},
    {"-0 - +0 is -0", Op::kSubtract, Neg(kZero), kZero, Neg(kZero)},
    {"max + half an ulp: tie to even is infinity", Op::kAdd, kMax, E(0x7FBE, kTop), kInfinity},
    {"max + less than half an ulp", Op::kAdd, kMax, E(0x7FBD, kOnes), kMax},
    {"max + max", Op::kAdd, kMax, kMax, kInfinity},
    {"subnormal sum", Op::kAdd, kMinSubnormal, kMinSubnormal, E(0, 2)},
    {"subnormal sum reaching the normal range", Op::kAdd, kMaxSubnormal, kMinSubnormal, kMinNormal},
    {"normal - subnormal", Op::kSubtract, kMinNormal, kMinSubnormal, kMaxSubnormal},
    {"infinity + 1", Op::kAdd, kInfinity, kOne, kInfinity},
};

// Each row is named in its failure message, and Describe shows both values' fields; EXPECT keeps
// the loop going, so every failing row is reported.
TEST(Extended, BinaryOperationsRoundToNearestEven) {
  for (const BinaryCase& c : kBinaryCases) {
    const Extended result = Apply(c.op, c.x, c.y);
    EXPECT_EQ(result, c.expected) << c.what << ": got " << Describe(result) << ", expected "
                                  << Describe(c.expected);
  }
}

// The four forms inf - inf, inf · 0, 0/0 and inf/inf have no value and give NaN. A finite value
// over infinity is an ordinary positive zero instead.
TEST(Extended, InvalidOperationsGiveNaN) {
  EXPECT_TRUE(Add(kInfinity, Neg(kInfinity)).IsNaN());
  EXPECT_TRUE(Multiply(kInfinity, kZero).IsNaN());
  EXPECT_TRUE(Divide(kZero, kZero).IsNaN());
  EXPECT_TRUE(Divide(kInfinity, kInfinity).IsNaN());
  EXPECT_EQ(Divide(kOne, kInfinity), kZero);
}

// A double's 53-bit significand and its exponent range fit inside the extended format, so
// conversion never rounds. The significand of 0.1 ends in eleven zero bits (0x...D000). The double
// subnormal 2^-1074 becomes a normal extended value with biased exponent 16383 - 1074 = 0x3BCD.
TEST(Extended, FromDoubleIsExact) {
  const struct {
    double value;
    Extended expected;
  } cases[] = {
      {1.0, kOne},
      {0.1, E(0x3FFB, 0xCCCCCCCCCCCCD000)},
      {-0.0, Neg(kZero)},
      {DBL_MAX, E(0x43FE, 0xFFFFFFFFFFFFF800)},
      {DBL_MIN, E(0x3C01, kTop)},
      {std::numeric_limits<double>::denorm_min(), E(0x3BCD, kTop)},    // 2^-1074
      {DBL_MIN - std::numeric_limits<double>::denorm_min(), E(0x3C00, 0xFFFFFFFFFFFFF000)},
      {-std::numeric_limits<double>::infinity(), Neg(kInfinity)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extended::FromDouble(c.value), c.expected) << c.value;
  }
  // NaN has no single expected pattern, so it is checked with IsNaN.
  EXPECT_TRUE(Extended::FromDouble(std::numeric_limits<double>::quiet_NaN()).IsNaN());
}

// Conversion is exact for any 64-bit integer. The top bit of 1999999999999999999 is 2^60, so its
// exponent is 0x3FFF + 60 = 0x403B. Its significand is the integer shifted left by three bits,
// hence the trailing 8.
TEST(Extended, FromUint64IsExact) {
  EXPECT_EQ(Extended::FromUint64(0), kZero);
  EXPECT_EQ(Extended::FromUint64(1), kOne);
  EXPECT_EQ(Extended::FromUint64(10), kTen);
  EXPECT_EQ(Extended::FromUint64(kOnes), E(0x403E, kOnes));
  EXPECT_EQ(Extended::FromUint64(1999999999999999999), E(0x403B, 0xDE0B6B3A763FFFF8));
}

// Narrowing keeps 53 of the 64 significand bits, so half a double ulp is 0x400 in the low bits.
// DBL_MAX's 0x...F800 plus 0x400 is an exact tie: it rounds to the even value, carries past 2^1024
// and overflows. 2^-1075 (biased 0x3BCC) is half of the smallest double subnormal and ties to
// zero.
TEST(Extended, ToDoubleRoundsToNearestEvenWithSubnormalsAndOverflow) {
  const double denormMin = std::numeric_limits<double>::denorm_min();
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    Extended x;
    double expected;
    bool overflow;
  } cases[] = {
      {"DBL_MAX", E(0x43FE, 0xFFFFFFFFFFFFF800), DBL_MAX, false},
      {"DBL_MAX + less than half an ulp", E(0x43FE, 0xFFFFFFFFFFFFFBFF), DBL_MAX, false},
      {"DBL_MAX + half an ulp rounds up: overflow", E(0x43FE, 0xFFFFFFFFFFFFFC00), infinity, true},
      {"2^1024", E(0x43FF, kTop), infinity, true},
      {"-largest extended", Neg(kMax), -infinity, true},
      {"half the smallest subnormal: tie to 0", E(0x3BCC, kTop), 0.0, false},
      {"just above half the smallest subnormal", E(0x3BCC, kTop | 1), denormMin, false},
      {"1.5 smallest subnormals: tie to 2", E(0x3BCD, 0xC000000000000000), 2 * denormMin, false},
      {"1.25 smallest subnormals", E(0x3BCD, 0xA000000000000000), denormMin, false},
      {"largest subnormal + half a unit: to DBL_MIN", E(0x3C00, 0xFFFFFFFFFFFFF800), DBL_MIN, false},
      {"1 + 2^-53: tie to 1", E(0x3FFF, 0x8000000000000400), 1.0, false},
      {"1 + 3*2^-53: tie to even", E(0x3FFF, 0x8000000000000C00), 1.0 + 0x1p-51, false},
      {"1 + 2^-53 + 2^-63", E(0x3FFF, 0x8000000000000401), 1.0 + 0x1p-52, false},
      {"-0.1 (extended)", Neg(E(0x3FFB, 0xCCCCCCCCCCCCCCCD)), -0.1, false},
      {"-0", Neg(kZero), -0.0, false},
      {"smallest extended subnormal", kMinSubnormal, 0.0, false},
      {"infinity stays infinity", kInfinity, infinity, false},
  };
  for (const auto& c : cases) {
    bool overflow = !c.overflow;
    const double result = c.x.ToDouble(overflow);
    // Comparing bit patterns tells -0.0 from 0.0, which == would not.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(result), std::bit_cast<std::uint64_t>(c.expected))
        << c.what << ": got " << result;
    EXPECT_EQ(overflow, c.overflow) << c.what;
  }
}

// Halves go to the even integer: 0.5 to 0, 1.5 and 2.5 to 2, and 3.5 to 4. E(0x403D, kOnes) is
// (2^64 - 1) · 2^-1 = 2^63 - 1/2. That is a tie between the odd 2^63 - 1 and 2^63, so it rounds to
// kTop.
TEST(Extended, RoundToUint64TiesToEven) {
  const struct {
    Extended x;
    std::uint64_t expected;
  } cases[] = {
      {kZero, 0},
      {kMinSubnormal, 0},
      {kHalf, 0},
      {E(0x3FFD, kOnes), 0},                      // just below 1/2
      {E(0x3FFE, 0xC000000000000000), 1},         // 0.75
      {E(0x3FFF, 0xC000000000000000), 2},         // 1.5
      {E(0x4000, 0xA000000000000000), 2},         // 2.5
      {E(0x4000, 0xE000000000000000), 4},         // 3.5
      {E(0x4000, 0xA000000000000001), 3},         // just above 2.5
      {E(0x403D, kOnes), kTop},                   // 2^63 - 1/2
      {E(0x403D, kOnes - 2), kTop - 2},           // 2^63 - 3/2
      {E(0x403E, kOnes), kOnes},
      {E(0x403B, 0xDE0B6B3A763FFFF8), 1999999999999999999},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x.RoundToUint64(), c.expected) << Describe(c.x);
  }
}

// The exponent of the leading set bit, with the sign ignored. At biased 0 it keeps falling with
// each leading zero bit of the significand: kTop >> 1 gives -16383, and a lone low bit gives
// -16382 - 63 = -16445.
TEST(Extended, BinaryExponent) {
  EXPECT_EQ(kOne.BinaryExponent(), 0);
  EXPECT_EQ(kTen.BinaryExponent(), 3);
  EXPECT_EQ(Neg(E(0x3FFB, 0xCCCCCCCCCCCCCCCD)).BinaryExponent(), -4);
  EXPECT_EQ(kMax.BinaryExponent(), 16383);
  EXPECT_EQ(kMinNormal.BinaryExponent(), -16382);
  EXPECT_EQ(E(0, kTop >> 1).BinaryExponent(), -16383);
  EXPECT_EQ(kMinSubnormal.BinaryExponent(), -16445);
}

// A strict order by value: subnormals sit below the normals, and neither zero is less than the
// other.
TEST(Extended, Ordering) {
  EXPECT_TRUE(Neg(kOne) < kOne);
  EXPECT_FALSE(kOne < Neg(kOne));
  EXPECT_TRUE(kOne < kTen);
  EXPECT_FALSE(kTen < kOne);
  EXPECT_TRUE(Neg(kTen) < Neg(kOne));
  EXPECT_TRUE(kMinSubnormal < kMinNormal);
  EXPECT_TRUE(kMaxSubnormal < kMinNormal);
  EXPECT_FALSE(Neg(kZero) < kZero);
  EXPECT_FALSE(kZero < Neg(kZero));
  EXPECT_FALSE(kOne < kOne);
}

// 5 · 10^-1 comes out exactly 1/2 and 1 · 10^-1 matches Divide(1, 10), so a negative power divides
// by 10^k. 123 · 10^27 is one multiplication by PowerOfTen(27).
TEST(Extended, ScaleByPowerOfTenEdges) {
  const Extended tenth = Divide(kOne, kTen);
  EXPECT_EQ(ScaleByPowerOfTen(tenth, 0), tenth);
  EXPECT_EQ(ScaleByPowerOfTen(Extended::FromUint64(5), -1), kHalf);
  EXPECT_EQ(ScaleByPowerOfTen(kOne, -1), tenth);
  EXPECT_EQ(ScaleByPowerOfTen(Extended::FromUint64(123), 2), Extended::FromUint64(12300));
  EXPECT_EQ(ScaleByPowerOfTen(Extended::FromUint64(123), 27), Multiply(Extended::FromUint64(123), PowerOfTen(27)));

  // The largest extended value is about 1.19e4932.
  EXPECT_TRUE(ScaleByPowerOfTen(kOne, 4932).IsFinite());
  EXPECT_EQ(ScaleByPowerOfTen(kOne, 4933), kInfinity);
  EXPECT_EQ(ScaleByPowerOfTen(Neg(kOne), 4999), Neg(kInfinity));
  // 10^0, then 10^32 overflows; 10^512 keeps the infinity.
  EXPECT_EQ(ScaleByPowerOfTen(kMax, 544), kInfinity);

  // Down to the subnormals and past them.
  const Extended tiny = ScaleByPowerOfTen(Extended::FromUint64(12345), -4950);
  // 12345 · 10^-4950 is about 1.2e-4946. That is below 2^-16382 (about 3.4e-4932) yet above the
  // smallest subnormal, so it lands among the subnormals, with biased exponent 0.
  EXPECT_FALSE(tiny.IsZero());
  EXPECT_EQ(tiny.BiasedExponent(), 0);
  // 10^-4952 is less than half of 2^-16445 (that half is about 1.8e-4951), so it rounds to zero;
  // the negative cases keep their sign on the zero.
  EXPECT_EQ(ScaleByPowerOfTen(kOne, -4952), kZero);
  EXPECT_EQ(ScaleByPowerOfTen(Neg(kOne), -5119), Neg(kZero));
  EXPECT_EQ(ScaleByPowerOfTen(kMax, -5120), kZero);
  EXPECT_EQ(ScaleByPowerOfTen(Neg(kOne), -6000), Neg(kZero));
}

TEST(Extended, ScaleByPowerOfTenTakesItsThreeStepsInOrder) {
  // 1234 = 18 + 32*6 + 512*2; 4999 = 7 + 32*12 + 512*9. Each step rounds, so
  // another order or grouping would give other last bits for some x.
  std::mt19937_64 random(42);
  for (int i = 0; i < 1000; ++i) {
    // Shifting a random word right by a random count spreads x over every bit length, zero
    // included.
    const Extended x = Extended::FromUint64(random() >> (random() % 64));
    // The three divisors are applied smallest first, each one rounding.
    EXPECT_EQ(ScaleByPowerOfTen(x, -1234),
              Divide(Divide(Divide(x, PowerOfTen(18)), PowerOfTenBy32(6)), PowerOfTenBy512(2)));
    const Extended small = ScaleByPowerOfTen(x, -4990);
    EXPECT_EQ(ScaleByPowerOfTen(small, 4999),
              Multiply(Multiply(Multiply(small, PowerOfTen(7)), PowerOfTenBy32(12)), PowerOfTenBy512(9)));
    // An exponent of -32 is a single step using the table of multiples of 32.
    EXPECT_EQ(ScaleByPowerOfTen(x, -32), Divide(x, PowerOfTenBy32(1)));
  }
}

// The 128-bit helpers: the hand-checked corners, then the portable long
// division checked by its own identity n = q*d + r, r < d, and the portable
// multiply against the compiler's 128-bit type where there is one.
TEST(Mul128, Corners) {
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1, which is high word 2^64 - 2 and low word 1; UInt128 lists the
  // high word first.
  EXPECT_EQ(portable::Multiply64x64(kOnes, kOnes), (UInt128{kOnes - 1, 1}));
  EXPECT_EQ(portable::Multiply64x64(std::uint64_t{1} << 32, std::uint64_t{1} << 32), (UInt128{1, 0}));
  // 2 · (2^64 - 1) = 2^65 - 2, which is high word 1 and low word 2^64 - 2.
  EXPECT_EQ(portable::Multiply64x64(kOnes, 2), (UInt128{1, kOnes - 1}));
  // The default Multiply64x64 must give the same words as the portable one.
  EXPECT_EQ(Multiply64x64(kOnes, kOnes), (UInt128{kOnes - 1, 1}));

  std::uint64_t r = 0;
  // The arguments are the high word, the low word, the divisor and the remainder out-parameter.
  // 2^64 / 3 is 0x5555555555555555 with 1 left over.
  EXPECT_EQ(portable::Divide128By64(1, 0, 3, r), 0x5555555555555555u);
  EXPECT_EQ(r, 1u);
  // (2^64 - 2) · 2^64 + 2^64 - 1 equals (2^64 - 1)^2 + 2^64 - 2. This gives the largest quotient
  // that fits, with the largest remainder.
  EXPECT_EQ(portable::Divide128By64(kOnes - 1, kOnes, kOnes, r), kOnes);
  EXPECT_EQ(r, kOnes - 1);
  // (2^63 - 1) · 2^64 / 2^63 = 2^64 - 2 exactly, with a divisor whose only bit is the top one.
  EXPECT_EQ(portable::Divide128By64(kTop - 1, 0, kTop, r), kOnes - 1);
  EXPECT_EQ(r, 0u);
  EXPECT_EQ(Divide128By64(1, 0, 3, r), 0x5555555555555555u);
  EXPECT_EQ(r, 1u);
}

TEST(Mul128, PortablePathsAgree) {
  std::mt19937_64 random(99);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t a = random() >> (random() % 64);
    const std::uint64_t b = random() >> (random() % 64);
    const UInt128 product = portable::Multiply64x64(a, b);
    // ASSERT ends the loop at the first disagreement instead of reporting thousands of them.
    ASSERT_EQ(product, Multiply64x64(a, b)) << a << " * " << b;

    // n = hi:lo with hi < d.
    std::uint64_t d = random() >> (random() % 64);
    // Zero cannot be a divisor; with d = 1 the high word below is always 0.
    if (d == 0) d = 1;
    // Keeping hi < d keeps the quotient within 64 bits.
    const std::uint64_t hi = random() % d;
    const std::uint64_t lo = random();
    std::uint64_t r = 0;
    const std::uint64_t q = portable::Divide128By64(hi, lo, d, r);
    ASSERT_LT(r, d);
    // Rebuilds q · d + r. If adding r to the low word wrapped, the sum is below r, and one carries
    // into the high word.
    UInt128 back = portable::Multiply64x64(q, d);
    back.lo += r;
    if (back.lo < r) ++back.hi;
    ASSERT_EQ(back, (UInt128{hi, lo})) << hi << ':' << lo << " / " << d;
    std::uint64_t r2 = 0;
    // The default division must agree on both the quotient and the remainder.
    ASSERT_EQ(Divide128By64(hi, lo, d, r2), q);
    ASSERT_EQ(r2, r);
  }
}

}  // namespace
}  // namespace capsum
