// The catalogue of messages, and what the message writer shows of text the
// eye cannot check: format characters, unusual blanks, bytes of the wrong
// encoding, a huge paste; the separator rule and the encoding hint's rule.

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#if defined(__linux__)
#include <iconv.h>
#endif

#include "core/Capitals.h"
#include "core/Catalogue.h"
#include "core/Check.h"
#include "core/Encodings.h"
#include "core/Messages.h"
#include "core/Reader.h"
#include "core/Separator.h"
#include "core/Style.h"

namespace capsum {
namespace {

struct Gather {
  std::string text;
  void operator()(std::string_view piece) { text += piece; }
};

// The placeholders of a message's words, in order.
std::string Placeholders(std::string_view words) {
  std::string marks;
  for (std::size_t at = words.find('%'); at != std::string_view::npos && at + 1 < words.size();
       at = words.find('%', at + 2)) {
    marks += words[at + 1];
  }
  return marks;
}

TEST(Catalogue, EveryMessageHasBothWordingsWithTheSamePlaceholders) {
  for (std::size_t i = 0; i < kTextCount; ++i) {
    const auto id = static_cast<TextId>(i);
    // The reasons that have no words of their own (none, too large: that
    // one is the too-large message).
    if (id == TextId::kReasonNone || id == TextId::kReasonTooLarge) continue;
    for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp936}) {
      const std::string_view english = CatalogueText(id, Language::kEnglish, encoding);
      const std::string_view chinese = CatalogueText(id, Language::kChinese, encoding);
      EXPECT_FALSE(english.empty()) << i;
      EXPECT_FALSE(chinese.empty()) << i;
      std::string a = Placeholders(english), b = Placeholders(chinese);
      EXPECT_EQ(std::multiset<char>(a.begin(), a.end()), std::multiset<char>(b.begin(), b.end())) << i;
      // The Chinese words are Chinese: at least one byte beyond ASCII (the
      // encoding's name and the ellipsis aside).
      if (id != TextId::kEncodingUtf8 && id != TextId::kEllipsis) {
        EXPECT_NE(chinese.find_first_of("\x80\x81\xA1\xA3\xB2\xB3\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"
                                        "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1"
                                        "\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF\xE4\xE5\xE6\xE7"
                                        "\xE8\xE9\xEF"),
                  std::string_view::npos)
            << i;
      }
    }
  }
  // Every reason code of the reader has its words in both languages.
  EXPECT_EQ(ReasonText(1), TextId::kReasonEmpty);
  EXPECT_EQ(static_cast<std::size_t>(ReasonText(static_cast<std::uint8_t>(kReasonCount - 1))) + 1,
            static_cast<std::size_t>(TextId::kEncodingUtf8));
}

#if defined(__linux__)
// The code page 936 forms say the same as the UTF-8 ones, byte for byte as
// the system's converter makes them.
TEST(Catalogue, TheCodePage936FormsAreTheUtf8OnesConverted) {
  iconv_t convert = iconv_open("CP936", "UTF-8");
  ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1));
  for (std::size_t i = 0; i < kTextCount; ++i) {
    for (const Language language : {Language::kEnglish, Language::kChinese}) {
      std::string in(CatalogueText(static_cast<TextId>(i), language, TextEncoding::kUtf8));
      std::string out(in.size() * 2 + 8, '\0');
      char* inPointer = in.data();
      char* outPointer = out.data();
      std::size_t inLeft = in.size(), outLeft = out.size();
      ASSERT_NE(iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft), static_cast<std::size_t>(-1)) << i;
      out.resize(out.size() - outLeft);
      EXPECT_EQ(out, CatalogueText(static_cast<TextId>(i), language, TextEncoding::kCp936)) << i;
    }
  }
  iconv_close(convert);
}
#endif

TEST(Catalogue, LanguagesByName) {
  Language language = Language::kChinese;
  EXPECT_TRUE(LanguageOf("en", language));
  EXPECT_EQ(language, Language::kEnglish);
  EXPECT_TRUE(LanguageOf("zh", language));
  EXPECT_EQ(language, Language::kChinese);
  EXPECT_FALSE(LanguageOf("zh-CN", language));
  EXPECT_FALSE(LanguageOf("", language));
}

enum class Mode { kConvert, kRead, kCheck };

struct Unseen {
  Mode mode;
  TextEncoding encoding;
  std::string_view line;
  std::vector<std::string_view> messages;
};

