#include "cli/Files.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <climits>
#include <csignal>
#include <unistd.h>
#endif

namespace capsum::cli {

namespace {

// A name for the new file beside the target that no other run picks: the
// process and the clock, tried again with the next number if it is taken.
// It starts with the target's own name, so that one left behind by a power
// cut tells what it was.
template <typename Char>
std::basic_string<Char> TemporaryName(const std::basic_string<Char>& folder, const std::basic_string<Char>& base,
                                      unsigned attempt, unsigned long long process) {
  const unsigned long long now =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  const unsigned long long mixed = (now * 0x9E3779B97F4A7C15ull) ^ (process << 20) ^ attempt;
  std::basic_string<Char> name = folder;
  name.push_back(Char('.'));
  // A long name is cut short (the system allows 255 units), never split in a
  // way that matters: the new file is renamed to the target's full name.
  name.append(base.substr(0, 160));
  for (const char c : std::string(".capsum-")) name.push_back(Char(c));
  for (int shift = 60; shift >= 0; shift -= 4) name.push_back(Char("0123456789abcdef"[(mixed >> shift) & 15]));
  for (const char c : std::string(".tmp")) name.push_back(Char(c));
  return name;
}

#ifdef _WIN32
// Whether two handles are the same file on a disk: the same volume and the
// same file index, which names and links do not change.
bool SameFile(HANDLE a, HANDLE b) {
  if (a == INVALID_HANDLE_VALUE || b == INVALID_HANDLE_VALUE || a == nullptr || b == nullptr) return false;
  if (GetFileType(a) != FILE_TYPE_DISK || GetFileType(b) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
  if (!GetFileInformationByHandle(a, &infoA) || !GetFileInformationByHandle(b, &infoB)) return false;
  return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}

HANDLE HandleOf(int fd) { return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The system's error as the C library's words, which the other messages use.
std::string WindowsReason(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return Reason(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return Reason(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Reason(ENOSPC);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return Reason(EEXIST);
    default:
      break;
  }
  // The system's own words, in English as the rest of the message is.
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words;
  for (DWORD i = 0; i < length; ++i) {
    // ASCII only: the message goes out in whatever encoding the run writes.
    if (text[i] >= 0x20 && text[i] < 0x7F) words.push_back(static_cast<char>(text[i]));
  }
  if (text != nullptr) LocalFree(text);
  while (!words.empty() && (words.back() == '.' || words.back() == ' ')) words.pop_back();
  const std::string number = "Windows error " + std::to_string(error);
  return words.empty() ? number : words + " (" + number + ")";
}

// The full path, and whether Windows takes it as a device (NUL, CON, COM1,
// \\.\pipe\...): those are written straight.
bool FullPath(const std::wstring& name, std::wstring& full, std::size_t& baseStart) {
  const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return false;
  full.assign(size, L'\0');
  wchar_t* base = nullptr;
  const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), &base);
  if (length == 0 || length >= size) return false;
  baseStart = base == nullptr ? length : static_cast<std::size_t>(base - full.data());
  full.resize(length);
  return true;
}

bool IsDevicePath(const std::wstring& full) { return full.rfind(L"\\\\.\\", 0) == 0; }
#else
// Whether writing to `out` changes what is read from `in`: the same regular
// file or disk (written over), or the same FIFO or pipe (capsum-cli would
// read its own results back, without end). A terminal, /dev/null and the
// other character devices, and a socket, keep what is written apart from
// what is read: reading a terminal and writing to it is what an interactive
// run does, and /dev/null may be both.
bool WritesIntoInput(const struct stat& in, const struct stat& out) {
  if ((in.st_mode & S_IFMT) != (out.st_mode & S_IFMT)) return false;
  if (S_ISCHR(in.st_mode) || S_ISSOCK(in.st_mode)) return false;
  // Two device files may name one disk.
  if (S_ISBLK(in.st_mode) && in.st_rdev == out.st_rdev) return true;
  return in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The name with the symbolic links of its last part followed (a dangling
// link included: it names the file to make), so that a link is written
// through, as '>' writes through it.
std::string Resolved(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    std::string link(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) break;
    link.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    path = link[0] == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return path;
}

// The new file's name while it is written, for the signal handler below:
// Ctrl-C or a kill in the middle of a run must not leave it behind.
char pendingTemporary[PATH_MAX + 1];

extern "C" void RemovePendingAndStop(int signalNumber) {
  if (pendingTemporary[0] != '\0') unlink(pendingTemporary);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void RemoveOnSignals(const std::string& temporary) {
  if (temporary.size() > PATH_MAX) return;
  std::memcpy(pendingTemporary, temporary.c_str(), temporary.size() + 1);
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    // A signal that was ignored when capsum-cli started stays ignored.
    if (sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    signal(signalNumber, RemovePendingAndStop);
  }
}

void NothingPending() { pendingTemporary[0] = '\0'; }
#endif

}  // namespace

std::string Reason(int error, unsigned long systemError) {
#ifdef _WIN32
  if (systemError != 0) return WindowsReason(systemError);
#else
  (void)systemError;
#endif
  return std::strerror(error);
}

int OpenForReading(const FileName& name, std::string& reason) {
#ifdef _WIN32
  const int fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY);
#else
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
#endif
  if (fd < 0) {
    reason = Reason(errno);
    return -1;
  }
#ifndef _WIN32
  // A folder opens on Linux, and would fail only at the first read.
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    reason = Reason(EISDIR);
    return -1;
  }
#endif
  return fd;
}

bool NamesTheInput(const FileName& input, const FileName& output) {
#ifdef _WIN32
  // Opening a file to read it never waits on Windows: the descriptors are
  // compared once open.
  (void)input;
  (void)output;
  return false;
#else
  struct stat in {}, out {};
  return stat(input.c_str(), &in) == 0 && stat(output.c_str(), &out) == 0 && WritesIntoInput(in, out);
#endif
}

OutputFile::~OutputFile() { Discard(); }

#ifdef _WIN32
OutputFile::Opened OutputFile::Open(const FileName& name, int inputFd, std::string& reason) {
  std::wstring full;
  std::size_t baseStart = 0;
  if (!FullPath(name, full, baseStart)) {
    reason = WindowsReason(GetLastError());
    return Opened::kFailed;
  }
  if (!IsDevicePath(full)) {
    // Opened for writing (not emptied) to be sure that it may be written, and
    // to be compared with the input before anything in it is lost.
    const HANDLE existing =
        CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) {
        reason = error == ERROR_SHARING_VIOLATION ? "another program holds it open and does not let it be written"
                                                  : WindowsReason(error);
        return Opened::kFailed;
      }
    } else {
      const bool onDisk = GetFileType(existing) == FILE_TYPE_DISK;
      const bool isInput = SameFile(existing, HandleOf(inputFd));
      if (!onDisk) {
        // A pipe by a name of its own: written straight.
        fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(existing), _O_WRONLY | _O_BINARY);
        if (fd_ < 0) {
          CloseHandle(existing);
          reason = Reason(EMFILE);
          return Opened::kFailed;
        }
        return Opened::kOpened;
      }
      CloseHandle(existing);
      if (isInput) return Opened::kIsInput;
      // The rename at the end needs it free to be replaced: a program that
      // holds it open without allowing that (a redirection of standard
      // input, an editor) is found now, before the work rather than after.
      const HANDLE replaceable =
          CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (replaceable == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        reason = error == ERROR_SHARING_VIOLATION ? "another program holds it open and does not let it be replaced"
                                                  : WindowsReason(error);
        return Opened::kFailed;
      }
      CloseHandle(replaceable);
    }
    const std::wstring folder = full.substr(0, baseStart), base = full.substr(baseStart);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const std::wstring temporary = TemporaryName(folder, base, attempt, GetCurrentProcessId());
      const HANDLE created = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
      if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
        reason = WindowsReason(error);
        return Opened::kFailed;
      }
      fd_ = _open_osfhandle(reinterpret_cast<intptr_t>(created), _O_WRONLY | _O_BINARY);
      if (fd_ < 0) {
        CloseHandle(created);
        DeleteFileW(temporary.c_str());
        reason = Reason(EMFILE);
        return Opened::kFailed;
      }
      temporary_ = temporary;
      target_ = full;
      return Opened::kOpened;
    }
    reason = Reason(EEXIST);
    return Opened::kFailed;
  }
  fd_ = _wopen(name.c_str(), _O_WRONLY | _O_BINARY);
  if (fd_ < 0) {
    reason = Reason(errno);
    return Opened::kFailed;
  }
  return Opened::kOpened;
}

