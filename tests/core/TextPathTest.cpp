// The console converter's path from text to capitals without exceptions:
// TryConvertText must give exactly what ConvertToCapitals(ParseAmount(text))
// gives, or fail with the fault whose error that raises, for every text; its
// UTF-8 must be the same words. Plain ledger amounts take a shortcut past the
// two roundings (ReadPlainCents), so the sweep below compares it with the
// general path on every cent up to 10,000.00, on seeded random amounts up to
// the largest cheque, and on the texts where a shortcut could go wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Errors.h"
#include "core/Words.h"

namespace capsum {
namespace {

// The general path with exceptions: the capitals, or the fault it raised.
struct Expected {
  Fault fault = Fault::kNone;
  std::string message;
  std::string capitals;
};

Expected GeneralPath(std::string_view text, char separator) {
  Expected expected;
  try {
    expected.capitals = ConvertToCapitals(ParseAmount(text, separator));
  } catch (const EConvertError& e) {
    expected.fault = Fault::kNotANumber;
    expected.message = e.Message();
  } catch (const EOverflow& e) {
    expected.fault = Fault::kOverflow;
    expected.message = e.Message();
  } catch (const EAmountOutOfRange& e) {
    expected.fault = e.Message().find("too large") != std::string::npos ? Fault::kTooLarge : Fault::kNotFinite;
    expected.message = e.Message();
  }
  return expected;
}

// Code page 936 capitals word by word into UTF-8, through the words table.
std::string Utf8Of(std::string_view cp936) {
  std::string out;
  for (std::size_t i = 0; i + 1 < cp936.size(); i += 2) {
    bool found = false;
    for (const ProgramWord& word : ProgramWords) {
      if (!word.cp936.empty() && word.cp936 == cp936.substr(i, 2)) {
        out += word.utf8;
        found = true;
      }
    }
    if (!found) return "<not a word at byte " + std::to_string(i) + ">";
  }
  return out;
}

// The cents as "whole", then '.' and the first decimals digits of the
// cents; appended piece by piece (g++ 12 warns falsely on some + chains).
std::string TextOfCents(std::uint64_t cents, int decimals) {
  std::string text = std::to_string(cents / 100);
  if (decimals > 0) text.push_back('.');
  if (decimals > 0) text.push_back(static_cast<char>('0' + cents / 10 % 10));
  if (decimals > 1) text.push_back(static_cast<char>('0' + cents % 10));
  return text;
}

std::string MessageText(Fault fault, std::string_view text) {
  const FaultMessage parts = MessageOf(fault);
  return std::string(parts.before) + (parts.echoesText ? std::string(text) : "") + std::string(parts.after);
}

// Empty when the two paths agree, else what differs.
std::string Compare(std::string_view text, char separator) {
  const Expected expected = GeneralPath(text, separator);
  for (const TextEncoding encoding : {TextEncoding::kCp936, TextEncoding::kUtf8}) {
    char buffer[kCapitalsBufferSize];
    std::size_t length = 0;
    const Fault fault = TryConvertText(text, separator, encoding, buffer, length);
    if (fault != expected.fault) return "fault " + std::to_string(static_cast<int>(fault));
    if (fault != Fault::kNone) {
      if (MessageText(fault, text) != expected.message) return "message " + MessageText(fault, text);
      continue;
    }
    const std::string got(buffer, length);
    const std::string want = encoding == TextEncoding::kUtf8 ? Utf8Of(expected.capitals) : expected.capitals;
    if (got != want) return std::string(encoding == TextEncoding::kUtf8 ? "UTF-8 " : "cp936 ") + "capitals differ";
  }
  return {};
}

void ExpectSame(std::string_view text, char separator = '.') {
  const std::string difference = Compare(text, separator);
  EXPECT_TRUE(difference.empty()) << "'" << text << "' (separator '" << separator << "'): " << difference;
}

TEST(TextPath, TheTextsAroundTheShortcutsEdges) {
  const char* const texts[] = {
      "", " ", ".", "-.", "+.", "-", "+", "-0", "-0.00", "-0.0", "0.00", "  7  ", " - 7", "7 .5",
      "1.5", "1.05", "1.", ".5", ".05", ".005", "1.005", "1.115", "2.675", "0.995", "-0.004", "-0.005",
      "1e3", "1E+3", "1e", "1.5e1", "1.2.3", "1,5", "\t5", "5\t", "1 2", "--1", "+-1", "\xB0\xA1",
      "9999999999999.99", "-9999999999999.99", "9999999999999.994", "9999999999999.995", "9999999999999.996",
      "10000000000000", "10000000000000.00", "9999999999999.999", "999999999999999", "1e13",
      "000000000000000001", "0000000000000000001", "00000000000000000001.25", "999999999999999999",
      "123456789012345678", "1234567890123456789", "18446744073709551616", "1e500", "1e4999", "1e-400",
      "4503599627370496.5", "8796093022208.01", "8796093022207.99", "1234567890123.45", "100010.5",
      "100000000.01", "100000000", "1000010000", "99.995", "0.01", "-0.01", "+0.01"};
  for (const char* text : texts) ExpectSame(text);
  for (const char* text : {"1,5", "1.5", "-,5", ",", "1,05 ", "1,234", "9999999999999,99"}) ExpectSame(text, ',');
}

TEST(TextPath, EveryCentUpToTenThousandInEveryForm) {
  for (std::uint64_t cents = 0; cents <= 1'000'000; ++cents) {
    const std::string two = TextOfCents(cents, 2);
    ExpectSame(two);
    if (cents % 10 == 0) ExpectSame(TextOfCents(cents, 1));
    if (cents % 100 == 0) ExpectSame(TextOfCents(cents, 0));
    std::string sign = "-";
    if (cents % 13 == 0) ExpectSame(sign.append(two));
    std::string blanks = " +";
    if (cents % 17 == 0) ExpectSame(blanks.append(two).append("  "));
    if (HasFailure()) return;
  }
}

TEST(TextPath, SeededRandomAmountsUpToTheLargestCheque) {
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 300'000; ++i) {
    // Digits drawn so that zeros, and so 零 runs, are common; up to 15 of
    // them, so that 10^13 and beyond (refused) come up too.
    const int digitCount = static_cast<int>(random() % 16) + 1;
    std::uint64_t cents = 0;
    for (int d = 0; d < digitCount; ++d) {
      const std::uint64_t r = random() % 18;
      cents = cents * 10 + (r < 9 ? 0 : r - 8);
    }
    std::string text = random() % 4 == 0 ? "-" : "";
    const auto form = random() % 4;
    text.append(TextOfCents(cents, form == 3 ? 0 : form == 1 ? 1 : 2));
    if (form == 2) text.push_back('5');
    ExpectSame(text);
    if (HasFailure()) return;
  }
}

TEST(TextPath, FieldOfCentsIsTheRenderedField) {
  for (const std::uint64_t cents : {0ULL, 1ULL, 5ULL, 100ULL, 100105ULL, 10001000000ULL, 123456789012ULL,
                                     999999999999999ULL}) {
    const Amount amount = static_cast<double>(cents) / 100;
    EXPECT_EQ(FieldOfCents(cents).Text(), RenderAmount(amount).Text()) << cents;
  }
  EXPECT_EQ(FieldOfCents(100105).Text(), "         1001.05");
  EXPECT_EQ(FieldOfCents(5).Text(), "            0.05");
}

// The throwing operations raise exactly the fault's error and message.
TEST(TextPath, TryParseAmountAndTryWriteCapitalsReportTheFaultsTheOperationsRaise) {
  Amount amount = 7;
  EXPECT_EQ(TryParseAmount("1.2.3", '.', amount), Fault::kNotANumber);
  EXPECT_EQ(amount, 7);
  EXPECT_EQ(TryParseAmount("1e500", '.', amount), Fault::kOverflow);
  EXPECT_EQ(TryParseAmount("-2.5", '.', amount), Fault::kNone);
  EXPECT_EQ(amount, -2.5);
  char buffer[kCapitalsBufferSize];
  std::size_t length = 0;
  EXPECT_EQ(TryWriteCapitals(1e13, TextEncoding::kCp936, buffer, length), Fault::kTooLarge);
  EXPECT_EQ(TryWriteCapitals(std::nan(""), TextEncoding::kUtf8, buffer, length), Fault::kNotFinite);
  ASSERT_EQ(TryWriteCapitals(-1001.05, TextEncoding::kUtf8, buffer, length), Fault::kNone);
  EXPECT_EQ(std::string(buffer, length), "负壹仟零壹元零伍分整");
  EXPECT_THROW(ThrowFault(Fault::kTooLarge, {}), EAmountOutOfRange);
  EXPECT_THROW(ThrowFault(Fault::kOverflow, {}), EOverflow);
  EXPECT_THROW(ThrowFault(Fault::kNotANumber, "x"), EConvertError);
}

}  // namespace
}  // namespace capsum
