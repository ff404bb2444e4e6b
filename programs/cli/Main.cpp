// capsum-cli: the console converter, for many amounts at once (a column of
// invoice amounts, a script), and the reader and checker of capitals. See
// Options.cpp for what it accepts and writes.

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <csignal>

#include <unistd.h>
#endif

#include "cli/Converter.h"
#include "cli/Files.h"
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

// A message of capsum-cli's own (the catalogue's kCli... words), in the
// language of its messages and the encoding of its error stream; text is
// echoed, reason put as it is.
void SayProgram(OutputStream& errors, capsum::TextId id, const Options& options, std::string_view text = {},
                std::string_view reason = {}) {
  capsum::MessageOptions language;
  language.language = options.language;
  const capsum::TextEncoding encoding = options.cp936 ? capsum::TextEncoding::kCp936 : capsum::TextEncoding::kUtf8;
  capsum::WriteProgramMessage(id, encoding, [&](std::string_view piece) { errors.Append(piece); }, language, text,
                              reason);
}

// Notepad before Windows 10 1903 and Windows PowerShell 5.1 begin a UTF-8
// file with a byte order mark. At the very start of the input it is no part
// of the first line, in any mode; anywhere else it is text like any other.
// It also says the file is UTF-8: with --cp936 that is worth a warning, but
// not a stop. Figures read the same in both encodings, and UTF-8 capitals
// read as code page 936 fail at their first character (a UTF-8 Chinese
// character starts with a byte that begins no capital in code page 936), each
// line with its own message, while the rows stay whole.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Returns whether there was one.
bool SkipByteOrderMark(std::string_view& line, const Options& options, OutputStream& errors) {
  if (!line.starts_with(kByteOrderMark)) return false;
  line.remove_prefix(kByteOrderMark.size());
  if (!options.cp936) return true;
  errors.Append("capsum-cli: ");
  SayProgram(errors, options.mode == Mode::kConvert ? capsum::TextId::kCliBomConvert : capsum::TextId::kCliBomRead,
             options);
  errors.EndLine();
  return true;
}

// A file of --input or --output: its name as the system takes it, and as
// messages show it (in the error stream's encoding; escaped when written).
struct NamedFile {
  FileName name;
  std::string shown;
};

NamedFile FileOf(const Options::FileArgument& file, char** argv, bool cp936) {
  NamedFile named;
  std::string storage;
  std::string_view bytes;
  const auto index = static_cast<std::size_t>(file.index);
  ArgumentBytes(index, argv[index], cp936, storage, bytes);
  // "--input=" and "--output=" are ASCII: the same length in every encoding.
  named.shown = std::string(bytes.substr(std::min(file.offset, bytes.size())));
#ifdef _WIN32
  named.name = wideArguments[index].substr(file.offset);
#else
  named.name = argv[index] + file.offset;
#endif
  return named;
}

// A message about a file (the catalogue's words, in the language of the
// messages and the error stream's encoding): its name where the words say
// %t, escaped as an input cell is, and the system's reason where they say %r.
void SayAboutFile(OutputStream& errors, const Options& options, capsum::TextId id, std::string_view name,
                  std::string_view reason = {}) {
  const capsum::TextEncoding encoding = options.cp936 ? capsum::TextEncoding::kCp936 : capsum::TextEncoding::kUtf8;
  std::string_view words = capsum::CatalogueText(id, options.language, encoding);
  errors.Append("capsum-cli: ");
  while (!words.empty()) {
    const std::size_t mark = words.find('%');
    errors.Append(words.substr(0, mark));
    if (mark == std::string_view::npos || mark + 1 >= words.size()) break;
    if (words[mark + 1] == 't') errors.AppendEscaped(name);
    if (words[mark + 1] == 'r') errors.Append(reason);
    words.remove_prefix(mark + 2);
  }
  errors.EndLine();
}

// A message of capsum-cli's own about no file.
void SayLine(OutputStream& errors, const Options& options, capsum::TextId id) {
  errors.Append("capsum-cli: ");
  SayProgram(errors, id, options);
  errors.EndLine();
}

