// Reading capitals back: what the reader takes and what it refuses, with the
// place and the reason, in UTF-8 and in code page 936; and the round trip
// from amounts through ConvertToCapitals back to their cents. Texts are
// written in UTF-8 here; their code page 936 form comes from the system's own
// converter, so that the reader's bytes for every word are checked too.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Capitals.h"
#include "core/Catalogue.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Reader.h"
#include "tests/SystemText.h"
#include "tests/core/Allocations.h"
#include "tests/core/Sweep.h"

// Allocations are counted, per thread, so that a test can see that reading
// makes none; every allocation of the test program comes through here.
namespace {
thread_local std::size_t allocations = 0;
}  // namespace

// (The replacement pair is malloc and free; GCC takes free after new for a
// mismatch wherever it inlines them.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

std::size_t capsum::test::AllocationsSoFar() { return allocations; }

namespace capsum {
namespace {

std::string Str(std::u8string_view text) { return {reinterpret_cast<const char*>(text.data()), text.size()}; }

using reference::IsUtf8;
using reference::SystemConvert;
using reference::SystemEncoding;

std::string Cp936(std::string_view utf8) {
  const std::optional<std::string> converted = SystemConvert(utf8, SystemEncoding::kUtf8, SystemEncoding::kCp936);
  if (!converted) ADD_FAILURE() << "the system cannot convert '" << utf8 << "' to code page 936";
  return converted.value_or("");
}

std::string Utf8(std::string_view cp936) {
  const std::optional<std::string> converted = SystemConvert(cp936, SystemEncoding::kCp936, SystemEncoding::kUtf8);
  if (!converted) ADD_FAILURE() << "the system cannot convert a message from code page 936";
  return converted.value_or("");
}

std::string Describe(const ReadResult& r) {
  return r.ok ? "read " + std::to_string(r.cents)
              : "refused at character " + std::to_string(r.position) + " (reason " + std::to_string(r.fault) + ")";
}

// ---- What the reader takes ---------------------------------------------------

struct Accepted {
  std::u8string_view text;
  std::int64_t cents;
};

void PrintTo(const Accepted& c, std::ostream* os) { *os << Str(c.text); }

class ReadsCapitals : public testing::TestWithParam<Accepted> {};

TEST_P(ReadsCapitals, InUtf8AndInCodePage936) {
  const std::string utf8 = Str(GetParam().text);
  const ReadResult fromUtf8 = TryReadCapitals(utf8, TextEncoding::kUtf8);
  EXPECT_TRUE(fromUtf8.ok && fromUtf8.cents == GetParam().cents)
      << utf8 << ": " << Describe(fromUtf8) << ", expected " << GetParam().cents << "\n  "
      << (fromUtf8.ok ? "" : ReadFaultMessage(utf8, TextEncoding::kUtf8, fromUtf8));
  const std::string cp936 = Cp936(utf8);
  EXPECT_EQ(ReadCapitals(cp936), GetParam().cents) << utf8;
  EXPECT_EQ(ReadCapitals(cp936, TextEncoding::kCp936), GetParam().cents) << utf8;
}

// What other readers are known to get wrong, and the texts the 零 rule
// settles.
INSTANTIATE_TEST_SUITE_P(
    Written, ReadsCapitals,
    testing::Values(
        Accepted{u8"壹仟零壹元零伍分整", 100105}, Accepted{u8"壹亿零壹仟元整", 10000100000},
        Accepted{u8"壹万亿元整", 100000000000000}, Accepted{u8"壹佰万贰仟零叁元整", 100200300},
        Accepted{u8"壹佰万零贰仟零叁元整", 100200300},
        Accepted{u8"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整", 999999999999999},
        Accepted{u8"整", 0}, Accepted{u8"负整", 0}, Accepted{u8"伍角整", 50}, Accepted{u8"伍分整", 5},
        Accepted{u8"伍角伍分整", 55}, Accepted{u8"负壹仟贰佰叁拾肆元伍角陆分整", -123456},
        Accepted{u8"壹亿零壹万元整", 10001000000}, Accepted{u8"壹亿元零伍分整", 10000000005},
        Accepted{u8"壹拾亿零壹万元整", 100001000000}, Accepted{u8"壹万贰仟亿零壹拾贰元整", 120000000001200},
        // The 零 that may be left out: the lowest place left out is a 亿, 万,
        // 元 or 角 place.
        Accepted{u8"壹拾万柒仟元", 10700000}, Accepted{u8"壹拾万零柒仟元", 10700000},
        Accepted{u8"壹亿壹仟元", 10000100000}, Accepted{u8"壹亿零壹仟元", 10000100000},
        Accepted{u8"壹仟元伍角", 100050}, Accepted{u8"壹仟元零伍角", 100050}, Accepted{u8"壹元伍分", 105},
        Accepted{u8"壹元零伍分", 105}, Accepted{u8"壹拾亿贰仟万元", 102000000000},
        Accepted{u8"壹拾亿零贰仟万元", 102000000000}, Accepted{u8"壹亿贰仟万元", 12000000000},
        Accepted{u8"壹万亿贰仟万元", 100002000000000}, Accepted{u8"壹万亿零贰仟万元", 100002000000000},
        Accepted{u8"壹万零贰亿元", 100020000000000}, Accepted{u8"壹仟零壹拾元", 101000},
        Accepted{u8"壹拾元零伍角", 1050}));

// The forms people and other programs write for the same amounts.
INSTANTIATE_TEST_SUITE_P(
    Variants, ReadsCapitals,
    testing::Values(
        Accepted{u8"人民币壹元整", 100}, Accepted{u8"人民币:壹元整", 100}, Accepted{u8"人民币：壹元整", 100},
        Accepted{u8"人民币负壹元整", -100}, Accepted{u8"人民币：负伍角", -50}, Accepted{u8"人民币整", 0},
        Accepted{u8"人民币：负整", 0}, Accepted{u8"壹圆整", 100}, Accepted{u8"壹元正", 100},
        Accepted{u8"壹圆正", 100}, Accepted{u8"壹元", 100}, Accepted{u8"壹元伍角", 150},
        Accepted{u8"壹元伍分", 105}, Accepted{u8"伍角", 50}, Accepted{u8"伍分", 5}, Accepted{u8"伍角正", 50},
        Accepted{u8"貳佰參拾陸元", 23600}, Accepted{u8"壹萬元", 1000000},
        Accepted{u8"壹億元", 10000000000}, Accepted{u8"壹圓", 100}, Accepted{u8"壹萬億圓正", 100000000000000},
        Accepted{u8"拾元整", 1000}, Accepted{u8"拾伍万元整", 15000000}, Accepted{u8"拾亿元", 100000000000},
        Accepted{u8"负拾元", -1000}, Accepted{u8"人民币：拾元零伍分", 1005},
        Accepted{u8"壹元零角伍分", 105}, Accepted{u8"壹元伍角零分", 150}, Accepted{u8"零元伍角整", 50},
        Accepted{u8"壹元零角零分整", 100}, Accepted{u8"零元零伍分", 5}, Accepted{u8"零元伍分", 5},
        Accepted{u8"零元零角伍分", 5}, Accepted{u8"零元整", 0}, Accepted{u8"零元", 0},
        Accepted{u8"负零元整", 0}, Accepted{u8"零元零角零分", 0}, Accepted{u8"壹元零分", 100},
        Accepted{u8"壹元零角", 100}, Accepted{u8"伍角零分", 50}, Accepted{u8"壹拾元零分", 1000},
        Accepted{u8"壹 仟 零 壹 元", 100100}, Accepted{u8" 人民币 ： 负 壹元 整 ", -100},
        Accepted{u8"　壹元　整　", 100}, Accepted{u8"人 民 币壹元", 100}));

// ---- What it refuses, where and why ------------------------------------------

struct Refused {
  std::u8string_view text;
  std::size_t position;       // 0: the text as a whole
  std::u8string_view reason;  // the message after "...capitals: "
};

void PrintTo(const Refused& c, std::ostream* os) { *os << Str(c.text); }

class RefusesCapitals : public testing::TestWithParam<Refused> {};

// The same refusal in both encodings: the same place, and the same message,
// each in its text's encoding.
TEST_P(RefusesCapitals, WithThePlaceAndTheReason) {
  const std::string utf8 = Str(GetParam().text);
  const std::string expected = "'" + utf8 + "' is not well-formed capitals: " + Str(GetParam().reason);
  try {
    const std::int64_t cents = ReadCapitals(utf8, TextEncoding::kUtf8);
    ADD_FAILURE() << utf8 << ": read as " << cents;
  } catch (const ECapitalsError& error) {
    EXPECT_EQ(error.Message(), expected);
    EXPECT_EQ(error.Position(), GetParam().position) << utf8;
  }
  const std::string cp936 = Cp936(utf8);
  try {
    const std::int64_t cents = ReadCapitals(cp936);
    ADD_FAILURE() << utf8 << " (code page 936): read as " << cents;
  } catch (const ECapitalsError& error) {
    EXPECT_EQ(Utf8(error.Message()), expected);
    EXPECT_EQ(error.Position(), GetParam().position) << utf8 << " (code page 936)";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ZeroRule, RefusesCapitals,
    testing::Values(
        Refused{u8"壹仟壹元整", 3, u8"a 零 is needed before '壹' at character 3"},
        Refused{u8"壹万伍元", 3, u8"a 零 is needed before '伍' at character 3"},
        Refused{u8"壹亿伍万元", 3, u8"a 零 is needed before '伍' at character 3"},
        Refused{u8"壹仟贰万元", 3, u8"a 零 is needed before '贰' at character 3"},
        Refused{u8"壹亿壹元", 3, u8"a 零 is needed before '壹' at character 3"},
        Refused{u8"壹 仟　壹元", 5, u8"a 零 is needed before '壹' at character 5"},
        Refused{u8"壹佰零壹拾元", 3, u8"a 零 where no place is left out: '零' at character 3"},
        Refused{u8"壹元零伍角", 3, u8"a 零 where no place is left out: '零' at character 3"},
        Refused{u8"零元零伍角", 3, u8"a 零 where no place is left out: '零' at character 3"},
        Refused{u8"伍角零伍分", 3, u8"a 零 where no place is left out: '零' at character 3"},
        Refused{u8"壹万零贰仟元", 3, u8"a 零 where no place is left out: '零' at character 3"},
        // 贰仟 after 壹亿 turns out to be a 万 section only when 万 comes.
        Refused{u8"壹亿零贰仟万元", 3, u8"a 零 where no place is left out: '零' at character 3"},
        Refused{u8"壹万零零壹元", 4, u8"two 零 in a row: '零' at character 4"},
        Refused{u8"壹元零角零伍分", 5, u8"a second 零 after 零角: '零' at character 5"},
        Refused{u8"零壹元", 1, u8"a 零 before the first digit (only 零元 may lead): '零' at character 1"},
        Refused{u8"零伍角", 1, u8"a 零 before the first digit (only 零元 may lead): '零' at character 1"},
        Refused{u8"零角伍分", 1, u8"a 零 before the first digit (only 零元 may lead): '零' at character 1"},
        Refused{u8"负零分", 2, u8"a 零 before the first digit (only 零元 may lead): '零' at character 2"},
        Refused{u8"壹仟零拾元", 4, u8"a 零 directly before '拾' at character 4"},
        Refused{u8"壹仟零佰元", 4, u8"a 零 directly before '佰' at character 4"},
        Refused{u8"壹万零仟元", 4, u8"a 零 directly before '仟' at character 4"},
        Refused{u8"壹拾零万元", 4, u8"a 零 directly before '万' at character 4"},
        Refused{u8"壹拾零亿元", 4, u8"a 零 directly before '亿' at character 4"},
        Refused{u8"壹拾零元", 4, u8"a 零 directly before '元' at character 4"},
        Refused{u8"壹元零整", 4, u8"a 零 directly before '整' at character 4"},
        Refused{u8"壹元伍角零", 5, u8"the text ends in 零: '零' at character 5"},
        Refused{u8"壹仟零 ", 3, u8"the text ends in 零: '零' at character 3"}));

INSTANTIATE_TEST_SUITE_P(
    Places, RefusesCapitals,
    testing::Values(
        Refused{u8"壹佰壹仟元", 4, u8"a place out of order or repeated: '仟' at character 4"},
        Refused{u8"壹拾壹拾元", 4, u8"a place out of order or repeated: '拾' at character 4"},
        Refused{u8"壹元贰元", 4, u8"a place out of order or repeated: '元' at character 4"},
        Refused{u8"壹元元", 3, u8"a place out of order or repeated: '元' at character 3"},
        Refused{u8"壹亿亿元", 3, u8"a place out of order or repeated: '亿' at character 3"},
        Refused{u8"壹万万元", 3, u8"a place out of order or repeated: '万' at character 3"},
        Refused{u8"壹万贰仟万元", 5, u8"a place out of order or repeated: '万' at character 5"},
        Refused{u8"壹亿贰亿元", 4, u8"a place out of order or repeated: '亿' at character 4"},
        Refused{u8"壹元伍拾", 4, u8"a place out of order or repeated: '拾' at character 4"},
        Refused{u8"壹元伍角伍角", 6, u8"a place out of order or repeated: '角' at character 6"},
        Refused{u8"伍分角", 3, u8"a place out of order or repeated: '角' at character 3"},
        Refused{u8"伍角元", 3, u8"a place out of order or repeated: '元' at character 3"},
        Refused{u8"壹贰元", 1, u8"a digit without its place: '壹' at character 1"},
        Refused{u8"壹佰伍", 3, u8"a digit without its place: '伍' at character 3"},
        Refused{u8"壹零元", 1, u8"a digit without its place: '壹' at character 1"},
        Refused{u8"壹元伍角伍整", 5, u8"a digit without its place: '伍' at character 5"},
        Refused{u8"壹元伍分伍角", 5, u8"a digit after 分: '伍' at character 5"},
        Refused{u8"伍分零", 3, u8"a digit after 分: '零' at character 3"},
        Refused{u8"壹元角", 3, u8"a place word with no digit before it: '角' at character 3"},
        Refused{u8"壹元伍角分", 5, u8"a place word with no digit before it: '分' at character 5"},
        Refused{u8"分", 1, u8"a place word with no digit before it: '分' at character 1"},
        Refused{u8"元伍角", 1, u8"a place word with no digit before it: '元' at character 1"},
        Refused{u8"负元", 2, u8"a place word with no digit before it: '元' at character 2"},
        Refused{u8"壹亿万元", 3, u8"a place word with no digit before it: '万' at character 3"},
        Refused{u8"亿亿元", 1, u8"a place word with no digit before it: '亿' at character 1"},
        Refused{u8"壹佰拾元", 3, u8"a place word with no digit before it: '拾' at character 3"},
        Refused{u8"壹万拾元", 3, u8"a place word with no digit before it: '拾' at character 3"},
        Refused{u8"拾拾元", 2, u8"a place word with no digit before it: '拾' at character 2"},
        Refused{u8"佰元", 1, u8"a place word with no digit before it: '佰' at character 1"},
        Refused{u8"壹拾伍角", 3, u8"元 is needed before '伍' at character 3"},
        Refused{u8"壹拾整", 3, u8"元 is needed before '整' at character 3"},
        Refused{u8"壹拾零角", 3, u8"元 is needed before '零' at character 3"},
        Refused{u8"壹拾", 2, u8"元 is needed after '拾' at character 2"},
        Refused{u8"壹万亿 ", 3, u8"元 is needed after '亿' at character 3"},
        Refused{u8"壹", 1, u8"a digit without its place: '壹' at character 1"}));

INSTANTIATE_TEST_SUITE_P(
    Characters, RefusesCapitals,
    testing::Values(
        Refused{u8"", 0, u8"it says no amount"}, Refused{u8" ", 0, u8"it says no amount"},
        Refused{u8"　", 0, u8"it says no amount"}, Refused{u8"负", 0, u8"it says no amount"},
        Refused{u8"人民币", 0, u8"it says no amount"}, Refused{u8"人民币：负", 0, u8"it says no amount"},
        Refused{u8"整壹元", 1, u8"整 or 正 stands only at the end: '整' at character 1"},
        Refused{u8"壹元正伍角", 3, u8"整 or 正 stands only at the end: '正' at character 3"},
        Refused{u8"壹元整整", 3, u8"整 or 正 stands only at the end: '整' at character 3"},
        Refused{u8"负人民币壹元", 2, u8"人民币 stands only at the start: '人' at character 2"},
        Refused{u8"壹元人民币", 3, u8"人民币 stands only at the start: '人' at character 3"},
        Refused{u8"人民壹元", 3, u8"an incomplete 人民币: '壹' at character 3"},
        Refused{u8"人民", 2, u8"an incomplete 人民币: '民' at character 2"},
        Refused{u8"民币壹元", 1, u8"an incomplete 人民币: '民' at character 1"},
        Refused{u8" 币：壹元", 2, u8"an incomplete 人民币: '币' at character 2"},
        Refused{u8"：壹元", 1, u8"a colon stands only after 人民币: '：' at character 1"},
        Refused{u8"人民币负：壹元", 5, u8"a colon stands only after 人民币: '：' at character 5"},
        Refused{u8"人民币::壹元", 5, u8"a colon stands only after 人民币: ':' at character 5"},
        Refused{u8"壹元负", 3, u8"负 stands only at the start, after 人民币 if any: '负' at character 3"},
        Refused{u8"负负壹元", 2, u8"负 stands only at the start, after 人民币 if any: '负' at character 2"},
        Refused{u8"壹点伍元", 2, u8"a character that capitals do not hold: '点' at character 2"},
        Refused{u8"壹元整。", 4, u8"a character that capitals do not hold: '。' at character 4"},
        Refused{u8"1元", 1, u8"a character that capitals do not hold: '1' at character 1"},
        Refused{u8"壹元\t整", 3, u8"a character that capitals do not hold: '\t' at character 3"},
        // Only the six traditional forms 貳參陸萬億圓 are read.
        Refused{u8"負壹元", 1, u8"a character that capitals do not hold: '負' at character 1"},
        Refused{u8"叄元", 1, u8"a character that capitals do not hold: '叄' at character 1"},
        Refused{u8"一元", 1, u8"an ordinary numeral, not a financial capital (write 壹): '一' at character 1"},
        Refused{u8"二元", 1, u8"an ordinary numeral, not a financial capital (write 贰): '二' at character 1"},
        Refused{u8"两元", 1, u8"an ordinary numeral, not a financial capital (write 贰): '两' at character 1"},
        Refused{u8"壹仟兩佰元", 3, u8"an ordinary numeral, not a financial capital (write 贰): '兩' at character 3"},
        Refused{u8"三元", 1, u8"an ordinary numeral, not a financial capital (write 叁): '三' at character 1"},
        Refused{u8"四元", 1, u8"an ordinary numeral, not a financial capital (write 肆): '四' at character 1"},
        Refused{u8"五元", 1, u8"an ordinary numeral, not a financial capital (write 伍): '五' at character 1"},
        Refused{u8"六元", 1, u8"an ordinary numeral, not a financial capital (write 陆): '六' at character 1"},
        Refused{u8"七元", 1, u8"an ordinary numeral, not a financial capital (write 柒): '七' at character 1"},
        Refused{u8"八元", 1, u8"an ordinary numeral, not a financial capital (write 捌): '八' at character 1"},
        Refused{u8"九元", 1, u8"an ordinary numeral, not a financial capital (write 玖): '九' at character 1"},
        Refused{u8"壹十元", 2, u8"an ordinary numeral, not a financial capital (write 拾): '十' at character 2"},
        Refused{u8"壹百元", 2, u8"an ordinary numeral, not a financial capital (write 佰): '百' at character 2"},
        Refused{u8"壹千元", 2, u8"an ordinary numeral, not a financial capital (write 仟): '千' at character 2"},
        Refused{u8"壹万〇壹元", 3, u8"an ordinary numeral, not a financial capital (write 零): '〇' at character 3"},
        Refused{u8"壹兆元", 2, u8"an ordinary numeral, not a financial capital (write 万亿): '兆' at character 2"}));

// ---- No allocation -------------------------------------------------------------

// Reading allocates nothing, whether the text reads or is refused: only the
// message of a refusal is a string.
// Every reason of the reader, named by its words in the catalogue: a
// reason given another's words (the two lists out of step) fails here.
struct NamedReason {
  const char* capitals;  // UTF-8
  TextId words;
};

TEST(TryReadCapitals, GivesEachReasonItsOwnWords) {
  const NamedReason table[] = {
      {"", TextId::kReasonEmpty},
      {"壹拾万亿元整", TextId::kReasonTooLarge},
      {"\xFF", TextId::kReasonInvalidEncoding},
      {"x", TextId::kReasonNotCapitals},
      {"一元整", TextId::kReasonOrdinaryNumeral},
      {"人民壹元", TextId::kReasonIncompletePrefix},
      {"壹元人民币", TextId::kReasonPrefixPlace},
      {"壹元:", TextId::kReasonColonPlace},
      {"壹元负", TextId::kReasonMinusPlace},
      {"整壹元", TextId::kReasonCloseNotAtEnd},
      {"壹仟壹元整", TextId::kReasonZeroNeeded},
      {"壹拾零壹元", TextId::kReasonZeroNotNeeded},
      {"壹佰零零壹元", TextId::kReasonZeroTwice},
      {"壹元零角零伍分", TextId::kReasonSecondZeroInGap},
      {"零壹元", TextId::kReasonLeadingZero},
      {"壹佰零元", TextId::kReasonZeroBefore},
      {"壹佰零", TextId::kReasonEndsInZero},
      {"壹拾壹佰元", TextId::kReasonPlaceOrder},
      {"壹壹元", TextId::kReasonDigitWithoutPlace},
      {"壹分壹角", TextId::kReasonDigitAfterFen},
      {"佰元", TextId::kReasonPlaceWithoutDigit},
      {"壹拾伍角", TextId::kReasonYuanNeededBefore},
      {"壹拾", TextId::kReasonYuanNeededAfter},
  };
  // One row for each reason the catalogue words, from kReasonEmpty on.
  ASSERT_EQ(std::size(table), kReasonCount - 1);
  for (std::size_t i = 0; i < std::size(table); ++i) {
    const NamedReason& row = table[i];
    EXPECT_EQ(row.words, ReasonText(static_cast<std::uint8_t>(i + 1))) << "the table is in the catalogue's order";
    const ReadResult result = TryReadCapitals(row.capitals, TextEncoding::kUtf8);
    ASSERT_FALSE(result.ok) << row.capitals;
    EXPECT_EQ(ReasonOf(result), row.words) << row.capitals;
    // And the message says those words (up to their first placeholder).
    const std::string message = ReadFaultMessage(row.capitals, TextEncoding::kUtf8, result);
    std::string_view words = CatalogueText(row.words, Language::kEnglish, TextEncoding::kUtf8);
    words = words.substr(0, words.find('%'));
    if (row.words == TextId::kReasonTooLarge) words = TooLargeMessage;
    EXPECT_NE(message.find(words), std::string::npos) << row.capitals << ": " << message;
  }
}

TEST(TryReadCapitals, AllocatesNothing) {
  const std::string long_ = Str(u8"人民币：负玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整");
  const std::string refused = Str(u8"壹仟壹元整");
  const std::string blanks(1000, ' ');
  const std::string cp936 = Cp936(long_);
  const std::size_t before = allocations;
  const ReadResult a = TryReadCapitals(long_, TextEncoding::kUtf8);
  const ReadResult b = TryReadCapitals(refused, TextEncoding::kUtf8);
  const ReadResult c = TryReadCapitals(blanks, TextEncoding::kCp936);
  const ReadResult d = TryReadCapitals(cp936, TextEncoding::kCp936);
  const std::size_t during = allocations - before;
  EXPECT_EQ(during, 0u);
  EXPECT_TRUE(a.ok && d.ok && a.cents == d.cents);
  EXPECT_FALSE(b.ok || c.ok);
  // The counter does count.
  const std::string message = ReadFaultMessage(refused, TextEncoding::kUtf8, b);
  EXPECT_GT(allocations - before, 0u) << message;
}

// A megabyte of blanks is read past; a fault after it is placed by counting
// every character, and the message holds the whole text.
TEST(TryReadCapitals, ReadsPastAMegabyteOfBlanks) {
  const std::string blanks(1'000'000, ' ');
  EXPECT_EQ(ReadCapitals(blanks + Str(u8"壹元") + blanks, TextEncoding::kUtf8), 100);
  const std::string text = blanks + Str(u8"壹元") + "x";
  const ReadResult result = TryReadCapitals(text, TextEncoding::kUtf8);
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.position, 1'000'003u);
  EXPECT_EQ(result.offset, 1'000'006u);
  const std::string message = ReadFaultMessage(text, TextEncoding::kUtf8, result);
  EXPECT_TRUE(message.starts_with("'" + text + "' is not well-formed capitals: "));
  EXPECT_TRUE(message.ends_with("'x' at character 1000003"));
}

// ---- Beyond the largest amount -------------------------------------------------

// Capitals that are well-formed but say 10000000000000 or more get the
// converter's own message; malformed ones the malformed message, whatever
// their size.
TEST(ReadCapitals, SaysTooLargeOnlyOfWellFormedCapitals) {
  for (const std::u8string_view text :
       {u8"壹拾万亿元整", u8"拾万亿元", u8"玖仟玖佰玖拾玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整",
        u8"壹仟万亿元", u8"壹佰万亿零壹元", u8"壹仟万贰仟亿元", u8"负壹拾万亿元"}) {
    for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp936}) {
      const std::string given = encoding == TextEncoding::kUtf8 ? Str(text) : Cp936(Str(text));
      try {
        ReadCapitals(given, encoding);
        ADD_FAILURE() << Str(text) << " read";
      } catch (const ECapitalsError& error) {
        EXPECT_EQ(error.Message(), TooLargeMessage) << Str(text);
        EXPECT_EQ(error.Position(), 0u);
      }
    }
  }
  // The largest amount reads; a malformed text beyond it is malformed.
  EXPECT_EQ(ReadCapitals(Str(u8"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"), TextEncoding::kUtf8),
            999999999999999);
  const ReadResult malformed = TryReadCapitals(Str(u8"玖仟万亿零零元"), TextEncoding::kUtf8);
  EXPECT_FALSE(malformed.ok);
  EXPECT_EQ(malformed.position, 6u);
}

