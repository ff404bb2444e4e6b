/*
 * Turns the console converter's argv into an Options record, or into one error line. ParseOptions
 * first makes three scans that stop at "--": the encoding of the arguments, the --lang language,
 * and the decimal separator. They run before the main loop so that every error is already said in
 * the right language and encoding, and so that negative amounts such as "-,5" are told apart from
 * options. The main loop then sorts each argument into a line (its argv index goes into amounts),
 * the end of options, a fixed option, a file option, or a writing-style option looked up in the
 * core vocabulary; the first failure sets error and returns false. Said and StyleError collect the
 * core's message pieces into that error string.
 */
#include "cli/Options.h"

#include "capsum/Version.h"
#include "core/Messages.h"
#include "core/Separator.h"
#include "core/Vocabulary.h"

namespace capsum::cli {

namespace {

// The core's one rule of separators (core/Separator.h).
using capsum::CanSeparate;

// What the arguments are written in: on Linux, with --cp936 (the last of
// --cp936 and --utf8 before "--"), code page 936 bytes; on Windows the wide
// command line always arrives here as UTF-8.
capsum::TextEncoding ArgumentEncoding(int argc, char** argv) {
  // Starts as UTF-8, so with neither option, and always on Windows, the result is UTF-8; on Linux
  // "--cp936 --utf8" ends as UTF-8 and "--utf8 --cp936" as code page 936.
  bool cp936 = false;
#ifndef _WIN32
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // Later arguments are lines, so a line that reads "--cp936" after "--" does not change the
    // encoding.
    if (argument == "--") break;
    if (argument == "--cp936") cp936 = true;
    if (argument == "--utf8") cp936 = false;
  }
#else
  (void)argc;
  (void)argv;
#endif
  return cp936 ? capsum::TextEncoding::kCp936 : capsum::TextEncoding::kUtf8;
}

// A message of the command line, in the language chosen and the
// arguments' encoding, its text echoed as every echo is.
std::string Said(capsum::TextId id, const Options& options, std::string_view text = {}) {
  std::string said;
  capsum::MessageOptions language;
  language.language = options.language;
  // The core hands the message out in pieces through the callback; joining them gives the whole
  // line, with text as the echoed part, such as a refused value.
  capsum::WriteProgramMessage(id, options.argumentEncoding, [&](std::string_view piece) { said += piece; }, language,
                              text);
  return said;
}

// The language --lang chooses (the last one before "--" that the
// vocabulary knows), found first, so that every error of the command line
// is said in it; language stays as it was (the locale's) without one.
void ChosenLanguage(int argc, char** argv, capsum::TextEncoding encoding, capsum::Language& language) {
  // A copy of language is given to SetLanguageWord, and it is stored only when there is no fault,
  // so an unknown word leaves the previous choice in place; the main loop reports that word later,
  // already in the language chosen so far.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    std::string_view value;
    bool given = false;
    // A trailing "--lang" with no value is passed over here; ++i consumes the value so that it is
    // not scanned again as an option.
    if (argument == "--lang" && i + 1 < argc) {
      value = argv[++i];
      given = true;
    } else if (argument.starts_with("--lang=")) {
      // 7 is the length of "--lang=".
      value = argument.substr(7);
      given = true;
    }
    capsum::Language chosen = language;
    // An empty value ("--lang=") is not tried at all and changes nothing.
    if (given && !value.empty() && capsum::SetLanguageWord(chosen, value, encoding).fault == capsum::StyleFault::kNone)
      language = chosen;
  }
}

// A negative amount, not an option: '-', then a digit or the separator.
bool LooksLikeAmount(std::string_view argument, char separator) {
  // A lone "-" is not an amount. With separator ',', "-,5" and "-7" are amounts while "-.5" is
  // not, and falls through to the options.
  if (argument.size() < 2 || argument[0] != '-') return false;
  const char next = argument[1];
  return (next >= '0' && next <= '9') || next == separator;
}

