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
#include "tests/SystemText.h"
#include "tests/core/Allocations.h"
#include "tests/core/Sweep.h"

namespace capsum {
namespace {

// All sixteen styles, style i taking bit 0 for 圆, bit 1 for the rules'
// closing, bit 2 for 人民币 and bit 3 for the digits' rounding.
WritingStyle StyleNumber(unsigned i) {
  WritingStyle style;
  style.unit = (i & 1) != 0 ? UnitWord::kYuanRound : UnitWord::kYuan;
  style.closing = (i & 2) != 0 ? Closing::kRules : Closing::kProgram;
  style.opening = (i & 4) != 0 ? Opening::kRenminbi : Opening::kNone;
  style.rounding = (i & 8) != 0 ? Rounding::kDigits : Rounding::kProgram;
  return style;
}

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
  const char* program;  // with the program's closing, 元, no opening
  const char* rules;    // with the rules' closing
};

// The other two choices are put on by hand: 圆 for the one 元, 人民币 in front.
constexpr Example kExamples[] = {
    {"0", -1, "整", "零元整"},
    {"0.05", -1, "伍分整", "伍分"},
    {"0.5", -1, "伍角整", "伍角整"},
    {"1.05", -1, "壹元零伍分整", "壹元零伍分"},
    {"1000.50", -1, "壹仟元伍角整", "壹仟元伍角整"},
    {"1001.05", -1, "壹仟零壹元零伍分整", "壹仟零壹元零伍分"},
    {"-0.004", -1, "负整", "零元整"},
    {"-0.5", -1, "负伍角整", "负伍角整"},
    {"100010000", -1, "壹亿零壹万元整", "壹亿零壹万元整"},
    {"9999999999999.99", -1, "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整",
     "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
    {"2.675", 0, "贰元陆角柒分整", "贰元陆角柒分"},
    {"2.675", 1, "贰元陆角捌分整", "贰元陆角捌分"},
    {"1.005", 0, "壹元整", "壹元整"},
    {"1.005", 1, "壹元零壹分整", "壹元零壹分"},
    {"-0.005", -1, "负壹分整", "负壹分"},
    {"0.995", -1, "壹元整", "壹元整"},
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
  for (unsigned i = 0; i < 16; ++i) {
    const WritingStyle style = StyleNumber(i);
    for (const Example& e : kExamples) {
      if (e.rounding >= 0 && e.rounding != static_cast<int>(style.rounding)) continue;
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
  for (unsigned i = 0; i < 16; ++i) {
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
  const Converted digits = Convert("-9999999999999.994999", StyleNumber(15), TextEncoding::kCp936);
  EXPECT_EQ(test::AllocationsSoFar() - before, 2u);  // the two result strings of this test, no more
  EXPECT_EQ(longest.text.size(), 3 * kLongestStyledWords);
  EXPECT_EQ(digits.text.size(), 2 * (kLongestStyledWords - 1));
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
    for (unsigned s = 0; s < 16; ++s) {
      const TextEncoding encoding = ((i + s) & 1) != 0 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
      if (auto fault = ReadsBack(figures[i], StyleNumber(s), encoding)) return *fault + " (style " + std::to_string(s) + ")";
    }
    return std::nullopt;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace capsum
