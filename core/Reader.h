#pragma once
// Reading capitals back: the amount that a text in capitals says, for
// checking the capitals on a cheque or an invoice against its figures.
//   ReadCapitals("壹仟零壹元零伍分整") == 100105      (code page 936 bytes)
//   ReadCapitals("人民币：壹拾万柒仟圆正") == 10700000
//   ReadCapitals("壹仟壹元整") throws ECapitalsError:
//     "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3"
// Everything ConvertToCapitals writes reads back to the cents of its amount
// field; besides, the unambiguous forms people write for the same amount
// (人民币, 圆, 正, the traditional 貳參陸萬億圓, a leading bare 拾, 零角/零分/零元,
// blanks) are read. The reader never allocates on its way to a result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "core/Amount.h"
#include "core/Catalogue.h"
#include "core/Errors.h"
#include "core/MessageWriter.h"
#include "core/Words.h"  // TextEncoding

namespace capsum {

// Capitals that do not say an amount: malformed, or too large (the same
// limit and message as ConvertToCapitals). The message names the text, the
// character and its place (counted in characters from 1), and the reason.
class ECapitalsError : public Exception {
 public:
  ECapitalsError(std::string message, std::size_t position)
      : Exception(std::move(message)), position_(position) {}
  // The offending character's place, counted in characters from 1; 0 when
  // the fault is the text as a whole (an empty text).
  std::size_t Position() const noexcept { return position_; }

 private:
  std::size_t position_;
};

// The outcome of one read, without throwing. When ok, cents holds the
// amount (negative for 负); otherwise position/offset/length locate the
// offending character (in characters from 1, and in bytes of the text) and
// ReadFaultMessage words the reason.
struct ReadResult {
  bool ok = false;
  std::int64_t cents = 0;
  std::uint8_t fault = 0;     // the reader's own reason code
  std::uint8_t detail = 0;    // what the reason needs besides (a word, a place)
  std::size_t position = 0;   // characters from 1; 0 for the text as a whole
  std::size_t offset = 0;     // the offending character's first byte
  std::size_t length = 0;     // and its length in bytes
};

// Reads text (in the given encoding). noexcept and allocation-free.
ReadResult TryReadCapitals(std::string_view text, TextEncoding encoding) noexcept;

// Whether a failed read is of well-formed capitals saying an amount beyond
// the largest (its message is the too-large one of converting, and the C
// face reports it as that fault); false for malformed text and for a read
// that succeeded.
bool SaysTooLarge(const ReadResult& result) noexcept;

// The message of a failed read, in the text's encoding:
// "'<text>' is not well-formed capitals: <reason> '<character>' at character N"
// (or "...: it says no amount" for a text with nothing to read), or the
// too-large message of ConvertToCapitals. The text and the character are
// echoed byte for byte, control characters included, except bytes that are
// not valid in the encoding: each of those is written as the four ASCII
// characters \xHH (upper-case hex), so that the message itself stays valid
// text of its encoding. Such a byte counts as one character of the text.
std::string ReadFaultMessage(std::string_view text, TextEncoding encoding, const ReadResult& result);

// The same message handed over piece by piece, in order, so that a caller
// can pass a long text's message on without holding it whole: a failing
// line of 100 MB goes to the error stream as it is echoed. A piece is valid
// only during the call that hands it over.
// (Any callable taking a std::string_view; see MessageSink.)
using FaultMessageWriter = MessageSink;
void WriteReadFaultMessage(std::string_view text, TextEncoding encoding, const ReadResult& result,
                           const FaultMessageWriter& write);

// The catalogue's words of a failed read's reason (kReasonZeroNeeded, ...);
// kReasonNone for a read that succeeded.
TextId ReasonOf(const ReadResult& result) noexcept;

// The words of a failed read through the one message writer: the
// too-large message, or kNotCapitals with its reason. Both messages of a
// failed read are these words: ReadFaultMessage's (as the writer's
// kInvalidOnly echo gives them, no full stop) and WriteCapitalsMessage's
// (Messages.h: in the language, escaped for the eye, closed).
void WriteReadFault(MessageWriter& writer, std::string_view text, const ReadResult& result);

// What a failed read advises to write instead, in the encoding (壹 for 一,
// 万亿 for 兆): the "%w" of the reason's words; nothing for other faults.
void WriteReadFaultAdvice(const ReadResult& result, TextEncoding encoding, const FaultMessageWriter& write);

// The amount in cents of capitals (code page 936 unless told otherwise);
// throws ECapitalsError with ReadFaultMessage's message.
std::int64_t ReadCapitals(std::string_view text);
std::int64_t ReadCapitals(std::string_view text, TextEncoding encoding);

}  // namespace capsum
