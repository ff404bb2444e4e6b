// The C face: every function of capsum.h over the conversion core. It knows
// no rule or word of its own: it checks the caller's arguments, turns the
// style flags into the core's WritingStyle (and the style's names and words
// through the core's vocabulary into flags), maps the core's faults and verdicts to
// the C codes, and hands the core's texts and messages to the caller's
// buffer. Nothing here allocates, keeps state or lets an exception out.
#include "capsum.h"

#include <cstring>
#include <string_view>

#include "capsum/Version.h"
#include "core/Capitals.h"
#include "core/Check.h"
#include "core/Errors.h"
#include "core/Figure.h"
#include "core/Messages.h"
#include "core/Reader.h"
#include "core/Separator.h"
#include "core/Style.h"
#include "core/Vocabulary.h"
#include "core/Words.h"

namespace {

using capsum::Fault;
using capsum::TextEncoding;
using capsum::WritingStyle;

// With this, a caller's buffer of CAPSUM_CAPITALS_CAPACITY bytes always passes StyledToCapitals's
// in-place test, so capitals are converted straight into it rather than copied from a local array.
static_assert(CAPSUM_CAPITALS_CAPACITY >= capsum::kStyledCapitalsBufferSize,
              "a buffer of CAPSUM_CAPITALS_CAPACITY must hold the core's whole capitals buffer");
// capsum_figure writes into a local array of kFigureCapacity bytes and copies it out through
// Deliver, so a caller's buffer of CAPSUM_FIGURE_CAPACITY bytes holds at least as many bytes as
// that array.
static_assert(CAPSUM_FIGURE_CAPACITY >= capsum::kFigureCapacity);

// The largest amount in cents a figure is written for: the cheque's.
using capsum::kLargestCents;

// The caller's arguments, checked once: a text is a pointer and a length, a
// NULL pointer only with length 0.
bool TextOk(const char* text, std::size_t length) { return text != nullptr || length == 0; }
// A length of 0 gives an empty view without using the pointer, so a NULL text (allowed by TextOk
// only with length 0) and any other zero-length text both reach the core as the same empty text.
std::string_view TextOf(const char* text, std::size_t length) {
  return length == 0 ? std::string_view() : std::string_view(text, length);
}
// An output buffer may be NULL only when its capacity is 0 (asking the size).
bool BufferOk(const char* out, std::size_t capacity, const std::size_t* written) {
  // Every buffer function reports a size through written, so it is required. A NULL out with
  // capacity 0 asks for the size: for a 10-byte text, Deliver sets *written to 10 and returns
  // CAPSUM_E_BUFFER; for an empty text it returns CAPSUM_OK with 0.
  return written != nullptr && (out != nullptr || capacity == 0);
}
// On false, result is left unset; every caller returns CAPSUM_E_ARGUMENT before reading it.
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
// Every style bit this version reads; StyleOf and capsum_to_capitals refuse any bit outside it.
constexpr unsigned kKnownStyles = CAPSUM_STYLE_UNIT_YUAN_ROUND | CAPSUM_STYLE_CLOSE_RULES | CAPSUM_STYLE_OPEN_RENMINBI |
                                   CAPSUM_STYLE_ROUND_DIGITS | CAPSUM_STYLE_ZERO_WRITE | CAPSUM_STYLE_WINDOW;
// The message flags, the last argument of the message functions but one.
constexpr unsigned kMessageFlags =
    CAPSUM_MESSAGE_CHINESE | CAPSUM_MESSAGE_SHORT_QUOTE | CAPSUM_MESSAGE_FIGURE_CELL | CAPSUM_MESSAGE_CAPITALS_CELL;
// Flags not set keep MessageOptions' own defaults. When both cell flags are set, the capitals cell
// wins because it is applied second.
capsum::MessageOptions MessageOptionsOf(unsigned flags) {
  capsum::MessageOptions options;
  if ((flags & CAPSUM_MESSAGE_FIGURE_CELL) != 0) options.cell = capsum::Cell::kFigure;
  if ((flags & CAPSUM_MESSAGE_CAPITALS_CELL) != 0) options.cell = capsum::Cell::kCapitals;
  if ((flags & CAPSUM_MESSAGE_CHINESE) != 0) options.language = capsum::Language::kChinese;
  if ((flags & CAPSUM_MESSAGE_SHORT_QUOTE) != 0) options.quoteEnds = capsum::kQuoteEnds;
  return options;
}
// The flags as the core's style; false for a flag this version does not know.
// 0 is the core's accountant's form; CAPSUM_STYLE_WINDOW takes the window's
// closing and rounding, CLOSE_RULES and ROUND_DIGITS take either back.
bool StyleOf(unsigned flags, WritingStyle& style) {
  // Refused before style is touched, so a false return leaves the caller's WritingStyle as it was.
  if ((flags & ~kKnownStyles) != 0) return false;
  // The base is the accountant's form. The window's choices are applied before CLOSE_RULES and
  // ROUND_DIGITS, so those two can undo them: WINDOW|CLOSE_RULES gives the window's rounding with
  // the rules' closing.
  style = capsum::kAccountantStyle;
  if ((flags & CAPSUM_STYLE_WINDOW) != 0) {
    style.closing = capsum::kDefaultStyle.closing;
    style.rounding = capsum::kDefaultStyle.rounding;
  }
  if ((flags & CAPSUM_STYLE_CLOSE_RULES) != 0) style.closing = capsum::Closing::kRules;
  if ((flags & CAPSUM_STYLE_ROUND_DIGITS) != 0) style.rounding = capsum::Rounding::kDigits;
  if ((flags & CAPSUM_STYLE_UNIT_YUAN_ROUND) != 0) style.unit = capsum::UnitWord::kYuanRound;
  if ((flags & CAPSUM_STYLE_OPEN_RENMINBI) != 0) style.opening = capsum::Opening::kRenminbi;
  if ((flags & CAPSUM_STYLE_ZERO_WRITE) != 0) style.zero = capsum::Zero::kWrite;
  return true;
}
// The flags mean what they say only while the core's two forms differ in
// closing and rounding alone, each as the flags name them.
static_assert(capsum::kAccountantStyle.closing == capsum::Closing::kRules &&
              capsum::kAccountantStyle.rounding == capsum::Rounding::kDigits &&
              capsum::kDefaultStyle.closing == capsum::Closing::kProgram &&
              capsum::kDefaultStyle.rounding == capsum::Rounding::kProgram &&
              capsum::kAccountantStyle.unit == capsum::kDefaultStyle.unit &&
              capsum::kAccountantStyle.opening == capsum::kDefaultStyle.opening &&
              capsum::kAccountantStyle.zero == capsum::kDefaultStyle.zero &&
              capsum::kAccountantStyle.unit == capsum::UnitWord::kYuan &&
              capsum::kAccountantStyle.opening == capsum::Opening::kNone &&
              capsum::kAccountantStyle.zero == capsum::Zero::kOmit);
// The core's style as flags, the shortest that StyleOf reads back to it:
// CAPSUM_STYLE_WINDOW only for a style with one of the window's two choices.
unsigned FlagsOf(const WritingStyle& style) {
  // For example, closing kProgram with rounding kDigits gives WINDOW|ROUND_DIGITS; StyleOf then
  // sets both window choices and ROUND_DIGITS puts rounding back, which is the same style. Closing
  // kRules with rounding kDigits is already StyleOf's base, so no WINDOW bit is set.
  unsigned flags = CAPSUM_STYLE_DEFAULT;
  if (style.closing == capsum::Closing::kProgram || style.rounding == capsum::Rounding::kProgram) {
    flags |= CAPSUM_STYLE_WINDOW;
    if (style.closing == capsum::Closing::kRules) flags |= CAPSUM_STYLE_CLOSE_RULES;
    if (style.rounding == capsum::Rounding::kDigits) flags |= CAPSUM_STYLE_ROUND_DIGITS;
  }
  // Unit, opening and zero are set apart from the WINDOW bit because the static_assert above makes
  // the two forms agree on all three.
  if (style.unit == capsum::UnitWord::kYuanRound) flags |= CAPSUM_STYLE_UNIT_YUAN_ROUND;
  if (style.opening == capsum::Opening::kRenminbi) flags |= CAPSUM_STYLE_OPEN_RENMINBI;
  if (style.zero == capsum::Zero::kWrite) flags |= CAPSUM_STYLE_ZERO_WRITE;
  return flags;
}
// Unknown message bits are an argument error, like unknown style bits.
bool MessageFlagsOk(unsigned flags) { return (flags & ~kMessageFlags) == 0; }
// capsum_style_set's finding: by name and word, or (name NULL, length 0) by
// a "name=word" text.
capsum::StyleFinding SetStyle(WritingStyle& style, const char* name, std::size_t name_length, const char* word,
                              std::size_t word_length, TextEncoding encoding) {
  // Only a NULL name with length 0 selects the "name=word" form; a non-NULL name of length 0 goes
  // to SetStyleWord as an empty name.
  if (name == nullptr && name_length == 0) return capsum::SetStyleSetting(style, TextOf(word, word_length), encoding);
  return capsum::SetStyleWord(style, TextOf(name, name_length), TextOf(word, word_length), encoding);
}
// The core's one rule of separators (core/Separator.h), as a table:
// one load per call, where converting costs a few dozen nanoseconds.
struct SeparatorTable {
  // One flag per byte value, indexed by the byte taken as unsigned.
  bool ok[256];
  // Built by calling CanSeparate on all 256 values; because kSeparators is constexpr, the table is
  // filled in at compile time.
  constexpr SeparatorTable() : ok() {
    for (unsigned c = 0; c < 256; ++c) ok[c] = capsum::CanSeparate(static_cast<char>(c));
  }
};
// As a constexpr object, the table costs no start-up work and no lock.
constexpr SeparatorTable kSeparators;
// Going through unsigned char maps bytes of 0x80 and above to 128..255, never to a negative index.
bool SeparatorOk(char separator) { return kSeparators.ok[static_cast<unsigned char>(separator)]; }

// A value outside the five listed faults falls out of the switch and maps to CAPSUM_E_ARGUMENT.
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

// A failed reading becomes CAPSUM_E_TOO_LARGE only when SaysTooLarge says so; every other failure
// is CAPSUM_E_CAPITALS.
int CodeOf(const capsum::ReadResult& result) {
  if (result.ok) return CAPSUM_OK;
  return capsum::SaysTooLarge(result) ? CAPSUM_E_TOO_LARGE : CAPSUM_E_CAPITALS;
}

// kError and any value not listed both become CAPSUM_VERDICT_ERROR.
int VerdictOf(capsum::Verdict verdict) {
  switch (verdict) {
    case capsum::Verdict::kOk: return CAPSUM_VERDICT_OK;
    case capsum::Verdict::kSameAmount: return CAPSUM_VERDICT_SAME_AMOUNT;
    case capsum::Verdict::kMismatch: return CAPSUM_VERDICT_MISMATCH;
    case capsum::Verdict::kError: break;
  }
  return CAPSUM_VERDICT_ERROR;
}

// A text into the caller's buffer: all of it, or (when it does not fit)
// CAPSUM_E_BUFFER with the size needed and nothing beyond the capacity.
int Deliver(std::string_view text, char* out, std::size_t capacity, std::size_t* written) {
  *written = text.size();
  // *written already holds the full size, so on CAPSUM_E_BUFFER the caller learns how large a
  // buffer to pass next; nothing is copied in that case.
  if (text.size() > capacity) return CAPSUM_E_BUFFER;
  // When the text is empty the copy is skipped, so out may stay NULL.
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return CAPSUM_OK;
}

// Like Deliver, it reports the size the whole message needs even when it did not fit.
int Finish(const capsum::MessageBuffer& buffer, std::size_t* written) {
  *written = buffer.Needed();
  return buffer.Fits() ? CAPSUM_OK : CAPSUM_E_BUFFER;
}

// capsum_to_capitals in a style, or into a buffer smaller than the core's:
// apart, so that the window's style into a whole buffer stays a short call.
[[gnu::noinline]] int StyledToCapitals(std::string_view text, char separator, unsigned style, TextEncoding enc,
                                       char* out, std::size_t capacity, std::size_t* written) {
  // StyleOf's result is not checked here because capsum_to_capitals has already refused unknown
  // bits, which is StyleOf's only false case.
  WritingStyle writing;
  StyleOf(style, writing);
  using Capitals = char[capsum::kStyledCapitalsBufferSize];
  std::size_t n = 0;
  // The reinterpret below relies on this test: out has at least kStyledCapitalsBufferSize bytes.
  if (capacity >= capsum::kStyledCapitalsBufferSize) {
    // Room for the core's whole buffer: written in place, as capsum-cli does.
    const Fault fault = capsum::TryConvertText(text, separator, writing, enc, *reinterpret_cast<Capitals*>(out), n);
    *written = fault == Fault::kNone ? n : 0;
    // On a fault *written is 0, whichever branch was taken.
    return CodeOf(fault);
  }
  // The buffer is too small for the core's array, so the conversion goes to this local array and
  // only its n bytes are copied out.
  Capitals capitals;
  const Fault fault = capsum::TryConvertText(text, separator, writing, enc, capitals, n);
  if (fault != Fault::kNone) {
    *written = 0;
    return CodeOf(fault);
  }
  // May return CAPSUM_E_BUFFER with *written set to n when the capitals exceed the caller's
  // capacity.
  return Deliver(std::string_view(capitals, n), out, capacity, written);
}

}  // namespace

