#pragma once
// The capitals text in UTF-8 for the console converter. The conversion writes
// code page 936 (GB2312) bytes, and Linux has no Windows converters, so the
// converter carries its own small table: the twenty-one words the capitals
// can ever hold, each with its two GB2312 bytes and its three UTF-8 bytes.
// A byte pair outside the table cannot come from the conversion; meeting one
// is an internal error, never a silent substitution.
//   AppendUtf8Capitals("\xD2\xBC\xD4\xAA\xD5\xFB", out) appends "壹元整", true

#include <array>
#include <string>
#include <string_view>

namespace capsum::cli {

struct ProgramWord {
  std::string_view gb2312;  // two bytes
  std::string_view utf8;    // three bytes
};

// 壹贰叁肆伍陆柒捌玖 零 负 整 万仟佰拾亿元角分 点.
extern const std::array<ProgramWord, 21> ProgramWords;

// Appends the UTF-8 form of a capitals text to out. Returns false, leaving out
// as it was, when the text is not a whole number of the program's words.
bool AppendUtf8Capitals(std::string_view capitals, std::string& out);

}  // namespace capsum::cli
