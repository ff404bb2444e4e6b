#include "cli/Options.h"

#include "capsum/Version.h"

namespace capsum::cli {

namespace {

bool LooksLikeAmount(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char next = argument[1];
  return (next >= '0' && next <= '9') || next == '.';
}

bool TakeSeparator(std::string_view value, Options& options, std::string& error) {
  if (value.size() != 1) {
    error = "--separator needs exactly one character (one byte), got '" + std::string(value) + "'";
    return false;
  }
  options.separator = value[0];
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-' || LooksLikeAmount(argument)) {
      options.amounts.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;  // the rest of the line is not looked at
      return true;
    } else if (argument == "--version") {
      options.version = true;  // as --help
      return true;
    } else if (argument == "--tsv") {
      options.tsv = true;
    } else if (argument == "--cp936") {
      options.cp936 = true;
    } else if (argument == "--utf8") {
      options.cp936 = false;
    } else if (argument == "--separator") {
      if (i + 1 >= argc) {
        error = "--separator needs a value: the one character between whole and fraction digits";
        return false;
      }
      if (!TakeSeparator(argv[++i], options, error)) return false;
    } else if (argument.starts_with("--separator=")) {
      if (!TakeSeparator(argument.substr(12), options, error)) return false;
    } else {
      error = "unknown option '" + std::string(argument) + "'";
      return false;
    }
  }
  return true;
}

std::string_view HelpText() {
  return R"(Usage: capsum-cli [OPTION]... [--] [AMOUNT]...
Writes money amounts in Chinese financial capitals, as on cheques:
1001.05 becomes 壹仟零壹元零伍分整.

Each AMOUNT argument is converted, one result line per argument. With no
AMOUNT, standard input is read, one amount per line, and one line is written
for each line read, in the same order. Lines may end in LF or CR LF.

An amount is a decimal number: blanks around it, an optional sign, digits
with at most one decimal separator, an optional exponent (1e3, 2.5e-1).
No digit grouping. An argument that starts with '-' followed by a digit or
'.' is an amount (capsum-cli -5 -.5); put any other amount that starts with
'-' after "--".

Options:
  --separator C    the decimal separator, one byte (default '.'), e.g. ','
  --separator=C    the same
  --tsv            write the input, a tab and the result on each line,
                   ready to paste into a spreadsheet
  --cp936          write the capitals as code page 936 (GB2312) bytes
  --utf8           write the capitals as UTF-8 (the default)
  -h, --help       show this text and exit (later arguments are not read)
  --version        show the version and exit
  --               end of options: every later argument is an amount

Results and errors:
  An empty line gives an empty output line. A line that is not an amount,
  or an amount of 10000000000000 or more, gives an empty output line (with
  --tsv: the input and a tab) so rows stay aligned, and one line on standard
  error: "capsum-cli: line N: MESSAGE" (for arguments "argument N", the
  N-th amount), where MESSAGE echoes the input byte for byte.
  Output lines end in LF on every system, also on Windows. On a Windows
  console the text is shown as Unicode; to a file or a pipe the chosen
  bytes (UTF-8 or code page 936) are written.

Exit status:
  0  every amount converted
  1  at least one line failed (the others were still converted)
  2  bad command line
  3  internal error, or the output could not be written
)";
}

std::string_view VersionText() { return "capsum-cli " CAPSUM_VERSION "\n"; }

}  // namespace capsum::cli
