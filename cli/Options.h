#pragma once
// The command line of the console converter.
//   capsum-cli [--tsv] [--cp936] [--separator C] [--] [AMOUNT...]
// An argument that starts with '-' followed by a digit or '.' is an amount,
// not an option, so "capsum-cli -5 -.5" converts two negative amounts; any
// other amount that starts with '-' goes after "--".

#include <string>
#include <string_view>
#include <vector>

namespace capsum::cli {

struct Options {
  bool help = false;
  bool version = false;
  bool cp936 = false;  // write the capitals as code page 936 bytes, not UTF-8
  bool tsv = false;    // input, tab, result on each line
  char separator = '.';
  // Amounts given as arguments; none means: read standard input.
  std::vector<std::string_view> amounts;
};

// Reads argv[1..argc-1]. On a bad command line returns false and sets error
// to a one-line description without the program name.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error);

// The text of --help.
std::string_view HelpText();

// The text of --version: the program's name and version, one line.
std::string_view VersionText();

}  // namespace capsum::cli
