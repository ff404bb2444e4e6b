#pragma once
// Figures: the decimal texts of amounts, and their cents. A figure typed by
// a person or held in a ledger column is read into signed cents exactly as
// converting reads, rounds and limits it; cents are written back as the
// figures that capitals read back are shown as; a binary number is given
// the shortest decimal text that reads back as the same double.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Amount.h"
#include "core/Errors.h"
#include "core/Style.h"

namespace capsum {

// An amount in cents as figures, the way capitals read back are shown:
// '-' for a negative amount, the integer digits, '.', two decimals, no
// grouping (100105 -> "1001.05", -50 -> "-0.50", 0 -> "0.00"). Writes at
// most kFigureCapacity bytes to out and returns how many.
inline constexpr std::size_t kFigureCapacity = 24;
std::size_t WriteFigure(std::int64_t cents, char* out) noexcept;

// The signed cents of an amount as its amount field shows them: the magnitude
// rounded as RenderAmount rounds it, the sign taken from the amount itself
// (so -0.004 gives 0, as its capitals 负整 read back). Throws what
// ConvertToCapitals throws for the same amount (EAmountOutOfRange, too large
// or not finite), so that ReadCapitals(ConvertToCapitals(x)) == CentsOf(x).
//   CentsOf(1001.05) == 100105;  CentsOf(-0.5) == -50
std::int64_t CentsOf(Amount amount);

// A figure's amount as the capitals show it: the rounded magnitude in cents
// (below 10^15), and whether the amount is below zero, which the program's
// closing writes as 负 even when the cents are 0 (-0.004 is 负整). Negative
// zero ("-0", "-0.00") is not below zero.
struct FigureCents {
  std::uint64_t cents = 0;
  bool negative = false;

  // What ReadCapitals gives for the amount's capitals: -0.004 -> 0.
  constexpr std::int64_t Signed() const {
    return negative ? -static_cast<std::int64_t>(cents) : static_cast<std::int64_t>(cents);
  }
};

// Reads a figure (as TryParseAmount reads it: blanks, sign, digits with at
// most one separator, exponent) and rounds it to cents by the rounding:
//   kProgram: the cents of CentsOf(ParseAmount(text, separator));
//   kDigits:  half up on the written digits' magnitude (see Rounding).
// Returns Fault::kNone, or kNotANumber or kOverflow where TryParseAmount
// returns them (under either rounding), or kTooLarge for an amount whose
// rounded magnitude is 10^13 or more. noexcept, allocation-free; a plain
// ledger amount (ReadPlainCents) goes straight to its cents, as converting
// takes it. Leaves figure alone unless it returns Fault::kNone.
Fault TryReadFigure(std::string_view text, char separator, Rounding rounding, FigureCents& figure) noexcept;

// The same for a binary amount: kProgram rounds as RenderAmount; kDigits
// rounds the shortest decimal text of the double (WriteDoubleText) half up,
// as a host holding doubles shows them. kNotFinite for a NaN or an
// infinity, kTooLarge as above.
Fault TryCentsOfAmount(Amount amount, Rounding rounding, FigureCents& figure) noexcept;

// The shortest decimal text that reads back as the same double, in plain
// digits without an exponent, as a spreadsheet cell or a float's repr shows
// the number: 0.1 -> "0.1", 2.675 -> "2.675", 1e15 -> "1000000000000000",
// -0.0 -> "-0", 0.1 + 0.2 -> "0.30000000000000004", 5e-324 ->
// "0.000...0005" (323 zeros after the point). A double of 2^53 or more is
// an integer and is written with all its digits (1.7976931348623157e308 has
// 309). Of texts of one length the nearest to the double is taken. Returns
// the length written to out, or 0 for a NaN or an infinity (no text).
// noexcept, allocation-free, independent of the C locale.
inline constexpr std::size_t kDoubleTextCapacity = 344;
std::size_t WriteDoubleText(double value, char (&out)[kDoubleTextCapacity]) noexcept;

}  // namespace capsum
