#pragma once
// The console converter's standard streams: lines in, buffered bytes out.
// Plain file-descriptor reads and writes, no iostreams: a million amounts
// must pass in well under a second.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace capsum::cli {

// How bytes are shown when a stream turns out to be a Windows console. A
// file or a pipe always receives the bytes themselves.
enum class OutputEncoding { kUtf8, kCp936 };

// Collects whole lines and hands them to a file descriptor in large writes.
// On Windows a console gets the lines as UTF-16 through WriteConsoleW,
// decoded from the chosen encoding; since only whole lines are ever flushed,
// no character is split between two writes.
class OutputStream {
 public:
  // fd is 1 or 2.
  OutputStream(int fd, OutputEncoding encoding);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // The buffer, whose end is the line being built: append the line's
  // bytes, then call EndLine.
  std::string& Line() { return buffer_; }
  void EndLine();
  // A whole line of two parts; a long second part (an error that echoes a
  // line of megabytes) goes straight out instead of through the buffer.
  void WriteLine(std::string_view head, std::string_view tail);
  // Writes out everything collected. False once any write has failed.
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  bool WriteBytes(std::string_view bytes);

  int fd_;
  OutputEncoding encoding_ = OutputEncoding::kUtf8;
  bool console_ = false;
  bool failed_ = false;
  std::string buffer_;
};

// Splits a byte stream into lines. A line ends at '\n'; a CR just before it
// is not part of the line (files written on Windows); a last line without
// '\n' is still a line. Memory: one read buffer plus the longest line.
class LineReader {
 public:
  // beforeWait runs before every read, which may block (a person typing at a
  // terminal): that is when pending output must be flushed.
  LineReader(int fd, std::function<void()> beforeWait);

  // The next line, valid until the next call; false at the end of the input.
  bool Next(std::string_view& line);
  bool Failed() const { return failed_; }

 private:
  bool Refill();

  int fd_;
  std::function<void()> beforeWait_;
  std::vector<char> chunk_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  // A line that runs over the end of a chunk is gathered here.
  std::string long_;
};

}  // namespace capsum::cli
