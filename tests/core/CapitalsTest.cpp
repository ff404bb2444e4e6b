// The capitals text of an amount, as written on a cheque. Expected texts are
// written in Chinese here and turned into code page 936 bytes by a small
// table of the twenty-one characters the conversion can write.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Errors.h"
#include "tests/SystemText.h"
#include "tests/core/Sweep.h"

namespace capsum {
namespace {

// ---- Chinese in the test source, code page 936 in the program -------------

struct Glyph {
  std::u8string_view utf8;
  std::string_view gb;  // its two bytes in code page 936
};

constexpr Glyph kGlyphs[] = {
    {u8"壹", "\xD2\xBC"}, {u8"贰", "\xB7\xA1"}, {u8"叁", "\xC8\xFE"}, {u8"肆", "\xCB\xC1"},
    {u8"伍", "\xCE\xE9"}, {u8"陆", "\xC2\xBD"}, {u8"柒", "\xC6\xE2"}, {u8"捌", "\xB0\xC6"},
    {u8"玖", "\xBE\xC1"}, {u8"零", "\xC1\xE3"}, {u8"负", "\xB8\xBA"}, {u8"整", "\xD5\xFB"},
    {u8"万", "\xCD\xF2"}, {u8"仟", "\xC7\xAA"}, {u8"佰", "\xB0\xDB"}, {u8"拾", "\xCA\xB0"},
    {u8"亿", "\xD2\xDA"}, {u8"元", "\xD4\xAA"}, {u8"点", "\xB5\xE3"}, {u8"角", "\xBD\xC7"},
    {u8"分", "\xB7\xD6"},
};

// UTF-8 text of the glyphs above -> code page 936 bytes.
std::string Gb(std::u8string_view text) {
  std::string out;
  while (!text.empty()) {
    bool found = false;
    for (const Glyph& g : kGlyphs) {
      if (text.starts_with(g.utf8)) {
        out += g.gb;
        text.remove_prefix(g.utf8.size());
        found = true;
        break;
      }
    }
    if (!found) {
      ADD_FAILURE() << "no code page 936 bytes known for the test text";
      return out;
    }
  }
  return out;
}

// Code page 936 bytes -> UTF-8, for readable failure messages; an unknown
// pair shows as its hex bytes.
std::string Readable(std::string_view gb) {
  std::string out;
  for (std::size_t i = 0; i < gb.size(); i += 2) {
    const std::string_view pair = gb.substr(i, 2);
    bool found = false;
    for (const Glyph& g : kGlyphs) {
      if (pair == g.gb) {
        out.append(reinterpret_cast<const char*>(g.utf8.data()), g.utf8.size());
        found = true;
        break;
      }
    }
    if (!found) {
      char hex[12];
      for (char c : pair) {
        std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned>(static_cast<unsigned char>(c)));
        out += hex;
      }
    }
  }
  return out;
}

std::string Readable(std::u8string_view utf8) {
  return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
}

// The system's own code page 936 conversion of one UTF-8 character.
std::optional<std::string> SystemGb(std::u8string_view utf8) {
  return reference::SystemConvert({reinterpret_cast<const char*>(utf8.data()), utf8.size()},
                                  reference::SystemEncoding::kUtf8, reference::SystemEncoding::kCp936);
}

TEST(CapitalsWords, TestGlyphTableAgreesWithTheSystemsCodePage936) {
  for (const Glyph& g : kGlyphs) {
    const std::optional<std::string> system = SystemGb(g.utf8);
    ASSERT_TRUE(system.has_value()) << "the system cannot convert " << Readable(g.utf8);
    EXPECT_EQ(*system, g.gb) << Readable(g.utf8);
  }
}

TEST(CapitalsWords, TablesHoldTheChequeWords) {
  const std::u8string_view digits = u8"壹贰叁肆伍陆柒捌玖";
  EXPECT_TRUE(DigitWords[0].empty());
  for (std::size_t d = 1; d <= 9; ++d) {
    EXPECT_EQ(DigitWords[d], Gb(digits.substr((d - 1) * 3, 3))) << "digit " << d;
  }
  const std::u8string_view positions = u8"万仟佰拾亿仟佰拾万仟佰拾元点角分";
  for (std::size_t p = 1; p <= 16; ++p) {
    EXPECT_EQ(PositionWords[p], Gb(positions.substr((p - 1) * 3, 3))) << "position " << p;
  }
  EXPECT_EQ(ZeroWord, Gb(u8"零"));
  EXPECT_EQ(MinusWord, Gb(u8"负"));
  EXPECT_EQ(CloseWord, Gb(u8"整"));
}

// ---- The walk over the sixteen places ---------------------------------------

struct CapitalsCase {
  double amount;
  std::u8string_view text;
};

void PrintTo(const CapitalsCase& c, std::ostream* os) { *os << c.amount << " " << Readable(c.text); }

class ConvertToCapitalsText : public testing::TestWithParam<CapitalsCase> {};

TEST_P(ConvertToCapitalsText, WritesTheChequeText) {
  const CapitalsCase& c = GetParam();
  const std::string text = ConvertToCapitals(c.amount);
  EXPECT_EQ(text, Gb(c.text)) << "amount " << c.amount << ": got " << Readable(text) << ", expected "
                              << Readable(c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cheques, ConvertToCapitalsText,
    testing::Values(
        CapitalsCase{0, u8"整"}, CapitalsCase{0.004, u8"整"}, CapitalsCase{-0.004, u8"负整"},
        CapitalsCase{-0.0, u8"整"}, CapitalsCase{0.05, u8"伍分整"}, CapitalsCase{0.5, u8"伍角整"},
        CapitalsCase{0.55, u8"伍角伍分整"}, CapitalsCase{0.999, u8"壹元整"}, CapitalsCase{1, u8"壹元整"},
        CapitalsCase{1.05, u8"壹元零伍分整"}, CapitalsCase{1.5, u8"壹元伍角整"},
        CapitalsCase{10, u8"壹拾元整"}, CapitalsCase{10.5, u8"壹拾元伍角整"},
        CapitalsCase{60.07, u8"陆拾元零柒分整"}, CapitalsCase{100, u8"壹佰元整"},
        CapitalsCase{101, u8"壹佰零壹元整"}, CapitalsCase{110, u8"壹佰壹拾元整"},
        CapitalsCase{1001, u8"壹仟零壹元整"}, CapitalsCase{1010, u8"壹仟零壹拾元整"},
        CapitalsCase{1000.01, u8"壹仟元零壹分整"}, CapitalsCase{1001.05, u8"壹仟零壹元零伍分整"},
        CapitalsCase{10000, u8"壹万元整"}, CapitalsCase{10001, u8"壹万零壹元整"},
        CapitalsCase{100000, u8"壹拾万元整"}, CapitalsCase{100010.5, u8"壹拾万零壹拾元伍角整"},
        CapitalsCase{120000, u8"壹拾贰万元整"}, CapitalsCase{1002003, u8"壹佰万贰仟零叁元整"},
        CapitalsCase{10010000, u8"壹仟零壹万元整"}, CapitalsCase{100010000, u8"壹亿零壹万元整"},
        CapitalsCase{100100000, u8"壹亿零壹拾万元整"},
        CapitalsCase{123456789.12, u8"壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分整"},
        CapitalsCase{1000010000, u8"壹拾亿零壹万元整"},
        CapitalsCase{1234567890123.45, u8"壹万贰仟叁佰肆拾伍亿陆仟柒佰捌拾玖万零壹佰贰拾叁元肆角伍分整"},
        CapitalsCase{9999999999999.99, u8"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
        CapitalsCase{-1234.56, u8"负壹仟贰佰叁拾肆元伍角陆分整"},
        CapitalsCase{-100010000, u8"负壹亿零壹万元整"},
        // 9999999999999.995 is stored as 9999999999999.994140625: still a cheque.
        CapitalsCase{9999999999999.995, u8"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整"},
        CapitalsCase{0.995, u8"壹元整"}, CapitalsCase{-0.995, u8"负壹元整"},
        CapitalsCase{0.01, u8"壹分整"}, CapitalsCase{0.1, u8"壹角整"},
        CapitalsCase{10000000, u8"壹仟万元整"}, CapitalsCase{1000000000, u8"壹拾亿元整"},
        CapitalsCase{20000000000.2, u8"贰佰亿元贰角整"}));

// An all-zero 万 group under a non-zero 亿 group writes no 万: its units place
// counts as one more zero of the run that goes on into the 元 group.
INSTANTIATE_TEST_SUITE_P(
    EmptyWanGroup, ConvertToCapitalsText,
    testing::Values(CapitalsCase{100000000, u8"壹亿元整"}, CapitalsCase{100000001, u8"壹亿零壹元整"},
                    CapitalsCase{100001000.5, u8"壹亿零壹仟元伍角整"},
                    CapitalsCase{1000000000000, u8"壹万亿元整"},
                    CapitalsCase{100000000.05, u8"壹亿元零伍分整"},
                    CapitalsCase{100010000, u8"壹亿零壹万元整"},
                    CapitalsCase{500000000.3, u8"伍亿元叁角整"},
                    CapitalsCase{1200000000012, u8"壹万贰仟亿零壹拾贰元整"},
                    CapitalsCase{-300000000.07, u8"负叁亿元零柒分整"},
                    CapitalsCase{9000000009999.99, u8"玖万亿零玖仟玖佰玖拾玖元玖角玖分整"}));

// Beyond a cheque's sixteen places, and NaN or infinity: refused, no text.
TEST(ConvertToCapitals, RefusesAmountsACannotHold) {
  struct Refused {
    double amount;
    const char* message;
  };
  const char* tooLarge = "Amount too large: the largest is 9999999999999.99";
  const char* notFinite = "Amount is not a finite number";
  const Refused cases[] = {
      {10000000000000.0, tooLarge},
      {-10000000000000.0, tooLarge},
      // Rounds up to 10000000000000.00 in the field: seventeen characters.
      {9999999999999.996, tooLarge},
      {1e15, tooLarge},
      {DBL_MAX, tooLarge},
      {-DBL_MAX, tooLarge},
      {std::numeric_limits<double>::infinity(), notFinite},
      {-std::numeric_limits<double>::infinity(), notFinite},
      {std::numeric_limits<double>::quiet_NaN(), notFinite},
      {-std::numeric_limits<double>::quiet_NaN(), notFinite},
  };
  for (const Refused& c : cases) {
    try {
      const std::string text = ConvertToCapitals(c.amount);
      ADD_FAILURE() << "amount " << c.amount << " gave " << Readable(text);
    } catch (const EAmountOutOfRange& e) {
      EXPECT_EQ(e.Message(), c.message) << "amount " << c.amount;
    }
  }
}

// ---- Every cent: typed, rendered, read back, converted ---------------------

// A character of a capitals text as the number its two bytes make.
constexpr unsigned CodeOf(std::string_view gb) {
  return static_cast<unsigned>(static_cast<unsigned char>(gb[0])) << 8 |
         static_cast<unsigned char>(gb[1]);
}

// Indices into kGlyphs; 0 to 8 are the digits 壹 to 玖.
enum GlyphIndex { kZeroGlyph = 9, kMinus, kClose, kWan, kQian, kBai, kShi, kYi, kYuan, kDian, kJiao, kFen };
constexpr std::size_t kGlyphCount = std::size(kGlyphs);

constexpr std::array<unsigned, kGlyphCount> kGlyphCodes = [] {
  std::array<unsigned, kGlyphCount> codes{};
  for (std::size_t i = 0; i < kGlyphCount; ++i) codes[i] = CodeOf(kGlyphs[i].gb);
  return codes;
}();

// Reads a capitals text back into cents by the ordinary rules of Chinese
// numerals (亿 scales everything before it, 万 its own section, 零 is silent),
// checking on the way what no text may do: an odd byte count, a byte pair that
// is no cheque word, 零零, 零 directly before 亿 万 元 角 分 整, 亿万 (an empty 万
// group writes no 万), no 整 at the end.
// Returns the first fault found.
std::optional<std::string> ReadCapitals(std::string_view gb, std::uint64_t& cents, bool& negative) {
  if (gb.size() % 2 != 0) return "odd length";
  negative = false;
  std::uint64_t total = 0, section = 0, digit = 0, integer = 0, fraction = 0;
  int previous = -1;
  for (std::size_t i = 0; i + 1 < gb.size(); i += 2) {
    const unsigned code = CodeOf(gb.substr(i, 2));
    int g = -1;
    for (std::size_t k = 0; k < kGlyphCount; ++k) {
      if (kGlyphCodes[k] == code) g = static_cast<int>(k);
    }
    if (g < 0) return "a character that is no cheque word";
    if (previous == kZeroGlyph && (g == kZeroGlyph || g == kYi || g == kWan || g == kYuan || g == kJiao ||
                                   g == kFen || g == kClose)) {
      return "零 directly before " + Readable(gb.substr(i, 2));
    }
    if (previous == kYi && g == kWan) return "万 directly after 亿";
    previous = g;
    if (g <= 8) {
      digit = static_cast<std::uint64_t>(g) + 1;
      continue;
    }
    switch (g) {
      case kShi: section += digit * 10; break;
      case kBai: section += digit * 100; break;
      case kQian: section += digit * 1000; break;
      case kWan: section = (section + digit) * 10000; break;
      case kYi:
        total = (total + section + digit) * 100000000;
        section = 0;
        break;
      case kYuan: integer = total + section + digit; break;
      case kJiao: fraction += digit * 10; break;
      case kFen: fraction += digit; break;
      case kMinus:
        if (i != 0) return "负 inside the text";
        negative = true;
        break;
      case kClose:
        if (i + 2 != gb.size()) return "整 before the end";
        break;
      case kZeroGlyph: break;
      default: return "点 written";
    }
    digit = 0;
  }
  if (previous != kClose) return "no closing 整";
  cents = integer * 100 + fraction;
  return std::nullopt;
}

constexpr std::uint64_t kLargestCents = 999'999'999'999'999;

// "I.FF" for a count of cents.
std::string_view TypedText(std::uint64_t cents, char (&buffer)[24]) {
  char* end = buffer + sizeof buffer;
  char* p = end;
  *--p = static_cast<char>('0' + cents % 10);
  *--p = static_cast<char>('0' + cents / 10 % 10);
  *--p = '.';
  std::uint64_t units = cents / 100;
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units != 0);
  return {p, static_cast<std::size_t>(end - p)};
}

// Types an amount of cents, renders it, converts it; returns what went wrong.
// A thorough check also reads the field back and converts the negated amount.
std::optional<std::string> CheckCents(std::uint64_t cents, bool thorough) {
  char buffer[24];
  const std::string_view typed = TypedText(cents, buffer);
  const double amount = ParseAmount(typed, '.');
  const AmountField field = RenderAmount(amount);
  if (field.Length() != AmountField::kWidth ||
      field.Text().substr(AmountField::kWidth - typed.size()) != typed ||
      field.Text().find_first_not_of(' ') != AmountField::kWidth - typed.size()) {
    return "field [" + std::string(field.Text()) + "]";
  }
  // The field shows the typed text, so reading it back gives this same amount.
  if (FieldValueAtLeastOne(field) != (amount >= 1.0)) return "field value compared wrongly with 1";
  if (thorough && ParseAmount(field.Text(), '.') != amount) return "field reads back as another amount";

  const std::string text = ConvertToCapitals(amount);
  std::uint64_t said = 0;
  bool negative = false;
  if (const std::optional<std::string> fault = ReadCapitals(text, said, negative)) {
    return *fault + ": " + Readable(text);
  }
  if (said != cents || negative) return "reads back as another amount: " + Readable(text);

  if (thorough && cents != 0) {
    static const std::string minus = Gb(u8"负");
    const std::string negated = ConvertToCapitals(-amount);
    if (negated.size() != text.size() + 2 || negated.compare(0, 2, minus) != 0 ||
        negated.compare(2, std::string::npos, text) != 0) {
      return "negative amount: " + Readable(negated);
    }
  }
  return std::nullopt;
}

TEST(CapitalsSweep, EveryCentUpToTheSweepBound) {
  const std::vector<std::string> faults = SweepFaults(kSweepCents + 1, [](std::uint64_t cents) {
    std::optional<std::string> fault = CheckCents(cents, cents % 16 == 0);
    if (fault) *fault = std::to_string(cents) + " cents: " + *fault;
    return fault;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Larger amounts up to the largest cheque, their digits drawn so that zeros
// (and so 零 runs across the group boundaries) are common.
TEST(CapitalsSweep, RandomAmountsUpToTheLargestCheque) {
  std::mt19937_64 random(20261217);
  std::vector<std::uint64_t> amounts;
  for (int i = 0; i < kRandomSamples; ++i) {
    const int digitCount = static_cast<int>(random() % 15) + 1;
    std::uint64_t cents = 0;
    for (int d = 0; d < digitCount; ++d) {
      const std::uint64_t r = random() % 18;
      cents = cents * 10 + (r < 9 ? 0 : r - 8);
    }
    amounts.push_back(cents);
  }
  amounts.push_back(kLargestCents);
  const std::vector<std::string> faults = SweepFaults(amounts.size(), [&](std::uint64_t i) {
    std::optional<std::string> fault = CheckCents(amounts[i], true);
    if (fault) *fault = std::to_string(amounts[i]) + " cents: " + *fault;
    return fault;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace capsum