extern "C" {

CAPSUM_API unsigned capsum_version_number(void) CAPSUM_NOEXCEPT { return CAPSUM_VERSION_NUMBER; }

CAPSUM_API const char* capsum_version_string(void) CAPSUM_NOEXCEPT { return CAPSUM_VERSION; }

// Returns a string literal, "unknown" for any other code, so the result is never NULL and never
// needs freeing.
CAPSUM_API const char* capsum_code_name(int code) CAPSUM_NOEXCEPT {
  switch (code) {
    case CAPSUM_OK: return "ok";
    case CAPSUM_E_NOT_A_NUMBER: return "not-a-number";
    case CAPSUM_E_OVERFLOW: return "overflow";
    case CAPSUM_E_TOO_LARGE: return "too-large";
    case CAPSUM_E_NOT_FINITE: return "not-finite";
    case CAPSUM_E_CAPITALS: return "capitals";
    case CAPSUM_E_BUFFER: return "buffer";
    case CAPSUM_E_ARGUMENT: return "argument";
    case CAPSUM_E_STYLE: return "style";
    default: return "unknown";
  }
}

// As with capsum_code_name, every result is a string literal and never NULL.
CAPSUM_API const char* capsum_verdict_name(int verdict) CAPSUM_NOEXCEPT {
  switch (verdict) {
    case CAPSUM_VERDICT_OK: return "ok";
    case CAPSUM_VERDICT_SAME_AMOUNT: return "same-amount";
    case CAPSUM_VERDICT_MISMATCH: return "mismatch";
    case CAPSUM_VERDICT_ERROR: return "error";
    default: return "unknown";
  }
}

// Every argument is checked before anything is written, so on CAPSUM_E_ARGUMENT *written and out
// are left untouched.
CAPSUM_API int capsum_to_capitals(const char* text, size_t length, char separator, unsigned style, int encoding,
                                  char* out, size_t capacity, size_t* written) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  // The style bits are tested here rather than through StyleOf, so this path builds no
  // WritingStyle.
  if (!TextOk(text, length) || !BufferOk(out, capacity, written) || !SeparatorOk(separator) ||
      (style & ~kKnownStyles) != 0 || !EncodingOf(encoding, enc))
    return CAPSUM_E_ARGUMENT;
  // Any style value other than exactly CAPSUM_STYLE_WINDOW takes the styled path, and so does the
  // window's style into a buffer smaller than kCapitalsBufferSize, which is converted through a
  // local array.
  if (style != CAPSUM_STYLE_WINDOW || capacity < capsum::kCapitalsBufferSize)
    return StyledToCapitals(TextOf(text, length), separator, style, enc, out, capacity, written);
  // The window's style straight into the caller's buffer: its own short call.
  std::size_t n = 0;
  // The cast is sound only because the test above guarantees capacity >= kCapitalsBufferSize.
  const Fault fault = capsum::TryConvertText(TextOf(text, length), separator, enc,
                                             *reinterpret_cast<char(*)[capsum::kCapitalsBufferSize]>(out), n);
  *written = fault == Fault::kNone ? n : 0;
  return CodeOf(fault);
}

