#pragma once
// A single-line edit box: the stock EDIT control, subclassed. OnKeyPress
// sees every character message as one byte and may change it or drop it
// (0); a box entered from the keyboard selects its whole text (AutoSelect),
// a click places the caret only.

#include <functional>

#include "winui/Control.h"

namespace winui {

class TXPMenu;

class TEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;

  bool AutoSelect = true;
  int MaxLength = 0;        // 0: no limit at all
  bool LeftToRight = true;  // reading order fixed left to right
  // The key: a UTF-16 character below 128 is that byte; any other is a byte
  // of 128 or more. A key set to 0 never reaches the box.
  std::function<void(TComponent* sender, char& key)> OnKeyPress;

  // The flat look painting the frame, if any (set by TXPMenu).
  TXPMenu* FlatLook = nullptr;
  void RedrawFrame();

  void SelectAll();

 protected:
  const wchar_t* ClassName() const override { return L"EDIT"; }
  DWORD Style() const override { return ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP; }
  DWORD ExStyle() const override {
    return WS_EX_CLIENTEDGE | (LeftToRight ? WS_EX_LTRREADING | WS_EX_LEFT : 0);
  }
  void Created() override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void MouseHoverChanged() override { RedrawFrame(); }

 private:
  LRESULT OnChar(WPARAM wParam, LPARAM lParam);
  bool clicking_ = false;
};

}  // namespace winui