std::vector<std::string> Messages(Mode mode, TextEncoding encoding, std::string_view line,
                                  const MessageOptions& options = {}) {
  std::vector<std::string> messages;
  const auto add = [&](const Gather& g) {
    if (!g.text.empty()) messages.push_back(g.text);
  };
  if (mode == Mode::kConvert) {
    char out[kStyledCapitalsBufferSize];
    std::size_t length = 0;
    Gather g;
    WriteFaultMessage(TryConvertText(line, '.', kDefaultStyle, encoding, out, length), line, encoding, g, options);
    add(g);
  } else if (mode == Mode::kRead) {
    Gather g;
    WriteCapitalsMessage(line, encoding, TryReadCapitals(line, encoding), g, options);
    add(g);
  } else {
    const std::size_t tab = line.find('\t');
    const std::string_view figure = line.substr(0, tab), capitals = line.substr(tab + 1);
    const CheckResult result = CheckPair(figure, '.', capitals, encoding, kDefaultStyle);
    MessageOptions cells = options;
    const bool both = BothCellsFail(result);
    Gather f, c, m;
    cells.cell = both ? Cell::kFigure : Cell::kNone;
    WriteFaultMessage(result.figureFault, figure, encoding, f, cells);
    cells.cell = both ? Cell::kCapitals : Cell::kNone;
    WriteCapitalsMessage(capitals, encoding, result.capitals, c, cells);
    if (result.verdict == Verdict::kMismatch) {
      WriteMismatchMessage(result.figure.Signed(), result.capitals.cents, encoding, m, options);
    }
    add(f);
    add(c);
    add(m);
  }
  return messages;
}

