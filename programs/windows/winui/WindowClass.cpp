/*
 * Registers a window class for this module once, so that repeated window creation reuses it.
 */
#include "winui/WindowClass.h"

#include <stdexcept>

namespace winui {

void RegisterWindowClass(const TWindowClass& description, WNDPROC procedure) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  // A class already registered under this name returns here, and its first procedure and style
  // stay in force.
  if (GetClassInfoExW(instance, description.name, &existing)) return;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = description.style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = description.background;
  windowClass.lpszClassName = description.name;
  // An already-exists error is tolerated as well, in case the class appeared between the lookup
  // and this call.
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("Error registering a window class");
}

}  // namespace winui
