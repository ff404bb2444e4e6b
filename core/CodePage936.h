#pragma once
// What the program knows of code page 936 (GB2312 as Windows extends it),
// the encoding of all its text: the code page's number and how its bytes
// form characters. A byte from 0x81 to 0xFE opens a double-byte character
// and takes the next byte with it; every other byte is a character of its
// own. "金额" is four bytes, two characters; "1.5" three of each.
//
// Shared by the conversion (where a message's last character is judged) and
// the platform layer (which converts to and from UTF-16 with this code page).

#include <cstddef>
#include <string_view>

namespace capsum::cp936 {

inline constexpr unsigned kCodePage = 936;

constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The length in bytes of the character that starts at `at` (1 or 2); a lead
// byte at the very end stands alone.
constexpr std::size_t CharacterLength(std::string_view text, std::size_t at) {
  return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

// Where the last character of a non-empty text starts. A trail byte can look
// like '.' or a letter, so the text is walked from its start.
constexpr std::size_t LastCharacterStart(std::string_view text) {
  std::size_t last = 0;
  for (std::size_t at = 0; at < text.size(); at += CharacterLength(text, at)) last = at;
  return last;
}

}  // namespace capsum::cp936
