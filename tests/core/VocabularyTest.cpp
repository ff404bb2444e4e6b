// The vocabulary of writing styles: every name and word in both encodings
// sets its choice and nothing else, an empty word the default, and what it
// refuses leaves the style as it was, with its message.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Messages.h"
#include "core/Style.h"
#include "core/Vocabulary.h"
#include "tests/SystemText.h"

namespace capsum {
namespace {

// Turns a UTF-8 word into code page 936 through the system's converter. If the system cannot
// convert it, the test records a failure but goes on, using an empty string in place of the word.
std::string Cp936(std::string_view utf8) {
  const std::optional<std::string> converted =
      reference::SystemConvert(utf8, reference::SystemEncoding::kUtf8, reference::SystemEncoding::kCp936);
  if (!converted) ADD_FAILURE() << "the system cannot convert '" << utf8 << "' to code page 936";
  return converted.value_or("");
}

// A style far from the default in every choice, so that a word that sets
// more than its own choice shows.
WritingStyle AllOther() {
  // Starts from a default-constructed WritingStyle and sets five choices. For each one it takes
  // the second word of that choice's pair in kWords (圆, rules, 人民币, digits, write).
  WritingStyle style;
  style.unit = UnitWord::kYuanRound;
  style.closing = Closing::kRules;
  style.opening = Opening::kRenminbi;
  style.rounding = Rounding::kDigits;
  style.zero = Zero::kWrite;
  return style;
}

// One word to try under a choice name. expect applies, to a copy of the starting style, the one
// change the word should make, and the test compares the real result with that copy.
struct WordCase {
  const char* name;
  const char* word;  // UTF-8
  std::function<void(WritingStyle&)> expect;
};

// Two words for each choice. The "style" words replace the whole style with a preset, and every
// other word changes only its own field, so expect sets just that one field.
const WordCase kWords[] = {
    {"style", "accountant", [](WritingStyle& s) { s = kAccountantStyle; }},
    {"style", "window", [](WritingStyle& s) { s = kDefaultStyle; }},
    {"unit", "元", [](WritingStyle& s) { s.unit = UnitWord::kYuan; }},
    {"unit", "圆", [](WritingStyle& s) { s.unit = UnitWord::kYuanRound; }},
    {"closing", "program", [](WritingStyle& s) { s.closing = Closing::kProgram; }},
    {"closing", "rules", [](WritingStyle& s) { s.closing = Closing::kRules; }},
    {"opening", "none", [](WritingStyle& s) { s.opening = Opening::kNone; }},
    {"opening", "人民币", [](WritingStyle& s) { s.opening = Opening::kRenminbi; }},
    {"rounding", "program", [](WritingStyle& s) { s.rounding = Rounding::kProgram; }},
    {"rounding", "digits", [](WritingStyle& s) { s.rounding = Rounding::kDigits; }},
    {"zero", "omit", [](WritingStyle& s) { s.zero = Zero::kOmit; }},
    {"zero", "write", [](WritingStyle& s) { s.zero = Zero::kWrite; }},
};

TEST(Vocabulary, EveryNameAndWordInBothEncodings) {
  for (const WordCase& c : kWords) {
    // Each case runs from two starting points. The expected style is the start with only the
    // case's change applied, so a word that also changed another field would fail the equality.
    for (const WritingStyle& before : {kDefaultStyle, AllOther()}) {
      WritingStyle expected = before;
      c.expect(expected);
      for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp936}) {
        const std::string word = encoding == TextEncoding::kUtf8 ? std::string(c.word) : Cp936(c.word);
        WritingStyle style = before;
        const StyleFinding found = SetStyleWord(style, c.name, word, encoding);
        EXPECT_EQ(found.fault, StyleFault::kNone) << c.name << " " << c.word;
        EXPECT_EQ(style, expected) << c.name << " " << c.word;
        // The style is reset to the same start so that the combined "name=word" form is checked
        // against the same expectation, with the word already in the encoding under test.
        style = before;
        EXPECT_EQ(SetStyleSetting(style, std::string(c.name) + "=" + word, encoding).fault, StyleFault::kNone);
        EXPECT_EQ(style, expected) << c.name << "=" << c.word;
      }
    }
  }
}

