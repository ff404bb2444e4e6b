#pragma once
// A single-line edit box: the stock EDIT control, subclassed. OnKeyPress
// sees every character message as one byte and may change it or drop it
// (0); a box entered from the keyboard selects its whole text (AutoSelect),
// a click places the caret only. Its frame is drawn by the painter, if any.

#include <functional>
#include <string>

#include "winui/Control.h"

namespace winui {

class TEdit : public TWinControl {
 public:
  using TWinControl::TWinControl;

  // The key: a UTF-16 character below 128 is that byte; any other is a byte
  // of 128 or more. A key set to 0 never reaches the box.
  using KeyPressHandler = std::function<void(TComponent* sender, char& key)>;

  struct CreateArgs {
    TPlace place{};
    unsigned anchors = akLeft | akTop;
    int tabOrder = -1;
    std::string text{};  // code page 936
    std::string hint{};  // code page 936
    bool showHint = true;
    bool autoSelect = true;
    int maxLength = 0;        // 0: no limit at all
    bool leftToRight = true;  // reading order fixed left to right
    KeyPressHandler onKeyPress{};
  };
  // Makes the box, once.
  void Create(CreateArgs args);

  bool AutoSelect = true;
  int MaxLength = 0;
  bool LeftToRight = true;
  KeyPressHandler OnKeyPress;

  void SelectAll();
  TPaintKind PaintKind() const override { return TPaintKind::kEdit; }

 protected:
  const wchar_t* ClassName() const override { return L"EDIT"; }
  DWORD Style() const override { return ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP; }
  DWORD ExStyle() const override {
    return WS_EX_CLIENTEDGE | (LeftToRight ? WS_EX_LTRREADING | WS_EX_LEFT : 0);
  }
  void Created() override;
  long AccessibleRole() const override;
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void MouseHoverChanged() override { Repaint(); }
  void Repaint() override;

 private:
  LRESULT OnChar(WPARAM wParam, LPARAM lParam);
  bool clicking_ = false;
};

}  // namespace winui
