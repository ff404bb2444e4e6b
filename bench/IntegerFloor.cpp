// The integer floor: the least a converter of plain ledger amounts must do,
// as a yardstick for capsum-cli's instruction count. It reads standard input
// in 256 KiB pieces, splits lines, parses each line straight into integer
// cents ("-1001.05": an optional '-', digits, an optional '.' and up to two
// decimals, nothing else), walks the fifteen places with a table of UTF-8
// words and writes the capitals in 64 KiB pieces. No 80-bit arithmetic, no
// rounding, no error messages: a line it cannot read gives an empty line.
// For the amounts of bench/ledger_amounts.py its output is capsum-cli's, byte
// for byte (instruction-ratio.sh checks that).

#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// 壹..玖 by value, then the fifteen place words 万仟佰拾亿仟佰拾万仟佰拾元角分,
// then 零 负 整: three bytes each.
constexpr char kDigits[] = "\xE5\xA3\xB9\xE8\xB4\xB0\xE5\x8F\x81\xE8\x82\x86\xE4\xBC\x8D\xE9\x99\x86\xE6\x9F\x92"
                           "\xE6\x8D\x8C\xE7\x8E\x96";
constexpr char kPlaces[] = "\xE4\xB8\x87\xE4\xBB\x9F\xE4\xBD\xB0\xE6\x8B\xBE\xE4\xBA\xBF\xE4\xBB\x9F\xE4\xBD\xB0"
                           "\xE6\x8B\xBE\xE4\xB8\x87\xE4\xBB\x9F\xE4\xBD\xB0\xE6\x8B\xBE\xE5\x85\x83\xE8\xA7\x92"
                           "\xE5\x88\x86";
constexpr char kZero[] = "\xE9\x9B\xB6";
constexpr char kMinus[] = "\xE8\xB4\x9F";
constexpr char kClose[] = "\xE6\x95\xB4";

// What a '0' at place p (0..14) does: 'z' a pending 零, 'u' its own unit
// word when the amount is at least 1, 'j' a pending 零 when at least 1 (角),
// 'n' nothing (分).
constexpr char kZeroRules[] = "zzzzuzzzuzzzujn";

char* Walk(std::uint64_t cents, bool negative, char* out) {
  if (negative && cents != 0) {
    std::memcpy(out, kMinus, 3);
    out += 3;
  }
  unsigned char digits[15];
  for (int p = 14; p >= 0; --p) {
    digits[p] = static_cast<unsigned char>(cents % 10);
    cents /= 10;
  }
  int first = 0;
  while (first < 12 && digits[first] == 0) ++first;
  const bool atLeastOne = first < 12 || digits[12] != 0;
  // A zero 万 group under a non-zero 亿 group writes no 万.
  const bool wanGroupZero = first < 5 && (digits[5] | digits[6] | digits[7] | digits[8]) == 0;
  bool pending = false;
  for (int p = first; p < 15; ++p) {
    const unsigned d = digits[p];
    if (d != 0) {
      if (pending) {
        std::memcpy(out, kZero, 3);
        out += 3;
      }
      std::memcpy(out, kDigits + 3 * (d - 1), 3);
      std::memcpy(out + 3, kPlaces + 3 * p, 3);
      out += 6;
      pending = false;
      continue;
    }
    char rule = kZeroRules[p];
    if (p == 8 && wanGroupZero) rule = 'z';
    if (rule == 'z') {
      pending = true;
    } else if (rule == 'u') {
      if (atLeastOne) {
        std::memcpy(out, kPlaces + 3 * p, 3);
        out += 3;
      }
      pending = false;
    } else if (rule == 'j') {
      pending = atLeastOne;
    } else {
      pending = false;
    }
  }
  std::memcpy(out, kClose, 3);
  return out + 3;
}

char* Convert(const char* line, const char* end, char* out) {
  if (end > line && end[-1] == '\r') --end;
  const bool negative = line < end && *line == '-';
  if (negative) ++line;
  std::uint64_t cents = 0;
  int integerDigits = 0;
  while (line < end && *line >= '0' && *line <= '9' && integerDigits < 13) {
    cents = cents * 10 + static_cast<unsigned>(*line++ - '0');
    ++integerDigits;
  }
  int decimals = 0;
  if (line < end && *line == '.') {
    ++line;
    while (line < end && *line >= '0' && *line <= '9' && decimals < 2) {
      cents = cents * 10 + static_cast<unsigned>(*line++ - '0');
      ++decimals;
    }
  }
  if (line != end || integerDigits + decimals == 0) return out;
  for (; decimals < 2; ++decimals) cents *= 10;
  return Walk(cents, negative, out);
}

bool WriteAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(1, data, size);
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

int main() {
  static char in[(256 << 10) + 4096];
  static char out[(64 << 10) + 4096];
  std::size_t kept = 0;
  std::size_t used = 0;
  for (;;) {
    const ssize_t got = read(0, in + kept, (256 << 10));
    const std::size_t end = kept + (got > 0 ? static_cast<std::size_t>(got) : 0);
    const char* line = in;
    for (;;) {
      const char* newline = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(in + end - line)));
      if (newline == nullptr) {
        if (got <= 0 && line < in + end) newline = in + end;  // the last line, without '\n'
        else break;
      }
      char* next = Convert(line, newline, out + used);
      *next++ = '\n';
      used = static_cast<std::size_t>(next - out);
      if (used >= (64 << 10)) {
        if (!WriteAll(out, used)) return 3;
        used = 0;
      }
      line = newline + 1;
      if (newline == in + end) break;
    }
    if (got <= 0) break;
    kept = static_cast<std::size_t>(in + end - line);
    if (kept > 4096) return 2;  // lines are short here
    std::memmove(in, line, kept);
  }
  return WriteAll(out, used) ? 0 : 3;
}
