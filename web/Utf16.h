#pragma once
// The two conversions into JavaScript's strings (UTF-16) that the module
// needs: the capitals, code page 936 words from the one table of the
// program's words, and messages, which are UTF-8 (the core echoes the typed
// text as it was handed over, and that is UTF-8 here).
//   AppendUtf16Capitals("\xD2\xBC\xD4\xAA\xD5\xFB", out) appends u"壹元整"
//   AppendUtf16Escaped("'1\t2' is not ...", out) appends u"'1\\x092' is not ..."

#include <string>
#include <string_view>

namespace capsum::web {

// Appends the capitals, word by word. Returns false, appending nothing, for
// a text that is not a whole number of the program's words: that cannot
// come from the conversion, and nothing is written in its place.
bool AppendUtf16Capitals(std::string_view capitals, std::u16string& out);

// Appends UTF-8 text, each control character (U+0000..U+001F, U+007F) shown
// as the four characters \xHH, as capsum-cli shows the input its messages
// echo. A malformed sequence (which TextEncoder never writes) becomes
// U+FFFD, as TextDecoder would show it.
void AppendUtf16Escaped(std::string_view utf8, std::u16string& out);

}  // namespace capsum::web
