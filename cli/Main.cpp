// capsum-cli: the console converter, for many amounts at once (a column of
// invoice amounts, a script), and the reader and checker of capitals. See
// Options.cpp for what it accepts and writes.

#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "cli/Converter.h"
#include "cli/Options.h"
#include "cli/Streams.h"

namespace {

using namespace capsum::cli;

#ifdef _WIN32
// A wide argument in a code page: false when a character is missing from it
// (written as '?'). Characters that UTF-8 cannot hold (a lone surrogate)
// become U+FFFD, which no amount or capitals text accepts.
bool Encode(std::wstring_view wide, UINT codePage, std::string& bytes) {
  bytes.clear();
  if (wide.empty()) return true;
  const int length = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  BOOL* lost = codePage == CP_UTF8 ? nullptr : &usedDefault;
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(codePage, flags, wide.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return false;
  bytes.resize(static_cast<std::size_t>(size));
  WideCharToMultiByte(codePage, flags, wide.data(), length, bytes.data(), size, codePage == CP_UTF8 ? nullptr : "?",
                      lost);
  return usedDefault == FALSE;
}

// The arguments as Windows holds them, in UTF-16, whatever the ANSI code
// page: options are read from their UTF-8, and each line argument is taken
// in the input encoding (UTF-8, or code page 936 with --cp936).
std::vector<std::wstring> wideArguments;

bool ArgumentBytes(std::size_t index, std::string_view utf8, bool cp936, std::string& storage,
                   std::string_view& bytes) {
  (void)utf8;
  const bool whole = Encode(wideArguments[index], cp936 ? 936 : CP_UTF8, storage);
  bytes = storage;
  return whole;
}
#else
// On Linux the arguments are bytes already, in whatever encoding was typed.
bool ArgumentBytes(std::size_t, std::string_view utf8, bool, std::string&, std::string_view& bytes) {
  bytes = utf8;
  return true;
}
#endif

int Run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    OutputStream errors(2, OutputEncoding::kUtf8);
    errors.Append("capsum-cli: ");
    // The program's own words hold no control characters: escaping the whole
    // message escapes just the argument it echoes.
    errors.AppendEscaped(error);
    errors.EndLine();
    errors.Append("Try 'capsum-cli --help'.");
    errors.EndLine();
    errors.Flush();
    return kBadCommandLine;
  }
  if (options.help || options.version) {
    OutputStream out(1, OutputEncoding::kUtf8);
    out.Append(options.help ? HelpText() : VersionText());
    return out.Flush() ? kAllConverted : kInternalError;
  }

  const OutputEncoding encoding = options.cp936 ? OutputEncoding::kCp936 : OutputEncoding::kUtf8;
  OutputStream out(1, encoding);
  OutputStream errors(2, encoding);
  Converter converter(options, out, errors);
  // The first write that fails ends the run: nothing could show the rest.
  const auto failed = [&] { return out.Failed() || errors.Failed(); };
  bool inputFailed = false;
  if (!options.amounts.empty()) {
    std::string storage;
    std::size_t number = 0;
    // Arguments are numbered among themselves, options left out.
    for (const int index : options.amounts) {
      if (failed()) break;
      std::string_view bytes;
      if (ArgumentBytes(static_cast<std::size_t>(index), argv[index], options.cp936, storage, bytes)) {
        converter.Line(bytes, "argument", ++number);
      } else {
        converter.UnreadableLine(bytes, "argument", ++number);
      }
    }
  } else {
    // Before the reader may wait for more input, what was converted so far is
    // written: someone typing at a terminal sees each answer at once, and a
    // file goes through a read's worth of lines at a time.
    LineReader reader(0, [&] {
      out.Flush();
      errors.Flush();
      return !failed();
    });
    std::string_view line;
    std::size_t number = 0;
    while (!failed() && reader.Next(line)) converter.Line(line, "line", ++number);
    inputFailed = reader.Failed();
  }
  const bool written = out.Flush();
  if (inputFailed) {
    errors.Append("capsum-cli: cannot read standard input");
    errors.EndLine();
  }
  if (!written) {
    errors.Append("capsum-cli: cannot write standard output");
    errors.EndLine();
  }
  // A standard error that cannot be written loses messages: that, too, is a
  // run that did not do all it had to.
  if (!errors.Flush() || inputFailed || !written) return kInternalError;
  return converter.Status();
}

int RunGuarded(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("capsum-cli: out of memory\n", stderr);
    return kInternalError;
  }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  // Bytes in, bytes out: no CR LF translation. Output lines end in LF on
  // Windows too, so a result file is the same on both systems; input lines
  // may end in either.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> utf8(static_cast<std::size_t>(argc));
  std::vector<char*> pointers;
  for (int i = 0; i < argc; ++i) {
    wideArguments.emplace_back(argv[i]);
    Encode(wideArguments.back(), CP_UTF8, utf8[static_cast<std::size_t>(i)]);
  }
  for (std::string& argument : utf8) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return RunGuarded(argc, pointers.data());
}
#else
int main(int argc, char** argv) { return RunGuarded(argc, argv); }
#endif
