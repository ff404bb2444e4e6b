#pragma once
// The parsing and rendering steps redone in the coprocessor's own 80-bit
// arithmetic. On x86-64 Linux g++'s long double is exactly the working
// precision of the conversion (64-bit significand, every operation rounded to
// nearest, ties to even), so an amount parsed or rendered here must agree bit
// for bit with ParseAmount and RenderAmount. Elsewhere the tests using it are
// left out and the hand-checked tables stand alone.

#include <cfloat>

#if defined(__x86_64__) && !defined(_WIN32) && LDBL_MANT_DIG == 64
#define CAPSUM_HAVE_X87_REFERENCE 1

#include <cmath>
#include <cstdint>
#include <string>

namespace capsum::x87 {

// The powers of ten: g++ converts each literal to the nearest long double.
inline constexpr long double kPowersSmall[32] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,  1e10L,
    1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L,
    1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
inline constexpr long double kPowersOf32[16] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L,
                                                1e192L, 1e224L, 1e256L, 1e288L, 1e320L, 1e352L,
                                                1e384L, 1e416L, 1e448L, 1e480L};
inline constexpr long double kPowersOf512[10] = {1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
                                                 1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};

inline long double Scale(long double x, int k) {
  if (k == 0) return x;
  if (k <= -5120) return std::copysign(0.0L, x);
  const int m = k < 0 ? -k : k;
  const int a = m % 32, b = m / 32 % 16, c = m / 512;
  if (k > 0) {
    x *= kPowersSmall[a];
    if (b != 0) x *= kPowersOf32[b];
    if (c != 0) x *= kPowersOf512[c];
  } else {
    x /= kPowersSmall[a];
    if (b != 0) x /= kPowersOf32[b];
    if (c != 0) x /= kPowersOf512[c];
  }
  return x;
}

// A number of the grammar: digits, fraction digits, exponent, sign.
inline double Parse(const std::string& integerDigits, const std::string& fractionDigits, int exponent,
                    bool negative) {
  long double n = 0;
  for (char c : integerDigits + fractionDigits) n = n * 10 + static_cast<long double>(c - '0');
  long double value = Scale(n, exponent - static_cast<int>(fractionDigits.size()));
  if (negative) value = -value;
  return static_cast<double>(value);
}

// The amount field of a magnitude below 10^13, without its blanks: the
// reduction, seventeen decimals of v ties to even, then half up on the
// hundredths, written as integer arithmetic on D instead of on its digits.
inline std::string Render(double magnitude) {
  long double v = magnitude;
  int e10 = 0;
  if (v >= 10) {
    for (;;) {
      const int q = static_cast<int>((static_cast<long long>(std::ilogb(v)) * 19728) >> 16);
      if (q == 0) break;
      e10 += q;
      v = Scale(v, -q);
    }
  }
  const long double scaled = v * 1e17L;
  const auto d = static_cast<std::uint64_t>(std::nearbyint(scaled));
  // Character i of the 19-digit string weighs 10^(18 - i); the field keeps up
  // to character E + 3 and rounds on the one after it.
  std::uint64_t unit = 1;
  for (int i = 0; i < 15 - e10; ++i) unit *= 10;
  std::uint64_t cents = d / unit;
  if (d / (unit / 10) % 10 >= 5) ++cents;
  std::string text = std::to_string(cents / 100) + ".";
  text += static_cast<char>('0' + cents / 10 % 10);
  text += static_cast<char>('0' + cents % 10);
  return text;
}

}  // namespace capsum::x87

#endif
