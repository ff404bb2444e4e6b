#include "core/Capitals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Style.h"
#include "core/Walk.h"

namespace capsum {

namespace {

using walk::kCp936Words;
using walk::kPositionWords;
using walk::kUtf8Words;
using walk::PlanOfCents;
using walk::PlanOfField;
using walk::WalkPlan;
using walk::WriteWalk;

std::size_t WriteWalk(const AmountField& field, WalkPlan plan, bool negative, TextEncoding encoding, char* out) {
  return encoding == TextEncoding::kUtf8 ? WriteWalk<kUtf8Words>(field, plan, negative, out)
                                         : WriteWalk<kCp936Words>(field, plan, negative, out);
}

constexpr std::array<std::string_view, 10> MakeDigitWords() {
  std::array<std::string_view, 10> words{};
  for (std::size_t d = 1; d < 10; ++d) words[d] = WordOf(static_cast<Word>(d)).cp936;
  return words;
}

constexpr std::array<std::string_view, 17> MakePositionWords() {
  std::array<std::string_view, 17> words{};
  for (std::size_t p = 1; p < 17; ++p) words[p] = WordOf(kPositionWords[p]).cp936;
  return words;
}

}  // namespace

const std::array<std::string_view, 10> DigitWords = MakeDigitWords();
const std::array<std::string_view, 17> PositionWords = MakePositionWords();

bool FieldValueAtLeastOne(const AmountField& field) {
  for (char c : field.Text()) {
    if (c == '.') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

Fault TryWriteCapitals(Amount amount, TextEncoding encoding, char (&out)[kCapitalsBufferSize],
                       std::size_t& length) noexcept {
  if (!std::isfinite(amount)) return Fault::kNotFinite;
  // The sign is the amount's, the digits the rounded field's: -0.004 is 负整.
  // Negative zero is zero and takes no 负.
  const AmountField field = RenderAmount(std::fabs(amount));
  // A cheque has sixteen places; a longer field would need words it has not.
  if (field.Length() != AmountField::kWidth) return Fault::kTooLarge;
  length = WriteWalk(field, PlanOfField(field), amount < 0, encoding, out);
  return Fault::kNone;
}

Fault TryConvertTextByWalk(std::string_view text, char separator, TextEncoding encoding, char* out,
                           std::size_t& length) noexcept {
  std::uint64_t cents = 0;
  bool negative = false;
  if (ReadPlainCents(text, separator, cents, negative)) {
    length = WriteWalk(FieldOfCents(cents), PlanOfCents(cents), negative && cents != 0, encoding, out);
    return Fault::kNone;
  }
  Amount amount = 0;
  const Fault fault = TryParseAmount(text, separator, amount);
  if (fault != Fault::kNone) return fault;
  return TryWriteCapitals(amount, encoding, *reinterpret_cast<char(*)[kCapitalsBufferSize]>(out), length);
}

std::string ConvertToCapitals(Amount amount) {
  char buffer[kCapitalsBufferSize];
  std::size_t length = 0;
  const Fault fault = TryWriteCapitals(amount, TextEncoding::kCp936, buffer, length);
  if (fault != Fault::kNone) ThrowFault(fault, {});
  return std::string(buffer, length);
}

}  // namespace capsum
