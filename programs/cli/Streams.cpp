#include "cli/Streams.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace capsum::cli {

namespace {

// One read: ~25,000 amounts, few system calls, little memory.
constexpr std::size_t kChunkSize = 256 * 1024;

#ifdef _WIN32
HANDLE HandleOf(int fd) {
  // A file of --output is a descriptor of its own; it is a console only when
  // named so (CON).
  if (fd != 1 && fd != 2) return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
}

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
    if (take > (1u << 20)) {
      const std::size_t newline = bytes.rfind('\n', (1u << 20) - 1);
      take = newline == std::string_view::npos ? bytes.size() : newline + 1;
    }
    if (take > static_cast<std::size_t>(INT_MAX)) return false;
    const int length = static_cast<int>(take);
    const int wideLength = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (wideLength <= 0) return false;
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, wide.data(), wideLength);
    const wchar_t* next = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
      DWORD written = 0;
      if (!WriteConsoleW(handle, next, left, &written, nullptr) || written == 0) return false;
      next += written;
      left -= written;
    }
    bytes.remove_prefix(take);
  }
  return true;
}
#endif

#ifndef _WIN32
// Waits until fd is ready (a non-blocking descriptor said EAGAIN). False if
// the wait itself fails.
bool WaitFor(int fd, short events) {
  pollfd ready{fd, events, 0};
  for (;;) {
    if (poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
#endif

}  // namespace

OutputStream::OutputStream(int fd, OutputEncoding encoding)
    : fd_(fd), encoding_(encoding), buffer_(new char[kFlushThreshold + kRoom]) {
#ifdef _WIN32
  console_ = IsConsole(HandleOf(fd));
#endif
}

char* OutputStream::Reserve(std::size_t count) {
  if (used_ + count > kFlushThreshold + kRoom) Flush();
  return buffer_.get() + used_;
}

void OutputStream::AppendLarge(std::string_view bytes) {
  if (bytes.empty()) return;  // (an empty view may have no data at all)
  if (used_ + bytes.size() > kFlushThreshold + kRoom) {
    Flush();
    if (bytes.size() > kFlushThreshold) {
      // A piece this large goes out as it is, not through the buffer.
      if (!failed_ && !WriteBytes(bytes)) Fail();
      return;
    }
  }
  std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void OutputStream::AppendEscaped(std::string_view bytes) {
  WriteEscapedCell(bytes, [this](std::string_view piece) { Append(piece); });
}

void OutputStream::AppendNumber(std::size_t number) {
  char* out = Reserve(24);
  Commit(static_cast<std::size_t>(std::to_chars(out, out + 24, number).ptr - out));
}

void OutputStream::EndLine() {
  Append('\n');
  if (used_ >= kFlushThreshold) Flush();
}

bool OutputStream::Flush() {
  if (used_ != 0) {
    if (!failed_ && !WriteBytes(std::string_view(buffer_.get(), used_))) Fail();
    used_ = 0;
  }
  return !failed_;
}

void OutputStream::Fail() {
  failed_ = true;
  error_ = errno;
#ifdef _WIN32
  systemError_ = GetLastError();
#endif
}

bool OutputStream::WriteBytes(std::string_view bytes) {
  errno = 0;
#ifdef _WIN32
  SetLastError(0);
#endif
#ifdef _WIN32
  if (console_) return WriteConsoleText(HandleOf(fd_), bytes, encoding_);
  // WriteFile itself rather than _write: the C library turns a write that
  // stops short into EINVAL, and loses the system's reason, which the next
  // WriteFile for the rest gives (ERROR_DISK_FULL).
  const HANDLE handle = HandleOf(fd_);
  while (!bytes.empty()) {
    const DWORD count = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), count, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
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
      if (WouldBlock(errno) && WaitFor(fd_, POLLOUT)) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
#endif
}

LineReader::LineReader(int fd, std::function<bool()> beforeWait)
    : fd_(fd), beforeWait_(std::move(beforeWait)) {}

LineReader::~LineReader() { std::free(data_); }

bool LineReader::Refill() {
  if (begin_ != 0) {
    // The unfinished line moves to the front; it is short unless the buffer
    // has grown for it, and then it is already at the front.
    std::memmove(data_, data_ + begin_, end_ - begin_);
    end_ -= begin_;
    scanned_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ - end_ < kChunkSize / 2) {
    // Doubling with realloc: a large block is remapped rather than copied,
    // so a line of N bytes costs N bytes of memory, not two or three times.
    const std::size_t capacity = capacity_ == 0 ? kChunkSize : capacity_ * 2;
    char* grown = static_cast<char*>(std::realloc(data_, capacity));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = grown;
    capacity_ = capacity;
  }
  if (beforeWait_ && !beforeWait_()) {
    atEnd_ = true;
    return false;
  }
  for (;;) {
    // One chunk at a time even into a buffer grown for a long line, so that
    // the lines after it touch no more of the buffer than before.
    const std::size_t room = std::min(capacity_ - end_, kChunkSize);
#ifdef _WIN32
    const int got = _read(fd_, data_ + end_, room > (1u << 30) ? (1u << 30) : static_cast<unsigned>(room));
#else
    const ssize_t got = ::read(fd_, data_ + end_, room);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && WouldBlock(errno) && WaitFor(fd_, POLLIN)) continue;
#endif
    if (got < 0) {
      error_ = errno;
#ifdef _WIN32
      systemError_ = GetLastError();
#endif
      failed_ = true;
      atEnd_ = true;
      return false;
    }
    if (got == 0) {
      atEnd_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(got);
    return true;
  }
}

bool LineReader::Next(std::string_view& line) {
  for (;;) {
    const void* newline = scanned_ < end_ ? std::memchr(data_ + scanned_, '\n', end_ - scanned_) : nullptr;
    if (newline != nullptr) {
      const std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(newline) - data_);
      line = std::string_view(data_ + begin_, lineEnd - begin_);
      begin_ = scanned_ = lineEnd + 1;
      break;
    }
    scanned_ = end_;
    if (atEnd_ || !Refill()) {
      if (begin_ == end_) return false;
      line = std::string_view(data_ + begin_, end_ - begin_);  // the last line, without '\n'
      begin_ = scanned_ = end_;
      break;
    }
  }
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return true;
}

}  // namespace capsum::cli
