#include "hosts/web/Utf16.h"

#include <cstddef>
#include <cstdint>

namespace capsum::web {

namespace {

// Hands each UTF-16 code unit of the UTF-8 text to put.
template <typename Put>
void EachUnit(std::string_view utf8, Put&& put) {
  constexpr char16_t kReplacement = 0xFFFD;
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  for (std::size_t i = 0; i < size;) {
    const unsigned b0 = bytes[i];
    if (b0 < 0x80) {
      put(static_cast<char16_t>(b0));
      ++i;
      continue;
    }
    // Capitals are three-byte characters (U+4E00..U+9FFF): straight through.
    if (b0 >= 0xE4 && b0 <= 0xE9 && i + 2 < size && ((bytes[i + 1] ^ 0x80) | (bytes[i + 2] ^ 0x80)) < 0x40) {
      put(static_cast<char16_t>((b0 & 0x0Fu) << 12 | (bytes[i + 1] & 0x3Fu) << 6 | (bytes[i + 2] & 0x3Fu)));
      i += 3;
      continue;
    }
    // The sequence's length, and the smallest code point it may carry (a
    // longer form than needed is malformed).
    std::size_t length = 0;
    char32_t point = 0, least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) length = 2, point = b0 & 0x1F, least = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) length = 3, point = b0 & 0x0F, least = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) length = 4, point = b0 & 0x07, least = 0x10000;
    std::size_t taken = 1;
    while (length != 0 && taken < length && i + taken < size && (bytes[i + taken] & 0xC0) == 0x80) {
      point = (point << 6) | (bytes[i + taken] & 0x3F);
      ++taken;
    }
    // A surrogate's three bytes pass: it comes back as the lone code unit
    // it was.
    if (length == 0 || taken < length || point < least || point > 0x10FFFF) {
      put(kReplacement);
      i += taken;
      continue;
    }
    if (point >= 0x10000) {
      point -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (point >> 10)));
      put(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
      put(static_cast<char16_t>(point));
    }
    i += length;
  }
}

}  // namespace

void AppendUtf16(std::string_view utf8, std::u16string& out) {
  EachUnit(utf8, [&out](char16_t unit) { out.push_back(unit); });
}

std::size_t WriteUtf16(std::string_view utf8, char16_t* out) {
  char16_t* end = out;
  EachUnit(utf8, [&end](char16_t unit) { *end++ = unit; });
  return static_cast<std::size_t>(end - out);
}

}  // namespace capsum::web
