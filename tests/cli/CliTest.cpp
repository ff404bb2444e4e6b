// The real capsum-cli executable, run on a table of cases: its arguments,
// its standard input, and what it must write and return. Standard input and
// both outputs go through files, so a multi-megabyte case cannot deadlock on
// a pipe.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Separator.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace {

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// A path from the tests' UTF-8 (on Windows, a UTF-16 path: names that the
// ANSI code page lacks still work).
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(PathOf(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

// The program under test: the one built with the tests, or another build
// named by CAPSUM_CLI_UNDER_TEST (to see which of these tests an earlier
// build fails).
std::string ProgramPath() {
  const char* other = std::getenv("CAPSUM_CLI_UNDER_TEST");
  return other != nullptr && *other != '\0' ? other : CAPSUM_CLI_PATH;
}

#ifdef _WIN32
// The tests' texts are UTF-8; Windows takes arguments and paths in UTF-16.
std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// The executable's path as built: a Unix path when the build ran on Linux,
// reached under Wine through its Z: drive.
std::wstring CliPath() {
  std::string path = ProgramPath();
  if (!path.empty() && path[0] == '/') {
    path = "Z:" + path;
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
  }
  return Widen(path);
}

// One argument quoted so that the C runtime's argv splitting gives it back.
std::wstring Quote(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// A folder of this run's own, made (CreateDirectoryW fails if it is there)
// rather than named by the process id alone: Wine numbers the processes of
// each server from the same start, and the tests of several builds and
// prefixes may run at once; removed with all in it when the tests end.
std::string TempDirectory() {
  struct Folder {
    std::wstring path;
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(std::filesystem::path(path), ignored);
    }
  };
  static Folder folder;
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  std::string dir;
  for (DWORD i = 0; i < n; ++i) dir.push_back(static_cast<char>(buffer[i]));
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = dir + "capsum-cli-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount64()) + "-" + std::to_string(attempt);
    if (CreateDirectoryW(Widen(candidate).c_str(), nullptr)) {
      folder.path = Widen(candidate);
      return candidate + "\\";
    }
  }
  ADD_FAILURE() << "no folder of its own under " << dir;
  return dir + "capsum-cli-test-";
}

HANDLE OpenInheritable(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // Shared for writing too, as a shell's redirection is: capsum-cli may open
  // the same file again.
  return CreateFileW(Widen(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

using Stream = HANDLE;
const HANDLE kNoStream = INVALID_HANDLE_VALUE;

// Starts capsum-cli with the given standard streams; the process handle.
HANDLE Start(const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err) {
  std::wstring commandLine = Quote(CliPath());
  for (const std::string& argument : args) commandLine += L" " + Quote(Widen(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

int Wait(HANDLE process) {
  if (process == nullptr) return -1;
  WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  const int status = GetExitCodeProcess(process, &code) ? static_cast<int>(code) : -1;
  CloseHandle(process);
  return status;
}

void CloseStream(HANDLE h) {
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// A pipe whose reading end is already closed: every write to it fails.
HANDLE BrokenPipe() {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return INVALID_HANDLE_VALUE;
  CloseHandle(read);
  return write;
}

// How far the child has read a file it was given as standard input.
long long Consumed(HANDLE file) {
  LARGE_INTEGER zero{}, position{};
  return SetFilePointerEx(file, zero, &position, FILE_CURRENT) ? position.QuadPart : -1;
}

HANDLE OpenStream(const std::string& path, bool write) { return OpenInheritable(path, write); }
#else
// A folder of this run's own, removed when the tests end.
std::string TempDirectory() {
  struct Folder {
    std::string path;
    ~Folder() {
      if (!path.empty()) rmdir(path.c_str());
    }
  };
  static Folder folder;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/capsum-cli-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
    return "/tmp/capsum-cli-test-";
  }
  folder.path = pattern;
  return pattern + "/";
}

using Stream = int;
constexpr int kNoStream = -1;

// Starts capsum-cli with the given standard streams; its process id. With
// defaultSigpipe, SIGPIPE has its default action in the child whatever this
// process (or whoever started the tests) does with it.
pid_t Start(const std::vector<std::string>& args, int in, int out, int err, bool defaultSigpipe = false) {
  std::vector<char*> argv;
  std::string program = ProgramPath();
  argv.push_back(program.data());
  std::vector<std::string> copies(args);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (defaultSigpipe) {
    sigset_t sigpipe;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &sigpipe);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "posix_spawn failed: " << spawned;
    return -1;
  }
  return pid;
}

// The status as waitpid gives it.
int WaitStatus(pid_t pid) {
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  return wstatus;
}

int Wait(pid_t pid) {
  if (pid < 0) return -1;
  const int wstatus = WaitStatus(pid);
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  ADD_FAILURE() << "capsum-cli ended by signal " << WTERMSIG(wstatus);
  return -1;
}

void CloseStream(int fd) {
  if (fd >= 0) close(fd);
}

// A pipe whose reading end is already closed: every write to it fails (with
// EPIPE, SIGPIPE being ignored by the test while it runs).
int BrokenPipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  close(ends[0]);
  return ends[1];
}

// How far the child has read a file it was given as standard input (the
// two share the file's offset).
long long Consumed(int fd) { return static_cast<long long>(lseek(fd, 0, SEEK_CUR)); }

int OpenStream(const std::string& path, bool write) {
  // Close-on-exec: the child gets only its three streams, so that it holds
  // no pipe's writing end open against itself.
  return write ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)
               : open(path.c_str(), O_RDONLY | O_CLOEXEC);
}
#endif

const std::string& Directory() {
  static const std::string dir = TempDirectory();
  return dir;
}

int Spawn(const std::vector<std::string>& args, const std::string& inPath, const std::string& outPath,
          const std::string& errPath) {
  const Stream in = OpenStream(inPath, false), out = OpenStream(outPath, true), err = OpenStream(errPath, true);
  int status = -1;
  if (in != kNoStream && out != kNoStream && err != kNoStream) {
    status = Wait(Start(args, in, out, err));
  } else {
    ADD_FAILURE() << "cannot open the redirection files";
  }
  for (const Stream s : {in, out, err}) CloseStream(s);
  return status;
}

// What the locale the tests run in asks capsum-cli for when --lang is not
// given: Chinese in the run under a Chinese locale (CAPSUM_TEST_LOCALE=zh,
// set by that run's command). On Linux the tests start with no locale of
// their own (LC_ALL, LC_MESSAGES and LANG unset, below); a test that wants
// one sets it with LocaleEnvironment.
bool UnderChineseLocale() {
  const char* locale = std::getenv("CAPSUM_TEST_LOCALE");
  return locale != nullptr && std::string(locale) == "zh";
}

#ifndef _WIN32
const bool kLocaleCleared = [] {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  return true;
}();

// Sets the locale's variables for the runs of one test (unset when
// empty), and unsets them again after it.
class LocaleEnvironment {
 public:
  LocaleEnvironment(const char* all, const char* messages, const char* lang) {
    Set("LC_ALL", all);
    Set("LC_MESSAGES", messages);
    Set("LANG", lang);
  }
  ~LocaleEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(name);
  }

 private:
  static void Set(const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  }
};
#endif

// The run as it is given, whatever the locale.
RunResult RunCliAsGiven(const std::vector<std::string>& args, const std::string& input);

// The run of the English cases: under a Chinese locale with --lang en in
// front (unless the case chooses its language itself), so that the same
// table holds there.
RunResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  bool chooses = false;
  for (const std::string& argument : args) {
    if (argument == "--") break;
    if (argument == "--lang" || argument.starts_with("--lang=")) chooses = true;
  }
  if (!UnderChineseLocale() || chooses) return RunCliAsGiven(args, input);
  std::vector<std::string> english{"--lang", "en"};
  english.insert(english.end(), args.begin(), args.end());
  return RunCliAsGiven(english, input);
}

RunResult RunCliAsGiven(const std::vector<std::string>& args, const std::string& input) {
  const std::string& dir = Directory();
  const std::string inPath = dir + "in", outPath = dir + "out", errPath = dir + "err";
  WriteFile(inPath, input);
  RunResult result;
  result.status = Spawn(args, inPath, outPath, errPath);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return result;
}

const std::string kNotANumber = "' is not a valid floating point value.\n";

std::string RefusedSeparator(const std::string& separator) {
  return "capsum-cli: --separator cannot be '" + separator +
         "': a digit, a blank, a sign, e or E, a control character or a non-ASCII byte is never a decimal "
         "separator\nTry 'capsum-cli --help'.\n";
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      // The accountant's form, the default: no 整 after 分, 零元整 for zero.
      {"arguments", {"1001.05", "0.05", "100010.5", "0"}, "", 0,
       "壹仟零壹元零伍分\n伍分\n壹拾万零壹拾元伍角整\n零元整\n", ""},
      {"negative arguments need no --", {"-5", "-.5", "-0.004"}, "", 0, "负伍元整\n负伍角整\n零元整\n", ""},
      {"--style window: the window's own form", {"--style", "window", "1001.05", "0", "-0.004", "2.675"}, "", 0,
       "壹仟零壹元零伍分整\n整\n负整\n贰元陆角柒分整\n", ""},
      {"-- ends the options", {"--", "--tsv", "-e"}, "", 1, "\n\n",
       "capsum-cli: argument 1: '--tsv" + kNotANumber + "capsum-cli: argument 2: '-e" + kNotANumber},
      {"options after amounts", {"7", "--tsv"}, "", 0, "7\t柒元整\n", ""},
      {"failing arguments are numbered among the amounts", {"--tsv", "1", "1.2.3", "1e13", "1e500"}, "", 1,
       "1\t壹元整\n1.2.3\t\n1e13\t\n1e500\t\n",
       "capsum-cli: argument 2: '1.2.3" + kNotANumber +
           "capsum-cli: argument 3: Amount too large: the largest is 9999999999999.99.\n"
           "capsum-cli: argument 4: Floating point overflow.\n"},
      {"an empty argument is an empty row", {"", "10"}, "", 0, "\n壹拾元整\n", ""},
      {"standard input, LF and CR LF, empty lines", {}, "1\r\n\r\n10.5\n\n60.07\r\n", 0,
       "壹元整\n\n壹拾元伍角整\n\n陆拾元零柒分\n", ""},
      {"a last line without a line end", {}, "1\n-1234.56", 0, "壹元整\n负壹仟贰佰叁拾肆元伍角陆分\n", ""},
      {"empty input", {}, "", 0, "", ""},
      {"failing lines keep the rows aligned", {}, "1.2.3\n7\r\n  \n9999999999999.99\n1e4999\n", 1,
       "\n柒元整\n\n玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分\n\n",
       "capsum-cli: line 1: '1.2.3" + kNotANumber + "capsum-cli: line 3: '  " + kNotANumber +
           "capsum-cli: line 5: '1e4999" + kNotANumber},
      {"the input is echoed byte for byte, control bytes as \\xHH", {},
       "\xB0\xA1 5\t\r\n\xFF\r\r\n\x1B[31m\x7F\\x41\n", 1, "\n\n\n",
       "capsum-cli: line 1: '\\xB0\\xA1 5\\x09" + kNotANumber + "capsum-cli: line 2: '\\xFF\\x0D" + kNotANumber +
           "capsum-cli: line 3: '\\x1B[31m\\x7F\\x41" + kNotANumber},
      {"a CR cannot forge a message line", {"1\rcapsum-cli: line 9: fine"}, "", 1, "\n",
       "capsum-cli: argument 1: '1\\x0Dcapsum-cli: line 9: fine" + kNotANumber},
      {"--tsv escapes newlines and tabs in the input column", {"--tsv", "1\n2", "3\t4", "5"}, "", 1,
       "1\\x0A2\t\n3\\x094\t\n5\t伍元整\n",
       "capsum-cli: argument 1: '1\\x0A2" + kNotANumber + "capsum-cli: argument 2: '3\\x094" + kNotANumber},
      {"--tsv", {"--tsv"}, "1\r\nx\n\n123456789.12\n", 1,
       "1\t壹元整\nx\t\n\n123456789.12\t壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分\n",
       "capsum-cli: line 2: 'x" + kNotANumber},
      {"--cp936 writes the conversion's bytes", {"--cp936", "1", "-0.5"}, "", 0,
       "\xD2\xBC\xD4\xAA\xD5\xFB\n\xB8\xBA\xCE\xE9\xBD\xC7\xD5\xFB\n", ""},
      {"--separator ,", {"--separator", ","}, "1,5\n1.5\n1,2,3\n", 1, "壹元伍角整\n\n\n",
       "capsum-cli: line 2: '1.5' is not a valid floating point value: its digit grouping is malformed: groups of "
       "three digits stand before the separator, as in 1.234.567,89.\ncapsum-cli: line 3: '1,2,3" + kNotANumber},
      {"--separator=,", {"--separator=,", "--tsv", "-2,05"}, "", 0, "-2,05\t负贰元零伍分\n", ""},
      {"with --separator , an argument -,5 is an amount", {"--separator", ",", "-,5", "-5,"}, "", 0,
       "负伍角整\n负伍元整\n", ""},
      {"the separator may come after the amount", {"-,5", "--separator=,"}, "", 0, "负伍角整\n", ""},
      {"-.5 is an option when the separator is ','", {"--separator", ",", "-.5"}, "", 2, "",
       "capsum-cli: unknown option '-.5'\nTry 'capsum-cli --help'.\n"},
      {"unknown option", {"--bogus", "1"}, "", 2, "",
       "capsum-cli: unknown option '--bogus'\nTry 'capsum-cli --help'.\n"},
      {"-x is not an amount", {"-x"}, "", 2, "", "capsum-cli: unknown option '-x'\nTry 'capsum-cli --help'.\n"},
      {"--separator without a value", {"1", "--separator"}, "", 2, "",
       "capsum-cli: --separator needs a value: the one character between whole and fraction digits\n"
       "Try 'capsum-cli --help'.\n"},
      {"--separator of two bytes", {"--separator", ",,"}, "", 2, "",
       "capsum-cli: --separator needs exactly one character (one byte), got ',,'\nTry 'capsum-cli --help'.\n"},
      {"--separator= empty", {"--separator="}, "", 2, "",
       "capsum-cli: --separator needs exactly one character (one byte), got ''\nTry 'capsum-cli --help'.\n"},
      {"--separator refuses a digit", {"--separator", "5", "1"}, "", 2, "", RefusedSeparator("5")},
      {"--separator refuses a blank", {"--separator= ", "1"}, "", 2, "", RefusedSeparator(" ")},
      {"--separator refuses a plus", {"--separator", "+"}, "", 2, "", RefusedSeparator("+")},
      {"--separator refuses a minus", {"--separator=-"}, "", 2, "", RefusedSeparator("-")},
      {"an unknown option is echoed escaped", {"--\x1B[2J\r"}, "", 2, "",
       "capsum-cli: unknown option '--\\x1B[2J\\x0D'\nTry 'capsum-cli --help'.\n"},
      {"a --separator value is echoed escaped", {"--separator", "\x1B[2J\r"}, "", 2, "",
       "capsum-cli: --separator needs exactly one character (one byte), got '\\x1B[2J\\x0D'\n"
       "Try 'capsum-cli --help'.\n"},
      {"a --separator= value is echoed escaped", {"--separator=\r\x7F"}, "", 2, "",
       "capsum-cli: --separator needs exactly one character (one byte), got '\\x0D\\x7F'\n"
       "Try 'capsum-cli --help'.\n"},
      {"--input needs a file name", {"--input"}, "", 2, "",
       "capsum-cli: --input needs a file name\nTry 'capsum-cli --help'.\n"},
      {"--output= needs a file name", {"--output=", "1"}, "", 2, "",
       "capsum-cli: --output needs a file name\nTry 'capsum-cli --help'.\n"},
      {"--input only once", {"--input", "a", "--input=b"}, "", 2, "",
       "capsum-cli: --input can be given only once\nTry 'capsum-cli --help'.\n"},
      {"--input and LINE arguments exclude each other", {"--input", "a", "1"}, "", 2, "",
       "capsum-cli: --input and LINE arguments cannot be used together: the lines come from one or the other\n"
       "Try 'capsum-cli --help'.\n"},

      // A UTF-8 byte order mark at the very start of the input is no part of
      // line 1, in every mode; with --cp936 it says the input is UTF-8.
      {"a byte order mark at the start is skipped", {}, "\xEF\xBB\xBF" "1001.05\n2\n", 0,
       "壹仟零壹元零伍分\n贰元整\n", ""},
      {"a byte order mark before an empty first line", {}, "\xEF\xBB\xBF\r\n7\n", 0, "\n柒元整\n", ""},
      {"--tsv: the byte order mark is not echoed", {"--tsv"}, "\xEF\xBB\xBF" "1\n", 0, "1\t壹元整\n", ""},
      {"--read: a byte order mark at the start is skipped", {"--read"}, "\xEF\xBB\xBF壹元整\n", 0, "1.00\n", ""},
      {"--check: a byte order mark at the start is skipped", {"--check"}, "\xEF\xBB\xBF" "1\t壹元整\n", 0,
       "1\t壹元整\tok\n", ""},
      {"--cp936: a byte order mark says the input is UTF-8", {"--cp936"}, "\xEF\xBB\xBF" "1\n", 0,
       "\xD2\xBC\xD4\xAA\xD5\xFB\n",
       "capsum-cli: warning: the input starts with a UTF-8 byte order mark, so it is UTF-8 text; its figures read "
       "the same either way, and --cp936 writes the capitals in code page 936.\n"},
      {"--read --cp936: a byte order mark says the input is UTF-8, and the run goes on", {"--read", "--cp936"},
       "\xEF\xBB\xBF\xD2\xBC\xD4\xAA\xD5\xFB\n\xB8\xBA\xCE\xE9\xBD\xC7\xD5\xFB\n", 0, "1.00\n-0.50\n",
       "capsum-cli: warning: the input starts with a UTF-8 byte order mark, so it is UTF-8 text, but --cp936 reads "
       "its capitals as code page 936: leave out --cp936 to read them as UTF-8.\n"},
      {"--check --cp936: the same warning", {"--check", "--cp936"}, "\xEF\xBB\xBF" "1\t\xD2\xBC\xD4\xAA\xD5\xFB\n", 0,
       "1\t\xD2\xBC\xD4\xAA\xD5\xFB\tok\n",
       "capsum-cli: warning: the input starts with a UTF-8 byte order mark, so it is UTF-8 text, but --cp936 reads "
       "its capitals as code page 936: leave out --cp936 to read them as UTF-8.\n"},
      {"--read and --check exclude each other", {"--read", "--check"}, "", 2, "",
       "capsum-cli: --read and --check cannot be used together ('--check')\nTry 'capsum-cli --help'.\n"},

      // --read: capitals in, figures out.
      {"--read arguments", {"--read", "壹仟零壹元零伍分整", "负伍角整", "整", "负整", "人民币：壹拾万柒仟圆正"}, "", 0,
       "1001.05\n-0.50\n0.00\n0.00\n107000.00\n", ""},
      {"--read standard input, CR LF, empty lines, --tsv", {"--read", "--tsv"},
       "壹元整\r\n\r\n玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整\n伍分", 0,
       "壹元整\t1.00\n\n玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整\t9999999999999.99\n伍分\t0.05\n", ""},
      {"--read refuses what is not capitals, row by row", {"--read"}, "壹仟壹元整\n1001.05\n壹元整\n", 1,
       "\n\n1.00\n",
       "capsum-cli: line 1: '壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3.\n"
       "capsum-cli: line 2: '1001.05' is not well-formed capitals: a character that capitals do not hold: '1' at "
       "character 1.\n"},
      {"--read: text that is not UTF-8", {"--read"}, "\xD5\xFB\n\xE5\xA3\n", 1, "\n\n",
       "capsum-cli: line 1: '\\xD5\\xFB' is not well-formed capitals: text that is not UTF-8: '\\xD5' at character 1.\n"
       // The code page 936 line (整) gets the hint, once a run.
       "capsum-cli: line 1: hint: this line reads as code page 936 (GBK) text, not UTF-8 (Notepad's \"ANSI\" on a Chinese Windows is code page 936): try --cp936.\n"
       "capsum-cli: line 2: '\\xE5\\xA3' is not well-formed capitals: text that is not UTF-8: '\\xE5\\xA3' at character "
       "1.\n"},
      {"--read --cp936 reads code page 936", {"--read", "--cp936"}, "\xD2\xBC\xD4\xAA\xD5\xFB\r\n壹元整\n", 1,
       "1.00\n\n",
       "capsum-cli: line 2: '\xE5\xA3\xB9\xE5\x85\x83\xE6\x95\\xB4' is not well-formed capitals: "
       "a character that capitals do not hold: '\xE5\xA3' at character 1.\n"
       "capsum-cli: line 2: hint: this line reads as UTF-8 text, not code page 936: leave out --cp936.\n"},
      {"--read: control characters are escaped in the message", {"--read"}, "壹元\x1B整\n", 1, "\n",
       "capsum-cli: line 1: '壹元\\x1B整' is not well-formed capitals: a character that capitals do not hold: "
       "'\\x1B' at character 3.\n"},

      // --check: figure, tab, capitals in; the line, a tab and a verdict out.
      {"--check, one of each verdict", {"--check"},
       "1001.05\t壹仟零壹元零伍分\r\n"     // ok
       "1001.05\t人民币壹仟零壹元伍分整\n"   // same-amount
       "1001.05\t壹仟零壹元整\n"            // mismatch
       "1001.05\t壹仟壹元整\n"              // error: malformed capitals
       "\n"                                 // empty row
       "\t\n"                               // blank spreadsheet row
       "1,5\t壹元伍角整\n"                  // error: the figure
       "1e13\t壹拾万亿元整\n"                 // error: too large, both sides
       "-0.004\t整\n"                      // same-amount: 零元整 is written, 0.00 either way
       "-2.5\t负贰元伍角整\n"               // ok
       "7\n"                                // error: no capitals
       "3\t叁元整\tnote\n",                // error: a second tab
       1,
       "1001.05\t壹仟零壹元零伍分\tok\n"
       "1001.05\t人民币壹仟零壹元伍分整\tsame-amount\n"
       "1001.05\t壹仟零壹元整\tmismatch\n"
       "1001.05\t壹仟壹元整\terror\n"
       "\n"
       "\t\t\n"
       "1,5\t壹元伍角整\terror\n"
       "1e13\t壹拾万亿元整\terror\n"
       "-0.004\t整\tsame-amount\n"
       "-2.5\t负贰元伍角整\tok\n"
       "7\t\terror\n"
       "3\t叁元整\\x09note\terror\n",
       "capsum-cli: line 3: mismatch: the figure says 1001.05, the capitals say 1001.00.\n"
       "capsum-cli: line 4: '壹仟壹元整' is not well-formed capitals: a 零 is needed before '壹' at character 3.\n"
       "capsum-cli: line 7: '1,5' is not a valid floating point value: its digit grouping is malformed: "
       "groups of three digits stand before the separator, as in 1,234,567.89.\n"
           "capsum-cli: line 8: figure: Amount too large: the largest is 9999999999999.99.\n"
           "capsum-cli: line 8: capitals: Amount too large: the largest is 9999999999999.99.\n"
           "capsum-cli: line 11: no capitals: the line has no tab between figure and capitals.\n"
           "capsum-cli: line 12: '叁元整\\x09note' is not well-formed capitals: a character that capitals do not "
           "hold: '\\x09' at character 4.\n"},
      {"--check: --separator applies to the figure", {"--check", "--separator", ","},
       "1,5\t壹元伍角整\n-0,5\t负伍角整\n", 0, "1,5\t壹元伍角整\tok\n-0,5\t负伍角整\tok\n", ""},
      {"--check: the figure is rounded as in converting", {"--check"},
       "0.125\t壹角叁分\n2.675\t贰元陆角捌分\n0.995\t壹元整\n", 0,
       "0.125\t壹角叁分\tok\n2.675\t贰元陆角捌分\tok\n0.995\t壹元整\tok\n", ""},
      {"--check --style window: the window's form and rounding", {"--check", "--style=window"},
       "0.125\t壹角叁分整\n2.675\t贰元陆角柒分整\n2.675\t贰元陆角捌分\n", 1,
       "0.125\t壹角叁分整\tok\n2.675\t贰元陆角柒分整\tok\n2.675\t贰元陆角捌分\tmismatch\n",
       "capsum-cli: line 3: mismatch: the figure says 2.67, the capitals say 2.68.\n"},
      {"--check --cp936", {"--check", "--cp936"}, "1\t\xD2\xBC\xD4\xAA\xD5\xFB\n1\t壹元整\n", 1,
       "1\t\xD2\xBC\xD4\xAA\xD5\xFB\tok\n1\t壹元整\terror\n",
       "capsum-cli: line 2: '\xE5\xA3\xB9\xE5\x85\x83\xE6\x95\\xB4' is not well-formed capitals: "
       "a character that capitals do not hold: '\xE5\xA3' at character 1.\n"
       "capsum-cli: line 2: hint: this line reads as UTF-8 text, not code page 936: leave out --cp936.\n"},
      {"--check arguments", {"--check", "10\t壹拾元整", "10\t拾元整", "10\t壹佰元整"}, "", 1,
       "10\t壹拾元整\tok\n10\t拾元整\tsame-amount\n10\t壹佰元整\tmismatch\n",
       "capsum-cli: argument 3: mismatch: the figure says 10.00, the capitals say 100.00.\n"},
  };
  return cases;
}

class CliCase : public testing::TestWithParam<Case> {};

TEST_P(CliCase, WritesAndReturnsWhatItMust) {
  const Case& c = GetParam();
  const RunResult result = RunCli(c.args, c.input);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name = std::to_string(info.index) + "_";
  for (const char* p = info.param.name; *p != '\0'; ++p) {
    const char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name.push_back(c);
    } else if (!name.empty() && name.back() != '_') {
      name.push_back('_');
    }
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, CliCase, testing::ValuesIn(Cases()), CaseName);

TEST(Cli, HelpDescribesTheOptionsAndExitsZero) {
  const RunResult result = RunCli({"--help", "--bogus"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  for (const char* word : {"Usage: capsum-cli", "--tsv", "--cp936", "--separator", "--", "Exit status", "--read",
                           "--check", "same-amount", "mismatch", "\\xHH", "\\x0D", "stops at once"}) {
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
  }
}

// A run of millions of digits: the conversion's own error (the value is far
// beyond the working range), the input echoed whole, and the lines after it
// still converted.
TEST(Cli, AMultiMegabyteLineOfDigits) {
  const std::string digits(3'000'000, '7');
  const RunResult result = RunCli({}, "1\n" + digits + "\r\n2\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "壹元整\n\n贰元整\n");
  EXPECT_TRUE(result.err == "capsum-cli: line 2: '" + digits + kNotANumber)
      << "stderr has " << result.err.size() << " bytes, starting " << result.err.substr(0, 80);
}

// Many lines of different lengths, so that line ends, and the CR of a CR LF,
// fall on every position of the reader's buffer over many reads: every line
// must still give its own result in its own row, and every failing line its
// own error, numbered and in order.
TEST(Cli, ManyLinesAcrossReads) {
  const std::pair<std::string, std::string> amounts[] = {
      {"7", "柒元整"}, {"-7", "负柒元整"}, {"0.5", "伍角整"}, {"1000.01", "壹仟元零壹分"}};
  std::string input, expected, expectedErrors;
  int number = 0;
  for (int i = 0; input.size() < 2'500'000; ++i) {
    ++number;
    if (i % 997 == 500) {
      std::string bad = "x";  // (appended, not "x" + ...: g++ 12 warns falsely)
      bad += std::to_string(i);
      input += bad + "\r\n";
      expected += "\n";
      expectedErrors += "capsum-cli: line " + std::to_string(number) + ": '" + bad + kNotANumber;
      continue;
    }
    const auto& [text, capitals] = amounts[i % 4];
    input += std::string(static_cast<std::size_t>(i % 29), ' ') + text + (i % 3 == 0 ? "\n" : "\r\n");
    expected += capitals + "\n";
  }
  const RunResult result = RunCli({}, input);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.err == expectedErrors) << "errors differ; " << result.err.size() << " bytes, expected "
                                            << expectedErrors.size();
  EXPECT_TRUE(result.out == expected) << "output differs; " << result.out.size() << " bytes, expected "
                                      << expected.size();
}

// Echoed text is looked through eight bytes at a time for the bytes it must
// escape: each such byte (and its neighbours, which are not) at every place
// of a long line, the word boundaries included, and several in one word.
TEST(Cli, EscapesEveryControlByteAtEveryPlace) {
  // The message escapes besides each byte that is no UTF-8 (here every byte
  // above 0x7F stands alone); the --tsv column only the control bytes.
  const auto escapedAs = [](const std::string& text, bool message) {
    std::string out;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7F || (message && byte >= 0x80)) {
        const char hex[] = "0123456789ABCDEF";
        out += "\\x";
        out += hex[byte >> 4];
        out += hex[byte & 15];
      } else {
        out += c;
      }
    }
    return out;
  };
  const auto escaped = [&](const std::string& text) { return escapedAs(text, false); };
  std::string input, expected, expectedErrors;
  int number = 0;
  const auto add = [&](const std::string& text) {
    input += text + "\n";
    expected += escaped(text) + "\t\n";
    expectedErrors += "capsum-cli: line " + std::to_string(++number) + ": '" + escapedAs(text, true) + kNotANumber;
  };
  for (const int byte : {0x00, 0x01, 0x09, 0x1B, 0x1F, 0x20, 0x21, 0x7E, 0x7F, 0x80, 0x9F, 0xA0, 0xFF}) {
    for (std::size_t place = 0; place < 20; ++place) {
      std::string text(20, 'a');
      text[place] = static_cast<char>(byte);
      add(text);
    }
  }
  for (std::size_t place = 0; place < 19; ++place) {
    std::string text(20, 'a');
    text[place] = '\x01';
    text[19] = '\x7F';
    add(text);
  }
  add(std::string("ab\x01\x7F\x1F\x00" "cdefghij\x7Fklmnopq\x02", 21));
  const RunResult result = RunCli({"--tsv"}, input);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, expectedErrors);
}

}  // namespace

