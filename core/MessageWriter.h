#pragma once
// The one writer of messages: a message's words from the catalogue, in a
// language and an encoding, their placeholders filled, the text they are
// about echoed, handed to a sink piece by piece, without holding the
// message whole or allocating. Messages.h writes the messages of converting
// and checking with it, Reader.h the words of capitals that did not read.
//
// An echo shows what the eye can check, by one of two rules:
//   kShowUnseen (every message a front end shows): every byte below 0x20 and
//     0x7F as \xHH, every byte that is no text of the encoding as \xHH, and
//     a character that shows nothing or looks like a space (Encodings.h:
//     IsInvisible) as \u{200B} (U+3000 stays where capitals may hold it);
//   kInvalidOnly (the message an ECapitalsError carries): only the bytes
//     that are no text of the encoding as \xHH, so that the message stays
//     valid text of its encoding and is otherwise the text as given.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/Catalogue.h"
#include "core/Errors.h"
#include "core/Words.h"

namespace capsum {

// Which cell of a --check line a message is about, said in front of it when
// both cells fail ("figure: ..." and "capitals: ...").
enum class Cell : std::uint8_t { kNone, kFigure, kCapitals };

struct MessageOptions {
  Language language = Language::kEnglish;
  // 0: an echoed text is quoted whole (capsum-cli streams it to the error
  // stream). Otherwise a text of more than twice this many characters is
  // quoted by its first and last quoteEnds characters around "…", with its
  // length after the quote:
  //   '1234…7890' (10,000,000 characters) is not a valid floating point value.
  //   '1234…7890'（共 10,000,000 个字符） 不是有效的金额数字。
  // Characters are counted as the reader counts them (bytes that are no
  // text of the encoding count as one character for each run of them).
  std::size_t quoteEnds = 0;
  Cell cell = Cell::kNone;
};

// The bound the web module and page quote huge texts with.
inline constexpr std::size_t kQuoteEnds = 100;

enum class EchoRule : std::uint8_t { kShowUnseen, kInvalidOnly };

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// One message on its way to the sink: its words from the catalogue, the
// echoed text escaped, the last byte kept for the full stop.
class MessageWriter {
 public:
  MessageWriter(TextEncoding encoding, MessageSink sink, const MessageOptions& options,
                EchoRule rule = EchoRule::kShowUnseen)
      : encoding_(encoding), sink_(sink), options_(options), rule_(rule) {}

  MessageWriter(const MessageWriter&) = delete;
  MessageWriter& operator=(const MessageWriter&) = delete;
  ~MessageWriter() { Flush(); }

  TextEncoding Encoding() const { return encoding_; }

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
  // blankAccepted: U+3000 is shown as it is (capitals may hold it).
  // trusted: how many bytes at the text's start are known to need no
  // escape (capitals the reader took before their fault).
  void Echo(std::string_view text, bool blankAccepted, std::size_t trusted = 0) {
    if (options_.quoteEnds == 0 || text.size() <= 2 * options_.quoteEnds) {
      Put(text.substr(0, trusted));
      Escaped(text.substr(trusted), blankAccepted);
      return;
    }
    EchoEnds(text, blankAccepted);
  }

  void Number(std::size_t number) {
    char digits[24];
    Put(std::string_view(digits,
                         static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits)));
  }

 private:
  void EchoEnds(std::string_view text, bool blankAccepted);
  void WriteLength();
  void Escaped(std::string_view text, bool blankAccepted);

  TextEncoding encoding_;
  MessageSink sink_;
  const MessageOptions& options_;
  EchoRule rule_;
  unsigned char last_ = 0;
  std::size_t shortenedLength_ = 0;
  char pending_[192];
  std::size_t pendingSize_ = 0;
};

}  // namespace capsum
