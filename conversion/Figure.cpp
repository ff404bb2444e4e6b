/*
 * Turns signed cents into figure text ("[-]units.cc") and turns an amount into signed cents
 * through its sixteen-character amount field, so that both readings of a cheque can be compared
 * and written as the same figure.
 */
#include "conversion/Figure.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "conversion/Amount.h"
#include "conversion/Errors.h"

namespace capsum {

std::size_t WriteFigure(std::int64_t cents, char* out) noexcept {
  const bool negative = cents < 0;
  // The magnitude without overflow, also for the smallest int64.
  std::uint64_t magnitude =
      negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1 : static_cast<std::uint64_t>(cents);
  char digits[kFigureCapacity];
  std::size_t count = 0;
  // At least three digits: the units of 元 and the two decimals.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0 || count < 3);
  std::size_t length = 0;
  if (negative) out[length++] = '-';
  while (count > 2) out[length++] = digits[--count];
  out[length++] = '.';
  out[length++] = digits[1];
  out[length++] = digits[0];
  return length;
}

std::int64_t CentsOf(Amount amount) {
  if (!std::isfinite(amount)) throw EAmountOutOfRange(std::string(NotFiniteMessage));
  const AmountField field = RenderAmount(std::fabs(amount));
  // Only the sixteen-character field fits a cheque; anything longer is refused as too large.
  if (field.Length() != AmountField::kWidth) throw EAmountOutOfRange(std::string(TooLargeMessage));
  std::int64_t cents = 0;
  for (const char c : field.Text()) {
    // Blanks and the point are skipped, so "         1001.05" gives 100105; negative zero yields
    // 0.
    if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return amount < 0 ? -cents : cents;
}

}  // namespace capsum
