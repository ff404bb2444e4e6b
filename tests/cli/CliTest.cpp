// The real capsum-cli executable, run on a table of cases: its arguments,
// its standard input, and what it must write and return. Standard input and
// both outputs go through files, so a multi-megabyte case cannot deadlock on
// a pipe.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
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

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(file.good()) << path;
}

#ifdef _WIN32
std::wstring Widen(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// The executable's path as built: a Unix path when the build ran on Linux,
// reached under Wine through its Z: drive.
std::wstring CliPath() {
  std::string path = CAPSUM_CLI_PATH;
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

std::string TempDirectory() {
  wchar_t buffer[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  std::string dir;
  for (DWORD i = 0; i < n; ++i) dir.push_back(static_cast<char>(buffer[i]));
  return dir + "capsum-cli-test-" + std::to_string(GetCurrentProcessId()) + "-";
}

HANDLE OpenInheritable(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(Widen(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ,
                     &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Spawn(const std::vector<std::string>& args, const std::string& inPath, const std::string& outPath,
          const std::string& errPath) {
  std::wstring commandLine = Quote(CliPath());
  for (const std::string& argument : args) commandLine += L" " + Quote(Widen(argument));
  HANDLE in = OpenInheritable(inPath, false);
  HANDLE out = OpenInheritable(outPath, true);
  HANDLE err = OpenInheritable(errPath, true);
  int status = -1;
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    } else {
      ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    }
  } else {
    ADD_FAILURE() << "cannot open the redirection files";
  }
  for (HANDLE h : {in, out, err}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  return status;
}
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

int Spawn(const std::vector<std::string>& args, const std::string& inPath, const std::string& outPath,
          const std::string& errPath) {
  std::vector<char*> argv;
  std::string program = CAPSUM_CLI_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies(args);
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "posix_spawn failed: " << spawned;
    return -1;
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  if (WIFEXITED(wstatus)) return WEXITSTATUS(wstatus);
  ADD_FAILURE() << "capsum-cli ended by signal " << WTERMSIG(wstatus);
  return -1;
}
#endif

RunResult RunCli(const std::vector<std::string>& args, const std::string& input) {
  static const std::string dir = TempDirectory();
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
      {"arguments", {"1001.05", "0.05", "100010.5"}, "", 0,
       "壹仟零壹元零伍分整\n伍分整\n壹拾万零壹拾元伍角整\n", ""},
      {"negative arguments need no --", {"-5", "-.5", "-0.004"}, "", 0, "负伍元整\n负伍角整\n负整\n", ""},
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
       "壹元整\n\n壹拾元伍角整\n\n陆拾元零柒分整\n", ""},
      {"a last line without a line end", {}, "1\n-1234.56", 0, "壹元整\n负壹仟贰佰叁拾肆元伍角陆分整\n", ""},
      {"empty input", {}, "", 0, "", ""},
      {"failing lines keep the rows aligned", {}, "1.2.3\n7\r\n  \n9999999999999.99\n1e4999\n", 1,
       "\n柒元整\n\n玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分整\n\n",
       "capsum-cli: line 1: '1.2.3" + kNotANumber + "capsum-cli: line 3: '  " + kNotANumber +
           "capsum-cli: line 5: '1e4999" + kNotANumber},
      {"the input is echoed byte for byte", {}, "\xB0\xA1 5\t\r\n\xFF\r\r\n", 1, "\n\n",
       "capsum-cli: line 1: '\xB0\xA1 5\t" + kNotANumber + "capsum-cli: line 2: '\xFF\r" + kNotANumber},
      {"--tsv", {"--tsv"}, "1\r\nx\n\n123456789.12\n", 1,
       "1\t壹元整\nx\t\n\n123456789.12\t壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分整\n",
       "capsum-cli: line 2: 'x" + kNotANumber},
      {"--cp936 writes the conversion's bytes", {"--cp936", "1", "-0.5"}, "", 0,
       "\xD2\xBC\xD4\xAA\xD5\xFB\n\xB8\xBA\xCE\xE9\xBD\xC7\xD5\xFB\n", ""},
      {"--separator ,", {"--separator", ","}, "1,5\n1.5\n", 1, "壹元伍角整\n\n",
       "capsum-cli: line 2: '1.5" + kNotANumber},
      {"--separator=,", {"--separator=,", "--tsv", "-2,05"}, "", 0, "-2,05\t负贰元零伍分整\n", ""},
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
  for (const char* word : {"Usage: capsum-cli", "--tsv", "--cp936", "--separator", "--", "Exit status"}) {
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
      {"7", "柒元整"}, {"-7", "负柒元整"}, {"0.5", "伍角整"}, {"1000.01", "壹仟元零壹分整"}};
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

}  // namespace
