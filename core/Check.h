#pragma once
// Checking capitals against their figure, as a bookkeeper checks the
// capitals on a voucher against the amount column: one call, and a result
// holding everything a front end shows (capsum-cli --check, the web page's
// check, the C face).
//   CheckPair("1001.05", '.', "壹仟零壹元零伍分整", kUtf8, {}) -> kOk
//   CheckPair("100010.5", '.', "人民币壹拾万零壹拾元伍角", ...)  -> kSameAmount
//   CheckPair("9080", '.', "玖仟捌佰元整", ...)                -> kMismatch
//   CheckPair("1100", '.', "壹仟壹元整", ...)                  -> kError

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Reader.h"
#include "core/Style.h"
#include "core/Words.h"

namespace capsum {

enum class Verdict : std::uint8_t {
  kOk,          // the capitals are byte for byte what capsum writes for the figure in the style
  kSameAmount,  // written otherwise, but they say the figure's amount (in cents, signed)
  kMismatch,    // they say another amount
  kError,       // the figure is no amount, or the capitals say none (or both)
};

struct CheckResult {
  Verdict verdict = Verdict::kError;

  // The figure, read, rounded and limited as when converting in the style:
  // its fault, or (figureFault == kNone) its cents and sign.
  Fault figureFault = Fault::kNone;
  FigureCents figure;

  // Whether the capitals were the expected bytes: then they were not read,
  // and capitals holds ok with the figure's signed cents.
  bool capitalsEqual = false;
  // The capitals' reading (always made when they were not the expected
  // bytes, also when the figure failed): ok and cents, or the fault for
  // WriteCapitalsMessage.
  ReadResult capitals;

  // What capsum writes for the figure in the style and encoding; empty when
  // the figure has a fault.
  char expected[kStyledCapitalsBufferSize];
  std::size_t expectedLength = 0;

  std::string_view Expected() const { return {expected, expectedLength}; }
};

// Checks capitals (in the encoding) against a figure (with its decimal
// separator) in the style. The verdict, as capsum-cli --check has always
// judged it: the figure is read exactly as converting reads it (the plain
// ledger amount straight to its cents); kOk when it is an amount and the
// capitals are byte for byte its expected text, decided before any reading;
// otherwise the capitals are read, and kError if either the figure or the
// capitals fail, else kSameAmount when the capitals' cents equal the
// figure's signed cents, else kMismatch. noexcept, allocation-free.
CheckResult CheckPair(std::string_view figure, char separator, std::string_view capitals,
                      TextEncoding encoding, const WritingStyle& style) noexcept;

}  // namespace capsum
