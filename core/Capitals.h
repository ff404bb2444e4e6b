#pragma once
// Chinese financial capitals, as written on cheques: 1001.05 -> 壹仟零壹元零伍分整.
// All text is code page 936 (GB2312) bytes; every word is one double-byte character.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "core/Amount.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/GroupTables.h"
#include "core/Style.h"
#include "core/Words.h"

namespace capsum {

// The digit words 壹..玖, indexed by digit value; index 0 is empty (a '0' in
// the amount field has rules of its own).
extern const std::array<std::string_view, 10> DigitWords;
// The place or unit word of each amount-field position 1..16 (index 0 unused):
// 万仟佰拾亿仟佰拾万仟佰拾元点角分.
extern const std::array<std::string_view, 17> PositionWords;

inline constexpr std::string_view ZeroWord = WordOf(Word::kZero).cp936;    // 零
inline constexpr std::string_view MinusWord = WordOf(Word::kMinus).cp936;  // 负
inline constexpr std::string_view CloseWord = WordOf(Word::kClose).cp936;  // 整

// Whether the amount's rounded value, as the field shows it, is at least 1:
// exactly when a digit other than '0' stands before the decimal point (the
// same answer as reading the field back with ParseAmount(field, '.')). It
// decides whether a zero units digit still writes 元 and a zero 角 writes 零.
bool FieldValueAtLeastOne(const AmountField& field);

// The capitals text of an amount, ending in 整, opened by 负 when the amount
// is below zero. Throws EAmountOutOfRange for an amount whose magnitude,
// rounded to two decimals, is 10000000000000 or more ("Amount too large: the
// largest is 9999999999999.99"), or for a NaN or an infinity ("Amount is not
// a finite number").
std::string ConvertToCapitals(Amount amount);

// The longest capitals text has 32 words: 负, a digit and a place word for
// each of the fifteen written places, 整. A buffer of this size holds it in
// either encoding (three bytes a word in UTF-8), with room for the walk's
// whole-step stores, which may reach a few bytes past the text's end.
inline constexpr std::size_t kLongestCapitalsWords = 32;
inline constexpr std::size_t kCapitalsBufferSize = 3 * kLongestCapitalsWords + 8;

// ConvertToCapitals without exceptions or allocation, in either encoding:
// writes the text into out, sets length to its bytes and returns
// Fault::kNone, or returns Fault::kTooLarge or Fault::kNotFinite where
// ConvertToCapitals raises that fault's error. The cp936 text is byte for
// byte ConvertToCapitals's; the UTF-8 text is the same words.
Fault TryWriteCapitals(Amount amount, TextEncoding encoding, char (&out)[kCapitalsBufferSize],
                       std::size_t& length) noexcept;

// The whole path, text to capitals, as ConvertToCapitals(ParseAmount(text,
// separator)) but without exceptions or allocation: the fault is that of
// whichever step would have raised. A ledger figure (GroupTables.h) is
// written from the tables of groups; any other plain amount (ReadPlainCents)
// goes straight to its field; any other text takes the general path.
Fault TryConvertText(std::string_view text, char separator, TextEncoding encoding,
                     char (&out)[kCapitalsBufferSize], std::size_t& length) noexcept;

// The styled writers: the same, in any writing style, into a buffer that
// holds the longest styled text. With the default style they write byte for
// byte what the calls above write (and take the same path); the rounding of
// the style decides the cents (see Rounding, and TryReadFigure and
// TryCentsOfAmount in Figure.h for the faults). Every text they write reads
// back with ReadCapitals to the cents of its amount.
Fault TryWriteCapitals(Amount amount, const WritingStyle& style, TextEncoding encoding,
                       char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept;
Fault TryConvertText(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                     char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept;

// The styled TryConvertText for a text followed by at least
// kLedgerTextPadding readable bytes (a line in a buffer that keeps that much
// room after its data), which the ledger figures' reading may load: the same
// result, with no copy of the figure.
struct PaddedText {
  std::string_view text;
};
Fault TryConvertText(PaddedText text, char separator, const WritingStyle& style, TextEncoding encoding,
                     char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept;

// The same as the styled TryConvertText, but never from the tables of
// groups: plain amounts through their field and the walk, the rest through
// the general path. The reference the tables are tested against; what
// TryConvertText does with any text the tables do not take.
Fault TryConvertTextByWalk(std::string_view text, char separator, const WritingStyle& style, TextEncoding encoding,
                           char (&out)[kStyledCapitalsBufferSize], std::size_t& length) noexcept;
// The window's style's part of it, into the window's buffer size.
Fault TryConvertTextByWalk(std::string_view text, char separator, TextEncoding encoding, char* out,
                           std::size_t& length) noexcept;

// The styled text of a figure's cents (below 10^15, as TryReadFigure and
// TryCentsOfAmount give them); returns its length. What the styled writers
// above write for any amount that rounds to these cents with this sign.
std::size_t WriteStyledCapitals(const FigureCents& figure, const WritingStyle& style, TextEncoding encoding,
                                char (&out)[kStyledCapitalsBufferSize]) noexcept;
// The same into out of kStyledCapitalsBufferSize bytes, or of
// kCapitalsBufferSize for a style without 人民币.
std::size_t WriteCapitalsOfCents(const FigureCents& figure, const WritingStyle& style, TextEncoding encoding,
                                 char* out) noexcept;

}  // namespace capsum
