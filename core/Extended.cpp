#include "core/Extended.h"

#include <bit>
#include <cstdint>

#include "core/BitCast.h"
#include "core/Mul128.h"
#include "core/PowersOfTen.h"

namespace capsum {

namespace {

constexpr int kBias = 16383;
constexpr std::uint16_t kInfinityExponent = 0x7FFF;
constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;

// A finite, non-zero value taken apart: |x| = significand * 2^(exponent - 63)
// with the significand's leading bit set, so that 2^exponent <= |x| < 2^(exponent+1).
// Subnormals are normalized here, which lets every operation work on one shape.
struct Unpacked {
  bool negative;
  int exponent;
  std::uint64_t significand;
};

Unpacked Unpack(const Extended& x) {
  const int biased = x.BiasedExponent();
  const std::uint64_t significand = x.Significand();
  const int shift = std::countl_zero(significand);
  return {x.IsNegative(), (biased == 0 ? 1 : biased) - kBias - shift, significand << shift};
}

// A finite, non-zero value whose encoding is already normalized: biased
// exponent 1..32766 and the leading significand bit set. For such a value
// Unpack shifts nothing and its fields are the stored ones, and none of the
// special cases (zero, infinity, NaN, subnormal) of the operations applies; so
// the operations below take their fields directly, which is the same value
// Unpack would give, and skip those tests. Every amount, every power of ten and
// every result away from the range's edges is of this shape.
inline bool IsNormal(const Extended& x) {
  return static_cast<unsigned>(x.BiasedExponent()) - 1u < unsigned{kInfinityExponent} - 1u &&
         (x.Significand() >> 63) != 0;
}

inline Unpacked UnpackNormal(const Extended& x) {
  return {x.IsNegative(), x.BiasedExponent() - kBias, x.Significand()};
}

Extended Zero(bool negative) { return Extended::FromBits(negative, 0, 0); }

// What the coprocessor gives for 0 * inf, inf - inf, 0 / 0 and inf / inf
// with the invalid-operation exception masked: the "real indefinite" NaN.
Extended Indefinite() { return Extended::FromBits(true, kInfinityExponent, 0xC000000000000000); }

Extended QuietNaN(const Extended& x, const Extended& y) {
  const Extended& nan = x.IsNaN() ? x : y;
  return Extended::FromBits(nan.IsNegative(), kInfinityExponent,
                            nan.Significand() | 0xC000000000000000);
}

// Shifts the 128-bit hi:lo right by 1..127 bits; what falls off goes into sticky.
void ShiftRight(std::uint64_t& hi, std::uint64_t& lo, int shift, bool& sticky) {
  if (shift < 64) {
    sticky |= (lo << (64 - shift)) != 0;
    lo = (lo >> shift) | (hi << (64 - shift));
    hi >>= shift;
  } else if (shift == 64) {
    sticky |= lo != 0;
    lo = hi;
    hi = 0;
  } else {
    const int rest = shift - 64;
    sticky |= lo != 0 || (hi << (64 - rest)) != 0;
    lo = hi >> rest;
    hi = 0;
  }
}

// Rounds |value| = (hi + lo / 2^64 + something below lo's last bit if sticky)
// * 2^(exponent - 63), hi's leading bit set, to 64 significant bits, to
// nearest, ties to even. Below the normal range the value is first shifted to
// the subnormal scale (2^-16445 per unit) and then rounded once, so a tiny
// result is rounded exactly as a gradual underflow does; above the largest
// finite value it becomes an infinity.
inline Extended RoundAndPack(bool negative, int exponent, std::uint64_t hi, std::uint64_t lo,
                             bool sticky) {
  int biased = exponent + kBias;
  if (biased <= 0) [[unlikely]] {
    const int shift = 1 - biased;
    if (shift >= 128) {
      // Far below half the smallest subnormal: rounds to zero.
      return Zero(negative);
    }
    ShiftRight(hi, lo, shift, sticky);
    biased = 0;
  }
  const bool roundBit = (lo >> 63) != 0;
  const bool below = (lo << 1) != 0 || sticky;
  if (roundBit && (below || (hi & 1) != 0)) {
    ++hi;
    if (hi == 0) {
      // 1.111...1 rounded up to 10.000...0.
      hi = kLeadingBit;
      ++biased;
    } else if (biased == 0 && hi == kLeadingBit) {
      // The largest subnormal rounded up to the smallest normal value.
      biased = 1;
    }
  }
  if (biased >= kInfinityExponent) return Extended::Infinity(negative);
  return Extended::FromBits(negative, static_cast<std::uint16_t>(biased), hi);
}

// value / 2^shift for shift 1..64, rounded to the nearest integer, ties to
// even (the result may carry into one bit more than value >> shift has).
inline std::uint64_t ShiftRightToEven(std::uint64_t value, int shift) {
  const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
  const bool roundBit = ((value >> (shift - 1)) & 1) != 0;
  const bool below = shift >= 2 && (value << (65 - shift)) != 0;
  return kept + (roundBit && (below || (kept & 1) != 0) ? 1 : 0);
}

}  // namespace

Extended Extended::FromUint64(std::uint64_t value) {
  if (value == 0) return Extended();
  const int shift = std::countl_zero(value);
  return FromBits(false, static_cast<std::uint16_t>(63 - shift + kBias), value << shift);
}

Extended Extended::FromDouble(double value) {
  const auto bits = BitCast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFF;
  if (exponent == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    return FromBits(negative, kInfinityExponent, kLeadingBit | (fraction << 11));
  }
  if (exponent != 0) {
    return FromBits(negative, static_cast<std::uint16_t>(exponent - 1023 + kBias),
                    kLeadingBit | (fraction << 11));
  }
  if (fraction == 0) return Zero(negative);
  // A subnormal double, fraction * 2^-1074: a normal extended value.
  const int shift = std::countl_zero(fraction);
  return FromBits(negative, static_cast<std::uint16_t>(63 - shift - 1074 + kBias),
                  fraction << shift);
}

Extended Extended::Infinity(bool negative) {
  return FromBits(negative, kInfinityExponent, kLeadingBit);
}

int Extended::BinaryExponent() const { return Unpack(*this).exponent; }

double Extended::ToDouble(bool& overflow) const {
  overflow = false;
  if (IsNaN()) {
    const std::uint64_t fraction = (significand_ >> 11) & 0xFFFFFFFFFFFFF;
    return BitCast<double>((std::uint64_t{negative_} << 63) | 0x7FF8000000000000 |
                                 fraction);
  }
  const std::uint64_t sign = std::uint64_t{negative_} << 63;
  if (IsInfinite()) return BitCast<double>(sign | 0x7FF0000000000000);
  if (IsZero()) return BitCast<double>(sign);

  const Unpacked u = Unpack(*this);
  // Keep 53 bits (a normal double) or fewer (a subnormal one, 2^-1074 per
  // unit); the bits below decide the rounding.
  int shift = 11;
  std::uint64_t biasedTimes = 0;  // the double's exponent field, before the carry
  if (u.exponent >= -1022) {
    biasedTimes = static_cast<std::uint64_t>(u.exponent + 1022);
    if (u.exponent > 1023) {
      overflow = true;
      return BitCast<double>(sign | 0x7FF0000000000000);
    }
  } else {
    shift = 11 + (-1022 - u.exponent);
    if (shift > 64) return BitCast<double>(sign);  // below half the smallest subnormal
  }
  const std::uint64_t kept = ShiftRightToEven(u.significand, shift);
  // A normal double is (exponent field - 1) * 2^52 + the 53-bit significand,
  // so a carry out of the significand steps the exponent by itself, and a
  // subnormal that rounds up to 2^52 becomes the smallest normal.
  const std::uint64_t magnitude = (biasedTimes << 52) + kept;
  if (magnitude >= 0x7FF0000000000000) {
    overflow = true;
    return BitCast<double>(sign | 0x7FF0000000000000);
  }
  return BitCast<double>(sign | magnitude);
}

std::uint64_t Extended::RoundToUint64() const {
  if (IsZero()) return 0;
  const Unpacked u = Unpack(*this);
  if (u.exponent >= 63) return u.significand;  // already an integer
  if (u.exponent < -1) return 0;               // below one half
  const int shift = 63 - u.exponent;           // 1..64
  return ShiftRightToEven(u.significand, shift);
}

bool operator<(const Extended& x, const Extended& y) {
  if (x.IsZero() && y.IsZero()) return false;
  if (x.IsNegative() != y.IsNegative()) return x.IsNegative();
  // Same sign: the encodings of magnitudes order like the magnitudes.
  const bool xSmaller = x.BiasedExponent() != y.BiasedExponent()
                            ? x.BiasedExponent() < y.BiasedExponent()
                            : x.Significand() < y.Significand();
  const bool ySmaller = x.BiasedExponent() != y.BiasedExponent()
                            ? y.BiasedExponent() < x.BiasedExponent()
                            : y.Significand() < x.Significand();
  return x.IsNegative() ? ySmaller : xSmaller;
}

namespace {

// The three operations on finite, non-zero operands, unpacked (normalized).

Extended MultiplyUnpacked(bool negative, const Unpacked& a, const Unpacked& b) {
  // The product of two 64-bit significands has its leading bit at 127 or 126.
  UInt128 p = Multiply64x64(a.significand, b.significand);
  int exponent = a.exponent + b.exponent;
  if ((p.hi >> 63) != 0) {
    ++exponent;
  } else {
    p.hi = (p.hi << 1) | (p.lo >> 63);
    p.lo <<= 1;
  }
  return RoundAndPack(negative, exponent, p.hi, p.lo, false);
}

Extended DivideUnpacked(bool negative, const Unpacked& a, const Unpacked& b) {
  // Dividend scaled so that the 64-bit quotient has its leading bit set:
  // a.significand * 2^64 when it is below the divisor, * 2^63 otherwise.
  std::uint64_t remainder = 0;
  std::uint64_t quotient;
  int exponent = a.exponent - b.exponent;
  if (a.significand < b.significand) {
    quotient = Divide128By64(a.significand, 0, b.significand, remainder);
    --exponent;
  } else {
    quotient = Divide128By64(a.significand >> 1, a.significand << 63, b.significand, remainder);
  }
  // The remainder against half the divisor gives the round bit and whether
  // anything lies below it.
  std::uint64_t lo = 0;
  if (remainder != 0) {
    const std::uint64_t toNext = b.significand - remainder;
    if (remainder > toNext) {
      lo = kLeadingBit | 1;
    } else if (remainder == toNext) {
      lo = kLeadingBit;
    } else {
      lo = 1;
    }
  }
  return RoundAndPack(negative, exponent, quotient, lo, false);
}

Extended AddUnpacked(Unpacked a, Unpacked b) {
  if (a.exponent < b.exponent || (a.exponent == b.exponent && a.significand < b.significand)) {
    const Unpacked t = a;
    a = b;
    b = t;
  }
  // |a| >= |b|. Align b to a in 128 bits; bits of b that fall off are sticky.
  std::uint64_t hi = a.significand;
  std::uint64_t lo = 0;
  std::uint64_t bHi = b.significand;
  std::uint64_t bLo = 0;
  bool sticky = false;
  const int distance = a.exponent - b.exponent;
  if (distance >= 128) {
    bHi = 0;
    sticky = true;
  } else if (distance > 0) {
    ShiftRight(bHi, bLo, distance, sticky);
  }
  int exponent = a.exponent;

  if (a.negative == b.negative) {
    lo += bLo;
    const std::uint64_t carryLo = lo < bLo ? 1 : 0;
    const std::uint64_t sum = hi + bHi + carryLo;
    const bool carryOut = sum < hi || (sum == hi && (bHi | carryLo) != 0);
    hi = sum;
    if (carryOut) {
      sticky |= (lo & 1) != 0;
      lo = (lo >> 1) | (hi << 63);
      hi = (hi >> 1) | kLeadingBit;
      ++exponent;
    }
    return RoundAndPack(a.negative, exponent, hi, lo, sticky);
  }

  const std::uint64_t borrowLo = lo < bLo ? 1 : 0;
  lo -= bLo;
  hi -= bHi;
  hi -= borrowLo;
  if (sticky) {
    // b had bits below the 128 kept here, so the exact difference lies
    // strictly between hi:lo - 1 and hi:lo; b was then far below a, so lo
    // still holds many bits under the round bit.
    if (lo == 0) --hi;
    --lo;
  }
  if (hi == 0 && lo == 0) return Zero(false);  // x + (-x) is +0
  const int shift = hi != 0 ? std::countl_zero(hi) : 64 + std::countl_zero(lo);
  if (shift >= 64) {
    hi = lo << (shift - 64);
    lo = 0;
  } else if (shift > 0) {
    hi = (hi << shift) | (lo >> (64 - shift));
    lo <<= shift;
  }
  return RoundAndPack(a.negative, exponent - shift, hi, lo, sticky);
}

}  // namespace

Extended Multiply(const Extended& x, const Extended& y) {
  const bool negative = x.IsNegative() != y.IsNegative();
  if (IsNormal(x) && IsNormal(y)) [[likely]] {
    return MultiplyUnpacked(negative, UnpackNormal(x), UnpackNormal(y));
  }
  if (x.IsNaN() || y.IsNaN()) return QuietNaN(x, y);
  if (x.IsInfinite() || y.IsInfinite()) {
    if (x.IsZero() || y.IsZero()) return Indefinite();
    return Extended::Infinity(negative);
  }
  if (x.IsZero() || y.IsZero()) return Zero(negative);
  return MultiplyUnpacked(negative, Unpack(x), Unpack(y));
}

Extended Divide(const Extended& x, const Extended& y) {
  const bool negative = x.IsNegative() != y.IsNegative();
  if (IsNormal(x) && IsNormal(y)) [[likely]] {
    return DivideUnpacked(negative, UnpackNormal(x), UnpackNormal(y));
  }
  if (x.IsNaN() || y.IsNaN()) return QuietNaN(x, y);
  if (x.IsInfinite()) return y.IsInfinite() ? Indefinite() : Extended::Infinity(negative);
  if (y.IsInfinite()) return Zero(negative);
  if (y.IsZero()) return x.IsZero() ? Indefinite() : Extended::Infinity(negative);
  if (x.IsZero()) return Zero(negative);
  return DivideUnpacked(negative, Unpack(x), Unpack(y));
}

Extended Add(const Extended& x, const Extended& y) {
  if (IsNormal(x) && IsNormal(y)) [[likely]] return AddUnpacked(UnpackNormal(x), UnpackNormal(y));
  if (x.IsNaN() || y.IsNaN()) return QuietNaN(x, y);
  if (x.IsInfinite()) {
    if (y.IsInfinite() && y.IsNegative() != x.IsNegative()) return Indefinite();
    return x;
  }
  if (y.IsInfinite()) return y;
  if (x.IsZero()) {
    // -0 + -0 is -0; any other sum of zeros is +0.
    if (y.IsZero()) return Zero(x.IsNegative() && y.IsNegative());
    return y;
  }
  if (y.IsZero()) return x;
  return AddUnpacked(Unpack(x), Unpack(y));
}

Extended ScaleByPowerOfTen(const Extended& x, int k) {
  if (k == 0) return x;
  if (k <= -5120) return Zero(x.IsNegative());
  // Below 10^32 the scale is the one step 10^a (b = c = 0): the same single
  // rounded operation as the general path, without its bookkeeping.
  if (k > 0 && k < 32) return Multiply(x, PowerOfTen(k));
  if (k < 0 && k > -32) return Divide(x, PowerOfTen(-k));
  Extended scaled = x;
  const bool up = k > 0;
  int n = up ? k : -k;
  // Parsing never scales up by 5120 or more (its exponent stops at 4999);
  // should it ever, the excess goes first in steps of 10^4608.
  while (n >= 5120) {
    scaled = Multiply(scaled, PowerOfTenBy512(9));
    n -= 4608;
  }
  auto step = [up](const Extended& value, const Extended& power) {
    return up ? Multiply(value, power) : Divide(value, power);
  };
  Extended result = step(scaled, PowerOfTen(n % 32));
  if ((n / 32) % 16 != 0) result = step(result, PowerOfTenBy32((n / 32) % 16));
  if (n / 512 != 0) result = step(result, PowerOfTenBy512(n / 512));
  return result;
}

}  // namespace capsum
