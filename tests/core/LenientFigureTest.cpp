// The lenient reading of figures: what it makes of the figures real columns
// hold, what it refuses as malformed, what it leaves to the grammar; the
// capitals and check under figures=lenient; and the messages that say what
// to do, with and without the option, in both languages and encodings.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/Capitals.h"
#include "core/Check.h"
#include "core/LenientFigure.h"
#include "core/Messages.h"
#include "core/Style.h"
#include "core/Vocabulary.h"

namespace capsum {
namespace {

// One row of a reading table: the text and the separator it is read with, the reading expected,
// the plain figure it must give, and the first lenient mark met. The plain figure is compared only
// for kRead rows, which is why every other row gives "" there. The mark is compared only when the
// reading is not kPlain, where kNone stands.
struct Case {
  std::string_view text;
  char separator;
  LenientReading reading;
  std::string_view plain;  // when kRead
  LenientMark first;
};

// Short names for the readings and marks, so that each table row stays on one line; kNone goes
// with the rows the lenient reading leaves to the grammar.
constexpr auto kPlain = LenientReading::kPlain;
constexpr auto kRead = LenientReading::kRead;
constexpr auto kBad = LenientReading::kBadGrouping;
constexpr auto kNotRead = LenientReading::kNotRead;
constexpr auto kNone = LenientMark::kNone;
constexpr auto kGrouping = LenientMark::kGrouping;
constexpr auto kCurrency = LenientMark::kCurrency;
constexpr auto kFullWidth = LenientMark::kFullWidth;
constexpr auto kYuan = LenientMark::kYuan;

// UTF-8.
const Case kUtf8Cases[] = {
    // Nothing lenient: the grammar's alone.
    {"1001.05", '.', kPlain, "", kNone},
    {"  -12.5e1 ", '.', kPlain, "", kNone},
    {"abc", '.', kPlain, "", kNone},
    {"1\t000", '.', kPlain, "", kNone},
    // Grouping by the separator's convention.
    {"1,000.00", '.', kRead, "1000.00", kGrouping},
    {"1,234,567.89", '.', kRead, "1234567.89", kGrouping},
    {"-12,345", '.', kRead, "-12345", kGrouping},
    {" 999,999.5 ", '.', kRead, "999999.5", kGrouping},
    {"1.000,00", ',', kRead, "1000,00", kGrouping},
    {"1 234 567,89", ',', kRead, "1234567,89", kGrouping},
    {" 1 234,5 ", ',', kRead, "1234,5", kGrouping},
    {"1.234", ',', kRead, "1234", kGrouping},
    // Malformed grouping.
    {"1,00.00", '.', kBad, "", kGrouping},
    {"1,0000", '.', kBad, "", kGrouping},
    {"1234,567", '.', kBad, "", kGrouping},
    {",100", '.', kBad, "", kGrouping},
    {"1,000,00", '.', kBad, "", kGrouping},
    {"1.000,00", '.', kBad, "", kGrouping},
    {"1,5", '.', kBad, "", kGrouping},
    {"1001,", '.', kPlain, "", kNone},
    {"1001.", ',', kPlain, "", kNone},
    {"1,000,", '.', kNotRead, "", kGrouping},
    {"1.5", ',', kBad, "", kGrouping},
    {"1.234 567,8", ',', kBad, "", kGrouping},
    {"1,000,000.000,1", '.', kBad, "", kGrouping},
    // Other separators read no grouping: the grammar refuses.
    {"1,000'5", '\'', kPlain, "", kNone},
    // A currency sign in front, before or after the sign, blanks after it.
    {"\xC2\xA5" "1001.05", '.', kRead, "1001.05", kCurrency},              // ¥
    {"\xEF\xBF\xA5" "1,001.05", '.', kRead, "1001.05", kCurrency},         // ￥
    {"RMB 1,001.05", '.', kRead, "1001.05", kCurrency},
    {"-\xC2\xA5" "5", '.', kRead, "-5", kCurrency},
    {"\xC2\xA5-5", '.', kRead, "-5", kCurrency},
    {"\xC2\xA5 -5", '.', kRead, "-5", kCurrency},
    {"-\xC2\xA5-5", '.', kNotRead, "", kCurrency},
    {"\xC2\xA5\xC2\xA5" "1", '.', kNotRead, "", kCurrency},
    {"1\xC2\xA5", '.', kNotRead, "", kCurrency},
    {"\xC2\xA5", '.', kNotRead, "", kCurrency},
    {"RMB", '.', kNotRead, "", kCurrency},
    {"rmb 1", '.', kPlain, "", kNone},
    // Full-width digits, point, comma, plus and minus.
    {"\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91\xEF\xBC\x8E\xEF\xBC\x90\xEF\xBC\x95", '.', kRead, "1001.05",
     kFullWidth},  // １００１．０５
    {"\xEF\xBC\x8D\xEF\xBC\x91\xEF\xBC\x8C\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x90", '.', kRead, "-1000",
     kFullWidth},  // －１，０００
    {"\xEF\xBC\x8B" "7", '.', kRead, "+7", kFullWidth},  // ＋7
    {"1\xEF\xBC\x8F" "2", '.', kPlain, "", kNone},       // ／ is none
    // A trailing 元.
    {"1001.05\xE5\x85\x83", '.', kRead, "1001.05", kYuan},
    {"1001.05 \xE5\x85\x83 ", '.', kRead, "1001.05", kYuan},
    {"\xEF\xBF\xA5" "1,001.05\xE5\x85\x83", '.', kRead, "1001.05", kCurrency},
    {"1\xE5\x85\x83" "2", '.', kNotRead, "", kYuan},
    {"\xE5\x85\x83", '.', kNotRead, "", kYuan},
    // Other characters: the grammar's to refuse.
    {"\xC2\xA5" "1\xE4\xB8\x87", '.', kPlain, "", kNone},  // ¥1万
    {"$1,000", '.', kPlain, "", kNone},
};

// Every UTF-8 row is read into a LenientFigure declared inside the loop, so no earlier row's
// reading, length or mark can leak into the next row's expectations.
TEST(LenientFigure, ReadsTheFiguresColumnsHold) {
  for (const Case& c : kUtf8Cases) {
    LenientFigure figure;
    ReadLenientFigure(c.text, c.separator, TextEncoding::kUtf8, figure);
    EXPECT_EQ(figure.reading, c.reading) << c.text;
    // Only a kRead row has a plain figure to compare, and only a non-plain row names a first mark;
    // kPlain rows carry kNone, so their mark is not checked.
    if (c.reading == kRead) {
      EXPECT_EQ(figure.Plain(), c.plain) << c.text;
    }
    if (c.reading != kPlain) {
      EXPECT_EQ(figure.first, c.first) << c.text;
    }
  }
}

// Code page 936: ￥ A3A4, 元 D4AA, full-width forms A3AB..A3B9; no ¥.
TEST(LenientFigure, ReadsCodePage936) {
  // The same checks in code page 936. The full-width comma here is read as grouping, yet the first
  // mark reported is kFullWidth. That holds both when the grouping reads ("1,000" gives 1000) and
  // when it is malformed ("1,00" gives kBadGrouping).
  const Case table[] = {
      {"\xA3\xA4" "1,001.05", '.', kRead, "1001.05", kCurrency},
      {"\xA3\xB1\xA3\xB0\xA3\xB0\xA3\xB1\xA3\xAE\xA3\xB0\xA3\xB5", '.', kRead, "1001.05", kFullWidth},
      {"\xA3\xAD\xA3\xB5", '.', kRead, "-5", kFullWidth},
      {"1001.05\xD4\xAA", '.', kRead, "1001.05", kYuan},
      {"1\xA3\xAC" "000", '.', kRead, "1000", kFullWidth},
      {"1\xA3\xAC" "00", '.', kBad, "", kFullWidth},
      {"\xC2\xA5" "1", '.', kPlain, "", kNone},  // UTF-8's ¥ is no code page 936 text of the reading
  };
  for (const Case& c : table) {
    LenientFigure figure;
    ReadLenientFigure(c.text, c.separator, TextEncoding::kCp936, figure);
    EXPECT_EQ(figure.reading, c.reading) << c.text;
    if (c.reading == kRead) {
      EXPECT_EQ(figure.Plain(), c.plain) << c.text;
    }
    if (c.reading != kPlain) {
      EXPECT_EQ(figure.first, c.first) << c.text;
    }
  }
}

// A currency sign in front, then kLenientFigureCapacity zeros and a 1, leaves capacity+1 bytes of
// plain figure once the sign is dropped. That is one byte too many for the buffer, so the reading
// refuses it with kNotRead rather than cutting it short.
TEST(LenientFigure, AFigureTooLongForItsBufferIsNotRead) {
  const std::string zeros = "\xC2\xA5" + std::string(kLenientFigureCapacity, '0') + "1";
  LenientFigure figure;
  ReadLenientFigure(zeros, '.', TextEncoding::kUtf8, figure);
  EXPECT_EQ(figure.reading, kNotRead);
  // One zero fewer fills the buffer exactly: capacity bytes, reported as the length. The same
  // figure object is read into again, so the reading must reset reading and length after the
  // earlier kNotRead for these checks to pass.
  const std::string fits = "\xC2\xA5" + std::string(kLenientFigureCapacity - 1, '0') + "1";
  ReadLenientFigure(fits, '.', TextEncoding::kUtf8, figure);
  EXPECT_EQ(figure.reading, kRead);
  EXPECT_EQ(figure.length, kLenientFigureCapacity);
}

// Takes a copy of the given style and sets figures to lenient through the style vocabulary, as a
// user would. A refused word fails the test but does not stop it. With no argument, the result is
// the default style plus the option.
WritingStyle Lenient(WritingStyle style = {}) {
  EXPECT_EQ(SetStyleWord(style, "figures", "lenient", TextEncoding::kUtf8).fault, StyleFault::kNone);
  return style;
}

// Converts UTF-8 text into a buffer sized for styled capitals. Any fault yields an empty string,
// so callers must compare the fault as well as the text, since an empty result alone does not tell
// them apart.
std::string Convert(std::string_view text, char separator, const WritingStyle& style, Fault& fault) {
  char out[kStyledCapitalsBufferSize];
  std::size_t n = 0;
  fault = TryConvertText(text, separator, style, TextEncoding::kUtf8, out, n);
  return fault == Fault::kNone ? std::string(out, n) : std::string();
}

// Under figures=lenient a lenient figure converts exactly as its plain
// figure does, in every style; without it, it is no number.
TEST(LenientFigure, ConvertsAsThePlainFigure) {
  // Each row runs under two bases, the default style and one whose closing is kRules. This shows
  // that the lenient figure matches its plain figure in a non-default style too, not only in the
  // default one.
  WritingStyle rules;
  rules.closing = Closing::kRules;
  for (const WritingStyle& base : {WritingStyle{}, rules}) {
    for (const Case& c : kUtf8Cases) {
      Fault strictFault, lenientFault, plainFault;
      // Each row is converted twice: once under figures=lenient and once strict. A kRead row must
      // convert exactly as its plain figure does, in both capitals and fault. The strict
      // conversion of that same text must be refused as not a number.
      const std::string lenient = Convert(c.text, c.separator, Lenient(base), lenientFault);
      Convert(c.text, c.separator, base, strictFault);
      if (c.reading == kRead) {
        const std::string plain = Convert(c.plain, c.separator, base, plainFault);
        EXPECT_EQ(lenientFault, plainFault) << c.text;
        EXPECT_EQ(lenient, plain) << c.text;
        EXPECT_EQ(strictFault, Fault::kNotANumber) << c.text;
      } else {
        EXPECT_EQ(lenientFault, strictFault) << c.text;
      }
    }
  }
  Fault fault;
  EXPECT_EQ(Convert("\xEF\xBF\xA5" "1,001.05", '.', Lenient(), fault),
            "\xE5\xA3\xB9\xE4\xBB\x9F\xE9\x9B\xB6\xE5\xA3\xB9\xE5\x85\x83\xE9\x9B\xB6\xE4\xBC\x8D\xE5\x88\x86"
            "\xE6\x95\xB4");  // 壹仟零壹元零伍分整
  // The plain figure 99999999999999 has 14 digits, beyond the largest amount. The fault is
  // kTooLarge, not kNotANumber, so the lenient reading passes the figure on and the range check
  // decides.
  Convert("\xC2\xA5" "99,999,999,999,999", '.', Lenient(), fault);
  EXPECT_EQ(fault, Fault::kTooLarge);
}

TEST(LenientFigure, ChecksThePlainFigure) {
  const std::string_view capitals = "\xE5\xA3\xB9\xE4\xBB\x9F\xE5\x85\x83\xE6\x95\xB4";  // 壹仟元整
  const CheckResult lenient = CheckPair("1,000.00", '.', capitals, TextEncoding::kUtf8, Lenient());
  EXPECT_EQ(lenient.verdict, Verdict::kOk);
  const CheckResult strict = CheckPair("1,000.00", '.', capitals, TextEncoding::kUtf8, WritingStyle{});
  EXPECT_EQ(strict.verdict, Verdict::kError);
  EXPECT_EQ(strict.figureFault, Fault::kNotANumber);
}

// Collects the pieces WriteFaultMessage hands to the callback into one string. lenientOption is
// set only when a name is given; otherwise MessageOptions' own default stands, which the rows
// below show as figures=lenient.
std::string Message(std::string_view text, char separator, Figures figures, Language language = Language::kEnglish,
                    TextEncoding encoding = TextEncoding::kUtf8, std::string_view option = {}) {
  MessageOptions options;
  options.separator = separator;
  options.figures = figures;
  options.language = language;
  if (!option.empty()) options.lenientOption = option;
  std::string message;
  WriteFaultMessage(Fault::kNotANumber, text, encoding, [&](std::string_view piece) { message += piece; }, options);
  return message;
}

// Strict advice for a text the lenient reading takes names the plain figure and the option.
// Malformed grouping gets an example in the separator's convention, whether or not the option is
// on. A text the reading does not take gets the bare message.
TEST(LenientFigure, MessagesSayWhatToDo) {
  struct Said {
    std::string_view text;
    char separator;
    Figures figures;
    std::string_view message;
  };
  constexpr auto kStrict = Figures::kStrict;
  constexpr auto kLenient = Figures::kLenient;
  // The two malformed rows under kLenient show that the example follows the separator, not the
  // text. With '.' it reads 1,234,567.89, and with ',' it reads 1.234.567,89.
  const Said table[] = {
      {"1,000.00", '.', kStrict,
       "'1,000.00' is not a valid floating point value: digit grouping is not read: write 1000.00 or use "
       "figures=lenient."},
      {"\xC2\xA5" "1001.05", '.', kStrict,
       "'\xC2\xA5" "1001.05' is not a valid floating point value: leave out the \xC2\xA5 (write 1001.05) or use "
       "figures=lenient."},
      {"RMB 1,001.05", '.', kStrict,
       "'RMB 1,001.05' is not a valid floating point value: leave out the RMB (write 1001.05) or use "
       "figures=lenient."},
      {"1001.05\xE5\x85\x83", '.', kStrict,
       "'1001.05\xE5\x85\x83' is not a valid floating point value: leave out the \xE5\x85\x83 (write 1001.05) or use "
       "figures=lenient."},
      {"\xEF\xBC\x91\xEF\xBC\x8E\xEF\xBC\x95", '.', kStrict,
       "'\xEF\xBC\x91\xEF\xBC\x8E\xEF\xBC\x95' is not a valid floating point value: full-width characters are not "
       "read: write 1.5 or use figures=lenient."},
      {"1.000,00", ',', kStrict,
       "'1.000,00' is not a valid floating point value: digit grouping is not read: write 1000,00 or use "
       "figures=lenient."},
      // Malformed grouping, with the option or without.
      {"1,00.00", '.', kStrict,
       "'1,00.00' is not a valid floating point value: its digit grouping is malformed: groups of three "
       "digits stand before the separator, as in 1,234,567.89."},
      {"1.000,00", '.', kLenient,
       "'1.000,00' is not a valid floating point value: its digit grouping is malformed: groups of three "
       "digits stand before the separator, as in 1,234,567.89."},
      {"1.5", ',', kLenient,
       "'1.5' is not a valid floating point value: its digit grouping is malformed: groups of three digits "
       "stand before the separator, as in 1.234.567,89."},
      // Nothing the lenient reading takes: the usual message.
      {"abc", '.', kStrict, "'abc' is not a valid floating point value."},
      {"\xC2\xA5\xC2\xA5" "1", '.', kLenient, "'\xC2\xA5\xC2\xA5" "1' is not a valid floating point value."},
      {"1,000'5", '\'', kStrict, "'1,000'5' is not a valid floating point value."},
  };
  // The last check passes "--lenient" as the option's name, and the advice then names that option
  // in place of figures=lenient.
  for (const Said& s : table) EXPECT_EQ(Message(s.text, s.separator, s.figures), s.message) << s.text;
  EXPECT_EQ(Message("1,000", '.', Figures::kStrict, Language::kEnglish, TextEncoding::kUtf8, "--lenient"),
            "'1,000' is not a valid floating point value: digit grouping is not read: write 1000 or use --lenient.");
}

// The same advice in Chinese. The UTF-8 case names the given option. In the code page 936 case,
// both the quoted text and the message's own words come out in that encoding, and the default
// option name is used.
TEST(LenientFigure, MessagesInChineseAndCodePage936) {
  EXPECT_EQ(Message("1,000", '.', Figures::kStrict, Language::kChinese, TextEncoding::kUtf8, "--lenient"),
            "'1,000' \xE4\xB8\x8D\xE6\x98\xAF\xE6\x9C\x89\xE6\x95\x88\xE7\x9A\x84\xE9\x87\x91\xE9\xA2\x9D\xE6\x95\xB0"
            "\xE5\xAD\x97\xEF\xBC\x9A\xE4\xB8\x8D\xE8\xAF\xBB\xE6\x95\xB0\xE5\xAD\x97\xE5\x88\x86\xE7\xBB\x84\xEF\xBC"
            "\x9A\xE8\xAF\xB7\xE5\x86\x99 1000\xEF\xBC\x8C\xE6\x88\x96\xE4\xBD\xBF\xE7\x94\xA8 --lenient\xE3\x80\x82");
  // '￥5' 不是有效的金额数字：请去掉 ￥（写作 5），或使用 figures=lenient。 in code page 936.
  EXPECT_EQ(Message("\xA3\xA4" "5", '.', Figures::kStrict, Language::kChinese, TextEncoding::kCp936),
            "'\xA3\xA4" "5' \xB2\xBB\xCA\xC7\xD3\xD0\xD0\xA7\xB5\xC4\xBD\xF0\xB6\xEE\xCA\xFD\xD7\xD6\xA3\xBA\xC7\xEB"
            "\xC8\xA5\xB5\xF4 \xA3\xA4\xA3\xA8\xD0\xB4\xD7\xF7 5\xA3\xA9\xA3\xAC\xBB\xF2\xCA\xB9\xD3\xC3 "
            "figures=lenient\xA1\xA3");
}

// "figures=lenient" is accepted in either encoding and makes the style non-default. An empty value
// returns figures to strict, and the style counts as default again, which is what lets Compare's
// unstyled window check apply. A word the vocabulary lacks is refused with kUnknownWord.
TEST(LenientFigure, TheVocabularySetsIt) {
  WritingStyle style;
  EXPECT_EQ(SetStyleSetting(style, "figures=lenient", TextEncoding::kCp936).fault, StyleFault::kNone);
  EXPECT_EQ(style.figures, Figures::kLenient);
  EXPECT_FALSE(style.IsDefault());
  EXPECT_EQ(SetStyleWord(style, "figures", "", TextEncoding::kUtf8).fault, StyleFault::kNone);
  EXPECT_EQ(style.figures, Figures::kStrict);
  EXPECT_TRUE(style.IsDefault());
  EXPECT_EQ(SetStyleWord(style, "figures", "loose", TextEncoding::kUtf8).fault, StyleFault::kUnknownWord);
}

}  // namespace
}  // namespace capsum
