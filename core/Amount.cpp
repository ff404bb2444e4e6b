#include "core/Amount.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "core/Digits.h"
#include "core/Errors.h"
#include "core/Extended.h"
#include "core/FigureGrammar.h"

namespace capsum {

namespace {

// A small integer as an exact extended value, built from its bits so that the
// digit table below is a compile-time constant.
constexpr Extended ExactSmall(std::uint64_t value) {
  if (value == 0) return Extended{};
  const int leadingZeros = std::countl_zero(value);
  return Extended::FromBits(false, static_cast<std::uint16_t>(16383 + 63 - leadingZeros),
                            value << leadingZeros);
}

constexpr Extended kDigitValues[10] = {ExactSmall(0), ExactSmall(1), ExactSmall(2), ExactSmall(3),
                                       ExactSmall(4), ExactSmall(5), ExactSmall(6), ExactSmall(7),
                                       ExactSmall(8), ExactSmall(9)};
constexpr Extended kTen = ExactSmall(10);

// Beyond this the scaling gives zero whatever the significand; clamping keeps
// a text with thousands of fraction digits inside int.
constexpr long long kLowestScale = -5120;

// v.BinaryExponent(), read straight from a normalized encoding (leading bit
// set, exponent field not zero: every amount of 10 or more, and every step of
// its reduction), where no shift is needed.
int BinaryExponentOf(const Extended& v) {
  if ((v.Significand() >> 63) != 0 && v.BiasedExponent() != 0) return v.BiasedExponent() - 16383;
  return v.BinaryExponent();
}

// 10^0 .. 10^18, the place values of the digit string's characters 18..0.
constexpr std::uint64_t kPowersOfTen[19] = {
    1,
    10,
    100,
    1'000,
    10'000,
    100'000,
    1'000'000,
    10'000'000,
    100'000'000,
    1'000'000'000,
    10'000'000'000,
    100'000'000'000,
    1'000'000'000'000,
    10'000'000'000'000,
    100'000'000'000'000,
    1'000'000'000'000'000,
    10'000'000'000'000'000,
    100'000'000'000'000'000,
    1'000'000'000'000'000'000,
};

// Writes a value below 10^8 as exactly eight digits.
void WriteEightDigits(char* out, std::uint32_t value) { StoreBytes(out, EightDigitValues(value) + kZeroBytes); }

// Writes a value below 10^19 as exactly nineteen digits, leading zeros included.
void WriteNineteenDigits(char* out, std::uint64_t value) {
  const auto top = static_cast<std::uint32_t>(value / 10'000'000'000'000'000);  // below 1000
  const std::uint64_t rest = value % 10'000'000'000'000'000;
  out[0] = static_cast<char>('0' + top / 100);
  out[1] = static_cast<char>('0' + top / 10 % 10);
  out[2] = static_cast<char>('0' + top % 10);
  WriteEightDigits(out + 3, static_cast<std::uint32_t>(rest / 100'000'000));
  WriteEightDigits(out + 11, static_cast<std::uint32_t>(rest % 100'000'000));
}

// N <- N * 10 + digit, one digit at a time. The 80-bit format holds every
// integer below 2^64 exactly, so while N * 10 + 9 stays below 2^64 neither the
// multiplication nor the addition rounds, and N is kept in a plain integer.
// From the step that could pass 2^64 - 1 on, N is an extended value and each
// step goes through the rounded operations. (+0 either way for leading zeros:
// 0 * 10 + 0 is +0 in both.)
class DigitAccumulator {
 public:
  // False once N has overflowed the extended range.
  bool Take(unsigned digit) {
    if (!wide_) {
      if (exact_ <= kExactLimit) {
        exact_ = exact_ * 10 + digit;
        return true;
      }
      wide_ = true;
      value_ = Extended::FromUint64(exact_);
    }
    value_ = Add(Multiply(value_, kTen), kDigitValues[digit]);
    return !value_.IsInfinite();
  }

  Extended Value() const { return wide_ ? value_ : Extended::FromUint64(exact_); }

 private:
  // The largest N with N * 10 + 9 <= 2^64 - 1.
  static constexpr std::uint64_t kExactLimit = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

  std::uint64_t exact_ = 0;
  bool wide_ = false;
  Extended value_;
};

// The cents of the figure a message ends with ("... the largest is
// 9999999999999.99"): its integer digits, '.', two decimals; -1 for words
// that end otherwise.
constexpr std::int64_t CentsStatedAtEnd(std::string_view words) {
  std::size_t begin = words.size();
  while (begin > 0 && ((words[begin - 1] >= '0' && words[begin - 1] <= '9') || words[begin - 1] == '.')) --begin;
  const std::string_view figure = words.substr(begin);
  if (figure.size() < 4 || figure[figure.size() - 3] != '.') return -1;
  std::int64_t cents = 0;
  for (const char c : figure) {
    if (c == '.') continue;
    cents = cents * 10 + (c - '0');
  }
  return cents;
}

// The catalogue states the cheque's limit in words, in both languages: they
// say the largest amount that is kept here, or the program does not build.
static_assert(CentsStatedAtEnd(Utf8Text(TextId::kTooLarge, Language::kEnglish)) == kLargestCents);
static_assert(CentsStatedAtEnd(Utf8Text(TextId::kTooLarge, Language::kChinese)) == kLargestCents);

}  // namespace

Amount ParseAmount(std::string_view text, char separator) {
  Amount amount = 0;
  const Fault fault = TryParseAmount(text, separator, amount);
  if (fault != Fault::kNone) ThrowFault(fault, text);
  return amount;
}

Fault TryParseAmount(std::string_view text, char separator, Amount& amount) noexcept {
  // One pass reads the grammar and the digits' value together. A text that
  // fails the grammar and one whose digits overflow fail alike, with the same
  // message, so it does not matter which is found first.
  // The value: all digits into one integer N, N <- N * 10 + digit, each step
  // rounded to 64 bits, so that up to nineteen digits are exact and the rest
  // round once per digit. Once infinite it stays so (a downward scale must
  // not rescue it): the scan stops there.
  DigitAccumulator value;
  FigureParts parts;
  if (!ScanFigure(text, separator, value, parts)) return Fault::kNotANumber;

  long long scale = static_cast<long long>(parts.exponent) - static_cast<long long>(parts.fraction.size());
  if (scale < kLowestScale) scale = kLowestScale;
  Extended scaled = ScaleByPowerOfTen(value.Value(), static_cast<int>(scale));
  if (scaled.IsInfinite()) return Fault::kNotANumber;

  // "-0" and "-." are negative zero: the sign bit is flipped, not subtracted.
  if (parts.negative) scaled = scaled.Negated();

  bool overflow = false;
  const double result = scaled.ToDouble(overflow);
  if (overflow) return Fault::kOverflow;
  amount = result;
  return Fault::kNone;
}

AmountField RenderAmount(Amount magnitude) {
  // An infinity or a NaN would never leave the reduction below.
  if (!std::isfinite(magnitude)) ThrowFault(Fault::kNotFinite, {});

  // Reduce: v times 10^E is the magnitude, with 1 <= v < 16 (below 10 nothing
  // is reduced). The fixed-point log10(2) slightly underestimates, so one pass
  // can leave v at 16 or more and a second pass finishes it. The amount
  // converts exactly into v, so comparing the double with 10 is comparing v.
  Extended v = Extended::FromDouble(magnitude);
  int decimalExponent = 0;
  if (!(magnitude < 10.0)) {
    for (;;) {
      const int binaryExponent = BinaryExponentOf(v);
      const int q = static_cast<int>((static_cast<long long>(binaryExponent) * 19728) >> 16);
      if (q == 0) break;
      decimalExponent += q;
      v = ScaleByPowerOfTen(v, -q);
    }
  }

  // The digit string: v with seventeen decimals, ties to even, as a 19-digit
  // integer D; character 0 is v's tens digit ('0' or '1'), character 1 its units.
  const std::uint64_t d = ScaleByPowerOfTen(v, 17).RoundToUint64();
  constexpr int kDigitStringLength = 19;
  // Blanks, then the 19 digits and the zeros appended for the widest double
  // (E = 308). The blanks let the sixteen-character field be copied out whole.
  constexpr int kBlanks = 13;
  char line[kBlanks + kDigitStringLength + static_cast<int>(AmountField::kCapacity)];
  std::memset(line, ' ', kBlanks);
  char* const digits = line + kBlanks;

  // The second rounding, half up on the decimal text: the field keeps up to
  // character n (the hundredths of the magnitude).
  const int n = decimalExponent + 3;
  if (n < kDigitStringLength - 1) {
    // Adding one to character n when character n + 1 is 5 or more, the carry
    // running through the 9s to its left, is adding 5 to character n + 1:
    // characters 0..n of D + 5 * 10^(17 - n) are the rounded ones (what it
    // does to the characters after n is never read). The sum stays below 10^19,
    // D being below 1.6 * 10^18 (v < 16), so it still has nineteen digits; and
    // the carry never runs past character 0: either that is '0', or it is '1'
    // with character 1 at most '5'.
    WriteNineteenDigits(digits, d + 5 * kPowersOfTen[kDigitStringLength - 2 - n]);
  } else {
    WriteNineteenDigits(digits, d);
    std::memset(digits + kDigitStringLength, '0', static_cast<std::size_t>(n + 1 - kDigitStringLength));
  }

  // Integer digits 1..E+1, with character 0 in front when it is '1'; then '.'
  // and characters E+2, E+3.
  const int integerBegin = digits[0] == '1' ? 0 : 1;
  const std::size_t integerCount = static_cast<std::size_t>(decimalExponent + 2 - integerBegin);
  const std::size_t textLength = integerCount + 3;

  AmountField field;  // one object, returned in place from both branches
  if (textLength <= AmountField::kWidth) {
    // The cheque's field: its thirteen integer places are the thirteen
    // characters of the line that end at the units digit (character E+1),
    // once a '0' at character 0 is made a blank: the integer digits with
    // blanks to their left, as the padding gives them.
    digits[0] = integerBegin == 0 ? '1' : ' ';
    std::memcpy(field.chars_, digits + decimalExponent + 1 - (kBlanks - 1), kBlanks);
    field.chars_[kBlanks] = '.';
    std::memcpy(field.chars_ + kBlanks + 1, digits + decimalExponent + 2, 2);
    field.length_ = AmountField::kWidth;
    return field;
  }

  // A longer field, kept whole: no blanks.
  unsigned char* out = field.chars_;
  std::memcpy(out, digits + integerBegin, integerCount);
  out += integerCount;
  *out++ = '.';
  *out++ = static_cast<unsigned char>(digits[decimalExponent + 2]);
  *out++ = static_cast<unsigned char>(digits[decimalExponent + 3]);
  field.length_ = textLength;
  return field;
}

AmountField FieldOfCents(std::uint64_t cents) noexcept {
  // The sixteen characters as two words of eight digit values: places 1..8
  // (10^12..10^5 units), then places 9..13 (10^4..10^0 units), the point
  // and the two decimals, the point's byte a digit 0 from the three-digit
  // room the decimals are given. Then '0' is added to every digit, '.' to
  // the point, and a blank to each leading zero but the units place's.
  const auto high = static_cast<std::uint32_t>(cents / 10'000'000);
  const auto rest = static_cast<std::uint32_t>(cents % 10'000'000);
  const std::uint64_t first = EightDigitValues(high);
  const std::uint64_t second = EightDigitValues(rest / 100 * 1000 + rest % 100);
  // The bytes below a word's lowest set bit are its leading zeros (a digit
  // value is below 16, so the part of the lowest set bit's own byte under
  // that bit never reaches 0x10). The second word's run stops at the units
  // place (byte 4), and counts only when the first word is all zeros.
  constexpr std::uint64_t kBlankDifference = 0x1010'1010'1010'1010;  // '0' - ' ' in every byte
  const std::uint64_t firstBlanks = ((first & (0 - first)) - 1) & kBlankDifference;
  const std::uint64_t second4 = second | std::uint64_t{1} << 32;
  const std::uint64_t secondBlanks =
      ((second4 & (0 - second4)) - 1) & kBlankDifference & (0 - static_cast<std::uint64_t>(first == 0));
  AmountField field;
  StoreBytes(field.chars_, first + kZeroBytes - firstBlanks);
  constexpr std::uint64_t kPointAndZeros = 0x3030'2E30'3030'3030;  // byte 5 the point
  StoreBytes(field.chars_ + 8, second + kPointAndZeros - secondBlanks);
  field.length_ = AmountField::kWidth;
  return field;
}

}  // namespace capsum
