#pragma once
// Texts of the C face and the core (UTF-8) into JavaScript's strings
// (UTF-16): capitals, messages (their echoed text already escaped by the
// core's writer of messages) and cells of a copied table, which keep what
// was typed as it came, a lone surrogate included (JavaScript hands one
// over as its three bytes, ED A0..BF xx, and gets it back).
//   AppendUtf16("'1\\x092' is not ...", out) appends u"'1\\x092' is not ..."

#include <cstddef>
#include <string>
#include <string_view>

namespace capsum::web {

// Appends UTF-8 text (with a surrogate's three bytes, WTF-8). Any other
// malformed sequence (which neither the C face nor JavaScript writes)
// becomes U+FFFD, as TextDecoder would show it.
void AppendUtf16(std::string_view utf8, std::u16string& out);

// The same into out, which has room for utf8.size() code units (never more
// are needed); returns how many it wrote.
std::size_t WriteUtf16(std::string_view utf8, char16_t* out);

}  // namespace capsum::web
