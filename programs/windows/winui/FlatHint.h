#pragma once
// FlatHint1's component: makes the flat hint window (white, a one-pixel black
// frame, a warm-yellow strip with an arrow pointing at the mouse) the window
// that shows the application's hints. When hints come and go is the hint
// controller's (HintController.h): 500 ms at rest, 25 ms when moving on while
// one shows, gone after 5000 ms.

#include <windows.h>

#include <memory>
#include <string>

#include "winui/Component.h"

namespace winui {

class TForm;
class TFlatHintWindow;

class TFlatHint : public TComponent {
 public:
  explicit TFlatHint(TForm& owner);
  ~TFlatHint() override;

  // The hint font (code page 936 name).
  std::string FontName = "MS Sans Serif";
  int FontHeight = -11;
  BYTE FontCharset = DEFAULT_CHARSET;
  COLORREF FontColor = CLR_INVALID;  // CLR_INVALID: the system's window text colour

  COLORREF ColorBackground = RGB(255, 255, 255);
  COLORREF ColorBorder = RGB(0, 0, 0);
  COLORREF ColorArrowBackground = RGB(255, 210, 83);
  COLORREF ColorArrow = RGB(0, 0, 0);
  int MaxHintWidth = 200;

  // Installs the flat hint window, with the settings above, for the application.
  void Install();
  TFlatHintWindow* Window() const { return window_.get(); }

 private:
  TForm& owner_;
  std::unique_ptr<TFlatHintWindow> window_;
};

}  // namespace winui
