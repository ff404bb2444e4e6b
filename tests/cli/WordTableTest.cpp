// The converter's own GB2312 -> UTF-8 word table, checked against the
// system's decoder: glibc iconv on Linux, MultiByteToWideChar(936) on Windows.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "cli/Utf8Capitals.h"
#include "conversion/Capitals.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

using capsum::cli::AppendUtf8Capitals;
using capsum::cli::ProgramWords;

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
  wchar_t wide[8] = {};
  const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, gb2312.data(),
                                    static_cast<int>(gb2312.size()), wide, 8);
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
  char out[16] = {};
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
  for (const auto& word : ProgramWords) {
    ASSERT_EQ(word.gb2312.size(), 2u);
    ASSERT_EQ(word.utf8.size(), 3u);
#ifdef _WIN32
    EXPECT_EQ(SystemDecode(word.gb2312), Utf16FromUtf8(word.utf8)) << word.utf8;
#else
    EXPECT_EQ(SystemDecode(word.gb2312), std::string(word.utf8)) << word.utf8;
    EXPECT_EQ(Utf16FromUtf8(word.utf8).size(), 1u);
#endif
  }
}

// The table holds exactly the words the conversion writes: each of the
// conversion's own words once, and nothing else.
TEST(WordTable, HoldsExactlyTheConversionsWords) {
  std::set<std::string_view> conversionWords = {capsum::ZeroWord, capsum::MinusWord,
                                                capsum::CloseWord};
  for (std::size_t digit = 1; digit <= 9; ++digit) conversionWords.insert(capsum::DigitWords[digit]);
  for (std::size_t position = 1; position <= 16; ++position) {
    conversionWords.insert(capsum::PositionWords[position]);
  }
  std::set<std::string_view> tableWords;
  for (const auto& word : ProgramWords) tableWords.insert(word.gb2312);
  EXPECT_EQ(tableWords.size(), ProgramWords.size()) << "a word is in the table twice";
  EXPECT_EQ(tableWords, conversionWords);
}

TEST(WordTable, ConvertsAWholeCapitalsText) {
  const std::string capitals = capsum::ConvertToCapitals(-1001.05);
  std::string out = "kept|";
  ASSERT_TRUE(AppendUtf8Capitals(capitals, out));
  EXPECT_EQ(out, "kept|负壹仟零壹元零伍分整");
}

// Bytes that are not one of the words cannot come from the conversion; the
// converter must notice rather than pass them on.
TEST(WordTable, RefusesBytesThatAreNotAWord) {
  const std::string_view refused[] = {
      "\xB0\xA1",                  // 啊: GB2312, but not a word of the program
      "AB",                        // ASCII
      "\xD5",                      // half a character
      "\xD2\xBC\xD4",              // a word and half a character
      "\xD2\xBC\xFF\xFF",          // a word and bytes outside the grid
      "\xD5\xFB\xD5\xFA",          // 整 and its neighbour in the code page
      "\xAF\xBC",                  // below the grid's first lead byte
  };
  for (const std::string_view bytes : refused) {
    std::string out = "kept";
    EXPECT_FALSE(AppendUtf8Capitals(bytes, out)) << testing::PrintToString(std::string(bytes));
    EXPECT_EQ(out, "kept");
  }
}

}  // namespace
