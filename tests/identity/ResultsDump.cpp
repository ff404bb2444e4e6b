// Writes the conversion core's results for a fixed, seeded set of inputs to a
// file, one line per input: the parsed amount's bits, its amount field, and
// its capitals text in hex (or the error's class and message). The Linux and
// the Windows builds must write the same file byte for byte.

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "core/Amount.h"
#include "core/Capitals.h"
#include "core/Errors.h"

namespace {

using capsum::Amount;

// Only the engine's raw output is used: the distributions of the standard
// library may differ between implementations, the engine may not.
std::mt19937_64 engine(20261217);

std::uint64_t Below(std::uint64_t bound) { return engine() % bound; }

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string RandomText() {
  std::string text;
  switch (Below(6)) {
    case 0: {  // cents, the everyday amount
      const std::uint64_t cents = Below(1000000000000000ULL);
      text = std::to_string(cents / 100) + "." + std::to_string(cents / 10 % 10) +
             std::to_string(cents % 10);
      break;
    }
    case 1: {  // three or more decimals: the two-stage rounding decides
      text = std::to_string(Below(100000000000ULL)) + "." + std::to_string(Below(1000000)) +
             "5";
      break;
    }
    case 2: {  // long digit runs, past the 19 exact digits
      const std::uint64_t length = 1 + Below(40);
      for (std::uint64_t i = 0; i < length; ++i) text += static_cast<char>('0' + Below(10));
      if (Below(2) != 0) {
        const std::size_t at = static_cast<std::size_t>(Below(text.size() + 1));
        text = text.substr(0, at) + "." + text.substr(at);
      }
      break;
    }
    case 3: {  // exponents, up to the limits of both ranges
      text = std::to_string(Below(1000)) + "." + std::to_string(Below(1000)) + "e" +
             (Below(2) != 0 ? "-" : "") + std::to_string(Below(5000));
      break;
    }
    case 4: {  // any finite double's shortest-ish decimal form
      std::uint64_t bits = engine() & 0x7FFFFFFFFFFFFFFFULL;
      double value;
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) value = 1.0;
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.17g", value);
      text = buffer;
      break;
    }
    default: {  // text that must fail, mixed with text that must not
      static const char* const pieces[] = {"1", "0", ".", "-", "+", "e", " ", ",", "9", "5"};
      const std::uint64_t length = 1 + Below(8);
      for (std::uint64_t i = 0; i < length; ++i) text += pieces[Below(10)];
      break;
    }
  }
  if (Below(4) == 0) text = "-" + text;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: results_dump COUNT FILE\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 2;
  }
  for (long i = 0; i < count; ++i) {
    const std::string text = RandomText();
    std::string line = text + "\t";
    try {
      const Amount amount = capsum::ParseAmount(text, '.');
      std::uint64_t bits;
      std::memcpy(&bits, &amount, sizeof bits);
      char hex[20];
      std::snprintf(hex, sizeof hex, "%016" PRIX64, bits);
      line += hex;
      line += "\t";
      line += capsum::RenderAmount(std::fabs(amount)).Text();
      line += "\t";
      line += Hex(capsum::ConvertToCapitals(amount));
    } catch (const capsum::EConvertError& e) {
      line += "EConvertError " + e.Message();
    } catch (const capsum::EOverflow& e) {
      line += "EOverflow " + e.Message();
    } catch (const capsum::EAmountOutOfRange& e) {
      line += "EAmountOutOfRange " + e.Message();
    }
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
