#include "cli/Files.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace capsum::cli {

namespace {

#ifdef _WIN32
// Whether two descriptors are the same file on a disk: the same volume and
// the same file index, which names and links do not change.
bool SameFile(int a, int b) {
  const auto handleA = reinterpret_cast<HANDLE>(_get_osfhandle(a));
  const auto handleB = reinterpret_cast<HANDLE>(_get_osfhandle(b));
  if (handleA == INVALID_HANDLE_VALUE || handleB == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(handleA) != FILE_TYPE_DISK || GetFileType(handleB) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};
  if (!GetFileInformationByHandle(handleA, &infoA) || !GetFileInformationByHandle(handleB, &infoB)) return false;
  return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
         infoA.nFileIndexLow == infoB.nFileIndexLow;
}

// Emptied, if it is a file on a disk (a device such as NUL has nothing to empty).
bool Empty(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return GetFileType(handle) != FILE_TYPE_DISK || SetEndOfFile(handle) != 0;
}
#else
// Whether two descriptors are the same regular file: the same device and
// inode, which names and links do not change. Devices are left out, so that
// /dev/null may be both.
bool SameFile(int a, int b) {
  struct stat statA {}, statB {};
  if (fstat(a, &statA) != 0 || fstat(b, &statB) != 0) return false;
  return S_ISREG(statA.st_mode) && S_ISREG(statB.st_mode) && statA.st_dev == statB.st_dev &&
         statA.st_ino == statB.st_ino;
}

bool Empty(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && (!S_ISREG(status.st_mode) || ftruncate(fd, 0) == 0);
}
#endif

}  // namespace

int OpenForReading(const FileName& name, std::string& reason) {
#ifdef _WIN32
  const int fd = _wopen(name.c_str(), _O_RDONLY | _O_BINARY);
#else
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
#endif
  if (fd < 0) {
    reason = std::strerror(errno);
    return -1;
  }
#ifndef _WIN32
  // A folder opens on Linux, and would fail only at the first read.
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    reason = std::strerror(EISDIR);
    return -1;
  }
#endif
  return fd;
}

OutputFile OpenForWriting(const FileName& name, int inputFd, int& fd, std::string& reason) {
  // Opened without emptying it, so that it can be compared with the input
  // before anything in it is lost.
#ifdef _WIN32
  fd = _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
  fd = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
#endif
  if (fd < 0) {
    reason = std::strerror(errno);
    return OutputFile::kFailed;
  }
  if (SameFile(fd, inputFd)) {
#ifdef _WIN32
    _close(fd);
#else
    close(fd);
#endif
    fd = -1;
    return OutputFile::kIsInput;
  }
  if (!Empty(fd)) {
    reason = "it cannot be emptied";
    CloseWritten(fd);
    fd = -1;
    return OutputFile::kFailed;
  }
  return OutputFile::kOpened;
}

bool CloseWritten(int fd) {
#ifdef _WIN32
  return _close(fd) == 0;
#else
  return close(fd) == 0;
#endif
}

}  // namespace capsum::cli
