#pragma once
// The console converter's standard streams: lines in, buffered bytes out.
// Plain file-descriptor reads and writes, no iostreams: a million amounts
// must pass in well under a second, and a line of a hundred megabytes must
// not be copied on its way through.

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>

#include "core/Messages.h"

namespace capsum::cli {

// How bytes are shown when a stream turns out to be a Windows console. A
// file or a pipe always receives the bytes themselves.
enum class OutputEncoding { kUtf8, kCp936 };

// Collects output in a fixed buffer and hands it to a file descriptor in
// large writes; a piece larger than the buffer goes straight out, so that
// echoing a huge line costs no copy of it. On Windows a console gets the
// text as UTF-16 through WriteConsoleW, decoded from the chosen encoding;
// pieces always end at a character's end, so none is split between writes.
// After a write has failed nothing more is written: Failed() tells the
// caller to stop.
class OutputStream {
 public:
  // fd is 1, 2, or a file opened for writing (--output).
  OutputStream(int fd, OutputEncoding encoding);
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  // Room for count bytes (count at most kRoom) at the buffer's end, to be
  // written in place and then taken with Commit.
  static constexpr std::size_t kRoom = 4096;
  // Output is handed over once this much has gathered (or before a wait).
  static constexpr std::size_t kFlushThreshold = 64 * 1024;
  char* Reserve(std::size_t count);
  void Commit(std::size_t count) { used_ += count; }

  void Append(std::string_view bytes) {
    // Most pieces fit the buffer as it is: copied here, without a call.
    if (used_ + bytes.size() <= kFlushThreshold + kRoom && !bytes.empty()) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return;
    }
    AppendLarge(bytes);
  }
  void Append(char byte) { *Reserve(1) = byte; ++used_; }
  // Input echoed back: every byte below 0x20 and 0x7F as \xHH (a tab as
  // \x09, a CR as \x0D), so that it can neither break the rows and columns
  // of the output nor move a terminal's cursor; everything else as it is.
  void AppendEscaped(std::string_view bytes);
  void AppendNumber(std::size_t number);

  // Ends the line; hands the buffer over once enough has gathered.
  void EndLine();
  // Writes out everything collected. False once any write has failed.
  bool Flush();
  bool Failed() const { return failed_; }
  // The system's error of the write that failed: errno, and on Windows
  // GetLastError() too (0 where there is none), for Reason().
  int Error() const { return error_; }
  unsigned long SystemError() const { return systemError_; }

 private:
  void AppendLarge(std::string_view bytes);
  void Fail();
  bool WriteBytes(std::string_view bytes);

  int fd_;
  OutputEncoding encoding_ = OutputEncoding::kUtf8;
  bool console_ = false;
  bool failed_ = false;
  int error_ = 0;
  unsigned long systemError_ = 0;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// Splits a byte stream into lines. A line ends at '\n'; a CR just before it
// is not part of the line (files written on Windows); a last line without
// '\n' is still a line. Every line is handed out in place from one buffer,
// which grows to hold the longest line: memory is that line plus one read.
// A standard input in non-blocking mode is waited for, not taken as an error.
class LineReader {
 public:
  // beforeWait runs before every read, which may block (a person typing at a
  // terminal): that is when pending output must be flushed. If it returns
  // false (the output has failed), nothing more is read.
  LineReader(int fd, std::function<bool()> beforeWait);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, valid until the next call; false at the end of the input.
  bool Next(std::string_view& line);
  bool Failed() const { return failed_; }
  // The system's error of the read that failed, as for OutputStream.
  int Error() const { return error_; }
  unsigned long SystemError() const { return systemError_; }

 private:
  // Reads more after the bytes [begin_, end_), moving them to the front or
  // growing the buffer first when it is full. False at the end or on error.
  bool Refill();

  int fd_;
  std::function<bool()> beforeWait_;
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // Where the search for '\n' goes on in [begin_, end_): the bytes before it
  // are known to hold none.
  std::size_t scanned_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  int error_ = 0;
  unsigned long systemError_ = 0;
};

}  // namespace capsum::cli
