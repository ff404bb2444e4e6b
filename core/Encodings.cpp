/*
 * Steps through text one character at a time, in UTF-8 or code page 936, giving each step's byte
 * length, whether it is well formed and its code. Whole-line walks built on those steps judge
 * whether a line was likely written in the other encoding than the one given. A malformed step
 * still moves on at least one byte, so every walk ends.
 */
#include "core/Encodings.h"

namespace capsum {

TextStep Utf8Step(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {1, true, lead};
  // 0xC0 and 0xC1 could only open overlong two-byte forms, and leads above 0xF4 would pass
  // U+10FFFF, so each is a one-byte invalid step.
  if (lead < 0xC2 || lead > 0xF4) return {1, false, 0};
  if (lead < 0xE0) {
    if (left < 2 || !IsUtf8Continuation(p[1])) return {1, false, 0};
    return {2, true, static_cast<char32_t>((lead & 0x1F) << 6 | (p[1] & 0x3F))};
  }
  // Each lead's second-byte range rules out overlong forms, surrogates and code points past
  // U+10FFFF; after 0xE0 it must be 0xA0..0xBF, after 0xED 0x80..0x9F.
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (left < 2 || p[1] < low || p[1] > high) {
    // A surrogate's three bytes (ED A0..BF xx: what a host whose strings are
    // UTF-16 hands over for a lone one, as Python's surrogatepass and the
    // web module do) are no UTF-8, but one step, its code the surrogate.
    if (lead == 0xED && left >= 3 && p[1] >= 0xA0 && IsUtf8Continuation(p[1]) && IsUtf8Continuation(p[2])) {
      // ED A0 80 gives 0xD000 | 0x20 << 6 | 0 = 0xD800, the first high surrogate, still marked
      // invalid.
      return {3, false, static_cast<char32_t>(0xD000 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F))};
    }
    return {1, false, 0};
  }
  // A good second byte with a bad or missing third consumes two bytes as one invalid step.
  if (left < 3 || !IsUtf8Continuation(p[2])) return {2, false, 0};
  if (lead < 0xF0) {
    return {3, true, static_cast<char32_t>((lead & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F))};
  }
  if (left < 4 || !IsUtf8Continuation(p[3])) return {3, false, 0};
  return {4, true,
          static_cast<char32_t>((lead & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F))};
}

TextStep Cp936Step(const unsigned char* p, std::size_t left) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {1, true, lead};
  if (lead == 0x80) return {1, true, 0x20AC};
  if (!cp936::IsLeadByte(lead) || left < 2 || !IsCp936Trail(p[1])) return {1, false, 0};
  const unsigned char trail = p[1];
  // Only A1 A1, the full-width space, gets its code 0x3000, so IsInvisible can catch it; any other
  // pair reports 0xFFFF.
  return {2, true, lead == 0xA1 && trail == 0xA1 ? char32_t{0x3000} : char32_t{0xFFFF}};
}

bool IsInvisible(char32_t c) {
  if (c < 0x80) return false;
  if (c <= 0xA0 || c == 0xAD) return true;  // C1 controls, no-break space, soft hyphen
  if (c < 0x600) return false;
  if (c <= 0x605 || c == 0x61C || c == 0x6DD || c == 0x70F || c == 0x890 || c == 0x891 || c == 0x8E2) return true;
  if (c == 0x115F || c == 0x1160 || c == 0x1680 || c == 0x180E) return true;
  if (c >= 0x2000 && c <= 0x200F) return true;
  if (c >= 0x2028 && c <= 0x202F) return true;
  if (c >= 0x205F && c <= 0x206F && c != 0x2065) return true;
  if (c == 0x3000 || c == 0x3164 || c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF9 && c <= 0xFFFB)) return true;
  if (c == 0x110BD || c == 0x110CD || (c >= 0x13430 && c <= 0x1343F) || (c >= 0x1BCA0 && c <= 0x1BCA3)) return true;
  if ((c >= 0x1D173 && c <= 0x1D17A) || c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F)) return true;
  return false;
}

bool LooksLikeOtherEncoding(std::string_view line, TextEncoding given) {
  bool utf8Valid = true, utf8Long = false, utf8Short = false;
  for (std::size_t at = 0; at < line.size();) {
    const TextStep step = StepAt(line, at, TextEncoding::kUtf8);
    if (!step.valid) utf8Valid = false;
    if (step.valid && step.length >= 3) utf8Long = true;
    if (step.valid && step.length == 2) utf8Short = true;
    at += step.length;
  }
  // Given code page 936, the line looks like UTF-8 when all of it is valid UTF-8 with a three- or
  // four-byte character.
  if (given == TextEncoding::kCp936) return utf8Valid && utf8Long;
  bool cp936Valid = true, cp936Double = false;
  for (std::size_t at = 0; at < line.size();) {
    const TextStep step = StepAt(line, at, TextEncoding::kCp936);
    if (!step.valid) cp936Valid = false;
    if (step.length == 2) cp936Double = true;
    at += step.length;
  }
  if (!cp936Valid || !cp936Double) return false;
  // Given UTF-8, it looks like code page 936 when valid there with a double-byte pair and either
  // not UTF-8 or holding only two-byte UTF-8 characters.
  return !utf8Valid || (utf8Short && !utf8Long);
}

bool FailedAsOtherEncoding(std::string_view line, TextEncoding given, std::size_t offendingOffset,
                           std::size_t offendingLength) {
  if (offendingOffset >= line.size() || static_cast<unsigned char>(line[offendingOffset]) < 0x80) return false;
  if (given == TextEncoding::kUtf8) {
    const TextStep step = StepAt(line, offendingOffset, TextEncoding::kUtf8);
    // A valid three- or four-byte UTF-8 character at the offending place was read correctly, so
    // the encoding is not the fault.
    if (step.valid && step.length > 2) return false;
  }
  (void)offendingLength;
  return LooksLikeOtherEncoding(line, given);
}

}  // namespace capsum
