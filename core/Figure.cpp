#include "core/Figure.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "core/Amount.h"
#include "core/Digits.h"
#include "core/Errors.h"
#include "core/FigureGrammar.h"

namespace capsum {

namespace {

// 10^0 .. 10^14: the cents each place from 10^-2 to 10^12 is worth.
constexpr std::uint64_t kPowersOfTenCents[kIntegerPlaces + 2] = {
    1,          10,          100,          1'000,          10'000,          100'000,          1'000'000,
    10'000'000, 100'000'000, 1'000'000'000, 10'000'000'000, 100'000'000'000, 1'000'000'000'000,
    10'000'000'000'000, 100'000'000'000'000,
};

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The cents a sixteen-character amount field shows.
std::uint64_t CentsOfField(const AmountField& field) {
  std::uint64_t cents = 0;
  for (const char c : field.Text()) {
    if (IsDigit(c)) cents = cents * 10 + static_cast<unsigned>(c - '0');
  }
  return cents;
}

// The program's rounding of a finite amount: RenderAmount's field.
Fault ProgramCents(Amount amount, FigureCents& figure) {
  const AmountField field = RenderAmount(std::fabs(amount));
  // A cheque has sixteen places; a longer field is 10^13 or more.
  if (field.Length() != AmountField::kWidth) return Fault::kTooLarge;
  figure.cents = CentsOfField(field);
  figure.negative = amount < 0;
  return Fault::kNone;
}

// The written digits' rounding of a text that the grammar has accepted, by
// the parts ScanFigure found in it: each digit's place is counted from the
// separator and moved by the exponent, the places from 10^12 down to 10^-2
// are the cents, and the digit at 10^-3 rounds them half up (only that digit
// decides: half up on the magnitude never looks further). A digit other than
// 0 at 10^13 or above, or a carry to 10^15 cents, is too large. A place is
// counted in 64 bits: a text of zeros may be as long as memory, its exponent
// is below 5000.
Fault DigitsCents(const FigureParts& parts, FigureCents& figure) {
  const long long exponent = parts.exponent;
  std::uint64_t cents = 0;
  bool roundUp = false;
  bool tooLarge = false;
  bool nonZero = false;
  // The place of a digit: 10^place. Cents take places 12..-2.
  const auto take = [&](char c, long long place) {
    const unsigned digit = static_cast<unsigned>(c - '0');
    nonZero |= digit != 0;
    if (place >= kIntegerPlaces) {
      tooLarge |= digit != 0;
    } else if (place >= -2) {
      cents += digit * kPowersOfTenCents[static_cast<std::size_t>(place + 2)];
    } else if (place == -3) {
      roundUp = digit >= 5;
    }
  };
  const long long integerCount = static_cast<long long>(parts.integer.size());
  for (std::size_t k = 0; k < parts.integer.size(); ++k) {
    take(parts.integer[k], integerCount - 1 - static_cast<long long>(k) + exponent);
  }
  for (std::size_t k = 0; k < parts.fraction.size(); ++k) {
    take(parts.fraction[k], -1 - static_cast<long long>(k) + exponent);
  }
  if (roundUp) ++cents;
  if (tooLarge || cents >= kCentsLimit) return Fault::kTooLarge;
  figure.cents = cents;
  figure.negative = parts.negative && nonZero;
  return Fault::kNone;
}

// Any other figure: both roundings accept and refuse what ParseAmount does,
// with its faults; the written digits' rounding then takes the parts of the
// text as the grammar finds them. Kept out of the plain amount's way.
[[gnu::noinline]] Fault ReadGeneralFigure(std::string_view text, char separator, Rounding rounding,
                                          FigureCents& figure) noexcept {
  Amount amount = 0;
  const Fault fault = TryParseAmount(text, separator, amount);
  if (fault != Fault::kNone) return fault;
  if (rounding == Rounding::kProgram) return ProgramCents(amount, figure);
  FigureParts parts;
  NoDigits none;
  ScanFigure(text, separator, none, parts);  // accepted above
  return DigitsCents(parts, figure);
}

}  // namespace

std::size_t WriteFigure(std::int64_t cents, char* out) noexcept {
  const bool negative = cents < 0;
  // The magnitude without overflow, also for the smallest int64.
  std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
  std::size_t length = 0;
  if (negative) out[length++] = '-';
  constexpr std::uint64_t kSixteenDigits = 10'000'000'000'000'000;
  if (magnitude < kSixteenDigits) {
    // Sixteen digits in two words; the leading zeros are shifted out, all
    // but those of the last three places (the units of 元 and the two
    // decimals), and the rest stored whole: the integer digits, then the
    // decimals, which the point then pushes one place on.
    constexpr std::uint64_t kEightDigits = 100'000'000;
    if (magnitude < kEightDigits) {
      // Most amounts are below 10^6 yuan: one word of eight digits, no
      // division, at most five leading zeros shifted out.
      const std::uint64_t digits = EightDigitValues(static_cast<std::uint32_t>(magnitude)) + kZeroBytes;
      const unsigned zeros = static_cast<unsigned>(std::countr_zero((digits - kZeroBytes) | std::uint64_t{1} << 40)) / 8;
      StoreBytes(out + length, digits >> (8 * zeros));
      length += 6 - zeros;  // past the integer digits
      out[length] = '.';
      out[length + 1] = static_cast<char>(digits >> 48);
      out[length + 2] = static_cast<char>(digits >> 56);
      return length + 3;
    }
    const std::uint64_t high = EightDigitValues(static_cast<std::uint32_t>(magnitude / kEightDigits));
    const std::uint64_t low = EightDigitValues(static_cast<std::uint32_t>(magnitude % kEightDigits));
    const unsigned zeros = high != 0 ? static_cast<unsigned>(std::countr_zero(high)) / 8
                                     : 8 + static_cast<unsigned>(std::countr_zero(low | std::uint64_t{1} << 40)) / 8;
    const std::uint64_t a = high + kZeroBytes, b = low + kZeroBytes;
    const unsigned shift = 8 * zeros;
    std::uint64_t first = 0, second = 0;
    if (zeros == 0) {
      first = a;
      second = b;
    } else if (zeros < 8) {
      first = a >> shift | b << (64 - shift);
      second = b >> shift;
    } else {
      first = b >> (shift - 64);
    }
    StoreBytes(out + length, first);
    StoreBytes(out + length + 8, second);
    length += 14 - zeros;  // past the integer digits
    out[length] = '.';
    out[length + 1] = static_cast<char>(b >> 48);
    out[length + 2] = static_cast<char>(b >> 56);
    return length + 3;
  }
  char digits[kFigureCapacity];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count > 2) out[length++] = digits[--count];
  out[length++] = '.';
  out[length++] = digits[1];
  out[length++] = digits[0];
  return length;
}

