#pragma once
// TFlatHintWindow: the flat hint window itself. A borderless top-most popup
// that never takes the activation: the hint text on a plain background inside
// a one-pixel frame, and along the side that faces the mouse pointer a narrow
// coloured strip with an arrow pointing at the pointer. Placed beside the
// pointer, extending towards the middle of the screen. Its window text is the
// hint text, so tools that list windows read the hint as it is shown.
//
// The hint mechanism (Hint.cpp) decides when it shows; this class only draws
// and places it. It also carries the mechanism's two timers, since it is the
// one window of the mechanism.

#include <windows.h>

#include <string>

namespace winui {

class TFlatHint;
class TComponent;

class TFlatHintWindow {
 public:
  // Takes the font and colours from `settings` (read once, here).
  explicit TFlatHintWindow(const TFlatHint& settings);
  TFlatHintWindow(const TFlatHintWindow&) = delete;
  TFlatHintWindow& operator=(const TFlatHintWindow&) = delete;
  ~TFlatHintWindow();

  // Makes the window (once); false when Windows cannot.
  bool EnsureCreated();
  // Shows `text` beside the pointer at `cursor` (screen coordinates).
  void ActivateHint(POINT cursor, const std::wstring& text);
  // Hides the window; it stays created for the next hint.
  void ReleaseHint();
  bool IsShowing() const;
  HWND Handle() const { return window_; }  // nullptr until EnsureCreated

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);
  void AttachWindow(HWND window) { window_ = window; }
  // The hint window belongs to the application: its errors are reported as the application's.
  TComponent* ErrorSender();
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  HFONT FontFor(const std::wstring& text);

  HWND window_ = nullptr;
  HFONT font_ = nullptr;          // the hint font as set on FlatHint1
  HFONT fallbackFont_ = nullptr;  // same size, a face with the Chinese glyphs; made when needed
  HFONT textFont_ = nullptr;      // the one of the two that shows the current text
  int fontHeight_;
  COLORREF fontColor_;
  COLORREF colorBackground_;
  COLORREF colorBorder_;
  COLORREF colorArrowBackground_;
  COLORREF colorArrow_;
  int maxHintWidth_;
  std::string fontName_;  // code page 936
  BYTE fontCharset_;

  // Where the pointer is, relative to the window as last placed.
  bool stripOnLeft_ = true;
  int arrowY_ = 0;
  std::wstring text_;
};

namespace hint_detail {
// The mechanism's timers run on the hint window; it hands them back here.
inline constexpr UINT_PTR kShowTimer = 1;
inline constexpr UINT_PTR kHideTimer = 2;
void OnHintTimer(UINT_PTR id);
// FlatHint1 installs its window as the application's hint window (nullptr: none).
void InstallHintWindow(TFlatHintWindow* window);
}  // namespace hint_detail

}  // namespace winui