// Length is checked first, so "--separator ab" is reported as too long rather than refused;
// options.separator changes only when both checks pass.
bool TakeSeparator(std::string_view value, Options& options, std::string& error) {
  if (value.size() != 1) {
    error = Said(capsum::TextId::kCliSeparatorLength, options, value);
    return false;
  }
  if (!CanSeparate(value[0])) {
    error = Said(capsum::TextId::kCliSeparatorRefused, options, value);
    return false;
  }
  options.separator = value[0];
  return true;
}

// The separator the command line chooses, found before the arguments are
// told apart, since it decides which arguments are amounts ("-,5"). Only
// the options before "--" count; the last one wins, as in the full reading.
char ChosenSeparator(int argc, char** argv) {
  // The same default as Options::separator, used when no valid --separator comes before "--".
  char separator = '.';
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    std::string_view value;
    // ++i consumes the value, so a value such as "--" does not end the scan.
    if (argument == "--separator" && i + 1 < argc) {
      value = argv[++i];
    } else if (argument.starts_with("--separator=")) {
      // 12 is the length of "--separator=".
      value = argument.substr(12);
    }
    // Invalid values are skipped here and keep the previous choice; the main loop reports them
    // with TakeSeparator, which applies the same two rules, so both agree whenever parsing
    // succeeds.
    if (value.size() == 1 && CanSeparate(value[0])) separator = value[0];
  }
  return separator;
}

// The message of what the vocabulary refused, as an option's: "--unit must be
// 元 or 圆, not '园'", without a full stop like the command line's other errors.
std::string StyleError(const capsum::StyleFinding& finding, const Options& options) {
  // Works as Said does, but through WriteStyleMessage, with the finding's fault, choice and word;
  // "--" and false make the option read as it is typed on the command line and end it without a
  // full stop.
  std::string error;
  capsum::MessageOptions language;
  language.language = options.language;
  capsum::WriteStyleMessage(finding, options.argumentEncoding, [&](std::string_view piece) { error += piece; },
                            language, "--", false);
  return error;
}

// Whether the argument is a writing-style option, --NAME WORD or --NAME=WORD
// for a choice of the core's vocabulary ("--unit 圆", "--zero=write"); if
// so, takes its word (the next argument, or after '=') and sets taken.
bool TakeStyleOption(int argc, char** argv, int& i, Options& options, bool& taken, std::string& error) {
  const std::string_view argument = argv[i];
  taken = false;
  // Single-dash arguments such as "-x" are never style options; returning true with taken false
  // leaves the caller to report an unknown option.
  if (!argument.starts_with("--")) return true;
  const std::size_t equals = argument.find('=');
  // The name lies between "--" and the first '=' (or the end): "--zero=write" gives "zero", and
  // "--unit" gives "unit", since substr(0, npos) keeps the whole argument.
  const std::string_view name = argument.substr(0, equals).substr(2);
  const capsum::StyleChoice* choice = capsum::FindStyleChoice(name);
  // An unknown name is no error here: taken stays false, and the caller decides.
  if (choice == nullptr) return true;
  taken = true;
  std::string_view word;
  // With '=' the word comes from the same argument, even when it is empty; otherwise the next
  // argument is consumed whatever it looks like, even "--read".
  if (equals != std::string_view::npos) {
    word = argument.substr(equals + 1);
  } else if (i + 1 < argc) {
    word = argv[++i];
  } else {
    // Only reached for a bare "--NAME" that is the last argument.
    error = StyleError({capsum::StyleFault::kMissingWord, choice, {}}, options);
    return false;
  }
  // An empty word is no choice on a command line: --rounding= is refused.
  const capsum::StyleFinding found =
      word.empty() ? capsum::StyleFinding{capsum::StyleFault::kUnknownWord, choice, word}
                   : capsum::SetStyleWord(options.style, name, word, options.argumentEncoding);
  // SetStyleWord decodes the word in the argument encoding, so with --cp936 on Linux, "圆" must
  // arrive as code page 936 bytes.
  if (found.fault != capsum::StyleFault::kNone) {
    error = StyleError(found, options);
    return false;
  }
  return true;
}

