// The text entry points of the capitals, and the styled ones: a ledger
// figure from the tables of groups (GroupTables.h), any other text through
// the walk, a figure's cents under the style's rounding written in the
// style's words. Kept apart from the window's path (Capitals.cpp) so that a
// program that writes only the window's capitals links neither the tables
// nor the figure readers and, through the shortest text of a double, the
// standard library's floating-point formatting: capsum.exe stays its own
// small size.

#include <cstddef>
#include <string_view>

#include "core/Capitals.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/GroupTables.h"
#include "core/Style.h"

namespace capsum {

namespace {

// The window's calls write into the first kCapitalsBufferSize bytes of a
// styled buffer (the default style takes their very path).
char (&WindowPart(char (&out)[kStyledCapitalsBufferSize]))[kCapitalsBufferSize] {
  static_assert(kStyledCapitalsBufferSize >= kCapitalsBufferSize);
  return *reinterpret_cast<char(*)[kCapitalsBufferSize]>(&out[0]);
}

// The walk's entry points as the tables hand texts on to them.
Fault WindowWalk(std::string_view text, char separator, const WritingStyle&, TextEncoding encoding, char* out,
                 std::size_t& length) noexcept {
  return TryConvertTextByWalk(text, separator, encoding, out, length);
}

Fault StyledWalk(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding, char* out,
                 std::size_t& length) noexcept {
  return TryConvertTextByWalk(text, separator, style, encoding,
                              *reinterpret_cast<char(*)[kStyledCapitalsBufferSize]>(out), length);
}

}  // namespace

Fault TryConvertText(std::string_view text, char separator, TextEncoding encoding,
                     char (&out)[kCapitalsBufferSize], std::size_t& length) noexcept {
  // (The tables write a ledger figure of the window's style within the
  // window's buffer; zero and every other text take the walk.)
  return ConvertLedgerText(text, separator, kDefaultStyle, encoding, out, length, WindowWalk);
}

Fault TryWriteCapitals(Amount amount, const WritingStyle& style, TextEncoding encoding,
                       char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept {
  if (style.IsDefault()) return TryWriteCapitals(amount, encoding, WindowPart(out), length);
  FigureCents figure;
  const Fault fault = TryCentsOfAmount(amount, style.rounding, figure);
  if (fault != Fault::kNone) return fault;
  length = WriteStyledCapitals(figure, style, encoding, out);
  return Fault::kNone;
}

Fault TryConvertTextByWalk(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                           char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept {
  if (style.IsDefault()) return TryConvertTextByWalk(text, separator, encoding, out, length);
  FigureCents figure;
  const Fault fault = TryReadFigure(text, separator, style.rounding, figure);
  if (fault != Fault::kNone) return fault;
  length = WriteStyledCapitals(figure, style, encoding, out);
  return Fault::kNone;
}

// A ledger figure has at most two decimals: both roundings give its cents.
Fault TryConvertText(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                     char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept {
  return ConvertLedgerText(text, separator, style, encoding, out, length, StyledWalk);
}

Fault TryConvertText(PaddedText text, char separator, const WritingStyle& style, TextEncoding encoding,
                     char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept {
  return ConvertPaddedLedgerText(text.text, separator, style, encoding, out, length, StyledWalk);
}

}  // namespace capsum
