#pragma once
// The ways capitals may be written: five choices. The window writes its own
// form (kDefaultStyle); every other face starts from the accountant's form
// (kAccountantStyle), stated here once. The accounting rules (no 整 after
// 分), invoices (圆),
// cheque stubs and receipts (人民币 in front) and the payment-settlement
// rules' other 零 each want one of them; hosts whose amounts are exact
// decimals (a Python Decimal, an SQL numeric) want their figures rounded on
// the digits as written. Their names and words, as users give them, are
// the vocabulary's (Vocabulary.h).
//   the window's (kDefaultStyle): 1001.05 -> 壹仟零壹元零伍分整
//   the accountant's:             1001.05 -> 壹仟零壹元零伍分, 2.675 -> 贰元陆角捌分
//   unit 圆, rules' closing:      1001.05 -> 壹仟零壹圆零伍分
//   opening 人民币:               -0.5    -> 人民币负伍角整
//   zero write:                   1680.32 -> 壹仟陆佰捌拾元零叁角贰分整
// Whatever the style, the text reads back with ReadCapitals to the cents of
// its amount: every word a style adds is one the reader knows.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace capsum {

// The word of the units place: 元, or 圆 as invoices write it.
enum class UnitWord : std::uint8_t { kYuan, kYuanRound };

// The closing word: the program's (整 after every amount), or the rules'
// (整 after an amount that ends at 元 or 角, none after 分; a zero amount is
// 零元整 and one that rounds to zero has no 负).
//   program: 1001.05 -> 壹仟零壹元零伍分整   0 -> 整       -0.004 -> 负整
//   rules:   1001.05 -> 壹仟零壹元零伍分     0 -> 零元整   -0.004 -> 零元整
//            1000.50 -> 壹仟元伍角整
enum class Closing : std::uint8_t { kProgram, kRules };

// What stands in front: nothing, or 人民币 (with 负, if any, after it:
// 人民币负伍角整).
enum class Opening : std::uint8_t { kNone, kRenminbi };

// How a figure with more than two decimals comes to its cents:
//   kProgram: the nearest double, then the two-stage rendering (seventeen
//             digits ties to even, then half up): 2.675 -> 2.67, as the
//             window writes it;
//   kDigits:  half up on the magnitude, on the decimal digits as written
//             (the exponent applied exactly): 2.675 -> 2.68, 1.005 -> 1.01,
//             0.995 -> 1.00, -0.005 -> -0.01, 2.675e0 -> 2.68.
// Both give the same cents for every figure with at most two decimals, and
// both accept and refuse exactly the same texts with the same faults; only
// "too large" is decided on the rounded value, so 9999999999999.995 is too
// large under kDigits (its double rounds to 9999999999999.99).
enum class Rounding : std::uint8_t { kProgram, kDigits };

// The 零 the payment-settlement rules leave to the writer: when the digit
// at 万 or at 元 is 0 (alone or ending a run of zeros) and the next lower
// digit (仟 resp. 角) is not, a 零 may stand after 万 or 元, or not.
//   kOmit (the window):  1680.32   -> 壹仟陆佰捌拾元叁角贰分整
//                        107000.53 -> 壹拾万柒仟元伍角叁分整
//   kWrite:              1680.32   -> 壹仟陆佰捌拾元零叁角贰分整
//                        107000.53 -> 壹拾万零柒仟元零伍角叁分整
// Nothing else changes: a zero 仟 or 角 after them has its 零 in both
// (100700 -> 壹拾万零柒佰元整, 1680.02 -> 壹仟陆佰捌拾元零贰分整); an
// amount below 1 writes no 元 and so no 零 after it (0.3 -> 叁角整); a
// 万 group all zeros under 亿 writes no 万 and is a run of zeros either
// way (100007000 -> 壹亿零柒仟元整); 亿 is not one of the two places
// (1010000000 -> 壹拾亿壹仟万元整 in both).
enum class Zero : std::uint8_t { kOmit, kWrite };

struct WritingStyle {
  UnitWord unit = UnitWord::kYuan;
  Closing closing = Closing::kProgram;
  Opening opening = Opening::kNone;
  Rounding rounding = Rounding::kProgram;
  Zero zero = Zero::kOmit;

  // The window's own style: byte for byte what ConvertToCapitals writes.
  constexpr bool IsDefault() const {
    return unit == UnitWord::kYuan && closing == Closing::kProgram && opening == Opening::kNone &&
           rounding == Rounding::kProgram && zero == Zero::kOmit;
  }
  friend constexpr bool operator==(const WritingStyle&, const WritingStyle&) = default;
};

inline constexpr WritingStyle kDefaultStyle{};

// The accountant's form: what every face but the window writes unless told
// otherwise. The closing of the accounting rules (no 整 after 分, 0 -> 零元整,
// no 负 on an amount that rounds to zero) and the rounding of the digits as
// written (2.675 -> 2.68, and a binary number by its shortest text, as a
// spreadsheet cell shows it); 元, no opening, zero as the window writes it.
// The window's own form stays one choice away (the vocabulary's style window).
inline constexpr WritingStyle kAccountantStyle{UnitWord::kYuan, Closing::kRules, Opening::kNone, Rounding::kDigits,
                                               Zero::kOmit};

// The words a style adds to the program's (core/Words.h), in both
// encodings. The reader knows them all (圆 as 元, 人民币 at the start).
struct StyleWords {
  std::string_view cp936;
  std::string_view utf8;
};
inline constexpr StyleWords kYuanRoundWord = {"\xD4\xB2", "\xE5\x9C\x86"};  // 圆 U+5706
inline constexpr StyleWords kRenminbiWords = {"\xC8\xCB\xC3\xF1\xB1\xD2",
                                              "\xE4\xBA\xBA\xE6\xB0\x91\xE5\xB8\x81"};  // 人民币

// The longest styled text has 35 words: 人民币, 负, a digit and a place word
// for each of the fifteen written places, 整 (a 零 takes the place of a
// digit and its word, so zero write adds none). A buffer of this size holds it
// in either encoding (three bytes a word in UTF-8), with room for the walk's
// whole-step stores past the text's end.
inline constexpr std::size_t kLongestStyledWords = 35;
inline constexpr std::size_t kStyledCapitalsBufferSize = 3 * kLongestStyledWords + 8;

}  // namespace capsum
