// The C face: every function of capsum.h over the conversion core. It knows
// no rule of its own: it checks arguments, maps the core's faults to the C
// codes, and copies what the core writes into the caller's buffer. Nothing
// here allocates, keeps state or lets an exception out.
#include "capsum.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "capsum/Version.h"
#include "conversion/Amount.h"
#include "conversion/Capitals.h"
#include "conversion/ErrorText.h"
#include "conversion/Errors.h"
#include "conversion/Reader.h"
#include "conversion/Words.h"

namespace {

using capsum::Fault;
using capsum::TextEncoding;

static_assert(CAPSUM_CAPITALS_CAPACITY >= capsum::kCapitalsBufferSize,
              "a buffer of CAPSUM_CAPITALS_CAPACITY must hold the core's whole capitals buffer");
static_assert(CAPSUM_FIGURE_CAPACITY >= capsum::kFigureCapacity);

constexpr unsigned kKnownStyles =
    CAPSUM_STYLE_UNIT_YUAN_ROUND | CAPSUM_STYLE_CLOSE_RULES | CAPSUM_STYLE_OPEN_RENMINBI | CAPSUM_STYLE_ROUND_DIGITS;

// The largest amount in cents a figure is written for (9999999999999.99).
constexpr std::int64_t kLargestCents = 999'999'999'999'999;

// The caller's arguments, checked once: a text is a pointer and a length, a
// NULL pointer only with length 0.
bool TextOk(const char* text, std::size_t length) { return text != nullptr || length == 0; }
std::string_view TextOf(const char* text, std::size_t length) {
  return length == 0 ? std::string_view() : std::string_view(text, length);
}
// An output buffer may be NULL only when its capacity is 0 (asking the size).
bool BufferOk(const char* out, std::size_t capacity, const std::size_t* written) {
  return written != nullptr && (out != nullptr || capacity == 0);
}
bool EncodingOf(int encoding, TextEncoding& result) {
  if (encoding == CAPSUM_UTF8) {
    result = TextEncoding::kUtf8;
    return true;
  }
  if (encoding == CAPSUM_CP936) {
    result = TextEncoding::kCp936;
    return true;
  }
  return false;
}
bool StyleOk(unsigned style) {
  // Until the core writes the styles, the window's own is the only one.
  return (style & ~kKnownStyles) == 0 && style == CAPSUM_STYLE_DEFAULT;
}
// What capsum-cli refuses as --separator, and besides what the number's own
// exponent, the control characters and the bytes of multi-byte characters
// would make ambiguous.
bool SeparatorOk(char separator) {
  const auto c = static_cast<unsigned char>(separator);
  return !((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == 'e' || c == 'E' || c < 0x20 ||
           c >= 0x7F);
}

int CodeOf(Fault fault) {
  switch (fault) {
    case Fault::kNone: return CAPSUM_OK;
    case Fault::kNotANumber: return CAPSUM_E_NOT_A_NUMBER;
    case Fault::kOverflow: return CAPSUM_E_OVERFLOW;
    case Fault::kTooLarge: return CAPSUM_E_TOO_LARGE;
    case Fault::kNotFinite: return CAPSUM_E_NOT_FINITE;
  }
  return CAPSUM_E_ARGUMENT;
}

// The reader's reason code for capitals beyond the largest amount.
constexpr std::uint8_t kReadTooLarge = 2;

int CodeOf(const capsum::ReadResult& result) {
  if (result.ok) return CAPSUM_OK;
  return result.fault == kReadTooLarge ? CAPSUM_E_TOO_LARGE : CAPSUM_E_CAPITALS;
}

// A text into the caller's buffer: all of it, or (when it does not fit)
// CAPSUM_E_BUFFER with the size needed and nothing beyond the capacity.
int Deliver(std::string_view text, char* out, std::size_t capacity, std::size_t* written) {
  *written = text.size();
  if (text.size() > capacity) return CAPSUM_E_BUFFER;
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return CAPSUM_OK;
}

// A message written out in pieces into the caller's buffer: what fits is
// copied, the rest only counted.
class Sink {
 public:
  Sink(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
  void Put(std::string_view piece) {
    if (size_ < capacity_ && !piece.empty()) {
      const std::size_t room = capacity_ - size_;
      std::memcpy(out_ + size_, piece.data(), piece.size() < room ? piece.size() : room);
    }
    size_ += piece.size();
  }
  // As capsum-cli echoes input: bytes below 0x20 and 0x7F as \xHH.
  void PutEscaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t run = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte >= 0x20 && byte != 0x7F) continue;
      Put(bytes.substr(run, i - run));
      const char escaped[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
      Put(std::string_view(escaped, 4));
      run = i + 1;
    }
    Put(bytes.substr(run));
  }
  int Finish(std::size_t* written) const {
    *written = size_;
    return size_ > capacity_ ? CAPSUM_E_BUFFER : CAPSUM_OK;
  }

 private:
  char* out_;
  std::size_t capacity_;
  std::size_t size_ = 0;
};

// The amount fault's message about text, as capsum-cli reports a line.
void PutFaultMessage(Sink& sink, Fault fault, std::string_view text) {
  const capsum::FaultMessage parts = capsum::MessageOf(fault);
  sink.Put(parts.before);
  if (parts.echoesText) sink.PutEscaped(text);
  sink.Put(parts.after);
  const std::string_view last =
      !parts.after.empty() ? parts.after : parts.echoesText && !text.empty() ? text : parts.before;
  if (capsum::TakesFullStop(last)) sink.Put(".");
}

// The reader's message about capitals, as capsum-cli reports a line.
void PutReadFaultMessage(Sink& sink, std::string_view text, TextEncoding encoding,
                         const capsum::ReadResult& result) {
  struct State {
    Sink* sink;
    bool fullStop;
  } state{&sink, false};
  // One pointer captured: the writer keeps it in place, without allocating.
  State* s = &state;
  capsum::WriteReadFaultMessage(text, encoding, result, [s](std::string_view piece) {
    s->sink->PutEscaped(piece);
    s->fullStop = capsum::TakesFullStop(piece);
  });
  if (state.fullStop) sink.Put(".");
}

void PutFigure(Sink& sink, std::int64_t cents) {
  char figure[capsum::kFigureCapacity];
  sink.Put(std::string_view(figure, capsum::WriteFigure(cents, figure)));
}

// The shortest decimal text that reads back as the same double, in plain
// digits: at most 309 integer digits, or "0." and 323 zeros before the
// last digit of the smallest subnormal, and a sign.
struct DoubleText {
  char chars[CAPSUM_DOUBLE_TEXT_CAPACITY];
  std::size_t length = 0;
  std::string_view View() const { return {chars, length}; }
};
bool ShortestText(double value, DoubleText& text) {
  if (!std::isfinite(value)) return false;
  const std::to_chars_result r = std::to_chars(text.chars, text.chars + sizeof text.chars, value, std::chars_format::fixed);
  if (r.ec != std::errc()) return false;
  text.length = static_cast<std::size_t>(r.ptr - text.chars);
  return true;
}

// One check of capitals against a figure, everything a caller may ask of it.
struct Check {
  int verdict = CAPSUM_VERDICT_ERROR;
  Fault figureFault = Fault::kNone;
  std::int64_t figureCents = 0;
  capsum::ReadResult read;
  bool readDone = false;
};

Check RunCheck(std::string_view figure, char separator, std::string_view capitals, TextEncoding encoding) {
  Check check;
  // The figure exactly as converting reads, rounds and limits it.
  capsum::Amount amount = 0;
  char expected[capsum::kCapitalsBufferSize];
  std::size_t expectedLength = 0;
  check.figureFault = capsum::TryParseAmount(figure, separator, amount);
  if (check.figureFault == Fault::kNone)
    check.figureFault = capsum::TryWriteCapitals(amount, encoding, expected, expectedLength);
  if (check.figureFault == Fault::kNone) {
    // Cannot throw: the amount was just written, so it is finite and small enough.
    check.figureCents = capsum::CentsOf(amount);
    if (capitals == std::string_view(expected, expectedLength)) {
      check.verdict = CAPSUM_VERDICT_OK;
      check.read.ok = true;
      check.read.cents = check.figureCents;
      check.readDone = true;
      return check;
    }
  }
  check.read = capsum::TryReadCapitals(capitals, encoding);
  check.readDone = true;
  if (check.figureFault != Fault::kNone || !check.read.ok) {
    check.verdict = CAPSUM_VERDICT_ERROR;
  } else {
    check.verdict = check.read.cents == check.figureCents ? CAPSUM_VERDICT_SAME_AMOUNT : CAPSUM_VERDICT_MISMATCH;
  }
  return check;
}

}  // namespace

