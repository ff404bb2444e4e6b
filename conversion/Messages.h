#pragma once
// The one writer of the messages every front end shows for a fault: the
// words capsum-cli writes after its "capsum-cli: line N: " (and the web
// module and the C face the same), handed to a sink piece by piece.
//   "'abc' is not a valid floating point value."
//   "Amount too large: the largest is 9999999999999.99."
//   "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."
//   "mismatch: the figure says 9080.00, the capitals say 9800.00."
// Echoed input never carries control characters through: every byte below
// 0x20 and 0x7F of a piece is handed over as the four characters \xHH
// (upper-case hex; a tab is \x09). The program's own words hold none, so
// this touches only the echoed text. The full stop is the error box's rule
// (TakesFullStop): added unless the message closes itself, decided on its
// last non-empty piece before escaping. No writer here holds the message
// whole or allocates; a 100 MB text is handed on in pieces of its own.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "conversion/Check.h"
#include "conversion/Errors.h"
#include "conversion/Reader.h"
#include "conversion/Words.h"

namespace capsum {

// The message of a fault (not kNone) about a figure's text, as converting
// reports it. Nothing for kNone.
void WriteFaultMessage(Fault fault, std::string_view text, MessageSink sink);

// The message of capitals that did not read (result.ok false), in the
// text's encoding: ReadFaultMessage's words. Nothing for a result that is ok.
void WriteCapitalsMessage(std::string_view capitals, TextEncoding encoding, const ReadResult& result,
                          MessageSink sink);

// "mismatch: the figure says F, the capitals say C." with both as
// WriteFigure writes signed cents.
void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, MessageSink sink);

// The check's message, as the C face gives it: the figure's fault if it has
// one, else the capitals' fault, else for kMismatch the mismatch; nothing
// for kOk and kSameAmount. (capsum-cli writes the figure's and the capitals'
// faults as two lines when both fail: it asks for them one at a time.)
void WriteCheckMessage(const CheckResult& result, std::string_view figure, std::string_view capitals,
                       TextEncoding encoding, MessageSink sink);

// A sink that fills a caller's buffer: as much as fits, never beyond its
// capacity, and counts what the whole message needs.
//   MessageBuffer buffer(out, capacity);
//   WriteFaultMessage(fault, text, buffer);
//   buffer.Fits() ? buffer.Length() : buffer.Needed()
class MessageBuffer {
 public:
  MessageBuffer(char* out, std::size_t capacity) noexcept : out_(out), capacity_(capacity) {}
  void operator()(std::string_view piece) noexcept;
  // The message's whole length in bytes.
  std::size_t Needed() const noexcept { return needed_; }
  // Whether all of it is in the buffer (then Needed() bytes were written).
  bool Fits() const noexcept { return needed_ <= capacity_; }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t needed_ = 0;
};

}  // namespace capsum
