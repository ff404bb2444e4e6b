#pragma once
// The fast path of the text entry points: a plain ledger figure read with
// word loads straight into its groups of four digits, and its capitals
// written from tables of the groups' readings. Ledger columns hold little
// else (1001.05, -35.5, 120000), and for them the reading of a figure and the
// walk over its field (Capitals.cpp) cost several times what copying a
// group's words does. The walk stays the general path and the reference:
// every text the tables take, they write byte for byte as the walk does.
//
// A ledger figure here: an optional '-', 1 to 13 integer digits, optionally
// the separator (a byte that CanSeparate) and at most two decimals, nothing
// else (no blanks, no '+', no exponent). Each such text is one the one
// grammar of figures (FigureGrammar.h) reads as a plain amount
// (ReadPlainCents) to the same cents; every other text is left to it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Errors.h"
#include "core/Style.h"
#include "core/Words.h"

namespace capsum {

// How many bytes past a text's end a reader told that they are there may
// load (a line in capsum-cli's buffer, which keeps that much room after its
// data): the figure is then read with two word loads and no copy.
inline constexpr std::size_t kLedgerTextPadding = 16;

// A ledger figure in the groups the capitals are written by: 10^12 yuan (a
// digit), 亿 (10^8 yuan), 万 (10^4 yuan), the units (元), and the cents.
struct LedgerGroups {
  std::uint32_t trillions = 0;  // 0..9
  std::uint32_t yi = 0;         // 0..9999
  std::uint32_t wan = 0;        // 0..9999
  std::uint32_t yuan = 0;       // 0..9999
  std::uint32_t cents = 0;      // 0..99: 角 * 10 + 分
  bool negative = false;        // a '-' and not zero ("-0.00" is zero)

  // The cents of the whole amount, below 10^15.
  constexpr std::uint64_t TotalCents() const {
    return ((((std::uint64_t{trillions} * 10'000 + yi) * 10'000 + wan) * 10'000) + yuan) * 100 + cents;
  }
  // Whether the tables write it: any amount but zero (which the rules'
  // closing writes as 零元整, and which takes the walk).
  constexpr bool InTables() const { return (trillions | yi | wan | yuan | cents) != 0; }
};

// Reads a ledger figure (above) into its groups; false, with groups of no
// use, for any other text. The padded form may load kLedgerTextPadding bytes
// past the text's end, which must be readable.
bool ReadLedgerText(std::string_view text, char separator, LedgerGroups& groups) noexcept;
bool ReadPaddedLedgerText(std::string_view text, char separator, LedgerGroups& groups) noexcept;

// The capitals of groups that InTables(), in the style and encoding, into
// out (room for kStyledCapitalsBufferSize bytes; the window's style needs
// kCapitalsBufferSize); returns their length. The first call in an encoding
// builds its tables (about 320 KB), once, safely across threads; the window's
// own path never calls it.
std::size_t WriteGroups(const LedgerGroups& groups, const WritingStyle& style, TextEncoding encoding,
                        char* out) noexcept;

// Both in one, the text entry points' first path: writes the capitals of a
// ledger figure that is not zero, or hands any other text on to otherwise
// (the walk and the general path, from above), as the last thing it does.
using TextConverter = Fault (*)(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                                char* out, std::size_t& length) noexcept;
Fault ConvertLedgerText(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                        char* out, std::size_t& length, TextConverter otherwise) noexcept;
Fault ConvertPaddedLedgerText(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                              char* out, std::size_t& length, TextConverter otherwise) noexcept;

}  // namespace capsum