namespace {

// ---- Streams that fail or make the reader wait ------------------------------

// A file of many short amounts: far more output than any buffer or pipe
// holds, so that a run that does not stop reads it all.
std::string ManyAmounts() {
  std::string input;
  while (input.size() < 8'000'000) input += "1001.05\n";
  return input;
}

#ifndef _WIN32
// SIGPIPE ignored while a test runs (as a shell script may have it), so that
// a write into a closed pipe fails with EPIPE instead of ending the process.
struct IgnoreSigpipe {
  IgnoreSigpipe() { previous = signal(SIGPIPE, SIG_IGN); }
  ~IgnoreSigpipe() { signal(SIGPIPE, previous); }
  void (*previous)(int);
};
#endif

// `yes 1 | capsum-cli | head -1`: once standard output cannot be written,
// capsum-cli must stop at once, say so, and exit 3, not read on to the end
// of its input. How far it read the input file tells.
TEST(CliStreams, StopsAtTheFirstFailedWriteToStandardOutput) {
#ifndef _WIN32
  const IgnoreSigpipe ignore;
#endif
  const std::string inPath = Directory() + "many", errPath = Directory() + "err";
  const std::string input = ManyAmounts();
  WriteFile(inPath, input);
  const Stream in = OpenStream(inPath, false), out = BrokenPipe(), err = OpenStream(errPath, true);
  ASSERT_NE(in, kNoStream);
  ASSERT_NE(out, kNoStream);
  const int status = Wait(Start({}, in, out, err));
  const long long consumed = Consumed(in);
  for (const Stream s : {in, out, err}) CloseStream(s);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(ReadFile(errPath), "capsum-cli: cannot write standard output\n");
  EXPECT_LT(consumed, static_cast<long long>(input.size() / 4)) << "read on after the output failed";
  std::remove(inPath.c_str());
  std::remove(errPath.c_str());
}

#ifndef _WIN32
// `capsum-cli < many | head -1` in a Unix shell, SIGPIPE at its default: the
// closed pipe ends capsum-cli through the signal, silently, as it ends other
// Unix tools (the shell sees 141), at the first write that fails.
TEST(CliStreams, AClosedPipeUnderTheDefaultSigpipeEndsItSilently) {
  const std::string inPath = Directory() + "many", errPath = Directory() + "err";
  const std::string input = ManyAmounts();
  WriteFile(inPath, input);
  const int in = OpenStream(inPath, false), out = BrokenPipe(), err = OpenStream(errPath, true);
  ASSERT_GE(in, 0);
  ASSERT_GE(out, 0);
  const pid_t pid = Start({}, in, out, err, /*defaultSigpipe=*/true);
  ASSERT_GT(pid, 0);
  const int wstatus = WaitStatus(pid);
  const long long consumed = Consumed(in);
  for (const int s : {in, out, err}) CloseStream(s);
  EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == SIGPIPE)
      << "exited " << (WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1);
  EXPECT_EQ(ReadFile(errPath), "");
  EXPECT_LT(consumed, static_cast<long long>(input.size() / 4)) << "read on after the output failed";
  std::remove(inPath.c_str());
  std::remove(errPath.c_str());
}
#endif