// Unlike the conversion functions, this one takes no style or encoding, so only the buffer is
// checked.
CAPSUM_API int capsum_double_text(double value, char* out, size_t capacity, size_t* written) CAPSUM_NOEXCEPT {
  if (!BufferOk(out, capacity, written)) return CAPSUM_E_ARGUMENT;
  // WriteDoubleText returns 0 for a value it writes no text for, and that is reported as
  // CAPSUM_E_NOT_FINITE with *written set to 0.
  char text[capsum::kDoubleTextCapacity];
  const std::size_t length = capsum::WriteDoubleText(value, text);
  if (length == 0) {
    *written = 0;
    return CAPSUM_E_NOT_FINITE;
  }
  return Deliver(std::string_view(text, length), out, capacity, written);
}

// A double converts as its shortest text does: the same call, the same bytes.
CAPSUM_API int capsum_double_to_capitals(double value, unsigned style, int encoding, char* out, size_t capacity,
                                         size_t* written) CAPSUM_NOEXCEPT {
  // The arguments are checked here only on the non-finite path; otherwise capsum_to_capitals
  // checks them. A bad argument with a NaN therefore still gives CAPSUM_E_ARGUMENT, not
  // CAPSUM_E_NOT_FINITE.
  char text[capsum::kDoubleTextCapacity];
  const std::size_t length = capsum::WriteDoubleText(value, text);
  if (length == 0) {
    TextEncoding enc;
    WritingStyle writing;
    if (!BufferOk(out, capacity, written) || !StyleOf(style, writing) || !EncodingOf(encoding, enc))
      return CAPSUM_E_ARGUMENT;
    *written = 0;
    return CAPSUM_E_NOT_FINITE;
  }
  // The double's text is read back with '.' as its separator.
  return capsum_to_capitals(text, length, '.', style, encoding, out, capacity, written);
}

