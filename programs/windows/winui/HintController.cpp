#include "winui/HintController.h"

#include <utility>

namespace winui {

void THintController::Register(HintTarget control, std::wstring text) {
  if (control == nullptr) return;
  if (text.empty()) {
    Unregister(control);
    return;
  }
  hints_[control] = std::move(text);
}

void THintController::Unregister(HintTarget control) {
  if (hints_.erase(control) != 0 && control_ == control) Forget();
}

void THintController::SetWindow(IHintWindow* window) {
  Forget();
  window_ = window;
}

// The control itself or the nearest window above it that has a hint.
HintTarget THintController::HintedControl(HintTarget window) const {
  while (window != nullptr) {
    if (HasHint(window)) return window;
    window = desktop_.ParentOf(window);
  }
  return nullptr;
}

void THintController::HideHint() {
  timers_.Stop(HintTimer::kHide);
  if (showing_ && window_ != nullptr) window_->Hide();
  showing_ = false;
}

void THintController::Forget() {
  HideHint();
  timers_.Stop(HintTimer::kShow);
  control_ = nullptr;
  spent_ = false;
}

void THintController::MouseOver(HintTarget window, HintPoint cursor) {
  if (cancelled_ || window_ == nullptr) return;
  const HintTarget control = HintedControl(window);
  if (control != control_) {
    const bool wasShowing = showing_;
    Forget();
    if (control == nullptr || !window_->Prepare()) return;
    control_ = control;
    pause_ = wasShowing ? kShortPause : kPause;
    restingAt_ = cursor;
    desktop_.TrackLeaving(control, cursor);
    timers_.Start(HintTimer::kShow, pause_);
    return;
  }
  // Still on the same control: while the hint waits, every move restarts the
  // wait, so it comes only when the mouse rests.
  if (control != nullptr && !showing_ && !spent_ && !(cursor == restingAt_)) {
    restingAt_ = cursor;
    timers_.Start(HintTimer::kShow, pause_);
  }
}

void THintController::MouseLeft(HintTarget window, HintPoint cursor) {
  if (cancelled_ || control_ == nullptr || HintedControl(window) != control_) return;
  const HintTarget now = HintedControl(desktop_.WindowAt(cursor));
  // Moving between a control's client area and its frame also "leaves" it.
  if (now == control_) {
    desktop_.TrackLeaving(control_, cursor);
    return;
  }
  // The leaving may be seen before the move on to the next control is.
  MouseOver(now, cursor);
}

void THintController::UserAction() {
  if (control_ == nullptr) return;
  HideHint();
  timers_.Stop(HintTimer::kShow);
  spent_ = true;
}

void THintController::TimerFired(HintTimer timer) {
  if (timer == HintTimer::kShow) {
    ShowHint();
  } else {
    HideHint();
    if (control_ != nullptr) spent_ = true;
  }
}

void THintController::ShowHint() {
  timers_.Stop(HintTimer::kShow);
  if (cancelled_ || window_ == nullptr || control_ == nullptr || spent_) return;
  // Where the mouse came to rest: no move has come since.
  if (HintedControl(desktop_.WindowAt(restingAt_)) != control_ || !desktop_.IsVisible(control_)) {
    Forget();
    return;
  }
  const auto found = hints_.find(control_);
  if (found == hints_.end()) return;
  window_->Show(restingAt_, found->second);
  showing_ = true;
  timers_.Start(HintTimer::kHide, kHidePause);
}

void THintController::Cancel() {
  Forget();
  cancelled_ = true;
}

}  // namespace winui
