// The WebAssembly module's side of the one boundary between the conversion
// core and JavaScript (capsum.mjs is the other side). JavaScript writes the
// texts into the input buffer as UTF-8, calls one of the functions below
// and reads the results, already UTF-16, from the output buffer; both
// buffers are announced in the Exchange record, whose address JavaScript
// asks for once.
//
// The core writes code page 936 and is handed the typed bytes as they come:
// its grammar accepts nothing but ASCII, so the encoding of the rest only
// matters where a message echoes the text, and there UTF-8 keeps every
// character the user typed (one without a code page 936 form included) and
// gives the very bytes capsum-cli writes for the same line. So the capitals
// are converted here, from code page 936 to UTF-16, and messages from UTF-8
// to UTF-16, as the core's one writer of messages words them (control
// characters shown as \xHH, invisible ones as \u{200B}, the full stop
// added), the same words capsum-cli writes, in English or in the catalogue's
// Chinese, a huge text quoted by its ends. Every rule is the core's: this
// only carries texts and results.
//
// Nothing here throws: the core's paths that report a Fault are used, and
// the module is built without C++ exceptions.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Capitals.h"
#include "core/Check.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Messages.h"
#include "core/Reader.h"
#include "core/Separator.h"
#include "core/Style.h"
#include "hosts/web/Utf16.h"

namespace capsum::web {

namespace {

// What became of one conversion or reading; capsum.mjs names them.
enum Outcome : std::uint8_t {
  kConverted = 0,
  kNotANumber = 1,     // Fault::kNotANumber (EConvertError)
  kOverflow = 2,       // Fault::kOverflow (EOverflow)
  kOutOfRange = 3,     // Fault::kTooLarge, kNotFinite (EAmountOutOfRange)
  kNotCapitals = 4,    // capitals the reader cannot read (ECapitalsError)
  kInternalError = 7,  // a fault of the module, never of the input
};

// Where JavaScript finds the buffers. Addresses are wasm32 offsets; a buffer
// that grows moves, and JavaScript reads the record again after every call.
struct Exchange {
  std::uint32_t input;          // the texts' UTF-8 bytes, written by JavaScript
  std::uint32_t inputCapacity;
  std::uint32_t output;         // the results' UTF-16 code units
  std::uint32_t outputLength;   // in code units
  std::uint32_t outcomes;       // convert_many: one Outcome per line
  std::uint32_t position;       // read: the offending character's place, from 1 (0: the whole text)
  double cents;                 // read: the amount the capitals say (exact: below 2^53)
};

Exchange exchange;
std::string input;
std::u16string output;
std::basic_string<std::uint8_t> outcomes;

std::uint32_t Address(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }

void Publish() {
  exchange.input = Address(input.data());
  exchange.inputCapacity = static_cast<std::uint32_t>(input.size());
  exchange.output = Address(output.data());
  exchange.outputLength = static_cast<std::uint32_t>(output.size());
  exchange.outcomes = Address(outcomes.data());
}

Outcome OutcomeOf(Fault fault) {
  switch (fault) {
    case Fault::kNone: return kConverted;
    case Fault::kNotANumber: return kNotANumber;
    case Fault::kOverflow: return kOverflow;
    case Fault::kTooLarge:
    case Fault::kNotFinite: return kOutOfRange;
  }
  return kInternalError;
}

// The writing style from the flags capsum.mjs passes: the values of the C
// face's CAPSUM_STYLE_* flags.
enum StyleFlag : std::uint32_t {
  kUnitYuanRound = 0x01,
  kClosingRules = 0x02,
  kOpeningRenminbi = 0x04,
  kRoundingDigits = 0x08,
};
// convert_many's own flag beside them: the input is a text's lines as they came.
constexpr std::uint32_t kLinesOfText = 0x100;
// Messages in Chinese, the catalogue's other language (every call's flags).
constexpr std::uint32_t kChinese = 0x200;

// How the module words its messages: in the language the flags choose, and
// quoting a huge text by its ends (a page cannot lay out a message of 40
// MB, and JavaScript's strings end far below what 2^26 control characters,
// each shown in four, would need).
MessageOptions MessageOptionsOf(std::uint32_t flags) {
  MessageOptions options;
  options.language = (flags & kChinese) != 0 ? Language::kChinese : Language::kEnglish;
  options.quoteEnds = kQuoteEnds;
  return options;
}

WritingStyle StyleOf(std::uint32_t flags) {
  WritingStyle style;
  if (flags & kUnitYuanRound) style.unit = UnitWord::kYuanRound;
  if (flags & kClosingRules) style.closing = Closing::kRules;
  if (flags & kOpeningRenminbi) style.opening = Opening::kRenminbi;
  if (flags & kRoundingDigits) style.rounding = Rounding::kDigits;
  return style;
}

// A sink for the core's writers of messages: each UTF-8 piece straight into
// the UTF-16 output (pieces are whole characters: the writers cut only
// around ASCII).
struct Utf16Sink {
  std::u16string& out;
  void operator()(std::string_view piece) const { AppendUtf16(piece, out); }
};

// Appends the capitals of the amount text, or its message. Code page 936 from
// the core, UTF-16 from here on.
Outcome ConvertOne(std::string_view text, char separator, const WritingStyle& style, const MessageOptions& options,
                   std::u16string& out) {
  char capitals[kStyledCapitalsBufferSize];
  std::size_t length = 0;
  const Fault fault = TryConvertText(text, separator, style, TextEncoding::kCp936, capitals, length);
  if (fault != Fault::kNone) {
    WriteFaultMessage(fault, text, TextEncoding::kUtf8, Utf16Sink{out}, options);
    return OutcomeOf(fault);
  }
  if (!AppendUtf16Capitals(std::string_view(capitals, length), out)) {
    AppendUtf16("internal error: the capitals text holds a byte that is not one of its words", out);
    return kInternalError;
  }
  return kConverted;
}

}  // namespace

}  // namespace capsum::web

