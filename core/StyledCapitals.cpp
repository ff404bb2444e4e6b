// The styled entry points of the capitals: a figure's cents under the
// style's rounding, written in the style's words. Kept apart from the
// window's path (Capitals.cpp) so that a program that writes only the
// window's capitals does not link the figure readers and, through the
// shortest text of a double, the standard library's floating-point
// formatting: capsum.exe stays its own small size.

#include <cstddef>
#include <string_view>

#include "core/Capitals.h"
#include "core/LenientFigure.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Style.h"

namespace capsum {

namespace {

// The window's calls write into the first kCapitalsBufferSize bytes of a
// styled buffer (the default style takes their very path).
char (&WindowPart(char (&out)[kStyledCapitalsBufferSize]))[kCapitalsBufferSize] {
  static_assert(kStyledCapitalsBufferSize >= kCapitalsBufferSize);
  return *reinterpret_cast<char(*)[kCapitalsBufferSize]>(&out[0]);
}

}  // namespace

Fault TryWriteCapitals(Amount amount, const WritingStyle& style, TextEncoding encoding,
                       char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept {
  if (style.IsDefault()) return TryWriteCapitals(amount, encoding, WindowPart(out), length);
  FigureCents figure;
  const Fault fault = TryCentsOfAmount(amount, style.rounding, figure);
  if (fault != Fault::kNone) return fault;
  length = WriteStyledCapitals(figure, style, encoding, out);
  return Fault::kNone;
}

Fault TryConvertText(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                     char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept {
  if (style.figures == Figures::kLenient) {
    // The plain figure, converted in the style as it reads strictly.
    LenientFigure lenient;
    WritingStyle strict = style;
    strict.figures = Figures::kStrict;
    return TryConvertText(FigureToRead(text, separator, style.figures, encoding, lenient), separator, strict,
                          encoding, out, length);
  }
  if (style.IsDefault()) return TryConvertText(text, separator, encoding, WindowPart(out), length);
  FigureCents figure;
  const Fault fault = TryReadFigure(text, separator, style.rounding, figure);
  if (fault != Fault::kNone) return fault;
  length = WriteStyledCapitals(figure, style, encoding, out);
  return Fault::kNone;
}

}  // namespace capsum