std::int64_t CentsOf(Amount amount) {
  if (!std::isfinite(amount)) throw EAmountOutOfRange(std::string(NotFiniteMessage));
  const AmountField field = RenderAmount(std::fabs(amount));
  if (field.Length() != AmountField::kWidth) throw EAmountOutOfRange(std::string(TooLargeMessage));
  std::int64_t cents = 0;
  for (const char c : field.Text()) {
    if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return amount < 0 ? -cents : cents;
}

Fault TryReadFigure(std::string_view text, char separator, Rounding rounding, FigureCents& figure) noexcept {
  // A plain ledger amount has its cents in its digits, whatever the rounding.
  std::uint64_t cents = 0;
  bool negative = false;
  if (ReadPlainCents(text, separator, cents, negative)) {
    figure.cents = cents;
    figure.negative = negative && cents != 0;
    return Fault::kNone;
  }
  return ReadGeneralFigure(text, separator, rounding, figure);
}

Fault TryCentsOfAmount(Amount amount, Rounding rounding, FigureCents& figure) noexcept {
  if (!std::isfinite(amount)) return Fault::kNotFinite;
  if (rounding == Rounding::kProgram) return ProgramCents(amount, figure);
  char text[kDoubleTextCapacity];
  const std::string_view digits(text, WriteDoubleText(amount, text));
  FigureParts parts;
  NoDigits none;
  ScanFigure(digits, '.', none, parts);  // the shortest text: a sign, digits, '.', digits
  return DigitsCents(parts, figure);
}

std::size_t WriteDoubleText(double value, char (&out)[kDoubleTextCapacity]) noexcept {
  if (!std::isfinite(value)) return 0;
#if defined(__cpp_lib_to_chars)
  // The shortest fixed form that reads back as the same double; of the
  // texts of that length, the nearest (so integers of 2^53 and more keep all
  // their digits). Independent of the locale.
  const std::to_chars_result result = std::to_chars(out, out + kDoubleTextCapacity, value, std::chars_format::fixed);
  return result.ec == std::errc{} ? static_cast<std::size_t>(result.ptr - out) : 0;
#else
  // A standard library without floating-point to_chars (emscripten's libc++
  // 14): the same text found by printf's correctly rounded fixed forms, the
  // fewest decimals that read back. From 2^53 on a double is an integer and
  // printf's zero decimals are its exact digits. printf and strtod share the
  // locale's decimal point, which is then written as '.'.
  char text[kDoubleTextCapacity + 8];
  int written = 0;
  for (int decimals = 0; decimals <= 1100; ++decimals) {
    written = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (written <= 0 || static_cast<std::size_t>(written) > kDoubleTextCapacity) return 0;
    if (std::fabs(value) >= 9007199254740992.0 || std::strtod(text, nullptr) == value) break;
  }
  for (int k = 0; k < written; ++k) {
    out[k] = IsDigit(text[k]) || text[k] == '-' ? text[k] : '.';
  }
  return static_cast<std::size_t>(written);
#endif
}

}  // namespace capsum
