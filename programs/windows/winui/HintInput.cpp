#include "winui/HintInput.h"

namespace winui {

namespace {

HWND WindowOf(HintTarget target) { return static_cast<HWND>(const_cast<void*>(target)); }

HintPoint PointOf(POINT point) { return {point.x, point.y}; }

}  // namespace

HintTarget TWin32HintDesktop::WindowAt(HintPoint point) const {
  return WindowFromPoint(POINT{point.x, point.y});
}

HintTarget TWin32HintDesktop::ParentOf(HintTarget window) const {
  const HWND handle = WindowOf(window);
  if ((GetWindowLongPtrW(handle, GWL_STYLE) & WS_CHILD) == 0) return nullptr;
  return GetParent(handle);
}

bool TWin32HintDesktop::IsVisible(HintTarget window) const {
  return IsWindowVisible(WindowOf(window)) != FALSE;
}

// Asks for WM_MOUSELEAVE from the control, for its client area or its frame,
// whichever the pointer at `cursor` is over.
void TWin32HintDesktop::TrackLeaving(HintTarget window, HintPoint cursor) {
  const HWND control = WindowOf(window);
  RECT client{};
  GetClientRect(control, &client);
  POINT at{cursor.x, cursor.y};
  ScreenToClient(control, &at);
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  if (!PtInRect(&client, at)) track.dwFlags |= TME_NONCLIENT;
  track.hwndTrack = control;
  TrackMouseEvent(&track);
}

void FeedHints(THintController& hints, const MSG& message) noexcept {
  try {
    switch (message.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE: hints.MouseOver(message.hwnd, PointOf(message.pt)); break;
      case WM_MOUSELEAVE:
      case WM_NCMOUSELEAVE: hints.MouseLeft(message.hwnd, PointOf(message.pt)); break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_NCMBUTTONDOWN:
      case WM_MOUSEWHEEL:
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: hints.UserAction(); break;
      default: break;
    }
  } catch (...) {
    // A hint is never worth an error box: without memory for it, no hint.
    hints.Forget();
  }
}

}  // namespace winui
