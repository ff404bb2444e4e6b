#include "core/Check.h"

#include "core/Capitals.h"
#include "core/Figure.h"
#include "core/LenientFigure.h"
#include "core/Reader.h"

namespace capsum {

CheckResult CheckPair(std::string_view figure, char separator, std::string_view capitals,
                      TextEncoding encoding, const WritingStyle& style) noexcept {
  CheckResult result;
  // The figure exactly as converting reads, rounds and limits it: a plain
  // ledger amount straight to its cents.
  // (Leniently, under figures=lenient: the plain figure.)
  LenientFigure lenient;
  result.figureFault = TryReadFigure(FigureToRead(figure, separator, style.figures, encoding, lenient), separator,
                                     style.rounding, result.figure);
  if (result.figureFault == Fault::kNone) {
    result.expectedLength = WriteStyledCapitals(result.figure, style, encoding, result.expected);
    // The very bytes capsum writes: ok, and nothing to read.
    if (capitals == result.Expected()) {
      result.verdict = Verdict::kOk;
      result.capitalsEqual = true;
      result.capitals.ok = true;
      result.capitals.cents = result.figure.Signed();
      return result;
    }
  }
  // Read also when the figure failed, so that both faults can be told.
  result.capitals = TryReadCapitals(capitals, encoding);
  if (result.figureFault != Fault::kNone || !result.capitals.ok) {
    result.verdict = Verdict::kError;
  } else {
    result.verdict = result.capitals.cents == result.figure.Signed() ? Verdict::kSameAmount : Verdict::kMismatch;
  }
  return result;
}

}  // namespace capsum
