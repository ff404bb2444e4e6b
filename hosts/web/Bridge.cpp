// What the web module needs beyond the C face (capi/include/capsum.h),
// which capsum.mjs calls directly for one amount, one reading, one check
// and the writing styles:
//   web_utf16         the C face's UTF-8 as JavaScript's strings (UTF-16),
//                     faster here than decoded in JavaScript;
//   web_capitals_grid the capitals' words: code page 936 pairs to UTF-16
//                     units, a load each (capitals come in code page 936);
//   web_convert_many  a column of amounts in one call: each line through
//                     the C face, the capitals and messages handed back as
//                     one UTF-16 text (JavaScript's strings), and each
//                     line's code; a call per line would cost JavaScript
//                     more than the conversion;
//   web_escape_cell   a cell of a copied table, as capsum-cli --tsv writes
//                     its input column (the core's WriteEscapedCell);
//   web_no_tab_message  the message of a line of pairs without a tab;
//   web_not_finite_message  the message of a number that is not finite (a
//                     JavaScript NaN or Infinity, as capsum_double_message
//                     says it, without the double's text code the module
//                     would otherwise carry).
// Their results are read with web_output and web_outcomes. Flags and
// codes are the C face's; nothing here has a rule of its own.
//
// Nothing here throws: the C face reports every fault as a code, and the
// module is built without C++ exceptions.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "capi/include/capsum.h"
#include "core/Catalogue.h"
#include "core/Messages.h"
#include "hosts/web/Utf16.h"

namespace capsum::web {

namespace {

std::u16string output;
std::basic_string<std::uint8_t> outcomes;
// A message as the C face writes it (UTF-8), before it joins the output.
std::string message(1024, '\0');

// A line's code when the C face's capitals are not the program's words: no
// code of the C face, and a fault of the module, never of the input.
constexpr int kNotAWord = 0xFF;

// Appends the capitals of the amount text (code page 936 from the C face,
// UTF-16 from here on), or its message (the flags'
// language, a huge text quoted by its ends); returns the C face's code.
int ConvertOne(std::string_view text, char separator, unsigned style, unsigned flags) {
  char capitals[CAPSUM_CAPITALS_CAPACITY];
  std::size_t written = 0;
  // A figure read leniently may hold full-width forms, ￥ or 元, which the C
  // face reads in the encoding given: then that is the text's, UTF-8.
  const bool lenient = (style & CAPSUM_STYLE_FIGURES_LENIENT) != 0;
  const int code = capsum_to_capitals(text.data(), text.size(), separator, style, lenient ? CAPSUM_UTF8 : CAPSUM_CP936,
                                      capitals, sizeof capitals, &written);
  if (code == CAPSUM_OK && lenient) {
    AppendUtf16(std::string_view(capitals, written), output);
    return code;
  }
  if (code == CAPSUM_OK) {
    if (AppendUtf16Capitals(std::string_view(capitals, written), output)) return code;
    AppendUtf16("internal error: the capitals text holds a byte that is not one of its words", output);
    return kNotAWord;
  }
  for (;;) {
    const int wrote = capsum_amount_message(text.data(), text.size(), separator, style, CAPSUM_UTF8, flags,
                                            message.data(), message.size(), &written);
    if (wrote != CAPSUM_E_BUFFER) break;
    message.resize(written);
  }
  AppendUtf16(std::string_view(message.data(), std::min(written, message.size())), output);
  return code;
}

MessageOptions MessageOptionsOf(unsigned flags) {
  MessageOptions options;
  options.language = (flags & CAPSUM_MESSAGE_CHINESE) != 0 ? Language::kChinese : Language::kEnglish;
  if ((flags & CAPSUM_MESSAGE_SHORT_QUOTE) != 0) options.quoteEnds = kQuoteEnds;
  return options;
}

// A sink for the core's writers: each UTF-8 piece straight into the output.
struct Utf16Sink {
  void operator()(std::string_view piece) const { AppendUtf16(piece, output); }
};

}  // namespace

}  // namespace capsum::web