// Runs of any ASCII byte (NULs included) before capitals, in both encodings:
// each byte is a character of its own, looked up as no word of the
// vocabulary, so the first is the fault (a blank is passed over).
TEST(TryReadCapitals, TakesRunsOfAsciiBytesOneByOne) {
  for (const TextEncoding encoding : {TextEncoding::kUtf8, TextEncoding::kCp936}) {
    const std::string capitals = encoding == TextEncoding::kUtf8 ? Str(u8"壹元整") : Cp936(Str(u8"壹元整"));
    for (int byte = 0; byte < 0x80; ++byte) {
      for (std::size_t count = 1; count <= 4; ++count) {
        const std::string text = std::string(count, static_cast<char>(byte)) + capitals;
        const ReadResult result = TryReadCapitals(text, encoding);
        if (byte == ' ') {
          EXPECT_TRUE(result.ok && result.cents == 100) << count << " blanks";
          continue;
        }
        EXPECT_FALSE(result.ok) << byte << " x" << count;
        EXPECT_EQ(result.position, 1u) << byte << " x" << count;
        EXPECT_EQ(result.offset, 0u) << byte << " x" << count;
        EXPECT_EQ(result.length, 1u) << byte << " x" << count;
      }
    }
  }
}

// ---- Bytes that are not text of their encoding ----------------------------------