// A standard error that cannot be written loses the messages: exit 3.
TEST(CliStreams, AnUnwritableStandardErrorExitsThree) {
#ifndef _WIN32
  const IgnoreSigpipe ignore;
#endif
  const std::string inPath = Directory() + "in", outPath = Directory() + "out";
  WriteFile(inPath, "1\nx\n2\n");
  const Stream in = OpenStream(inPath, false), out = OpenStream(outPath, true), err = BrokenPipe();
  const int status = Wait(Start({}, in, out, err));
  for (const Stream s : {in, out, err}) CloseStream(s);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(ReadFile(outPath), "壹元整\n\n贰元整\n");
  // All good lines: nothing is written to standard error, nothing is lost.
  WriteFile(inPath, "1\n");
  const Stream in2 = OpenStream(inPath, false), out2 = OpenStream(outPath, true), err2 = BrokenPipe();
  EXPECT_EQ(Wait(Start({}, in2, out2, err2)), 0);
  for (const Stream s : {in2, out2, err2}) CloseStream(s);
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
}

#ifndef _WIN32
TEST(CliStreams, AStandardErrorOnAFullDeviceExitsThree) {
  const std::string inPath = Directory() + "in", outPath = Directory() + "out";
  WriteFile(inPath, "x\n");
  const int in = OpenStream(inPath, false), out = OpenStream(outPath, true), err = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(err, 0);
  EXPECT_EQ(Wait(Start({}, in, out, err)), 3);
  for (const int s : {in, out, err}) CloseStream(s);
  EXPECT_EQ(ReadFile(outPath), "\n");
  std::remove(inPath.c_str());
  std::remove(outPath.c_str());
}

// Whether the process is asleep (waiting in poll) or gone: the moment a
// reader that waits can be told from one that gave up.
bool AsleepOrGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return true;
  const char state = text[close + 2];
  return state == 'S' || state == 'Z' || state == 'X';
}

void WaitUntilAsleepOrGone(pid_t pid) {
  while (!AsleepOrGone(pid)) usleep(1000);
}

std::string ReadAll(int fd) {
  std::string all;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return all;
    all.append(buffer, static_cast<std::size_t>(got));
  }
}

// A standard input in non-blocking mode (another program set it so) has no
// data yet: capsum-cli must wait for it, not take EAGAIN as the end.
// capsum-cli alone at a terminal says what it reads and how to end, then
// reads what is typed there; from a pipe or a file it says nothing of it.
TEST(CliStreams, AtATerminalItSaysHowToUseItAndStillReads) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const char* name = ptsname(master);
  ASSERT_NE(name, nullptr);
  const int terminal = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  // Typed before it starts: a line, then Ctrl+D (the terminal's end of
  // input) at the start of the next.
  const std::string typed = "1001.05\n\x04";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  const std::string outPath = Directory() + "terminal-out", errPath = Directory() + "terminal-err";
  const int out = OpenStream(outPath, true), err = OpenStream(errPath, true);
  ASSERT_GE(out, 0);
  ASSERT_GE(err, 0);
  const int status = Wait(Start({"--lang", "en"}, terminal, out, err));
  for (const int fd : {terminal, master, out, err}) close(fd);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(outPath), "壹仟零壹元零伍分\n");
  const std::string said = ReadFile(errPath);
  EXPECT_TRUE(said.starts_with("capsum-cli: reading amounts typed here, one a line")) << said;
  for (const char* words : {"Ctrl+D", "Ctrl+Z", "capsum-cli 1001.05", "--input FILE", "--help"}) {
    EXPECT_NE(said.find(words), std::string::npos) << words;
  }
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line";
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  const RunResult piped = RunCli({"--lang", "en"}, "1001.05\n");
  EXPECT_EQ(piped.err, "");
  EXPECT_EQ(piped.out, "壹仟零壹元零伍分\n");
}

TEST(CliStreams, ANonBlockingStandardInputIsWaitedFor) {
  const IgnoreSigpipe ignore;  // should it have gone, writing to it must not end the test
  int input[2], output[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  fcntl(input[0], F_SETFL, fcntl(input[0], F_GETFL) | O_NONBLOCK);
  const std::string errPath = Directory() + "err";
  const int err = OpenStream(errPath, true);
  const pid_t pid = Start({}, input[0], output[1], err);
  close(input[0]);
  close(output[1]);
  close(err);
  ASSERT_EQ(write(input[1], "1\n", 2), 2);
  // Its answer to the first line comes before it reads again...
  std::string first;
  while (first.size() < std::string("壹元整\n").size()) {
    char buffer[64];
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got <= 0) break;
    first.append(buffer, static_cast<std::size_t>(got));
  }
  // ...and then it finds the pipe empty: it must be waiting, not gone.
  WaitUntilAsleepOrGone(pid);
  (void)!write(input[1], "2\n", 2);
  close(input[1]);
  const std::string rest = ReadAll(output[0]);
  close(output[0]);
  EXPECT_EQ(Wait(pid), 0);
  EXPECT_EQ(first + rest, "壹元整\n贰元整\n");
  EXPECT_EQ(ReadFile(errPath), "");
  std::remove(errPath.c_str());
}

