#pragma once
// The one place where the program's text (code page 936 bytes, as the
// conversion writes it) meets Windows' text (UTF-16). The code page is named
// explicitly, never the system's ANSI page, so the window reads correctly on
// any system locale.

#include <string>
#include <string_view>

#include "core/CodePage936.h"

namespace winui {

inline constexpr unsigned kProgramCodePage = capsum::cp936::kCodePage;

std::wstring WideFromProgramText(std::string_view text);
std::string ProgramTextFromWide(std::wstring_view text);

// The one code page 936 byte that stands for `character`, or 0 when the code
// page has no single byte for it (a Chinese character takes two).
char ProgramByteFromWide(wchar_t character);

}  // namespace winui