// The default of every choice is the accountant's form's word: from the
// window's form and from one far from it, the defaults of all the choices
// together are kAccountantStyle, and so is the style choice's alone.
TEST(Vocabulary, TheChoicesInOrderEachDefaultingToTheAccountantsForm) {
  std::string names;
  for (const StyleChoice& choice : StyleChoices()) {
    names += std::string(choice.name) + " ";
    for (const WritingStyle& before : {kDefaultStyle, AllOther()}) {
      // Its default word, and an empty word, set the same.
      WritingStyle style = before;
      // Applying the choice's default word and sending an empty word must give the same style from
      // either start.
      choice.Default().apply(style);
      WritingStyle empty = before;
      EXPECT_EQ(SetStyleWord(empty, choice.name, "", TextEncoding::kUtf8).fault, StyleFault::kNone);
      EXPECT_EQ(style, empty) << choice.name;
      // The "style" choice is skipped because its default replaces the whole style. That would
      // make kAccountantStyle come out regardless and hide whether the per-field defaults alone
      // produce it.
      for (const StyleChoice& other : StyleChoices()) {
        if (&other != &choice && other.name != "style") other.Default().apply(style);
      }
      EXPECT_EQ(style, kAccountantStyle) << choice.name;
    }
    // Lookup by name must give back the very entry in StyleChoices, compared by address.
    EXPECT_EQ(FindStyleChoice(choice.name), &choice);
  }
  // Each name is added with a trailing space, which pins down both the set of choices and their
  // order.
  EXPECT_EQ(names, "style unit closing opening rounding zero ");
  EXPECT_EQ(FindStyleChoice("style")->Default().In(TextEncoding::kUtf8), "accountant");
  EXPECT_EQ(FindStyleChoice("closing")->Default().In(TextEncoding::kUtf8), "rules");
  EXPECT_EQ(FindStyleChoice("rounding")->Default().In(TextEncoding::kUtf8), "digits");
  // The two forms differ, and only in closing and rounding.
  WritingStyle window = kDefaultStyle;
  window.closing = kAccountantStyle.closing;
  window.rounding = kAccountantStyle.rounding;
  EXPECT_EQ(window, kAccountantStyle);
  EXPECT_NE(kDefaultStyle, kAccountantStyle);
  // Lookup is case-sensitive, so "Unit" finds nothing, and an empty name finds nothing either.
  EXPECT_EQ(FindStyleChoice("Unit"), nullptr);
  EXPECT_EQ(FindStyleChoice(""), nullptr);
}

// A case that is refused. When name is empty, word holds the whole "name=word" setting and goes
// through SetStyleSetting.
struct Refusal {
  std::optional<std::string_view> name;  // none: a "name=word" setting
  std::string_view word;
  TextEncoding encoding;
  StyleFault fault;
  std::string_view english;
  std::string_view chinese;  // UTF-8; compared in the encoding
};

const Refusal kRefusals[] = {
    {"unit", "园", TextEncoding::kUtf8, StyleFault::kUnknownWord, "unit must be 元 or 圆, not '园'.",
     "unit 只能是 元 或 圆，不能是 '园'。"},
    {"zero", "Write", TextEncoding::kUtf8, StyleFault::kUnknownWord, "zero must be omit, write, 省略 or 写零, not 'Write'.",
     "zero 只能是 omit、write、省略 或 写零，不能是 'Write'。"},
    {"opening", "人民币 ", TextEncoding::kUtf8, StyleFault::kUnknownWord, "opening must be none, 人民币 or 无, not '人民币 '.",
     "opening 只能是 none、人民币 或 无，不能是 '人民币 '。"},
    {"colour", "red", TextEncoding::kUtf8, StyleFault::kUnknownName,
     "'colour' is not a writing style: style, unit, closing, opening, rounding or zero.",
     "'colour' 不是书写样式：书写样式有 style、unit、closing、opening、rounding 或 zero。"},
    {std::nullopt, "colour=red", TextEncoding::kCp936, StyleFault::kUnknownName,
     "'colour' is not a writing style: style, unit, closing, opening, rounding or zero.",
     "'colour' 不是书写样式：书写样式有 style、unit、closing、opening、rounding 或 zero。"},
    {std::nullopt, "zero", TextEncoding::kUtf8, StyleFault::kNoEquals,
     "'zero' is not a writing style's name=word: the names are style, unit, closing, opening, rounding or zero.",
     "'zero' 不是“样式名=用词”：样式名有 style、unit、closing、opening、rounding 或 zero。"},
    {std::nullopt, "rounding=digits\x1B[2J", TextEncoding::kUtf8, StyleFault::kUnknownWord,
     "rounding must be program, digits, 程序 or 按位, not 'digits\\x1B[2J'.",
     "rounding 只能是 program、digits、程序 或 按位，不能是 'digits\\x1B[2J'。"},
    {"unit", "\xE2\x80\xAE\xFF", TextEncoding::kUtf8, StyleFault::kUnknownWord,
     "unit must be 元 or 圆, not '\\u{202E}\\xFF'.", "unit 只能是 元 或 圆，不能是 '\\u{202E}\\xFF'。"},
    {"style", "Window", TextEncoding::kUtf8, StyleFault::kUnknownWord, "style must be accountant or window, not 'Window'.",
     "style 只能是 accountant 或 window，不能是 'Window'。"},
};

