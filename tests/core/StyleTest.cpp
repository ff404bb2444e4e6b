// The writing styles: each style's text of the worked examples, the default
// style byte for byte the window's, and every text any style writes read
// back to its own amount.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Reader.h"
#include "core/Style.h"
#include "core/Words.h"
#include "tests/SystemText.h"
#include "tests/core/Allocations.h"
#include "tests/core/Sweep.h"
#include "tests/core/StyleNumbers.h"

namespace capsum {
namespace {

std::string Cp936(std::string_view utf8) {
  const std::optional<std::string> converted =
      reference::SystemConvert(utf8, reference::SystemEncoding::kUtf8, reference::SystemEncoding::kCp936);
  if (!converted) ADD_FAILURE() << "the system cannot convert '" << utf8 << "' to code page 936";
  return converted.value_or("");
}

struct Converted {
  Fault fault;
  std::string text;
};

Converted Convert(std::string_view figure, const WritingStyle& style, TextEncoding encoding) {
  char out[kStyledCapitalsBufferSize];
  std::size_t length = 0;
  const Fault fault = TryConvertText(figure, '.', style, encoding, out, length);
  return {fault, fault == Fault::kNone ? std::string(out, length) : std::string()};
}

// ---- The worked examples -----------------------------------------------------

struct Example {
  const char* figure;
  int rounding;  // -1: either; else the Rounding the row holds for
  int zero;      // -1: either; else the Zero the row holds for
  const char* program;  // with the program's closing, 元, no opening
  const char* rules;    // with the rules' closing
};

// The other two choices are put on by hand: 圆 for the one 元, 人民币 in front.
constexpr Example kExamples[] = {
    {"0", -1, -1, "整", "零元整"},
    {"0.05", -1, -1, "伍分整", "伍分"},
    {"0.5", -1, -1, "伍角整", "伍角整"},
    {"1.05", -1, -1, "壹元零伍分整", "壹元零伍分"},
    {"1000.50", -1, 0, "壹仟元伍角整", "壹仟元伍角整"},
    {"1000.50", -1, 1, "壹仟元零伍角整", "壹仟元零伍角整"},
    {"1001.05", -1, -1, "壹仟零壹元零伍分整", "壹仟零壹元零伍分"},
    {"-0.004", -1, -1, "负整", "零元整"},
    {"-0.5", -1, -1, "负伍角整", "负伍角整"},
    {"100010000", -1, -1, "壹亿零壹万元整", "壹亿零壹万元整"},
    {"9999999999999.99", -1, -1, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整",
     "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    {"2.675", 0, -1, "贰元陆角柒分整", "贰元陆角柒分"},
    {"2.675", 1, -1, "贰元陆角捌分整", "贰元陆角捌分"},
    {"1.005", 0, -1, "壹元整", "壹元整"},
    {"1.005", 1, -1, "壹元零壹分整", "壹元零壹分"},
    {"-0.005", -1, -1, "负壹分整", "负壹分"},
    {"0.995", -1, -1, "壹元整", "壹元整"},
    // The payment-settlement rules' 零 after 万 or 元 before a non-zero 仟 or 角.
    {"1680.32", -1, 0, "壹仟陆佰捌拾元叁角贰分整", "壹仟陆佰捌拾元叁角贰分"},
    {"1680.32", -1, 1, "壹仟陆佰捌拾元零叁角贰分整", "壹仟陆佰捌拾元零叁角贰分"},
    {"107000.53", -1, 0, "壹拾万柒仟元伍角叁分整", "壹拾万柒仟元伍角叁分"},
    {"107000.53", -1, 1, "壹拾万零柒仟元零伍角叁分整", "壹拾万零柒仟元零伍角叁分"},
    {"100.3", -1, 0, "壹佰元叁角整", "壹佰元叁角整"},
    {"100.3", -1, 1, "壹佰元零叁角整", "壹佰元零叁角整"},
    {"-1680.3", -1, 1, "负壹仟陆佰捌拾元零叁角整", "负壹仟陆佰捌拾元零叁角整"},
    // Below 1 no 元 is written, and no 零 after it; a zero 仟 or 角 has its 零 anyway.
    {"0.3", -1, -1, "叁角整", "叁角整"},
    {"1680.02", -1, -1, "壹仟陆佰捌拾元零贰分整", "壹仟陆佰捌拾元零贰分"},
    {"100700", -1, -1, "壹拾万零柒佰元整", "壹拾万零柒佰元整"},
    {"1680", -1, -1, "壹仟陆佰捌拾元整", "壹仟陆佰捌拾元整"},
    // From 1亿: a 万 group all zeros is a run of zeros either way, 亿 is not one of the two places.
    {"100007000", -1, -1, "壹亿零柒仟元整", "壹亿零柒仟元整"},
    {"1010000000", -1, -1, "壹拾亿壹仟万元整", "壹拾亿壹仟万元整"},
    {"110007000", -1, 0, "壹亿壹仟万柒仟元整", "壹亿壹仟万柒仟元整"},
    {"110007000", -1, 1, "壹亿壹仟万零柒仟元整", "壹亿壹仟万零柒仟元整"},
    {"100000000.3", -1, 0, "壹亿元叁角整", "壹亿元叁角整"},
    {"100000000.3", -1, 1, "壹亿元零叁角整", "壹亿元零叁角整"},
};

std::string WithStyle(std::string text, const WritingStyle& style) {
  if (style.unit == UnitWord::kYuanRound) {
    const std::size_t yuan = text.find("元");
    if (yuan != std::string::npos) text.replace(yuan, std::string_view("元").size(), "圆");
  }
  if (style.opening == Opening::kRenminbi) text = "人民币" + text;
  return text;
}

TEST(Styles, TheWorkedExamplesInEveryStyle) {
  for (unsigned i = 0; i < kStyleCount; ++i) {
    const WritingStyle style = StyleNumber(i);
    for (const Example& e : kExamples) {
      if (e.rounding >= 0 && e.rounding != static_cast<int>(style.rounding)) continue;
      if (e.zero >= 0 && e.zero != static_cast<int>(style.zero)) continue;
      const std::string expected = WithStyle(style.closing == Closing::kRules ? e.rules : e.program, style);
      const Converted utf8 = Convert(e.figure, style, TextEncoding::kUtf8);
      const Converted cp936 = Convert(e.figure, style, TextEncoding::kCp936);
      ASSERT_EQ(utf8.fault, Fault::kNone) << e.figure << " style " << i;
      EXPECT_EQ(utf8.text, expected) << e.figure << " style " << i;
      EXPECT_EQ(cp936.text, Cp936(expected)) << e.figure << " style " << i;
      // A double through TryWriteCapitals says the same.
      char out[kStyledCapitalsBufferSize];
      std::size_t length = 0;
      ASSERT_EQ(TryWriteCapitals(ParseAmount(e.figure, '.'), style, TextEncoding::kUtf8, out, length), Fault::kNone);
      EXPECT_EQ(std::string_view(out, length), expected) << e.figure << " style " << i;
    }
  }
}

TEST(Styles, FaultsAreTheSameInEveryStyleButTooLargeOnTheRoundedValue) {
  const char* refused[] = {"", "abc", "1.2.3", "1e500", "1e4999", "-", "1e13", "-1e13", "10000000000000.00"};
  for (unsigned i = 0; i < kStyleCount; ++i) {
    for (const char* text : refused) {
      EXPECT_EQ(Convert(text, StyleNumber(i), TextEncoding::kUtf8).fault,
                Convert(text, kDefaultStyle, TextEncoding::kUtf8).fault)
          << text << " style " << i;
    }
    // The double nearest 9999999999999.995 is below it and rounds to the
    // largest amount; the digits as written round to 10^13.
    const Fault edge = Convert("9999999999999.995", StyleNumber(i), TextEncoding::kUtf8).fault;
    EXPECT_EQ(edge, StyleNumber(i).rounding == Rounding::kDigits ? Fault::kTooLarge : Fault::kNone) << i;
    char out[kStyledCapitalsBufferSize];
    std::size_t length = 0;
    EXPECT_EQ(TryWriteCapitals(std::numeric_limits<double>::quiet_NaN(), StyleNumber(i), TextEncoding::kUtf8, out,
                               length),
              Fault::kNotFinite);
    EXPECT_EQ(TryWriteCapitals(1e13, StyleNumber(i), TextEncoding::kCp936, out, length), Fault::kTooLarge);
  }
}

TEST(Styles, TheLongestTextFitsAndNothingIsAllocated) {
  WritingStyle style;
  style.opening = Opening::kRenminbi;
  const std::size_t before = test::AllocationsSoFar();
  const Converted longest = Convert("-9999999999999.99", style, TextEncoding::kUtf8);
  const Converted digits = Convert("-9999999999999.994999", StyleNumber(kStyleCount - 1), TextEncoding::kCp936);
  EXPECT_EQ(test::AllocationsSoFar() - before, 2u);  // the two result strings of this test, no more
  EXPECT_EQ(longest.text.size(), 3 * kLongestStyledWords);
  EXPECT_EQ(digits.text.size(), 2 * (kLongestStyledWords - 1));
}

// ---- An independent model of the 零 ------------------------------------------

// The capitals of a figure's cents in a style, reasoned place by place from
// the highest as a bookkeeper writes them, not by the writer's walk over its
// field: a 零 stands before a digit when a zero place that counts lies
// between it and the digit before; a unit word written for a zero place
// (亿, 万, 元) ends what counted before it, and with the zero written the
// zero 万 or 元 itself counts after its word; a zero 角 counts after 元.
std::string ModelText(std::uint64_t cents, bool negative, const WritingStyle& style, TextEncoding encoding) {
  const auto word = [&](Word w) { return BytesOf(w, encoding); };
  const bool utf8 = encoding == TextEncoding::kUtf8;
  const std::string_view unit = style.unit == UnitWord::kYuanRound ? (utf8 ? kYuanRoundWord.utf8 : kYuanRoundWord.cp936)
                                                                   : word(Word::kYuan);
  std::string text;
  if (style.opening == Opening::kRenminbi) text += utf8 ? kRenminbiWords.utf8 : kRenminbiWords.cp936;
  const bool rules = style.closing == Closing::kRules;
  if (cents == 0) {
    if (rules) return text.append(word(Word::kZero)).append(unit).append(word(Word::kClose));
    if (negative) text += word(Word::kMinus);
    return text.append(word(Word::kClose));
  }
  if (negative) text += word(Word::kMinus);
  const std::uint64_t yuan = cents / 100;
  // Which unit words are written: 亿 and 万 for a group that is not all zeros, 元 from 1 on.
  const bool yiWritten = yuan >= 100'000'000;
  const bool wanWritten = (yuan / 10'000) % 10'000 != 0;
  const bool yuanWritten = yuan != 0;
  const bool writeZero = style.zero == Zero::kWrite;
  bool anyDigit = false, zeroCounts = false;
  // Places by their power of ten in cents: 10^14 (万 of 亿) down to 10^0 (分).
  std::uint64_t power = 100'000'000'000'000;
  for (int place = 14; place >= 0; --place, power /= 10) {
    const auto digit = static_cast<unsigned>((cents / power) % 10);
    const int yuanPower = place - 2;  // -1 角, -2 分
    Word placeWord = Word::kFen;
    bool unitPlace = false, unitWritten = false;
    if (yuanPower == -1) {
      placeWord = Word::kJiao;
    } else if (yuanPower >= 0) {
      switch (yuanPower % 4) {
        case 1: placeWord = Word::kShi; break;
        case 2: placeWord = Word::kBai; break;
        case 3: placeWord = Word::kQian; break;
        default:
          placeWord = yuanPower == 8 ? Word::kYi : yuanPower == 0 ? Word::kYuan : Word::kWan;  // 万 at 12 and 4
          unitPlace = yuanPower != 12;
          unitWritten = yuanPower == 8 ? yiWritten : yuanPower == 4 ? wanWritten : yuanWritten;
      }
    }
    const std::string_view placeBytes = placeWord == Word::kYuan ? unit : word(placeWord);
    if (digit != 0) {
      if (anyDigit && zeroCounts) text += word(Word::kZero);
      text.append(word(static_cast<Word>(digit))).append(placeBytes);
      anyDigit = true;
      zeroCounts = false;
    } else if (unitPlace && unitWritten) {
      text += placeBytes;
      zeroCounts = writeZero && yuanPower != 8;
    } else if (yuanPower == -1) {
      zeroCounts = zeroCounts || yuanWritten;
    } else if (yuanPower >= 0) {
      zeroCounts = true;
    }
  }
  if (!rules || cents % 10 == 0) text += word(Word::kClose);
  return text;
}

// The model and the writer agree in every style and encoding: on every
// cent up to 10000.00 (each in a zero-written and a zero-omitted style, the
// other choices by turns), and on random amounts up to the largest, zeros
// common, in all thirty-two styles.
TEST(Styles, TheWriterIsTheModelInEveryStyle) {
  const auto check = [](std::uint64_t cents, bool negative, unsigned number,
                        TextEncoding encoding) -> std::optional<std::string> {
    const WritingStyle style = StyleNumber(number);
    char out[kStyledCapitalsBufferSize];
    const std::size_t length = WriteStyledCapitals({cents, negative}, style, encoding, out);
    const std::string model = ModelText(cents, negative, style, encoding);
    if (std::string_view(out, length) == model) return std::nullopt;
    return std::string(negative ? "-" : "") + std::to_string(cents) + " cents, style " + std::to_string(number) +
           (encoding == TextEncoding::kUtf8 ? " UTF-8: '" : " code page 936: '") + std::string(out, length) +
           "', the model '" + model + "'";
  };
  std::vector<std::string> faults = SweepFaults(kSweepCents / 10 + 1, [&](std::uint64_t cents) -> std::optional<std::string> {
    const auto others = static_cast<unsigned>((cents * 7) % kZeroBit);
    const TextEncoding encoding = (cents & 2) != 0 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
    for (const unsigned zero : {0u, kZeroBit}) {
      if (auto fault = check(cents, (cents & 4) != 0, others | zero, encoding)) return fault;
    }
    return std::nullopt;
  });
  std::mt19937_64 random(20261218 + 1);
  std::vector<std::uint64_t> amounts;
  for (int i = 0; i < kRandomSamples / 10; ++i) {
    std::uint64_t cents = 0;
    const int digitCount = static_cast<int>(random() % 15) + 1;
    for (int d = 0; d < digitCount; ++d) {
      const std::uint64_t r = random() % 16;
      cents = cents * 10 + (r < 8 ? 0 : r - 7);
    }
    amounts.push_back(cents);
  }
  amounts.push_back(999'999'999'999'999);
  amounts.push_back(100'000'000'000'000);
  const std::vector<std::string> randomFaults = SweepFaults(amounts.size(), [&](std::uint64_t i) -> std::optional<std::string> {
    for (unsigned number = 0; number < kStyleCount; ++number) {
      for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp936}) {
        if (auto fault = check(amounts[i], ((i + number) & 1) != 0, number, encoding)) return fault;
      }
    }
    return std::nullopt;
  });
  faults.insert(faults.end(), randomFaults.begin(), randomFaults.end());
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The model is no copy of what it checks: its worked examples.
TEST(Styles, TheModelWritesTheWorkedExamples) {
  WritingStyle zero;
  zero.zero = Zero::kWrite;
  EXPECT_EQ(ModelText(168032, false, zero, TextEncoding::kUtf8), "壹仟陆佰捌拾元零叁角贰分整");
  EXPECT_EQ(ModelText(168032, false, kDefaultStyle, TextEncoding::kUtf8), "壹仟陆佰捌拾元叁角贰分整");
  EXPECT_EQ(ModelText(10700053, false, zero, TextEncoding::kUtf8), "壹拾万零柒仟元零伍角叁分整");
  EXPECT_EQ(ModelText(10700053, true, kDefaultStyle, TextEncoding::kUtf8), "负壹拾万柒仟元伍角叁分整");
  EXPECT_EQ(ModelText(10000000030, false, zero, TextEncoding::kUtf8), "壹亿元零叁角整");
  EXPECT_EQ(ModelText(10000700000, false, zero, TextEncoding::kUtf8), "壹亿零柒仟元整");
  EXPECT_EQ(ModelText(101000000000, false, zero, TextEncoding::kUtf8), "壹拾亿壹仟万元整");
  EXPECT_EQ(ModelText(30, false, zero, TextEncoding::kUtf8), "叁角整");
  EXPECT_EQ(ModelText(0, true, kDefaultStyle, TextEncoding::kUtf8), "负整");
}

// ---- The default style is the window's, byte for byte --------------------------

TEST(Styles, TheDefaultIsTheWindowsTextOnEveryCent) {
  const std::vector<std::string> faults = SweepFaults(kSweepCents + 1, [](std::uint64_t cents) -> std::optional<std::string> {
    char figure[kFigureCapacity];
    const std::int64_t signedCents = cents % 3 == 1 ? -static_cast<std::int64_t>(cents) : static_cast<std::int64_t>(cents);
    const std::string text(figure, WriteFigure(signedCents, figure));
    const Amount amount = ParseAmount(text, '.');
    const std::string window = ConvertToCapitals(amount);
    for (const TextEncoding encoding : {TextEncoding::kCp936, TextEncoding::kUtf8}) {
      char styled[kStyledCapitalsBufferSize], plain[kCapitalsBufferSize];
      std::size_t styledLength = 0, plainLength = 0, amountLength = 0;
      if (TryConvertText(text, '.', kDefaultStyle, encoding, styled, styledLength) != Fault::kNone ||
          TryConvertText(text, '.', encoding, plain, plainLength) != Fault::kNone) {
        return text + ": refused";
      }
      if (std::string_view(styled, styledLength) != std::string_view(plain, plainLength)) return text + ": differs";
      if (encoding == TextEncoding::kCp936 && std::string_view(styled, styledLength) != window) {
        return text + ": not ConvertToCapitals's";
      }
      if (TryWriteCapitals(amount, kDefaultStyle, encoding, styled, amountLength) != Fault::kNone ||
          std::string_view(styled, amountLength) != std::string_view(plain, plainLength)) {
        return text + ": the amount's text differs";
      }
    }
    return std::nullopt;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// ---- Every text reads back ---------------------------------------------------------

// The styled text of the figure reads back to the figure's own cents.
// Nothing is allocated unless it fails (the sweeps run it 80 million times).
// The cents are the figure's own, or read from it by the style's rounding.
std::optional<std::string> ReadsBack(std::string_view figure, const WritingStyle& style, TextEncoding encoding,
                                     std::optional<std::int64_t> known = std::nullopt) {
  char out[kStyledCapitalsBufferSize];
  std::size_t length = 0;
  FigureCents cents;
  if (known) {
    cents = {static_cast<std::uint64_t>(*known < 0 ? -*known : *known), *known < 0};
  } else if (TryReadFigure(figure, '.', style.rounding, cents) != Fault::kNone) {
    return std::string(figure) + ": no cents";
  }
  if (TryConvertText(figure, '.', style, encoding, out, length) != Fault::kNone) {
    return std::string(figure) + ": refused";
  }
  const ReadResult read = TryReadCapitals(std::string_view(out, length), encoding);
  if (!read.ok) {
    return std::string(figure) + ": '" + std::string(out, length) + "' is refused: " +
           ReadFaultMessage(std::string_view(out, length), encoding, read);
  }
  if (read.cents != cents.Signed()) return std::string(figure) + ": reads back as " + std::to_string(read.cents);
  return std::nullopt;
}

TEST(Styles, EveryCentReadsBackInEveryStyle) {
  const std::vector<std::string> faults = SweepFaults(kSweepCents + 1, [](std::uint64_t cents) -> std::optional<std::string> {
    for (unsigned writing = 0; writing < 8; ++writing) {
      // Both signs and both encodings over the styles, the rounding by turns
      // (it changes nothing for whole cents: FigureTest's sweep).
      const unsigned turn = static_cast<unsigned>(cents) + writing;
      const WritingStyle style = StyleNumber(writing | ((cents & 1) != 0 ? 8u : 0u));
      char figure[kFigureCapacity];
      const std::int64_t signedCents = (turn & 1) != 0 ? -static_cast<std::int64_t>(cents) : static_cast<std::int64_t>(cents);
      const TextEncoding encoding = (turn & 2) != 0 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
      if (auto fault = ReadsBack(std::string_view(figure, WriteFigure(signedCents, figure)), style, encoding, signedCents)) {
        return *fault + " (style " + std::to_string(writing) + ")";
      }
    }
    return std::nullopt;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The same with the 零 after 万 and 元 written: every cent up to 100000.00
// in each of the eight styles that write it (the rounding by turns), read
// back to its cents.
TEST(Styles, EveryCentReadsBackWithTheZeroWritten) {
  const std::vector<std::string> faults = SweepFaults(kSweepCents + 1, [](std::uint64_t cents) -> std::optional<std::string> {
    for (unsigned writing = 0; writing < 8; ++writing) {
      const unsigned turn = static_cast<unsigned>(cents) + writing;
      const WritingStyle style = StyleNumber(kZeroBit | writing | ((cents & 1) != 0 ? 8u : 0u));
      char figure[kFigureCapacity];
      const std::int64_t signedCents = (turn & 1) != 0 ? -static_cast<std::int64_t>(cents) : static_cast<std::int64_t>(cents);
      const TextEncoding encoding = (turn & 2) != 0 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
      if (auto fault = ReadsBack(std::string_view(figure, WriteFigure(signedCents, figure)), style, encoding, signedCents)) {
        return *fault + " (style " + std::to_string(kZeroBit | writing) + ")";
      }
    }
    return std::nullopt;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

TEST(Styles, RandomAmountsReadBackInEveryStyle) {
  // Cents up to the largest amount with zeros common (零 runs across the
  // groups), and figures with up to six decimals, so that the two roundings
  // part and an amount may round to zero.
  std::mt19937_64 random(20261218);
  std::vector<std::string> figures;
  for (int i = 0; i < kRandomSamples; ++i) {
    std::string figure = random() % 2 ? "-" : "";
    if (i % 2 == 0) {
      const int digitCount = static_cast<int>(random() % 15) + 1;
      std::uint64_t cents = 0;
      for (int d = 0; d < digitCount; ++d) {
        const std::uint64_t r = random() % 18;
        cents = cents * 10 + (r < 9 ? 0 : r - 8);
      }
      char text[kFigureCapacity];
      figure += std::string(text, WriteFigure(static_cast<std::int64_t>(cents), text));
    } else {
      figure += std::to_string(random() % 100'000'000) + "." + std::to_string(random() % 1'000'000);
    }
    figures.push_back(figure);
  }
  figures.push_back("9999999999999.99");
  figures.push_back("-9999999999999.99");
  const std::vector<std::string> faults = SweepFaults(figures.size(), [&](std::uint64_t i) -> std::optional<std::string> {
    for (unsigned s = 0; s < kStyleCount; ++s) {
      const TextEncoding encoding = ((i + s) & 1) != 0 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
      if (auto fault = ReadsBack(figures[i], StyleNumber(s), encoding)) return *fault + " (style " + std::to_string(s) + ")";
    }
    return std::nullopt;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace capsum
