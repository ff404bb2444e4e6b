#include "core/Messages.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "core/Catalogue.h"
#include "core/Check.h"
#include "core/Figure.h"
#include "core/MessageWriter.h"
#include "core/Reader.h"

namespace capsum {

namespace {

constexpr bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The high bit of every control byte of a word, and maybe of bytes above
// one (a borrow runs up from it), never of a byte below the lowest: a byte
// below 0x20 is found as one that (w - 0x20 in every byte) & ~w leaves its
// high bit, a 0x7F as a zero byte of w ^ 0x7F in every byte, found alike.
// A byte that is no control byte sets nothing and borrows nothing.
constexpr std::uint64_t ControlBits(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101'0101'0101'0101;
  constexpr std::uint64_t kHighBits = 0x8080'8080'8080'8080;
  const std::uint64_t deletes = word ^ (kOnes * 0x7F);
  return (((word - kOnes * 0x20) & ~word) | ((deletes - kOnes) & ~deletes)) & kHighBits;
}

std::uint64_t WordAt(const char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// FindControl's search. Echoed cells are long (a --check line is some
// seventy bytes) and almost never hold a control byte, so they are looked
// through eight bytes at a time, and a tail shorter than eight as the last
// eight bytes of the text. A word's bits are set only above a control byte
// (a borrow runs up from one), so its lowest set bit is its first control
// byte; where the machine keeps words lowest byte first, that is the first
// in the text too. Elsewhere, and for a text shorter than eight bytes, the
// bytes are looked at one by one.
std::size_t FirstControl(std::string_view bytes, std::size_t from) {
  const char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t at = from;
  if constexpr (std::endian::native == std::endian::little) {
    for (; size - at >= 8; at += 8) {
      const std::uint64_t bits = ControlBits(WordAt(data + at));
      if (bits != 0) return at + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
    }
    if (at != size && size - from >= 8) {
      // The bytes of the last eight before at were looked at from from on:
      // no control bytes, so they set no bits.
      const std::uint64_t bits = ControlBits(WordAt(data + size - 8));
      return bits == 0 ? size : size - 8 + static_cast<std::size_t>(std::countr_zero(bits)) / 8;
    }
  }
  for (; at < size; ++at) {
    if (IsControl(static_cast<unsigned char>(data[at]))) return at;
  }
  return size;
}

TextId FaultText(Fault fault) {
  switch (fault) {
    case Fault::kNotANumber: return TextId::kNotANumber;
    case Fault::kOverflow: return TextId::kOverflow;
    case Fault::kTooLarge: return TextId::kTooLarge;
    case Fault::kNotFinite: break;
    case Fault::kNone: break;
  }
  return TextId::kNotFinite;
}

}  // namespace

void WriteFaultMessage(Fault fault, std::string_view text, MessageSink sink) {
  WriteFaultMessage(fault, text, TextEncoding::kUtf8, sink);
}

void WriteFaultMessage(Fault fault, std::string_view text, TextEncoding encoding, MessageSink sink,
                       const MessageOptions& options) {
  if (fault == Fault::kNone) return;
  MessageWriter writer(encoding, sink, options);
  writer.Begin();
  writer.Expand(FaultText(fault), [&](char) { writer.Echo(text, false); });
  writer.End();
}

void WriteCapitalsMessage(std::string_view capitals, TextEncoding encoding, const ReadResult& result,
                          MessageSink sink, const MessageOptions& options) {
  if (result.ok) return;
  MessageWriter writer(encoding, sink, options);
  writer.Begin();
  WriteReadFault(writer, capitals, result);
  writer.End();
}

void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, MessageSink sink) {
  WriteMismatchMessage(figureCents, capitalsCents, TextEncoding::kUtf8, sink);
}

void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, TextEncoding encoding,
                          MessageSink sink, const MessageOptions& options) {
  MessageWriter writer(encoding, sink, options);
  writer.Expand(TextId::kMismatch, [&](char letter) {
    char figure[kFigureCapacity];
    writer.Put(std::string_view(figure, WriteFigure(letter == 'f' ? figureCents : capitalsCents, figure)));
  });
  writer.End();
}