// position is optional. It receives where reading failed, or 0 on success, and *cents is 0 on any
// failure.
CAPSUM_API int capsum_read_capitals(const char* text, size_t length, int encoding, int64_t* cents,
                                    size_t* position) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  if (!TextOk(text, length) || cents == nullptr || !EncodingOf(encoding, enc)) return CAPSUM_E_ARGUMENT;
  // The text is passed to the core unchanged; any leading words or blanks are for the core's
  // reader to accept or refuse.
  const capsum::ReadResult result = capsum::TryReadCapitals(TextOf(text, length), enc);
  *cents = result.ok ? result.cents : 0;
  if (position != nullptr) *position = result.ok ? 0 : result.position;
  return CodeOf(result);
}

// The range is symmetric: a value one past kLargestCents on either side gives CAPSUM_E_TOO_LARGE
// with *written set to 0.
CAPSUM_API int capsum_figure(int64_t cents, char* out, size_t capacity, size_t* written) CAPSUM_NOEXCEPT {
  if (!BufferOk(out, capacity, written)) return CAPSUM_E_ARGUMENT;
  if (cents > kLargestCents || cents < -kLargestCents) {
    *written = 0;
    return CAPSUM_E_TOO_LARGE;
  }
  char figure[capsum::kFigureCapacity];
  // WriteFigure returns the length it wrote, and Deliver copies that many bytes or reports the
  // size.
  return Deliver(std::string_view(figure, capsum::WriteFigure(cents, figure)), out, capacity, written);
}

