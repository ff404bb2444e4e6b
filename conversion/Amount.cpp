#include "conversion/Amount.h"

#include <bit>
#include <cstdint>
#include <string>
#include <utility>

#include "conversion/Errors.h"
#include "conversion/Extended.h"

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

// The exponent's digits are read while it is below this; one more digit would
// overflow the extended range whatever the significand.
constexpr int kExponentReadLimit = 500;

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void FailConversion(std::string_view text) {
  std::string message;
  message.reserve(text.size() + 40);
  message += '\'';
  message += text;
  message += "' is not a valid floating point value";
  throw EConvertError(std::move(message));
}

}  // namespace

Amount ParseAmount(std::string_view text, char separator) {
  // First the grammar over the whole text, so that a malformed text is always
  // reported as such, even when its digits alone would already overflow.
  const std::size_t length = text.size();
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;

  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  const std::size_t integerBegin = i;
  while (i < length && IsDigit(text[i])) ++i;
  const std::size_t integerEnd = i;

  bool hasSeparator = false;
  std::size_t fractionBegin = i;
  std::size_t fractionEnd = i;
  if (i < length && text[i] == separator) {
    hasSeparator = true;
    ++i;
    fractionBegin = i;
    while (i < length && IsDigit(text[i])) ++i;
    fractionEnd = i;
  }
  // "." alone is a number (zero); a sign or an exponent alone is not.
  if (integerEnd == integerBegin && !hasSeparator) FailConversion(text);

  int exponent = 0;
  if (i < length && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    // A digit left unread once the exponent reaches 500 stays in the text and
    // fails it below: "1e5000" is not a number, "1e4999" is (and overflows).
    while (i < length && IsDigit(text[i]) && exponent < kExponentReadLimit) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (exponentNegative) exponent = -exponent;
  }

  while (i < length && text[i] == ' ') ++i;
  if (i != length) FailConversion(text);

  // The value: all digits into one integer, each step rounded to 64 bits, so
  // that up to nineteen digits are exact and the rest round once per digit.
  Extended value;
  const auto accumulate = [&](std::size_t begin, std::size_t end) {
    for (std::size_t p = begin; p < end; ++p) {
      value = Add(Multiply(value, kTen), kDigitValues[text[p] - '0']);
      // Once infinite it stays so; a downward scale must not rescue it.
      if (value.IsInfinite()) FailConversion(text);
    }
  };
  accumulate(integerBegin, integerEnd);
  accumulate(fractionBegin, fractionEnd);

  long long scale = static_cast<long long>(exponent) - static_cast<long long>(fractionEnd - fractionBegin);
  if (scale < kLowestScale) scale = kLowestScale;
  value = ScaleByPowerOfTen(value, static_cast<int>(scale));
  if (value.IsInfinite()) FailConversion(text);

  // "-0" and "-." are negative zero: the sign bit is flipped, not subtracted.
  if (negative) value = value.Negated();

  bool overflow = false;
  const double amount = value.ToDouble(overflow);
  if (overflow) throw EOverflow("Floating point overflow");
  return amount;
}

AmountField RenderAmount(Amount magnitude) {
  // Reduce: v times 10^E is the magnitude, with 1 <= v < 16 (below 10 nothing
  // is reduced). The fixed-point log10(2) slightly underestimates, so one pass
  // can leave v at 16 or more and a second pass finishes it.
  Extended v = Extended::FromDouble(magnitude);
  int decimalExponent = 0;
  if (!(v < kTen)) {
    for (;;) {
      const int binaryExponent = v.BinaryExponent();
      const int q = static_cast<int>((static_cast<long long>(binaryExponent) * 19728) >> 16);
      if (q == 0) break;
      decimalExponent += q;
      v = ScaleByPowerOfTen(v, -q);
    }
  }

  // The digit string: v with seventeen decimals, ties to even, as a 19-digit
  // integer; character 0 is v's tens digit ('0' or '1'), character 1 its units.
  std::uint64_t d = ScaleByPowerOfTen(v, 17).RoundToUint64();
  constexpr int kDigitStringLength = 19;
  // 19 digits plus the zeros appended for the widest double (E = 308).
  char digits[kDigitStringLength + static_cast<int>(AmountField::kCapacity)];
  for (int p = kDigitStringLength - 1; p >= 0; --p) {
    digits[p] = static_cast<char>('0' + d % 10);
    d /= 10;
  }

  // The second rounding, half up on the decimal text: the field keeps up to
  // character n (the hundredths of the magnitude).
  const int n = decimalExponent + 3;
  if (n < kDigitStringLength - 1) {
    if (digits[n + 1] >= '5') {
      int p = n;
      while (digits[p] == '9') {
        digits[p] = '0';
        --p;
      }
      ++digits[p];  // a carry past the tens of v makes character 0 a '1'
    }
  } else {
    for (int p = kDigitStringLength; p <= n; ++p) digits[p] = '0';
  }

  // Integer digits 1..E+1, with character 0 in front when it is '1'; then '.'
  // and characters E+2, E+3.
  const int integerBegin = digits[0] == '1' ? 0 : 1;
  const std::size_t integerCount = static_cast<std::size_t>(decimalExponent + 2 - integerBegin);
  const std::size_t textLength = integerCount + 3;
  const std::size_t padding = textLength < AmountField::kWidth ? AmountField::kWidth - textLength : 0;

  AmountField field;
  char* out = field.chars_;
  for (std::size_t p = 0; p < padding; ++p) *out++ = ' ';
  for (int p = integerBegin; p <= decimalExponent + 1; ++p) *out++ = digits[p];
  *out++ = '.';
  *out++ = digits[decimalExponent + 2];
  *out++ = digits[decimalExponent + 3];
  field.length_ = padding + textLength;
  return field;
}

}  // namespace capsum