// Gathers the pieces that WriteStyleMessage hands to the callback into one string. Language,
// prefix and full stop are passed through, so one helper serves both the plain form and the option
// form.
std::string Message(const StyleFinding& finding, TextEncoding encoding, Language language,
                    std::string_view prefix = {}, bool fullStop = true) {
  std::string text;
  MessageOptions options;
  options.language = language;
  WriteStyleMessage(finding, encoding, [&](std::string_view piece) { text += piece; }, options, prefix, fullStop);
  return text;
}

TEST(Vocabulary, WhatItRefusesLeavesTheStyleWithItsMessage) {
  for (const Refusal& r : kRefusals) {
    const std::string word = r.encoding == TextEncoding::kUtf8 ? std::string(r.word) : Cp936(r.word);
    // AllOther is used as the start so the next check proves a refusal changes none of its
    // non-default choices.
    WritingStyle style = AllOther();
    const StyleFinding found =
        r.name ? SetStyleWord(style, *r.name, word, r.encoding) : SetStyleSetting(style, word, r.encoding);
    EXPECT_EQ(found.fault, r.fault) << r.word;
    EXPECT_EQ(style, AllOther()) << r.word;
    // The expected texts are kept in UTF-8 and converted to the case's encoding, because messages
    // are written in the encoding of the finding.
    const auto inEncoding = [&](std::string_view utf8) {
      return r.encoding == TextEncoding::kUtf8 ? std::string(utf8) : Cp936(utf8);
    };
    EXPECT_EQ(Message(found, r.encoding, Language::kEnglish), inEncoding(r.english)) << r.word;
    EXPECT_EQ(Message(found, r.encoding, Language::kChinese), inEncoding(r.chinese)) << r.word;
  }
  // Nothing refused, nothing said.
  WritingStyle style;
  // A successful finding makes WriteStyleMessage emit nothing at all.
  EXPECT_EQ(Message(SetStyleWord(style, "zero", "write", TextEncoding::kUtf8), TextEncoding::kUtf8, Language::kEnglish),
            "");
}

// As a program's option shows it: its own prefix, no full stop.
TEST(Vocabulary, TheMessageAsAnOptionShowsIt) {
  WritingStyle style;
  const StyleFinding found = SetStyleWord(style, "unit", "园", TextEncoding::kUtf8);
  EXPECT_EQ(Message(found, TextEncoding::kUtf8, Language::kEnglish, "--", false), "--unit must be 元 or 圆, not '园'");
  // A kMissingWord finding is built by hand for the opening choice, since SetStyleWord with an
  // empty word applies the default instead of refusing.
  const StyleFinding missing{StyleFault::kMissingWord, FindStyleChoice("opening"), {}};
  EXPECT_EQ(Message(missing, TextEncoding::kUtf8, Language::kEnglish, "--", false),
            "--opening needs a value: none, 人民币 or 无");
  // In code page 936 the message must be byte for byte the conversion of the whole UTF-8 message,
  // including the prefix and the Chinese words in its list.
  EXPECT_EQ(Message(missing, TextEncoding::kCp936, Language::kEnglish, "--", false),
            Cp936("--opening needs a value: none, 人民币 or 无"));
}

}  // namespace
}  // namespace capsum
