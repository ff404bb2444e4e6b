#pragma once
// The messages every front end shows for a fault, written by the one
// message writer (MessageWriter.h): the words capsum-cli writes after its
// "capsum-cli: line N: " (and the web module and the C face the same),
// handed to a sink piece by piece.
//   "'abc' is not a valid floating point value."
//   "Amount too large: the largest is 9999999999999.99."
//   "'壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3."
//   "mismatch: the figure says 9080.00, the capitals say 9800.00."
// The words come from the one catalogue (Catalogue.h), in English unless
// the options ask for Chinese.
// Echoed input never shows what the eye cannot check: every byte below
// 0x20 and 0x7F is handed over as the four characters \xHH (upper-case hex;
// a tab is \x09), and so is every byte that is no text of the encoding
// (UTF-8, or code page 936); a character that shows nothing or looks like a
// space (Encodings.h: U+200B, U+202E, U+FEFF, U+00A0, ...) is written as
// \u{200B} (upper-case hex, at least four digits). U+3000, the ideographic
// space, is refused in a figure and shown so there (also in code page 936,
// where it is A1A1), but is a blank that capitals may hold, and stays as it
// is in the echo of capitals. Only echoed text is escaped: the program's own
// words never need it.
// The full stop is the error box's rule (TakesFullStop): added unless the
// message closes itself, decided on the last byte written (after escaping,
// the echo is valid text of its encoding, whose last byte then decides as
// its last character's lead byte would). A Chinese message always ends in
// the program's words, and closes with 。.
// No writer here holds the message whole or allocates; a 100 MB text is
// handed on in pieces of its own (short pieces, the words and escapes, are
// gathered and handed on a few hundred bytes at a time).

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Catalogue.h"
#include "core/Check.h"
#include "core/Errors.h"
#include "core/MessageWriter.h"
#include "core/Reader.h"
#include "core/Vocabulary.h"
#include "core/Words.h"

namespace capsum {

// The message of a fault (not kNone) about a figure's text, as converting
// reports it. Nothing for kNone. Without an encoding the text is UTF-8.
void WriteFaultMessage(Fault fault, std::string_view text, MessageSink sink);
void WriteFaultMessage(Fault fault, std::string_view text, TextEncoding encoding, MessageSink sink,
                       const MessageOptions& options = {});

// The message of capitals that did not read (result.ok false), in the
// text's encoding: ReadFaultMessage's words. Nothing for a result that is ok.
void WriteCapitalsMessage(std::string_view capitals, TextEncoding encoding, const ReadResult& result,
                          MessageSink sink, const MessageOptions& options = {});

// "mismatch: the figure says F, the capitals say C." with both as
// WriteFigure writes signed cents.
void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, MessageSink sink);
void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, TextEncoding encoding,
                          MessageSink sink, const MessageOptions& options = {});

// The check's message, as the C face gives it: the figure's fault if it has
// one, else the capitals' fault, else for kMismatch the mismatch; nothing
// for kOk and kSameAmount. (capsum-cli writes the figure's and the capitals'
// faults as two lines when both fail: it asks for them one at a time, each
// with its Cell.)
void WriteCheckMessage(const CheckResult& result, std::string_view figure, std::string_view capitals,
                       TextEncoding encoding, MessageSink sink, const MessageOptions& options = {});

// Whether both cells of a check failed: then each message says its cell.
constexpr bool BothCellsFail(const CheckResult& result) {
  return result.figureFault != Fault::kNone && !result.capitals.ok;
}

// A message of the catalogue without placeholders (kNoTab, kHintUseCp936,
// ...), its full stop included, in the language and encoding.
void WriteCatalogueMessage(TextId id, TextEncoding encoding, MessageSink sink, const MessageOptions& options = {});

// A program's own message (capsum-cli's command line and files, the
// catalogue's kCli... words), its placeholders filled: %t the text echoed
// as every echo is, %r the reason put as it is (the system's words), %n
// the number. No full stop is added: the words carry their own.
//   (kCliUnknownOption, "--colour")        -> "unknown option '--colour'"
//   (kCliUnknownOption, "--colour", zh)    -> "没有 '--colour' 这个选项"
void WriteProgramMessage(TextId id, TextEncoding encoding, MessageSink sink, const MessageOptions& options,
                         std::string_view text = {}, std::string_view reason = {}, std::size_t number = 0);

// The message of a line that lost characters on its way into code page 936
// (kLostCharacters), its text echoed.
void WriteLostCharactersMessage(std::string_view text, TextEncoding encoding, MessageSink sink,
                                const MessageOptions& options = {});

// The message of what the vocabulary of writing styles refused
// (Vocabulary.h), in the finding's own words; nothing for a finding
// without a fault. The text the finding is about is echoed as every echo
// is; the names and words listed are the vocabulary's, in the encoding:
//   "unit must be 元 or 圆, not '园'."
//   "'colour' is not a writing style: style, unit, closing, opening, rounding or zero."
//   "'unit' is not a writing style's name=word: the names are unit, ..."
//   "unit needs a value: 元 or 圆."
// namePrefix stands before a choice's name, as a program's option shows it
// ("--unit must be ..."); without fullStop the message ends at its last
// word, as capsum-cli's command-line errors do.
void WriteStyleMessage(const StyleFinding& finding, TextEncoding encoding, MessageSink sink,
                       const MessageOptions& options = {}, std::string_view namePrefix = {}, bool fullStop = true);

// A text echoed as every message above echoes it, quotes not included:
// \xHH for a control byte and a byte that is no text of the encoding,
// \u{XXXX} for a character that shows nothing or looks like a space. For a
// program's own messages that quote what the user typed (capsum-cli's
// command-line errors).
void WriteEchoed(std::string_view text, TextEncoding encoding, MessageSink sink);

// Where the first byte of bytes at or after from stands that an echo shows
// as \xHH (below 0x20, or 0x7F); bytes.size() if there is none.
std::size_t FindControl(std::string_view bytes, std::size_t from = 0);

// A cell of a tab-separated table, as capsum-cli --tsv and --check write
// their input column and the page copies its amount column: every byte
// below 0x20 and 0x7F as \xHH (a tab as \x09, a CR as \x0D), so that no
// cell adds a column or a row where the table is pasted; every other byte
// as it is (the cell is the input's own text, in its own encoding).
void WriteEscapedCell(std::string_view text, MessageSink sink);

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