// Whether standard input is a terminal (a console on Windows): someone who
// typed capsum-cli alone, not a pipe or a file.
bool StandardInputIsTerminal() {
#ifdef _WIN32
  return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
#else
  return isatty(0) == 1;
#endif
}

int Run(int argc, char** argv) {
  Options options;
  options.language = LocaleLanguage();
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    // In the arguments' encoding; the message's echo of an argument is
    // escaped already, so that an option such as $'--\e[2J' cannot clear
    // the screen.
    OutputStream errors(2, options.argumentEncoding == capsum::TextEncoding::kCp936 ? OutputEncoding::kCp936
                                                                                    : OutputEncoding::kUtf8);
    errors.Append("capsum-cli: ");
    errors.Append(error);
    errors.EndLine();
    capsum::MessageOptions language;
    language.language = options.language;
    capsum::WriteProgramMessage(capsum::TextId::kCliTryHelp, options.argumentEncoding,
                                [&](std::string_view piece) { errors.Append(piece); }, language);
    errors.EndLine();
    errors.Flush();
    return kBadCommandLine;
  }
  if (options.help || options.version) {
    OutputStream out(1, OutputEncoding::kUtf8);
    out.Append(options.help ? HelpText(options.language) : VersionText());
    return out.Flush() ? kAllConverted : kInternalError;
  }

  const OutputEncoding encoding = options.cp936 ? OutputEncoding::kCp936 : OutputEncoding::kUtf8;
  OutputStream errors(2, encoding);
  // The input is opened first, so that an output file is not touched for a
  // run that cannot read anything; and the output is never the input.
  int inputFd = 0;
  NamedFile inputFile, outputFile;
  std::string reason;
  const auto refuseSameFile = [&] {
    SayAboutFile(errors, options, capsum::TextId::kCliOutputIsInput, outputFile.shown);
    errors.Flush();
    return kBadCommandLine;
  };
  if (options.output.index != 0) outputFile = FileOf(options.output, argv, options.cp936);
  if (options.input.index != 0) {
    inputFile = FileOf(options.input, argv, options.cp936);
    // Before the input is opened: a FIFO opened for reading waits for a
    // writer, which would be this run itself.
    if (options.output.index != 0 && options.amounts.empty() && NamesTheInput(inputFile.name, outputFile.name)) {
      return refuseSameFile();
    }
    inputFd = OpenForReading(inputFile.name, reason);
    if (inputFd < 0) {
      SayAboutFile(errors, options, capsum::TextId::kCliCannotOpenInput, inputFile.shown, reason);
      errors.Flush();
      return kInternalError;
    }
  }
  OutputFile outputPlace;
  int outputFd = 1;
  if (options.output.index != 0) {
    // With LINE arguments nothing is read, so standard input is no input to
    // keep whole.
    const int readFd = options.amounts.empty() ? inputFd : -1;
    const OutputFile::Opened opened = outputPlace.Open(outputFile.name, readFd, reason);
    if (opened == OutputFile::Opened::kIsInput) return refuseSameFile();
    if (opened == OutputFile::Opened::kFailed) {
      SayAboutFile(errors, options, capsum::TextId::kCliCannotOpenOutput, outputFile.shown, reason);
      errors.Flush();
      return kInternalError;
    }
    outputFd = outputPlace.Descriptor();
  }
  OutputStream out(outputFd, encoding);
  Converter converter(options, out, errors);
  // The first write that fails ends the run: nothing could show the rest.
  const auto failed = [&] { return out.Failed() || errors.Failed(); };
  bool inputFailed = false;
  // Whether every line was read and converted: only then do the results
  // take the output file's place.
  bool complete = true;
  if (!options.amounts.empty()) {
    std::string storage;
    std::size_t number = 0;
    // Arguments are numbered among themselves, options left out.
    for (const int index : options.amounts) {
      if (failed()) {
        complete = false;
        break;
      }
      std::string_view bytes;
      if (ArgumentBytes(static_cast<std::size_t>(index), argv[index], options.cp936, storage, bytes)) {
        converter.Line(bytes, "argument", ++number);
      } else {
        converter.UnreadableLine(bytes, "argument", ++number);
      }
    }
  } else {
    // capsum-cli alone at a terminal would wait without a word: it says
    // what it reads and how to end, and still reads what is typed.
    if (options.input.index == 0 && StandardInputIsTerminal()) {
      capsum::MessageOptions language;
      language.language = options.language;
      errors.Append("capsum-cli: ");
      capsum::WriteProgramMessage(capsum::TextId::kCliTerminalInput,
                                  options.cp936 ? capsum::TextEncoding::kCp936 : capsum::TextEncoding::kUtf8,
                                  [&](std::string_view piece) { errors.Append(piece); }, language);
      errors.EndLine();
      errors.Flush();
    }
    // Before the reader may wait for more input, what was converted so far is
    // written: someone typing at a terminal sees each answer at once, and a
    // file goes through a read's worth of lines at a time.
    LineReader reader(inputFd, [&] {
      out.Flush();
      errors.Flush();
      return !failed();
    });
    // An output file is the input's counterpart, as Windows users keep
    // files: each row ends as its input row ended (CR LF or LF; the last
    // row, if it had no end, as the row before it, LF when it is the only
    // one), and a UTF-8 input that starts with a byte order mark gives a
    // UTF-8 output that starts with one (Notepad of Windows 7 needs it to
    // read UTF-8; code page 936 capitals get none). Standard output stays
    // as it always was, LF and no mark: a pipe's reader and a console expect
    // that, and '>' in Windows PowerShell 5.1 rewrites the bytes anyway.
    const bool mirror = options.output.index != 0;
    std::string_view line;
    std::size_t number = 0;
    for (;;) {
      if (failed()) {
        complete = false;
        break;
      }
      if (!reader.Next(line)) break;
      if (number == 0 && SkipByteOrderMark(line, options, errors) && mirror && !options.cp936) {
        out.Append(kByteOrderMark);
      }
      if (mirror && reader.LastEnding() != LineReader::Ending::kNone) {
        out.SetLineEnd(reader.LastEnding() == LineReader::Ending::kCrLf);
      }
      converter.Line(line, "line", ++number, true);
    }
    inputFailed = reader.Failed();
    if (inputFailed) {
      complete = false;
      const std::string why =
          reader.Error() != 0 || reader.SystemError() != 0 ? Reason(reader.Error(), reader.SystemError()) : "";
      if (options.input.index != 0) {
        SayAboutFile(errors, options,
                     why.empty() ? capsum::TextId::kCliCannotReadFile : capsum::TextId::kCliCannotReadFileBecause,
                     inputFile.shown, why);
      } else {
        SayLine(errors, options, capsum::TextId::kCliCannotReadInput);
      }
    }
  }
  bool written = out.Flush();
  std::string writeReason = out.Error() != 0 || out.SystemError() != 0 ? Reason(out.Error(), out.SystemError()) : "";
  if (options.output.index != 0) {
    // A run cut short (an input that cannot be read, a failed write) leaves
    // the old output file as it was, and no half of the results.
    std::string finishReason;
    if (!outputPlace.Finish(written && complete, finishReason) && written) {
      written = false;
      writeReason = finishReason;
    }
  }
  if (!written) {
    if (options.output.index != 0) {
      SayAboutFile(errors, options,
                   writeReason.empty() ? capsum::TextId::kCliCannotWriteFile : capsum::TextId::kCliCannotWriteFileBecause,
                   outputFile.shown, writeReason);
    } else {
      SayLine(errors, options, capsum::TextId::kCliCannotWriteOutput);
    }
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
int main(int argc, char** argv) {
  // A file grown past the size limit (ulimit -f) is a write that fails, said
  // as such like a full disk, not a silent end that leaves results half done.
  signal(SIGXFSZ, SIG_IGN);
  return RunGuarded(argc, argv);
}
#endif
