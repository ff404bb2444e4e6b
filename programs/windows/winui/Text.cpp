/*
 * Converts text between the program's own code page and Windows' UTF-16, in both directions and
 * for single characters. The two string functions size the result with one call, then fill it with
 * a second.
 */
#include "winui/Text.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace winui {

namespace {
// The Windows converters take int lengths, so a size above INT_MAX throws std::length_error
// instead of wrapping to a negative count.
int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX)) throw std::length_error("text too long");
  return static_cast<int>(size);
}
}  // namespace

std::wstring WideFromProgramText(std::string_view text) {
  // An empty input returns at once, because the sizing call below needs a nonzero length.
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  // With no output buffer the call returns the number of UTF-16 units needed. The explicit length
  // means no terminator is counted or written.
  const int wideLength = MultiByteToWideChar(kProgramCodePage, 0, text.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(kProgramCodePage, 0, text.data(), length, wide.data(), wideLength);
  return wide;
}

std::string ProgramTextFromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = CheckedLength(text.size());
  const int narrowLength =
      WideCharToMultiByte(kProgramCodePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
  WideCharToMultiByte(kProgramCodePage, 0, text.data(), length, narrow.data(), narrowLength,
                      nullptr, nullptr);
  return narrow;
}

char ProgramByteFromWide(wchar_t character) {
  // Characters below 128 are returned as they are, without a call to the converter.
  if (character < 128) return static_cast<char>(character);
  char bytes[4] = {};
  BOOL usedDefault = FALSE;
  const int length =
      WideCharToMultiByte(kProgramCodePage, 0, &character, 1, bytes, 4, nullptr, &usedDefault);
  // A two-byte result (a double-byte character) or a substituted default character both give 0.
  return length == 1 && !usedDefault ? bytes[0] : 0;
}

}  // namespace winui
