// The one grammar of figures: what it accepts, the parts it finds, and the
// bounds the plain ledger amount sets on it.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "core/FigureGrammar.h"

namespace capsum {
namespace {

struct Scanned {
  std::string_view text;
  bool accepted;
  // When accepted:
  bool negative;
  std::string_view integer;
  bool hasSeparator;
  std::string_view fraction;
  bool hasExponent;
  int exponent;
};

// Takes every digit and remembers them, in order.
struct Recorder {
  std::string digits;
  bool Take(unsigned digit) {
    digits += static_cast<char>('0' + digit);
    return true;
  }
};

TEST(FigureGrammar, FindsThePartsOfEveryFigure) {
  const Scanned table[] = {
      {"1001.05", true, false, "1001", true, "05", false, 0},
      {"  -12.5  ", true, true, "12", true, "5", false, 0},
      {"+7", true, false, "7", false, "", false, 0},
      {".", true, false, "", true, "", false, 0},
      {"-.", true, true, "", true, "", false, 0},
      {"1.", true, false, "1", true, "", false, 0},
      {".5", true, false, "", true, "5", false, 0},
      {"2.5e-1", true, false, "2", true, "5", true, -1},
      {"1E+3", true, false, "1", false, "", true, 3},
      {"1e", true, false, "1", false, "", true, 0},
      {"1e4999", true, false, "1", false, "", true, 4999},
      {"1e0000000499", true, false, "1", false, "", true, 499},
      {"1e5000", false, false, "", false, "", false, 0},  // the digit after 500 is left unread
      {"", false, false, "", false, "", false, 0},
      {"   ", false, false, "", false, "", false, 0},
      {"-", false, false, "", false, "", false, 0},
      {"e5", false, false, "", false, "", false, 0},
      {"-e5", false, false, "", false, "", false, 0},
      {"1.2.3", false, false, "", false, "", false, 0},
      {"1 2", false, false, "", false, "", false, 0},
      {"1,5", false, false, "", false, "", false, 0},  // not the separator
      {"++1", false, false, "", false, "", false, 0},
      {"1e5.5", false, false, "", false, "", false, 0},
      {"\xA3\xB1", false, false, "", false, "", false, 0},  // a full-width digit is no digit
  };
  for (const Scanned& row : table) {
    Recorder digits;
    FigureParts parts;
    const bool accepted = ScanFigure(row.text, '.', digits, parts);
    ASSERT_EQ(accepted, row.accepted) << row.text;
    if (!accepted) continue;
    EXPECT_EQ(parts.negative, row.negative) << row.text;
    EXPECT_EQ(parts.integer, row.integer) << row.text;
    EXPECT_EQ(parts.hasSeparator, row.hasSeparator) << row.text;
    EXPECT_EQ(parts.fraction, row.fraction) << row.text;
    EXPECT_EQ(parts.hasExponent, row.hasExponent) << row.text;
    EXPECT_EQ(parts.exponent, row.exponent) << row.text;
    // The digits handed over are the runs' digits, in order; the parts are
    // views into the text itself.
    EXPECT_EQ(digits.digits, std::string(row.integer) + std::string(row.fraction)) << row.text;
    if (!parts.integer.empty()) {
      EXPECT_TRUE(parts.integer.data() >= row.text.data() &&
                  parts.integer.data() + parts.integer.size() <= row.text.data() + row.text.size());
    }
  }
}

TEST(FigureGrammar, TakesTheSeparatorItIsGiven) {
  NoDigits none;
  FigureParts parts;
  ASSERT_TRUE(ScanFigure("1,5", ',', none, parts));
  EXPECT_EQ(parts.integer, "1");
  EXPECT_EQ(parts.fraction, "5");
  EXPECT_FALSE(ScanFigure("1.5", ',', none, parts));
}

TEST(FigureGrammar, BoundsLeaveTheDigitBeyondThemUnread) {
  constexpr FigureBounds kPlain{18, 2, false};
  const struct {
    std::string_view text;
    bool accepted;
  } table[] = {
      {"123456789012345678", true},    // eighteen integer digits
      {"1234567890123456789", false},  // nineteen
      {"1.25", true},
      {"1.255", false},  // a third decimal
      {"1e3", false},    // no exponent
      {" -1.5 ", true},
  };
  for (const auto& row : table) {
    NoDigits none;
    FigureParts parts;
    EXPECT_EQ(ScanFigure<kPlain>(row.text, '.', none, parts), row.accepted) << row.text;
    // Without bounds every one of them is a figure.
    EXPECT_TRUE(ScanFigure(row.text, '.', none, parts)) << row.text;
  }
}

TEST(FigureGrammar, StopsWhereTheDigitsSayStop) {
  // A value that overflows after three digits.
  struct ThreeDigits {
    int taken = 0;
    bool Take(unsigned) { return ++taken <= 3; }
  };
  for (const std::string_view text : {"1234", "12.34", "1.234"}) {
    ThreeDigits digits;
    FigureParts parts;
    EXPECT_FALSE(ScanFigure(text, '.', digits, parts)) << text;
    EXPECT_EQ(digits.taken, 4) << text;
  }
  ThreeDigits digits;
  FigureParts parts;
  EXPECT_TRUE(ScanFigure("1.23", '.', digits, parts));
}

}  // namespace
}  // namespace capsum
