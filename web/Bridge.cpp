// The WebAssembly module's side of the one boundary between the conversion
// core and JavaScript (capsum.mjs is the other side). JavaScript writes the
// amounts into the input buffer as UTF-8, calls one of the functions below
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
// to UTF-16.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "conversion/Amount.h"
#include "conversion/Capitals.h"
#include "conversion/ErrorText.h"
#include "conversion/Errors.h"
#include "conversion/Reader.h"
#include "web/Utf16.h"

namespace capsum::web {

namespace {

// What became of one conversion; capsum.mjs names them.
enum Outcome : std::uint8_t {
  kConverted = 0,
  kNotANumber = 1,     // EConvertError
  kOverflow = 2,       // EOverflow
  kOutOfRange = 3,     // EAmountOutOfRange
  kNotCapitals = 4,    // capitals the reader cannot read
  kOutOfMemory = 6,    // the module's memory could not grow for the input or the results
  kInternalError = 7,  // anything else: a fault of the module, never of the input
};

// Where JavaScript finds the buffers. Addresses are wasm32 offsets; a buffer
// that grows moves, and JavaScript reads the record again after every call.
struct Exchange {
  std::uint32_t input;          // the amounts' UTF-8 bytes, written by JavaScript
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

// Converts one amount and appends its capitals, or its completed error
// message, to output. Kept out of line: the module's exceptions are caught
// through a call into JavaScript, once per try, so the try holds one call.
[[gnu::noinline]] void AppendCapitals(std::string_view text, char separator) {
  AppendUtf16Capitals(ConvertToCapitals(ParseAmount(text, separator)), output);
}

Outcome Fail(std::size_t start, std::string_view message, Outcome outcome) {
  output.resize(start);
  AppendUtf16(message, output);
  return outcome;
}

Outcome ConvertOne(std::string_view text, char separator) {
  const std::size_t start = output.size();
  // The message as the error box completes it: "'abc' is not a valid
  // floating point value."
  try {
    AppendCapitals(text, separator);
    return kConverted;
  } catch (const EConvertError& error) {
    return Fail(start, CompleteErrorMessage(error.Message()), kNotANumber);
  } catch (const EOverflow& error) {
    return Fail(start, CompleteErrorMessage(error.Message()), kOverflow);
  } catch (const EAmountOutOfRange& error) {
    return Fail(start, CompleteErrorMessage(error.Message()), kOutOfRange);
  } catch (const std::exception& error) {
    return Fail(start, std::string("internal error: ") + error.what(), kInternalError);
  }
}

// The figure of an amount in cents, as the amount field shows it without its
// blanks, with '-' for a negative amount: 100105 -> "1001.05", -50 -> "-0.50".
std::string FigureOfCents(std::int64_t cents) {
  const bool negative = cents < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  std::string figure = std::to_string(magnitude / 100);
  figure.push_back('.');
  figure.push_back(static_cast<char>('0' + magnitude / 10 % 10));
  figure.push_back(static_cast<char>('0' + magnitude % 10));
  if (negative) figure.insert(figure.begin(), '-');
  return figure;
}

// What a check of figures against capitals finds: the verdicts of
// capsum-cli --check.
enum Verdict : std::uint8_t {
  kIdentical = 0,   // "ok": the very capitals capsum writes for the figure
  kSameAmount = 1,  // written otherwise, but they say the figure's amount
  kMismatch = 2,    // they say another amount
  kUnreadable = 3,  // "error": the figure is no amount, or the capitals say none
};

Verdict CheckPair(std::string_view figure, std::string_view capitals, char separator, std::u16string& written,
                  std::string& message) {
  std::int64_t cents = 0;
  try {
    const Amount amount = ParseAmount(figure, separator);
    AppendUtf16Capitals(ConvertToCapitals(amount), written);
    cents = CentsOf(amount);
  } catch (const Exception& error) {
    written.clear();
    message = CompleteErrorMessage(error.Message());
    return kUnreadable;
  }
  std::u16string given;
  AppendUtf16(capitals, given);
  if (given == written) return kIdentical;
  const ReadResult read = TryReadCapitals(capitals, TextEncoding::kUtf8);
  if (!read.ok) {
    message = CompleteErrorMessage(ReadFaultMessage(capitals, TextEncoding::kUtf8, read));
    return kUnreadable;
  }
  return read.cents == cents ? kSameAmount : kMismatch;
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

// Makes room for bytes of input; the record then tells where. Returns 0 when
// the memory cannot grow that far.
std::uint32_t capsum_reserve_input(std::uint32_t bytes) {
  try {
    if (bytes > input.size()) input.resize(bytes);
  } catch (const std::bad_alloc&) {
    Publish();
    return 0;
  }
  Publish();
  return 1;
}

// Converts the first length bytes of the input. Returns the Outcome in the
// low three bits and the output's length in code units above them.
std::uint32_t capsum_convert(std::uint32_t length, std::uint32_t separator) {
  output.clear();
  Outcome outcome = kConverted;
  try {
    // Room for the longest capitals, and for a message that echoes the text.
    output.reserve(std::size_t{length} + 64);
    outcome = ConvertOne(std::string_view(input.data(), length), static_cast<char>(separator));
  } catch (const std::bad_alloc&) {
    output.clear();
    outcome = kOutOfMemory;
  }
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | outcome;
}

// Converts the first length bytes of the input as lines separated by '\n'
// (count of them: count - 1 separators). The output holds one result per
// line, separated by '\n'; an empty line gives an empty result and counts as
// converted. Returns the number of lines, or 0 when the memory cannot grow
// for the results.
std::uint32_t capsum_convert_many(std::uint32_t length, std::uint32_t separator) {
  output.clear();
  outcomes.clear();
  const std::string_view text(input.data(), length);
  try {
    // Every line's result fits in its own length plus 96 code units (the
    // longest capitals, a message's own words), so the loop never grows it.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    output.reserve(text.size() + lines * 96);
    outcomes.reserve(lines);
    std::size_t begin = 0;
    for (;;) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string_view::npos) end = text.size();
      outcomes.push_back(end > begin ? ConvertOne(text.substr(begin, end - begin), static_cast<char>(separator))
                                     : kConverted);
      if (end == text.size()) break;
      output.push_back(u'\n');
      begin = end + 1;
    }
  } catch (const std::bad_alloc&) {
    output.clear();
    outcomes.clear();
  }
  Publish();
  return static_cast<std::uint32_t>(outcomes.size());
}

// Reads the first length bytes of the input as capitals. Returns the Outcome
// (kConverted or kNotCapitals) in the low three bits and the output's length
// above them; the output holds the figure (the Exchange record the cents) or
// the message.
std::uint32_t capsum_read(std::uint32_t length) {
  output.clear();
  Outcome outcome = kConverted;
  try {
    const std::string_view text(input.data(), length);
    const ReadResult read = TryReadCapitals(text, TextEncoding::kUtf8);
    if (read.ok) {
      exchange.cents = static_cast<double>(read.cents);
      AppendUtf16(FigureOfCents(read.cents), output);
    } else {
      outcome = kNotCapitals;
      exchange.position = static_cast<std::uint32_t>(read.position);
      AppendUtf16(CompleteErrorMessage(ReadFaultMessage(text, TextEncoding::kUtf8, read)), output);
    }
  } catch (const std::bad_alloc&) {
    output.clear();
    outcome = kOutOfMemory;
  }
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | outcome;
}

// Checks capitals against a figure: the figure's figureLength bytes, then the
// capitals' capitalsLength bytes, in the input. Returns the Verdict in the
// low three bits (kOutOfMemory's 6 when the memory ran out) and the output's
// length above them; the output holds the capitals capsum writes for the
// figure (empty when it is no amount), '\n', and the message of an error.
std::uint32_t capsum_check(std::uint32_t figureLength, std::uint32_t capitalsLength, std::uint32_t separator) {
  output.clear();
  std::uint32_t verdict = kOutOfMemory;
  try {
    std::string message;
    verdict = CheckPair(std::string_view(input.data(), figureLength),
                        std::string_view(input.data() + figureLength, capitalsLength), static_cast<char>(separator),
                        output, message);
    output.push_back(u'\n');
    AppendUtf16(message, output);
  } catch (const std::bad_alloc&) {
    output.clear();
    verdict = kOutOfMemory;
  } catch (const std::exception& error) {
    output.clear();
    output.push_back(u'\n');
    AppendUtf16(std::string("internal error: ") + error.what(), output);
    verdict = kInternalError;
  }
  Publish();
  return static_cast<std::uint32_t>(output.size() << 3) | verdict;
}

}  // extern "C"
