#pragma once
// Texts of the C face and the core into JavaScript's strings (UTF-16):
// capitals (code page 936, the program's words), messages (UTF-8) (their echoed text already escaped by the
// core's writer of messages) and cells of a copied table, which keep what
// was typed as it came, a lone surrogate included (JavaScript hands one
// over as its three bytes, ED A0..BF xx, and gets it back).
//   AppendUtf16("'1\\x092' is not ...", out) appends u"'1\\x092' is not ..."

#include <cstddef>
#include <string>
#include <string_view>

namespace capsum::web {

// The capitals' words in code page 936 as UTF-16: each pair of bytes, read
// as one 16-bit word lowest byte first (trail << 8 | lead, as WebAssembly
// and JavaScript's typed arrays read it), indexes the code unit of its
// word, or 0 for a pair that is no word. Capitals come out of the C face in
// code page 936, two bytes a character, and become UTF-16 with two loads each.
const char16_t* CapitalsGrid();

// Appends the capitals, word by word. Returns false, appending nothing, for
// a text that is not a whole number of the program's words: that cannot
// come from the conversion, and nothing is written in its place.
bool AppendUtf16Capitals(std::string_view capitals, std::u16string& out);

// Appends UTF-8 text (with a surrogate's three bytes, WTF-8). Any other
// malformed sequence (which neither the C face nor JavaScript writes)
// becomes U+FFFD, as TextDecoder would show it.
void AppendUtf16(std::string_view utf8, std::u16string& out);

// The same into out, which has room for utf8.size() code units (never more
// are needed); returns how many it wrote.
std::size_t WriteUtf16(std::string_view utf8, char16_t* out);

}  // namespace capsum::web
