#include "core/Messages.h"

#include <bit>
#include <charconv>
#include <cstring>

#include "core/Catalogue.h"
#include "core/Check.h"
#include "core/Encodings.h"
#include "core/Figure.h"
#include "core/Reader.h"

namespace capsum {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Whether any of eight bytes is below 0x20, 0x7F, or above it: the bytes an
// echo must look at; the rest pass in runs, eight at a time.
inline bool AnyToLookAt(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const std::uint64_t below = (w - kOnes * 0x20) & ~w;
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  const std::uint64_t isDel = (del - kOnes) & ~del;
  return ((below | isDel | w) & kHigh) != 0;
}

constexpr bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// One character of an echoed text. A surrogate's three bytes (ED A0..BF
// xx: what a host whose strings are UTF-16 hands over for a lone one, as
// Python's surrogatepass and the web module do) are no UTF-8, but they are
// one character, shown as \u{D800}..\u{DFFF} like an invisible one, rather
// than as three bytes of nothing: code is the surrogate, valid stays false.
TextStep EchoStep(std::string_view text, std::size_t at, TextEncoding encoding) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + at;
  if (encoding == TextEncoding::kUtf8 && p[0] == 0xED && text.size() - at >= 3 && p[1] >= 0xA0 && p[1] <= 0xBF &&
      (p[2] & 0xC0) == 0x80) {
    return {3, false, static_cast<char32_t>(0xD000 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F))};
  }
  return StepAt(text, at, encoding);
}
constexpr bool IsSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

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

// One message on its way to the sink: its words from the catalogue, the
// echoed text escaped, the last byte kept for the full stop.
class Writer {
 public:
  Writer(TextEncoding encoding, MessageSink sink, const MessageOptions& options)
      : encoding_(encoding), sink_(sink), options_(options) {}

  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() { Flush(); }

  // Short pieces (the words, a quote mark, a number, an escape) gather here
  // and go to the sink together; a long one (an echoed run of a big text)
  // goes on in place, after what gathered before it.
  void Put(std::string_view piece) {
    if (piece.empty()) return;
    last_ = static_cast<unsigned char>(piece.back());
    if (piece.size() > sizeof pending_ - pendingSize_) {
      Flush();
      if (piece.size() > sizeof pending_) {
        sink_(piece);
        return;
      }
    }
    std::memcpy(pending_ + pendingSize_, piece.data(), piece.size());
    pendingSize_ += piece.size();
  }

  void Flush() {
    if (pendingSize_ == 0) return;
    const std::size_t size = pendingSize_;
    pendingSize_ = 0;
    sink_(std::string_view(pending_, size));
  }

  // The cell's name in front, when there is one.
  void Begin() {
    if (options_.cell == Cell::kFigure) Put(Text(TextId::kFigureCell));
    if (options_.cell == Cell::kCapitals) Put(Text(TextId::kCapitalsCell));
  }

  // The full stop: 。 after every Chinese message; '.' after an English one
  // unless it closes itself.
  void End() {
    if (options_.language == Language::kChinese) {
      Put(Text(TextId::kFullStop));
    } else if (last_ > static_cast<unsigned char>('.')) {
      Put(".");
    }
  }

  std::string_view Text(TextId id) const { return CatalogueText(id, options_.language, encoding_); }

  // The words of id, each placeholder filled by fill(letter); a quoted text
  // shortened by %t gets its length right after its closing quote.
  template <typename Fill>
  void Expand(TextId id, Fill&& fill) {
    std::string_view words = Text(id);
    while (!words.empty()) {
      const std::size_t mark = words.find('%');
      std::string_view literal = words.substr(0, mark);
      if (shortenedLength_ != 0 && !literal.empty() && literal.front() == '\'') {
        Put("'");
        WriteLength();
        literal.remove_prefix(1);
      }
      Put(literal);
      if (mark == std::string_view::npos || mark + 1 >= words.size()) break;
      fill(words[mark + 1]);
      words.remove_prefix(mark + 2);
    }
  }

