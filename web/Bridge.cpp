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
// to UTF-16, their control characters shown as \xHH as capsum-cli shows them.
//
// Nothing here throws: the core's paths that report a Fault are used, and
// the module is built without C++ exceptions.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/Amount.h"
#include "conversion/Capitals.h"
#include "conversion/ErrorText.h"
#include "conversion/Errors.h"
#include "conversion/Figure.h"
#include "conversion/Reader.h"
#include "web/Utf16.h"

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

// The message of a fault about text as the error box completes it ("'abc' is
// not a valid floating point value."), appended to out.
void AppendFaultMessage(Fault fault, std::string_view text, std::u16string& out) {
  const FaultMessage parts = MessageOf(fault);
  std::string message(parts.before);
  if (parts.echoesText) message += text;
  message += parts.after;
  AppendUtf16Escaped(CompleteErrorMessage(message), out);
}

// Appends the capitals of the amount text, or its message. Code page 936 from
// the core, UTF-16 from here on.
Outcome ConvertOne(std::string_view text, char separator, std::u16string& out) {
  char capitals[kCapitalsBufferSize];
  std::size_t length = 0;
  const Fault fault = TryConvertText(text, separator, TextEncoding::kCp936, capitals, length);
  if (fault != Fault::kNone) {
    AppendFaultMessage(fault, text, out);
    return OutcomeOf(fault);
  }
  if (!AppendUtf16Capitals(std::string_view(capitals, length), out)) {
    AppendUtf16Escaped("internal error: the capitals text holds a byte that is not one of its words", out);
    return kInternalError;
  }
  return kConverted;
}

// The figure of an amount in cents, as capsum-cli --read writes it: two
// decimals, '-' for a negative amount, no grouping. 100105 -> "1001.05".
std::string FigureOfCents(std::int64_t cents) {
  char figure[kFigureCapacity];
  return std::string(figure, WriteFigure(cents, figure));
}

// What a check of capitals against their figure finds: the verdicts of
// capsum-cli --check.
enum Verdict : std::uint8_t {
  kIdentical = 0,   // "ok": the very capitals capsum writes for the figure
  kSameAmount = 1,  // written otherwise, but they say the figure's amount
  kMismatch = 2,    // they say another amount
  kUnreadable = 3,  // "error": the figure is no amount, or the capitals say none
};

// Appends to out what capsum writes for the figure (nothing if it is no
// amount), '\n' and the message of an error.
Verdict CheckPair(std::string_view figure, std::string_view capitals, char separator, std::u16string& out) {
  Amount amount = 0;
  char expected[kCapitalsBufferSize];
  std::size_t length = 0;
  Fault fault = TryParseAmount(figure, separator, amount);
  if (fault == Fault::kNone) fault = TryWriteCapitals(amount, TextEncoding::kUtf8, expected, length);
  if (fault != Fault::kNone) {
    out.push_back(u'\n');
    AppendFaultMessage(fault, figure, out);
    return kUnreadable;
  }
  const std::string_view written(expected, length);
  AppendUtf16Escaped(written, out);
  out.push_back(u'\n');
  if (capitals == written) return kIdentical;
  const ReadResult read = TryReadCapitals(capitals, TextEncoding::kUtf8);
  if (!read.ok) {
    AppendUtf16Escaped(CompleteErrorMessage(ReadFaultMessage(capitals, TextEncoding::kUtf8, read)), out);
    return kUnreadable;
  }
  return read.cents == CentsOf(amount) ? kSameAmount : kMismatch;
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

// Converts the first length bytes of the input. Returns the Outcome in the
// low three bits and the output's length in code units above them.
std::uint32_t capsum_convert(std::uint32_t length, std::uint32_t separator) {
  output.clear();
  const Outcome outcome = ConvertOne(std::string_view(input.data(), length), static_cast<char>(separator), output);
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | outcome;
}

// Converts the first length bytes of the input as lines separated by '\n'
// (count of them: count - 1 separators). The output holds one result per
// line, separated by '\n'; an empty line gives an empty result and counts as
// converted. Returns the number of lines.
std::uint32_t capsum_convert_many(std::uint32_t length, std::uint32_t separator) {
  output.clear();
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
    outcomes.push_back(end > begin ? ConvertOne(text.substr(begin, end - begin), static_cast<char>(separator), output)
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
std::uint32_t capsum_read(std::uint32_t length) {
  output.clear();
  const std::string_view text(input.data(), length);
  const ReadResult read = TryReadCapitals(text, TextEncoding::kUtf8);
  Outcome outcome = kConverted;
  if (read.ok) {
    exchange.cents = static_cast<double>(read.cents);
    AppendUtf16Escaped(FigureOfCents(read.cents), output);
  } else {
    outcome = kNotCapitals;
    exchange.position = static_cast<std::uint32_t>(read.position);
    AppendUtf16Escaped(CompleteErrorMessage(ReadFaultMessage(text, TextEncoding::kUtf8, read)), output);
  }
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | outcome;
}

// Checks capitals against a figure: the figure's figureLength bytes, then the
// capitals' capitalsLength bytes, in the input. Returns the Verdict in the
// low three bits and the output's length above them; the output holds the
// capitals capsum writes for the figure (empty when it is no amount), '\n',
// and the message of an error.
std::uint32_t capsum_check(std::uint32_t figureLength, std::uint32_t capitalsLength, std::uint32_t separator) {
  output.clear();
  const Verdict verdict = CheckPair(std::string_view(input.data(), figureLength),
                                    std::string_view(input.data() + figureLength, capitalsLength),
                                    static_cast<char>(separator), output);
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | verdict;
}

}  // extern "C"