using namespace capsum;
using namespace capsum::web;

extern "C" {

// The Exchange record's address.
Exchange* capsum_exchange() {
  Publish();
  return &exchange;
}

// Makes room for bytes of input; the record then tells where.
void capsum_reserve_input(std::uint32_t bytes) {
  if (bytes > input.size()) input.resize(bytes);
  Publish();
}

// Converts the first length bytes of the input in the style (StyleFlag
// bits). Returns the Outcome in the low three bits and the output's length
// in code units above them.
std::uint32_t capsum_convert(std::uint32_t length, std::uint32_t separator, std::uint32_t style) {
  output.clear();
  const Outcome outcome = ConvertOne(std::string_view(input.data(), length), static_cast<char>(separator),
                                     StyleOf(style), MessageOptionsOf(style), output);
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | outcome;
}

// Converts the first length bytes of the input as lines separated by '\n'
// (count of them: count - 1 separators), in the style of the low bits of
// flags (StyleFlag). With kLinesOfText among them, a '\r' that ends a line
// is not part of it, as capsum-cli reads a text's lines (JavaScript hands
// over the text as it came, rather than its lines joined anew). The output
// holds one result per line, separated by '\n'; an empty line gives an
// empty result and counts as converted. Returns the number of lines.
std::uint32_t capsum_convert_many(std::uint32_t length, std::uint32_t separator, std::uint32_t flags) {
  output.clear();
  const WritingStyle style = StyleOf(flags);
  const MessageOptions options = MessageOptionsOf(flags);
  const bool linesOfText = (flags & kLinesOfText) != 0;
  outcomes.clear();
  const std::string_view text(input.data(), length);
  // Sized once for the usual results: a line's capitals, or a message of its
  // own length plus the message's words (more only where it echoes control
  // characters, each shown in four).
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  output.reserve(text.size() + lines * 96);
  outcomes.reserve(lines);
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::size_t lineEnd = end;
    if (linesOfText && lineEnd > begin && text[lineEnd - 1] == '\r') --lineEnd;
    outcomes.push_back(lineEnd > begin
                           ? ConvertOne(text.substr(begin, lineEnd - begin), static_cast<char>(separator), style,
                                        options, output)
                           : kConverted);
    if (end == text.size()) break;
    output.push_back(u'\n');
    begin = end + 1;
  }
  Publish();
  return static_cast<std::uint32_t>(outcomes.size());
}

