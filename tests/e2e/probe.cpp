// e2e_probe: the end-to-end tests' eyes inside Wine. The test script drives
// capsum.exe with real X keyboard and mouse events; this program, running in
// the same Wine prefix and on the same Wine desktop, starts capsum.exe and
// reads back what the user would see: the texts of the two edit boxes, the
// error box, the hint window, where the focus is.
//
//   e2e_probe DESKTOP      (reads one command per line on stdin, answers one line each)
//
// Commands:
//   launch PATH         start capsum.exe (a Unix or Windows path) on DESKTOP -> "ok PID"
//   main                the main window -> "main X Y W H" (screen) or "none"
//   edits               -> "edits\t<Edit1 text>\t<Edit2 text>" (UTF-8) or "none"
//   rect edit1|edit2|button  -> "rect L T R B" in screen coordinates, or "none"
//   focus               -> "focus edit1|edit2|button|other|none"
//   boxes               -> "boxes N" (visible error boxes captioned with the title)
//   box                 -> "box\t<caption>\t<text>" of the first one, or "nobox"
//   boxok               press OK in the error box (by message, for when keys cannot reach it)
//   hint                -> "hint X Y W H\t<text>" if the hint window shows, else "nohint"
//   waithint MS [TEXT]  wait up to MS ms for the hint window (showing TEXT, UTF-8)
//                       -> "hint-after T X Y W H\t<text>" or "nohint"
//   waitnohint MS       wait up to MS ms for it to go -> "gone-after T" or "still"
//   taskbar             -> "taskbar" then "\t<title>" for each window that has a
//                          button on the Wine desktop's taskbar, or "notaskbar"
//   cursor              -> "cursor X Y"
//   gdi                 -> "gdi N": capsum's GDI objects (GetGuiResources)
//   wait MS             wait up to MS ms for capsum to end -> "exited CODE" or "running"
//   kill                end capsum (a failed test cleaning up)
//   quit
// Times T are milliseconds since the command arrived.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

const wchar_t kMainCaption[] = L"Dastrel V1.O";
const wchar_t kTitle[] = L"Velkor--Dastrel V1.O";

HANDLE g_process = nullptr;
DWORD g_processId = 0;
std::wstring g_desktop;

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

void Reply(const std::string& line) {
  const std::string out = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written,
            nullptr);
}

bool ReadLine(std::string& line) {
  line.clear();
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  char c = 0;
  DWORD got = 0;
  while (ReadFile(input, &c, 1, &got, nullptr) && got == 1) {
    if (c == '\n') return true;
    if (c != '\r') line += c;
  }
  return !line.empty();
}

// The window's text, asked of its own thread (WM_GETTEXT), never hanging.
std::wstring TextOf(HWND window) {
  wchar_t buffer[1024] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 2000, &length)) {
    return L"<no answer>";
  }
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

bool IsOurs(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return g_processId == 0 || process == g_processId;
}

HWND MainWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        if (IsOurs(window) && IsWindowVisible(window) && TextOf(window) == kMainCaption) {
          *reinterpret_cast<HWND*>(param) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The main window's children of one class, top to bottom (Edit1 lies above Edit2).
std::vector<HWND> Children(HWND parent, const wchar_t* className) {
  std::vector<HWND> found;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (_wcsicmp(ClassOf(child).c_str(), className) == 0) found.push_back(child);
  }
  for (std::size_t i = 1; i < found.size(); ++i) {
    for (std::size_t j = i; j > 0; --j) {
      RECT a{}, b{};
      GetWindowRect(found[j - 1], &a);
      GetWindowRect(found[j], &b);
      if (b.top < a.top) std::swap(found[j - 1], found[j]);
    }
  }
  return found;
}

HWND Control(const std::string& name) {
  HWND main = MainWindow();
  if (main == nullptr) return nullptr;
  if (name == "button") {
    auto buttons = Children(main, L"Button");
    return buttons.empty() ? nullptr : buttons.front();
  }
  auto edits = Children(main, L"Edit");
  if (name == "edit1" && edits.size() >= 1) return edits[0];
  if (name == "edit2" && edits.size() >= 2) return edits[1];
  return nullptr;
}

std::vector<HWND> ErrorBoxes() {
  std::vector<HWND> boxes;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        if (IsOurs(window) && IsWindowVisible(window) && ClassOf(window) == L"#32770" &&
            TextOf(window) == kTitle) {
          reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&boxes));
  return boxes;
}

// The message of a message box: its static texts that are not empty (the
// icon is a static without text).
std::wstring BoxText(HWND box) {
  std::wstring text;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (_wcsicmp(ClassOf(child).c_str(), L"Static") != 0) continue;
    std::wstring part = TextOf(child);
    if (!part.empty()) text += part;
  }
  return text;
}

HWND HintWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        if (IsOurs(window) && IsWindowVisible(window) && ClassOf(window) == L"TFlatHintWindow") {
          *reinterpret_cast<HWND*>(param) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The taskbar of the Wine desktop (explorer's Shell_TrayWnd): a child button
// for each top-level window, whose id is the window's handle, shown while
// the window has a place on the taskbar.
std::string Taskbar() {
  HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
  if (tray == nullptr || !IsWindowVisible(tray)) return "notaskbar";
  std::string line = "taskbar";
  for (HWND button = GetWindow(tray, GW_CHILD); button != nullptr;
       button = GetWindow(button, GW_HWNDNEXT)) {
    if (!IsWindowVisible(button)) continue;
    HWND window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(GetWindowLongPtrW(button, GWLP_ID)));
    if (window == nullptr || !IsWindow(window)) continue;
    line += '\t';
    line += Utf8(TextOf(window));
  }
  return line;
}

std::string Rect(const RECT& r) {
  char out[96];
  std::snprintf(out, sizeof out, "%ld %ld %ld %ld", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  return out;
}

std::string HintLine(HWND hint) {
  RECT r{};
  GetWindowRect(hint, &r);
  return Rect(r) + "\t" + Utf8(TextOf(hint));
}

std::wstring WindowsPath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (!wide.empty() && wide[0] == L'/') {
    for (auto& c : wide) {
      if (c == L'/') c = L'\\';
    }
    wide = L"Z:" + wide;
  }
  return wide;
}

std::string Launch(const std::string& path) {
  std::wstring command = L"\"" + WindowsPath(path) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.lpDesktop = g_desktop.data();
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &info)) {
    return "error " + std::to_string(GetLastError());
  }
  CloseHandle(info.hThread);
  g_process = info.hProcess;
  g_processId = info.dwProcessId;
  return "ok " + std::to_string(info.dwProcessId);
}

