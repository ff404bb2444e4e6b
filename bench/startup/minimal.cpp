// The yardstick for capsum's start-up: about the least a Win32 program with
// the same shape can do. One window with an edit box and a button in the
// 宋体 font, statically linked with the same C++ runtime (std::string and
// exceptions in use, so their start-up cost is paid here too), closing
// itself as soon as it has been painted once.

#include <windows.h>

#include <stdexcept>
#include <string>

namespace {

HFONT g_font = nullptr;
bool g_painted = false;

std::wstring Wide(const std::string& text) {
  const int size = MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0);
  if (size <= 0) throw std::runtime_error("text");
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(936, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        if (!g_painted) {
          g_painted = true;
          PostMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
      }
      case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
      default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
  } catch (...) {
    return 0;
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  try {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"MinimalWindow";
    if (!RegisterClassExW(&windowClass)) throw std::runtime_error("class");

    g_font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, Wide("\xCB\xCE\xCC\xE5").c_str());  // 宋体
    HWND window = CreateWindowExW(0, L"MinimalWindow", Wide("Minimal").c_str(),
                                  WS_OVERLAPPEDWINDOW, 277, 256, 241, 92, nullptr, nullptr,
                                  instance, nullptr);
    if (window == nullptr) throw std::runtime_error("window");
    HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", Wide("0.00").c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 51, 9, 108,
                                20, window, nullptr, instance, nullptr);
    HWND button = CreateWindowExW(0, L"BUTTON", Wide("\xD7\xAA\xBB\xBB(&C)").c_str(),  // 转换(&C)
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 163, 7, 66,
                                  25, window, nullptr, instance, nullptr);
    for (HWND control : {window, edit, button}) {
      SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    }
    ShowWindow(window, show);
    UpdateWindow(window);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (IsDialogMessageW(window, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    DeleteObject(g_font);
    return 0;
  } catch (const std::exception&) {
    return 1;
  }
}
