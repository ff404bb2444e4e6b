// capsum-cli: the console converter, for many amounts at once (a column of
// invoice amounts, a script). See Options.cpp for what it accepts and writes.

#include <cstdio>
#include <new>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/Converter.h"
#include "cli/Options.h"
#include "cli/Streams.h"

namespace {

using namespace capsum::cli;

int Run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    OutputStream errors(2, OutputEncoding::kUtf8);
    errors.Line() += "capsum-cli: " + error;
    errors.EndLine();
    errors.Line() += "Try 'capsum-cli --help'.";
    errors.EndLine();
    errors.Flush();
    return kBadCommandLine;
  }
  if (options.help || options.version) {
    OutputStream out(1, OutputEncoding::kUtf8);
    out.Line() += options.help ? HelpText() : VersionText();
    return out.Flush() ? kAllConverted : kInternalError;
  }

  const OutputEncoding encoding = options.cp936 ? OutputEncoding::kCp936 : OutputEncoding::kUtf8;
  OutputStream out(1, encoding);
  OutputStream errors(2, encoding);
  ExitStatus status = kAllConverted;
  bool inputFailed = false;
  if (!options.amounts.empty()) {
    Converter converter(options, out, errors);
    std::size_t number = 0;
    for (const std::string_view amount : options.amounts) {
      converter.ConvertLine(amount, "argument", ++number);
    }
    status = converter.Status();
  } else {
    // Before the reader may wait for more input, what was converted so far is
    // written: someone typing at a terminal sees each answer at once, and a
    // file goes through a read's worth of lines at a time.
    Converter converter(options, out, errors);
    LineReader reader(0, [&] {
      out.Flush();
      errors.Flush();
    });
    std::string_view line;
    std::size_t number = 0;
    while (reader.Next(line)) converter.ConvertLine(line, "line", ++number);
    status = converter.Status();
    inputFailed = reader.Failed();
  }
  const bool written = out.Flush();
  if (inputFailed) {
    errors.Line() += "capsum-cli: cannot read standard input";
    errors.EndLine();
  }
  if (!written) {
    errors.Line() += "capsum-cli: cannot write standard output";
    errors.EndLine();
  }
  errors.Flush();
  if (inputFailed || !written) return kInternalError;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // Bytes in, bytes out: no CR LF translation. Output lines end in LF on
  // Windows too, so a result file is the same on both systems; input lines
  // may end in either.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("capsum-cli: out of memory\n", stderr);
    return kInternalError;
  }
}
