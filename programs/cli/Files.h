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

enum class OutputFile {
  kOpened,
  kFailed,   // reason says why
  kIsInput,  // the same file as the input: opened, looked at, left as it was
};

// The file opened for writing, emptied first, in `fd`, unless it cannot be
// opened or is the very file the input descriptor reads (under another name,
// a link, or "<" of the same file): then nothing in it is changed. inputFd
// is -1 when nothing is read.
OutputFile OpenForWriting(const FileName& name, int inputFd, int& fd, std::string& reason);

// Closes a file written to; false if the system reports that what was
// written did not all reach it.
bool CloseWritten(int fd);

}  // namespace capsum::cli
