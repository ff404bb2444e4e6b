#pragma once
// A label: a caption in front of a control, its "&" letter underlined and
// its accelerator giving the focus to FocusControl, which also takes its
// name from the caption for screen readers. Sized to its caption.

#include <string>

#include "winui/Control.h"

namespace winui {

class TLabel : public TWinControl {
 public:
  using TWinControl::TWinControl;

  struct CreateArgs {
    TPlace place{};  // width and height are the caption's own with autoSize
    unsigned anchors = akLeft | akTop;
    std::string text{};  // code page 936
    TWinControl* focusControl = nullptr;
    bool autoSize = true;
  };
  // Makes the label, once.
  void Create(CreateArgs args);

  TWinControl* FocusControl = nullptr;
  bool AutoSize = true;

  bool DialogChar(wchar_t character) override;
  HBRUSH ParentControlColour(HDC dc) override;

 protected:
  const wchar_t* ClassName() const override { return L"STATIC"; }
  DWORD Style() const override { return SS_LEFT; }
  void Created() override;
};

}  // namespace winui