// The return is CAPSUM_OK whenever the arguments pass, even for a mismatch or unreadable texts.
// The outcome is in *verdict, and every other output pointer may be NULL.
CAPSUM_API int capsum_check(const char* figure, size_t figure_length, char separator, const char* capitals,
                            size_t capitals_length, unsigned style, int encoding, int* verdict, int* figure_code,
                            int64_t* figure_cents, int* capitals_code, int64_t* capitals_cents) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  WritingStyle writing;
  if (!TextOk(figure, figure_length) || !TextOk(capitals, capitals_length) || !SeparatorOk(separator) ||
      !StyleOf(style, writing) || !EncodingOf(encoding, enc) || verdict == nullptr)
    return CAPSUM_E_ARGUMENT;
  const capsum::CheckResult check =
      capsum::CheckPair(TextOf(figure, figure_length), separator, TextOf(capitals, capitals_length), enc, writing);
  // Each side's code and cents are reported separately, with cents set to 0 for the side that
  // failed.
  if (figure_code != nullptr) *figure_code = CodeOf(check.figureFault);
  if (figure_cents != nullptr) *figure_cents = check.figureFault == Fault::kNone ? check.figure.Signed() : 0;
  if (capitals_code != nullptr) *capitals_code = CodeOf(check.capitals);
  if (capitals_cents != nullptr) *capitals_cents = check.capitals.ok ? check.capitals.cents : 0;
  *verdict = VerdictOf(check.verdict);
  return CAPSUM_OK;
}