// Reads the first length bytes of the input as capitals. Returns the Outcome
// (kConverted or kNotCapitals) in the low three bits and the output's length
// above them; the output holds the figure (and the Exchange record the
// cents) or the message (and the record the place of the fault).
std::uint32_t capsum_read(std::uint32_t length, std::uint32_t flags) {
  output.clear();
  const std::string_view text(input.data(), length);
  const ReadResult read = TryReadCapitals(text, TextEncoding::kUtf8);
  Outcome outcome = kConverted;
  if (read.ok) {
    exchange.cents = static_cast<double>(read.cents);
    char figure[kFigureCapacity];
    AppendUtf16(std::string_view(figure, WriteFigure(read.cents, figure)), output);
  } else {
    outcome = kNotCapitals;
    exchange.position = static_cast<std::uint32_t>(read.position);
    WriteCapitalsMessage(text, TextEncoding::kUtf8, read, Utf16Sink{output}, MessageOptionsOf(flags));
  }
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | outcome;
}

// Checks capitals against a figure in the style (StyleFlag bits): the
// figure's figureLength bytes, then the capitals' capitalsLength bytes, in
// the input. The core's CheckPair judges; returns its Verdict (0 ok, 1 same
// amount, 2 mismatch, 3 error) in the low three bits and the output's length
// above them; the output holds the capitals capsum writes for the figure
// (empty when it is no amount), '\n', and for the verdict error the message
// of the figure's fault, or else of the capitals'.
std::uint32_t capsum_check(std::uint32_t figureLength, std::uint32_t capitalsLength, std::uint32_t separator,
                           std::uint32_t style) {
  output.clear();
  const std::string_view figure(input.data(), figureLength);
  const std::string_view capitals(input.data() + figureLength, capitalsLength);
  const CheckResult check = CheckPair(figure, static_cast<char>(separator), capitals, TextEncoding::kUtf8, StyleOf(style));
  AppendUtf16(check.Expected(), output);
  output.push_back(u'\n');
  if (check.verdict == Verdict::kError) {
    WriteCheckMessage(check, figure, capitals, TextEncoding::kUtf8, Utf16Sink{output}, MessageOptionsOf(style));
  }
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | static_cast<std::uint32_t>(check.verdict);
}

// Whether the byte may separate whole from fraction digits: the core's one
// rule, as capsum-cli's --separator takes it. 1 or 0.
std::uint32_t capsum_can_separate(std::uint32_t separator) {
  return separator < 0x80 && CanSeparate(static_cast<char>(separator)) ? 1 : 0;
}

// A message of the catalogue without placeholders, in the flags' language,
// into the output (for a line of checkMany without a second cell). Returns
// the output's length.
std::uint32_t capsum_no_tab_message(std::uint32_t flags) {
  output.clear();
  WriteCatalogueMessage(TextId::kNoTab, TextEncoding::kUtf8, Utf16Sink{output}, MessageOptionsOf(flags));
  Publish();
  return static_cast<std::uint32_t>(output.size());
}

// The first length bytes of the input as a cell of a copied table, as
// capsum-cli --tsv writes its input column (the core's WriteEscapedCell:
// control characters as \xHH), into the output. Returns the output's length.
std::uint32_t capsum_escape_cell(std::uint32_t length) {
  output.clear();
  WriteEscapedCell(std::string_view(input.data(), length), Utf16Sink{output});
  Publish();
  return static_cast<std::uint32_t>(output.size());
}

}  // extern "C"
