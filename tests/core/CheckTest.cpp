// The check of capitals against their figure: a table of verdicts per
// style, and the verdicts capsum-cli --check has always given, reckoned the
// way it reckoned them before the check moved into the core (parse, write
// the amount's capitals, compare bytes, read, compare CentsOf), on seeded
// random pairs.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Check.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Reader.h"
#include "core/Style.h"
#include "tests/SystemText.h"
#include "tests/core/Allocations.h"
#include "tests/core/Sweep.h"

namespace capsum {
namespace {

// Builds a style with the round yuan word, the rules' closing, the renminbi opening and digit
// rounding. Under it the table expects 2.675 to be written with 捌分, not the default style's 柒分,
// and 9999999999999.995 to give an error.
WritingStyle RulesRoundRenminbiDigits() {
  WritingStyle style;
  style.unit = UnitWord::kYuanRound;
  style.closing = Closing::kRules;
  style.opening = Opening::kRenminbi;
  style.rounding = Rounding::kDigits;
  return style;
}

// Writes the 零 after 万 and 元 (for example 100.3 as 壹佰元零叁角整). The closing defaults to the
// program's, so the same helper covers both closings in the table.
WritingStyle ZeroWritten(Closing closing = Closing::kProgram) {
  WritingStyle style;
  style.zero = Zero::kWrite;
  style.closing = closing;
  return style;
}

// Changes only the closing: under it 1001.05 is ok without 整, and zero is written 零元整 rather than
// 整.
WritingStyle RulesOnly() {
  WritingStyle style;
  style.closing = Closing::kRules;
  return style;
}

// One pair as the table gives it, with the capitals in UTF-8 (converted for the code page 936
// pass), and the verdict expected under its style.
struct Row {
  const char* figure;
  const char* capitals;
  Verdict verdict;
};

// The rows that are checked under one writing style.
struct StyleRows {
  WritingStyle style;
  std::vector<Row> rows;
};

// Built once on first call as a function-local static. The default style's rows include every
// verdict: ok for the exact bytes, same amount for other spellings that read to the figure's
// cents, mismatch for other cents, and error when either side cannot be used.
const std::vector<StyleRows>& Table() {
  static const std::vector<StyleRows> table = {
      {kDefaultStyle,
       {
           {"1001.05", "壹仟零壹元零伍分整", Verdict::kOk},
           {"1001.05", "壹仟零壹元零伍分", Verdict::kSameAmount},
           {"1001.05", "人民币壹仟零壹圆零伍分正", Verdict::kSameAmount},
           {"100010.5", "人民币壹拾万零壹拾元伍角", Verdict::kSameAmount},
           {"9080", "玖仟捌佰元整", Verdict::kMismatch},
           {"1100", "壹仟壹元整", Verdict::kError},
           {"abc", "壹元整", Verdict::kError},
           {"", "", Verdict::kError},
           {"0", "整", Verdict::kOk},
           {"0", "零元整", Verdict::kSameAmount},
           {"-0.004", "负整", Verdict::kOk},
           {"-0.004", "零元整", Verdict::kSameAmount},
           {"-0.5", "伍角整", Verdict::kMismatch},
           {"2.675", "贰元陆角柒分整", Verdict::kOk},
           {"2.675", "贰元陆角捌分整", Verdict::kMismatch},
           {"9999999999999.995", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整", Verdict::kOk},
           {"1e13", "壹拾万亿元整", Verdict::kError},
           {" 60.07 ", "陆拾元零柒分整", Verdict::kOk},
           // The payment-settlement rules' other form: the same amount, not capsum's.
           {"1680.32", "壹仟陆佰捌拾元叁角贰分整", Verdict::kOk},
           {"1680.32", "壹仟陆佰捌拾元零叁角贰分整", Verdict::kSameAmount},
           {"107000.53", "壹拾万柒仟元伍角叁分整", Verdict::kOk},
           {"107000.53", "壹拾万零柒仟元零伍角叁分整", Verdict::kSameAmount},
           {"107000.53", "壹拾万零柒仟元伍角叁分整", Verdict::kSameAmount},
       }},
      // With the 零 after 万 and 元 written: that form is ok, the window's the same amount.
      {ZeroWritten(),
       {
           {"1680.32", "壹仟陆佰捌拾元零叁角贰分整", Verdict::kOk},
           {"1680.32", "壹仟陆佰捌拾元叁角贰分整", Verdict::kSameAmount},
           {"107000.53", "壹拾万零柒仟元零伍角叁分整", Verdict::kOk},
           {"107000.53", "壹拾万柒仟元伍角叁分整", Verdict::kSameAmount},
           {"107000.53", "壹拾万柒仟元零伍角叁分整", Verdict::kSameAmount},
           {"100.3", "壹佰元零叁角整", Verdict::kOk},
           {"100.3", "壹佰元叁角整", Verdict::kSameAmount},
           {"0.3", "叁角整", Verdict::kOk},
           {"0.3", "零叁角整", Verdict::kError},
           {"100000000.3", "壹亿元零叁角整", Verdict::kOk},
           {"1680.32", "壹仟陆佰捌拾元零叁角叁分整", Verdict::kMismatch},
           {"1001.05", "壹仟零壹元零伍分整", Verdict::kOk},
       }},
      {ZeroWritten(Closing::kRules),
       {
           {"1680.32", "壹仟陆佰捌拾元零叁角贰分", Verdict::kOk},
           {"1680.3", "壹仟陆佰捌拾元零叁角整", Verdict::kOk},
           {"1680.3", "壹仟陆佰捌拾元叁角整", Verdict::kSameAmount},
           {"0", "零元整", Verdict::kOk},
       }},
      {RulesOnly(),
       {
           {"1001.05", "壹仟零壹元零伍分", Verdict::kOk},
           {"1001.05", "壹仟零壹元零伍分整", Verdict::kSameAmount},
           {"1000.50", "壹仟元伍角整", Verdict::kOk},
           {"0", "零元整", Verdict::kOk},
           {"0", "整", Verdict::kSameAmount},
           {"-0.004", "零元整", Verdict::kOk},
           {"-0.004", "负整", Verdict::kSameAmount},
           {"2.675", "贰元陆角柒分", Verdict::kOk},
       }},
      {RulesRoundRenminbiDigits(),
       {
           {"1001.05", "人民币壹仟零壹圆零伍分", Verdict::kOk},
           {"1001.05", "壹仟零壹元零伍分整", Verdict::kSameAmount},
           {"-0.5", "人民币负伍角整", Verdict::kOk},
           {"-0.5", "负人民币伍角整", Verdict::kError},
           {"2.675", "人民币贰圆陆角捌分", Verdict::kOk},
           {"2.675", "人民币贰圆陆角柒分", Verdict::kMismatch},
           {"2.675", "贰元陆角捌分整", Verdict::kSameAmount},
           {"0", "人民币零圆整", Verdict::kOk},
           {"-0.004", "人民币零圆整", Verdict::kOk},
           {"9999999999999.995", "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整", Verdict::kError},
       }},
  };
  return table;
}

// A failed conversion is recorded as a non-fatal failure and yields an empty string, so the
// remaining rows still run.
std::string Cp936(std::string_view utf8) {
  const std::optional<std::string> converted =
      reference::SystemConvert(utf8, reference::SystemEncoding::kUtf8, reference::SystemEncoding::kCp936);
  if (!converted) ADD_FAILURE() << "the system cannot convert '" << utf8 << "' to code page 936";
  return converted.value_or("");
}

// Each row is checked twice, once in UTF-8 and once with both texts in code page 936, and must
// give the same verdict each time.
TEST(CheckPair, VerdictsPerStyle) {
  for (const StyleRows& rows : Table()) {
    for (const Row& row : rows.rows) {
      const CheckResult utf8 = CheckPair(row.figure, '.', row.capitals, TextEncoding::kUtf8, rows.style);
      EXPECT_EQ(utf8.verdict, row.verdict) << row.figure << " / " << row.capitals;
      const CheckResult cp936 = CheckPair(row.figure, '.', Cp936(row.capitals), TextEncoding::kCp936, rows.style);
      EXPECT_EQ(cp936.verdict, row.verdict) << row.figure << " / " << row.capitals << " (code page 936)";
      // The expected text is the styled writer's, in the encoding.
      char out[kStyledCapitalsBufferSize];
      std::size_t length = 0;
      // The figure's fault and expected text must be exactly what the styled writer gives for the
      // figure alone.
      const Fault fault = TryConvertText(row.figure, '.', rows.style, TextEncoding::kUtf8, out, length);
      EXPECT_EQ(utf8.figureFault, fault) << row.figure;
      // When the figure cannot be written, the expected text is empty.
      EXPECT_EQ(utf8.Expected(), fault == Fault::kNone ? std::string_view(out, length) : std::string_view())
          << row.figure;
      // The expected text is the same capitals in either encoding.
      EXPECT_EQ(cp936.Expected(), Cp936(utf8.Expected())) << row.figure;
      // ok exactly when the capitals were the expected bytes, not read.
      EXPECT_EQ(utf8.capitalsEqual, row.verdict == Verdict::kOk) << row.figure;
      // When both sides are usable, equal cents decide between same amount (or ok) and mismatch.
      if (utf8.capitals.ok && utf8.figureFault == Fault::kNone) {
        EXPECT_EQ(utf8.capitals.cents == utf8.figure.Signed(), row.verdict != Verdict::kMismatch) << row.figure;
      }
    }
  }
}

TEST(CheckPair, TellsTheFigureAndTheCapitals) {
  // Both sides fail here: the figure is not a number, the capitals fail to read with position 1
  // reported, and nothing is expected.
  const CheckResult both = CheckPair("abc", '.', "xyz", TextEncoding::kUtf8, kDefaultStyle);
  EXPECT_EQ(both.verdict, Verdict::kError);
  EXPECT_EQ(both.figureFault, Fault::kNotANumber);
  EXPECT_FALSE(both.capitals.ok);
  EXPECT_EQ(both.capitals.position, 1u);
  EXPECT_EQ(both.expectedLength, 0u);

  const CheckResult mismatch = CheckPair("9080", '.', "玖仟捌佰元整", TextEncoding::kUtf8, kDefaultStyle);
  // 9080 is 908000 cents, while 玖仟捌佰元整 reads as 980000, which gives a mismatch against the
  // expected 玖仟零捌拾元整.
  EXPECT_EQ(mismatch.figure.Signed(), 908000);
  EXPECT_EQ(mismatch.capitals.cents, 980000);
  EXPECT_EQ(mismatch.Expected(), "玖仟零捌拾元整");

  const CheckResult negativeZero = CheckPair("-0.004", '.', "负整", TextEncoding::kUtf8, kDefaultStyle);
  EXPECT_EQ(negativeZero.verdict, Verdict::kOk);
  // -0.004 rounds to 0 cents but keeps its sign, so the default style's 负整 is the exact text.
  EXPECT_TRUE(negativeZero.figure.negative);
  EXPECT_EQ(negativeZero.figure.cents, 0u);
  EXPECT_TRUE(negativeZero.capitals.ok);
  EXPECT_EQ(negativeZero.capitals.cents, 0);

  const CheckResult tooLarge = CheckPair("1e13", '.', "壹元整", TextEncoding::kUtf8, kDefaultStyle);
  // A figure that is too large still leaves the capitals read: 壹元整 gives 100 cents.
  EXPECT_EQ(tooLarge.figureFault, Fault::kTooLarge);
  EXPECT_TRUE(tooLarge.capitals.ok);
  EXPECT_EQ(tooLarge.capitals.cents, 100);

  // Capitals beyond the largest amount are told from malformed ones.
  const CheckResult beyond = CheckPair("1", '.', "壹拾万亿元整", TextEncoding::kUtf8, kDefaultStyle);
  EXPECT_EQ(beyond.verdict, Verdict::kError);
  // SaysTooLarge is true only for the capitals past the largest amount, not for malformed or
  // mismatched ones.
  EXPECT_TRUE(SaysTooLarge(beyond.capitals));
  EXPECT_FALSE(SaysTooLarge(both.capitals));
  EXPECT_FALSE(SaysTooLarge(mismatch.capitals));

  // The separator is the figure's.
  EXPECT_EQ(CheckPair("1,5", ',', "壹元伍角整", TextEncoding::kUtf8, kDefaultStyle).verdict, Verdict::kOk);
  EXPECT_EQ(CheckPair("1.5", ',', "壹元伍角整", TextEncoding::kUtf8, kDefaultStyle).verdict, Verdict::kError);
}

TEST(CheckPair, AllocatesNothing) {
  // Built before the count starts, so its own allocation is not counted.
  const std::string longCapitals(1 << 16, '\x01');
  const std::size_t before = test::AllocationsSoFar();
  const CheckResult a = CheckPair("1001.05", '.', "壹仟零壹元零伍分整", TextEncoding::kUtf8, kDefaultStyle);
  const CheckResult b = CheckPair("2.675e0", '.', "贰元陆角捌分整", TextEncoding::kUtf8, RulesRoundRenminbiDigits());
  const CheckResult c = CheckPair("1e500", '.', longCapitals, TextEncoding::kCp936, kDefaultStyle);
  // None of the three calls may allocate. This covers an exact pair, an exponent figure under
  // another style, and a figure too large in code page 936 with 65536 bytes of capitals.
  EXPECT_EQ(test::AllocationsSoFar() - before, 0u);
  EXPECT_EQ(a.verdict, Verdict::kOk);
  EXPECT_EQ(b.verdict, Verdict::kSameAmount);
  EXPECT_EQ(c.verdict, Verdict::kError);
}

// ---- The verdicts capsum-cli --check gave ---------------------------------------

// capsum-cli's check before it came to the core: the general path for the
// figure, the amount's capitals compared byte for byte, then a reading.
Verdict FormerVerdict(std::string_view figure, std::string_view capitals, TextEncoding encoding, std::string& expected) {
  Amount amount = 0;
  char written[kCapitalsBufferSize];
  std::size_t length = 0;
  Fault fault = TryParseAmount(figure, '.', amount);
  if (fault == Fault::kNone) fault = TryWriteCapitals(amount, encoding, written, length);
  const bool readable = fault == Fault::kNone;
  // The expected text is empty whenever the parse or the write failed.
  expected.assign(written, readable ? length : 0);
  // The byte comparison comes first, so exact capitals are ok without being read.
  if (readable && capitals == expected) return Verdict::kOk;
  const ReadResult read = TryReadCapitals(capitals, encoding);
  // The capitals are read even when the figure failed, but either failure gives an error.
  if (!readable || !read.ok) return Verdict::kError;
  // With both sides usable, the verdict depends only on whether the read cents equal the amount's.
  return read.cents == CentsOf(amount) ? Verdict::kSameAmount : Verdict::kMismatch;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text.append(part);
  return text;
}

TEST(CheckPair, TheVerdictsCapsumCliGaveOnRandomPairs) {
  // A fixed seed, so every run checks the same pairs.
  std::mt19937_64 random(1217);
  struct Pair {
    std::string figure, capitals;
    TextEncoding encoding;
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < kRandomSamples / 4; ++i) {
    // Odd indices use code page 936 and even ones UTF-8, so the two encodings get equal shares.
    const TextEncoding encoding = i % 2 ? TextEncoding::kCp936 : TextEncoding::kUtf8;
    // Figures of every kind: plain, with three decimals, exponents, refused.
    std::string figure;
    switch (random() % 5) {
      // This case writes the fraction without leading zeros, so a draw of 5 gives ".5", not ".05".
      case 0: figure = Join({std::to_string(random() % 1'000'000'000), ".", std::to_string(random() % 100)}); break;
      case 1: figure = Join({"-", std::to_string(random() % 100'000), ".", std::to_string(random() % 1000)}); break;
      // Exponents from -10 to 9.
      case 2: figure = Join({std::to_string(random() % 100'000), "e", std::to_string(static_cast<int>(random() % 20) - 10)}); break;
      // Up to thirteen digits, then up to two more nines, then .995. Its rounding can carry, and
      // some of these figures pass the largest amount.
      case 3: figure = Join({std::to_string(random() % 10'000'000'000'000ULL), std::string(random() % 3, '9'), ".995"}); break;
      default: figure = random() % 2 ? "abc" : "1.2.3"; break;
    }
    // Capitals: the figure's own, a neighbour's, a variant of it, rubbish.
    std::string capitals;
    // Half the pairs write the figure's own capitals, and the other half write those of 1001.05.
    const std::string_view source = random() % 2 ? std::string_view(figure) : std::string_view("1001.05");
    char out[kStyledCapitalsBufferSize];
    std::size_t length = 0;
    // If the source cannot be written, the capitals start empty.
    if (TryConvertText(source, '.', kDefaultStyle, encoding, out, length) == Fault::kNone) capitals.assign(out, length);
    switch (random() % 4) {
      case 0: break;
      // Drops one Chinese character: three bytes in UTF-8 or two in code page 936. Texts of three
      // bytes or fewer are left as they are.
      case 1: if (capitals.size() > 3) capitals.resize(capitals.size() - (encoding == TextEncoding::kUtf8 ? 3 : 2)); break;
      // The 人民币 prefix is put in the pair's encoding.
      case 2: capitals = Join({encoding == TextEncoding::kUtf8 ? std::string("人民币") : Cp936("人民币"), capitals}); break;
      default: capitals += "x"; break;
    }
    pairs.push_back({figure, capitals, encoding});
  }
  // Every verdict comes up among the pairs.
  int seen[4] = {};
  for (const Pair& p : pairs) {
    std::string expected;
    ++seen[static_cast<int>(FormerVerdict(p.figure, p.capitals, p.encoding, expected))];
  }
  for (const int count : seen) EXPECT_GT(count, 100);
  // For each pair, the former verdict and expected text are compared with CheckPair's under the
  // default style. A disagreement gives a message, and agreement gives nullopt.
  const std::vector<std::string> faults = SweepFaults(pairs.size(), [&](std::uint64_t i) -> std::optional<std::string> {
    const Pair& p = pairs[i];
    std::string expected;
    const Verdict former = FormerVerdict(p.figure, p.capitals, p.encoding, expected);
    const CheckResult now = CheckPair(p.figure, '.', p.capitals, p.encoding, kDefaultStyle);
    if (now.verdict != former) return p.figure + ": verdict " + std::to_string(static_cast<int>(now.verdict));
    if (now.Expected() != expected) return p.figure + ": another expected text";
    return std::nullopt;
  });
  // Each message collected by the sweep becomes its own non-fatal failure.
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace capsum
