// The line copier: the least a program that answers each input line with a
// line of capitals must do, as the yardstick of capsum-cli's wall time. It
// knows the answers beforehand: it loads capsum-cli's own output for the
// same input (the file named by its argument) into memory, then reads the
// input lines and writes the next answer for each, through the same
// LineReader and OutputStream as capsum-cli, in the same pieces. What is
// left between the two is the converting.
//   line_copier ANSWERS < amounts.txt > out
// Prints on standard error the nanoseconds that loading the answers took, so
// that bench/ratios.sh can take them off the process's wall time.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Streams.h"

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  if (argc != 2) {
    std::fputs("usage: line_copier ANSWERS < input > output\n", stderr);
    return 2;
  }
  const Clock::time_point loadBegin = Clock::now();
  std::FILE* file = std::fopen(argv[1], "rb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  std::string answers;
  char chunk[1 << 16];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) answers.append(chunk, got);
  std::fclose(file);
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < answers.size();) {
    std::size_t end = answers.find('\n', at);
    if (end == std::string::npos) end = answers.size();
    lines.emplace_back(answers.data() + at, end - at);
    at = end + 1;
  }
  const Clock::time_point loadEnd = Clock::now();

  using capsum::cli::OutputStream;
  OutputStream out(1, capsum::cli::OutputEncoding::kUtf8);
  capsum::cli::LineReader reader(0, [&] { return out.Flush(); });
  std::string_view line;
  std::size_t next = 0;
  while (!out.Failed() && reader.Next(line)) {
    // capsum-cli leaves an empty line's answer empty without converting.
    if (!line.empty() && next < lines.size()) out.Append(lines[next]);
    ++next;
    out.EndLine();
  }
  const bool written = out.Flush();
  std::fprintf(stderr, "%lld\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(loadEnd - loadBegin).count()));
  return written && !reader.Failed() ? 0 : 3;
}