// The same for a non-blocking standard output that is full: wait, write on.
TEST(CliStreams, ANonBlockingStandardOutputIsWaitedFor) {
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  fcntl(output[1], F_SETFL, fcntl(output[1], F_GETFL) | O_NONBLOCK);
  const std::string inPath = Directory() + "in", errPath = Directory() + "err";
  std::string input;
  for (int i = 0; i < 100'000; ++i) input += "7\n";
  WriteFile(inPath, input);
  const int in = OpenStream(inPath, false), err = OpenStream(errPath, true);
  const pid_t pid = Start({}, in, output[1], err);
  close(in);
  close(err);
  close(output[1]);
  WaitUntilAsleepOrGone(pid);  // the pipe is full by now, or it gave up
  const std::string out = ReadAll(output[0]);
  close(output[0]);
  EXPECT_EQ(Wait(pid), 0);
  EXPECT_EQ(ReadFile(errPath), "");
  std::string expected;
  for (int i = 0; i < 100'000; ++i) expected += "柒元整\n";
  EXPECT_TRUE(out == expected) << out.size() << " bytes, expected " << expected.size();
  std::remove(inPath.c_str());
  std::remove(errPath.c_str());
}
#endif

// ---- Lines of a megabyte in --read and --check ---------------------------------

TEST(CliLongLines, ReadAMegabyteOfCapitals) {
  std::string capitals;
  while (capitals.size() < 1'000'000) capitals += "壹";
  const RunResult result = RunCli({"--read"}, "壹元整\n" + capitals + "\r\n伍角整\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "1.00\n\n0.50\n");
  const std::string head = "capsum-cli: line 2: '" + capitals + "' is not well-formed capitals: ";
  EXPECT_TRUE(result.err.starts_with(head)) << result.err.substr(0, 60);
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one message line";
}

TEST(CliLongLines, CheckAMegabyteFigureAndAMegabyteOfCapitals) {
  const std::string zeros(1'000'000, '0');
  std::string capitals;
  while (capitals.size() < 1'000'000) capitals += "壹";
  const RunResult result =
      RunCli({"--check"}, zeros + "1.5\t壹元伍角整\r\n1\t" + capitals + "\n" + zeros + "\t零元整\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(result.out == zeros + "1.5\t壹元伍角整\tok\n1\t" + capitals + "\terror\n" + zeros + "\t零元整\tok\n")
      << result.out.size();
  EXPECT_TRUE(result.err.starts_with("capsum-cli: line 2: '" + capitals + "' is not well-formed capitals: "));
}

// ---- The byte order mark, only at the very start ---------------------------

// Anywhere but at the very start of standard input a byte order mark is text
// like any other: in a later line, and in an argument, the line fails.
TEST(CliByteOrderMark, OnlyAtTheVeryStartOfTheInput) {
  RunResult result = RunCli({}, "1\n\xEF\xBB\xBF" "2\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "壹元整\n\n");
  EXPECT_TRUE(result.err.starts_with("capsum-cli: line 2: '")) << result.err;
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  result = RunCli({"\xEF\xBB\xBF" "2"}, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "\n");
  EXPECT_TRUE(result.err.starts_with("capsum-cli: argument 1: '")) << result.err;
}

// ---- --input FILE and --output FILE ------------------------------------------

#ifdef _WIN32
constexpr char kSlash = '\\';
#else
constexpr char kSlash = '/';
#endif

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(PathOf(path), ignored);
}

// Every kind of line at once: a byte order mark, CR LF, empty lines, control
// characters, bytes that are not UTF-8, code page 936, capitals, pairs for
// --check, a line of a megabyte, and a last line without a line end.
std::string EveryKindOfLine() {
  std::string text = "\xEF\xBB\xBF" "1001.05\r\n";
  text += "\n\r\n  -0.5  \n";
  text += "1\x1B[2J\x7F\r\x01\n";
  text += "\xFF\xFE\xB0\xA1\n";
  text += "\xD2\xBC\xD4\xAA\xD5\xFB\r\n";
  text += "壹仟零壹元零伍分整\n";
  text += "1001.05\t壹仟零壹元零伍分整\r\n";
  text += "2.675\t贰元陆角柒分整\n";
  text += "1\t\xD2\xBC\xD4\xAA\xD5\xFB\n";
  text += std::string(1'000'000, '9') + "\n";
  text += "7\t" + std::string(1'000'000, '\x02') + "\n";
  text += "1e3";
  return text;
}

// An output file is the input's counterpart: what standard output gets (LF
// rows, no byte order mark), each row ended as its input row (CR LF or LF;
// a last row without an end as the row before it), and a byte order mark in
// front when the input had one and the output is UTF-8.
std::string Mirrored(const std::string& input, const std::string& lfOutput, bool utf8Output) {
  std::string mirrored;
  if (utf8Output && input.starts_with("\xEF\xBB\xBF")) mirrored = "\xEF\xBB\xBF";
  std::size_t in = 0, out = 0;
  bool crLf = false;
  while (out < lfOutput.size()) {
    const std::size_t outEnd = lfOutput.find('\n', out);
    const std::size_t inEnd = input.find('\n', in);
    if (inEnd != std::string::npos) {
      crLf = inEnd > in && input[inEnd - 1] == '\r';
      in = inEnd + 1;
    } else {
      in = input.size();
    }
    mirrored += lfOutput.substr(out, outEnd - out) + (crLf ? "\r\n" : "\n");
    out = outEnd + 1;
  }
  return mirrored;
}

// What the shell's redirection gives (capsum-cli < in > out), and what the
// file options give: the same bytes (but the rows' ends and the byte order
// mark, which the file keeps as the input had them), the same messages, the
// same status, in every mode; the file names hold characters that no ANSI
// code page has all of.
TEST(CliFiles, InputAndOutputFilesAreTheRedirectionByteForByte) {
  const std::string text = EveryKindOfLine();
  const std::string inName = Directory() + "金额 ü€.txt", outName = Directory() + "大写 結果 ü€.txt";
  const std::string emptyPath = Directory() + "empty", stdoutPath = Directory() + "stdout",
                    errPath = Directory() + "stderr";
  WriteFile(inName, text);
  WriteFile(emptyPath, "");
  const std::vector<std::vector<std::string>> modes = {
      {}, {"--tsv"}, {"--cp936"}, {"--read"}, {"--read", "--cp936", "--tsv"}, {"--check"}, {"--check", "--cp936"}};
  for (const std::vector<std::string>& mode : modes) {
    std::string label;
    for (const std::string& option : mode) label += option + " ";
    const RunResult redirected = RunCli(mode, text);
    EXPECT_GT(redirected.out.size() + redirected.err.size(), 2'000'000u) << label;  // the long lines echoed
    for (const bool joined : {false, true}) {
      std::vector<std::string> args = mode;
      if (joined) {
        args.insert(args.begin(), {"--input=" + inName, "--output=" + outName});
      } else {
        args.insert(args.end(), {"--output", outName, "--input", inName});
      }
      WriteFile(outName, "what was in the output file before\n");
      const int status = Spawn(args, emptyPath, stdoutPath, errPath);
      const std::string out = ReadFile(outName), err = ReadFile(errPath);
      EXPECT_EQ(status, redirected.status) << label;
      const bool utf8 = std::find(mode.begin(), mode.end(), "--cp936") == mode.end();
      const std::string expected = Mirrored(text, redirected.out, utf8);
      EXPECT_NE(expected, redirected.out) << label;
      EXPECT_TRUE(out == expected) << label << ": " << out.size() << " bytes, expected " << expected.size();
      EXPECT_TRUE(err == redirected.err) << label << ": " << err.size() << " bytes, by redirection "
                                         << redirected.err.size();
      EXPECT_EQ(ReadFile(stdoutPath), "") << label;
    }
  }
  // What both agree on, in the converting mode.
  EXPECT_EQ(RunCli({}, text).out, "壹仟零壹元零伍分\n\n\n负伍角整\n" + std::string(9, '\n') + "壹仟元整\n");
  for (const std::string& path : {inName, outName, emptyPath, stdoutPath, errPath}) RemoveFile(path);
}

// Files as Windows users keep them: each row of the output file ends as its
// input row ended, and a UTF-8 byte order mark at the input's start gives
// one at the output's start; byte for byte, from --input and from standard
// input alike. Standard output keeps LF and no mark.
TEST(CliFiles, RowsEndAsTheInputRowsEndedAndTheByteOrderMarkComesBack) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string file;    // the output file's bytes
    std::string standardOutput;  // what standard output gets for the same input
  };
  const Row table[] = {
      {"CR LF", {}, "1\r\n2\r\n", "壹元整\r\n贰元整\r\n", "壹元整\n贰元整\n"},
      {"LF", {}, "1\n2\n", "壹元整\n贰元整\n", "壹元整\n贰元整\n"},
      {"mixed, each row its own", {}, "1\r\n2\n3\r\n\n", "壹元整\r\n贰元整\n叁元整\r\n\n",
       "壹元整\n贰元整\n叁元整\n\n"},
      {"a last row without an end as the row before", {}, "1\r\n2", "壹元整\r\n贰元整\r\n", "壹元整\n贰元整\n"},
      {"a lone row without an end", {}, "1", "壹元整\n", "壹元整\n"},
      {"empty and failing rows keep their ends", {}, "\r\nx\r\n1\n", "\r\n\r\n壹元整\n", "\n\n壹元整\n"},
      {"a CR alone is no row end", {}, "1\r2\r\n", "\r\n", "\n"},
      {"byte order mark and CR LF", {}, bom + "1\r\n2\r\n", bom + "壹元整\r\n贰元整\r\n", "壹元整\n贰元整\n"},
      {"byte order mark, LF", {}, bom + "1001.05\n", bom + "壹仟零壹元零伍分\n", "壹仟零壹元零伍分\n"},
      {"byte order mark before an empty row", {}, bom + "\r\n7\r\n", bom + "\r\n柒元整\r\n", "\n柒元整\n"},
      {"byte order mark alone", {}, bom, bom + "\n", "\n"},
      {"a mark after the start is text", {}, "1\r\n" + bom + "2\r\n", "壹元整\r\n\r\n", "壹元整\n\n"},
      {"--cp936: no UTF-8 mark before code page 936", {"--cp936"}, bom + "1\r\n", "\xD2\xBC\xD4\xAA\xD5\xFB\r\n",
       "\xD2\xBC\xD4\xAA\xD5\xFB\n"},
      {"--tsv", {"--tsv"}, bom + "1\r\nx\n", bom + "1\t壹元整\r\nx\t\n", "1\t壹元整\nx\t\n"},
      {"--read", {"--read"}, bom + "壹元整\r\n伍角整\n", bom + "1.00\r\n0.50\n", "1.00\n0.50\n"},
      {"--check", {"--check"}, bom + "1\t壹元整\r\n2\t壹元整\r\n", bom + "1\t壹元整\tok\r\n2\t壹元整\tmismatch\r\n",
       "1\t壹元整\tok\n2\t壹元整\tmismatch\n"},
      {"--lenient", {"--lenient"}, bom + "\xEF\xBF\xA5" "1,001.05\r\n", bom + "壹仟零壹元零伍分\r\n", "壹仟零壹元零伍分\n"},
  };
  const std::string inPath = Directory() + "rows in", outPath = Directory() + "rows out",
                    stdoutPath = Directory() + "rows stdout", errPath = Directory() + "rows err",
                    emptyPath = Directory() + "rows empty";
  WriteFile(emptyPath, "");
  for (const Row& row : table) {
    WriteFile(inPath, row.input);
    // --input and --output; standard input and --output.
    for (const bool fromStdin : {false, true}) {
      std::vector<std::string> args = row.args;
      args.insert(args.end(), {"--output", outPath});
      if (!fromStdin) args.insert(args.end(), {"--input", inPath});
      WriteFile(outPath, "old\n");
      Spawn(args, fromStdin ? inPath : emptyPath, stdoutPath, errPath);
      EXPECT_EQ(ReadFile(outPath), row.file) << row.name << (fromStdin ? " (standard input)" : "");
      EXPECT_EQ(ReadFile(stdoutPath), "") << row.name;
    }
    EXPECT_EQ(RunCli(row.args, row.input).out, row.standardOutput) << row.name;
  }
  // Line arguments have no row ends to keep: LF.
  Spawn({"--output", outPath, "1", "2"}, inPath, stdoutPath, errPath);
  EXPECT_EQ(ReadFile(outPath), "壹元整\n贰元整\n");
  for (const std::string& path : {inPath, outPath, stdoutPath, errPath, emptyPath}) RemoveFile(path);
}

// Figures as columns hold them, with --lenient (or --figures lenient); the
// messages that say what to do without it, and why a malformed grouping is
// refused with it.
TEST(CliLenient, ReadsFiguresAsColumnsHoldThem) {
  struct Row {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string out;
    std::string err;
  };
  const std::string bad = "' is not a valid floating point value: its digit grouping is malformed: groups of three "
                          "digits stand before the separator, as in ";
  const Row table[] = {
      {{"--lenient"}, "1,000.00\n\xC2\xA5" "1001.05\n\xEF\xBF\xA5" "1,001.05\nRMB -1,234.5\n１００１．０５\n1001.05元\n", 0,
       "壹仟元整\n壹仟零壹元零伍分\n壹仟零壹元零伍分\n负壹仟贰佰叁拾肆元伍角整\n壹仟零壹元零伍分\n壹仟零壹元零伍分\n", ""},
      {{"--figures", "lenient", "--separator", ","}, "1.234,5\n1 234,5\n", 0, "壹仟贰佰叁拾肆元伍角整\n壹仟贰佰叁拾肆元伍角整\n",
       ""},
      {{"--lenient", "--cp936"}, "\xA3\xA4" "5\n5\xD4\xAA\n", 0, "\xCE\xE9\xD4\xAA\xD5\xFB\n\xCE\xE9\xD4\xAA\xD5\xFB\n", ""},
      {{"--lenient"}, "1,00.00\n1.000,00\n1\n", 1, "\n\n壹元整\n",
       "capsum-cli: line 1: '1,00.00" + bad + "1,234,567.89.\ncapsum-cli: line 2: '1.000,00" + bad + "1,234,567.89.\n"},
      {{}, "1,000.00\n¥5\n1001.05元\n１．５\n", 1, "\n\n\n\n",
       "capsum-cli: line 1: '1,000.00' is not a valid floating point value: digit grouping is not read: write 1000.00 or "
       "use --lenient.\n"
       "capsum-cli: line 2: '¥5' is not a valid floating point value: leave out the ¥ (write 5) or use --lenient.\n"
       "capsum-cli: line 3: '1001.05元' is not a valid floating point value: leave out the 元 (write 1001.05) or use "
       "--lenient.\n"
       "capsum-cli: line 4: '１．５' is not a valid floating point value: full-width characters are not read: write "
       "1.5 or use --lenient.\n"},
      {{"--lang", "zh"}, "￥5\n", 1, "\n", "capsum-cli: 第 1 行：'￥5' 不是有效的金额数字：请去掉 ￥（写作 5），或使用 --lenient。\n"},
      {{"--check", "--lenient"}, "1,000\t壹仟元整\n", 0, "1,000\t壹仟元整\tok\n", ""},
      {{"--check"}, "1,000\t壹仟元整\n", 1, "1,000\t壹仟元整\terror\n",
       "capsum-cli: line 1: '1,000' is not a valid floating point value: digit grouping is not read: write 1000 or use "
       "--lenient.\n"},
      {{"--figures", "loose"}, "1\n", 2, "", "capsum-cli: --figures must be strict or lenient, not 'loose'\nTry 'capsum-cli --help'.\n"},
  };
  for (const Row& row : table) {
    const RunResult result = RunCli(row.args, row.input);
    EXPECT_EQ(result.status, row.status) << row.input;
    EXPECT_EQ(result.out, row.out) << row.input;
    EXPECT_EQ(result.err, row.err) << row.input;
  }
}

// Results of arguments into a file.
TEST(CliFiles, ArgumentsIntoAnOutputFile) {
  const std::string outName = Directory() + "out 文件.txt", emptyPath = Directory() + "empty",
                    stdoutPath = Directory() + "stdout", errPath = Directory() + "stderr";
  WriteFile(emptyPath, "");
  EXPECT_EQ(Spawn({"1001.05", "--output", outName, "x"}, emptyPath, stdoutPath, errPath), 1);
  EXPECT_EQ(ReadFile(outName), "壹仟零壹元零伍分\n\n");
  EXPECT_EQ(ReadFile(stdoutPath), "");
  EXPECT_EQ(ReadFile(errPath), "capsum-cli: argument 2: 'x" + kNotANumber);
  for (const std::string& path : {outName, emptyPath, stdoutPath, errPath}) RemoveFile(path);
}

// The output is never written over the input: not by the same name, not
// through a second name of the same file, not when the input comes by "<".
TEST(CliFiles, NeverWritesOverItsInput) {
  const std::string name = Directory() + "同一 file.txt", link = Directory() + "second name.txt";
  const std::string emptyPath = Directory() + "empty", stdoutPath = Directory() + "stdout",
                    errPath = Directory() + "stderr";
  WriteFile(name, "1\n2\n");
  WriteFile(emptyPath, "");
  RemoveFile(link);
  std::error_code linked;
  std::filesystem::create_hard_link(PathOf(name), PathOf(link), linked);
  ASSERT_FALSE(linked) << linked.message();
  struct Attempt {
    std::vector<std::string> args;
    std::string standardInput;
  };
  const Attempt attempts[] = {
      {{"--input", name, "--output", name}, emptyPath},
      {{"--input", link, "--output", name}, emptyPath},
      {{"--output=" + link, "--input=" + name, "--tsv"}, emptyPath},
      {{"--output", name}, name},
  };
  for (const Attempt& attempt : attempts) {
    const std::string& output = attempt.args[0] == "--output" ? attempt.args[1]
                                : attempt.args[0].starts_with("--output=") ? attempt.args[0].substr(9)
                                                                           : attempt.args[3];
    EXPECT_EQ(Spawn(attempt.args, attempt.standardInput, stdoutPath, errPath), 2) << output;
    EXPECT_EQ(ReadFile(errPath), "capsum-cli: the output file '" + output +
                                     "' is the input file; it is left as it was (name another file for --output)\n");
    EXPECT_EQ(ReadFile(name), "1\n2\n");
    EXPECT_EQ(ReadFile(stdoutPath), "");
  }
  // With LINE arguments standard input is not read: it may be replaced. On
  // Windows the file open as standard input (without FILE_SHARE_DELETE, as
  // a redirection opens it) cannot be replaced: that is found before the
  // work, and said.
#ifdef _WIN32
  EXPECT_EQ(Spawn({"1", "--output", name}, name, stdoutPath, errPath), 3);
  EXPECT_EQ(ReadFile(name), "1\n2\n");
  EXPECT_EQ(ReadFile(errPath), "capsum-cli: cannot open '" + name +
                                   "' for writing: another program holds it open and does not let it be replaced\n");
#else
  EXPECT_EQ(Spawn({"1", "--output", name}, name, stdoutPath, errPath), 0);
  EXPECT_EQ(ReadFile(name), "壹元整\n");
  EXPECT_EQ(ReadFile(errPath), "");
#endif
  for (const std::string& path : {name, link, emptyPath, stdoutPath, errPath}) RemoveFile(path);
}

// A file that cannot be opened or written: named, with the system's reason,
// on one line; exit 3, as for a standard stream that fails; an input that
// cannot be read leaves the output file alone.
TEST(CliFiles, AFileThatCannotBeOpenedOrWrittenIsNamed) {
  const std::string missing = Directory() + "missing 金额.txt", never = Directory() + "never.txt";
  const std::string noFolder = Directory() + "no such folder" + kSlash + "out.txt";
  const std::string emptyPath = Directory() + "empty", stdoutPath = Directory() + "stdout",
                    errPath = Directory() + "stderr";
  WriteFile(emptyPath, "1\n");
  RemoveFile(missing);
  RemoveFile(never);
  struct Attempt {
    std::vector<std::string> args;
    std::string message;
  };
  const Attempt attempts[] = {
      {{"--input", missing, "--output", never}, "capsum-cli: cannot open '" + missing + "' for reading: "},
      {{"--output", noFolder, "1"}, "capsum-cli: cannot open '" + noFolder + "' for writing: "},
      {{"--output=" + noFolder}, "capsum-cli: cannot open '" + noFolder + "' for writing: "},
  };
  for (const Attempt& attempt : attempts) {
    EXPECT_EQ(Spawn(attempt.args, emptyPath, stdoutPath, errPath), 3);
    const std::string err = ReadFile(errPath);
    EXPECT_TRUE(err.starts_with(attempt.message) && err.size() > attempt.message.size() + 1) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(ReadFile(stdoutPath), "");
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf(never))) << "an output file made for an input that does not open";
#ifndef _WIN32
  // Written, but it does not reach the device: said, exit 3.
  EXPECT_EQ(Spawn({"--output", "/dev/full", "--input", emptyPath}, emptyPath, stdoutPath, errPath), 3);
  EXPECT_EQ(ReadFile(errPath), "capsum-cli: cannot write '/dev/full': " + std::string(std::strerror(ENOSPC)) + "\n");
#endif
  for (const std::string& path : {emptyPath, stdoutPath, errPath}) RemoveFile(path);
}

// The names in a folder, dot-files included: what a run left behind.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A folder of its own for a test that counts what is left in it.
std::string Subfolder(const std::string& name) {
  const std::string folder = Directory() + name;
  std::error_code ignored;
  std::filesystem::remove_all(PathOf(folder), ignored);
  std::filesystem::create_directory(PathOf(folder));
  return folder + kSlash;
}

#ifndef _WIN32
// Waits for the child, but not for ever: a run that reads its own output
// back never ends, and that must fail the test rather than hang it.
int WaitAtMost(pid_t pid, int seconds) {
  for (int tenths = 0; tenths < seconds * 10; ++tenths) {
    int wstatus = 0;
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
      ADD_FAILURE() << "capsum-cli ended by signal " << WTERMSIG(wstatus);
      return -1;
    }
    usleep(100'000);
  }
  kill(pid, SIGKILL);
  WaitStatus(pid);
  ADD_FAILURE() << "capsum-cli did not end within " << seconds << " s";
  return -1;
}

// The output is compared with the input as the system knows files, whatever
// their kind: a FIFO or a pipe that is both would be read back without end.
// A terminal or /dev/null may be both (what is written there is never read
// back); /dev/stdout is the standard output itself, as the shell set it up.
TEST(CliFiles, EveryKindOfFileIsComparedWithTheInput) {
  const IgnoreSigpipe ignore;
  const std::string folder = Subfolder("kinds");
  const std::string fifo = folder + "fifo", fifoLink = folder + "fifo link", socketPath = folder + "socket",
                    file = folder + "amounts.txt", errPath = folder + "err";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(symlink(fifo.c_str(), fifoLink.c_str()), 0);
  WriteFile(file, "1\n");
  const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The FIFO held open for reading and writing by the test, with a line in
  // it: capsum-cli opens it at once, and one that wrote into it would read
  // its own results back for ever.
  const int fifoHeld = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fifoHeld, 0);
  ASSERT_EQ(write(fifoHeld, "1\n", 2), 2);
  const std::string refused = "' is the input file; it is left as it was (name another file for --output)\n";
  struct Attempt {
    std::string label;
    std::vector<std::string> args;
    enum { kNull, kPipe, kFile } in;
    int status;
    std::string err;
  };
  const Attempt attempts[] = {
      {"a FIFO both", {"--input", fifo, "--output", fifo}, Attempt::kNull, 2,
       "capsum-cli: the output file '" + fifo + refused},
      {"a FIFO by a link", {"--output=" + fifoLink, "--input=" + fifo}, Attempt::kNull, 2,
       "capsum-cli: the output file '" + fifoLink + refused},
      {"the pipe of standard input", {"--output", "/dev/stdin"}, Attempt::kPipe, 2,
       "capsum-cli: the output file '/dev/stdin" + refused},
      {"/dev/stdout that is the input", {"--output", "/dev/stdout"}, Attempt::kFile, 2,
       "capsum-cli: the output file '/dev/stdout" + refused},
      {"/dev/null both", {"--input", "/dev/null", "--output", "/dev/null"}, Attempt::kNull, 0, ""},
      {"/dev/null as standard input too", {"--output", "/dev/null"}, Attempt::kNull, 0, ""},
      {"a socket", {"--output", socketPath, "--input", file}, Attempt::kNull, 3,
       "capsum-cli: cannot open '" + socketPath + "' for writing: it is a socket, which cannot be opened as a file\n"},
  };
  for (const Attempt& attempt : attempts) {
    int in = -1, out = -1, pipeWrite = -1;
    if (attempt.in == Attempt::kPipe) {
      int ends[2];
      ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
      ASSERT_EQ(write(ends[1], "1\n", 2), 2);
      in = ends[0];
      pipeWrite = ends[1];
    } else if (attempt.in == Attempt::kFile) {
      in = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      out = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    } else {
      in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
    if (out < 0) out = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int err = OpenStream(errPath, true);
    const pid_t pid = Start(attempt.args, in, out, err);
    CloseStream(pipeWrite);  // the pipe's only writer left is capsum-cli, if it opened one
    EXPECT_EQ(WaitAtMost(pid, 20), attempt.status) << attempt.label;
    for (const int fd : {in, out, err}) CloseStream(fd);
    EXPECT_EQ(ReadFile(errPath), attempt.err) << attempt.label;
  }
  EXPECT_EQ(ReadFile(file), "1\n");
  close(fifoHeld);
  close(listening);
  std::filesystem::remove_all(PathOf(folder));
}

// `capsum-cli --output /dev/stdout >> results.txt` appends, as '>>' asks: the
// name is the standard output itself, not a file to open again and empty.
TEST(CliFiles, DevStdoutIsTheStandardOutputAsTheShellSetItUp) {
  const std::string folder = Subfolder("stdout");
  const std::string results = folder + "results.txt", errPath = folder + "err";
  WriteFile(results, "before\n");
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = open(results.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC), err = OpenStream(errPath, true);
  EXPECT_EQ(Wait(Start({"1", "--output", "/dev/stdout", "2"}, in, out, err)), 0);
  for (const int fd : {in, out, err}) CloseStream(fd);
  EXPECT_EQ(ReadFile(results), "before\n壹元整\n贰元整\n");
  EXPECT_EQ(ReadFile(errPath), "");
  std::filesystem::remove_all(PathOf(folder));
}

#endif

#ifdef _WIN32
// Windows has no file size limit of its own: the Windows build runs these
// tests a second time under one (tests/cli/with-file-size-limit.sh), which
// is inherited by every process it starts, Wine's included.
int RunWithFileSizeLimit(const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err) {
  return Wait(Start(args, in, out, err));
}

unsigned long long FileSizeLimit() {
  const char* limit = std::getenv("CAPSUM_TEST_FILE_SIZE_LIMIT");
  return limit != nullptr ? std::strtoull(limit, nullptr, 10) : 0;
}

// What the system says of a write past the limit: Wine gives
// ERROR_GEN_FAILURE, in its own words (a real Windows says ERROR_DISK_FULL of
// a full disk, "No space left on device").
const std::string kFileTooLarge = "(Windows error 31)\n";
#else
constexpr unsigned long long kFileSizeLimit = 4'000'000;
unsigned long long FileSizeLimit() { return kFileSizeLimit; }

// Runs capsum-cli with files no larger than the limit (ulimit -f), as on a
// full disk every write past it fails (EFBIG); it needs no privileges.
int RunWithFileSizeLimit(const std::vector<std::string>& args, int in, int out, int err) {
  std::string program = ProgramPath();
  std::vector<std::string> copies(args);
  std::vector<char*> argv{program.data()};
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const rlimit fileSize{kFileSizeLimit, kFileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(125);
    execve(program.c_str(), argv.data(), environ);
    _exit(126);
  }
  return Wait(pid);
}

const std::string kFileTooLarge = std::string(std::strerror(EFBIG)) + "\n";
#endif

// A write that fails half way (a full disk; here the file size limit, which
// fails the same way) leaves the old output file whole, with no new file
// beside it; the message says why.
TEST(CliFileSizeLimit, AFailedWriteLeavesTheOldOutputFileAsItWas) {
  const unsigned long long limit = FileSizeLimit();
  if (limit == 0) GTEST_SKIP() << "run by windows.cli_file_size_limit, under a file size limit";
  const std::string folder = Subfolder("full");
  const std::string inPath = folder + "many", outPath = folder + "结果.txt", errPath = folder + "err";
  const std::string before = "the results of the last run\n";
  // Amounts whose capitals are five times as long: the input stays well
  // below the limit, the results go well past it.
  std::string input;
  while (input.size() < limit / 3) input += "9999999999999.99\n";
  WriteFile(inPath, input);
  WriteFile(outPath, before);
#ifndef _WIN32
  ASSERT_EQ(chmod(outPath.c_str(), 0640), 0);
#endif
  const Stream in = OpenStream(inPath, false), out = OpenStream(folder + "stdout", true),
               err = OpenStream(errPath, true);
  const int status = RunWithFileSizeLimit({"--input", inPath, "--output", outPath}, in, out, err);
  for (const Stream s : {in, out, err}) CloseStream(s);
  EXPECT_EQ(status, 3);
  // The system's reason, after the file's name; one line.
  const std::string said = ReadFile(errPath), head = "capsum-cli: cannot write '" + outPath + "': ";
  EXPECT_TRUE(said.starts_with(head) && said.ends_with(kFileTooLarge) &&
              said.size() >= head.size() + kFileTooLarge.size())
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  const std::string after = ReadFile(outPath);
  EXPECT_TRUE(after == before) << "the old file now holds " << after.size() << " bytes";
#ifndef _WIN32
  struct stat mode {};
  ASSERT_EQ(stat(outPath.c_str(), &mode), 0);
  EXPECT_EQ(mode.st_mode & 07777, 0640u);
#endif
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"err", "many", "stdout", "结果.txt"}));
  std::filesystem::remove_all(PathOf(folder));
}