bool TakeMode(Mode mode, std::string_view argument, Options& options, std::string& error) {
  // Mode starts as kConvert, so the first of --read or --check is taken and repeating the same one
  // is accepted; "--read --check" fails and echoes the second.
  if (options.mode != Mode::kConvert && options.mode != mode) {
    error = Said(capsum::TextId::kCliReadAndCheck, options, argument);
    return false;
  }
  options.mode = mode;
  return true;
}

// --input FILE, --output FILE: each once, with a name.
bool TakeFile(std::string_view option, std::string_view name, int index, std::size_t offset, const Options& options,
              Options::FileArgument& file, std::string& error) {
  // An empty name comes from "--input=" or from an empty next argument, as in --input "".
  if (name.empty()) {
    error = Said(capsum::TextId::kCliNeedsFileName, options, option);
    return false;
  }
  // Index 0 means unset: argv[0] is the program name, so a real option is never at 0; this makes
  // any second --input (or --output) fail.
  if (file.index != 0) {
    error = Said(capsum::TextId::kCliFileTwice, options, option);
    return false;
  }
  // The argument's place is stored, not the name, so a caller can read the name again from argv or
  // from the wide command line.
  file = {index, offset};
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  // Must come first: ChosenLanguage decodes --lang's word in this encoding, and every error below
  // is written in it.
  options.argumentEncoding = ArgumentEncoding(argc, argv);
  ChosenLanguage(argc, argv, options.argumentEncoding, options.language);
  bool optionsEnded = false;
  // Decided before the loop, because an earlier argument such as "-,5" can only be told apart once
  // a later --separator is known.
  const char separator = ChosenSeparator(argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // An argument is a line when it comes after "--", is shorter than two bytes ("" and "-"), does
    // not start with '-', or looks like a negative amount; only its argv index is kept. So "-5" is
    // a line and "-x" goes on to the options.
    if (optionsEnded || argument.size() < 2 || argument[0] != '-' || LooksLikeAmount(argument, separator)) {
      options.amounts.push_back(i);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      // Returning here also skips the check of --input against lines at the end.
      options.help = true;  // the rest of the line is not looked at
      return true;
    } else if (argument == "--version") {
      options.version = true;  // as --help
      return true;
    } else if (argument == "--read") {
      if (!TakeMode(Mode::kRead, argument, options, error)) return false;
    } else if (argument == "--check") {
      if (!TakeMode(Mode::kCheck, argument, options, error)) return false;
    } else if (argument == "--tsv") {
      options.tsv = true;
    } else if (argument == "--cp936") {
      // This flag is separate from argumentEncoding, which the first scan already set, and which
      // on Windows stays UTF-8 whatever this flag says.
      options.cp936 = true;
    } else if (argument == "--utf8") {
      options.cp936 = false;
    } else if (argument == "--lang" || argument.starts_with("--lang=")) {
      // The vocabulary's words (en, zh, 英文, 中文) and its messages, as for
      // a writing style's option; an empty word is no choice here either.
      std::string_view value;
      if (argument == "--lang") {
        if (i + 1 >= argc) {
          // LanguageChoice lets --lang be reported in the same words as a writing-style option.
          error = StyleError({capsum::StyleFault::kMissingWord, &capsum::LanguageChoice(), {}}, options);
          return false;
        }
        value = argv[++i];
      } else {
        // 7 is the length of "--lang=", as in ChosenLanguage.
        value = argument.substr(7);
      }
      // The first scan already applied every valid --lang; this applies them again in order, so
      // the last valid one stands, and the first invalid or empty one stops parsing with its
      // message.
      const capsum::StyleFinding found =
          value.empty() ? capsum::StyleFinding{capsum::StyleFault::kUnknownWord, &capsum::LanguageChoice(), value}
                        : capsum::SetLanguageWord(options.language, value, options.argumentEncoding);
      if (found.fault != capsum::StyleFault::kNone) {
        error = StyleError(found, options);
        return false;
      }
    } else if (argument == "--separator") {
      if (i + 1 >= argc) {
        error = Said(capsum::TextId::kCliSeparatorMissing, options);
        return false;
      }
      // The value is consumed even when refused, and parsing stops then, so a bad value is never
      // read as a line.
      if (!TakeSeparator(argv[++i], options, error)) return false;
    } else if (argument.starts_with("--separator=")) {
      if (!TakeSeparator(argument.substr(12), options, error)) return false;
    } else if (argument == "--input" || argument == "--output") {
      if (i + 1 >= argc) {
        error = Said(capsum::TextId::kCliNeedsFileName, options, argument);
        return false;
      }
      // The next argument is the name even when it starts with '-'; offset 0 says the name is the
      // whole argument.
      ++i;
      if (!TakeFile(argument, argv[i], i, 0, options, argument == "--input" ? options.input : options.output,
                    error)) {
        return false;
      }
    } else if (argument.starts_with("--input=") || argument.starts_with("--output=")) {
      const std::size_t equals = argument.find('=');
      // The name starts just after '=': for "--input=a.txt" equals is 7, so offset is 8, and the
      // option echoed in errors is "--input".
      if (!TakeFile(argument.substr(0, equals), argument.substr(equals + 1), i, equals + 1, options,
                    argument[2] == 'i' ? options.input : options.output, error)) {
        return false;
      }
    } else {
      bool taken = false;
      // Everything else that starts with '-' gets here; only a "--NAME" known to the vocabulary is
      // taken, and anything else, "-x" included, is an unknown option.
      if (!TakeStyleOption(argc, argv, i, options, taken, error)) return false;
      if (!taken) {
        error = Said(capsum::TextId::kCliUnknownOption, options, argument);
        return false;
      }
    }
  }
  // Runs after the loop, so --input and line arguments are refused together in either order.
  if (options.input.index != 0 && !options.amounts.empty()) {
    error = Said(capsum::TextId::kCliInputAndLines, options);
    return false;
  }
  return true;
}

