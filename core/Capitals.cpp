#include "core/Capitals.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Style.h"

namespace capsum {

namespace {

// The place or unit word of each field position 1..16 (index 0 unused).
constexpr std::array<Word, 17> kPositionWords = {
    Word::kNone,  // positions count from 1
    Word::kWan,   //  1  万 (ten thousand 亿)
    Word::kQian,  //  2  仟
    Word::kBai,   //  3  佰
    Word::kShi,   //  4  拾
    Word::kYi,    //  5  亿
    Word::kQian,  //  6  仟
    Word::kBai,   //  7  佰
    Word::kShi,   //  8  拾
    Word::kWan,   //  9  万
    Word::kQian,  // 10  仟
    Word::kBai,   // 11  佰
    Word::kShi,   // 12  拾
    Word::kYuan,  // 13  元
    Word::kDian,  // 14  点 (the decimal point: never written)
    Word::kJiao,  // 15  角
    Word::kFen,   // 16  分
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
constexpr std::size_t kYuanPosition = 13;

// The step tables write the one form capsum gives each amount, position by
// position of a fixed sixteen-place field. The reader (Reader.cpp) reads the
// same grammar the other way, but is not derived from these tables, nor
// they from it: it takes the many forms people write (人民币, 圆, a bare 拾,
// 零角, blanks) and must name the place and reason of every fault, which a
// table of what to write cannot tell. What they share lives once (the words
// in Words.h, the limit in Amount.h); that they agree is tested by reading
// back what is written (ReaderTest's sweeps, the fuzz targets).
//
// What one character of the field does in the walk. A 零 appended by a '0'
// sets the zero flag and stays the text's last word until the next character
// that is not a blank or the point: if that is a '0', the flag is still set and
// the text still ends with the 零, so it is taken back; if it is a digit 1..9,
// the 零 stays. So rather than appended and taken back, the 零 is held pending
// and written just before the words of a digit 1..9 (a '0' drops it, holding
// its own when its rule gives 零): the same text, with no step taking back
// what an earlier one wrote. The words a character appends are the first
// length of the eight bytes (the walk always stores all eight and advances by
// length): two words, in code page 936 or UTF-8. Looked up rather than
// decided by branches, since the digits of amounts follow no pattern.
struct Step {
  char bytes[8];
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

// The bytes of the word of position p: the program's, or 圆 at the units
// place when the style writes it.
constexpr std::string_view PlaceBytes(TextEncoding encoding, std::size_t p, UnitWord unit) {
  if (kPositionWords[p] == Word::kYuan && unit == UnitWord::kYuanRound) {
    return encoding == TextEncoding::kUtf8 ? kYuanRoundWord.utf8 : kYuanRoundWord.cp936;
  }
  return BytesOf(kPositionWords[p], encoding);
}

// A word pair's bytes, as a step stores them.
constexpr Step WordsStep(std::string_view a, std::string_view b) {
  Step step{};
  for (std::size_t i = 0; i < a.size(); ++i) step.bytes[i] = a[i];
  for (std::size_t i = 0; i < b.size(); ++i) step.bytes[a.size() + i] = b[i];
  step.length = static_cast<std::uint8_t>(a.size() + b.size());
  return step;
}

// kSteps[row][p][class], row = (field value at least 1) + 2 * (万 group all
// zeros): at position p a digit 1..9 appends its word and the position's, a
// '0' what the zero rule of p gives for this row, anything else nothing. A
// cheque reads 壹亿零壹元, not 壹亿万零壹元: when the whole 万 group is zeros under
// a non-zero 亿 group, its units place counts as one more zero of the run.
// With zero write, a '0' at 万 or 元 that writes its word also holds a 零,
// which the next digit 1..9 writes before its words (壹仟陆佰捌拾元零叁角) and
// a '0' of the 分 place drops (壹仟陆佰捌拾元整); a '0' at 仟 or 角 holds its
// own 零 anyway.
constexpr std::array<StepTable, 4> MakeSteps(TextEncoding encoding, UnitWord unit, Zero zeroStyle) {
  std::array<StepTable, 4> steps{};
  for (std::size_t row = 0; row < steps.size(); ++row) {
    const bool atLeastOne = (row & 1) != 0;
    const bool wanGroupAllZero = (row & 2) != 0;
    for (std::size_t p = 1; p < 17; ++p) {
      for (std::size_t d = 1; d < 10; ++d) {
        steps[row][p][d] = WordsStep(BytesOf(static_cast<Word>(d), encoding), PlaceBytes(encoding, p, unit));
        steps[row][p][d].writesPendingZero = true;
      }
      ZeroRule rule = kZeroRules[p];
      if (p == kWanPosition && wanGroupAllZero) rule = ZeroRule::kZero;
      Step zero{};
      zero.holdsZero = true;
      Step own = WordsStep(PlaceBytes(encoding, p, unit), {});
      own.holdsZero = zeroStyle == Zero::kWrite && (p == kWanPosition || p == kYuanPosition);
      const Step nothing{};
      switch (rule) {
        case ZeroRule::kZero: steps[row][p][0] = zero; break;
        case ZeroRule::kUnitWord: steps[row][p][0] = atLeastOne ? own : nothing; break;
        case ZeroRule::kZeroIfOne: steps[row][p][0] = atLeastOne ? zero : nothing; break;
        case ZeroRule::kNothing: steps[row][p][0] = nothing; break;
      }
      steps[row][p][kOtherCharacter].keepsPendingZero = true;
    }
  }
  return steps;
}

// The steps and the single words of one encoding, unit word and zero style, each word
// padded to four bytes so that it is stored whole; and 人民币 for the styles
// that open with it.
struct Words {
  std::array<StepTable, 4> steps;
  char zero[4];
  char minus[4];
  char close[4];
  char unit[4];       // 元 or 圆
  char opening[12];   // 人民币
  std::size_t width;  // bytes per word
};

constexpr Words MakeWords(TextEncoding encoding, UnitWord unit, Zero zero = Zero::kOmit) {
  Words words{MakeSteps(encoding, unit, zero), {}, {}, {}, {}, {}, BytesOf(Word::kZero, encoding).size()};
  const std::string_view unitBytes = PlaceBytes(encoding, kYuanPosition, unit);
  for (std::size_t i = 0; i < words.width; ++i) {
    words.zero[i] = BytesOf(Word::kZero, encoding)[i];
    words.minus[i] = BytesOf(Word::kMinus, encoding)[i];
    words.close[i] = BytesOf(Word::kClose, encoding)[i];
    words.unit[i] = unitBytes[i];
  }
  const std::string_view opening = encoding == TextEncoding::kUtf8 ? kRenminbiWords.utf8 : kRenminbiWords.cp936;
  for (std::size_t i = 0; i < opening.size(); ++i) words.opening[i] = opening[i];
  return words;
}

constexpr Words kCp936Words = MakeWords(TextEncoding::kCp936, UnitWord::kYuan);
constexpr Words kUtf8Words = MakeWords(TextEncoding::kUtf8, UnitWord::kYuan);
constexpr Words kCp936RoundWords = MakeWords(TextEncoding::kCp936, UnitWord::kYuanRound);
constexpr Words kUtf8RoundWords = MakeWords(TextEncoding::kUtf8, UnitWord::kYuanRound);
// Zero write's: only the styled writer reaches them, so a program that
// writes only the window's capitals does not link them.
constexpr Words kCp936ZeroWords = MakeWords(TextEncoding::kCp936, UnitWord::kYuan, Zero::kWrite);
constexpr Words kUtf8ZeroWords = MakeWords(TextEncoding::kUtf8, UnitWord::kYuan, Zero::kWrite);
constexpr Words kCp936RoundZeroWords = MakeWords(TextEncoding::kCp936, UnitWord::kYuanRound, Zero::kWrite);
constexpr Words kUtf8RoundZeroWords = MakeWords(TextEncoding::kUtf8, UnitWord::kYuanRound, Zero::kWrite);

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


// Where the walk starts and which row of steps it takes: what it needs to
// know of the field as a whole.
struct WalkPlan {
  std::size_t row;    // (field value at least 1) + 2 * (万 group all zeros)
  std::size_t first;  // the first position after the leading blanks
};

WalkPlan PlanOfField(const AmountField& field) {
  return {(IntegerPlacesAtLeastOne(field) ? 1u : 0u) + (WanGroupAllZero(field) ? 2u : 0u), LeadingBlanks(field) + 1};
}

// The same plan read off the cents of a plain amount (FieldOfCents), whose
// digits are known without looking at the field: 1 and more is 100 cents,
// the 万 group is positions 6..9 (cents 10^6..10^9), all zeros under a 亿
// group when the amount is 10^8 or more.
WalkPlan PlanOfCents(std::uint64_t cents) {
  constexpr std::uint64_t kHundred = 100, kMillion = 1'000'000, kWanGroup = 10'000, kYi = 10'000'000'000;
  const bool atLeastOne = cents >= kHundred;
  const bool wanGroupAllZero = cents >= kYi && (cents / kMillion) % kWanGroup == 0;
  std::size_t integerDigits = 1;
  for (std::uint64_t bound = 1000; integerDigits < 13 && cents >= bound; bound *= 10) ++integerDigits;
  return {(atLeastOne ? 1u : 0u) + (wanGroupAllZero ? 2u : 0u), 13 - integerDigits + 1};
}

// The walk over a sixteen-character field, in the words of one encoding.
// The text only grows, to at most 31 words before 整, and every store is of
// eight bytes at most at its current end: kCapitalsBufferSize leaves room.
template <const Words& kWords>
std::size_t WriteWalk(const AmountField& field, WalkPlan plan, bool negative, char* out) {
  constexpr std::size_t kWidth = kWords.width;
  std::size_t end = 0;
  std::memcpy(out, kWords.minus, 4);
  end += kWidth * static_cast<std::size_t>(negative);

  const StepTable& steps = kWords.steps[plan.row];
  bool pendingZero = false;
  // The blanks are all in front and append nothing: the walk starts after them.
  for (std::size_t position = plan.first; position <= AmountField::kWidth; ++position) {
    const unsigned value = static_cast<unsigned char>(field.At(position)) - unsigned{'0'};
    const Step& step = steps[position][std::min<std::size_t>(value, kOtherCharacter)];
    std::memcpy(out + end, kWords.zero, 4);
    end += kWidth * static_cast<std::size_t>(pendingZero & step.writesPendingZero);
    std::memcpy(out + end, step.bytes, 8);
    end += step.length;
    pendingZero = (pendingZero & step.keepsPendingZero) | step.holdsZero;
  }
  // (The 分 place always ends the walk with a digit, so nothing is pending
  // here; a 零 that were would stand before 整.)
  std::memcpy(out + end, kWords.zero, 4);
  end += kWidth * static_cast<std::size_t>(pendingZero);
  std::memcpy(out + end, kWords.close, 4);
  return end + kWidth;
}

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

namespace {

// A styled text from the figure's cents: 人民币 in front, then the walk (负,
// the words, 整) over the field of the cents, in the words of the unit;
// the rules' closing writes a zero amount as 零元整 (no 负: it rounds to
// nothing) and leaves 整 off after 分. The walk's field of the cents is the
// one RenderAmount gives for any amount that rounds to them.
template <const Words& kWords>
std::size_t WriteStyled(const FigureCents& figure, const WritingStyle& style, char* out) {
  constexpr std::size_t kWidth = kWords.width;
  std::size_t end = 0;
  if (style.opening == Opening::kRenminbi) {
    std::memcpy(out, kWords.opening, sizeof kWords.opening);
    end = 3 * kWidth;
  }
  const bool rules = style.closing == Closing::kRules;
  if (rules && figure.cents == 0) {
    std::memcpy(out + end, kWords.zero, 4);
    std::memcpy(out + end + kWidth, kWords.unit, 4);
    std::memcpy(out + end + 2 * kWidth, kWords.close, 4);
    return end + 3 * kWidth;
  }
  end += WriteWalk<kWords>(FieldOfCents(figure.cents), PlanOfCents(figure.cents), figure.negative, out + end);
  // An amount with 分 ends at 分: no 整 after it.
  if (rules && figure.cents % 10 != 0) end -= kWidth;
  return end;
}

std::size_t WriteStyled(const FigureCents& figure, const WritingStyle& style, TextEncoding encoding, char* out) {
  const bool round = style.unit == UnitWord::kYuanRound;
  const bool utf8 = encoding == TextEncoding::kUtf8;
  if (style.zero == Zero::kWrite) {
    if (utf8) {
      return round ? WriteStyled<kUtf8RoundZeroWords>(figure, style, out)
                   : WriteStyled<kUtf8ZeroWords>(figure, style, out);
    }
    return round ? WriteStyled<kCp936RoundZeroWords>(figure, style, out)
                 : WriteStyled<kCp936ZeroWords>(figure, style, out);
  }
  if (utf8) {
    return round ? WriteStyled<kUtf8RoundWords>(figure, style, out) : WriteStyled<kUtf8Words>(figure, style, out);
  }
  return round ? WriteStyled<kCp936RoundWords>(figure, style, out) : WriteStyled<kCp936Words>(figure, style, out);
}

}  // namespace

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

Fault TryConvertText(std::string_view text, char separator, TextEncoding encoding,
                     char (&out)[kCapitalsBufferSize], std::size_t& length) noexcept {
  std::uint64_t cents = 0;
  bool negative = false;
  if (ReadPlainCents(text, separator, cents, negative)) {
    length = WriteWalk(FieldOfCents(cents), PlanOfCents(cents), negative && cents != 0, encoding, out);
    return Fault::kNone;
  }
  Amount amount = 0;
  const Fault fault = TryParseAmount(text, separator, amount);
  if (fault != Fault::kNone) return fault;
  return TryWriteCapitals(amount, encoding, out, length);
}

std::size_t WriteStyledCapitals(const FigureCents& figure, const WritingStyle& style, TextEncoding encoding,
                                char (&out)[kStyledCapitalsBufferSize]) noexcept {
  return WriteStyled(figure, style, encoding, out);
}

std::string ConvertToCapitals(Amount amount) {
  char buffer[kCapitalsBufferSize];
  std::size_t length = 0;
  const Fault fault = TryWriteCapitals(amount, TextEncoding::kCp936, buffer, length);
  if (fault != Fault::kNone) ThrowFault(fault, {});
  return std::string(buffer, length);
}

}  // namespace capsum
