#pragma once
// Decimal digits eight at a time, in a word: the amount field of a plain
// amount and the figures of cents read back are written with them, in
// whole-word stores and without a division per digit.

#include <bit>
#include <cstdint>
#include <cstring>

namespace capsum {

// The eight decimal digits of a value below 10^8, one to a byte, the first
// (highest) in the lowest byte: the digits of four places at once in each
// half, then of two in each quarter, then of one in each byte, each split a
// multiplication, a shift and a mask, with no carry from one part into the
// next. w * 10486 >> 20 is w / 100 for every w below 10^4, and
// w * 103 >> 10 is w / 10 for every w below 100: the multipliers exceed
// 2^20 / 100 and 2^10 / 10 by too little to reach the next whole number.
constexpr std::uint64_t EightDigitValues(std::uint32_t value) {
  const std::uint64_t halves = value / 10'000 | std::uint64_t{value % 10'000} << 32;
  const std::uint64_t hundreds = (halves * 10'486 >> 20) & 0x0000'007F'0000'007F;
  const std::uint64_t quarters = hundreds | (halves - 100 * hundreds) << 16;
  const std::uint64_t tens = (quarters * 103 >> 10) & 0x000F'000F'000F'000F;
  return tens | (quarters - 10 * tens) << 8;
}

// '0' in every byte: added to digit values, it makes them characters.
inline constexpr std::uint64_t kZeroBytes = 0x3030'3030'3030'3030;

// Stores eight bytes, the lowest first, as one store where the machine
// keeps its words lowest byte first. One store, not several narrow ones:
// what is written is read back in wider loads, which a processor serves
// straight from a store only when one store covers the load (a load that
// spans several narrow stores waits for them to reach the cache).
inline void StoreBytes(void* out, std::uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &bytes, sizeof bytes);
  } else {
    auto* at = static_cast<unsigned char*>(out);
    for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(bytes >> (8 * i));
  }
}

}  // namespace capsum