// Results that are written whole replace the old file, and leave nothing
// else beside it.
TEST(CliFiles, ResultsReplaceTheOldOutputFileAndNothingIsLeftBeside) {
  const std::string folder = Subfolder("replace");
  const std::string inPath = folder + "in", outPath = folder + "out.txt", errPath = folder + "err";
  WriteFile(inPath, "1\nx\n2");
  WriteFile(outPath, "a longer file of old results than the new ones\n");
  EXPECT_EQ(Spawn({"--input", inPath, "--output", outPath}, inPath, folder + "stdout", errPath), 1);
  EXPECT_EQ(ReadFile(outPath), "壹元整\n\n贰元整\n");
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"err", "in", "out.txt", "stdout"}));
  std::filesystem::remove_all(PathOf(folder));
}

#ifndef _WIN32
// An input that cannot be read to its end (here a folder as standard input:
// every read fails) leaves the old output file as it was too: the results
// of half the input are not the results.
TEST(CliFiles, AnInputThatFailsLeavesTheOldOutputFileAsItWas) {
  const std::string folder = Subfolder("unread");
  const std::string outPath = folder + "out.txt", errPath = folder + "err";
  WriteFile(outPath, "the results of the last run\n");
  const int in = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int out = open("/dev/null", O_WRONLY | O_CLOEXEC), err = OpenStream(errPath, true);
  ASSERT_GE(in, 0);
  EXPECT_EQ(Wait(Start({"--output", outPath}, in, out, err)), 3);
  for (const int fd : {in, out, err}) CloseStream(fd);
  EXPECT_EQ(ReadFile(errPath), "capsum-cli: cannot read standard input\n");
  EXPECT_EQ(ReadFile(outPath), "the results of the last run\n");
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"err", "out.txt"}));
  std::filesystem::remove_all(PathOf(folder));
}

