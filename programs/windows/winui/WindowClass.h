#pragma once
// The one way the layer makes a window of its own class (the application
// window, forms, the hint window). The class is registered on first use. The
// C++ object comes with the window's creation (CreateWindowEx's last
// argument), is kept in GWLP_USERDATA from WM_NCCREATE and let go at
// WM_NCDESTROY; every message in between goes to its HandleMessage through
// the exception boundary. Owner provides, to OwnWindowProc only:
//   void AttachWindow(HWND window);     // nullptr: the window is gone
//   IErrorReporter& ErrorReporter();    // where an escaping error goes
//   TComponent* ErrorSender();          // the sender of that report
//   LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

#include <windows.h>

#include "winui/Guard.h"

namespace winui {

struct TWindowClass {
  const wchar_t* name = nullptr;
  UINT style = 0;
  HBRUSH background = nullptr;
};

// Registers the class unless it exists; throws std::runtime_error when Windows cannot.
void RegisterWindowClass(const TWindowClass& description, WNDPROC procedure);

template <class Owner>
LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Owner* owner = nullptr;
  if (message == WM_NCCREATE) {
    owner = static_cast<Owner*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    owner->AttachWindow(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  } else {
    owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (owner == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    owner->AttachWindow(nullptr);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return Guarded(owner->ErrorReporter(), owner->ErrorSender(), 0,
                 [&] { return owner->HandleMessage(message, wParam, lParam); });
}

// Makes a window of `description`'s class (registered first if need be)
// bound to `owner`; nullptr when Windows cannot make it.
template <class Owner>
HWND CreateOwnWindow(Owner& owner, const TWindowClass& description, DWORD exStyle,
                     const wchar_t* text, DWORD style, RECT place, HWND parent) {
  RegisterWindowClass(description, &OwnWindowProc<Owner>);
  return CreateWindowExW(exStyle, description.name, text, style, place.left, place.top,
                         place.right - place.left, place.bottom - place.top, parent, nullptr,
                         GetModuleHandleW(nullptr), &owner);
}

}  // namespace winui