void WriteCheckMessage(const CheckResult& result, std::string_view figure, std::string_view capitals,
                       TextEncoding encoding, MessageSink sink, const MessageOptions& options) {
  if (result.figureFault != Fault::kNone) {
    WriteFaultMessage(result.figureFault, figure, encoding, sink, options);
  } else if (!result.capitals.ok) {
    WriteCapitalsMessage(capitals, encoding, result.capitals, sink, options);
  } else if (result.verdict == Verdict::kMismatch) {
    WriteMismatchMessage(result.figure.Signed(), result.capitals.cents, encoding, sink, options);
  }
}

void WriteCatalogueMessage(TextId id, TextEncoding encoding, MessageSink sink, const MessageOptions& options) {
  MessageWriter writer(encoding, sink, options);
  writer.Begin();
  writer.Expand(id, [](char) {});
  writer.End();
}

void WriteProgramMessage(TextId id, TextEncoding encoding, MessageSink sink, const MessageOptions& options,
                         std::string_view text, std::string_view reason, std::size_t number) {
  MessageWriter writer(encoding, sink, options);
  writer.Expand(id, [&](char letter) {
    if (letter == 't') {
      writer.Echo(text, false);
    } else if (letter == 'r') {
      writer.Put(reason);
    } else if (letter == 'n') {
      writer.Number(number);
    }
  });
}

void WriteLostCharactersMessage(std::string_view text, TextEncoding encoding, MessageSink sink,
                                const MessageOptions& options) {
  MessageWriter writer(encoding, sink, options);
  writer.Expand(TextId::kLostCharacters, [&](char) { writer.Echo(text, false); });
  writer.End();
}

void MessageBuffer::operator()(std::string_view piece) noexcept {
  if (!piece.empty() && needed_ < capacity_) {
    const std::size_t room = capacity_ - needed_;
    std::memcpy(out_ + needed_, piece.data(), piece.size() < room ? piece.size() : room);
  }
  needed_ += piece.size();
}

void WriteStyleMessage(const StyleFinding& finding, TextEncoding encoding, MessageSink sink,
                       const MessageOptions& options, std::string_view namePrefix, bool fullStop) {
  if (finding.fault == StyleFault::kNone) return;
  MessageWriter writer(encoding, sink, options);
  // The names of the choices, or the words of one, as "a, b or c".
  const auto list = [&] {
    const bool names = finding.choice == nullptr;
    // A setting's names are the style's choices and then lang.
    const std::size_t styleNames = StyleChoices().size();
    const std::size_t count =
        names ? styleNames + (finding.withLanguage ? 1 : 0) : finding.choice->words.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) writer.Put(writer.Text(i + 1 == count ? TextId::kListOr : TextId::kListComma));
      if (!names) {
        writer.Put(finding.choice->words[i].In(encoding));
      } else {
        writer.Put(i < styleNames ? StyleChoices()[i].name : LanguageChoice().name);
      }
    }
  };
  TextId id = finding.withLanguage ? TextId::kSettingUnknownName : TextId::kStyleUnknownName;
  switch (finding.fault) {
    case StyleFault::kUnknownWord: id = TextId::kStyleUnknownWord; break;
    case StyleFault::kNoEquals: id = finding.withLanguage ? TextId::kSettingNoEquals : TextId::kStyleNoEquals; break;
    case StyleFault::kMissingWord: id = TextId::kStyleMissingWord; break;
    case StyleFault::kUnknownName:
    case StyleFault::kNone: break;
  }
  writer.Expand(id, [&](char letter) {
    if (letter == 't') {
      writer.Echo(finding.text, false);
    } else if (letter == 's') {
      writer.Put(namePrefix);
      if (finding.choice != nullptr) writer.Put(finding.choice->name);
    } else if (letter == 'v') {
      list();
    }
  });
  // Its own full stop: the message may end in the echo's closing quote.
  if (fullStop) writer.Put(writer.Text(TextId::kFullStop));
}

void WriteEchoed(std::string_view text, TextEncoding encoding, MessageSink sink) {
  const MessageOptions options;
  MessageWriter writer(encoding, sink, options);
  writer.Echo(text, false);
}

std::size_t FindControl(std::string_view bytes, std::size_t from) { return FirstControl(bytes, from); }

void WriteEscapedCell(std::string_view text, MessageSink sink) {
  std::size_t run = 0;
  for (std::size_t at = FirstControl(text, 0); at < text.size(); at = FirstControl(text, run)) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (at > run) sink(text.substr(run, at - run));
    const char escaped[4] = {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 15]};
    sink(std::string_view(escaped, 4));
    run = at + 1;
  }
  if (text.size() > run) sink(text.substr(run));
}

}  // namespace capsum