// Ended by a signal in the middle of a run (Ctrl-C, a kill): the old file is
// as it was, and the new one is gone. The input is a pipe that the test keeps
// open, so capsum-cli is surely waiting in the middle when the signal comes.
TEST(CliFiles, ASignalInTheMiddleLeavesTheOldOutputFileAsItWas) {
  const std::string folder = Subfolder("signal");
  const std::string outPath = folder + "out.txt", errPath = folder + "err";
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    WriteFile(outPath, "the results of the last run\n");
    int input[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    const int out = open("/dev/null", O_WRONLY | O_CLOEXEC), err = OpenStream(errPath, true);
    const pid_t pid = Start({"--output", outPath}, input[0], out, err);
    ASSERT_EQ(write(input[1], "1\n", 2), 2);
    // Asleep in its read, or gone: either way past opening the output.
    WaitUntilAsleepOrGone(pid);
    kill(pid, signalNumber);
    const int wstatus = WaitStatus(pid);
    EXPECT_TRUE(WIFSIGNALED(wstatus) && WTERMSIG(wstatus) == signalNumber) << signalNumber;
    for (const int fd : {input[0], input[1], out, err}) CloseStream(fd);
    EXPECT_EQ(ReadFile(outPath), "the results of the last run\n") << signalNumber;
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"err", "out.txt"})) << signalNumber;
  }
  std::filesystem::remove_all(PathOf(folder));
}

// The file that results replace keeps its mode; a new one gets the umask's,
// as with '>'; a symbolic link is written through, and stays a link.
TEST(CliFiles, TheOutputFileKeepsItsModeAndItsLinks) {
  const std::string folder = Subfolder("modes");
  const std::string outPath = folder + "out.txt", link = folder + "link.txt", errPath = folder + "err";
  struct Attempt {
    std::string label;
    int existingMode;  // -1: no file yet
    mode_t umask;
    bool throughLink;
    mode_t mode;
  };
  const Attempt attempts[] = {
      {"0640 kept", 0640, 022, false, 0640},
      {"0604 kept", 0604, 077, false, 0604},
      {"new under 022", -1, 022, false, 0644},
      {"new under 077", -1, 077, false, 0600},
      {"through a link", 0660, 022, true, 0660},
      {"a new file through a dangling link", -1, 027, true, 0640},
  };
  for (const Attempt& attempt : attempts) {
    RemoveFile(outPath);
    RemoveFile(link);
    if (attempt.existingMode >= 0) {
      WriteFile(outPath, "before\n");
      ASSERT_EQ(chmod(outPath.c_str(), static_cast<mode_t>(attempt.existingMode)), 0);
    }
    if (attempt.throughLink) {
      ASSERT_EQ(symlink("out.txt", link.c_str()), 0);
    }
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC), out = open("/dev/null", O_WRONLY | O_CLOEXEC),
              err = OpenStream(errPath, true);
    const mode_t previous = umask(attempt.umask);
    const pid_t pid = Start({"--output", attempt.throughLink ? link : outPath, "7"}, in, out, err);
    umask(previous);
    EXPECT_EQ(Wait(pid), 0) << attempt.label;
    for (const int fd : {in, out, err}) CloseStream(fd);
    EXPECT_EQ(ReadFile(outPath), "柒元整\n") << attempt.label;
    struct stat status {};
    ASSERT_EQ(stat(outPath.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, attempt.mode) << attempt.label;
    if (attempt.throughLink) {
      EXPECT_EQ(lstat(link.c_str(), &status), 0);
      EXPECT_TRUE(S_ISLNK(status.st_mode)) << attempt.label;
    }
    EXPECT_EQ(Listing(folder).size(), attempt.throughLink ? 3u : 2u) << attempt.label;
  }
  std::filesystem::remove_all(PathOf(folder));
}
#endif

// ---- What --help says it accepts, checked against what it does ----------------

// Blanks and line ends as single blanks: --help's words, wherever its lines break.
std::string Flowed(const std::string& text) {
  std::string flowed;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) {
      flowed.push_back(c);
    } else if (!flowed.empty() && flowed.back() != ' ') {
      flowed.push_back(' ');
    }
  }
  return flowed;
}

TEST(CliHelp, SaysWhatItAcceptsAndDoesIt) {
  const std::string help = Flowed(RunCli({"--help"}, "").out);
  struct Claim {
    std::string words;  // in --help
    std::vector<std::string> args;
    std::string out;
  };
  const Claim claims[] = {
      {"'.' alone (or '-.') is 0, written 零元整", {".", "-."}, "零元整\n零元整\n"},
      {"an exponent without digits (1e, 1e+) is left out: 1e is 壹元整", {"1e", "1e+", "2.5E-"},
       "壹元整\n壹元整\n贰元伍角整\n"},
      {"rounded to cents before they are compared: 0.125 is 0.13, 0.995 is 1.00 and 2.675 is 2.68",
       {"--check", "0.125\t壹角叁分", "0.995\t壹元整", "2.675\t贰元陆角捌分", "0.004\t零元整"},
       "0.125\t壹角叁分\tok\n0.995\t壹元整\tok\n2.675\t贰元陆角捌分\tok\n0.004\t零元整\tok\n"},
      {"(with --rounding program, 2.67: the window reads the figure as a binary double first",
       {"--check", "--rounding", "program", "2.675\t贰元陆角柒分", "0.285\t贰角捌分"},
       "2.675\t贰元陆角柒分\tok\n0.285\t贰角捌分\tok\n"},
  };
  for (const Claim& claim : claims) {
    EXPECT_NE(help.find(Flowed(claim.words)), std::string::npos) << "--help does not say: " << claim.words;
    const RunResult result = RunCli(claim.args, "");
    EXPECT_EQ(result.out, claim.out) << claim.words;
    EXPECT_EQ(result.status, 0) << claim.words;
  }
  for (const char* words : {"--input FILE", "--output FILE", "byte order mark", "SIGPIPE",
                            "cannot be the input file: that is refused", "141"}) {
    EXPECT_NE(help.find(words), std::string::npos) << "--help does not say: " << words;
  }
}

// ---- Arguments on Windows ---------------------------------------------------

// Arguments arrive as the user typed them, whatever the system's ANSI code
// page: in UTF-8 by default and in code page 936 with --cp936.
TEST(CliArguments, NonAsciiArgumentsArriveWhole) {
  RunResult result = RunCli({"--read", "壹元整", "负伍角整"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "1.00\n-0.50\n");
  EXPECT_EQ(result.err, "");
  result = RunCli({"--tsv", "壹元", "5"}, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "壹元\t\n5\t伍元整\n");
  EXPECT_EQ(result.err, "capsum-cli: argument 1: '壹元" + kNotANumber);
  result = RunCli({"--check", "1\t壹元整"}, "");
  EXPECT_EQ(result.out, "1\t壹元整\tok\n");
}

#ifdef _WIN32
TEST(CliArguments, Cp936ArgumentsAreCodePage936) {
  RunResult result = RunCli({"--read", "--cp936", "壹元整", "壹\U0001F600"}, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "1.00\n\n");
  EXPECT_EQ(result.err,
            "capsum-cli: argument 2: '\xD2\xBC?\x3F' holds characters that code page 936 does not have, shown as "
            "question marks.\n");
}
#endif

}  // namespace

// ---- Writing styles -------------------------------------------------------------

