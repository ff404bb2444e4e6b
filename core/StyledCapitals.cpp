// The text entry points of the capitals, and the styled ones: a ledger
// figure from the tables of groups (GroupTables.h), any other text through
// the walk, a figure's cents under the style's rounding written in the
// style's words (the walk's step tables of 圆 and zero write live only
// here). Kept apart from the window's path (Capitals.cpp) so that a program
// that writes only the window's capitals links neither those nor the tables
// of groups nor the figure readers and, through the shortest text of a double, the
// standard library's floating-point formatting: capsum.exe stays its own
// small size.

#include <cstddef>
#include <string_view>

#include "core/Capitals.h"
#include "core/LenientFigure.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/GroupTables.h"
#include "core/Style.h"
#include "core/Walk.h"

namespace capsum {

namespace {

using walk::kCp936RoundWords;
using walk::kCp936RoundZeroWords;
using walk::kCp936Words;
using walk::kCp936ZeroWords;
using walk::kUtf8RoundWords;
using walk::kUtf8RoundZeroWords;
using walk::kUtf8Words;
using walk::kUtf8ZeroWords;
using walk::PlanOfCents;
using walk::Words;
using walk::WriteWalk;

// A styled text from the figure's cents: 人民币 in front, then the walk (负,
// the words, 整) over the field of the cents, in the words of the unit;
// the rules' closing writes a zero amount as 零元整 (no 负: it rounds to
// nothing) and leaves 整 off after 分. The walk's field of the cents is the
// one RenderAmount gives for any amount that rounds to them.
template <const Words& kWords>
std::size_t WriteStyled(const FigureCents& figure, const WritingStyle& style, char* out) {
  constexpr std::size_t kWidth = kWords.width;
  std::size_t end = 0;
  if (style.opening == Opening::kRenminbi) {
    std::memcpy(out, kWords.opening, sizeof kWords.opening);
    end = 3 * kWidth;
  }
  const bool rules = style.closing == Closing::kRules;
  if (rules && figure.cents == 0) {
    std::memcpy(out + end, kWords.zero, 4);
    std::memcpy(out + end + kWidth, kWords.unit, 4);
    std::memcpy(out + end + 2 * kWidth, kWords.close, 4);
    return end + 3 * kWidth;
  }
  end += WriteWalk<kWords>(FieldOfCents(figure.cents), PlanOfCents(figure.cents), figure.negative, out + end);
  // An amount with 分 ends at 分: no 整 after it.
  if (rules && figure.cents % 10 != 0) end -= kWidth;
  return end;
}

std::size_t WriteStyled(const FigureCents& figure, const WritingStyle& style, TextEncoding encoding, char* out) {
  const bool round = style.unit == UnitWord::kYuanRound;
  const bool utf8 = encoding == TextEncoding::kUtf8;
  if (style.zero == Zero::kWrite) {
    if (utf8) {
      return round ? WriteStyled<kUtf8RoundZeroWords>(figure, style, out)
                   : WriteStyled<kUtf8ZeroWords>(figure, style, out);
    }
    return round ? WriteStyled<kCp936RoundZeroWords>(figure, style, out)
                 : WriteStyled<kCp936ZeroWords>(figure, style, out);
  }
  if (utf8) {
    return round ? WriteStyled<kUtf8RoundWords>(figure, style, out) : WriteStyled<kUtf8Words>(figure, style, out);
  }
  return round ? WriteStyled<kCp936RoundWords>(figure, style, out) : WriteStyled<kCp936Words>(figure, style, out);
}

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

std::size_t WriteStyledCapitals(const FigureCents& figure, const WritingStyle& style, TextEncoding encoding,
                                char (&out)[kStyledCapitalsBufferSize]) noexcept {
  return WriteStyled(figure, style, encoding, out);
}

std::size_t WriteCapitalsOfCents(const FigureCents& figure, const WritingStyle& style, TextEncoding encoding,
                                 char* out) noexcept {
  return WriteStyled(figure, style, encoding, out);
}

Fault TryConvertText(std::string_view text, char separator, TextEncoding encoding, char (&out)[kCapitalsBufferSize],
                     std::size_t& length) noexcept {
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
  if (style.figures == Figures::kLenient) {
    // The plain figure, converted in the style as it reads strictly. (A
    // ledger figure never gets here: it reads alike either way, and the
    // tables took it.)
    LenientFigure lenient;
    WritingStyle strict = style;
    strict.figures = Figures::kStrict;
    return TryConvertTextByWalk(FigureToRead(text, separator, style.figures, encoding, lenient), separator, strict,
                                encoding, out, length);
  }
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