// A message is written for every outcome, success (kNone) included, from the fault and the
// amount's text alone; the capitals array only gives the conversion a place to write.
CAPSUM_API int capsum_amount_message(const char* text, size_t length, char separator, unsigned style, int encoding,
                                     unsigned flags, char* out, size_t capacity, size_t* written) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  WritingStyle writing;
  if (!TextOk(text, length) || !BufferOk(out, capacity, written) || !SeparatorOk(separator) ||
      !StyleOf(style, writing) || !EncodingOf(encoding, enc) || !MessageFlagsOk(flags))
    return CAPSUM_E_ARGUMENT;
  const std::string_view amount = TextOf(text, length);
  char capitals[capsum::kStyledCapitalsBufferSize];
  std::size_t n = 0;
  // The message is written straight into the caller's buffer; Finish reports whether it fitted.
  capsum::MessageBuffer buffer(out, capacity);
  capsum::WriteFaultMessage(capsum::TryConvertText(amount, separator, writing, enc, capitals, n), amount, enc, buffer,
                            MessageOptionsOf(flags));
  return Finish(buffer, written);
}

// Mirrors capsum_double_to_capitals: arguments are checked here only when the value has no text,
// and then the message is built for kNotFinite with an empty amount.
CAPSUM_API int capsum_double_message(double value, unsigned style, int encoding, unsigned flags, char* out,
                                     size_t capacity, size_t* written) CAPSUM_NOEXCEPT {
  char text[capsum::kDoubleTextCapacity];
  const std::size_t length = capsum::WriteDoubleText(value, text);
  if (length == 0) {
    TextEncoding enc;
    WritingStyle writing;
    if (!BufferOk(out, capacity, written) || !StyleOf(style, writing) || !EncodingOf(encoding, enc) ||
        !MessageFlagsOk(flags))
      return CAPSUM_E_ARGUMENT;
    capsum::MessageBuffer buffer(out, capacity);
    capsum::WriteFaultMessage(Fault::kNotFinite, {}, enc, buffer, MessageOptionsOf(flags));
    return Finish(buffer, written);
  }
  // A finite value gets the same message as its shortest text.
  return capsum_amount_message(text, length, '.', style, encoding, flags, out, capacity, written);
}