struct BadBytes {
  TextEncoding encoding;
  std::string_view text;
  std::size_t position;
  std::string_view shown;      // the text as the message shows it
  std::string_view character;  // the offending character as the message shows it
};

void PrintTo(const BadBytes& c, std::ostream* os) { *os << c.shown; }

class RefusesBadBytes : public testing::TestWithParam<BadBytes> {};

// A fault at the character's place, never a crash; the message echoes such
// bytes as \xHH, so that it stays text of its encoding.
TEST_P(RefusesBadBytes, AtTheirPlace) {
  const BadBytes& c = GetParam();
  const ReadResult result = TryReadCapitals(c.text, c.encoding);
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(result.position, c.position);
  const std::string message = ReadFaultMessage(c.text, c.encoding, result);
  const bool utf8 = c.encoding == TextEncoding::kUtf8;
  std::string expected = "'";
  expected.append(c.shown).append("' is not well-formed capitals: text that is not ");
  expected.append(utf8 ? "UTF-8" : "code page 936").append(": '").append(c.character);
  expected.append("' at character ").append(std::to_string(c.position));
  EXPECT_EQ(message, expected);
  if (utf8) {
    EXPECT_TRUE(IsUtf8(message)) << "not UTF-8: " << message;
  } else {
    EXPECT_TRUE(SystemConvert(message, SystemEncoding::kCp936, SystemEncoding::kUtf8).has_value()) << "not code page 936: " << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, RefusesBadBytes,
    testing::Values(
        BadBytes{TextEncoding::kUtf8, "\xE5\xA3", 1, "\\xE5\\xA3", "\\xE5\\xA3"},
        BadBytes{TextEncoding::kUtf8, "\xE5\xA3\xB9\xE5\xA3\xE5\x85\x83", 2, "\xE5\xA3\xB9\\xE5\\xA3\xE5\x85\x83",
                 "\\xE5\\xA3"},
        BadBytes{TextEncoding::kUtf8, "\xE5\xA3\xB9\xE5\x85\x83\xE6", 3, "\xE5\xA3\xB9\xE5\x85\x83\\xE6", "\\xE6"},
        // An overlong '/', an overlong NUL, a surrogate (its three bytes one
        // character, as a UTF-16 host hands a lone one over), a code point above
        // U+10FFFF, a cut four-byte form, a stray continuation byte, a byte
        // that never starts one.
        BadBytes{TextEncoding::kUtf8, "\xC0\xAF", 1, "\\xC0\\xAF", "\\xC0"},
        BadBytes{TextEncoding::kUtf8, "\xE0\x80\x80", 1, "\\xE0\\x80\\x80", "\\xE0"},
        BadBytes{TextEncoding::kUtf8, " \xED\xA0\x80", 2, " \\xED\\xA0\\x80", "\\xED\\xA0\\x80"},
        BadBytes{TextEncoding::kUtf8, "\xF4\x90\x80\x80", 1, "\\xF4\\x90\\x80\\x80", "\\xF4"},
        BadBytes{TextEncoding::kUtf8, "\xF0\x9F\x98", 1, "\\xF0\\x9F\\x98", "\\xF0\\x9F\\x98"},
        BadBytes{TextEncoding::kUtf8, "\x80\xE5\x85\x83", 1, "\\x80\xE5\x85\x83", "\\x80"},
        BadBytes{TextEncoding::kUtf8, "\xFF", 1, "\\xFF", "\\xFF"},
        // Code page 936 bytes given as UTF-8: 零元, of which D4 AA happens to
        // be UTF-8 (U+052A).
        BadBytes{TextEncoding::kUtf8, "\xC1\xE3\xD4\xAA", 1, "\\xC1\\xE3\xD4\xAA", "\\xC1"}));

INSTANTIATE_TEST_SUITE_P(
    Cp936, RefusesBadBytes,
    testing::Values(
        // A lead byte at the end, before a byte that cannot trail, or 0xFF.
        BadBytes{TextEncoding::kCp936, "\xD2\xBC\xD4", 2, "\xD2\xBC\\xD4", "\\xD4"},
        BadBytes{TextEncoding::kCp936, "\xD2 \xD4\xAA", 1, "\\xD2 \xD4\xAA", "\\xD2"},
        BadBytes{TextEncoding::kCp936, "\xD2\x7F", 1, "\\xD2\x7F", "\\xD2"},
        BadBytes{TextEncoding::kCp936, "\xFF\xD4\xAA", 1, "\\xFF\xD4\xAA", "\\xFF"},
        // A trail byte that is ASCII on its own: 億 is 83 7C, and 0x7C is '|'.
        BadBytes{TextEncoding::kCp936, "\xD2\xBC\x83\x7C\x83", 3, "\xD2\xBC\x83\x7C\\x83", "\\x83"}));

// UTF-8 given as code page 936 is other characters (E5 A3 one, B9 E5 the
// next), not bad bytes.
TEST(TryReadCapitals, ReadsUtf8GivenAsCodePage936AsOtherCharacters) {
  const std::string_view text = "\xE5\xA3\xB9\xE5\x85\x83";  // 壹元
  const ReadResult result = TryReadCapitals(text, TextEncoding::kCp936);
  ASSERT_FALSE(result.ok);
  EXPECT_EQ(ReadFaultMessage(text, TextEncoding::kCp936, result),
            "'\xE5\xA3\xB9\xE5\x85\x83' is not well-formed capitals: a character that capitals do not hold: "
            "'\xE5\xA3' at character 1");
}

// ---- CentsOf: the cents the amount field shows ------------------------------------

TEST(CentsOf, TheAmountFieldsCentsWithTheAmountsSign) {
  struct Case {
    double amount;
    std::int64_t cents;
  };
  for (const Case& c : {Case{0, 0}, Case{-0.0, 0}, Case{0.004, 0}, Case{-0.004, 0}, Case{0.005, 1},
                        Case{-0.005, -1}, Case{0.125, 13}, Case{2.675, 267}, Case{0.995, 100},
                        Case{1001.05, 100105}, Case{-1234.56, -123456}, Case{9999999999999.99, 999999999999999},
                        Case{9999999999999.995, 999999999999999}, Case{-9999999999999.99, -999999999999999}}) {
    EXPECT_EQ(CentsOf(c.amount), c.cents) << c.amount;
  }
}

TEST(WriteFigure, TwoDecimalsASignAndNoGrouping) {
  struct Case {
    std::int64_t cents;
    std::string_view figure;
  };
  for (const Case& c : {Case{0, "0.00"}, Case{5, "0.05"}, Case{-50, "-0.50"}, Case{100, "1.00"},
                        Case{100105, "1001.05"}, Case{-123456, "-1234.56"},
                        Case{999999999999999, "9999999999999.99"},
                        Case{std::numeric_limits<std::int64_t>::min(), "-92233720368547758.08"}}) {
    char figure[kFigureCapacity];
    EXPECT_EQ(std::string_view(figure, WriteFigure(c.cents, figure)), c.figure) << c.cents;
  }
}

TEST(CentsOf, RefusesWhatConvertToCapitalsRefuses) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const double amount : {9999999999999.996, 1e13, -1e13, 1e300, inf, -inf, std::nan("")}) {
    std::string expected;
    try {
      ConvertToCapitals(amount);
      ADD_FAILURE() << amount << " converts";
    } catch (const EAmountOutOfRange& error) {
      expected = error.Message();
    }
    try {
      CentsOf(amount);
      ADD_FAILURE() << amount << " has cents";
    } catch (const EAmountOutOfRange& error) {
      EXPECT_EQ(error.Message(), expected) << amount;
    }
  }
}