namespace {

const std::string kLargest = "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分";

std::string BadValue(const std::string& message) { return "capsum-cli: " + message + "\nTry 'capsum-cli --help'.\n"; }

// A style word as a command line with --cp936 holds it: code page 936 bytes
// on Linux; on Windows the wide command line, which the test fills from UTF-8.
#ifdef _WIN32
const std::string kYuanRoundArgument = "圆", kRenminbiArgument = "人民币";
#else
const std::string kYuanRoundArgument = "\xD4\xB2", kRenminbiArgument = "\xC8\xCB\xC3\xF1\xB1\xD2";
#endif

// What each style writes for the worked amounts, and the verdicts --check
// gives against each style: "ok" only for that style's very text.
const std::vector<Case>& StyleCases() {
  static const std::vector<Case> cases = {
      {"the default style is the accountant's", {"0", "0.05", "1.05", "1000.50", "1001.05", "-0.004", "2.675"}, "",
       0, "零元整\n伍分\n壹元零伍分\n壹仟元伍角整\n壹仟零壹元零伍分\n零元整\n贰元陆角捌分\n", ""},
      {"--style window", {"--style", "window", "0", "0.05", "1.05", "1000.50", "1001.05", "-0.004", "2.675"}, "", 0,
       "整\n伍分整\n壹元零伍分整\n壹仟元伍角整\n壹仟零壹元零伍分整\n负整\n贰元陆角柒分整\n", ""},
      {"--style accountant after --style window: the last one stands",
       {"--style=window", "--style=accountant", "1001.05"}, "", 0, "壹仟零壹元零伍分\n", ""},
      {"--style sets every choice, later options change one", {"--unit", "圆", "--style", "window", "--zero", "write",
       "1680.32"}, "", 0, "壹仟陆佰捌拾元零叁角贰分整\n", ""},
      {"--style window --closing rules: the window's rounding kept", {"--style", "window", "--closing", "rules",
       "2.675", "0"}, "", 0, "贰元陆角柒分\n零元整\n", ""},
      {"--style with a word it does not know", {"--style", "Window", "1"}, "", 2, "",
       BadValue("--style must be accountant or window, not 'Window'")},
      {"--unit 圆", {"--unit", "圆", "1001.05", "0", "0.5", "-100010000"}, "", 0,
       "壹仟零壹圆零伍分\n零圆整\n伍角整\n负壹亿零壹万圆整\n", ""},
      {"--unit=元 after --unit 圆: the last one stands", {"--unit", "圆", "--unit=元", "1"}, "", 0, "壹元整\n", ""},
      {"--closing rules: 整 after 元 and 角 only", {"--closing", "rules"},
       "0\n0.05\n0.5\n1.05\n1000.50\n1001.05\n-0.004\n-0.5\n100010000\n9999999999999.99\n", 0,
       "零元整\n伍分\n伍角整\n壹元零伍分\n壹仟元伍角整\n壹仟零壹元零伍分\n零元整\n负伍角整\n壹亿零壹万元整\n" + kLargest + "\n",
       ""},
      {"--opening 人民币, 负 after it", {"--opening=人民币", "-0.5", "0", "1001.05"}, "", 0,
       "人民币负伍角整\n人民币零元整\n人民币壹仟零壹元零伍分\n", ""},
      {"--opening none", {"--opening", "人民币", "--opening", "none", "-0.5"}, "", 0, "负伍角整\n", ""},
      {"--rounding digits: half up on the digits as written", {"--rounding", "digits", "--tsv"},
       "2.675\n1.005\n0.995\n0.125\n-0.005\n2.675e0\n1.00\n9999999999999.995\n", 1,
       "2.675\t贰元陆角捌分\n1.005\t壹元零壹分\n0.995\t壹元整\n0.125\t壹角叁分\n-0.005\t负壹分\n"
       "2.675e0\t贰元陆角捌分\n1.00\t壹元整\n9999999999999.995\t\n",
       "capsum-cli: line 8: Amount too large: the largest is 9999999999999.99.\n"},
      {"--rounding program: the window's", {"--rounding=program", "2.675", "1.005", "9999999999999.995"}, "", 0,
       "贰元陆角柒分\n壹元整\n" + kLargest + "\n", ""},
      {"all four at once", {"--unit", "圆", "--closing", "rules", "--opening", "人民币", "--rounding", "digits"},
       "1001.05\n1000.5\n0\n-0.004\n-1.005\n", 0,
       "人民币壹仟零壹圆零伍分\n人民币壹仟圆伍角整\n人民币零圆整\n人民币零圆整\n人民币负壹圆零壹分\n", ""},
      {"--cp936 writes the style's words in code page 936",
       {"--cp936", "--unit", kYuanRoundArgument, "--opening", kRenminbiArgument, "1"},
       "", 0, "\xC8\xCB\xC3\xF1\xB1\xD2\xD2\xBC\xD4\xB2\xD5\xFB\n", ""},
      {"--read reads every style whatever the options", {"--read", "--closing", "rules", "--unit", "圆"},
       "壹元整\n人民币壹仟零壹圆零伍分\n零元整\n", 0, "1.00\n1001.05\n0.00\n", ""},

      // --check: ok is the chosen style's own text; another style's is the same amount.
      {"--check --closing rules", {"--check", "--closing", "rules"},
       "1001.05\t壹仟零壹元零伍分\n1001.05\t壹仟零壹元零伍分整\n1000.5\t壹仟元伍角整\n1000.5\t壹仟元伍角\n"
       "0\t零元整\n0\t整\n-0.004\t零元整\n-0.004\t负整\n",
       0,
       "1001.05\t壹仟零壹元零伍分\tok\n1001.05\t壹仟零壹元零伍分整\tsame-amount\n1000.5\t壹仟元伍角整\tok\n"
       "1000.5\t壹仟元伍角\tsame-amount\n0\t零元整\tok\n0\t整\tsame-amount\n-0.004\t零元整\tok\n"
       "-0.004\t负整\tsame-amount\n",
       ""},
      {"--check --unit 圆", {"--check", "--unit", "圆"},
       "1001.05\t壹仟零壹圆零伍分\n1001.05\t壹仟零壹元零伍分\n1001.05\t壹仟零壹圆整\n", 1,
       "1001.05\t壹仟零壹圆零伍分\tok\n1001.05\t壹仟零壹元零伍分\tsame-amount\n1001.05\t壹仟零壹圆整\tmismatch\n",
       "capsum-cli: line 3: mismatch: the figure says 1001.05, the capitals say 1001.00.\n"},
      {"--check --opening 人民币", {"--check", "--opening", "人民币"},
       "-0.5\t人民币负伍角整\n-0.5\t负伍角整\n7\t人民币柒元整\n", 0,
       "-0.5\t人民币负伍角整\tok\n-0.5\t负伍角整\tsame-amount\n7\t人民币柒元整\tok\n", ""},
      {"--check --rounding digits rounds the figure as converting does", {"--check", "--rounding", "digits"},
       "2.675\t贰元陆角捌分\n2.675\t贰元陆角柒分\n1.005\t壹元零壹分\n9999999999999.995\t" + kLargest + "\n", 1,
       "2.675\t贰元陆角捌分\tok\n2.675\t贰元陆角柒分\tmismatch\n1.005\t壹元零壹分\tok\n"
       "9999999999999.995\t" + kLargest + "\terror\n",
       "capsum-cli: line 2: mismatch: the figure says 2.68, the capitals say 2.67.\n"
       "capsum-cli: line 4: Amount too large: the largest is 9999999999999.99.\n"},
      {"--check with the program's rounding, the same pairs", {"--check", "--rounding", "program"},
       "2.675\t贰元陆角捌分\n2.675\t贰元陆角柒分\n1.005\t壹元零壹分\n9999999999999.995\t" + kLargest + "\n", 1,
       "2.675\t贰元陆角捌分\tmismatch\n2.675\t贰元陆角柒分\tok\n1.005\t壹元零壹分\tmismatch\n"
       "9999999999999.995\t" + kLargest + "\tok\n",
       "capsum-cli: line 1: mismatch: the figure says 2.67, the capitals say 2.68.\n"
       "capsum-cli: line 3: mismatch: the figure says 1.00, the capitals say 1.01.\n"},
      {"--check with all four", {"--check", "--unit=圆", "--closing=rules", "--opening=人民币", "--rounding=digits"},
       "1.005\t人民币壹圆零壹分\n1.005\t壹元零壹分整\n0.5\t人民币伍角整\n0\t人民币零圆整\n", 0,
       "1.005\t人民币壹圆零壹分\tok\n1.005\t壹元零壹分整\tsame-amount\n0.5\t人民币伍角整\tok\n0\t人民币零圆整\tok\n", ""},

      // Values that are none of an option's choices: exit 2, the value echoed escaped.
      {"--unit 园 is not 圆", {"--unit", "园", "1"}, "", 2, "", BadValue("--unit must be 元 or 圆, not '园'")},
      {"--closing=Rules", {"--closing=Rules", "1"}, "", 2, "", BadValue("--closing must be program, rules, 程序 or 规范, not 'Rules'")},
      {"--opening without a value", {"1", "--opening"}, "", 2, "", BadValue("--opening needs a value: none, 人民币 or 无")},
      {"--rounding= empty", {"--rounding=", "1"}, "", 2, "", BadValue("--rounding must be program, digits, 程序 or 按位, not ''")},
      {"--opening 人民币 with a blank", {"--opening", "人民币 ", "1"}, "", 2, "",
       BadValue("--opening must be none, 人民币 or 无, not '人民币 '")},
      {"a bad value's control characters are escaped", {"--unit", "\x1B[2J\r圆", "1"}, "", 2, "",
       BadValue("--unit must be 元 or 圆, not '\\x1B[2J\\x0D圆'")},
      {"--units is no option", {"--units", "圆"}, "", 2, "", BadValue("unknown option '--units'")},
      {"--zero yes", {"--zero", "yes", "1"}, "", 2, "", BadValue("--zero must be omit, write, 省略 or 写零, not 'yes'")},
      {"--zero without a value", {"1", "--zero"}, "", 2, "", BadValue("--zero needs a value: omit, write, 省略 or 写零")},
      {"a bad value's invisible character is shown", {"--unit=圆\xE2\x80\xAE", "1"}, "", 2, "",
       BadValue("--unit must be 元 or 圆, not '圆\\u{202E}'")},
      {"an unknown option's invisible character is shown", {"--bo\xE2\x80\x8Bgus", "1"}, "", 2, "",
       BadValue("unknown option '--bo\\u{200B}gus'")},

      // The 零 after 万 and 元, written or (the window's) left out.
      {"--zero write", {"--zero", "write", "1680.32", "107000.53", "100.3", "0.3", "-100000000.3", "100700"}, "", 0,
       "壹仟陆佰捌拾元零叁角贰分\n壹拾万零柒仟元零伍角叁分\n壹佰元零叁角整\n叁角整\n负壹亿元零叁角整\n"
       "壹拾万零柒佰元整\n",
       ""},
      {"--zero=omit is the window's", {"--zero=write", "--zero=omit", "1680.32", "107000.53"}, "", 0,
       "壹仟陆佰捌拾元叁角贰分\n壹拾万柒仟元伍角叁分\n", ""},
      {"--zero write with the others", {"--zero=write", "--closing=rules", "--unit=圆", "--opening=人民币", "1680.32"},
       "", 0, "人民币壹仟陆佰捌拾圆零叁角贰分\n", ""},
      {"--check --zero write: its form is ok, the window's the same amount", {"--check", "--zero", "write"},
       "1680.32\t壹仟陆佰捌拾元零叁角贰分\n1680.32\t壹仟陆佰捌拾元叁角贰分\n", 0,
       "1680.32\t壹仟陆佰捌拾元零叁角贰分\tok\n1680.32\t壹仟陆佰捌拾元叁角贰分\tsame-amount\n", ""},
      {"--check without --zero: the other way round", {"--check"},
       "1680.32\t壹仟陆佰捌拾元零叁角贰分\n1680.32\t壹仟陆佰捌拾元叁角贰分\n", 0,
       "1680.32\t壹仟陆佰捌拾元零叁角贰分\tsame-amount\n1680.32\t壹仟陆佰捌拾元叁角贰分\tok\n", ""},
  };
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Styles, CliCase, testing::ValuesIn(StyleCases()), CaseName);

TEST(Cli, HelpNamesEveryStyleAndItsRule) {
  const RunResult result = RunCli({"--help"}, "");
  EXPECT_EQ(result.status, 0);
  for (const char* word : {"--style accountant|window", "--unit 元|圆", "--closing program|rules",
                           "--opening none|人民币", "--rounding program|digits", "--zero omit|write",
                           "107000.53", "会计基础工作规范", "payment-settlement", "invoices",
                           "cheque stubs", "receipts", "spreadsheet cell", "2.675 -> 贰元陆角捌分",
                           "accountant (default)"}) {
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
  }
}

}  // namespace

namespace {

// The style's Chinese values arrive as typed, whatever the system's ANSI code
// page (cli_zh_CN runs this under code page 936): options are read from the
// wide command line, also with --cp936.
TEST(CliArguments, StyleValuesArriveWhole) {
  RunResult result = RunCli({"--unit", "圆", "--opening=人民币", "1"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "人民币壹圆整\n");
  result = RunCli({"--cp936", "--opening", kRenminbiArgument, "--unit=" + kYuanRoundArgument, "-0.5"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "\xC8\xCB\xC3\xF1\xB1\xD2\xB8\xBA\xCE\xE9\xBD\xC7\xD5\xFB\n");
  result = RunCli({"--unit", "圓"}, "");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "capsum-cli: --unit must be 元 or 圆, not '圓'\nTry 'capsum-cli --help'.\n");
}

#ifndef _WIN32
// On Linux the arguments are bytes: with --cp936 a style word is taken in
// code page 936, and the command line's errors are written in it, their
// echo escaped as code page 936 text (UTF-8 圆 is the character E59C and a
// stray byte 86 there).
TEST(CliArguments, WithCp936StyleWordsAreCodePage936) {
  RunResult result = RunCli({"--cp936", "--zero", "write", "--unit", "\xD4\xB2", "1680.32"}, "");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "\xD2\xBC\xC7\xAA\xC2\xBD\xB0\xDB\xB0\xC6\xCA\xB0\xD4\xB2\xC1\xE3\xC8\xFE\xBD\xC7"
                        "\xB7\xA1\xB7\xD6\n");
  result = RunCli({"1", "--unit", "圆", "--cp936"}, "");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err,
            "capsum-cli: --unit must be \xD4\xAA or \xD4\xB2, not '\xE5\x9C\\x86'\nTry 'capsum-cli --help'.\n");
  // --utf8 after it: UTF-8 again. After "--" neither counts.
  result = RunCli({"--cp936", "--utf8", "--unit", "圆", "1", "--", "--cp936"}, "");
  EXPECT_EQ(result.err, "capsum-cli: argument 2: '--cp936' is not a valid floating point value.\n");
  EXPECT_EQ(result.out, "壹圆整\n\n");
  // Bytes that are no text are shown as such in either encoding.
  result = RunCli({"--lang", "\xFF\x01"}, "");
  EXPECT_EQ(result.err, "capsum-cli: --lang must be en, zh, 英文 or 中文, not '\\xFF\\x01'\nTry 'capsum-cli --help'.\n");
  result = RunCli({"--cp936", "--bogus\xFF"}, "");
  EXPECT_EQ(result.err, "capsum-cli: unknown option '--bogus\\xFF'\nTry 'capsum-cli --help'.\n");
}
#endif

}  // namespace

