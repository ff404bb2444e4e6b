#pragma once
// The one place where the program's text (code page 936 bytes, as the
// conversion writes it) meets Windows' text (UTF-16). The code page is named
// explicitly, never the system's ANSI page, so the window reads correctly on
// any system locale.

#include <string>
#include <string_view>

namespace winui {

inline constexpr unsigned kProgramCodePage = 936;

std::wstring WideFromProgramText(std::string_view text);
std::string ProgramTextFromWide(std::wstring_view text);

}  // namespace winui
