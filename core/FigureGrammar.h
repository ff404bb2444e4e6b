#pragma once
// The one grammar of figures, the decimal texts of amounts: blanks (U+0020
// only), an optional sign, integer digits, optionally the separator and
// fraction digits, optionally an exponent (e or E, an optional sign, digits),
// blanks. At least one integer digit or the separator: "." alone is a
// number (zero), a sign or an exponent alone is not; an exponent may have
// no digits ("1e" is 1). Every reader of figures scans with ScanFigure:
// the parse into a double (TryParseAmount), the plain ledger amount's cents
// (ReadPlainCents), and the cents of the written digits (Figure.cpp).

#include <cstddef>
#include <string_view>

namespace capsum {

// The exponent's digits are read while it is below this: one more digit
// would overflow the 80-bit range whatever the significand, and a digit left
// unread then fails the text ("1e5000" is no number, "1e4999" is one, and
// overflows).
inline constexpr int kExponentReadLimit = 500;

// What ScanFigure found in a text that the grammar accepts: the sign, the
// digit runs as views into the text, the exponent's value.
struct FigureParts {
  bool negative = false;
  std::string_view integer;  // the integer digits
  bool hasSeparator = false;
  std::string_view fraction;  // the fraction digits, after the separator
  bool hasExponent = false;
  int exponent = 0;  // signed; 0 without an exponent
};

// Bounds a reader sets on the grammar: at most so many digits in each run
// (a digit beyond them is left unread, and fails the text as any stray
// character does), and whether an exponent may stand. The plain ledger
// amount's are 18, 2 and none; the general reader's none at all.
struct FigureBounds {
  std::size_t mostIntegerDigits;
  std::size_t mostFractionDigits;
  bool exponent;
};
inline constexpr FigureBounds kAnyFigure{static_cast<std::size_t>(-1), static_cast<std::size_t>(-1), true};

// Takes the digits of integer and fraction, in order, as they are scanned.
struct NoDigits {
  constexpr bool Take(unsigned) const { return true; }
};

// Scans text by the grammar within the bounds, handing each integer and
// fraction digit's value (0..9) to digits.Take, which returns false to stop
// the scan (a value that overflows): then, and for a text the grammar
// refuses, returns false, and parts holds nothing of use.
template <FigureBounds kBounds = kAnyFigure, typename Digits = NoDigits>
inline bool ScanFigure(std::string_view text, char separator, Digits& digits, FigureParts& parts) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at != end && *at == ' ') ++at;
  parts.negative = false;
  if (at != end && (*at == '+' || *at == '-')) {
    parts.negative = *at == '-';
    ++at;
  }
  // A run of digits, at most most of them; false when digits stopped it.
  const auto run = [&](std::size_t most, std::string_view& digitsRun) {
    const char* const begin = at;
    const char* const stop = static_cast<std::size_t>(end - at) > most ? at + most : end;
    for (; at != stop; ++at) {
      const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
      if (digit > 9) break;
      if (!digits.Take(digit)) return false;
    }
    digitsRun = std::string_view(begin, static_cast<std::size_t>(at - begin));
    return true;
  };
  if (!run(kBounds.mostIntegerDigits, parts.integer)) return false;
  parts.hasSeparator = at != end && *at == separator;
  if (parts.hasSeparator) {
    ++at;
    if (!run(kBounds.mostFractionDigits, parts.fraction)) return false;
  } else if (parts.integer.empty()) {
    return false;
  } else {
    parts.fraction = std::string_view(at, 0);
  }

  parts.hasExponent = false;
  parts.exponent = 0;
  if constexpr (kBounds.exponent) {
    if (at != end && (*at == 'E' || *at == 'e')) {
      parts.hasExponent = true;
      ++at;
      bool exponentNegative = false;
      if (at != end && (*at == '+' || *at == '-')) {
        exponentNegative = *at == '-';
        ++at;
      }
      for (; at != end && parts.exponent < kExponentReadLimit; ++at) {
        const unsigned digit = static_cast<unsigned char>(*at) - unsigned{'0'};
        if (digit > 9) break;
        parts.exponent = parts.exponent * 10 + static_cast<int>(digit);
      }
      if (exponentNegative) parts.exponent = -parts.exponent;
    }
  }
  while (at != end && *at == ' ') ++at;
  return at == end;
}

}  // namespace capsum