// The message is built from both the text and the core's reading of it, so a failed reading can be
// explained where it failed.
CAPSUM_API int capsum_capitals_message(const char* text, size_t length, int encoding, unsigned flags, char* out,
                                       size_t capacity, size_t* written) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  if (!TextOk(text, length) || !BufferOk(out, capacity, written) || !EncodingOf(encoding, enc) ||
      !MessageFlagsOk(flags))
    return CAPSUM_E_ARGUMENT;
  const std::string_view capitals = TextOf(text, length);
  capsum::MessageBuffer buffer(out, capacity);
  // TryReadCapitals runs before the buffer is written.
  capsum::WriteCapitalsMessage(capitals, enc, capsum::TryReadCapitals(capitals, enc), buffer, MessageOptionsOf(flags));
  return Finish(buffer, written);
}

// Takes the same arguments as capsum_check plus a buffer, and builds the same CheckPair result,
// written as a message rather than as codes.
CAPSUM_API int capsum_check_message(const char* figure, size_t figure_length, char separator, const char* capitals,
                                    size_t capitals_length, unsigned style, int encoding, unsigned flags, char* out,
                                    size_t capacity, size_t* written) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  WritingStyle writing;
  if (!TextOk(figure, figure_length) || !TextOk(capitals, capitals_length) || !BufferOk(out, capacity, written) ||
      !SeparatorOk(separator) || !StyleOf(style, writing) || !EncodingOf(encoding, enc) || !MessageFlagsOk(flags))
    return CAPSUM_E_ARGUMENT;
  const std::string_view figureText = TextOf(figure, figure_length);
  const std::string_view capitalsText = TextOf(capitals, capitals_length);
  const capsum::CheckResult check = capsum::CheckPair(figureText, separator, capitalsText, enc, writing);
  capsum::MessageBuffer buffer(out, capacity);
  capsum::WriteCheckMessage(check, figureText, capitalsText, enc, buffer, MessageOptionsOf(flags));
  return Finish(buffer, written);
}

// *style is both input and output. It is read as flags (an unknown bit is CAPSUM_E_ARGUMENT) and
// written back only on success, as the shortest flags for the result: from 0, a setting that
// changes only closing to kProgram leaves WINDOW|ROUND_DIGITS.
CAPSUM_API int capsum_style_set(unsigned* style, const char* name, size_t name_length, const char* word,
                                size_t word_length, int encoding) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  WritingStyle writing;
  if (style == nullptr || !TextOk(name, name_length) || !TextOk(word, word_length) || !StyleOf(*style, writing) ||
      !EncodingOf(encoding, enc))
    return CAPSUM_E_ARGUMENT;
  // On a style fault *style keeps its old flags.
  if (SetStyle(writing, name, name_length, word, word_length, enc).fault != capsum::StyleFault::kNone)
    return CAPSUM_E_STYLE;
  *style = FlagsOf(writing);
  return CAPSUM_OK;
}

// Returns CAPSUM_OK even when the setting is refused; the finding's message reports that. Only the
// buffer's fit affects the code.
CAPSUM_API int capsum_style_message(const char* name, size_t name_length, const char* word, size_t word_length,
                                    int encoding, unsigned flags, char* out, size_t capacity,
                                    size_t* written) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  if (!TextOk(name, name_length) || !TextOk(word, word_length) || !BufferOk(out, capacity, written) ||
      !EncodingOf(encoding, enc) || !MessageFlagsOk(flags))
    return CAPSUM_E_ARGUMENT;
  WritingStyle writing;
  const capsum::StyleFinding finding = SetStyle(writing, name, name_length, word, word_length, enc);
  capsum::MessageBuffer buffer(out, capacity);
  capsum::WriteStyleMessage(finding, enc, buffer, MessageOptionsOf(flags));
  return Finish(buffer, written);
}