bool OutputFile::Finish(bool keep, std::string& reason) {
  if (fd_ < 0) return true;
  if (temporary_.empty() || !keep) {
    if (!temporary_.empty()) {
      Discard();
      return true;
    }
    const bool closed = _close(fd_) == 0;
    if (!closed) reason = Reason(errno);
    fd_ = -1;
    return closed;
  }
  // On the disk before it takes the old file's place, and the place taken
  // for good (MOVEFILE_WRITE_THROUGH) before capsum-cli says it is done.
  SetLastError(0);
  const bool committed = _commit(fd_) == 0;
  int error = errno;
  DWORD systemError = GetLastError();
  const bool closed = _close(fd_) == 0;
  if (committed && !closed) {
    error = errno;
    systemError = GetLastError();
  }
  fd_ = -1;
  if (!committed || !closed) {
    reason = Reason(error, systemError);
    Discard();
    return false;
  }
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    reason = WindowsReason(GetLastError());
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0 && !standardStream_) _close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
  temporary_.clear();
}
#else
OutputFile::Opened OutputFile::Open(const FileName& name, int inputFd, std::string& reason) {
  struct stat input {};
  const bool reading = inputFd >= 0 && fstat(inputFd, &input) == 0;
  struct stat existing {};
  bool replacing = false;
  if (stat(name.c_str(), &existing) != 0) {
    if (errno != ENOENT) {
      reason = Reason(errno);
      return Opened::kFailed;
    }
  } else {
    if (reading && WritesIntoInput(input, existing)) return Opened::kIsInput;
    // /dev/stdout, /dev/stderr, or the file either is redirected to: that
    // stream, with whatever '>' or '>>' made of it.
    for (const int standard : {1, 2}) {
      struct stat stream {};
      if (fstat(standard, &stream) == 0 && SameInode(stream, existing)) {
        fd_ = standard;
        standardStream_ = true;
        return Opened::kOpened;
      }
    }
    if (S_ISSOCK(existing.st_mode)) {
      reason = "it is a socket, which cannot be opened as a file";
      return Opened::kFailed;
    }
    // Opened for writing (not emptied) to be sure that it may be written as
    // '>' would, and compared with the input again now that it is open.
    fd_ = open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) {
      reason = Reason(errno);
      return Opened::kFailed;
    }
    struct stat opened {};
    if (fstat(fd_, &opened) != 0) {
      reason = Reason(errno);
      Discard();
      return Opened::kFailed;
    }
    if (reading && WritesIntoInput(input, opened)) {
      Discard();
      return Opened::kIsInput;
    }
    if (!S_ISREG(opened.st_mode)) return Opened::kOpened;  // a FIFO or a device: straight
    // A file on a disk: replaced, unless no name leads to it any more (a
    // descriptor's link in /proc to a deleted file); then it is emptied and
    // written in place, as '>' would.
    target_ = Resolved(name);
    struct stat resolved {};
    if (stat(target_.c_str(), &resolved) != 0 || !SameInode(resolved, opened)) {
      target_.clear();
      if (ftruncate(fd_, 0) != 0) {
        reason = Reason(errno);
        Discard();
        return Opened::kFailed;
      }
      return Opened::kOpened;
    }
    close(fd_);
    fd_ = -1;
    existing = opened;
    replacing = true;
  }
  if (target_.empty()) target_ = Resolved(name);
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
  const std::string base = target_.substr(slash == std::string::npos ? 0 : slash + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = TemporaryName(folder, base, attempt, static_cast<unsigned long long>(getpid()));
    // A new file gets what the umask (and the folder's default ACL) give, as
    // with '>'; one that replaces a file gets that file's owner and mode.
    fd_ = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
    if (fd_ < 0) {
      if (errno == EEXIST) continue;
      const int error = errno;
      reason = replacing ? "no new file can be made beside it to replace it: " + Reason(error) : Reason(error);
      target_.clear();
      return Opened::kFailed;
    }
    temporary_ = temporary;
    RemoveOnSignals(temporary_);
    if (replacing) {
      // The owner first: a change of owner clears the set-user-ID bits.
      if (fchown(fd_, existing.st_uid, existing.st_gid) != 0) {
        // Only root may give a file away; the file becomes this user's, as
        // any editor's saved copy does.
      }
      if (fchmod(fd_, existing.st_mode & 07777) != 0) {
        reason = Reason(errno);
        Discard();
        return Opened::kFailed;
      }
    }
    return Opened::kOpened;
  }
  reason = Reason(EEXIST);
  target_.clear();
  return Opened::kFailed;
}

bool OutputFile::Finish(bool keep, std::string& reason) {
  if (fd_ < 0) return true;
  if (standardStream_) {
    fd_ = -1;
    return true;
  }
  if (temporary_.empty() || !keep) {
    if (!temporary_.empty()) {
      Discard();
      return true;
    }
    const bool closed = close(fd_) == 0;
    if (!closed) reason = Reason(errno);
    fd_ = -1;
    return closed;
  }
  // On the disk before it takes the old file's place: a power cut must not
  // leave an empty file where the old one was.
  const bool synced = fsync(fd_) == 0;
  int error = errno;
  const bool closed = close(fd_) == 0;
  if (synced && !closed) error = errno;
  fd_ = -1;
  if (!synced || !closed) {
    reason = Reason(error);
    Discard();
    return false;
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    reason = Reason(errno);
    Discard();
    return false;
  }
  NothingPending();
  temporary_.clear();
  // The rename itself reaches the disk with its folder. The results are
  // whole either way, so a folder that cannot be synced (some file systems
  // refuse) is no failure.
  const std::size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target_.substr(0, slash);
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
}

void OutputFile::Discard() {
  if (fd_ >= 0 && !standardStream_) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  NothingPending();
}
#endif

}  // namespace capsum::cli
