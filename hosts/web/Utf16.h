#pragma once
// The two conversions into JavaScript's strings (UTF-16) that the module
// needs: the capitals, code page 936 words from the one table of the
// program's words and the words the writing styles add, and messages, which
// are UTF-8 (the core echoes the typed text as it was handed over, and that
// is UTF-8 here; its writer of messages has already shown control
// characters as \xHH).
//   AppendUtf16Capitals("\xD2\xBC\xD4\xAA\xD5\xFB", out) appends u"壹元整"
//   AppendUtf16("'1\\x092' is not ...", out) appends u"'1\\x092' is not ..."

#include <string>
#include <string_view>

namespace capsum::web {

// Appends the capitals, word by word. Returns false, appending nothing, for
// a text that is not a whole number of the program's words: that cannot
// come from the conversion, and nothing is written in its place.
bool AppendUtf16Capitals(std::string_view capitals, std::u16string& out);

// Appends UTF-8 text. A malformed sequence (which TextEncoder never writes)
// becomes U+FFFD, as TextDecoder would show it.
void AppendUtf16(std::string_view utf8, std::u16string& out);

}  // namespace capsum::web