namespace {

// Text the eye cannot check, in the three modes: each shown visibly in the
// message, \u{XXXX} for a character that shows nothing or looks like a
// space, \xHH for a byte of another encoding; a byte order mark in the
// middle of the input is such a character.
TEST(CliUnseen, ShownVisiblyInEveryMode) {
  struct Row {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  const std::string kHint936 =
      "hint: this line reads as code page 936 (GBK) text, not UTF-8 (Notepad's \"ANSI\" on a Chinese Windows is "
      "code page 936): try --cp936.\n";
  const std::vector<Row> table = {
      {{}, "1001.05\u200B\n",
       "capsum-cli: line 1: '1001.05\\u{200B}' is not a valid floating point value.\n"},
      {{}, "1\n\xEF\xBB\xBF" "2\n",
       "capsum-cli: line 2: '\\u{FEFF}2' is not a valid floating point value.\n"},
      {{}, "1001.05\u202E 9080.00 \n",
       "capsum-cli: line 1: '1001.05\\u{202E} 9080.00 ' is not a valid floating point value.\n"},
      {{}, "1\u00A0000\n\u30001\n",
       "capsum-cli: line 1: '1\\u{00A0}000' is not a valid floating point value.\n"
       "capsum-cli: line 2: '\\u{3000}1' is not a valid floating point value.\n"},
      {{}, "1\xFF\n", "capsum-cli: line 1: '1\\xFF' is not a valid floating point value.\n"},
      {{"--cp936"}, "\xA1\xA1" "1\n", "capsum-cli: line 1: '\\u{3000}1' is not a valid floating point value.\n"},
      {{"--read"}, "壹元\u200B整\n",
       "capsum-cli: line 1: '壹元\\u{200B}整' is not well-formed capitals: a character that capitals do not hold: "
       "'\\u{200B}' at character 3.\n"},
      // 壹仟零壹元零伍分整 saved in code page 936 (iconv -t gbk), read as UTF-8.
      {{"--read"}, "\xD2\xBC\xC7\xAA\xC1\xE3\xD2\xBC\xD4\xAA\xC1\xE3\xCE\xE9\xB7\xD6\xD5\xFB\n",
       "capsum-cli: line 1: '\xD2\xBC\xC7\xAA\\xC1\\xE3\xD2\xBC\xD4\xAA\\xC1\\xE3\\xCE\\xE9\\xB7\\xD6\\xD5\\xFB' is not "
       "well-formed capitals: a character that capitals do not hold: '\xD2\xBC' at character 1.\n"
       "capsum-cli: line 1: " + kHint936},
      // and the other way round: UTF-8 capitals read with --cp936.
      {{"--read", "--cp936"}, "壹元整\n",
       "capsum-cli: line 1: '\xE5\xA3\xB9\xE5\x85\x83\xE6\x95\\xB4' is not well-formed capitals: a character that "
       "capitals do not hold: '\xE5\xA3' at character 1.\n"
       "capsum-cli: line 1: hint: this line reads as UTF-8 text, not code page 936: leave out --cp936.\n"},
      {{"--check"}, "1\u202E\t壹元\u00A0整\n",
       "capsum-cli: line 1: figure: '1\\u{202E}' is not a valid floating point value.\n"
       "capsum-cli: line 1: capitals: '壹元\\u{00A0}整' is not well-formed capitals: a character that capitals do "
       "not hold: '\\u{00A0}' at character 3.\n"},
  };
  for (const Row& row : table) {
    const RunResult result = RunCli(row.args, row.input);
    EXPECT_EQ(result.status, 1) << row.input;
    EXPECT_EQ(result.err, row.err) << row.input;
  }
}

// The messages in Chinese with --lang zh, in UTF-8 and in code page 936;
// --lang en is the default.
TEST(CliLanguage, ChineseMessages) {
  RunResult result = RunCli({"--lang", "zh", "1,000.00", "1e13"}, "");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "capsum-cli: 第 1 个参数：'1,000.00' 不是有效的金额数字：不读数字分组：请写 1000.00，或使用 --lenient。\n"
            "capsum-cli: 第 2 个参数：金额太大：最大为 9999999999999.99。\n");
  result = RunCli({"--read", "--lang=zh"}, "壹仟壹元整\n");
  EXPECT_EQ(result.err, "capsum-cli: 第 1 行：'壹仟壹元整' 不是规范的大写金额：第 3 个字符 '壹' 前需要写 零。\n");
  result = RunCli({"--check", "--lang", "zh"}, "9080\t玖仟捌佰元整\nabc\txyz\n");
  EXPECT_EQ(result.err,
            "capsum-cli: 第 1 行：大小写不符：小写金额为 9080.00，大写金额为 9800.00。\n"
            "capsum-cli: 第 2 行：小写金额：'abc' 不是有效的金额数字。\n"
            "capsum-cli: 第 2 行：大写金额：'xyz' 不是规范的大写金额：第 1 个字符 'x' 不是大写金额用字。\n");
  // 金额太大：最大为 9999999999999.99。 in code page 936.
  result = RunCli({"--cp936", "--lang", "zh", "1e13"}, "");
  EXPECT_EQ(result.err, "capsum-cli: \xB5\xDA 1 \xB8\xF6\xB2\xCE\xCA\xFD\xA3\xBA\xBD\xF0\xB6\xEE\xCC\xAB\xB4\xF3\xA3\xBA\xD7\xEE\xB4\xF3\xCE\xAA "
                        "9999999999999.99\xA1\xA3\n");
  result = RunCli({"--lang", "en", "x"}, "");
  EXPECT_EQ(result.err, "capsum-cli: argument 1: 'x' is not a valid floating point value.\n");
  result = RunCli({"--lang", "fr", "x"}, "");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "capsum-cli: --lang must be en, zh, 英文 or 中文, not 'fr'\nTry 'capsum-cli --help'.\n");
}

// The locale chooses the language when --lang does not: under a Chinese
// one, every message of the run and --help are Chinese; --lang en or zh
// overrides it either way.
TEST(CliLocale, ChoosesTheLanguageWithoutLang) {
  const std::string chineseFault = "capsum-cli: 第 1 个参数：'x' 不是有效的金额数字。\n";
  const std::string englishFault = "capsum-cli: argument 1: 'x' is not a valid floating point value.\n";
#ifndef _WIN32
  struct Row {
    const char* all;
    const char* messages;
    const char* lang;
    bool chinese;
  };
  // POSIX's order: the first of LC_ALL, LC_MESSAGES and LANG that is set
  // and not empty.
  const Row table[] = {
      {nullptr, nullptr, nullptr, false},
      {nullptr, nullptr, "zh_CN.UTF-8", true},
      {nullptr, nullptr, "zh_TW", true},
      {nullptr, nullptr, "en_US.UTF-8", false},
      {"C", nullptr, "zh_CN.UTF-8", false},
      {"", nullptr, "zh_CN.UTF-8", true},
      {nullptr, "zh_CN.GB18030", "en_US.UTF-8", true},
      {nullptr, "C", "zh_CN.UTF-8", false},
      {"zh_SG.UTF-8", "C", "C", true},
      {nullptr, nullptr, "POSIX", false},
      {nullptr, nullptr, "Chinese", true},
  };
  for (const Row& row : table) {
    const LocaleEnvironment locale(row.all, row.messages, row.lang);
    const std::string where = std::string(row.all ? row.all : "-") + "/" + (row.messages ? row.messages : "-") +
                              "/" + (row.lang ? row.lang : "-");
    RunResult result = RunCliAsGiven({"x"}, "");
    EXPECT_EQ(result.status, 1) << where;
    EXPECT_EQ(result.err, row.chinese ? chineseFault : englishFault) << where;
    result = RunCliAsGiven({"--help"}, "");
    EXPECT_EQ(result.out.starts_with("用法：capsum-cli"), row.chinese) << where;
    EXPECT_EQ(result.out.starts_with("Usage: capsum-cli"), !row.chinese) << where;
  }
  const LocaleEnvironment chinese(nullptr, nullptr, "zh_CN.UTF-8");
#endif
  const bool chineseLocale = [] {
#ifdef _WIN32
    return UnderChineseLocale();
#else
    return true;
#endif
  }();
  // Without --lang: the locale's language, the command line's errors too.
  RunResult result = RunCliAsGiven({"x"}, "");
  EXPECT_EQ(result.err, chineseLocale ? chineseFault : englishFault);
  result = RunCliAsGiven({"--colour"}, "");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, chineseLocale ? "capsum-cli: 没有 '--colour' 这个选项\n请看 'capsum-cli --help'。\n"
                                      : "capsum-cli: unknown option '--colour'\nTry 'capsum-cli --help'.\n");
  // --lang overrides it, wherever it stands before "--", errors before it included.
  result = RunCliAsGiven({"--colour", "--lang", "en"}, "");
  EXPECT_EQ(result.err, "capsum-cli: unknown option '--colour'\nTry 'capsum-cli --help'.\n");
  result = RunCliAsGiven({"--lang=zh", "--unit", "园"}, "");
  EXPECT_EQ(result.err, "capsum-cli: --unit 只能是 元 或 圆，不能是 '园'\n请看 'capsum-cli --help'。\n");
  result = RunCliAsGiven({"--lang", "中文", "--read"}, "壹仟壹元整\n");
  EXPECT_EQ(result.err, "capsum-cli: 第 1 行：'壹仟壹元整' 不是规范的大写金额：第 3 个字符 '壹' 前需要写 零。\n");
  result = RunCliAsGiven({"--lang", "en", "--help"}, "");
  EXPECT_TRUE(result.out.starts_with("Usage: capsum-cli"));
  result = RunCliAsGiven({"--lang=zh", "--help"}, "");
  EXPECT_TRUE(result.out.starts_with("用法：capsum-cli"));
  EXPECT_EQ(result.status, 0);
  // The messages about files too, the system's reason after them.
  result = RunCliAsGiven({"--lang", "zh", "--input", Directory() + "no-such-file"}, "");
  EXPECT_EQ(result.status, 3);
  EXPECT_TRUE(result.err.starts_with("capsum-cli: 无法打开 '" + Directory() + "no-such-file' 来读：")) << result.err;
  WriteFile(Directory() + "same", "1\n");
  result = RunCliAsGiven({"--lang", "zh", "--input", Directory() + "same", "--output", Directory() + "same"}, "");
  EXPECT_EQ(result.err, "capsum-cli: 输出文件 '" + Directory() +
                            "same' 就是输入文件，未作任何改动（请给 --output 另一个文件名）\n");
  EXPECT_EQ(ReadFile(Directory() + "same"), "1\n");
  std::remove((Directory() + "same").c_str());
  // An unknown --lang leaves the locale's language for its own message.
  result = RunCliAsGiven({"--lang", "fr"}, "");
  EXPECT_EQ(result.err, chineseLocale
                            ? "capsum-cli: --lang 只能是 en、zh、英文 或 中文，不能是 'fr'\n请看 'capsum-cli --help'。\n"
                            : "capsum-cli: --lang must be en, zh, 英文 or 中文, not 'fr'\nTry 'capsum-cli --help'.\n");
}

// Every option and every mode that --help names in English, its Chinese
// text names too, with the same examples: the two stay one help.
TEST(CliHelp, TheChineseHelpNamesWhatTheEnglishDoes) {
  const std::string english = RunCliAsGiven({"--lang", "en", "--help"}, "").out;
  const std::string chinese = RunCliAsGiven({"--lang", "zh", "--help"}, "").out;
  ASSERT_FALSE(english.empty());
  ASSERT_FALSE(chinese.empty());
  // Every "--word" of the English help, and every example command line.
  std::vector<std::string> named;
  for (std::size_t at = english.find("--"); at != std::string::npos; at = english.find("--", at + 2)) {
    std::size_t end = at + 2;
    while (end < english.size() && ((english[end] >= 'a' && english[end] <= 'z') || english[end] == '-')) ++end;
    if (end > at + 2) named.push_back(english.substr(at, end - at));
  }
  for (std::size_t at = english.find("  capsum-cli "); at != std::string::npos;
       at = english.find("  capsum-cli ", at + 1)) {
    // An example is a command line: an option or an amount after the name.
    const char next = english[at + 13];
    if (next != '-' && (next < '0' || next > '9')) continue;
    const std::size_t end = english.find_first_of("\n", at);
    std::string example = english.substr(at + 2, end - at - 2);
    // The example's command, up to the wide gap before its result.
    example = example.substr(0, example.find("   "));
    // Its Chinese twin may name Chinese style words instead.
    if (example.find("--closing") == std::string::npos && example.find("--zero") == std::string::npos)
      named.push_back(example);
  }
  ASSERT_GT(named.size(), 15u);
  for (const std::string& name : named) EXPECT_NE(chinese.find(name), std::string::npos) << name;
}

// The one separator rule (core/Separator.h): the same bytes refused
// and accepted as the core's table says.
TEST(CliSeparator, TheCoresRule) {
  struct Row {
    char separator;
    bool accepted;
  };
  const Row table[] = {{',', true},  {'\'', true}, {'/', true},  {':', true},  {'_', true},  {'x', true},
                       {'5', false}, {' ', false}, {'+', false}, {'-', false}, {'e', false}, {'E', false},
                       {'\t', false}, {'\x7F', false}};
  for (const Row& row : table) {
    ASSERT_EQ(capsum::CanSeparate(row.separator), row.accepted) << row.separator;
    const std::string separator(1, row.separator);
    const RunResult result = RunCli({"--separator", separator, "1" + separator + "5"}, "");
    if (row.accepted) {
      EXPECT_EQ(result.status, 0) << separator;
      EXPECT_EQ(result.out, "壹元伍角整\n") << separator;
    } else {
      EXPECT_EQ(result.status, 2) << separator;
      EXPECT_NE(result.err.find("is never a decimal separator"), std::string::npos) << result.err;
    }
  }
}

}  // namespace

namespace {

TEST(CliHelp, NamesTheLanguageTheEncodingTrapAndTheNotation) {
  const RunResult result = RunCli({"--help"}, "");
  EXPECT_EQ(result.status, 0);
  for (const char* words : {"--lang en|zh", "Notepad's \"ANSI\" on a", "code page 936: use --cp936", "\\u{XXXX}",
                            "U+200B", "e or E", "\"figure: \" and \"capitals: \""}) {
    EXPECT_NE(result.out.find(words), std::string::npos) << words;
  }
}

}  // namespace
