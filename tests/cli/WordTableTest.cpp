// The one table of the program's words (core/Words.h), from which the
// walk writes both encodings and the console converter writes UTF-8 straight
// to its output: each word's code page 936 bytes checked against the system's
// decoder (glibc iconv on Linux, Windows' code page 936 converter), its
// UTF-8 against the same character, and the walk's two encodings against
// each other.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/Capitals.h"
#include "core/Words.h"
#include "tests/SystemText.h"

namespace {

using capsum::ProgramWords;
using capsum::TextEncoding;

// The UTF-16 of a UTF-8 text, decoded by hand: each of the table's words is
// one code unit, a character of the Basic Multilingual Plane.
std::u16string Utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(b);
      i += 1;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      out.push_back(static_cast<char16_t>(((b & 0x1F) << 6) | (utf8[i + 1] & 0x3F)));
      i += 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < utf8.size()) {
      out.push_back(static_cast<char16_t>(((b & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) |
                                          (utf8[i + 2] & 0x3F)));
      i += 3;
    } else {
      ADD_FAILURE() << "not a UTF-8 character of the BMP at byte " << i;
      return out;
    }
  }
  return out;
}

// The system's reading of code page 936 bytes, as UTF-8.
std::string SystemDecode(std::string_view cp936) {
  const std::optional<std::string> utf8 = capsum::reference::SystemConvert(
      cp936, capsum::reference::SystemEncoding::kCp936, capsum::reference::SystemEncoding::kUtf8);
  EXPECT_TRUE(utf8.has_value()) << "the system rejects the bytes";
  return utf8.value_or("");
}

TEST(WordTable, EveryWordMatchesTheSystemDecoder) {
  EXPECT_TRUE(ProgramWords[0].cp936.empty());
  EXPECT_TRUE(ProgramWords[0].utf8.empty());
  for (std::size_t i = 1; i < ProgramWords.size(); ++i) {
    const auto& word = ProgramWords[i];
    ASSERT_EQ(word.cp936.size(), 2u) << i;
    ASSERT_EQ(word.utf8.size(), 3u) << i;
    EXPECT_EQ(SystemDecode(word.cp936), std::string(word.utf8)) << word.utf8;
    EXPECT_EQ(Utf16FromUtf8(word.utf8).size(), 1u);
  }
}

// The words by what they say: the enum's names and the characters agree.
TEST(WordTable, EachWordSaysWhatItsNameSays) {
  const std::string_view inOrder = "壹贰叁肆伍陆柒捌玖零负整万仟佰拾亿元角分点";
  ASSERT_EQ(ProgramWords.size(), 1 + inOrder.size() / 3);
  for (std::size_t i = 1; i < ProgramWords.size(); ++i) {
    EXPECT_EQ(ProgramWords[i].utf8, inOrder.substr((i - 1) * 3, 3)) << i;
  }
  EXPECT_EQ(capsum::WordOf(capsum::Word::kYuan).utf8, "元");
  EXPECT_EQ(capsum::WordOf(static_cast<capsum::Word>(5)).utf8, "伍");
}

// The walk's code page 936 and UTF-8 texts are the same words, for amounts
// that use every word the walk writes.
TEST(WordTable, TheWalkWritesTheSameWordsInBothEncodings) {
  for (const double amount : {-1001.05, 123456789.12, 9999999999999.99, 100010000.0, 0.0, -0.004, 60.07,
                              1234567890123.45}) {
    char cp936[capsum::kCapitalsBufferSize];
    char utf8[capsum::kCapitalsBufferSize];
    std::size_t cp936Length = 0, utf8Length = 0;
    ASSERT_EQ(capsum::TryWriteCapitals(amount, TextEncoding::kCp936, cp936, cp936Length), capsum::Fault::kNone);
    ASSERT_EQ(capsum::TryWriteCapitals(amount, TextEncoding::kUtf8, utf8, utf8Length), capsum::Fault::kNone);
    EXPECT_EQ(std::string(cp936, cp936Length), capsum::ConvertToCapitals(amount));
    EXPECT_EQ(SystemDecode(std::string_view(cp936, cp936Length)), std::string(utf8, utf8Length)) << amount;
  }
}

// The conversion's exported words are the table's: each of them once, and
// nothing else but 点 (the decimal point's word, never written).
TEST(WordTable, HoldsExactlyTheConversionsWords) {
  std::set<std::string_view> conversionWords = {capsum::ZeroWord, capsum::MinusWord,
                                                capsum::CloseWord};
  for (std::size_t digit = 1; digit <= 9; ++digit) conversionWords.insert(capsum::DigitWords[digit]);
  for (std::size_t position = 1; position <= 16; ++position) {
    conversionWords.insert(capsum::PositionWords[position]);
  }
  std::set<std::string_view> tableWords;
  for (std::size_t i = 1; i < ProgramWords.size(); ++i) tableWords.insert(ProgramWords[i].cp936);
  EXPECT_EQ(tableWords.size(), ProgramWords.size() - 1) << "a word is in the table twice";
  EXPECT_EQ(tableWords, conversionWords);
}

}  // namespace
