#pragma once
// The files of --input and --output: opened by capsum-cli itself, so that no
// shell stands between the bytes and the file (PowerShell refuses '<', and
// Windows PowerShell 5.1 re-encodes what '>' writes into UTF-16). Descriptors,
// as the standard streams are, so that LineReader and OutputStream take them
// unchanged.

#include <string>

namespace capsum::cli {

// A file's name as the system takes it: UTF-16 on Windows (from the wide
// command line, so that any name works whatever the ANSI code page), bytes
// elsewhere.
#ifdef _WIN32
using FileName = std::wstring;
#else
using FileName = std::string;
#endif

// The file opened for reading, or -1 with the reason in `reason`.
int OpenForReading(const FileName& name, std::string& reason);

// Whether the output name is the very file the input name reads, before
// either is opened: opening a FIFO to read it waits for a writer, which
// would be capsum-cli itself. (The descriptors are compared again once open.)
bool NamesTheInput(const FileName& input, const FileName& output);

// The system's words for an error, for messages: errno's, or on Windows
// those of GetLastError() when it is given (not 0), which say more (the C
// library turns many of them into EINVAL or EBADF).
std::string Reason(int error, unsigned long systemError = 0);

// Where the results of --output go.
//
// A file on a disk (or a name not yet taken) is never written in place: the
// results go into a new file beside it, which replaces it by a rename only
// once everything is written and has reached the disk. A run that fails half
// way (a full disk, an input that cannot be read) leaves the old file as it
// was and removes the new one, so that no half-written file of results is
// ever mistaken for a whole one. The file replaced keeps its permissions; a
// new one gets the umask's. A name that is a symbolic link replaces the file
// it points to, not the link.
//
// A FIFO or a device (a terminal, /dev/null; NUL or CON on Windows) cannot
// be replaced: it is written straight, as '>' writes it. A name that is the
// standard output or standard error (/dev/stdout) is written through that
// stream itself, so that whatever the shell set up for it (appending with
// '>>') holds.
class OutputFile {
 public:
  enum class Opened {
    kOpened,
    kFailed,   // reason says why
    kIsInput,  // the same file as the input: looked at, left as it was
  };

  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // One not finished (an exception, an early return) is discarded.
  ~OutputFile();

  // Opens the place for the results unless it cannot be opened or is the
  // file the input descriptor reads (under another name, a link, /dev/stdin,
  // "<" of the same file): then nothing in it is changed. inputFd is -1 when
  // nothing is read.
  Opened Open(const FileName& name, int inputFd, std::string& reason);

  // The descriptor to write the results to.
  int Descriptor() const { return fd_; }

  // Ends the output. With keep, the results take the file's place (flushed
  // to the disk, then renamed over it); false, with the reason, if any of
  // that fails, and then the old file is as it was. Without keep, the new
  // file is removed and the old one is left alone (a file written straight
  // keeps what it got).
  bool Finish(bool keep, std::string& reason);

 private:
  void Discard();

  int fd_ = -1;
  bool standardStream_ = false;  // fd_ is 1 or 2: never closed here
  // The new file written beside the target, and the target it replaces;
  // empty when the output is written straight.
  FileName temporary_;
  FileName target_;
};

}  // namespace capsum::cli
