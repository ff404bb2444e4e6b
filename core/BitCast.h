#pragma once
// The bits of one trivially copyable type read as another, as std::bit_cast
// does. Some standard libraries that build the core lack std::bit_cast (clang
// 14's libc++, which builds the WebAssembly module), so the core has its own;
// a copy of the bytes is what the compilers make of it anyway.
//   BitCast<std::uint64_t>(1.0) == 0x3FF0000000000000

#include <cstring>
#include <type_traits>

namespace capsum {

template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

}  // namespace capsum
