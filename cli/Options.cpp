/*
 * Turns the command line into Options: each argument is either kept by its argv index as an amount
 * or read as an option that sets the mode, the tsv layout, the encoding or the decimal separator.
 * The separator is found first, in a pass of its own, because it decides whether an argument such
 * as "-,5" is a negative amount or an unknown option. Parsing stops at the first bad option with a
 * message in error, and at --help without looking further. HelpText holds the usage text.
 */
#include "cli/Options.h"

namespace capsum::cli {

namespace {

// An amount's digits, blanks and signs are read before the separator is
// looked for, so none of them could ever separate whole from fraction digits.
bool CanSeparate(char c) { return !((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-'); }

// A negative amount, not an option: '-', then a digit or the separator.
bool LooksLikeAmount(std::string_view argument, char separator) {
  // A lone "-" never gets here as an option, since ParseOptions takes anything shorter than two
  // characters as an amount. With separator ',' the argument "-,5" is an amount, while "-x" falls
  // through to the option checks.
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char next = argument[1];
  return (next >= '0' && next <= '9') || next == separator;
}

bool TakeSeparator(std::string_view value, Options& options, std::string& error) {
  if (value.size() != 1) {
    error = "--separator needs exactly one character (one byte), got '" + std::string(value) + "'";
    return false;
  }
  // For example, ',' passes, but '5' or '-' fails, since the amount reader would already have
  // taken that byte as part of the number.
  if (!CanSeparate(value[0])) {
    error = "--separator cannot be '" + std::string(value) + "': a digit, a blank or a sign is never a decimal separator";
    return false;
  }
  options.separator = value[0];
  return true;
}

// The separator the command line chooses, found before the arguments are
// told apart, since it decides which arguments are amounts ("-,5"). Only
// the options before "--" count; the last one wins, as in the full reading.
char ChosenSeparator(int argc, char** argv) {
  // The default when the command line names no separator.
  char separator = '.';
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    std::string_view value;
    // The ++i skips the value, so "--separator -" cannot be read as an option in this pass; a
    // trailing "--separator" with no value is left for the full reading to report.
    if (argument == "--separator" && i + 1 < argc) {
      value = argv[++i];
    } else if (argument.starts_with("--separator=")) {
      value = argument.substr(12);
    }
    // Invalid values are ignored here, keeping the earlier choice; the full reading rejects them
    // with a message.
    if (value.size() == 1 && CanSeparate(value[0])) separator = value[0];
  }
  return separator;
}

bool TakeMode(Mode mode, std::string_view argument, Options& options, std::string& error) {
  // Repeating the same mode is accepted; only mixing read and check fails, e.g. "--read --check".
  if (options.mode != Mode::kConvert && options.mode != mode) {
    error = "--read and --check cannot be used together ('" + std::string(argument) + "')";
    return false;
  }
  options.mode = mode;
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool optionsEnded = false;
  const char separator = ChosenSeparator(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // The argv index is stored rather than the text, so Main can take the argument again from the
    // platform's own form (the wide arguments on Windows).
    if (optionsEnded || argument.size() < 2 || argument[0] != '-' || LooksLikeAmount(argument, separator)) {
      options.amounts.push_back(i);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;  // the rest of the line is not looked at
      return true;
    } else if (argument == "--read") {
      if (!TakeMode(Mode::kRead, argument, options, error)) return false;
    } else if (argument == "--check") {
      if (!TakeMode(Mode::kCheck, argument, options, error)) return false;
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
      // ++i consumes the value, so the loop does not treat it as an argument of its own.
      if (!TakeSeparator(argv[++i], options, error)) return false;
    } else if (argument.starts_with("--separator=")) {
      // 12 is the length of "--separator=", so the value is everything after the '='.
      if (!TakeSeparator(argument.substr(12), options, error)) return false;
    } else {
      // Any other argument starting with '-' that is not a negative amount ends the parse, e.g.
      // "-x" or "-a5".
      error = "unknown option '" + std::string(argument) + "'";
      return false;
    }
  }
  return true;
}

std::string_view HelpText() {
  // A view of a string literal, so it stays valid for the whole run.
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

}  // namespace capsum::cli
