/*
 * Buffers output lines and splits input into lines, using raw file-descriptor calls. OutputStream
 * gathers bytes in buffer_ and writes them out when 64 KiB have gathered, when Flush is called, or
 * at once for a long tail; on a Windows console it writes through WriteConsoleText. LineReader
 * reads 256 KiB chunks and hands out views into the chunk, copying only lines that span two
 * chunks. It calls beforeWait before every read, so the caller's pending output is written before
 * the input may block. A failed write sets failed_, and no later write is attempted.
 */
#include "cli/Streams.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace capsum::cli {

namespace {

// One read: ~25,000 amounts, few system calls, little memory.
constexpr std::size_t kChunkSize = 256 * 1024;
// Output is handed over once this much has gathered (or before a wait).
constexpr std::size_t kFlushThreshold = 64 * 1024;

#ifdef _WIN32
// Any descriptor other than 2 maps to standard output.
HANDLE HandleOf(int fd) {
  return GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

// GetConsoleMode fails on a file or a pipe, so redirected output takes the byte-writing path.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

// Whole lines of UTF-8 or code page 936 as UTF-16 on the console. Bytes that
// do not decode (an echoed input line in some other encoding) show as U+FFFD.
bool WriteConsoleText(HANDLE handle, std::string_view bytes, OutputEncoding encoding) {
  const UINT codePage = encoding == OutputEncoding::kUtf8 ? CP_UTF8 : 936;
  while (!bytes.empty()) {
    // Pieces end at a line end, so a piece never cuts a character in two.
    std::size_t take = bytes.size();
    // A piece holding more than 2^20 bytes is cut after the last '\n' in its first 2^20 bytes;
    // with no '\n' there, the whole rest is converted at once.
    if (take > (1u << 20)) {
      const std::size_t newline = bytes.rfind('\n', (1u << 20) - 1);
      take = newline == std::string_view::npos ? bytes.size() : newline + 1;
    }
    if (take > static_cast<std::size_t>(INT_MAX)) return false;
    const int length = static_cast<int>(take);
    const int wideLength = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    // Zero means the conversion failed, and the write is then reported as failed.
    if (wideLength <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), wideLength);
    const wchar_t* next = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
      DWORD written = 0;
      // A short write is continued from where it stopped; a zero count ends the loop as a failure
      // instead of retrying forever.
      if (!WriteConsoleW(handle, next, left, &written, nullptr) || written == 0) return false;
      next += written;
      left -= written;
    }
    bytes.remove_prefix(take);
  }
  return true;
}
#endif

}  // namespace

OutputStream::OutputStream(int fd, OutputEncoding encoding) : fd_(fd), encoding_(encoding) {
  // The spare 4096 bytes let a line that starts just below the threshold usually fit without a
  // reallocation.
  buffer_.reserve(kFlushThreshold + 4096);
#ifdef _WIN32
  console_ = IsConsole(HandleOf(fd));
#endif
}

void OutputStream::EndLine() {
  buffer_.push_back('\n');
  // Flushing only here keeps every write made of whole lines.
  if (buffer_.size() >= kFlushThreshold) Flush();
}

void OutputStream::WriteLine(std::string_view head, std::string_view tail) {
  if (tail.size() < kFlushThreshold) {
    buffer_.append(head);
    buffer_.append(tail);
    EndLine();
    return;
  }
  // The buffered lines go out first, so the long line keeps its place in the output order.
  Flush();
  if (!failed_ && !(WriteBytes(head) && WriteBytes(tail) && WriteBytes("\n"))) failed_ = true;
}

bool OutputStream::Flush() {
  if (!buffer_.empty()) {
    if (!failed_ && !WriteBytes(buffer_)) failed_ = true;
    // The buffer is cleared even after a failure, so it cannot grow without limit.
    buffer_.clear();
  }
  return !failed_;
}

bool OutputStream::WriteBytes(std::string_view bytes) {
#ifdef _WIN32
  if (console_) return WriteConsoleText(HandleOf(fd_), bytes, encoding_);
  while (!bytes.empty()) {
    // Each _write gets at most 1 GiB, because it takes an unsigned count.
    const unsigned count = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    const int written = _write(fd_, bytes.data(), count);
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
#else
  (void)encoding_;
  (void)console_;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
#endif
}

LineReader::LineReader(int fd, std::function<void()> beforeWait)
    : fd_(fd), beforeWait_(std::move(beforeWait)), chunk_(kChunkSize) {}

bool LineReader::Refill() {
  // The callback runs before every read, even one that would not block.
  if (beforeWait_) beforeWait_();
  for (;;) {
#ifdef _WIN32
    const int got = _read(fd_, chunk_.data(), static_cast<unsigned>(chunk_.size()));
#else
    const ssize_t got = ::read(fd_, chunk_.data(), chunk_.size());
    if (got < 0 && errno == EINTR) continue;
#endif
    if (got < 0) {
      failed_ = true;
      atEnd_ = true;
      return false;
    }
    begin_ = 0;
    end_ = static_cast<std::size_t>(got);
    // A read of zero bytes marks the end of input, and later calls do not read again.
    if (got == 0) atEnd_ = true;
    return got > 0;
  }
}

bool LineReader::Next(std::string_view& line) {
  long_.clear();
  bool gathering = false;
  for (;;) {
    if (begin_ == end_) {
      if (atEnd_ || !Refill()) {
        if (!gathering) return false;
        line = long_;  // the last line, without '\n'
        break;
      }
    }
    const char* start = chunk_.data() + begin_;
    const std::size_t available = end_ - begin_;
    const void* newline = std::memchr(start, '\n', available);
    if (newline != nullptr) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
      begin_ += length + 1;
      if (!gathering) {
        // The common case: the whole line lies inside the chunk, no copy.
        line = std::string_view(start, length);
      } else {
        long_.append(start, length);
        line = long_;
      }
      break;
    }
    // The chunk holds no '\n', so the rest is saved and the next chunk is read.
    long_.append(start, available);
    gathering = true;
    begin_ = end_;
  }
  // The CR check runs after gathering, so a '\r' at a chunk's end followed by '\n' at the next
  // chunk's start is still removed.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace capsum::cli
