#pragma once
// TFlatHintWindow: the flat hint window itself. A borderless top-most popup,
// owned by the application window, that never takes the activation: the hint
// text on a plain background inside a one-pixel frame, and along the side
// that faces the mouse pointer a narrow coloured strip with an arrow pointing
// at the pointer. Placed beside the pointer, extending towards the middle of
// the screen. Its window text is the hint text, so tools that list windows
// read the hint as it is shown.
//
// The hint controller decides when it shows (IHintWindow); this class only
// draws and places it.

#include <windows.h>

#include <string>

#include "winui/HintController.h"
#include "winui/Host.h"

namespace winui {

// The hint window's font and colours, as FlatHint1 gives them.
struct THintLook {
  std::string fontName;  // code page 936
  int fontHeight;
  BYTE fontCharset;
  COLORREF fontColor;  // CLR_INVALID: the system's window text colour
  COLORREF colorBackground;
  COLORREF colorBorder;
  COLORREF colorArrowBackground;
  COLORREF colorArrow;
  int maxHintWidth;
};

class TFlatHintWindow final : public IHintWindow {
 public:
  // `owner`: the window that owns the hint window; errors in its procedure
  // go to `reporter` with `sender`.
  TFlatHintWindow(THintLook look, HWND owner, IErrorReporter& reporter, TComponent* sender);
  TFlatHintWindow(const TFlatHintWindow&) = delete;
  TFlatHintWindow& operator=(const TFlatHintWindow&) = delete;
  ~TFlatHintWindow();

  // IHintWindow. The window and its font are made when the mouse first
  // comes to a control with a hint, not at start-up: a program that is
  // started, used from the keyboard and closed never pays for them.
  bool Prepare() override;
  void Show(HintPoint cursor, const std::wstring& text) override;
  void Hide() override;

  HWND Handle() const { return window_; }  // nullptr until Prepare

 private:
  template <class Owner>
  friend LRESULT CALLBACK OwnWindowProc(HWND, UINT, WPARAM, LPARAM);
  void AttachWindow(HWND window) { window_ = window; }
  IErrorReporter& ErrorReporter() { return reporter_; }
  TComponent* ErrorSender() { return sender_; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  HFONT FontFor(const std::wstring& text);

  THintLook look_;
  HWND owner_;
  IErrorReporter& reporter_;
  TComponent* sender_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;          // the hint font as set on FlatHint1
  HFONT fallbackFont_ = nullptr;  // same size, a face with the Chinese glyphs; made when needed
  HFONT textFont_ = nullptr;      // the one of the two that shows the current text

  // Where the pointer is, relative to the window as last placed.
  bool stripOnLeft_ = true;
  int arrowY_ = 0;
  std::wstring text_;
};

}  // namespace winui
