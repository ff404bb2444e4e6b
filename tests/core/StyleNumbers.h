#pragma once
// The 32 writing styles by the bits of a number, in the C face's order of
// style flags: 1 圆, 2 the rules' closing, 4 人民币, 8 the digits' rounding,
// 16 the 零 after 万 and 元 written. For the tests and benchmarks that go
// through every style.

#include "core/Style.h"

namespace capsum {

inline constexpr unsigned kStyleCount = 32;
inline constexpr unsigned kZeroBit = 16;

constexpr WritingStyle StyleNumber(unsigned number) {
  WritingStyle style;
  style.unit = (number & 1) != 0 ? UnitWord::kYuanRound : UnitWord::kYuan;
  style.closing = (number & 2) != 0 ? Closing::kRules : Closing::kProgram;
  style.opening = (number & 4) != 0 ? Opening::kRenminbi : Opening::kNone;
  style.rounding = (number & 8) != 0 ? Rounding::kDigits : Rounding::kProgram;
  style.zero = (number & kZeroBit) != 0 ? Zero::kWrite : Zero::kOmit;
  return style;
}

}  // namespace capsum