// ---- The round trip ---------------------------------------------------------------

// What ConvertToCapitals writes for an amount reads back to its cents; an
// amount it refuses has no cents either.
std::optional<std::string> RoundTripFault(double amount) {
  std::string capitals;
  try {
    capitals = ConvertToCapitals(amount);
  } catch (const EAmountOutOfRange& error) {
    try {
      CentsOf(amount);
      return "ConvertToCapitals refuses it, CentsOf does not";
    } catch (const EAmountOutOfRange&) {
      return std::nullopt;
    }
  }
  const std::int64_t cents = CentsOf(amount);
  const ReadResult result = TryReadCapitals(capitals, TextEncoding::kCp936);
  if (!result.ok) return ReadFaultMessage(capitals, TextEncoding::kCp936, result);
  if (result.cents != cents) {
    return "read " + std::to_string(result.cents) + ", its cents are " + std::to_string(cents);
  }
  return std::nullopt;
}

// The round trip of the amount amountOf(i) for i in [0, count), over the
// cores; gives the first faults.
template <typename AmountOf>
std::vector<std::string> RoundTripFaults(std::uint64_t count, AmountOf amountOf) {
  return SweepFaults(count, [&](std::uint64_t i) {
    const double amount = amountOf(i);
    std::optional<std::string> fault = RoundTripFault(amount);
    if (fault) {
      char figures[64];
      std::snprintf(figures, sizeof figures, "%.17g: ", amount);
      *fault = figures + *fault;
    }
    return fault;
  });
}

