#pragma once
// Characters of the two encodings capsum reads (UTF-8, and code page 936 as
// Windows has it), one at a time, as the message writer shows echoed text:
// which bytes form a character, which are no text of the encoding, and which
// characters the eye cannot see. And the rule that tells a line typed in the
// one encoding from a line that was saved in the other (Notepad's "ANSI" on
// a Chinese Windows is code page 936).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/CodePage936.h"
#include "core/Words.h"  // TextEncoding

namespace capsum {

// The bytes of code page 936 as Windows has it: a lead byte (0x81-0xFE,
// CodePage936.h) and a trail byte 0x40-0xFE but 0x7F form a character.
constexpr bool IsCp936Trail(unsigned char byte) { return byte >= 0x40 && byte != 0x7F && byte != 0xFF; }
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
constexpr bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

// One step through a text: a character, or bytes that are none.
struct TextStep {
  std::size_t length = 1;   // bytes, at least 1
  bool valid = true;        // false: bytes that are no character of the encoding
  char32_t code = 0;        // the character (Unicode) when valid; for code page 936
                            // only U+3000 (A1A1) and ASCII are told, others are 0xFFFF;
                            // not valid: a lone surrogate's (UTF-8 ED A0..BF xx), else 0
};

// UTF-8 as Unicode defines it (no overlong forms, no surrogates, nothing
// above U+10FFFF); an ill-formed sequence is one step as long as its
// longest start that could have been well-formed, but for a lone
// surrogate's three bytes, one step. The one rule of what is
// valid in either encoding: the capitals reader decodes with it too, so
// that a message counts characters as the reader does.
TextStep Utf8Step(const unsigned char* p, std::size_t left);
// Code page 936: a lead byte 0x81-0xFE and a trail byte 0x40-0xFE but 0x7F
// form a character; 0x80 (the euro sign) and ASCII stand alone; 0xFF and a
// lead byte without its trail are none.
TextStep Cp936Step(const unsigned char* p, std::size_t left);

inline TextStep StepAt(std::string_view text, std::size_t at, TextEncoding encoding) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  return encoding == TextEncoding::kCp936 ? Cp936Step(p, text.size() - at) : Utf8Step(p, text.size() - at);
}

// Characters that show nothing, or nothing that tells them from a space:
// the format characters (Unicode Cf: U+200B-U+200F, U+202A-U+202E,
// U+2060-U+2064, U+FEFF, ...), the C1 controls, the blanks other than the
// ASCII space (U+00A0, U+2000-U+200A, U+3000, ...), the line and paragraph
// separators and the Hangul fillers. Messages show them as \u{200B}.
bool IsInvisible(char32_t code);

// Whether a line given in one encoding was most likely saved in the other,
// for the hint that names the right one. Given as UTF-8: the line is valid
// code page 936 with at least one double-byte character, and either is not
// valid UTF-8, or is valid UTF-8 only as letters of two-byte sequences
// (U+0080-U+07FF: Latin, Greek, Cyrillic, Hebrew, Arabic: what the code
// page 936 bytes of Chinese characters look like read as UTF-8, e.g.
// 壹仟零壹元 as "ҼǪÁãҼԪ"). Given as code page 936: the line is valid UTF-8
// with at least one character of three or four bytes (every Chinese
// character is one), which text typed in code page 936 hardly ever forms.
bool LooksLikeOtherEncoding(std::string_view line, TextEncoding given);

// The same asked of capitals that failed to read, where the reading itself
// tells most lines apart at once: capitals of the other encoding fail at a
// character beyond ASCII (in UTF-8, one of no more than two bytes or no
// UTF-8 at all; code page 936 Chinese read as UTF-8 looks so), and only then
// is the whole line looked at.
bool FailedAsOtherEncoding(std::string_view line, TextEncoding given, std::size_t offendingOffset,
                           std::size_t offendingLength);

}  // namespace capsum
