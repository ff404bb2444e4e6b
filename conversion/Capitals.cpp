#include "conversion/Capitals.h"

#include <cmath>
#include <cstddef>

#include "conversion/Errors.h"

namespace capsum {

const std::array<std::string_view, 10> DigitWords = {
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

const std::array<std::string_view, 17> PositionWords = {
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

namespace {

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

bool EndsWithZeroWord(const std::string& text) {
  return text.size() >= ZeroWord.size() &&
         std::string_view(text).substr(text.size() - ZeroWord.size()) == ZeroWord;
}

// A cheque reads 壹亿零壹元, not 壹亿万零壹元: when the whole 万 group is zeros
// under a non-zero 亿 group, its units place counts as one more zero of the run.
bool WanGroupAllZero(const AmountField& field) {
  for (std::size_t p = kWanGroupBegin; p <= kWanPosition; ++p) {
    if (field.At(p) != '0') return false;
  }
  return true;
}

}  // namespace

bool FieldValueAtLeastOne(const AmountField& field) {
  for (char c : field.Text()) {
    if (c == '.') return false;
    if (c >= '1' && c <= '9') return true;
  }
  return false;
}

std::string ConvertToCapitals(Amount amount) {
  if (!std::isfinite(amount)) throw EAmountOutOfRange("Amount is not a finite number");

  std::string text;
  text.reserve(kLongestText);
  // The sign is the amount's, the digits the rounded field's: -0.004 is 负整.
  // Negative zero is zero and takes no 负.
  if (amount < 0) text += MinusWord;
  const Amount magnitude = std::fabs(amount);

  const AmountField field = RenderAmount(magnitude);
  // A cheque has sixteen places; a longer field would need words it has not.
  if (field.Length() != AmountField::kWidth) {
    throw EAmountOutOfRange("Amount too large: the largest is 9999999999999.99");
  }

  const bool atLeastOne = FieldValueAtLeastOne(field);
  const bool wanGroupAllZero = WanGroupAllZero(field);
  bool afterZero = false;
  for (std::size_t position = 1; position <= AmountField::kWidth; ++position) {
    const char c = field.At(position);
    if (c == ' ' || c == '.') continue;  // neither starts nor ends a 零 run
    if (c != '0') {
      text += DigitWords[static_cast<std::size_t>(c - '0')];
      text += PositionWords[position];
      afterZero = false;
      continue;
    }
    // Each zero of a run takes back the 零 the previous one left, so a run
    // leaves one 零, or none when it ends on 亿, 万, 元 or 分.
    if (afterZero && EndsWithZeroWord(text)) text.resize(text.size() - ZeroWord.size());
    ZeroRule rule = kZeroRules[position];
    if (position == kWanPosition && wanGroupAllZero) rule = ZeroRule::kZero;
    switch (rule) {
      case ZeroRule::kZero:
        text += ZeroWord;
        break;
      case ZeroRule::kUnitWord:
        if (atLeastOne) text += PositionWords[position];
        break;
      case ZeroRule::kZeroIfOne:
        if (atLeastOne) text += ZeroWord;
        break;
      case ZeroRule::kNothing:
        break;
    }
    afterZero = true;
  }
  text += CloseWord;
  return text;
}

}  // namespace capsum
