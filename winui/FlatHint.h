#pragma once
// FlatHint1's component: makes the flat hint window (white, a one-pixel black
// frame, a warm-yellow strip with an arrow pointing at the mouse) the hint
// window of the whole application, and sets when hints come and go.

#include <windows.h>

#include <memory>
#include <string>

namespace winui {

class TFlatHintWindow;

class TFlatHint {
 public:
  TFlatHint();
  TFlatHint(const TFlatHint&) = delete;
  TFlatHint& operator=(const TFlatHint&) = delete;
  ~TFlatHint();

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

  // Installs the flat hint window for the application, with the hint timing:
  // shown after 500 ms at rest, 25 ms when moving on while one shows, gone after 5000 ms.
  void Install();

 private:
  std::unique_ptr<TFlatHintWindow> window_;
};

}  // namespace winui