std::string Focus() {
  HWND main = MainWindow();
  if (main == nullptr) return "focus none";
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info) ||
      info.hwndFocus == nullptr) {
    return "focus none";
  }
  for (const char* name : {"edit1", "edit2", "button"}) {
    if (Control(name) == info.hwndFocus) return std::string("focus ") + name;
  }
  return "focus other";
}

std::string Handle(const std::string& line) {
  const std::size_t space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
  const DWORD start = GetTickCount();
  auto elapsed = [start] { return std::to_string(GetTickCount() - start); };

  if (command == "launch") return Launch(argument);
  if (command == "main") {
    HWND main = MainWindow();
    if (main == nullptr) return "none";
    RECT r{};
    GetWindowRect(main, &r);
    return "main " + Rect(r);
  }
  if (command == "edits") {
    HWND edit1 = Control("edit1");
    HWND edit2 = Control("edit2");
    if (edit1 == nullptr || edit2 == nullptr) return "none";
    return "edits\t" + Utf8(TextOf(edit1)) + "\t" + Utf8(TextOf(edit2));
  }
  if (command == "rect") {
    HWND control = Control(argument);
    if (control == nullptr) return "none";
    RECT r{};
    GetWindowRect(control, &r);
    return "rect " + Rect(r);
  }
  if (command == "focus") return Focus();
  if (command == "boxes") return "boxes " + std::to_string(ErrorBoxes().size());
  if (command == "box") {
    auto boxes = ErrorBoxes();
    if (boxes.empty()) return "nobox";
    return "box\t" + Utf8(TextOf(boxes.front())) + "\t" + Utf8(BoxText(boxes.front()));
  }
  if (command == "boxok") {
    auto boxes = ErrorBoxes();
    if (boxes.empty()) return "nobox";
    PostMessageW(boxes.front(), WM_COMMAND, IDOK, 0);
    return "ok";
  }
  if (command == "hint") {
    HWND hint = HintWindow();
    return hint == nullptr ? "nohint" : "hint " + HintLine(hint);
  }
  if (command == "waithint") {
    // "waithint MS" or "waithint MS TEXT": any hint, or the hint with TEXT.
    const std::size_t split = argument.find(' ');
    const DWORD limit = static_cast<DWORD>(std::stoul(argument.substr(0, split)));
    const std::wstring wanted = split == std::string::npos ? L"" : Wide(argument.substr(split + 1));
    do {
      HWND hint = HintWindow();
      if (hint != nullptr && (wanted.empty() || TextOf(hint) == wanted)) {
        return "hint-after " + elapsed() + " " + HintLine(hint);
      }
      Sleep(10);
    } while (GetTickCount() - start < limit);
    return "nohint";
  }
  if (command == "waitnohint") {
    const DWORD limit = static_cast<DWORD>(std::stoul(argument));
    do {
      if (HintWindow() == nullptr) return "gone-after " + elapsed();
      Sleep(10);
    } while (GetTickCount() - start < limit);
    return "still";
  }
  if (command == "taskbar") return Taskbar();

  if (command == "cursor") {
    POINT p{};
    GetCursorPos(&p);
    return "cursor " + std::to_string(p.x) + " " + std::to_string(p.y);
  }
  if (command == "gdi") {
    if (g_process == nullptr) return "gdi none";
    return "gdi " + std::to_string(GetGuiResources(g_process, GR_GDIOBJECTS));
  }
  if (command == "wait") {
    if (g_process == nullptr) return "none";
    const DWORD limit = static_cast<DWORD>(std::stoul(argument));
    if (WaitForSingleObject(g_process, limit) != WAIT_OBJECT_0) return "running";
    DWORD code = 0;
    GetExitCodeProcess(g_process, &code);
    return "exited " + std::to_string(code);
  }
  if (command == "kill") {
    if (g_process != nullptr) TerminateProcess(g_process, 255);
    return "ok";
  }
  return "unknown " + command;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputs("usage: e2e_probe DESKTOP\n", stderr);
    return 2;
  }
  g_desktop = argv[1];
  // Windows are found only on the thread's own desktop: join capsum's.
  HDESK desktop = OpenDesktopW(g_desktop.c_str(), 0, FALSE, GENERIC_ALL);
  if (desktop == nullptr || !SetThreadDesktop(desktop)) {
    std::fprintf(stderr, "e2e_probe: cannot join desktop (error %lu)\n", GetLastError());
    return 1;
  }
  std::string line;
  while (ReadLine(line)) {
    if (line == "quit") break;
    try {
      Reply(Handle(line));
    } catch (...) {
      Reply("error");
    }
  }
  // The script is gone (finished or failed): leave no capsum.exe behind.
  if (g_process != nullptr && WaitForSingleObject(g_process, 0) == WAIT_TIMEOUT) {
    TerminateProcess(g_process, 255);
  }
  return 0;
}
