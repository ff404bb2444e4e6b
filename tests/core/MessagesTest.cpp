// The one writer of fault messages against the bytes capsum-cli wrote when
// it still made its messages itself: the table below holds failing lines in
// the three modes and both encodings with capsum-cli 1.0.0's standard error
// for each (its "capsum-cli: line N: " taken off), recorded by running that
// capsum-cli on each line. The core's writer must give the very bytes, and
// hand a long text on without holding it.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Capitals.h"
#include "core/Check.h"
#include "core/Errors.h"
#include "core/Messages.h"
#include "core/Reader.h"
#include "core/Style.h"

namespace capsum {
namespace {

enum class Mode { kConvert, kRead, kCheck };

struct Recorded {
  Mode mode;
  TextEncoding encoding;
  std::string_view line;
  std::vector<std::string_view> messages;  // one per report line, in order
};

const std::vector<Recorded>& RecordedMessages() {
  static const std::vector<Recorded> table = {
    {Mode::kConvert, TextEncoding::kUtf8, "abc", {"'abc' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "1.2.3", {"'1.2.3' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "1e13", {"Amount too large: the largest is 9999999999999.99."}},
    {Mode::kConvert, TextEncoding::kUtf8, "1e500", {"Floating point overflow."}},
    {Mode::kConvert, TextEncoding::kUtf8, "1e4999", {"'1e4999' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "  ", {"'  ' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "\xB0\xA1 5\x09", {"'\\xB0\\xA1 5\\x09' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "\x1B[31m\x7F\\x41", {"'\\x1B[31m\\x7F\\x41' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "1\x0D" "2", {"'1\\x0D2' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "-", {"'-' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "壹元", {"'壹元' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "x!", {"'x!' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "1,5", {"'1,5' is not a valid floating point value: its digit grouping is malformed: groups of three digits stand before the separator, as in 1,234,567.89."}},
    {Mode::kConvert, TextEncoding::kUtf8, "0x10", {"'0x10' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, ".", {}},
    {Mode::kConvert, TextEncoding::kUtf8, "+", {"'+' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kUtf8, "1e", {}},
    {Mode::kConvert, TextEncoding::kUtf8, "9999999999999.995e1", {"Amount too large: the largest is 9999999999999.99."}},
    {Mode::kConvert, TextEncoding::kUtf8, "-1e13", {"Amount too large: the largest is 9999999999999.99."}},
    {Mode::kConvert, TextEncoding::kCp936, "\xD2\xBC\xD4\xAA", {"'\xD2\xBC\xD4\xAA' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kCp936, "\xFF\xFE", {"'\\xFF\\xFE' is not a valid floating point value."}},
    {Mode::kConvert, TextEncoding::kCp936, "\x81", {"'\\x81' is not a valid floating point value."}},
    {Mode::kRead, TextEncoding::kUtf8, "壹仟壹元整", {"'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."}},
    {Mode::kRead, TextEncoding::kUtf8, "壹\x01元", {"'壹\\x01元' is not well-formed capitals: a character that capitals do not hold: '\\x01' at character 2."}},
    {Mode::kRead, TextEncoding::kUtf8, "拾万万元", {"'拾万万元' is not well-formed capitals: a place out of order or repeated: '万' at character 3."}},
    {Mode::kRead, TextEncoding::kUtf8, "人民币", {"'人民币' is not well-formed capitals: it says no amount."}},
    {Mode::kRead, TextEncoding::kUtf8, "玖拾玖万亿元整", {"Amount too large: the largest is 9999999999999.99."}},
    {Mode::kRead, TextEncoding::kUtf8, "一元", {"'一元' is not well-formed capitals: an ordinary numeral, not a financial capital (write 壹): '一' at character 1."}},
    {Mode::kRead, TextEncoding::kUtf8, "民币壹元", {"'民币壹元' is not well-formed capitals: an incomplete 人民币: '民' at character 1."}},
    {Mode::kRead, TextEncoding::kUtf8, "abc", {"'abc' is not well-formed capitals: a character that capitals do not hold: 'a' at character 1."}},
    {Mode::kRead, TextEncoding::kUtf8, "壹元\x09整", {"'壹元\\x09整' is not well-formed capitals: a character that capitals do not hold: '\\x09' at character 3."}},
    {Mode::kRead, TextEncoding::kUtf8, "兆元", {"'兆元' is not well-formed capitals: an ordinary numeral, not a financial capital (write 万亿): '兆' at character 1."}},
    {Mode::kRead, TextEncoding::kUtf8, "壹元整整", {"'壹元整整' is not well-formed capitals: 整 or 正 stands only at the end: '整' at character 3."}},
    {Mode::kRead, TextEncoding::kUtf8, "负负壹元", {"'负负壹元' is not well-formed capitals: 负 stands only at the start, after 人民币 if any: '负' at character 2."}},
    {Mode::kRead, TextEncoding::kUtf8, "壹元零", {"'壹元零' is not well-formed capitals: the text ends in 零: '零' at character 3."}},
    {Mode::kRead, TextEncoding::kUtf8, "  ", {"'  ' is not well-formed capitals: it says no amount."}},
    {Mode::kRead, TextEncoding::kUtf8, "\xFF\xFE\xE5", {"'\\xFF\\xFE\\xE5' is not well-formed capitals: text that is not UTF-8: '\\xFF' at character 1."}},
    {Mode::kRead, TextEncoding::kUtf8, "壹元\x1B", {"'壹元\\x1B' is not well-formed capitals: a character that capitals do not hold: '\\x1B' at character 3."}},
    {Mode::kRead, TextEncoding::kCp936, "\xD2\xBC\xC7\xAA\xD2\xBC\xD4\xAA\xD5\xFB", {"'\xD2\xBC\xC7\xAA\xD2\xBC\xD4\xAA\xD5\xFB' is not well-formed capitals: a \xC1\xE3 is needed before '\xD2\xBC' at character 3."}},
    {Mode::kRead, TextEncoding::kCp936, "\xFF\xFE", {"'\\xFF\\xFE' is not well-formed capitals: text that is not code page 936: '\\xFF' at character 1."}},
    {Mode::kRead, TextEncoding::kCp936, "\xD2\xBC\x81", {"'\xD2\xBC\\x81' is not well-formed capitals: text that is not code page 936: '\\x81' at character 2."}},
    {Mode::kRead, TextEncoding::kCp936, "\xD2\xBB\xD4\xAA", {"'\xD2\xBB\xD4\xAA' is not well-formed capitals: an ordinary numeral, not a financial capital (write \xD2\xBC): '\xD2\xBB' at character 1."}},
    {Mode::kRead, TextEncoding::kCp936, "\xD5\xD7\xD4\xAA", {"'\xD5\xD7\xD4\xAA' is not well-formed capitals: an ordinary numeral, not a financial capital (write \xCD\xF2\xD2\xDA): '\xD5\xD7' at character 1."}},
    {Mode::kRead, TextEncoding::kCp936, "\xCA\xB0\xCD\xF2\xCD\xF2\xD4\xAA", {"'\xCA\xB0\xCD\xF2\xCD\xF2\xD4\xAA' is not well-formed capitals: a place out of order or repeated: '\xCD\xF2' at character 3."}},
    {Mode::kRead, TextEncoding::kCp936, "\xC8\xCB\xC3\xF1\xB1\xD2", {"'\xC8\xCB\xC3\xF1\xB1\xD2' is not well-formed capitals: it says no amount."}},
    {Mode::kCheck, TextEncoding::kUtf8, "9080\x09玖仟捌佰元整", {"mismatch: the figure says 9080.00, the capitals say 9800.00."}},
    {Mode::kCheck, TextEncoding::kUtf8, "1100\x09壹仟壹元整", {"'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."}},
    {Mode::kCheck, TextEncoding::kUtf8, "abc\x09壹元整", {"'abc' is not a valid floating point value."}},
    {Mode::kCheck, TextEncoding::kUtf8, "abc\x09xyz", {"'abc' is not a valid floating point value.", "'xyz' is not well-formed capitals: a character that capitals do not hold: 'x' at character 1."}},
    {Mode::kCheck, TextEncoding::kUtf8, "1e13\x09", {"Amount too large: the largest is 9999999999999.99.", "'' is not well-formed capitals: it says no amount."}},
    {Mode::kCheck, TextEncoding::kUtf8, "\x09壹元整", {"'' is not a valid floating point value."}},
    {Mode::kCheck, TextEncoding::kUtf8, "-0.5\x09伍角整", {"mismatch: the figure says -0.50, the capitals say 0.50."}},
    {Mode::kCheck, TextEncoding::kUtf8, "1e500\x09负", {"Floating point overflow.", "'负' is not well-formed capitals: it says no amount."}},
    {Mode::kCheck, TextEncoding::kUtf8, "0.004\x09壹分整", {"mismatch: the figure says 0.00, the capitals say 0.01."}},
    {Mode::kCheck, TextEncoding::kUtf8, "1\x09壹元\x7F整", {"'壹元\\x7F整' is not well-formed capitals: a character that capitals do not hold: '\\x7F' at character 3."}},
    {Mode::kCheck, TextEncoding::kUtf8, "1\x09壹元整\x09", {"'壹元整\\x09' is not well-formed capitals: a character that capitals do not hold: '\\x09' at character 4."}},
    {Mode::kCheck, TextEncoding::kUtf8, "x\x01\x09\x02", {"'x\\x01' is not a valid floating point value.", "'\\x02' is not well-formed capitals: a character that capitals do not hold: '\\x02' at character 1."}},
    {Mode::kCheck, TextEncoding::kCp936, "9080\x09\xBE\xC1\xC7\xAA\xB0\xC6\xB0\xDB\xD4\xAA\xD5\xFB", {"mismatch: the figure says 9080.00, the capitals say 9800.00."}},
    {Mode::kCheck, TextEncoding::kCp936, "1100\x09\xD2\xBC\xC7\xAA\xD2\xBC\xD4\xAA\xD5\xFB", {"'\xD2\xBC\xC7\xAA\xD2\xBC\xD4\xAA\xD5\xFB' is not well-formed capitals: a \xC1\xE3 is needed before '\xD2\xBC' at character 3."}},
    {Mode::kCheck, TextEncoding::kCp936, "abc\x09\xFF", {"'abc' is not a valid floating point value.", "'\\xFF' is not well-formed capitals: text that is not code page 936: '\\xFF' at character 1."}},
  };
  return table;
}

// A sink that gathers a message's pieces into one string.
struct Gather {
  std::string text;
  void operator()(std::string_view piece) { text += piece; }
};

// The messages the core's writer gives for one line, as capsum-cli reports
// them: one for a converting fault, one for a reading fault; with --check
// the figure's fault, then the capitals' fault, then a mismatch.
std::vector<std::string> CoreMessages(const Recorded& r) {
  std::vector<std::string> messages;
  const auto add = [&](auto write) {
    Gather g;
    write(g);
    if (!g.text.empty()) messages.push_back(g.text);
  };
  switch (r.mode) {
    case Mode::kConvert: {
      char out[kStyledCapitalsBufferSize];
      std::size_t length = 0;
      const Fault fault = TryConvertText(r.line, '.', kDefaultStyle, r.encoding, out, length);
      add([&](Gather& g) { WriteFaultMessage(fault, r.line, r.encoding, g); });
      break;
    }
    case Mode::kRead: {
      const ReadResult read = TryReadCapitals(r.line, r.encoding);
      add([&](Gather& g) { WriteCapitalsMessage(r.line, r.encoding, read, g); });
      break;
    }
    case Mode::kCheck: {
      const std::size_t tab = r.line.find('\t');
      const std::string_view figure = r.line.substr(0, tab), capitals = r.line.substr(tab + 1);
      const CheckResult result = CheckPair(figure, '.', capitals, r.encoding, kDefaultStyle);
      add([&](Gather& g) { WriteFaultMessage(result.figureFault, figure, r.encoding, g); });
      add([&](Gather& g) { WriteCapitalsMessage(capitals, r.encoding, result.capitals, g); });
      if (result.verdict == Verdict::kMismatch) {
        add([&](Gather& g) { WriteMismatchMessage(result.figure.Signed(), result.capitals.cents, g); });
      }
      // The C face's one message is the first of them.
      Gather first;
      WriteCheckMessage(result, figure, capitals, r.encoding, first);
      EXPECT_EQ(first.text, messages.empty() ? std::string() : messages.front()) << r.line;
      break;
    }
  }
  return messages;
}

TEST(Messages, TheVeryBytesCapsumCliWrote) {
  for (const Recorded& r : RecordedMessages()) {
    const std::vector<std::string> got = CoreMessages(r);
    ASSERT_EQ(got.size(), r.messages.size()) << r.line;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], r.messages[i]) << r.line;
  }
}

TEST(Messages, ABufferTooShortGetsAPrefixAndTheSizeNeeded) {
  for (const Recorded& r : RecordedMessages()) {
    if (r.messages.empty()) continue;
    const std::string_view whole = r.messages.front();
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, whole.size() / 2, whole.size() - 1,
                                       whole.size(), whole.size() + 7}) {
      std::string out(capacity + 4, '#');
      MessageBuffer buffer(out.data(), capacity);
      if (r.mode == Mode::kRead) {
        WriteCapitalsMessage(r.line, r.encoding, TryReadCapitals(r.line, r.encoding), buffer);
      } else if (r.mode == Mode::kConvert) {
        char capitals[kStyledCapitalsBufferSize];
        std::size_t length = 0;
        WriteFaultMessage(TryConvertText(r.line, '.', kDefaultStyle, r.encoding, capitals, length), r.line, r.encoding,
                          buffer);
      } else {
        const std::size_t tab = r.line.find('\t');
        const CheckResult result =
            CheckPair(r.line.substr(0, tab), '.', r.line.substr(tab + 1), r.encoding, kDefaultStyle);
        WriteCheckMessage(result, r.line.substr(0, tab), r.line.substr(tab + 1), r.encoding, buffer);
      }
      EXPECT_EQ(buffer.Needed(), whole.size()) << r.line;
      EXPECT_EQ(buffer.Fits(), capacity >= whole.size()) << r.line;
      const std::size_t kept = capacity < whole.size() ? capacity : whole.size();
      EXPECT_EQ(std::string_view(out).substr(0, kept), whole.substr(0, kept)) << r.line;
      // Nothing beyond the capacity, nor beyond the message.
      EXPECT_EQ(out.substr(kept), std::string(out.size() - kept, '#')) << r.line << " " << capacity;
    }
  }
}

TEST(Messages, ALongTextIsHandedOnNotHeld) {
  // A failing line of 16 MB: its message comes in pieces, the echoed text
  // in place (its pieces point into the line itself), and nothing is built.
  for (const Mode mode : {Mode::kConvert, Mode::kRead}) {
    std::string line(std::size_t{16} << 20, '7');
    line[line.size() / 2] = '\x01';  // escaped: the text comes in two runs around it
    std::size_t total = 0, inPlace = 0;
    bool fullStop = false;
    const auto sink = [&](std::string_view piece) {
      total += piece.size();
      if (piece.data() >= line.data() && piece.data() < line.data() + line.size()) inPlace += piece.size();
      fullStop = piece.ends_with(".");
    };
    if (mode == Mode::kConvert) {
      WriteFaultMessage(Fault::kNotANumber, line, sink);
    } else {
      WriteCapitalsMessage(line, TextEncoding::kUtf8, TryReadCapitals(line, TextEncoding::kUtf8), sink);
    }
    // The echoed text but the one control byte passes in place (the reader's
    // message also echoes the offending character, in place).
    EXPECT_GE(inPlace, line.size() - 1);
    EXPECT_GT(total, line.size() + 3);
    EXPECT_TRUE(fullStop);
  }
}

TEST(Messages, TheFullStopIsTheErrorBoxsRule) {
  // Every message of the core ends in a word, a digit or a quote mark and
  // takes the full stop; the mismatch's figures too.
  Gather g;
  WriteMismatchMessage(-100105, 0, g);
  EXPECT_EQ(g.text, "mismatch: the figure says -1001.05, the capitals say 0.00.");
  Gather none;
  WriteFaultMessage(Fault::kNone, "x", none);
  WriteCapitalsMessage("壹元整", TextEncoding::kUtf8, TryReadCapitals("壹元整", TextEncoding::kUtf8), none);
  EXPECT_EQ(none.text, "");
}

TEST(Messages, ALoneSurrogateIsShownAsOneCharacter) {
  // A host whose strings are UTF-16 (Python's surrogatepass, the web module)
  // hands a lone surrogate over as its three bytes, ED A0..BF xx: shown as
  // \u{D800}..\u{DFFF}, one character, in every echo. Other bytes that are
  // no UTF-8 (ED 9F is a plain character, an ED cut short is not a
  // surrogate) stay \xHH. [mode, text, message]
  const struct {
    Mode mode;
    std::string_view text, message;
  } cases[] = {
      {Mode::kConvert, "\xED\xA0\x80", "'\\u{D800}' is not a valid floating point value."},
      {Mode::kConvert, "1\xED\xBF\xBF" "2", "'1\\u{DFFF}2' is not a valid floating point value."},
      {Mode::kConvert, "\xED\xB0\x80\xED\xA0\xBD", "'\\u{DC00}\\u{D83D}' is not a valid floating point value."},
      {Mode::kConvert, "1\xED\x9F\xBF", "'1\xED\x9F\xBF' is not a valid floating point value."},
      {Mode::kConvert, "1\xED\xA0", "'1\\xED\\xA0' is not a valid floating point value."},
      {Mode::kConvert, "1\xED\xA0" "1", "'1\\xED\\xA01' is not a valid floating point value."},
      {Mode::kRead, "壹元\xED\xA0\x80整",
       "'壹元\\u{D800}整' is not well-formed capitals: text that is not UTF-8: '\\u{D800}' at character 3."},
      {Mode::kRead, "\xED\xB2\x81壹元整",
       "'\\u{DC81}壹元整' is not well-formed capitals: text that is not UTF-8: '\\u{DC81}' at character 1."},
      {Mode::kCheck, "1\xED\xA0\x80",
       "'1\\u{D800}' is not a valid floating point value."},
  };
  for (const auto& c : cases) {
    Gather g;
    if (c.mode == Mode::kConvert) {
      char out[kStyledCapitalsBufferSize];
      std::size_t length = 0;
      WriteFaultMessage(TryConvertText(c.text, '.', kDefaultStyle, TextEncoding::kUtf8, out, length), c.text,
                        TextEncoding::kUtf8, g);
    } else if (c.mode == Mode::kRead) {
      WriteCapitalsMessage(c.text, TextEncoding::kUtf8, TryReadCapitals(c.text, TextEncoding::kUtf8), g);
    } else {
      const CheckResult result = CheckPair(c.text, '.', "壹元整", TextEncoding::kUtf8, kDefaultStyle);
      WriteCheckMessage(result, c.text, "壹元整", TextEncoding::kUtf8, g);
    }
    EXPECT_EQ(g.text, c.message) << c.text;
  }
  // Code page 936 has no surrogates: there the same bytes are two characters (ED A0, and 80 the euro sign).
  Gather cp936;
  WriteFaultMessage(Fault::kNotANumber, "\xED\xA0\x80", TextEncoding::kCp936, cp936);
  EXPECT_EQ(cp936.text, "'\xED\xA0\x80' is not a valid floating point value.");
  // A text quoted by its ends counts a surrogate as one character.
  std::string huge;
  for (int i = 0; i < 300; ++i) huge += "\xED\xA0\x80";
  MessageOptions ends;
  ends.quoteEnds = kQuoteEnds;
  Gather quoted;
  WriteFaultMessage(Fault::kNotANumber, huge, TextEncoding::kUtf8, quoted, ends);
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "\\u{D800}";
  EXPECT_EQ(quoted.text, "'" + hundred + "\xE2\x80\xA6" + hundred + "' (300 characters) is not a valid floating point value.");
}

TEST(Messages, ACellOfATableShowsItsControlBytes) {
  // Every byte below 0x20 and 0x7F as \xHH, whatever stands around it (the
  // search goes eight bytes at a time: control bytes at each place of a word
  // and in a tail); the rest, invisible characters and bytes that are no
  // UTF-8 included, as it is: a cell is the input's own text.
  const struct {
    std::string_view cell, shown;
  } cases[] = {
      {"", ""},
      {"1001.05", "1001.05"},
      {"1\t2\x01", "1\\x092\\x01"},
      {"\r", "\\x0D"},
      {std::string_view("a\0b", 3), "a\\x00b"},
      {"\x7F\x1F \x20~", "\\x7F\\x1F  ~"},
      {"12345678\n", "12345678\\x0A"},
      {"1234567\x1B[2J", "1234567\\x1B[2J"},
      {"壹仟\t零壹元\xE2\x80\x8B\xFF", "壹仟\\x09零壹元\xE2\x80\x8B\xFF"},
  };
  for (const auto& c : cases) {
    Gather g;
    WriteEscapedCell(c.cell, g);
    EXPECT_EQ(g.text, c.shown) << c.cell;
  }
  // A control byte at every place of a long cell.
  for (std::size_t at = 0; at < 40; ++at) {
    std::string cell(40, '5');
    cell[at] = '\x7F';
    Gather g;
    WriteEscapedCell(cell, g);
    EXPECT_EQ(g.text, std::string(at, '5') + "\\x7F" + std::string(39 - at, '5')) << at;
  }
}

}  // namespace
}  // namespace capsum
