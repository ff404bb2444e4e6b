#pragma once
// A label: a caption in front of a control, its "&" letter underlined and
// its accelerator giving the focus to FocusControl. Sized to its caption.

#include "winui/Control.h"

namespace winui {

class TLabel : public TWinControl {
 public:
  using TWinControl::TWinControl;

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