  // A text echoed: whole, or (quoteEnds) its two ends around "…".
  // trusted: how many bytes at the text's start are known to need no
  // escape (capitals the reader took before their fault).
  void Echo(std::string_view text, bool blankAccepted, std::size_t trusted = 0) {
    const std::size_t ends = options_.quoteEnds;
    if (ends == 0 || text.size() <= 2 * ends) {
      Put(text.substr(0, trusted));
      Escaped(text.substr(trusted), blankAccepted);
      return;
    }
    std::size_t count = 0, headEnd = text.size();
    for (std::size_t at = 0; at < text.size(); ++count) {
      if (count == ends) headEnd = at;
      at += EchoStep(text, at, encoding_).length;
    }
    if (count <= 2 * ends) {
      Escaped(text, blankAccepted);
      return;
    }
    std::size_t tailStart = 0;
    for (std::size_t at = 0, index = 0; at < text.size(); ++index) {
      if (index == count - ends) {
        tailStart = at;
        break;
      }
      at += EchoStep(text, at, encoding_).length;
    }
    Escaped(text.substr(0, headEnd), blankAccepted);
    Put(Text(TextId::kEllipsis));
    Escaped(text.substr(tailStart), blankAccepted);
    shortenedLength_ = count;
  }

  void Number(std::size_t number) {
    char digits[24];
    Put(std::string_view(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits)));
  }

  void Figure(std::int64_t cents) {
    char figure[kFigureCapacity];
    Put(std::string_view(figure, WriteFigure(cents, figure)));
  }

 private:
  void WriteLength() {
    const std::size_t length = shortenedLength_;
    shortenedLength_ = 0;
    Expand(TextId::kQuotedLength, [&](char) {
      char digits[24];
      const std::size_t n =
          static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, length).ptr - digits);
      char grouped[32];
      std::size_t g = 0;
      for (std::size_t i = 0; i < n; ++i) {
        if (i != 0 && (n - i) % 3 == 0) grouped[g++] = ',';
        grouped[g++] = digits[i];
      }
      Put(std::string_view(grouped, g));
    });
  }

  void Escaped(std::string_view text, bool blankAccepted) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t run = 0, at = 0;
    const bool utf8 = encoding_ == TextEncoding::kUtf8;
    while (at < size) {
      const unsigned char byte = bytes[at];
      if (byte >= 0x20 && byte < 0x7F) {
        // A run of printable ASCII, eight bytes at a time.
        ++at;
        while (at + 8 <= size) {
          std::uint64_t w;
          std::memcpy(&w, bytes + at, 8);
          if (AnyToLookAt(w)) break;
          at += 8;
        }
        continue;
      }
      // The usual characters of capitals pass without decoding: in UTF-8 the
      // CJK ideographs (leads E4-E9: none is invisible), in code page 936
      // every double-byte character but A1A1.
      if (utf8) {
        std::size_t next = at;
        while (next + 2 < size && bytes[next] - 0xE4u <= 0xE9u - 0xE4u &&
               ((bytes[next + 1] ^ 0x80) | (bytes[next + 2] ^ 0x80)) < 0x40) {
          next += 3;
        }
        if (next != at) {
          at = next;
          continue;
        }
      } else if (byte - 0x81u <= 0xFEu - 0x81u && at + 1 < size && bytes[at + 1] >= 0x40 && bytes[at + 1] != 0x7F &&
                 bytes[at + 1] != 0xFF && !(byte == 0xA1 && bytes[at + 1] == 0xA1)) {
        at += 2;
        continue;
      }
      const TextStep step = EchoStep(text, at, encoding_);
      const bool control = byte < 0x20 || byte == 0x7F;
      const bool hidden = (step.valid && !control && IsInvisible(step.code) && !(blankAccepted && step.code == 0x3000)) ||
                          (!step.valid && IsSurrogate(step.code));
      if (step.valid && !control && !hidden) {
        at += step.length;
        continue;
      }
      if (at > run) Put(text.substr(run, at - run));
      if (hidden) {
        char escaped[12] = {'\\', 'u', '{'};
        std::size_t n = 3;
        int shift = step.code > 0xFFFF ? (step.code > 0xFFFFF ? 20 : 16) : 12;
        for (; shift >= 0; shift -= 4) escaped[n++] = kHex[(step.code >> shift) & 15];
        escaped[n++] = '}';
        Put(std::string_view(escaped, n));
      } else {
        for (std::size_t i = 0; i < step.length; ++i) {
          const char escaped[4] = {'\\', 'x', kHex[bytes[at + i] >> 4], kHex[bytes[at + i] & 15]};
          Put(std::string_view(escaped, 4));
        }
      }
      at += step.length;
      run = at;
    }
    if (size > run) Put(text.substr(run));
  }

  TextEncoding encoding_;
  MessageSink sink_;
  const MessageOptions& options_;
  unsigned char last_ = 0;
  std::size_t shortenedLength_ = 0;
  char pending_[192];
  std::size_t pendingSize_ = 0;
};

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
  Writer writer(encoding, sink, options);
  writer.Begin();
  writer.Expand(FaultText(fault), [&](char) { writer.Echo(text, false); });
  writer.End();
}

