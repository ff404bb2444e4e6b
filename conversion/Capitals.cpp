#include "conversion/Capitals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "conversion/Errors.h"

namespace capsum {

namespace {

constexpr std::array<std::string_view, 10> kDigitWords = {
    std::string_view{},  // a '0' is never written as a digit word
    "\xD2\xBC",          // 壹
    "\xB7\xA1",          // 贰
    "\xC8\xFE",          // 叁
    "\xCB\xC1",          // 肆
    "\xCE\xE9",          // 伍
    "\xC2\xBD",          // 陆
    "\xC6\xE2",          // 柒
    "\xB0\xC6",          // 捌
    "\xBE\xC1",          // 玖
};

constexpr std::array<std::string_view, 17> kPositionWords = {
    std::string_view{},  // positions count from 1
    "\xCD\xF2",          //  1  万 (ten thousand 亿)
    "\xC7\xAA",          //  2  仟
    "\xB0\xDB",          //  3  佰
    "\xCA\xB0",          //  4  拾
    "\xD2\xDA",          //  5  亿
    "\xC7\xAA",          //  6  仟
    "\xB0\xDB",          //  7  佰
    "\xCA\xB0",          //  8  拾
    "\xCD\xF2",          //  9  万
    "\xC7\xAA",          // 10  仟
    "\xB0\xDB",          // 11  佰
    "\xCA\xB0",          // 12  拾
    "\xD4\xAA",          // 13  元
    "\xB5\xE3",          // 14  点 (the decimal point: never written)
    "\xBD\xC7",          // 15  角
    "\xB7\xD6",          // 16  分
};

// What a '0' at a position writes.
enum class ZeroRule {
  kZero,       // 零, one for a whole run of zeros
  kUnitWord,   // the position's own word (亿, 万, 元) when the field is at least 1
  kZeroIfOne,  // 零 when the field is at least 1 (a zero 角 before the 分)
  kNothing,    // the 分 place, and the decimal point
};

constexpr std::array<ZeroRule, 17> kZeroRules = {
    ZeroRule::kNothing,                                                           // unused
    ZeroRule::kZero,     ZeroRule::kZero,  ZeroRule::kZero, ZeroRule::kZero,      // 万仟佰拾 (亿 group)
    ZeroRule::kUnitWord,                                                          // 亿
    ZeroRule::kZero,     ZeroRule::kZero,  ZeroRule::kZero,                       // 仟佰拾
    ZeroRule::kUnitWord,                                                          // 万
    ZeroRule::kZero,     ZeroRule::kZero,  ZeroRule::kZero,                       // 仟佰拾
    ZeroRule::kUnitWord,                                                          // 元
    ZeroRule::kNothing,                                                           // 点
    ZeroRule::kZeroIfOne,                                                         // 角
    ZeroRule::kNothing,                                                           // 分
};

constexpr std::size_t kWanPosition = 9;
constexpr std::size_t kWanGroupBegin = 6;

// The largest text: 负, two words for each of the fifteen written places, 整.
constexpr std::size_t kLongestText = 2 + 15 * 4 + 2;

// What one character of the field does in the walk. A 零 appended by a '0'
// sets the zero flag and stays the text's last word until the next character
// that is not a blank or the point: if that is a '0', the flag is still set and
// the text still ends with the 零, so it is taken back; if it is a digit 1..9,
// the 零 stays. So rather than appended and taken back, the 零 is held pending
// and written just before the words of a digit 1..9 (a '0' drops it, holding
// its own when its rule gives 零): the same text, with no step taking back
// what an earlier one wrote. The words a character appends are the first
// length of the four bytes (the walk always stores all four and advances by
// length). Looked up rather than decided by branches, since the digits of
// amounts follow no pattern.
struct Step {
  char bytes[4];
  std::uint8_t length;
  bool writesPendingZero;  // a digit 1..9: the pending 零 is written before its words
  bool keepsPendingZero;   // a blank or the decimal point: the pending 零 stays pending
  bool holdsZero;          // a '0' whose rule gives 零: that 零 is now the pending one
};

// The classes of field characters: '0'..'9' by their value, and one class for
// a blank or the decimal point.
constexpr std::size_t kOtherCharacter = 10;
constexpr std::size_t kCharacterClasses = 11;

using StepTable = std::array<std::array<Step, kCharacterClasses>, 17>;

// kSteps[row][p][class], row = (field value at least 1) + 2 * (万 group all
// zeros): at position p a digit 1..9 appends its word and the position's, a
// '0' what the zero rule of p gives for this row, anything else nothing. A
// cheque reads 壹亿零壹元, not 壹亿万零壹元: when the whole 万 group is zeros under
// a non-zero 亿 group, its units place counts as one more zero of the run.
constexpr auto kSteps = [] {
  std::array<StepTable, 4> steps{};
  for (std::size_t row = 0; row < steps.size(); ++row) {
    const bool atLeastOne = (row & 1) != 0;
    const bool wanGroupAllZero = (row & 2) != 0;
    for (std::size_t p = 1; p < 17; ++p) {
      for (std::size_t d = 1; d < 10; ++d) {
        steps[row][p][d] = {
            {kDigitWords[d][0], kDigitWords[d][1], kPositionWords[p][0], kPositionWords[p][1]}, 4, true, false, false};
      }
      ZeroRule rule = kZeroRules[p];
      if (p == kWanPosition && wanGroupAllZero) rule = ZeroRule::kZero;
      const Step zero = {{0, 0, 0, 0}, 0, false, false, true};
      const Step own = {{kPositionWords[p][0], kPositionWords[p][1], 0, 0}, 2, false, false, false};
      const Step nothing = {{0, 0, 0, 0}, 0, false, false, false};
      switch (rule) {
        case ZeroRule::kZero: steps[row][p][0] = zero; break;
        case ZeroRule::kUnitWord: steps[row][p][0] = atLeastOne ? own : nothing; break;
        case ZeroRule::kZeroIfOne: steps[row][p][0] = atLeastOne ? zero : nothing; break;
        case ZeroRule::kNothing: steps[row][p][0] = nothing; break;
      }
      steps[row][p][kOtherCharacter] = {{0, 0, 0, 0}, 0, false, true, false};
    }
  }
  return steps;
}();

// FieldValueAtLeastOne and the 万 group test for a sixteen-character field,
// whose decimal point is always at position 14, without early exits.
bool IntegerPlacesAtLeastOne(const AmountField& field) {
  bool any = false;
  for (std::size_t p = 1; p <= 13; ++p) any |= static_cast<unsigned char>(field.At(p) - '1') < 9;
  return any;
}

std::size_t LeadingBlanks(const AmountField& field) {
  std::size_t blanks = 0;
  for (std::size_t p = 1; p <= 13; ++p) blanks += field.At(p) == ' ';
  return blanks;
}

bool WanGroupAllZero(const AmountField& field) {
  bool all = true;
  for (std::size_t p = kWanGroupBegin; p <= kWanPosition; ++p) all &= field.At(p) == '0';
  return all;
}

}  // namespace

const std::array<std::string_view, 10> DigitWords = kDigitWords;
const std::array<std::string_view, 17> PositionWords = kPositionWords;

bool FieldValueAtLeastOne(const AmountField& field) {
  for (char c : field.Text()) {
    if (c == '.') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

std::string ConvertToCapitals(Amount amount) {
  if (!std::isfinite(amount)) throw EAmountOutOfRange(std::string(NotFiniteMessage));

  // The text is built in a buffer and copied into the string once. It only
  // grows, to 62 bytes before 整 at most, so every store starts at byte 62 at
  // the latest: two bytes behind the longest text take the four-byte stores.
  char buffer[kLongestText + 2];
  std::size_t end = 0;
  // The sign is the amount's, the digits the rounded field's: -0.004 is 负整.
  // Negative zero is zero and takes no 负.
  if (amount < 0) {
    std::memcpy(buffer + end, MinusWord.data(), 2);
    end += 2;
  }
  const Amount magnitude = std::fabs(amount);

  const AmountField field = RenderAmount(magnitude);
  // A cheque has sixteen places; a longer field would need words it has not.
  if (field.Length() != AmountField::kWidth) {
    throw EAmountOutOfRange(std::string(TooLargeMessage));
  }

  const std::size_t row = (IntegerPlacesAtLeastOne(field) ? 1 : 0) + (WanGroupAllZero(field) ? 2 : 0);
  const StepTable& steps = kSteps[row];
  bool pendingZero = false;
  // The blanks are all in front and append nothing: the walk starts after them.
  for (std::size_t position = LeadingBlanks(field) + 1; position <= AmountField::kWidth; ++position) {
    const unsigned value = static_cast<unsigned char>(field.At(position)) - unsigned{'0'};
    const Step& step = steps[position][std::min<std::size_t>(value, kOtherCharacter)];
    std::memcpy(buffer + end, ZeroWord.data(), 2);
    end += 2 * static_cast<std::size_t>(pendingZero & step.writesPendingZero);
    std::memcpy(buffer + end, step.bytes, 4);
    end += step.length;
    pendingZero = (pendingZero & step.keepsPendingZero) | step.holdsZero;
  }
  // (The 分 place always ends the walk with a digit, so nothing is pending
  // here; a 零 that were would stand before 整.)
  std::memcpy(buffer + end, ZeroWord.data(), 2);
  end += 2 * static_cast<std::size_t>(pendingZero);
  std::memcpy(buffer + end, CloseWord.data(), 2);
  end += 2;
  return std::string(buffer, end);
}

}  // namespace capsum