// capsum_setting_set's finding: a style's choice or lang, by name and word
// or (name NULL, length 0) by a "name=word" text.
static capsum::StyleFinding SetSettingOf(WritingStyle& style, capsum::Language& language, const char* name,
                                         std::size_t name_length, const char* word, std::size_t word_length,
                                         TextEncoding encoding) {
  // The same choice as SetStyle: a NULL name with length 0 means a "name=word" text.
  if (name == nullptr && name_length == 0)
    return capsum::SetSettingText(style, language, TextOf(word, word_length), encoding);
  return capsum::SetSetting(style, language, TextOf(name, name_length), TextOf(word, word_length), encoding);
}

// Language travels in the CHINESE bit of *flags. Only that bit is rewritten, the other message
// bits are kept, and neither output changes on CAPSUM_E_STYLE.
CAPSUM_API int capsum_setting_set(unsigned* style, unsigned* flags, const char* name, size_t name_length,
                                  const char* word, size_t word_length, int encoding) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  WritingStyle writing;
  if (style == nullptr || flags == nullptr || !TextOk(name, name_length) || !TextOk(word, word_length) ||
      !StyleOf(*style, writing) || !MessageFlagsOk(*flags) || !EncodingOf(encoding, enc))
    return CAPSUM_E_ARGUMENT;
  // A clear CHINESE bit means English, so the setting starts from the language the flags already
  // hold.
  capsum::Language language =
      (*flags & CAPSUM_MESSAGE_CHINESE) != 0 ? capsum::Language::kChinese : capsum::Language::kEnglish;
  if (SetSettingOf(writing, language, name, name_length, word, word_length, enc).fault != capsum::StyleFault::kNone)
    return CAPSUM_E_STYLE;
  *style = FlagsOf(writing);
  *flags = (*flags & ~CAPSUM_MESSAGE_CHINESE) | (language == capsum::Language::kChinese ? CAPSUM_MESSAGE_CHINESE : 0u);
  return CAPSUM_OK;
}

// Like capsum_style_message, this reports the finding as a message and returns CAPSUM_OK whenever
// the message fits; it starts from English because no flags come in.
CAPSUM_API int capsum_setting_message(const char* name, size_t name_length, const char* word, size_t word_length,
                                      int encoding, unsigned flags, char* out, size_t capacity,
                                      size_t* written) CAPSUM_NOEXCEPT {
  TextEncoding enc;
  if (!TextOk(name, name_length) || !TextOk(word, word_length) || !BufferOk(out, capacity, written) ||
      !EncodingOf(encoding, enc) || !MessageFlagsOk(flags))
    return CAPSUM_E_ARGUMENT;
  WritingStyle writing;
  capsum::Language language = capsum::Language::kEnglish;
  const capsum::StyleFinding finding = SetSettingOf(writing, language, name, name_length, word, word_length, enc);
  capsum::MessageBuffer buffer(out, capacity);
  capsum::WriteStyleMessage(finding, enc, buffer, MessageOptionsOf(flags));
  return Finish(buffer, written);
}

// Only the CHINESE bit of *flags is replaced; the other bits are not checked against kMessageFlags
// and pass through unchanged.
CAPSUM_API int capsum_locale_flags(const char* locale, size_t length, unsigned* flags) CAPSUM_NOEXCEPT {
  if (flags == nullptr || !TextOk(locale, length)) return CAPSUM_E_ARGUMENT;
  // Any locale the core does not place as Chinese, the empty text included, clears the bit.
  const bool chinese = capsum::LanguageOfLocale(TextOf(locale, length)) == capsum::Language::kChinese;
  *flags = (*flags & ~CAPSUM_MESSAGE_CHINESE) | (chinese ? CAPSUM_MESSAGE_CHINESE : 0u);
  return CAPSUM_OK;
}

}  // extern "C"
