// Converts every line of a file of amounts (bench/ledger_amounts.py) with
// the styled TryConvertText, in one writing style and encoding, for
// bench/style-instructions.sh to count the instructions of those calls
// (callgrind, collecting inside TryConvertText only).
//   style_instructions FILE STYLE_NUMBER (0..31: unit, closing, opening,
//   rounding, zero, one bit each) [utf8|cp936] [walk]
// With "walk" the calls go to TryConvertTextByWalk: the path before the
// tables, for the comparison.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Capitals.h"
#include "core/Style.h"
#include "tests/core/StyleNumbers.h"

int main(int argc, char** argv) {
  using namespace capsum;
  if (argc < 3) {
    std::cerr << "usage: style_instructions FILE STYLE_NUMBER [utf8|cp936] [walk]\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  const unsigned number = static_cast<unsigned>(std::atoi(argv[2]));
  const WritingStyle style = StyleNumber(number);
  const TextEncoding encoding =
      argc > 3 && std::string_view(argv[3]) == "cp936" ? TextEncoding::kCp936 : TextEncoding::kUtf8;
  const bool walk = argc > 4 && std::string_view(argv[4]) == "walk";
  std::size_t total = 0;
  char out[kStyledCapitalsBufferSize];
  for (const std::string& line : lines) {
    std::size_t length = 0;
    const Fault fault = walk ? TryConvertTextByWalk(line, '.', style, encoding, out, length)
                             : TryConvertText(line, '.', style, encoding, out, length);
    if (fault == Fault::kNone) total += length + static_cast<unsigned char>(out[0]);
  }
  std::printf("%zu lines, %zu\n", lines.size(), total);
  return 0;
}