// Text the eye cannot check, in every mode: each shown so that it can be
// seen, in one notation: \u{XXXX} for a character, \xHH for a byte.
TEST(Messages, WhatTheEyeCannotCheckIsShown) {
  const std::vector<Unseen> table = {
      {Mode::kConvert, TextEncoding::kUtf8, "1001.05\u200B", {"'1001.05\\u{200B}' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kUtf8, "1001.05\u202E 9080.00 ", {"'1001.05\\u{202E} 9080.00 ' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kUtf8, "1\u00A0000", {"'1\\u{00A0}000' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kUtf8, "\u30001001", {"'\\u{3000}1001' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kUtf8, "1\uFEFF", {"'1\\u{FEFF}' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kUtf8, "5\u2060\u2064\u200F\u202A\U000E0041", {"'5\\u{2060}\\u{2064}\\u{200F}\\u{202A}\\u{E0041}' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kUtf8, "1\xC2\x85", {"'1\\u{0085}' is not a valid floating point value."}},
      // Bytes that are no UTF-8, and a code page 936 line read as UTF-8.
      {Mode::kConvert, TextEncoding::kUtf8, "1\xFF" "2\xE5\xA3", {"'1\\xFF2\\xE5\\xA3' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kUtf8, "1\xD2\xBC", {"'1\xD2\xBC' is not a valid floating point value."}},  // valid UTF-8 (U+04BC)
      // Code page 936: its ideographic space (A1A1) is U+3000; bytes that are no code page 936 as \xHH.
      {Mode::kConvert, TextEncoding::kCp936, "\xA1\xA1" "1", {"'\\u{3000}1' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kCp936, "\xD2\xBC\xFF", {"'\xD2\xBC\\xFF' is not a valid floating point value."}},
      {Mode::kConvert, TextEncoding::kCp936, "1\u200B", {"'1\xE2\x80\\x8B' is not a valid floating point value."}},  // E280 is a character, 8B no trail
      // Capitals: U+3000 is a blank capitals may hold, and stays.
      {Mode::kRead, TextEncoding::kUtf8, "壹元\u200B整", {"'壹元\\u{200B}整' is not well-formed capitals: a character that capitals do not hold: '\\u{200B}' at character 3."}},
      {Mode::kRead, TextEncoding::kUtf8, "\uFEFF壹元整", {"'\\u{FEFF}壹元整' is not well-formed capitals: a character that capitals do not hold: '\\u{FEFF}' at character 1."}},
      {Mode::kRead, TextEncoding::kUtf8, "壹\u00A0元", {"'壹\\u{00A0}元' is not well-formed capitals: a character that capitals do not hold: '\\u{00A0}' at character 2."}},
      {Mode::kRead, TextEncoding::kUtf8, "壹仟\u3000壹元", {"'壹仟\u3000壹元' is not well-formed capitals: a 零 is needed before '壹' at character 4."}},
      {Mode::kCheck, TextEncoding::kUtf8, "1\u202E\t壹元\u202E整", {"figure: '1\\u{202E}' is not a valid floating point value.", "capitals: '壹元\\u{202E}整' is not well-formed capitals: a character that capitals do not hold: '\\u{202E}' at character 3."}},
      {Mode::kCheck, TextEncoding::kUtf8, "1e13\t壹拾万亿元整", {"figure: Amount too large: the largest is 9999999999999.99.", "capitals: Amount too large: the largest is 9999999999999.99."}},
      {Mode::kCheck, TextEncoding::kUtf8, "1\t壹元\u3000整", {}},
  };
  for (const Unseen& u : table) {
    const std::vector<std::string> got = Messages(u.mode, u.encoding, u.line);
    ASSERT_EQ(got.size(), u.messages.size()) << u.line;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], u.messages[i]) << u.line;
  }
}

TEST(Messages, InChinese) {
  MessageOptions zh;
  zh.language = Language::kChinese;
  const std::vector<Unseen> table = {
      {Mode::kConvert, TextEncoding::kUtf8, "1,000.00", {"'1,000.00' 不是有效的金额数字：不读数字分组：请写 1000.00，或使用 figures=lenient。"}},
      {Mode::kConvert, TextEncoding::kUtf8, "1e13", {"金额太大：最大为 9999999999999.99。"}},
      {Mode::kConvert, TextEncoding::kUtf8, "1e400", {"数字超出了可以计算的范围。"}},
      {Mode::kRead, TextEncoding::kUtf8, "壹仟壹元整", {"'壹仟壹元整' 不是规范的大写金额：第 3 个字符 '壹' 前需要写 零。"}},
      {Mode::kRead, TextEncoding::kUtf8, "兆元", {"'兆元' 不是规范的大写金额：第 1 个字符 '兆' 是小写数字，不是大写数字（应写 万亿）。"}},
      {Mode::kRead, TextEncoding::kUtf8, "人民币", {"'人民币' 不是规范的大写金额：没有写出金额。"}},
      {Mode::kRead, TextEncoding::kUtf8, "\xFF", {"'\\xFF' 不是规范的大写金额：第 1 个字符 '\\xFF' 不是 UTF-8 文字。"}},
      {Mode::kCheck, TextEncoding::kUtf8, "9080\t玖仟捌佰元整", {"大小写不符：小写金额为 9080.00，大写金额为 9800.00。"}},
      {Mode::kCheck, TextEncoding::kUtf8, "abc\txyz", {"小写金额：'abc' 不是有效的金额数字。", "大写金额：'xyz' 不是规范的大写金额：第 1 个字符 'x' 不是大写金额用字。"}},
      // In code page 936 the same words in its bytes: 金额太大：最大为 ...。
      {Mode::kConvert, TextEncoding::kCp936, "1e13", {"\xBD\xF0\xB6\xEE\xCC\xAB\xB4\xF3\xA3\xBA\xD7\xEE\xB4\xF3\xCE\xAA 9999999999999.99\xA1\xA3"}},
      {Mode::kRead, TextEncoding::kCp936, "\xD2\xBB\xD4\xAA", {"'\xD2\xBB\xD4\xAA' \xB2\xBB\xCA\xC7\xB9\xE6\xB7\xB6\xB5\xC4\xB4\xF3\xD0\xB4\xBD\xF0\xB6\xEE\xA3\xBA\xB5\xDA 1 \xB8\xF6\xD7\xD6\xB7\xFB '\xD2\xBB' \xCA\xC7\xD0\xA1\xD0\xB4\xCA\xFD\xD7\xD6\xA3\xAC\xB2\xBB\xCA\xC7\xB4\xF3\xD0\xB4\xCA\xFD\xD7\xD6\xA3\xA8\xD3\xA6\xD0\xB4 \xD2\xBC\xA3\xA9\xA1\xA3"}},
  };
  for (const Unseen& u : table) {
    const std::vector<std::string> got = Messages(u.mode, u.encoding, u.line, zh);
    ASSERT_EQ(got.size(), u.messages.size()) << u.line;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], u.messages[i]) << u.line;
  }
}

TEST(Messages, AHugeTextIsQuotedByItsEnds) {
  MessageOptions bounded;
  bounded.quoteEnds = kQuoteEnds;
  // Ten million characters: the first and last hundred, and the length.
  std::string line(10'000'000, '7');
  line[0] = 'a', line[1] = 'b', line[2] = 'c';
  line[line.size() - 3] = 'x', line[line.size() - 2] = 'y', line[line.size() - 1] = 'z';
  const std::string head = "abc" + std::string(97, '7'), tail = std::string(97, '7') + "xyz";
  EXPECT_EQ(Messages(Mode::kConvert, TextEncoding::kUtf8, line, bounded),
            std::vector<std::string>{"'" + head + "…" + tail +
                                     "' (10,000,000 characters) is not a valid floating point value."});
  bounded.language = Language::kChinese;
  EXPECT_EQ(Messages(Mode::kConvert, TextEncoding::kUtf8, line, bounded),
            std::vector<std::string>{"'" + head + "…" + tail + "'（共 10,000,000 个字符） 不是有效的金额数字。"});
  bounded.language = Language::kEnglish;
  // Characters, not bytes: 201 Chinese characters, each an escaped control
  // character counting as one; 200 are quoted whole.
  std::string capitals;
  for (int i = 0; i < 201; ++i) capitals += i == 150 ? "\x01" : "壹";
  const std::vector<std::string> got = Messages(Mode::kRead, TextEncoding::kUtf8, capitals, bounded);
  ASSERT_EQ(got.size(), 1u);
  std::string expectedTail;
  for (int i = 101; i < 201; ++i) expectedTail += i == 150 ? "\\x01" : "壹";
  std::string expected = "'";
  expected.append(capitals, 0, 300);
  expected += "…";
  expected += expectedTail;
  expected += "' (201 characters)";
  EXPECT_EQ(got[0].substr(0, expected.size()), expected);
  capitals.resize(capitals.size() - 3);  // 200 characters: whole
  EXPECT_EQ(Messages(Mode::kRead, TextEncoding::kUtf8, capitals, bounded)[0].find("…"), std::string::npos);
  // Whole, when no bound is asked (capsum-cli streams a line whole).
  EXPECT_EQ(Messages(Mode::kConvert, TextEncoding::kUtf8, line)[0].size(), line.size() + 39);
}

TEST(Separator, OneRuleForEveryFront) {
  std::string refused, accepted;
  for (int c = 0; c < 256; ++c) (CanSeparate(static_cast<char>(c)) ? accepted : refused) += static_cast<char>(c);
  std::string expected;
  for (int c = 0x21; c < 0x7F; ++c) {
    if ((c < '0' || c > '9') && c != '+' && c != '-' && c != 'e' && c != 'E') expected += static_cast<char>(c);
  }
  EXPECT_EQ(accepted, expected);
  for (const char c : {'.', ',', '\'', '/', ':', '_', 'a', 'x', 'D'}) EXPECT_TRUE(CanSeparate(c)) << c;
  for (const char c : {'0', '9', ' ', '\t', '\n', '+', '-', 'e', 'E', '\x7F', '\x80', '\xA1', '\xFF', '\0'}) {
    EXPECT_FALSE(CanSeparate(c)) << static_cast<int>(static_cast<unsigned char>(c));
  }
}

TEST(EncodingHint, TheLineOfTheOtherEncodingIsTold) {
  struct Row {
    std::string_view line;
    TextEncoding given;
    bool other;
  };
  const Row table[] = {
      // 壹仟零壹元零伍分整 in code page 936, given as UTF-8: not UTF-8 (the 0xF5 of 伍...).
      {"\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xAA\xC1\xE3\xCE\xE9\xB7\xD6\xD5\xFB", TextEncoding::kUtf8, true},
      // 壹元 in code page 936: valid UTF-8 as Cyrillic and Armenian letters (ҼԪ).
      {"\xD2\xBC\xD4\xAA", TextEncoding::kUtf8, true},
      {"壹仟零壹元零伍分整", TextEncoding::kUtf8, false},
      {"abc", TextEncoding::kUtf8, false},
      {"\xFF\xFE", TextEncoding::kUtf8, false},            // no code page 936 either
      {"壹仟零壹元零伍分整", TextEncoding::kCp936, true},   // UTF-8 given as code page 936
      {"\xD2\xBC\xD4\xAA", TextEncoding::kCp936, false},
      {"abc", TextEncoding::kCp936, false},
      {"\xE5\xA3", TextEncoding::kCp936, false},           // no UTF-8
  };
  for (const Row& row : table) EXPECT_EQ(LooksLikeOtherEncoding(row.line, row.given), row.other) << row.line;
}

}  // namespace
}  // namespace capsum
