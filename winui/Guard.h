#pragma once
// The one exception boundary. Windows calls the program's window procedures
// from its own frames, through which no C++ exception may unwind; every
// window procedure and subclass procedure of the layer, and the message loop
// around DispatchMessage, runs its work through Guarded. An error that
// escapes is handed to the application's ReportError with the component
// whose procedure was running as sender, and the message gets `failed` as
// its result.

#include <windows.h>

namespace winui {

class TComponent;

// Reports the exception being handled (call only inside a catch block).
// capsum::Exception and its kinds go as they are; std::bad_alloc as
// "Out of memory"; any other std::exception with its what(); anything else
// as "Unknown error". Never throws.
void ReportCurrentException(TComponent* sender) noexcept;

template <class Body>
LRESULT Guarded(TComponent* sender, LRESULT failed, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    ReportCurrentException(sender);
    return failed;
  }
}

// The window procedure of the layer's own window classes (the application
// window, forms, the hint window). The C++ object comes with the window's
// creation (CreateWindowEx's last argument), is kept in GWLP_USERDATA from
// WM_NCCREATE and let go at WM_NCDESTROY; every message in between goes to
// its HandleMessage through Guarded. Owner provides, to this function only:
//   void AttachWindow(HWND window);   // nullptr: the window is gone
//   TComponent* ErrorSender();        // the sender of an error report
//   LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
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
  return Guarded(owner->ErrorSender(), 0,
                 [&] { return owner->HandleMessage(message, wParam, lParam); });
}

}  // namespace winui