std::string_view HelpText(capsum::Language language) {
  // Any language other than Chinese gets the English text.
  if (language == capsum::Language::kChinese) return ChineseHelpText();
  return R"(Usage: capsum-cli [--read | --check] [OPTION]... [--] [LINE]...
Writes money amounts in Chinese financial capitals, as on cheques and
vouchers: 1001.05 becomes 壹仟零壹元零伍分. Reads capitals back, and checks a
column of figures against a column of capitals.

Each LINE argument is one line of input, and gives one output line. With no
LINE, standard input is read, one line at a time, and one line is written
for each line read, in the same order. Lines may end in LF or CR LF.

Modes:
  (none)     each line is an amount in figures; the output is its capitals.
             An amount is a decimal number: blanks around it, an optional
             sign, digits with at most one decimal separator, an optional
             exponent (1e3, 2.5e-1). No digit grouping. It is rounded to
             cents; the largest is 9999999999999.99.
             '.' alone (or '-.') is 0, written 零元整; an exponent without
             digits (1e, 1e+) is left out: 1e is 壹元整.
               capsum-cli 1001.05 -0.5       壹仟零壹元零伍分 / 负伍角整
  --read     each line is capitals; the output is the amount in figures,
             two decimals, '-' when negative, no grouping.
               capsum-cli --read 壹仟零壹元零伍分整 负伍角整    1001.05 / -0.50
             Besides what capsum writes, the forms people write for the same
             amount are read: 人民币 in front, 圆 for 元, 正 for 整, 整 left
             out, the traditional 貳參陸萬億圓, 拾 for 壹拾 in front, 零角,
             零分 and 零元 written out, blanks. Text that could mean two
             amounts (壹仟壹元: 1001 or 1100?) is refused, with the place.
  --check    each line is a figure, a tab and capitals (two spreadsheet
             columns copied together); the output is the line, a tab and a
             verdict:
               ok           the capitals are exactly what capsum writes
                            for the figure in the chosen writing style
               same-amount  another accepted form of the same amount
               mismatch     they say another amount (standard error says
                            both, in figures)
               error        the figure or the capitals cannot be read
                            (standard error says why)
             The figure is read, rounded and limited as in converting
             (--rounding included); digits below the cent are rounded to
             cents before they are compared: 0.125 is 0.13, 0.995 is 1.00
             and 2.675 is 2.68 (with --rounding program, 2.67: the window
             reads the figure as a binary double first, and the nearest one
             to 2.675 lies below it).
               printf '1001.05\t壹仟零壹元伍分\n' | capsum-cli --check
               1001.05	壹仟零壹元伍分	same-amount
             A line without a tab has empty capitals (error); the verdict
             always stands in the third column. When both cells fail, the
             messages say "figure: " and "capitals: " in front.

Writing style (converting, and what --check takes for capsum's own text;
--read reads every style). The default is the accountant's form: the
closing of the accounting rules and the rounding of the digits as written.
Options apply in their order, each changing one choice:
  --style accountant|window
                     the whole form at once. accountant (default): closing
                     rules, rounding digits, unit 元, opening none, zero
                     omit. window: what the capsum window writes, closing
                     and rounding program: 1001.05 -> 壹仟零壹元零伍分整,
                     0 -> 整, 2.675 -> 贰元陆角柒分整
  --unit 元|圆       the word of the units place: 元 (default), or 圆 as
                     invoices print it: 1001.05 -> 壹仟零壹圆零伍分
  --closing program|rules
                     rules (default): 整 only after an amount that ends at
                     元 or 角, none after 分, as the accounting rules
                     (《会计基础工作规范》 art. 52) and the payment-settlement
                     rules have it: 1001.05 -> 壹仟零壹元零伍分,
                     1000.50 -> 壹仟元伍角整, 0 -> 零元整 (and an amount that
                     rounds to zero has no 负). program: 整 after every
                     amount, as the window writes it: 1001.05 ->
                     壹仟零壹元零伍分整, 0 -> 整, -0.004 -> 负整
  --opening none|人民币
                     none (default), or 人民币 in front, as cheque stubs and
                     receipts write it; 负 follows it: -0.5 -> 人民币负伍角整
  --rounding program|digits
                     how a figure with more than two decimals comes to its
                     cents. digits (default): half up on the decimal digits
                     as written, as a spreadsheet cell shows them:
                     2.675 -> 贰元陆角捌分, 1.005 -> 1.01, 0.995 -> 1.00.
                     program: the nearest binary value, then half up, as
                     the window rounds: 2.675 -> 2.67. Both give the same
                     cents for every figure with at most two decimals.
  --zero omit|write  the 零 the payment-settlement rules leave to the writer,
                     when the digit at 万 or 元 is 0 and the next lower one
                     (仟 or 角) is not. omit (default), as the window writes:
                     1680.32 -> 壹仟陆佰捌拾元叁角贰分,
                     107000.53 -> 壹拾万柒仟元伍角叁分. write:
                     1680.32 -> 壹仟陆佰捌拾元零叁角贰分,
                     107000.53 -> 壹拾万零柒仟元零伍角叁分
  Also --unit=圆 and so on. The Chinese values are typed as such: UTF-8, or
  with --cp936 code page 936 bytes (圆 is D4 B2); on Windows as the command
  line holds them.
    capsum-cli --unit 圆 1001.05 1000.5                   壹仟零壹圆零伍分 /
                                                           壹仟圆伍角整
    printf '1001.05\t壹仟零壹元零伍分\n' | capsum-cli --check
    1001.05	壹仟零壹元零伍分	ok
    capsum-cli --style window 1001.05 0                   壹仟零壹元零伍分整 / 整
    capsum-cli --zero write 1680.32                       壹仟陆佰捌拾元零叁角贰分

An argument that starts with '-' followed by a digit or the decimal
separator is an amount (capsum-cli -5 -.5); put any other line that starts
with '-' after "--".

Options:
  --separator C    the decimal separator of figures, one byte (default
                   '.'), e.g. ','; never a digit, a blank, a sign, e or E,
                   a control character or a non-ASCII byte
  --separator=C    the same
  --tsv            write the input line, a tab and the result on each line,
                   ready to paste into a spreadsheet (--check always does)
  --cp936          capitals in code page 936 (GB2312) bytes: written when
                   converting, read with --read and --check; arguments too
                   (on Linux also the style values, and the command line's
                   errors are written in it)
  --utf8           capitals in UTF-8 (the default). Notepad's "ANSI" on a
                   Chinese Windows is code page 936: use --cp936 for its
                   files. When capitals fail and the line looks like the
                   other encoding, a hint says so (once a run).
  --lang en|zh     the language of the messages about lines: en, English
                   (the default), or zh, Simplified Chinese (closing with
                   。), in the output's encoding. --lang=zh also works.
  --input FILE     read the lines from FILE instead of standard input
  --output FILE    write the results to FILE instead of standard output
                   (an existing FILE is replaced, but only once every
                   result is written: a run that fails leaves it as it
                   was). --input=FILE and --output=FILE also work.
                   capsum-cli opens the files itself, so no shell changes
                   a byte (PowerShell has no '<', and Windows PowerShell
                   5.1 writes what '>' gets as UTF-16). The output file
                   cannot be the input file: that is refused, and the
                   input is left as it was. A FIFO or a device (NUL,
                   /dev/null) is written as it goes; /dev/stdout is the
                   standard output.
  -h, --help       show this text and exit (later arguments are not read)
  --version        show the version and exit
  --               end of options: every later argument is a line

Results and errors:
  An empty line gives an empty output line. A line that cannot be converted
  or read gives an empty result (with --tsv: the input and a tab; with
  --check: the verdict error) so rows stay aligned, and one line on standard
  error: "capsum-cli: line N: MESSAGE" (for arguments "argument N", the
  N-th line argument), where MESSAGE echoes the input byte for byte, except
  that bytes below 0x20 and 0x7F are written as \xHH (a tab as \x09, a CR
  as \x0D), so that no input can move the cursor or forge a message line;
  bytes that are no text of the encoding are written as \xHH too, and
  characters that show nothing or look like a space as \u{XXXX}: U+200B,
  U+202E, U+FEFF, U+00A0, U+3000 (left as it is in capitals, which may
  hold it as a blank) and the like.
  The input column of --tsv and --check is escaped the same way (its first
  tab with --check excepted), so that rows and columns stay whole.
  Output lines end in LF on every system, also on Windows. On a Windows
  console the text is shown as Unicode; to a file or a pipe the chosen
  bytes (UTF-8 or code page 936) are written.
  A UTF-8 byte order mark at the very start of the input (Notepad before
  Windows 10 1903 and Windows PowerShell 5.1 write one) is skipped, in every
  mode. With --cp936 a warning says that the mark makes the input UTF-8
  text, and the run goes on (figures read the same in both encodings;
  capitals in the wrong one fail line by line, each with its message).
  When standard output, standard error or the output file cannot be
  written (a full disk, a closed pipe), capsum-cli stops at once and, if it
  can, says so (exit status 3), for a file with the system's reason. In a
  Unix pipeline such as 'capsum-cli < amounts.txt | head -1', where SIGPIPE
  has its default action, the closed pipe ends capsum-cli through that
  signal instead, silently, as it ends other Unix tools (the shell's status
  is 141); where SIGPIPE is ignored, and on Windows, the exit status is 3.

Exit status:
  0  every line converted (with --check: every verdict ok or same-amount)
  1  at least one line failed, or a mismatch (the others were still done)
  2  bad command line (an unknown option, an option's value that is not
     one of its choices, or an output file that is the input file)
  3  a file could not be opened, or the input could not be read or the
     output written; or an internal error
)";
}

// CAPSUM_VERSION must be a string literal: it is joined to the text around it as adjacent
// literals, at compile time.
std::string_view VersionText() { return "capsum-cli " CAPSUM_VERSION "\n"; }

}  // namespace capsum::cli