// Every cent from 0 to 100000.00, and its negative: every 零 pattern of the 元
// and 万 groups.
TEST(ReaderRoundTrip, EveryCentUpTo100000) {
  const std::vector<std::string> faults = RoundTripFaults(2 * (kSweepCents + 1), [](std::uint64_t i) {
    const double amount = static_cast<double>(i / 2) / 100.0;
    return i % 2 == 0 ? amount : -amount;
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Random amounts up to the largest cheque and a little beyond: half of them
// cents with zeros common among their digits (so 零 runs across the group
// boundaries), half any double, rounded by the amount field; each sign.
TEST(ReaderRoundTrip, RandomAmountsUpToTheLargestCheque) {
  constexpr int kSamples = 2 * kRandomSamples;
  std::mt19937_64 random(20261217);
  std::vector<double> amounts;
  amounts.reserve(kSamples + 4);
  for (int i = 0; i < kSamples; ++i) {
    double amount = 0;
    if (i % 2 == 0) {
      const int digitCount = static_cast<int>(random() % 15) + 1;
      std::uint64_t cents = 0;
      for (int d = 0; d < digitCount; ++d) {
        const std::uint64_t r = random() % 18;
        cents = cents * 10 + (r < 9 ? 0 : r - 8);
      }
      amount = static_cast<double>(cents) / 100.0;
    } else {
      const double exponent = static_cast<double>(random() % 1'000'000) / 1'000'000.0 * 16.0 - 3.0;
      amount = std::pow(10.0, exponent);
    }
    amounts.push_back((random() & 1) != 0 ? -amount : amount);
  }
  for (const double edge : {9999999999999.99, -9999999999999.99, 9999999999999.995, 0.005, -0.004}) {
    amounts.push_back(edge);
  }
  const std::vector<std::string> faults =
      RoundTripFaults(amounts.size(), [&](std::uint64_t i) { return amounts[i]; });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

}  // namespace
}  // namespace capsum
