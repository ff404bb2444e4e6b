#pragma once
// The two conversions into JavaScript's strings (UTF-16) that the module
// needs: the capitals, code page 936 words from the one table of the
// program's words, and messages, which are UTF-8 (the core echoes the typed
// text as it was handed over, and that is UTF-8 here).
//   AppendUtf16Capitals("\xD2\xBC\xD4\xAA\xD5\xFB", out) appends u"壹元整"
//   AppendUtf16("'x' is not a valid floating point value.", out)

#include <string>
#include <string_view>

namespace capsum::web {

// Appends the capitals, word by word. A byte pair that is none of the
// program's words cannot come from the conversion: it throws
// std::logic_error rather than writing anything in its place.
void AppendUtf16Capitals(std::string_view capitals, std::u16string& out);

// Appends UTF-8 text; a malformed sequence (which TextEncoder never writes)
// becomes U+FFFD, as TextDecoder would show it.
void AppendUtf16(std::string_view utf8, std::u16string& out);

}  // namespace capsum::web
