// Recomputes every power of ten of the scaling table with exact integers,
// independently of the script that generated it, and checks that each entry
// is the 64-bit-significand value nearest the exact power: both neighbours
// lie farther away (a tie, which no power of ten reaches, would have to go
// to the even significand).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"
#include "core/PowersOfTen.h"

namespace capsum {
namespace {

// Just enough of a natural number with 32-bit limbs, least significant first.
class BigNat {
 public:
  explicit BigNat(std::uint64_t value = 0) {
    while (value != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(value));
      value >>= 32;
    }
  }

  static BigNat PowerOfTen(int p) {
    BigNat n(1);
    for (; p >= 9; p -= 9) n.MultiplyBy(1000000000);
    for (; p > 0; --p) n.MultiplyBy(10);
    return n;
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t t = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  BigNat ShiftedLeft(int bits) const {
    BigNat r;
    r.limbs_.assign(static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t limb : limbs_) {
      r.limbs_.push_back(rest == 0 ? limb : (limb << rest) | carry);
      carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    if (carry != 0) r.limbs_.push_back(carry);
    r.Trim();
    return r;
  }

  BigNat Plus(const BigNat& other) const {
    BigNat r;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(limbs_.size(), other.limbs_.size()); ++i) {
      const std::uint64_t t = std::uint64_t{Limb(i)} + other.Limb(i) + carry;
      r.limbs_.push_back(static_cast<std::uint32_t>(t));
      carry = t >> 32;
    }
    if (carry != 0) r.limbs_.push_back(static_cast<std::uint32_t>(carry));
    r.Trim();
    return r;
  }

  // |a - b|.
  static BigNat Distance(const BigNat& a, const BigNat& b) {
    const bool aSmaller = Compare(a, b) < 0;
    const BigNat& big = aSmaller ? b : a;
    const BigNat& small = aSmaller ? a : b;
    BigNat r;
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < big.limbs_.size(); ++i) {
      std::int64_t t = std::int64_t{big.Limb(i)} - small.Limb(i) - borrow;
      borrow = t < 0 ? 1 : 0;
      if (t < 0) t += std::int64_t{1} << 32;
      r.limbs_.push_back(static_cast<std::uint32_t>(t));
    }
    r.Trim();
    return r;
  }

  static int Compare(const BigNat& a, const BigNat& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  std::uint32_t Limb(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<std::uint32_t> limbs_;
};

// Checks that x is the extended value nearest 10^p.
void ExpectNearest(const Extended& x, int p) {
  SCOPED_TRACE("10^" + std::to_string(p));
  ASSERT_FALSE(x.IsNegative());
  ASSERT_TRUE(x.IsFinite());
  ASSERT_GT(x.BiasedExponent(), 0);
  const std::uint64_t m = x.Significand();
  ASSERT_NE(m >> 63, 0u) << "significand not normalized";

  // x = m * 2^s. The candidates m*2^s, the next value up and the next value
  // down (half as far apart when m is a power of two) are all whole multiples
  // of 2^(s-1); compare them with the exact power in that unit.
  const int s = x.BinaryExponent() - 63;
  const int unitShift = s - 1;
  BigNat power = BigNat::PowerOfTen(p);
  auto inUnits = [unitShift](const BigNat& count) {
    return unitShift >= 0 ? count.ShiftedLeft(unitShift) : count;
  };
  if (unitShift < 0) power = power.ShiftedLeft(-unitShift);

  const BigNat here = inUnits(BigNat(m).ShiftedLeft(1));
  const BigNat up = inUnits(BigNat(m).Plus(BigNat(1)).ShiftedLeft(1));
  const BigNat down = inUnits(m == std::uint64_t{1} << 63 ? BigNat(~std::uint64_t{0})
                                                           : BigNat(m - 1).ShiftedLeft(1));
  const BigNat distance = BigNat::Distance(power, here);
  const int toUp = BigNat::Compare(distance, BigNat::Distance(power, up));
  const int toDown = BigNat::Compare(distance, BigNat::Distance(power, down));
  const bool even = (m & 1) == 0;
  EXPECT_TRUE(toUp < 0 || (toUp == 0 && even)) << "the next value up is nearer";
  EXPECT_TRUE(toDown < 0 || (toDown == 0 && even)) << "the next value down is nearer";
  if (p <= 27) {
    EXPECT_EQ(BigNat::Compare(distance, BigNat(0)), 0) << "not exact";
  }
}

TEST(PowersOfTen, EveryEntryIsTheNearestExtendedValue) {
  for (int a = 0; a < 32; ++a) ExpectNearest(PowerOfTen(a), a);
  for (int b = 1; b < 16; ++b) ExpectNearest(PowerOfTenBy32(b), 32 * b);
  for (int c = 1; c < 10; ++c) ExpectNearest(PowerOfTenBy512(c), 512 * c);
}

TEST(PowersOfTen, SmallPowersAreExactProductsOfTen) {
  // Independent of the big numbers above: 10^n = 10^(n-1) * 10 exactly while
  // 5^n fits 64 bits.
  const Extended ten = Extended::FromUint64(10);
  for (int n = 1; n <= 27; ++n) {
    EXPECT_EQ(PowerOfTen(n), Multiply(PowerOfTen(n - 1), ten)) << "10^" << n;
  }
  EXPECT_EQ(PowerOfTen(0), Extended::FromUint64(1));
  EXPECT_EQ(PowerOfTen(19), Extended::FromUint64(10000000000000000000u));
}

}  // namespace
}  // namespace capsum