void WriteCapitalsMessage(std::string_view capitals, TextEncoding encoding, const ReadResult& result,
                          MessageSink sink, const MessageOptions& options) {
  if (result.ok) return;
  Writer writer(encoding, sink, options);
  writer.Begin();
  if (SaysTooLarge(result)) {
    writer.Put(writer.Text(TextId::kTooLarge));
    writer.End();
    return;
  }
  const auto fill = [&](char letter) {
    switch (letter) {
      // Before its fault the reader took nothing but words of capitals,
      // colons and blanks (the space, U+3000): nothing there to escape.
      case 't': writer.Echo(capitals, true, result.length != 0 ? result.offset : 0); break;
      case 'c': writer.Echo(capitals.substr(result.offset, result.length), true); break;
      case 'n': writer.Number(result.position); break;
      case 'e':
        writer.Put(writer.Text(encoding == TextEncoding::kUtf8 ? TextId::kEncodingUtf8 : TextId::kEncodingCp936));
        break;
      case 'w': WriteReadFaultAdvice(result, encoding, [&](std::string_view words) { writer.Put(words); }); break;
      default: break;
    }
  };
  writer.Expand(TextId::kNotCapitals, [&](char letter) {
    if (letter == 'r') {
      writer.Expand(result.fault < kReasonCount ? ReasonText(result.fault) : TextId::kReasonNone, fill);
    } else {
      fill(letter);
    }
  });
  writer.End();
}

void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, MessageSink sink) {
  WriteMismatchMessage(figureCents, capitalsCents, TextEncoding::kUtf8, sink);
}

void WriteMismatchMessage(std::int64_t figureCents, std::int64_t capitalsCents, TextEncoding encoding,
                          MessageSink sink, const MessageOptions& options) {
  Writer writer(encoding, sink, options);
  writer.Expand(TextId::kMismatch, [&](char letter) { writer.Figure(letter == 'f' ? figureCents : capitalsCents); });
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
  Writer writer(encoding, sink, options);
  writer.Begin();
  writer.Expand(id, [](char) {});
  writer.End();
}

void WriteLostCharactersMessage(std::string_view text, TextEncoding encoding, MessageSink sink,
                                const MessageOptions& options) {
  Writer writer(encoding, sink, options);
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
  Writer writer(encoding, sink, options);
  // The names of the choices, or the words of one, as "a, b or c".
  const auto list = [&] {
    const bool names = finding.choice == nullptr;
    const std::size_t count = names ? StyleChoices().size() : finding.choice->words.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) writer.Put(writer.Text(i + 1 == count ? TextId::kListOr : TextId::kListComma));
      writer.Put(names ? StyleChoices()[i].name : finding.choice->words[i].In(encoding));
    }
  };
  TextId id = TextId::kStyleUnknownName;
  switch (finding.fault) {
    case StyleFault::kUnknownWord: id = TextId::kStyleUnknownWord; break;
    case StyleFault::kNoEquals: id = TextId::kStyleNoEquals; break;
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
  Writer writer(encoding, sink, options);
  writer.Echo(text, false);
}

std::size_t FindControl(std::string_view bytes, std::size_t from) { return FirstControl(bytes, from); }

void WriteEscapedCell(std::string_view text, MessageSink sink) {
  std::size_t run = 0;
  for (std::size_t at = FirstControl(text, 0); at < text.size(); at = FirstControl(text, run)) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (at > run) sink(text.substr(run, at - run));
    const char escaped[4] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    sink(std::string_view(escaped, 4));
    run = at + 1;
  }
  if (text.size() > run) sink(text.substr(run));
}

}  // namespace capsum
