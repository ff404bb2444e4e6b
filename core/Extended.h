#pragma once
// The 80-bit working precision in which amounts are parsed and rendered:
// a sign, a 15-bit exponent (bias 16383) and a 64-bit significand whose
// leading bit is explicit, as x87 extended precision. Done in integer
// arithmetic so that every platform (MinGW, MSVC, ARM64, Linux) rounds each
// step to exactly the same value: multiply, divide and add each round their
// exact result to 64 significant bits, to nearest, ties to even, with
// subnormals down to 2^-16445 and overflow to infinity.
//
// Example: FromUint64(1) divided by FromUint64(10) gives
// 0xCCCCCCCCCCCCCCCD * 2^-67, the extended value nearest 0.1.

#include <cstdint>

namespace capsum {

class Extended {
 public:
  // +0.
  constexpr Extended() = default;

  // Exact conversions.
  static Extended FromUint64(std::uint64_t value);
  static Extended FromDouble(double value);  // finite or not; exact
  static Extended Infinity(bool negative = false);
  // Builds a value from its fields as stored in the 80-bit format:
  // biasedExponent 0..32767, significand with its explicit leading bit.
  static constexpr Extended FromBits(bool negative, std::uint16_t biasedExponent,
                                     std::uint64_t significand) {
    Extended x;
    x.negative_ = negative;
    x.biasedExponent_ = biasedExponent;
    x.significand_ = significand;
    return x;
  }

  bool IsNegative() const { return negative_; }
  bool IsZero() const { return biasedExponent_ == 0 && significand_ == 0; }
  bool IsInfinite() const { return biasedExponent_ == 0x7FFF && (significand_ << 1) == 0; }
  bool IsNaN() const { return biasedExponent_ == 0x7FFF && (significand_ << 1) != 0; }
  bool IsFinite() const { return biasedExponent_ != 0x7FFF; }
  std::uint16_t BiasedExponent() const { return biasedExponent_; }
  std::uint64_t Significand() const { return significand_; }

  // e with 2^e <= |x| < 2^(e+1); x finite and not zero.
  int BinaryExponent() const;

  Extended Negated() const { return FromBits(!negative_, biasedExponent_, significand_); }
  Extended Abs() const { return FromBits(false, biasedExponent_, significand_); }

  // Rounds to the nearest 64-bit double, ties to even, with double's own
  // subnormals. Sets overflow (and returns an infinity) when the rounded
  // magnitude is beyond the largest finite double. An infinity converts to
  // an infinity without setting overflow: callers reject it before, as a
  // text whose value left the 80-bit range.
  double ToDouble(bool& overflow) const;

  // Rounds a finite, non-negative value below 2^64 to an integer, ties to even.
  std::uint64_t RoundToUint64() const;

  // x < y, both finite (and not NaN).
  friend bool operator<(const Extended& x, const Extended& y);
  friend bool operator==(const Extended& x, const Extended& y) = default;

 private:
  bool negative_ = false;
  std::uint16_t biasedExponent_ = 0;
  std::uint64_t significand_ = 0;
};

// Each rounds the exact result to 64 significant bits, to nearest, ties to
// even; a result beyond the largest finite value is an infinity.
Extended Multiply(const Extended& x, const Extended& y);
Extended Divide(const Extended& x, const Extended& y);  // y not zero
Extended Add(const Extended& x, const Extended& y);

// x times 10^k (k > 0) or x divided by 10^-k (k < 0), in the three steps
// 10^a, 10^(32b), 10^(512c) with |k| = a + 32b + 512c, each step rounded.
// k <= -5120 gives zero (keeping x's sign); k >= 5120 is not allowed.
// An overflow in any step gives an infinity, which later steps keep.
Extended ScaleByPowerOfTen(const Extended& x, int k);

}  // namespace capsum
