#pragma once
// The twenty-one words that capitals can ever hold, each one double-byte
// character of code page 936 with its UTF-8 bytes beside it. This is the one
// table of the program's words: the walk writes from it, the reader reads
// against it and the console converter writes UTF-8 straight from it.
//   ProgramWords[static_cast<std::size_t>(Word::kYuan)].utf8 == "元" (E5 85 83)

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace capsum {

// The words by what they say. The digits come first so that a digit's value
// is its index: static_cast<Word>(5) is 伍.
enum class Word : std::uint8_t {
  kNone = 0,  // no word: a '0' in the amount field is never written as a digit
  kOne, kTwo, kThree, kFour, kFive, kSix, kSeven, kEight, kNine,  // 壹..玖
  kZero,    // 零
  kMinus,   // 负
  kClose,   // 整
  kWan,     // 万
  kQian,    // 仟
  kBai,     // 佰
  kShi,     // 拾
  kYi,      // 亿
  kYuan,    // 元
  kJiao,    // 角
  kFen,     // 分
  kDian,    // 点 (the decimal point's word: never written)
};

// The encodings a text may come in. The core's own is code page 936; the
// reader also takes UTF-8 directly, so that the console converter and the
// web module read what they were given and echo it unchanged in messages;
// the walk writes either.
enum class TextEncoding : std::uint8_t { kCp936, kUtf8 };

// The language of messages: English (every face's default unless its
// user's locale says Chinese) or Simplified Chinese. The catalogue
// (Catalogue.h) holds each message in both.
enum class Language : std::uint8_t { kEnglish, kChinese };

struct ProgramWord {
  std::string_view cp936;  // two bytes
  std::string_view utf8;   // three bytes
};

// Indexed by Word; entry 0 (kNone) is empty in both encodings.
inline constexpr std::array<ProgramWord, 22> ProgramWords = {{
    {"", ""},
    {"\xD2\xBC", "\xE5\xA3\xB9"},  // 壹 U+58F9
    {"\xB7\xA1", "\xE8\xB4\xB0"},  // 贰 U+8D30
    {"\xC8\xFE", "\xE5\x8F\x81"},  // 叁 U+53C1
    {"\xCB\xC1", "\xE8\x82\x86"},  // 肆 U+8086
    {"\xCE\xE9", "\xE4\xBC\x8D"},  // 伍 U+4F0D
    {"\xC2\xBD", "\xE9\x99\x86"},  // 陆 U+9646
    {"\xC6\xE2", "\xE6\x9F\x92"},  // 柒 U+67D2
    {"\xB0\xC6", "\xE6\x8D\x8C"},  // 捌 U+634C
    {"\xBE\xC1", "\xE7\x8E\x96"},  // 玖 U+7396
    {"\xC1\xE3", "\xE9\x9B\xB6"},  // 零 U+96F6
    {"\xB8\xBA", "\xE8\xB4\x9F"},  // 负 U+8D1F
    {"\xD5\xFB", "\xE6\x95\xB4"},  // 整 U+6574
    {"\xCD\xF2", "\xE4\xB8\x87"},  // 万 U+4E07
    {"\xC7\xAA", "\xE4\xBB\x9F"},  // 仟 U+4EDF
    {"\xB0\xDB", "\xE4\xBD\xB0"},  // 佰 U+4F70
    {"\xCA\xB0", "\xE6\x8B\xBE"},  // 拾 U+62FE
    {"\xD2\xDA", "\xE4\xBA\xBF"},  // 亿 U+4EBF
    {"\xD4\xAA", "\xE5\x85\x83"},  // 元 U+5143
    {"\xBD\xC7", "\xE8\xA7\x92"},  // 角 U+89D2
    {"\xB7\xD6", "\xE5\x88\x86"},  // 分 U+5206
    {"\xB5\xE3", "\xE7\x82\xB9"},  // 点 U+70B9
}};

constexpr const ProgramWord& WordOf(Word word) { return ProgramWords[static_cast<std::size_t>(word)]; }

constexpr std::string_view BytesOf(Word word, TextEncoding encoding) {
  return encoding == TextEncoding::kUtf8 ? WordOf(word).utf8 : WordOf(word).cp936;
}

}  // namespace capsum