using namespace capsum::web;

extern "C" {

// The length bytes of UTF-8 at text (what the C face wrote) as UTF-16 code
// units into units, which has room for length of them (never more are
// needed). Returns how many it wrote.
std::uint32_t web_utf16(const char* text, std::uint32_t length, char16_t* units) {
  return static_cast<std::uint32_t>(WriteUtf16(std::string_view(text, length), units));
}

// The grid of CapitalsGrid, through which JavaScript makes the capitals the
// C face writes in code page 936 into UTF-16, two bytes a code unit.
const char16_t* web_capitals_grid() { return CapitalsGrid(); }

// The output of the last call below: UTF-16 code units, and how many.
const char16_t* web_output() { return output.data(); }
std::uint32_t web_output_length() { return static_cast<std::uint32_t>(output.size()); }
// web_convert_many's codes, one byte a line.
const std::uint8_t* web_outcomes() { return outcomes.data(); }

// Converts the length bytes at text as lines separated by '\n' (count of
// them: count - 1 separators) through capsum_to_capitals, in the style
// (CAPSUM_STYLE_* flags), messages with the flags (CAPSUM_MESSAGE_*). With
// lines_of_text not 0, a '\r' that ends a line is not part of it, as
// capsum-cli reads a text's lines (JavaScript hands over the text as it
// came, rather than its lines joined anew). The output holds one result per
// line, separated by '\n', and web_outcomes each line's code (CAPSUM_OK or
// the amount's fault, or kNotAWord); an empty line gives an empty result
// and CAPSUM_OK.
// Returns the number of lines.
std::uint32_t web_convert_many(const char* text, std::uint32_t length, char separator, unsigned style,
                               unsigned flags, std::uint32_t lines_of_text) {
  output.clear();
  outcomes.clear();
  const std::string_view all(text, length);
  // Sized once for the usual results: a line's capitals, or a message of its
  // own length plus the message's words (more only where it echoes control
  // characters, each shown in four).
  const std::size_t lines = static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1;
  output.reserve(all.size() + lines * 96);
  outcomes.reserve(lines);
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = all.find('\n', begin);
    if (end == std::string_view::npos) end = all.size();
    std::size_t lineEnd = end;
    if (lines_of_text != 0 && lineEnd > begin && all[lineEnd - 1] == '\r') --lineEnd;
    outcomes.push_back(static_cast<std::uint8_t>(
        lineEnd > begin ? ConvertOne(all.substr(begin, lineEnd - begin), separator, style, flags) : CAPSUM_OK));
    if (end == all.size()) break;
    output.push_back(u'\n');
    begin = end + 1;
  }
  return static_cast<std::uint32_t>(outcomes.size());
}

// The length bytes at text as a cell of a copied table, as capsum-cli --tsv
// writes its input column (control characters as \xHH), into the output.
// Returns the output's length.
std::uint32_t web_escape_cell(const char* text, std::uint32_t length) {
  output.clear();
  capsum::WriteEscapedCell(std::string_view(text, length), Utf16Sink{});
  return static_cast<std::uint32_t>(output.size());
}

// The catalogue's message for a line of pairs that holds no tab, in the
// language of the flags (CAPSUM_MESSAGE_*), into the output. Returns the
// output's length.
std::uint32_t web_no_tab_message(unsigned flags) {
  output.clear();
  capsum::WriteCatalogueMessage(capsum::TextId::kNoTab, capsum::TextEncoding::kUtf8, Utf16Sink{},
                                MessageOptionsOf(flags));
  return static_cast<std::uint32_t>(output.size());
}

// The core's message for an amount that is not a finite number, in the
// language of the flags, into the output. Returns the output's length.
std::uint32_t web_not_finite_message(unsigned flags) {
  output.clear();
  capsum::WriteFaultMessage(capsum::Fault::kNotFinite, {}, capsum::TextEncoding::kUtf8, Utf16Sink{},
                            MessageOptionsOf(flags));
  return static_cast<std::uint32_t>(output.size());
}

}  // extern "C"
