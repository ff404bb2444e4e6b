#pragma once
// The application's hints as one object: which control shows which hint,
// and when a hint appears and goes. As the user meets it: resting the mouse
// on a control with a hint shows the hint after kPause; moving on to the
// next such control while a hint shows swaps the hint after only
// kShortPause, so running the mouse along the controls reads their hints one
// after the other; a hint goes after kHidePause, when the mouse leaves the
// control, or on a click or a key. A hint that went that way comes back
// only after the mouse has left the control and returned.
//
// Portable: the controller sees windows as opaque handles and reaches the
// screen, the clock and the hint window only through the three interfaces
// below, so its rules are tested against a fake clock on any platform.
// Everything runs on the user-interface thread.
//
//   controller.Register(edit, L"请在这里输入要转换的金额");
//   controller.MouseOver(edit, {60, 20});   // starts the 500 ms wait
//   controller.TimerFired(HintTimer::kShow); // 500 ms later: the hint shows

#include <cstddef>
#include <map>
#include <string>

namespace winui {

using HintTarget = const void*;  // a window (HWND), or nullptr for none
struct HintPoint {
  long x = 0;
  long y = 0;
  bool operator==(const HintPoint&) const = default;
};
enum class HintTimer { kShow = 1, kHide = 2 };

// The window that shows a hint.
class IHintWindow {
 public:
  // Makes the window if it is not made yet; false when it cannot be made.
  virtual bool Prepare() = 0;
  // Shows `text` beside the pointer at `cursor` (screen coordinates).
  virtual void Show(HintPoint cursor, const std::wstring& text) = 0;
  virtual void Hide() = 0;

 protected:
  ~IHintWindow() = default;
};

// The clock: one-shot use of two repeating timers, each started afresh or stopped.
class IHintTimers {
 public:
  virtual void Start(HintTimer timer, unsigned milliseconds) = 0;
  virtual void Stop(HintTimer timer) = 0;

 protected:
  ~IHintTimers() = default;
};

// The screen as the controller needs to know it.
class IHintDesktop {
 public:
  virtual HintTarget WindowAt(HintPoint point) const = 0;
  // The window a child window lies in; nullptr for a top-level window.
  virtual HintTarget ParentOf(HintTarget window) const = 0;
  virtual bool IsVisible(HintTarget window) const = 0;
  // Asks to be told (MouseLeft) when the mouse leaves `window`, seen from `cursor`.
  virtual void TrackLeaving(HintTarget window, HintPoint cursor) = 0;

 protected:
  ~IHintDesktop() = default;
};

class THintController {
 public:
  static constexpr unsigned kPause = 500;
  static constexpr unsigned kShortPause = 25;
  static constexpr unsigned kHidePause = 5000;

  THintController(IHintTimers& timers, IHintDesktop& desktop)
      : timers_(timers), desktop_(desktop) {}
  THintController(const THintController&) = delete;
  THintController& operator=(const THintController&) = delete;

  // A control's window brings its hint when it is made and takes it back
  // when it goes; an empty text registers nothing.
  void Register(HintTarget control, std::wstring text);
  void Unregister(HintTarget control);
  bool HasHint(HintTarget control) const { return hints_.count(control) != 0; }
  std::size_t HintCount() const { return hints_.size(); }

  // The window that shows the hints (nullptr: no hints are shown).
  void SetWindow(IHintWindow* window);

  // What the mouse, the keyboard and the clock do.
  void MouseOver(HintTarget window, HintPoint cursor);
  // `cursor` is where the leaving was seen.
  void MouseLeft(HintTarget window, HintPoint cursor);
  void UserAction();  // a click, a wheel turn or a key
  void TimerFired(HintTimer timer);

  // Hides any hint and forgets the control under the mouse.
  void Forget();
  // Hides any hint and shows no more (the application is ending).
  void Cancel();
  bool Showing() const { return showing_; }

 private:
  HintTarget HintedControl(HintTarget window) const;
  void HideHint();
  void ShowHint();

  IHintTimers& timers_;
  IHintDesktop& desktop_;
  IHintWindow* window_ = nullptr;
  std::map<HintTarget, std::wstring> hints_;
  HintTarget control_ = nullptr;  // the control with a hint under the mouse, if any
  unsigned pause_ = kPause;       // the wait for its hint
  HintPoint restingAt_;           // where the mouse came to rest
  bool showing_ = false;
  bool spent_ = false;      // shown and gone for this visit of the control
  bool cancelled_ = false;  // the application is ending
};

}  // namespace winui
