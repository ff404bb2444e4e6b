// libFuzzer target over the whole path of a conversion: text -> ParseAmount
// (with '.' and with ',' as the separator) -> ConvertToCapitals, and the same
// through the console converter's path without exceptions (TryConvertText).
// Any input may fail only with the program's own three errors, each with its exact
// message, and every capitals text that comes back must read as a cheque
// writer would accept it, and read back (ReadCapitals) to the cents of the
// amount's field. In every writing style the text must read back to the
// cents of the figure under the style's rounding, be judged ok against
// its figure by the check, and be what the walk writes (the tables of groups
// against their reference).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Check.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/GroupTables.h"
#include "core/LenientFigure.h"
#include "core/Messages.h"
#include "core/Reader.h"
#include "core/Style.h"
#include "core/Words.h"

namespace {

[[noreturn]] void Fail(std::string_view what, std::string_view text, char separator,
                       std::string_view detail = {}) {
  std::fprintf(stderr, "FAILED: %.*s\n  text (%zu bytes, separator '%c'): '%.*s'\n  %.*s\n",
               static_cast<int>(what.size()), what.data(), text.size(), separator,
               static_cast<int>(text.size()), text.data(), static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

bool IsOneOf(std::string_view word, std::string_view a, std::string_view b, std::string_view c,
             std::string_view d, std::string_view e, std::string_view f) {
  return word == a || word == b || word == c || word == d || word == e || word == f;
}

// The capitals text, character by character (two bytes each).
void CheckCapitals(const std::string& capitals, capsum::Amount amount, std::string_view text,
                   char separator) {
  using capsum::CloseWord;
  using capsum::MinusWord;
  using capsum::ZeroWord;
  if (capitals.size() % 2 != 0) Fail("odd length", text, separator, capitals);
  if (capitals.size() < 2 || std::string_view(capitals).substr(capitals.size() - 2) != CloseWord) {
    Fail("does not end with 整", text, separator, capitals);
  }
  const bool negative = amount < 0;
  const bool opensWithMinus = std::string_view(capitals).substr(0, 2) == MinusWord;
  if (negative != opensWithMinus) Fail("负 does not match the sign", text, separator, capitals);

  // Words that a 零 may not stand directly before: group and unit words, 整.
  const std::string_view yi = capsum::PositionWords[5], wan = capsum::PositionWords[9],
                         yuan = capsum::PositionWords[13], jiao = capsum::PositionWords[15],
                         fen = capsum::PositionWords[16];
  std::string_view previous;
  for (std::size_t i = 0; i < capitals.size(); i += 2) {
    const std::string_view word = std::string_view(capitals).substr(i, 2);
    bool known = word == ZeroWord || word == CloseWord || word == MinusWord;
    for (std::size_t d = 1; d <= 9 && !known; ++d) known = word == capsum::DigitWords[d];
    for (std::size_t p = 1; p <= 16 && !known; ++p) known = p != 14 && word == capsum::PositionWords[p];
    if (!known) Fail("a character that is not one of the words (or 点)", text, separator, capitals);
    if (word == MinusWord && i != 0) Fail("负 inside the text", text, separator, capitals);
    if (word == CloseWord && i + 2 != capitals.size()) Fail("整 inside the text", text, separator, capitals);
    if (previous == ZeroWord && word == ZeroWord) Fail("零零", text, separator, capitals);
    if (previous == ZeroWord && IsOneOf(word, yi, wan, yuan, jiao, fen, CloseWord)) {
      Fail("零 before a group word, a unit or 整", text, separator, capitals);
    }
    previous = word;
  }
}

// The converter's hot path, text to capitals without exceptions, must give
// what the throwing path gives: the same capitals (in code page 936, and the
// same words in UTF-8) or the fault of the error raised.
void CheckHotPath(std::string_view text, char separator, capsum::Fault expectedFault, const std::string& expected) {
  for (const capsum::TextEncoding encoding : {capsum::TextEncoding::kCp936, capsum::TextEncoding::kUtf8}) {
    char buffer[capsum::kCapitalsBufferSize];
    std::size_t length = 0;
    const capsum::Fault fault = capsum::TryConvertText(text, separator, encoding, buffer, length);
    if (fault != expectedFault) Fail("TryConvertText gives another fault", text, separator);
    if (fault != capsum::Fault::kNone) continue;
    std::string want;
    if (encoding == capsum::TextEncoding::kCp936) {
      want = expected;
    } else {
      for (std::size_t i = 0; i + 1 < expected.size(); i += 2) {
        for (std::size_t w = 1; w < capsum::ProgramWords.size(); ++w) {
          if (capsum::ProgramWords[w].cp936 == std::string_view(expected).substr(i, 2)) {
            want += capsum::ProgramWords[w].utf8;
          }
        }
      }
    }
    if (std::string_view(buffer, length) != want) {
      Fail("TryConvertText gives other capitals", text, separator, std::string_view(buffer, length));
    }
  }
}

// The tables of groups (the text entry points' first path) against the
// walk, byte for byte, from the text as it is and from a padded buffer as
// capsum-cli holds a line; and what the tables read, the one scanner reads
// to the same cents.
void CheckTables(std::string_view text, char separator, const capsum::WritingStyle& style,
                 capsum::TextEncoding encoding, capsum::Fault fault, std::string_view capitals) {
  char walk[capsum::kStyledCapitalsBufferSize];
  std::size_t walkLength = 0;
  const capsum::Fault walkFault = capsum::TryConvertTextByWalk(text, separator, style, encoding, walk, walkLength);
  if (fault != walkFault) Fail("the tables fault otherwise than the walk", text, separator);
  if (fault == capsum::Fault::kNone && capitals != std::string_view(walk, walkLength)) {
    Fail("the tables write other capitals than the walk", text, separator, capitals);
  }
  std::string padded(text);
  padded.append(capsum::kLedgerTextPadding, '9');
  char out[capsum::kStyledCapitalsBufferSize];
  std::size_t length = 0;
  const capsum::Fault paddedFault = capsum::TryConvertText(
      capsum::PaddedText{std::string_view(padded.data(), text.size())}, separator, style, encoding, out, length);
  if (paddedFault != walkFault || (fault == capsum::Fault::kNone && std::string_view(out, length) != capitals)) {
    Fail("the padded text converts otherwise", text, separator, std::string_view(out, length));
  }
  capsum::LedgerGroups groups;
  if (capsum::ReadLedgerText(text, separator, groups)) {
    std::uint64_t cents = 0;
    bool negative = false;
    if (!capsum::ReadPlainCents(text, separator, cents, negative) || cents != groups.TotalCents() ||
        (negative && cents != 0) != groups.negative) {
      Fail("the tables read other cents than the one scanner", text, separator);
    }
  }
}

// Every writing style (the 零 after 万 and 元 written or left out among
// them): the same faults as the window's path (but too large,
// decided on the rounded value), a text that reads back to the figure's
// cents under the style's rounding, and the check's ok for that text.
void CheckStyles(std::string_view text, char separator) {
  for (unsigned i = 0; i < 32; ++i) {
    capsum::WritingStyle style;
    style.unit = (i & 1) != 0 ? capsum::UnitWord::kYuanRound : capsum::UnitWord::kYuan;
    style.closing = (i & 2) != 0 ? capsum::Closing::kRules : capsum::Closing::kProgram;
    style.opening = (i & 4) != 0 ? capsum::Opening::kRenminbi : capsum::Opening::kNone;
    style.rounding = (i & 8) != 0 ? capsum::Rounding::kDigits : capsum::Rounding::kProgram;
    style.zero = (i & 16) != 0 ? capsum::Zero::kWrite : capsum::Zero::kOmit;
    // Both encodings for every unit word and zero style.
    const capsum::TextEncoding encoding =
        ((i ^ (i >> 4)) & 1) != 0 ? capsum::TextEncoding::kCp936 : capsum::TextEncoding::kUtf8;
    char out[capsum::kStyledCapitalsBufferSize];
    std::size_t length = 0;
    const capsum::Fault fault = capsum::TryConvertText(text, separator, style, encoding, out, length);
    CheckTables(text, separator, style, encoding, fault, std::string_view(out, length));
    capsum::FigureCents figure;
    const capsum::Fault figureFault = capsum::TryReadFigure(text, separator, style.rounding, figure);
    if (fault != figureFault) Fail("a styled text and its figure's cents fault differently", text, separator);
    char window[capsum::kCapitalsBufferSize];
    std::size_t windowLength = 0;
    const capsum::Fault windowFault = capsum::TryConvertText(text, separator, encoding, window, windowLength);
    const bool tooLargeEdge = style.rounding == capsum::Rounding::kDigits &&
                              (fault == capsum::Fault::kTooLarge || windowFault == capsum::Fault::kTooLarge);
    if (fault != windowFault && !tooLargeEdge) Fail("a style faults otherwise than the window", text, separator);
    if (fault != capsum::Fault::kNone) continue;
    if (style.IsDefault() && std::string_view(out, length) != std::string_view(window, windowLength)) {
      Fail("the default style is not the window's text", text, separator);
    }
    const capsum::ReadResult read = capsum::TryReadCapitals(std::string_view(out, length), encoding);
    if (!read.ok || read.cents != figure.Signed()) {
      Fail("a styled text does not read back to its cents", text, separator, std::string_view(out, length));
    }
    const capsum::CheckResult check =
        capsum::CheckPair(text, separator, std::string_view(out, length), encoding, style);
    if (check.verdict != capsum::Verdict::kOk || check.Expected() != std::string_view(out, length)) {
      Fail("the check does not find a styled text ok", text, separator, std::string_view(out, length));
    }
  }
}

// The lenient reading (figures=lenient), in both encodings: a text it reads
// converts exactly as its plain figure does, which holds only the grammar's
// ASCII; any other converts (or faults) exactly as strictly; and a fault's
// message, which looks at the text the same way, is written whole.
void CheckLenient(std::string_view text, char separator) {
  for (const capsum::TextEncoding encoding : {capsum::TextEncoding::kUtf8, capsum::TextEncoding::kCp936}) {
    capsum::LenientFigure lenient;
    capsum::ReadLenientFigure(text, separator, encoding, lenient);
    const std::string_view plain = lenient.Plain();
    for (const char c : plain) {
      if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == separator || c == 'e' || c == 'E')) {
        Fail("a lenient figure's plain figure holds another byte", text, separator, plain);
      }
    }
    if (lenient.reading == capsum::LenientReading::kRead && plain.size() > text.size()) {
      Fail("a plain figure longer than its text", text, separator, plain);
    }
    capsum::WritingStyle style;
    style.figures = capsum::Figures::kLenient;
    char out[capsum::kStyledCapitalsBufferSize], expected[capsum::kStyledCapitalsBufferSize];
    std::size_t length = 0, expectedLength = 0;
    const capsum::Fault fault = capsum::TryConvertText(text, separator, style, encoding, out, length);
    const std::string_view read = lenient.reading == capsum::LenientReading::kRead ? plain : text;
    const capsum::Fault expectedFault =
        capsum::TryConvertText(read, separator, capsum::WritingStyle{}, encoding, expected, expectedLength);
    if (fault != expectedFault ||
        (fault == capsum::Fault::kNone && std::string_view(out, length) != std::string_view(expected, expectedLength))) {
      Fail("a lenient figure converts otherwise than its plain figure", text, separator, plain);
    }
    if (lenient.reading != capsum::LenientReading::kPlain) {
      // Lenient characters are none of the grammar's: strictly, no number.
      std::size_t strictLength = 0;
      if (capsum::TryConvertText(text, separator, capsum::WritingStyle{}, encoding, expected, strictLength) !=
          capsum::Fault::kNotANumber) {
        Fail("the grammar reads a text with lenient characters", text, separator);
      }
    }
    for (const capsum::Figures figures : {capsum::Figures::kStrict, capsum::Figures::kLenient}) {
      capsum::MessageOptions options;
      options.separator = separator;
      options.figures = figures;
      std::size_t messageLength = 0;
      capsum::WriteFaultMessage(capsum::Fault::kNotANumber, text, encoding,
                                [&](std::string_view piece) { messageLength += piece.size(); }, options);
      if (messageLength < text.size()) Fail("a message shorter than the text it echoes", text, separator);
    }
  }
}

void CheckText(std::string_view text, char separator) {
  CheckStyles(text, separator);
  CheckLenient(text, separator);
  capsum::Amount amount = 0;
  try {
    amount = capsum::ParseAmount(text, separator);
  } catch (const capsum::EConvertError& error) {
    const std::string expected = "'" + std::string(text) + "' is not a valid floating point value";
    if (error.Message() != expected) Fail("EConvertError message", text, separator, error.Message());
    CheckHotPath(text, separator, capsum::Fault::kNotANumber, {});
    return;
  } catch (const capsum::EOverflow& error) {
    if (error.Message() != "Floating point overflow") {
      Fail("EOverflow message", text, separator, error.Message());
    }
    CheckHotPath(text, separator, capsum::Fault::kOverflow, {});
    return;
  } catch (const std::exception& error) {
    Fail("ParseAmount raised another error", text, separator, error.what());
  }
  if (!std::isfinite(amount)) Fail("ParseAmount returned a NaN or an infinity", text, separator);

  // Whether a cheque's sixteen places hold the amount, as its field shows it.
  const bool fits = capsum::RenderAmount(std::fabs(amount)).Length() == capsum::AmountField::kWidth;
  std::string capitals;
  try {
    capitals = capsum::ConvertToCapitals(amount);
  } catch (const capsum::EAmountOutOfRange& error) {
    if (error.Message() != "Amount too large: the largest is 9999999999999.99") {
      Fail("EAmountOutOfRange message", text, separator, error.Message());
    }
    if (fits) Fail("EAmountOutOfRange for an amount whose field has sixteen places", text, separator);
    CheckHotPath(text, separator, capsum::Fault::kTooLarge, {});
    return;
  } catch (const std::exception& error) {
    Fail("ConvertToCapitals raised another error", text, separator, error.what());
  }
  if (!fits) Fail("capitals for an amount whose field is longer than sixteen places", text, separator);
  CheckCapitals(capitals, amount, text, separator);
  CheckHotPath(text, separator, capsum::Fault::kNone, capitals);
  try {
    if (capsum::ReadCapitals(capitals) != capsum::CentsOf(amount)) {
      Fail("the capitals read back to other cents", text, separator, capitals);
    }
  } catch (const std::exception& error) {
    Fail("the capitals do not read back", text, separator, error.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckText(text, '.');
  CheckText(text, ',');
  return 0;
}
