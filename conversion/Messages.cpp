/*
 * Writes the fault and mismatch messages as pieces handed to a sink, escaping each control byte in
 * the pieces and appending the full stop that the last piece calls for. WriteCheckMessage picks
 * one message from a check result, and MessageBuffer is a sink that copies the pieces into a fixed
 * buffer while counting the full length.
 */
#include "conversion/Messages.h"

#include <cstring>

#include "conversion/Check.h"
#include "conversion/ErrorText.h"
#include "conversion/Figure.h"
#include "conversion/Reader.h"

namespace capsum {

namespace {

constexpr bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// Hands a piece on in runs, each control byte as \xHH between them.
void WriteEscaped(std::string_view piece, MessageSink sink) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t run = 0;
  for (std::size_t i = 0; i < piece.size(); ++i) {
    const auto byte = static_cast<unsigned char>(piece[i]);
    if (!IsControl(byte)) continue;
    // The plain run before a control byte goes first, so "a\tb" is handed on as "a", "\x09", "b".
    if (i > run) sink(piece.substr(run, i - run));
    const char escaped[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    sink(std::string_view(escaped, 4));
    run = i + 1;
  }
  if (piece.size() > run) sink(piece.substr(run));
}

void WriteFullStopAfter(std::string_view lastPiece, MessageSink sink) {
  if (TakesFullStop(lastPiece)) sink(".");
}

}  // namespace

void WriteFaultMessage(Fault fault, std::string_view text, MessageSink sink) {
  if (fault == Fault::kNone) return;
  const FaultMessage parts = MessageOf(fault);
  WriteEscaped(parts.before, sink);
  if (parts.echoesText) WriteEscaped(text, sink);
  WriteEscaped(parts.after, sink);
  // The stop follows the last non-empty piece: the text after, else the echoed text if it is shown
  // and not empty, else the text before.
  WriteFullStopAfter(!parts.after.empty() ? parts.after : parts.echoesText && !text.empty() ? text : parts.before,
                     sink);
}

void WriteCapitalsMessage(std::string_view capitals, TextEncoding encoding, const ReadResult& result,
                          MessageSink sink) {
  if (result.ok) return;
  // The full stop is decided on the last piece, whose last character is the
  // message's.
  bool fullStop = false;
  WriteReadFaultMessage(capitals, encoding, result, [&](std::string_view piece) {
    WriteEscaped(piece, sink);
    // Each piece overwrites the flag, so the last piece of the read fault decides the stop, judged
    // before escaping.
    fullStop = TakesFullStop(piece);
  });
  if (fullStop) sink(".");
}

void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, MessageSink sink) {
  char figure[kFigureCapacity];
  sink("mismatch: the figure says ");
  sink(std::string_view(figure, WriteFigure(figureCents, figure)));
  sink(", the capitals say ");
  // The buffer is reused for the second figure after the first has been handed on.
  const std::string_view said(figure, WriteFigure(capitalsCents, figure));
  sink(said);
  WriteFullStopAfter(said, sink);
}

void WriteCheckMessage(const CheckResult& result, std::string_view figure, std::string_view capitals,
                       TextEncoding encoding, MessageSink sink) {
  // Only one fault is reported: the figure's fault comes first, then the capitals', and a mismatch
  // only when both read.
  if (result.figureFault != Fault::kNone) {
    WriteFaultMessage(result.figureFault, figure, sink);
  } else if (!result.capitals.ok) {
    WriteCapitalsMessage(capitals, encoding, result.capitals, sink);
  } else if (result.verdict == Verdict::kMismatch) {
    WriteMismatchMessage(result.figure.Signed(), result.capitals.cents, sink);
  }
}

void MessageBuffer::operator()(std::string_view piece) noexcept {
  if (!piece.empty() && needed_ < capacity_) {
    const std::size_t room = capacity_ - needed_;
    // A piece is cut at the capacity but counted whole: with capacity 10 and 8 bytes already
    // counted, a 5-byte piece copies 2 bytes and Needed becomes 13.
    std::memcpy(out_ + needed_, piece.data(), piece.size() < room ? piece.size() : room);
  }
  needed_ += piece.size();
}

}  // namespace capsum
