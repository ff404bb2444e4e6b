#include "core/MessageWriter.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "core/CodePage936.h"
#include "core/Encodings.h"

namespace capsum {

namespace {

// Whether any of eight bytes is below 0x20, 0x7F, or above it: the bytes an
// echo must look at; the rest pass in runs, eight at a time.
inline bool AnyToLookAt(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
  const std::uint64_t below = (w - kOnes * 0x20) & ~w;
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  const std::uint64_t isDel = (del - kOnes) & ~del;
  return ((below | isDel | w) & kHigh) != 0;
}

}  // namespace

// A text longer than twice quoteEnds bytes: its two ends, when it has more
// than twice as many characters.
void MessageWriter::EchoEnds(std::string_view text, bool blankAccepted) {
  const std::size_t ends = options_.quoteEnds;
  std::size_t count = 0, headEnd = text.size();
  for (std::size_t at = 0; at < text.size(); ++count) {
    if (count == ends) headEnd = at;
    at += StepAt(text, at, encoding_).length;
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
    at += StepAt(text, at, encoding_).length;
  }
  Escaped(text.substr(0, headEnd), blankAccepted);
  Put(Text(TextId::kEllipsis));
  Escaped(text.substr(tailStart), blankAccepted);
  shortenedLength_ = count;
}

void MessageWriter::WriteLength() {
  const std::size_t length = shortenedLength_;
  shortenedLength_ = 0;
  Expand(TextId::kQuotedLength, [&](char) {
    char digits[24];
    const std::size_t n = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, length).ptr - digits);
    char grouped[32];
    std::size_t g = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i != 0 && (n - i) % 3 == 0) grouped[g++] = ',';
      grouped[g++] = digits[i];
    }
    Put(std::string_view(grouped, g));
  });
}

void MessageWriter::Escaped(std::string_view text, bool blankAccepted) {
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
      // (Both trail bytes IsUtf8Continuation, in one compare; a lead
      // E4-E9 takes any two, so Utf8Step would find them valid.)
      while (next + 2 < size && bytes[next] - 0xE4u <= 0xE9u - 0xE4u &&
             ((bytes[next + 1] ^ 0x80) | (bytes[next + 2] ^ 0x80)) < 0x40) {
        next += 3;
      }
      if (next != at) {
        at = next;
        continue;
      }
    } else if (cp936::IsLeadByte(byte) && at + 1 < size && IsCp936Trail(bytes[at + 1]) &&
               !(byte == 0xA1 && bytes[at + 1] == 0xA1)) {
      at += 2;
      continue;
    }
    const TextStep step = StepAt(text, at, encoding_);
    // Under kInvalidOnly every valid character stands as it is.
    const bool showUnseen = rule_ == EchoRule::kShowUnseen;
    const bool control = showUnseen && (byte < 0x20 || byte == 0x7F);
    // A lone surrogate is shown as an invisible character is, \u{D800}.
    const bool hidden =
        showUnseen && ((step.valid && !control && IsInvisible(step.code) && !(blankAccepted && step.code == 0x3000)) ||
                       (!step.valid && IsSurrogate(step.code)));
    if (step.valid && !control && !hidden) {
      at += step.length;
      continue;
    }
    if (at > run) Put(text.substr(run, at - run));
    if (hidden) {
      char escaped[12] = {'\\', 'u', '{'};
      std::size_t n = 3;
      int shift = step.code > 0xFFFF ? (step.code > 0xFFFFF ? 20 : 16) : 12;
      for (; shift >= 0; shift -= 4) escaped[n++] = kHexDigits[(step.code >> shift) & 15];
      escaped[n++] = '}';
      Put(std::string_view(escaped, n));
    } else {
      for (std::size_t i = 0; i < step.length; ++i) {
        const char escaped[4] = {'\\', 'x', kHexDigits[bytes[at + i] >> 4], kHexDigits[bytes[at + i] & 15]};
        Put(std::string_view(escaped, 4));
      }
    }
    at += step.length;
    run = at;
  }
  if (size > run) Put(text.substr(run));
}

}  // namespace capsum
