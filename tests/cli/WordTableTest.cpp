// The one table of the program's words (conversion/Words.h), from which the
// walk writes both encodings and the console converter writes UTF-8 straight
// to its output: each word's code page 936 bytes checked against the system's
// decoder (glibc iconv on Linux, MultiByteToWideChar(936) on Windows), its
// UTF-8 against the same character, and the walk's two encodings against
// each other.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "conversion/Capitals.h"
#include "conversion/Words.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

using capsum::ProgramWords;
using capsum::TextEncoding;

// The UTF-16 of a UTF-8 text, decoded by hand (the table's words are all in
// the Basic Multilingual Plane), so the Windows check compares code units.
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

#ifdef _WIN32
// The system's reading of GB2312 bytes, as UTF-16.
std::u16string SystemDecode(std::string_view gb2312) {
  wchar_t wide[128] = {};
  const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gb2312.data(),
                                    static_cast<int>(gb2312.size()), wide, 128);
  EXPECT_GT(n, 0) << "code page 936 rejects the bytes";
  return std::u16string(reinterpret_cast<const char16_t*>(wide), static_cast<std::size_t>(n > 0 ? n : 0));
}
#else
// The system's reading of GB2312 bytes, as UTF-8.
std::string SystemDecode(std::string_view gb2312) {
  iconv_t cd = iconv_open("UTF-8", "GB2312");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "glibc has no GB2312 converter";
    return {};
  }
  std::string in(gb2312);
  char out[256] = {};
  char* inPtr = in.data();
  std::size_t inLeft = in.size();
  char* outPtr = out;
  std::size_t outLeft = sizeof out;
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<std::size_t>(-1)) << "iconv rejects the bytes";
  EXPECT_EQ(inLeft, 0u);
  return std::string(out, static_cast<std::size_t>(outPtr - out));
}
#endif

TEST(WordTable, EveryWordMatchesTheSystemDecoder) {
  EXPECT_TRUE(ProgramWords[0].cp936.empty());
  EXPECT_TRUE(ProgramWords[0].utf8.empty());
  for (std::size_t i = 1; i < ProgramWords.size(); ++i) {
    const auto& word = ProgramWords[i];
    ASSERT_EQ(word.cp936.size(), 2u) << i;
    ASSERT_EQ(word.utf8.size(), 3u) << i;
#ifdef _WIN32
    EXPECT_EQ(SystemDecode(word.cp936), Utf16FromUtf8(word.utf8)) << word.utf8;
#else
    EXPECT_EQ(SystemDecode(word.cp936), std::string(word.utf8)) << word.utf8;
    EXPECT_EQ(Utf16FromUtf8(word.utf8).size(), 1u);
#endif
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
#ifdef _WIN32
    EXPECT_EQ(SystemDecode(std::string_view(cp936, cp936Length)),
              Utf16FromUtf8(std::string_view(utf8, utf8Length)))
        << amount;
#else
    EXPECT_EQ(SystemDecode(std::string_view(cp936, cp936Length)), std::string(utf8, utf8Length)) << amount;
#endif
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
