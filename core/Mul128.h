#pragma once
// 64x64->128-bit multiply and 128/64-bit divide, the two wide operations of
// the 80-bit arithmetic. With unsigned __int128 where the compiler has it (g++,
// clang, MinGW on x86-64 and ARM64), the division on x86-64 being the
// processor's divq; otherwise, or when CAPSUM_PORTABLE_MUL is defined (the
// sanitized build does, so both paths stay tested), with 32-bit halves in
// plain standard C++. All give identical results.
//
//   Multiply64x64(0xFFFFFFFFFFFFFFFF, 2) == {1, 0xFFFFFFFFFFFFFFFE}
//   Divide128By64(1, 0, 3, r) == 0x5555555555555555, r == 1

#include <bit>
#include <cstdint>

namespace capsum {

struct UInt128 {
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  friend bool operator==(const UInt128&, const UInt128&) = default;
};

namespace portable {

inline UInt128 Multiply64x64(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
  const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const std::uint64_t ll = aLo * bLo;
  const std::uint64_t lh = aLo * bHi;
  const std::uint64_t hl = aHi * bLo;
  const std::uint64_t hh = aHi * bHi;
  // The middle column cannot overflow: (2^32-1) + 2*(2^32-1) fits in 34 bits.
  const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
  UInt128 product;
  product.lo = (middle << 32) | (ll & 0xFFFFFFFFu);
  product.hi = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
  return product;
}

// (hi:lo) / divisor with hi < divisor, so that the quotient fits 64 bits.
// Long division in two 32-bit digits on a normalized divisor.
inline std::uint64_t Divide128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
  const int shift = std::countl_zero(divisor);
  if (shift != 0) {
    divisor <<= shift;
    hi = (hi << shift) | (lo >> (64 - shift));
    lo <<= shift;
  }
  const std::uint64_t dHi = divisor >> 32, dLo = divisor & 0xFFFFFFFFu;
  const std::uint64_t nHi = lo >> 32, nLo = lo & 0xFFFFFFFFu;

  // One 32-bit quotient digit of (top:next) / divisor, where top < divisor.
  auto digit = [&](std::uint64_t top, std::uint64_t next, std::uint64_t& rest) {
    std::uint64_t q = top / dHi;
    std::uint64_t r = top - q * dHi;
    // The estimate is at most two too large.
    while (q > 0xFFFFFFFFu || q * dLo > ((r << 32) | next)) {
      --q;
      r += dHi;
      if (r > 0xFFFFFFFFu) break;
    }
    rest = ((top << 32) | next) - q * divisor;
    return q;
  };

  std::uint64_t rest1 = 0, rest0 = 0;
  const std::uint64_t q1 = digit(hi, nHi, rest1);
  const std::uint64_t q0 = digit(rest1, nLo, rest0);
  remainder = rest0 >> shift;
  return (q1 << 32) | q0;
}

}  // namespace portable

#if defined(__SIZEOF_INT128__) && !defined(CAPSUM_PORTABLE_MUL)

__extension__ typedef unsigned __int128 NativeUInt128;

inline UInt128 Multiply64x64(std::uint64_t a, std::uint64_t b) {
  const NativeUInt128 p = static_cast<NativeUInt128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

inline std::uint64_t Divide128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
#if defined(__x86_64__)
  // The processor's own 128/64-bit division: with hi < divisor the quotient
  // fits 64 bits, and divq gives it and the remainder exactly, as the general
  // 128-bit division below does, without the library call that checks for the
  // wider cases first.
  std::uint64_t q;
  __asm__("divq %[divisor]" : "=a"(q), "=d"(remainder) : [divisor] "rm"(divisor), "a"(lo), "d"(hi) : "cc");
  return q;
#else
  const NativeUInt128 n = (static_cast<NativeUInt128>(hi) << 64) | lo;
  const std::uint64_t q = static_cast<std::uint64_t>(n / divisor);
  remainder = lo - q * divisor;  // exact modulo 2^64, and the remainder is below the divisor
  return q;
#endif
}

#else

inline UInt128 Multiply64x64(std::uint64_t a, std::uint64_t b) {
  return portable::Multiply64x64(a, b);
}
inline std::uint64_t Divide128By64(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor,
                                   std::uint64_t& remainder) {
  return portable::Divide128By64(hi, lo, divisor, remainder);
}

#endif

}  // namespace capsum
