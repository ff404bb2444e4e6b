#include "winui/Hint.h"

#include <map>
#include <string>

#include "winui/FlatHintWindow.h"
#include "winui/Text.h"

// The timing, as the user meets it: resting the mouse on a control with a
// hint shows the hint after kHintPause; moving on to the next such control
// while a hint shows swaps the hint after only kHintShortPause, so running
// the mouse along the controls reads their hints one after the other; a hint
// goes after kHintHidePause, when the mouse leaves the control, or on a click
// or a key. A hint that went that way comes back only after the mouse has
// left the control and returned.
//
// Everything runs on the user-interface thread: the message loop hands each
// message to HintPreTranslate, and the two timers run on the hint window.

namespace winui {

namespace {

constexpr UINT kHintPause = 500;
constexpr UINT kHintShortPause = 25;
constexpr UINT kHintHidePause = 5000;

struct HintState {
  std::map<HWND, std::wstring> hints;
  TFlatHintWindow* window = nullptr;
  HWND control = nullptr;  // the control with a hint under the mouse, if any
  UINT pause = kHintPause;  // the wait for the control's hint
  POINT restingAt{};        // where the mouse came to rest
  bool showing = false;
  bool spent = false;       // shown and gone for this visit of the control
  bool cancelled = false;   // the application is ending
};

HintState& State() {
  static HintState state;
  return state;
}

// The control itself or the nearest window above it that has a hint.
HWND HintedControl(HWND window) {
  const auto& hints = State().hints;
  while (window != nullptr) {
    if (hints.find(window) != hints.end()) return window;
    if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) == 0) break;
    window = GetParent(window);
  }
  return nullptr;
}

HWND ControlAt(POINT cursor) { return HintedControl(WindowFromPoint(cursor)); }

void StartTimer(UINT_PTR id, UINT milliseconds) {
  HintState& state = State();
  if (state.window != nullptr && state.window->Handle() != nullptr) {
    SetTimer(state.window->Handle(), id, milliseconds, nullptr);
  }
}

void StopTimer(UINT_PTR id) {
  HintState& state = State();
  if (state.window != nullptr && state.window->Handle() != nullptr) {
    KillTimer(state.window->Handle(), id);
  }
}

void HideHint() {
  HintState& state = State();
  StopTimer(hint_detail::kHideTimer);
  if (state.showing && state.window != nullptr) state.window->ReleaseHint();
  state.showing = false;
}

// Asks for WM_MOUSELEAVE from the control, for its client area or its frame,
// whichever the pointer at `cursor` is over, so that leaving it hides the hint.
void TrackLeaving(HWND control, POINT cursor) {
  RECT client{};
  GetClientRect(control, &client);
  ScreenToClient(control, &cursor);
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE;
  if (!PtInRect(&client, cursor)) track.dwFlags |= TME_NONCLIENT;
  track.hwndTrack = control;
  TrackMouseEvent(&track);
}

void Forget() {
  HintState& state = State();
  HideHint();
  StopTimer(hint_detail::kShowTimer);
  state.control = nullptr;
  state.spent = false;
}

void OnMouseOver(HWND window, POINT cursor) {
  HintState& state = State();
  const HWND control = HintedControl(window);
  if (control != state.control) {
    const bool wasShowing = state.showing;
    Forget();
    if (control == nullptr) return;
    if (!state.window->EnsureCreated()) return;
    state.control = control;
    state.pause = wasShowing ? kHintShortPause : kHintPause;
    state.restingAt = cursor;
    TrackLeaving(control, cursor);
    StartTimer(hint_detail::kShowTimer, state.pause);
    return;
  }
  // Still on the same control: while the hint waits, every move restarts the
  // wait, so it comes only when the mouse rests.
  if (control != nullptr && !state.showing && !state.spent &&
      (cursor.x != state.restingAt.x || cursor.y != state.restingAt.y)) {
    state.restingAt = cursor;
    StartTimer(hint_detail::kShowTimer, state.pause);
  }
}

// `cursor` is where the leaving was seen (the message's point: GetCursorPos
// may still tell where the mouse was when this program last saw it move).
void OnMouseLeft(HWND window, POINT cursor) {
  HintState& state = State();
  if (state.control == nullptr || HintedControl(window) != state.control) return;
  const HWND now = ControlAt(cursor);
  // Moving between a control's client area and its frame also "leaves" it.
  if (now == state.control) {
    TrackLeaving(state.control, cursor);
    return;
  }
  // The leaving may be seen before the move on to the next control is.
  OnMouseOver(now, cursor);
}

// A click or a key ends the hint for this visit of the control.
void OnUserAction() {
  HintState& state = State();
  if (state.control == nullptr) return;
  HideHint();
  StopTimer(hint_detail::kShowTimer);
  state.spent = true;
}

void ShowHint() {
  HintState& state = State();
  StopTimer(hint_detail::kShowTimer);
  if (state.cancelled || state.window == nullptr || state.control == nullptr || state.spent) return;
  // Where the mouse came to rest: no move has come since.
  const POINT cursor = state.restingAt;
  if (ControlAt(cursor) != state.control || !IsWindowVisible(state.control)) {
    Forget();
    return;
  }
  const auto found = state.hints.find(state.control);
  if (found == state.hints.end()) return;
  state.window->ActivateHint(cursor, found->second);
  state.showing = true;
  StartTimer(hint_detail::kHideTimer, kHintHidePause);
}

}  // namespace

void SetControlHint(HWND control, std::string hint) {
  HintState& state = State();
  if (hint.empty()) {
    state.hints.erase(control);
    if (state.control == control) Forget();
  } else {
    state.hints[control] = WideFromProgramText(hint);
  }
}

void HintPreTranslate(const MSG& message) {
  HintState& state = State();
  if (state.cancelled || state.window == nullptr) return;
  try {
    switch (message.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        OnMouseOver(message.hwnd, message.pt);
        break;
      case WM_MOUSELEAVE:
      case WM_NCMOUSELEAVE:
        OnMouseLeft(message.hwnd, message.pt);
        break;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_NCMBUTTONDOWN:
      case WM_MOUSEWHEEL:
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        OnUserAction();
        break;
      default:
        break;
    }
  } catch (...) {
    // A hint is never worth an error box: without memory for it, no hint.
    Forget();
  }
}

void CancelHints() {
  HintState& state = State();
  Forget();
  state.cancelled = true;
}

namespace hint_detail {

void OnHintTimer(UINT_PTR id) {
  if (id == kShowTimer) {
    ShowHint();
  } else if (id == kHideTimer) {
    HideHint();
    State().spent = true;
  }
}

void InstallHintWindow(TFlatHintWindow* window) {
  HintState& state = State();
  Forget();
  state.window = window;
}

}  // namespace hint_detail

}  // namespace winui
