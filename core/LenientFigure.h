#pragma once
// The lenient reading of figures: figures as real columns and input methods
// hold them, made the plain figure that the one grammar (FigureGrammar.h)
// then reads. Taken only under figures=lenient (Style.h: Figures); without
// it, the same analysis tells the message what the user could write instead.
// What it takes, in UTF-8 and in code page 936 alike:
//   - digit grouping that follows the separator's convention exactly: with
//     '.' as separator, ',' between groups of three (1,234,567.89); with ','
//     as separator, '.' or ' ' between groups of three (1.234.567,89,
//     1 234 567,89), one mark throughout; groups stand only before the
//     separator, the first of one to three digits, every other of three.
//     With any other separator no grouping is read.
//   - one currency sign in front: ¥ (U+00A5, UTF-8 only: code page 936 has
//     none), ￥ (U+FFE5) or RMB, before or after the sign, blanks after it;
//   - full-width digits, point, comma, plus and minus (０-９ ． ， ＋ －),
//     as a Chinese input method types them; they stand for their ASCII
//     forms, and the rules above apply to those;
//   - a trailing 元, blanks before and after it.
//     ￥1,001.05 -> 1001.05   -¥1,000 -> -1000   １００１．０５ -> 1001.05
//     RMB 1,001.05 -> 1001.05   1001.05元 -> 1001.05   1.234,5 (',') -> 1234,5
// A grouping that breaks the convention (1,00.00; 1,0000; ,100; 1.000,00
// with '.' as separator, a mark after the separator) is refused as
// malformed, never guessed at. A text with nothing of the above is the
// grammar's alone, as is one whose lenient characters stand where no figure
// has them (¥¥1, 1元2): the grammar refuses it with its usual message.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Style.h"  // Figures
#include "core/Words.h"  // TextEncoding

namespace capsum {

enum class LenientReading : std::uint8_t {
  kPlain,        // nothing lenient: the text is the grammar's as it stands
  kRead,         // read: Plain() is the plain figure
  kBadGrouping,  // digit grouping against the separator's convention
  kNotRead,      // lenient characters where no figure has them (or too long)
};

// The first lenient mark in the text, for the message that says what to do
// without the option.
enum class LenientMark : std::uint8_t { kNone, kGrouping, kCurrency, kFullWidth, kYuan };

// The plain figure is at most this long; a longer one (hundreds of leading
// zeros) is not read leniently.
inline constexpr std::size_t kLenientFigureCapacity = 512;

struct LenientFigure {
  LenientReading reading = LenientReading::kPlain;
  LenientMark first = LenientMark::kNone;
  std::string_view mark;  // the first mark's bytes in the text (¥, RMB, 元, ，, ...)
  char plain[kLenientFigureCapacity];
  std::size_t length = 0;

  std::string_view Plain() const { return std::string_view(plain, length); }
};

// Reads text (in encoding) leniently, with separator as the decimal
// separator. noexcept, allocation-free.
void ReadLenientFigure(std::string_view text, char separator, TextEncoding encoding, LenientFigure& result) noexcept;

// The text the grammar reads under figures: the text itself (strict, or
// nothing lenient in it, or lenient characters the reading refuses: the
// grammar then refuses them too), or its plain figure, held in scratch.
std::string_view FigureToRead(std::string_view text, char separator, Figures figures, TextEncoding encoding,
                              LenientFigure& scratch) noexcept;

// An example of the grouping the separator's convention takes, for the
// message of a malformed one: "1,234,567.89" for '.', "1.234.567,89" for ','.
std::string_view GroupingExample(char separator) noexcept;

}  // namespace capsum