extern "C" {

CAPSUM_API unsigned capsum_version_number(void) { return CAPSUM_VERSION_NUMBER; }

CAPSUM_API const char* capsum_version_string(void) { return CAPSUM_VERSION; }

CAPSUM_API const char* capsum_code_name(int code) {
  switch (code) {
    case CAPSUM_OK: return "ok";
    case CAPSUM_E_NOT_A_NUMBER: return "not-a-number";
    case CAPSUM_E_OVERFLOW: return "overflow";
    case CAPSUM_E_TOO_LARGE: return "too-large";
    case CAPSUM_E_NOT_FINITE: return "not-finite";
    case CAPSUM_E_CAPITALS: return "capitals";
    case CAPSUM_E_BUFFER: return "buffer";
    case CAPSUM_E_ARGUMENT: return "argument";
    default: return "unknown";
  }
}

CAPSUM_API const char* capsum_verdict_name(int verdict) {
  switch (verdict) {
    case CAPSUM_VERDICT_OK: return "ok";
    case CAPSUM_VERDICT_SAME_AMOUNT: return "same-amount";
    case CAPSUM_VERDICT_MISMATCH: return "mismatch";
    case CAPSUM_VERDICT_ERROR: return "error";
    default: return "unknown";
  }
}

CAPSUM_API int capsum_to_capitals(const char* text, size_t length, char separator, unsigned style, int encoding,
                                  char* out, size_t capacity, size_t* written) {
  TextEncoding enc;
  if (!TextOk(text, length) || !BufferOk(out, capacity, written) || !SeparatorOk(separator) || !StyleOk(style) ||
      !EncodingOf(encoding, enc))
    return CAPSUM_E_ARGUMENT;
  try {
    std::size_t n = 0;
    if (capacity >= capsum::kCapitalsBufferSize) {
      // Room for the core's whole buffer: written in place, as capsum-cli does.
      const Fault fault = capsum::TryConvertText(TextOf(text, length), separator, enc,
                                                 *reinterpret_cast<char(*)[capsum::kCapitalsBufferSize]>(out), n);
      *written = fault == Fault::kNone ? n : 0;
      return CodeOf(fault);
    }
    char capitals[capsum::kCapitalsBufferSize];
    const Fault fault = capsum::TryConvertText(TextOf(text, length), separator, enc, capitals, n);
    if (fault != Fault::kNone) {
      *written = 0;
      return CodeOf(fault);
    }
    return Deliver(std::string_view(capitals, n), out, capacity, written);
  } catch (...) {
    *written = 0;
    return CAPSUM_E_ARGUMENT;
  }
}

CAPSUM_API int capsum_double_text(double value, char* out, size_t capacity, size_t* written) {
  if (!BufferOk(out, capacity, written)) return CAPSUM_E_ARGUMENT;
  DoubleText text;
  if (!ShortestText(value, text)) {
    *written = 0;
    return CAPSUM_E_NOT_FINITE;
  }
  return Deliver(text.View(), out, capacity, written);
}

CAPSUM_API int capsum_double_to_capitals(double value, unsigned style, int encoding, char* out, size_t capacity,
                                         size_t* written) {
  if (!BufferOk(out, capacity, written)) return CAPSUM_E_ARGUMENT;
  DoubleText text;
  if (!ShortestText(value, text)) {
    TextEncoding enc;
    if (!StyleOk(style) || !EncodingOf(encoding, enc)) return CAPSUM_E_ARGUMENT;
    *written = 0;
    return CAPSUM_E_NOT_FINITE;
  }
  return capsum_to_capitals(text.chars, text.length, '.', style, encoding, out, capacity, written);
}

CAPSUM_API int capsum_read_capitals(const char* text, size_t length, int encoding, int64_t* cents,
                                    size_t* position) {
  TextEncoding enc;
  if (!TextOk(text, length) || cents == nullptr || !EncodingOf(encoding, enc)) return CAPSUM_E_ARGUMENT;
  const capsum::ReadResult result = capsum::TryReadCapitals(TextOf(text, length), enc);
  *cents = result.ok ? result.cents : 0;
  if (position != nullptr) *position = result.ok ? 0 : result.position;
  return CodeOf(result);
}

CAPSUM_API int capsum_figure(int64_t cents, char* out, size_t capacity, size_t* written) {
  if (!BufferOk(out, capacity, written)) return CAPSUM_E_ARGUMENT;
  if (cents > kLargestCents || cents < -kLargestCents) {
    *written = 0;
    return CAPSUM_E_TOO_LARGE;
  }
  char figure[capsum::kFigureCapacity];
  return Deliver(std::string_view(figure, capsum::WriteFigure(cents, figure)), out, capacity, written);
}

CAPSUM_API int capsum_check(const char* figure, size_t figure_length, char separator, const char* capitals,
                            size_t capitals_length, unsigned style, int encoding, int* figure_code,
                            int64_t* figure_cents, int* capitals_code, int64_t* capitals_cents) {
  TextEncoding enc;
  if (!TextOk(figure, figure_length) || !TextOk(capitals, capitals_length) || !SeparatorOk(separator) ||
      !StyleOk(style) || !EncodingOf(encoding, enc))
    return -CAPSUM_E_ARGUMENT;
  try {
    const Check check = RunCheck(TextOf(figure, figure_length), separator, TextOf(capitals, capitals_length), enc);
    if (figure_code != nullptr) *figure_code = CodeOf(check.figureFault);
    if (figure_cents != nullptr) *figure_cents = check.figureFault == Fault::kNone ? check.figureCents : 0;
    if (capitals_code != nullptr) *capitals_code = CodeOf(check.read);
    if (capitals_cents != nullptr) *capitals_cents = check.read.ok ? check.read.cents : 0;
    return check.verdict;
  } catch (...) {
    return -CAPSUM_E_ARGUMENT;
  }
}

CAPSUM_API int capsum_amount_message(const char* text, size_t length, char separator, unsigned style, int encoding,
                                     char* out, size_t capacity, size_t* written) {
  TextEncoding enc;
  if (!TextOk(text, length) || !BufferOk(out, capacity, written) || !SeparatorOk(separator) || !StyleOk(style) ||
      !EncodingOf(encoding, enc))
    return CAPSUM_E_ARGUMENT;
  try {
    const std::string_view amount = TextOf(text, length);
    char capitals[capsum::kCapitalsBufferSize];
    std::size_t n = 0;
    Sink sink(out, capacity);
    const Fault fault = capsum::TryConvertText(amount, separator, enc, capitals, n);
    if (fault != Fault::kNone) PutFaultMessage(sink, fault, amount);
    return sink.Finish(written);
  } catch (...) {
    *written = 0;
    return CAPSUM_E_ARGUMENT;
  }
}

CAPSUM_API int capsum_double_message(double value, unsigned style, int encoding, char* out, size_t capacity,
                                     size_t* written) {
  if (!BufferOk(out, capacity, written)) return CAPSUM_E_ARGUMENT;
  DoubleText text;
  if (!ShortestText(value, text)) {
    TextEncoding enc;
    if (!StyleOk(style) || !EncodingOf(encoding, enc)) return CAPSUM_E_ARGUMENT;
    Sink sink(out, capacity);
    PutFaultMessage(sink, Fault::kNotFinite, {});
    return sink.Finish(written);
  }
  return capsum_amount_message(text.chars, text.length, '.', style, encoding, out, capacity, written);
}

CAPSUM_API int capsum_capitals_message(const char* text, size_t length, int encoding, char* out, size_t capacity,
                                       size_t* written) {
  TextEncoding enc;
  if (!TextOk(text, length) || !BufferOk(out, capacity, written) || !EncodingOf(encoding, enc))
    return CAPSUM_E_ARGUMENT;
  try {
    const std::string_view capitals = TextOf(text, length);
    const capsum::ReadResult result = capsum::TryReadCapitals(capitals, enc);
    Sink sink(out, capacity);
    if (!result.ok) PutReadFaultMessage(sink, capitals, enc, result);
    return sink.Finish(written);
  } catch (...) {
    *written = 0;
    return CAPSUM_E_ARGUMENT;
  }
}

CAPSUM_API int capsum_check_message(const char* figure, size_t figure_length, char separator, const char* capitals,
                                    size_t capitals_length, unsigned style, int encoding, char* out,
                                    size_t capacity, size_t* written) {
  TextEncoding enc;
  if (!TextOk(figure, figure_length) || !TextOk(capitals, capitals_length) || !BufferOk(out, capacity, written) ||
      !SeparatorOk(separator) || !StyleOk(style) || !EncodingOf(encoding, enc))
    return CAPSUM_E_ARGUMENT;
  try {
    const std::string_view figureText = TextOf(figure, figure_length);
    const std::string_view capitalsText = TextOf(capitals, capitals_length);
    const Check check = RunCheck(figureText, separator, capitalsText, enc);
    Sink sink(out, capacity);
    if (check.figureFault != Fault::kNone) {
      PutFaultMessage(sink, check.figureFault, figureText);
    } else if (!check.read.ok) {
      PutReadFaultMessage(sink, capitalsText, enc, check.read);
    } else if (check.verdict == CAPSUM_VERDICT_MISMATCH) {
      sink.Put("mismatch: the figure says ");
      PutFigure(sink, check.figureCents);
      sink.Put(", the capitals say ");
      PutFigure(sink, check.read.cents);
      sink.Put(".");
    }
    return sink.Finish(written);
  } catch (...) {
    *written = 0;
    return CAPSUM_E_ARGUMENT;
  }
}

}  // extern "C"
