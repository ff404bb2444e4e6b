#include "core/LenientFigure.h"

namespace capsum {

namespace {

// The tokens of a lenient figure: ASCII as it stands (full-width forms as
// their ASCII), and two that have no ASCII form. Control bytes are never
// text the lenient reading takes, so these two cannot be confused with the
// text's own bytes.
constexpr char kCurrency = '\x01';
constexpr char kYuanToken = '\x02';

// One character of the text as a token: its length in bytes (0: a
// character the lenient reading does not take), its token, and its kind.
struct Token {
  std::size_t length = 0;
  char token = 0;
  LenientMark mark = LenientMark::kNone;
};

// Full-width forms U+FF0B..U+FF19 (＋ ， － ． ／ ０..９), by their offset
// from U+FF0B; '/' (U+FF0F) is none the figure takes.
constexpr char FullWidthAscii(unsigned offset) {
  if (offset > 0x0E) return 0;
  constexpr char kForms[] = "+,-./0123456789";
  const char c = kForms[offset];
  return c == '/' ? 0 : c;
}

Token TokenAt(const unsigned char* p, std::size_t left, TextEncoding encoding) {
  const unsigned char b = p[0];
  if (b < 0x80) {
    if (b == 'R' && left >= 3 && p[1] == 'M' && p[2] == 'B') return {3, kCurrency, LenientMark::kCurrency};
    if (b < 0x20 || b == 0x7F) return {};
    return {1, static_cast<char>(b), LenientMark::kNone};
  }
  if (encoding == TextEncoding::kUtf8) {
    if (b == 0xC2 && left >= 2 && p[1] == 0xA5) return {2, kCurrency, LenientMark::kCurrency};  // ¥
    if (b == 0xEF && left >= 3 && p[1] == 0xBF && p[2] == 0xA5) return {3, kCurrency, LenientMark::kCurrency};  // ￥
    if (b == 0xE5 && left >= 3 && p[1] == 0x85 && p[2] == 0x83) return {3, kYuanToken, LenientMark::kYuan};  // 元
    // U+FF0B..U+FF19: EF BC 8B..99.
    if (b == 0xEF && left >= 3 && p[1] == 0xBC && p[2] >= 0x8B && p[2] <= 0x99) {
      const char c = FullWidthAscii(p[2] - 0x8Bu);
      if (c != 0) return {3, c, LenientMark::kFullWidth};
    }
    return {};
  }
  // Code page 936: ￥ A3A4, 元 D4AA, the full-width forms A3AB..A3B9.
  if (b == 0xA3 && left >= 2 && p[1] == 0xA4) return {2, kCurrency, LenientMark::kCurrency};
  if (b == 0xD4 && left >= 2 && p[1] == 0xAA) return {2, kYuanToken, LenientMark::kYuan};
  if (b == 0xA3 && left >= 2 && p[1] >= 0xAB && p[1] <= 0xB9) {
    const char c = FullWidthAscii(p[1] - 0xABu);
    if (c != 0) return {2, c, LenientMark::kFullWidth};
  }
  return {};
}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view FigureToRead(std::string_view text, char separator, Figures figures, TextEncoding encoding,
                              LenientFigure& scratch) noexcept {
  if (figures != Figures::kLenient) return text;
  ReadLenientFigure(text, separator, encoding, scratch);
  return scratch.reading == LenientReading::kRead ? scratch.Plain() : text;
}

std::string_view GroupingExample(char separator) noexcept {
  return separator == ',' ? std::string_view("1.234.567,89") : std::string_view("1,234,567.89");
}

void ReadLenientFigure(std::string_view text, char separator, TextEncoding encoding, LenientFigure& result) noexcept {
  result.reading = LenientReading::kPlain;
  result.first = LenientMark::kNone;
  result.mark = {};
  result.length = 0;
  // The tokens, short enough to hold: a text longer than the plain figure's
  // capacity times the longest character is none the reading takes anyway.
  char tokens[kLenientFigureCapacity * 2];
  std::size_t count = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  bool lenient = false;
  for (std::size_t at = 0; at < text.size();) {
    const Token token = TokenAt(bytes + at, text.size() - at, encoding);
    if (token.length == 0) {
      // A character no figure holds, lenient or not: the grammar's to refuse.
      result.reading = LenientReading::kPlain;
      return;
    }
    if (token.mark != LenientMark::kNone && result.first == LenientMark::kNone) {
      result.first = token.mark;
      result.mark = text.substr(at, token.length);
    }
    lenient = lenient || token.mark != LenientMark::kNone;
    if (count == sizeof tokens) {
      result.reading = lenient ? LenientReading::kNotRead : LenientReading::kPlain;
      return;
    }
    tokens[count++] = token.token;
    at += token.length;
  }

  // The grouping marks of the separator's convention.
  const auto isMark = [separator](char c) {
    return separator == '.' ? c == ',' : separator == ',' ? (c == '.' || c == ' ') : false;
  };
  char* out = result.plain;
  std::size_t n = 0;
  const auto put = [&](char c) {
    if (n == kLenientFigureCapacity) return false;
    out[n++] = c;
    return true;
  };
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < count && tokens[i] == ' ') ++i;
  };
  bool fits = true, bad = false, grouped = false;
  char sign = 0;
  skipBlanks();
  if (i < count && (tokens[i] == '+' || tokens[i] == '-')) sign = tokens[i++];
  if (i < count && tokens[i] == kCurrency) {
    ++i;
    skipBlanks();
    if (sign == 0 && i < count && (tokens[i] == '+' || tokens[i] == '-')) sign = tokens[i++];
  }
  if (sign != 0) fits = put(sign);
  // The integer digits, in groups when marks stand between them.
  std::size_t run = 0, digits = 0;
  char groupMark = 0;
  for (; i < count; ++i) {
    const char c = tokens[i];
    if (IsDigit(c)) {
      ++run;
      ++digits;
      fits = fits && put(c);
      continue;
    }
    // A mark stands before a digit (a blank also after one); elsewhere it
    // ends the figure ("1001," is no grouping but a stray comma).
    if (!isMark(c) || !(i + 1 < count && IsDigit(tokens[i + 1])) || (c == ' ' && run == 0)) break;
    if (groupMark == 0) {
      groupMark = c;
      if (run == 0 || run > 3) bad = true;
    } else if (c != groupMark || run != 3) {
      bad = true;
    }
    grouped = true;
    run = 0;
  }
  if (grouped && run != 3) bad = true;
  if (i < count && tokens[i] == separator) {
    ++i;
    fits = fits && put(separator);
    for (; i < count && IsDigit(tokens[i]); ++i) {
      ++digits;
      fits = fits && put(tokens[i]);
    }
    // A grouping mark after the fraction's digits (1.000,00 with '.' as
    // separator): a grouping of another convention.
    if (i < count && tokens[i] != ' ' && isMark(tokens[i]) && i + 1 < count && IsDigit(tokens[i + 1])) {
      bad = true;
      grouped = true;
      while (i < count && (IsDigit(tokens[i]) || isMark(tokens[i]))) ++i;
    }
  }
  if (grouped && result.first == LenientMark::kNone) result.first = LenientMark::kGrouping;
  if (i < count && (tokens[i] == 'e' || tokens[i] == 'E') && digits > 0) {
    fits = fits && put(tokens[i++]);
    if (i < count && (tokens[i] == '+' || tokens[i] == '-')) fits = fits && put(tokens[i++]);
    for (; i < count && IsDigit(tokens[i]); ++i) fits = fits && put(tokens[i]);
  }
  skipBlanks();
  if (i < count && tokens[i] == kYuanToken) {
    ++i;
    skipBlanks();
  }
  if (!lenient && !grouped) {
    result.reading = LenientReading::kPlain;
  } else if (i != count || digits == 0) {
    result.reading = LenientReading::kNotRead;
  } else if (bad) {
    result.reading = LenientReading::kBadGrouping;
  } else if (!fits) {
    result.reading = LenientReading::kNotRead;
  } else {
    result.reading = LenientReading::kRead;
    result.length = n;
  }
}

}  // namespace capsum
