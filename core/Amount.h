#pragma once
// The two text forms of an amount: the decimal number the user types, and
// the amount field, a fixed-point text with two decimals right-aligned in
// sixteen characters, from which the capitals are read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Errors.h"
#include "core/FigureGrammar.h"

namespace capsum {

// A money amount: an IEEE 754 double, signed (negative zero included).
using Amount = double;

// Reads the amount the user typed. text is code page 936 bytes; separator is
// the one character between integer and fraction digits. Accepts blanks
// (U+0020 only) around the number, an optional sign, digits with at most one
// separator, and an optional exponent ("1e3", "2.5e-1").
//   ParseAmount("  12.5  ", '.') == 12.5;  ParseAmount("1,5", ',') == 1.5
// Throws EConvertError "'<text>' is not a valid floating point value" for
// text that is not such a number or overflows the 80-bit working range, and
// EOverflow "Floating point overflow" for a value beyond the largest double.
Amount ParseAmount(std::string_view text, char separator);

// ParseAmount without exceptions, for a caller that reads a line at a time:
// sets amount and returns Fault::kNone, or returns Fault::kNotANumber or
// Fault::kOverflow (and leaves amount alone) where ParseAmount would raise
// that fault's error.
Fault TryParseAmount(std::string_view text, char separator, Amount& amount) noexcept;

// The amount field of a magnitude: integer digits, '.', two decimals, padded
// on the left with blanks to sixteen characters; a longer field (10^13 and
// above) is kept whole. Fixed capacity, so rendering never allocates.
class AmountField {
 public:
  static constexpr std::size_t kWidth = 16;
  // 309 integer digits of the largest double, '.', two decimals.
  static constexpr std::size_t kCapacity = 320;

  std::string_view Text() const { return {reinterpret_cast<const char*>(chars_), length_}; }
  std::size_t Length() const { return length_; }
  // Position 1..Length(), counted from the left.
  char At(std::size_t position) const { return static_cast<char>(chars_[position - 1]); }

 private:
  friend AmountField RenderAmount(Amount magnitude);
  friend AmountField FieldOfCents(std::uint64_t cents) noexcept;
  // Only the first length_ characters are ever written or read. The rest is
  // left uninitialized, rather than cleared on every rendering; unsigned char,
  // so that copying a field with them is well-defined.
  unsigned char chars_[kCapacity];
  std::size_t length_ = 0;
};

// Renders a finite magnitude (>= 0) into its amount field. The magnitude is
// first rounded, ties to even, to seventeen decimals of its leading digits in
// 80-bit precision, and that decimal text then rounded half up to two
// decimals: 0.125 -> "0.13", 0.995 -> "1.00", 2.675 -> "2.67".
// Throws EAmountOutOfRange "Amount is not a finite number" for an infinity or
// a NaN, which no caller passes.
//   RenderAmount(1001.05).Text() == "         1001.05"
AmountField RenderAmount(Amount magnitude);

// The plain amounts that a ledger holds, read straight into cents. A text is
// plain when it is blanks, an optional sign, integer digits, and optionally
// the separator with at most two decimals, then blanks (at least one digit
// or the separator; at most eighteen integer digits), of a value below
// 10^13. For such a text the two roundings cannot move a cent: ParseAmount
// gives the double nearest to the value (within 2^-53 of it, twice rounded),
// less than 0.0012 away below 10^13; RenderAmount's seventeen-decimal digits
// of that double lie within a further 10^-5, and its half-up rounding to two
// decimals brings anything within 0.005 of a whole cent back to that cent.
// So RenderAmount(|ParseAmount(text)|) is FieldOfCents(cents), and
// ParseAmount(text) < 0 exactly when negative and cents != 0 ("-0.00" is
// negative zero). Returns false, touching nothing else, for any other text.
//   ReadPlainCents(" -1001.05", '.', cents, negative): cents == 100105, negative
// (Inline, below: the callers' hot path, whose out-parameters then stay in
// registers.)
inline bool ReadPlainCents(std::string_view text, char separator, std::uint64_t& cents, bool& negative) noexcept;

// The cheque's limit, the one definition of it: the amount field's sixteen
// places are thirteen integer places, the point and two decimals, so the
// first amount a cheque cannot hold is 10^13 yuan, 10^15 cents, and the
// largest is 9999999999999.99 (the catalogue's kTooLarge says so, checked
// against this in Amount.cpp). Converting refuses a field longer than
// sixteen; the readers of figures and of capitals compare cents with this.
inline constexpr int kIntegerPlaces = 13;
inline constexpr std::uint64_t kCentsLimit = [] {
  std::uint64_t limit = 100;  // the two decimals
  for (int place = 0; place < kIntegerPlaces; ++place) limit *= 10;
  return limit;
}();
inline constexpr std::int64_t kLargestCents = static_cast<std::int64_t>(kCentsLimit) - 1;
static_assert(kIntegerPlaces + 3 == AmountField::kWidth, "the field is the integer places, the point, two decimals");

// Values of plain texts stay below the cheque's limit.
inline constexpr std::uint64_t kPlainCentsLimit = kCentsLimit;

inline bool ReadPlainCents(std::string_view text, char separator, std::uint64_t& cents, bool& negative) noexcept {
  // Eighteen integer digits at most, two decimals: N stays far below 2^64
  // and needs no check. Anything else (a third decimal, an exponent, a
  // nineteenth digit, a stray character) is left to the general path, which
  // reads it or fails.
  struct PlainDigits {
    std::uint64_t n = 0;
    bool Take(unsigned digit) {
      n = n * 10 + digit;
      return true;
    }
  } digits;
  FigureParts parts;
  if (!ScanFigure<FigureBounds{18, 2, false}>(text, separator, digits, parts)) return false;
  // N holds the integer digits and the decimals: below 10^13 in whole units
  // is below 10^(13 + decimals) in N. Compared and scaled by tables of
  // constants: a division here would cost more than the rest.
  constexpr std::uint64_t kLimits[3] = {kCentsLimit / 100, kCentsLimit / 10, kCentsLimit};
  constexpr std::uint64_t kScales[3] = {100, 10, 1};
  const std::size_t decimals = parts.fraction.size();
  if (digits.n >= kLimits[decimals]) return false;
  cents = digits.n * kScales[decimals];
  negative = parts.negative;
  return true;
}

// The sixteen-character field that shows cents / 100 exactly, cents below
// kCentsLimit: FieldOfCents(100105).Text() == "         1001.05".
AmountField FieldOfCents(std::uint64_t cents) noexcept;

}  // namespace capsum
